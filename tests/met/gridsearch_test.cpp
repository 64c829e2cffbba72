// Grid search and interpolation on the fixed profile heights and other tables.
#include "met/gridsearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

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

// The whole-metre search on the grid heights gives the bisection's interval
// for every upper index: at, just below and just above every level, between
// levels, below the ground, at and above the top, NaN and infinities, and a
// large table of heights drawn over the whole range.
TEST(GridSearch, LocateOnTheGridEqualsTheBisection) {
    std::vector<double> xs = {-0.0,
                              -1e-300,
                              -1.0,
                              -1e30,
                              5000.0,
                              5000.5,
                              1e30,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min()};
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        for (double x : {z, std::nextafter(z, -1e9), std::nextafter(z, 1e9), z + 0.25, z - 0.25,
                         z + 0.5, z - 0.5, std::floor(z) + 1.0 - 1e-9})
            xs.push_back(x);
    }
    std::mt19937_64 gen(38);
    std::uniform_real_distribution<double> wide(-20.0, 5100.0);
    std::uniform_real_distribution<double> low(-1.0, 30.0);
    for (int i = 0; i < 20000; ++i) xs.push_back(wide(gen));
    for (int i = 0; i < 5000; ++i) xs.push_back(low(gen));
    for (int n2 = 1; n2 <= NGLEVHT; ++n2) {
        for (double x : xs) {
            int fast = -99;
            int bisect = -99;
            LOCATE(GLEVHT, 1, n2, x, fast);
            LOCATE_BISECT(GLEVHT, 1, n2, x, bisect);
            ASSERT_EQ(fast, bisect) << "x = " << x << " over 1.." << n2;
        }
    }
    // Many more heights over the whole grid for the two upper indices in use.
    for (int i = 0; i < 2000000; ++i) {
        const double x = wide(gen);
        for (int n2 : {29, NGLEVHT}) {
            int fast = -99;
            int bisect = -99;
            LOCATE(GLEVHT, 1, n2, x, fast);
            LOCATE_BISECT(GLEVHT, 1, n2, x, bisect);
            ASSERT_EQ(fast, bisect) << "x = " << x << " over 1.." << n2;
        }
    }
    static_assert(glevht_count(0.49) == 1 && glevht_count(0.5) == 2 && glevht_count(5000.0) == 87);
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

// ANYAVG over the height grid with the indices its callers pass: the LOCATE
// result for the bottom plus 1, and the LOCATE result for the top.
struct Layer {
    double zbot, ztop;
    int ndxbot, ndxtop;
    double value;
};

template <class Profile>
Layer layer_mean(const Profile& p, double zbot, double ztop) {
    Layer l{zbot, ztop, locate(zbot) + 1, locate(ztop), -99.0};
    ANYAVG(NGLEVHT, GLEVHT, p, l.zbot, l.ndxbot, l.ztop, l.ndxtop, l.value);
    return l;
}

// A profile that grows linearly with height, and one that is constant.
FixedTable<NGLEVHT> profile(double slope, double offset) {
    FixedTable<NGLEVHT> p{};
    for (int k = 1; k <= NGLEVHT; ++k)
        p.value[static_cast<std::size_t>(k - 1)] = offset + slope * GLEVHT(k);
    return p;
}

TEST(GridSearch, LayerMeanOfALinearProfileIsItsValueAtMidLayer) {
    const auto p = profile(0.01, 2.0);
    const struct {
        double zbot, ztop;
    } cases[] = {
        {22.0, 28.0},     // both ends in one interval: the value at 25 m
        {10.0, 30.0},     // the top at a level: a zero-length top piece
        {1.5, 470.0},     // pieces at both ends and full intervals between
        {0.5, 1.0},       // ends at levels 2 and 3
        {600.0, 4999.0},  // up to the last interval
    };
    for (const auto& c : cases) {
        const Layer l = layer_mean(p, c.zbot, c.ztop);
        EXPECT_NEAR(l.value, 2.0 + 0.01 * 0.5 * (c.zbot + c.ztop), 1e-12)
            << c.zbot << ".." << c.ztop;
        EXPECT_EQ(l.zbot, c.zbot);  // no floor applies
        EXPECT_EQ(l.ztop, c.ztop);
    }
}

TEST(GridSearch, LayerMeanFloorsTheLayerBottomAndTopAndReturnsThem) {
    // 0 to 0.3 m becomes 0.5 to 0.51 m: the mean between 0.5 and 1 m.
    const auto p = profile(2.0, 1.0);
    const Layer l = layer_mean(p, 0.0, 0.3);
    EXPECT_EQ(l.zbot, 0.5);
    EXPECT_EQ(l.ztop, 0.51);
    EXPECT_EQ(l.ndxbot, 2);
    EXPECT_EQ(l.ndxtop, 2);
    EXPECT_NEAR(l.value, 1.0 + 2.0 * 0.505, 1e-12);
    // Only the bottom below the floor.
    const Layer b = layer_mean(p, 0.2, 20.0);
    EXPECT_EQ(b.zbot, 0.5);
    EXPECT_EQ(b.ndxbot, 2);
    EXPECT_NEAR(b.value, 1.0 + 2.0 * 0.5 * (0.5 + 20.0), 1e-12);
}

TEST(GridSearch, LayerMeanOfAConstantProfileIsTheConstantAtAnyHeight) {
    const auto p = profile(0.0, 7.25);
    for (const auto& [zbot, ztop] :
         {std::pair{0.0, 0.3}, {3.0, 3000.0}, {4900.0, 5600.0}, {5100.0, 5200.0}, {0.0, 9000.0}})
        EXPECT_NEAR(layer_mean(p, zbot, ztop).value, 7.25, 1e-12) << zbot << ".." << ztop;
}

TEST(GridSearch, LayerMeanAboveTheTopLevelHoldsTheTopValue) {
    // With the top index at the last level the profile is constant above it.
    Array<double> h;
    Array<double> v;
    ASSERT_TRUE(h.allocate(3));
    ASSERT_TRUE(v.allocate(3));
    h(1) = 1.0, h(2) = 2.0, h(3) = 4.0;
    v(1) = 10.0, v(2) = 20.0, v(3) = 40.0;
    double zbot = 2.0;
    double ztop = 6.0;
    int ndxbot = 3;
    int ndxtop = 3;
    double value = 0.0;
    ANYAVG(3, h, v, zbot, ndxbot, ztop, ndxtop, value);
    // 2..4 m: the trapezoid 2 * 30; 4..6 m: 2 * 40; 140 over 4 m.
    EXPECT_DOUBLE_EQ(value, 35.0);
    // A bottom below the first level: the first value held down to it.
    zbot = 0.75;
    ztop = 2.0;
    ndxbot = 1;
    ndxtop = 2;
    ANYAVG(3, h, v, zbot, ndxbot, ztop, ndxtop, value);
    // 0.75..1 m at 10 (2.5); 1..2 m the trapezoid 15; 17.5 over 1.25 m.
    EXPECT_DOUBLE_EQ(value, 14.0);
}

}  // namespace
}  // namespace korvan
