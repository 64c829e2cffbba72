#include "common/last_call.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvan {
namespace {

// Each memo returns the value of its own arguments, computes only what it does
// not hold, and tells 0.0 from -0.0 (the bits decide, not ==).
TEST(LastCall, KeepsTheLastArgumentsBitForBit) {
    LastCall<2> last;
    int calls = 0;
    auto f = [&](double a, double b) {
        return last({a, b}, [&] {
            ++calls;
            return a * b;
        });
    };
    EXPECT_EQ(f(3.0, 2.0), 6.0);
    EXPECT_EQ(f(3.0, 2.0), 6.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(std::signbit(f(0.0, 1.0)));
    EXPECT_TRUE(std::signbit(f(-0.0, 1.0)));
    EXPECT_EQ(calls, 3);
}

TEST(LastTwoCalls, KeepsTheSetUsedLastAndReplacesTheOther) {
    LastTwoCalls<1> memo;
    int calls = 0;
    auto f = [&](double a) {
        return memo({a}, [&] {
            ++calls;
            return 10.0 * a;
        });
    };
    // One set stays while the other changes: the staying one is never recomputed.
    for (double other : {1.0, 2.0, 3.0, 2.0}) {
        EXPECT_EQ(f(7.0), 70.0);
        EXPECT_EQ(f(other), 10.0 * other);
    }
    EXPECT_EQ(calls, 5);
    // Both held: either is returned as it is.
    EXPECT_EQ(f(2.0), 20.0);
    EXPECT_EQ(f(7.0), 70.0);
    EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace korvan
