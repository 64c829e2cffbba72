// Grid search and interpolation on the fixed profile heights and other tables.
#include "met/gridsearch.h"

#include <gtest/gtest.h>

#include "common/array1.h"

namespace korvan {
namespace {

int locate(double x, int n1 = 1, int n2 = NGLEVHT) {
    int j = -99;
    LOCATE(GLEVHT, n1, n2, x, j);
    return j;
}

TEST(GridSearch, HeightsAscendFromZeroToFiveKilometres) {
    for (int k = 2; k <= NGLEVHT; ++k) EXPECT_LT(GLEVHT(k - 1), GLEVHT(k)) << k;
    EXPECT_EQ(GLEVHT(21), 200.0);
    EXPECT_EQ(GLEVHT(58), 2100.0);
}

TEST(GridSearch, LocateBelowInsideAndAboveTheGrid) {
    struct Case {
        double x;
        int n2;
        int j;
    } cases[] = {
        {-1.0, NGLEVHT, 0},  {-1e30, NGLEVHT, 0}, {0.0, NGLEVHT, 1},     {0.49, NGLEVHT, 1},
        {0.5, NGLEVHT, 2},   {25.0, NGLEVHT, 8},  {4999.9, NGLEVHT, 86}, {5000.0, NGLEVHT, 86},
        {1e30, NGLEVHT, 86}, {600.0, 29, 28},     {599.9, 29, 28},       {750.0, 29, 28},
        {549.9, 29, 27},     {-0.1, 29, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(locate(c.x, 1, c.n2), c.j) << c.x << " over 1.." << c.n2;
}

TEST(GridSearch, LocateAgreesWithAScanAtAndBetweenEveryLevel) {
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double below = k == 1 ? -0.25 : 0.5 * (GLEVHT(k - 1) + GLEVHT(k));
        for (double x : {below, GLEVHT(k)}) {
            int scan = 0;
            while (scan < NGLEVHT && GLEVHT(scan + 1) <= x) ++scan;
            if (scan > NGLEVHT - 1) scan = NGLEVHT - 1;
            EXPECT_EQ(locate(x), scan) << x;
        }
    }
}

TEST(GridSearch, LocateSearchesOnlyTheGivenIndices) {
    // Over levels 10..20 (40 to 200 m) a value below 40 m gets 9, one above 200 m gets 19.
    EXPECT_EQ(locate(5.0, 10, 20), 9);
    EXPECT_EQ(locate(45.0, 10, 20), 10);
    EXPECT_EQ(locate(3000.0, 10, 20), 19);
    // Any table read from index 1 will do.
    Array<double> t;
    ASSERT_TRUE(t.allocate(3));
    t(1) = 1.0;
    t(2) = 2.0;
    t(3) = 4.0;
    int j = -99;
    LOCATE(t, 1, 3, 3.0, j);
    EXPECT_EQ(j, 2);
    LOCATE(t, 1, 3, 0.0, j);
    EXPECT_EQ(j, 0);
}

TEST(GridSearch, InterpolateAtTheEndsBetweenAndBeyond) {
    double y = 0.0;
    GINTRP(20.0, 3.0, 30.0, 5.0, 20.0, y);
    EXPECT_EQ(y, 3.0);
    GINTRP(20.0, 3.0, 30.0, 5.0, 30.0, y);
    EXPECT_EQ(y, 5.0);
    GINTRP(20.0, 3.0, 30.0, 5.0, 25.0, y);
    EXPECT_DOUBLE_EQ(y, 4.0);
    GINTRP(20.0, 3.0, 30.0, 5.0, 10.0, y);
    EXPECT_DOUBLE_EQ(y, 1.0);
    // A stack above 600 m: the interval 550..600 m extrapolated to 750 m.
    const int j = locate(750.0, 1, 29);
    GINTRP(GLEVHT(j), 1.0, GLEVHT(j + 1), 2.0, 750.0, y);
    EXPECT_DOUBLE_EQ(y, 5.0);
}

}  // namespace
}  // namespace korvan
