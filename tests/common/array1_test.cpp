#include "common/array1.h"

#include <gtest/gtest.h>

#include <cstdint>

using korvan::Array;

TEST(Array, OneBasedColumnMajorOrder) {
    Array<int, 3> a;
    EXPECT_FALSE(a.allocated());
    ASSERT_TRUE(a.allocate(2, 3, 4));
    EXPECT_TRUE(a.allocated());
    int n = 0;
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) a(i, j, k) = n++;
    for (std::size_t m = 0; m < a.size(); ++m) EXPECT_EQ(a.data()[m], static_cast<int>(m));
    EXPECT_EQ(a(2, 3, 4), 23);
    EXPECT_EQ(a.extent(3), 4);
    a.deallocate();
    EXPECT_FALSE(a.allocated());
}

TEST(Array, RefusesOverflowingOrNegativeSizes) {
    Array<double, 2> a;
    ASSERT_TRUE(a.allocate(2, 2));
    EXPECT_FALSE(a.allocate(INT64_MAX / 2, 4));
    EXPECT_FALSE(a.allocated());
    EXPECT_FALSE(a.allocate(-1, 4));
    EXPECT_FALSE(a.allocated());
    EXPECT_TRUE(a.allocate(0, 4));
    EXPECT_EQ(a.size(), 0u);
}
