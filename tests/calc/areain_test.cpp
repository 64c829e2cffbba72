// Area-source integration against brute-force sums of a closed-form element
// plume, and its numerical pieces against their defining properties.
#include "calc/areain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace korvan {
namespace {

double phi(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }

// ---- The CDF table -----------------------------------------------------------

TEST(AreaCdf, TableIsTheRoundedNormalCdfExceptSixEntries) {
    const std::vector<std::pair<int, double>> special = {{20, 0.0227}, {34, 0.2742}, {36, 0.3445},
                                                         {44, 0.6555}, {46, 0.7258}, {60, 0.9773}};
    for (int k = 1; k <= 79; ++k) {
        const auto it = std::find_if(special.begin(), special.end(),
                                     [k](const auto& s) { return s.first == k; });
        const double expected =
            it != special.end() ? it->second : std::round(phi((k - 40) / 10.0) * 1.0e4) / 1.0e4;
        EXPECT_DOUBLE_EQ(NCDFTAB(k), expected) << "k = " << k;
    }
}

TEST(AreaCdf, InterpolatesAndSaturatesAtTheCutOffs) {
    struct Case {
        double v;
        double cdf;
    };
    const Case cases[] = {
        {-3.9, 0.0},  {-3.95, 0.0}, {-50.0, 0.0}, {3.9, 1.0}, {50.0, 1.0},
        {3.85, 0.9999 + 0.5 * 0.0001},  {0.0, 0.5},   {0.05, 0.5 + 0.5 * 0.0398},
        {-0.61, 0.2742 - 0.1 * (0.2742 - 0.2420)},
    };
    for (const Case& c : cases) EXPECT_NEAR(area_cdf(c.v), c.cdf, 1e-12) << "v = " << c.v;
    EXPECT_TRUE(std::isnan(area_cdf(std::nan(""))));
    EXPECT_EQ(area_cdf(INFINITY), 1.0);
    EXPECT_EQ(area_cdf(-INFINITY), 0.0);
}

// ---- Sorting, roots and quadratures ------------------------------------------

TEST(AreaNumerics, HeapSortOrdersLikeTheLibrarySort) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> dist(-20, 20);  // with repeated values
    for (std::size_t n : {0u, 1u, 2u, 3u, 8u, 31u, 64u}) {
        std::vector<double> v(n);
        for (double& x : v) x = dist(gen) * 0.5;
        std::vector<double> expected = v;
        std::sort(expected.begin(), expected.end());
        HPSORT(v);
        EXPECT_EQ(v, expected) << "n = " << n;
    }
}

TEST(AreaNumerics, BrentFindsTheCrossingOfPlusOrMinus3_9) {
    // y / sigma-y along a side: y falls linearly while sigma-y grows.
    auto vn = [](double x) { return (400.0 - 2.0 * x) / (5.0 + 0.1 * x); };
    double root = -1.0;
    ZBRENT(+1, 10.0, 200.0, vn(10.0), vn(200.0), 1.0, root, vn);
    const double exact_plus = (400.0 - 19.5) / 2.39;  // 400 - 2x = 3.9 (5 + 0.1 x)
    EXPECT_NEAR(root, exact_plus, 1.0);
    root = -1.0;
    ZBRENT(-1, 10.0, 300.0, vn(10.0), vn(300.0), 1.0, root, vn);
    const double exact_minus = (400.0 + 19.5) / 1.61;  // 400 - 2x = -3.9 (5 + 0.1 x)
    EXPECT_NEAR(root, exact_minus, 1.0);
    // Both ends on the same side of the cut-off: the root is left alone.
    root = -1.0;
    ZBRENT(+1, 10.0, 100.0, vn(10.0), vn(100.0), 1.0, root, vn);
    EXPECT_EQ(root, -1.0);
}

TEST(AreaNumerics, RombergIntegratesAndStopsWithinItsLevels) {
    std::vector<double> aux(12);
    int ier = -1;
    int icount = -1;
    int calls = 0;
    auto gauss = [&](double x) {
        ++calls;
        return std::exp(-0.5 * std::pow((x - 500.0) / 150.0, 2));
    };
    const double exact = 150.0 * std::sqrt(2.0 * std::numbers::pi) * (phi(5.0 / 1.5) - phi(-3.0));
    const double y = QATR3(gauss, 50.0, 1000.0, 0.01, 1e-5, 12, 5, ier, icount, aux);
    EXPECT_NEAR(y, exact, 0.01 * exact);
    EXPECT_EQ(ier, 0);
    EXPECT_GE(calls, 17);
    // Reversed limits give the negative integral.
    EXPECT_NEAR(QATR3(gauss, 1000.0, 50.0, 0.01, 1e-5, 12, 5, ier, icount, aux), -y, 1e-9 * exact);

    // A tolerance that is never met: every level is used, 2049 evaluations.
    calls = 0;
    auto rough = [&](double x) {
        ++calls;
        return x < 3333.3 ? 1.0 : 2.0;
    };
    QATR3(rough, 0.0, 1.0e5, 1e-14, 0.0, 12, 5, ier, icount, aux);
    EXPECT_EQ(ier, 2);
    EXPECT_EQ(icount, 13);
    EXPECT_EQ(calls, 2049);
    calls = 0;
    QATR3(rough, 0.0, 1.0e5, 1e-14, 0.0, 10, 4, ier, icount, aux);
    EXPECT_EQ(calls, 513);

    // Both end values 0: 0 at once, whatever lies between.
    calls = 0;
    auto bump = [&](double x) {
        ++calls;
        return x * (100.0 - x);
    };
    EXPECT_EQ(QATR3(bump, 0.0, 100.0, 0.01, 1e-5, 12, 5, ier, icount, aux), 0.0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(calls, 2);
}

TEST(AreaNumerics, TwoPointGaussIsExactForCubicsAndEvaluatesTheUpperPointFirst) {
    std::vector<double> at;
    auto cubic = [&](double x) {
        at.push_back(x);
        return 2.0 * x * x * x - x * x + 3.0;
    };
    const double a = 2.0;
    const double b = 6.0;
    auto primitive = [](double x) { return 0.5 * std::pow(x, 4) - std::pow(x, 3) / 3.0 + 3.0 * x; };
    // Exact but for the seven-digit Gauss point.
    const double exact = primitive(b) - primitive(a);
    EXPECT_NEAR(QG2(cubic, a, b), exact, 1e-7 * exact);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GT(at[0], at[1]);
}

// ---- The polygon integral -------------------------------------------------------

// An element plume with a closed form: sigma-y grows linearly from an initial
// size, the crosswind-integrated value decays with distance.
class TestPlume final : public AreaPlume {
  public:
    void at_distance(double) override { ++evaluations; }
    double sigma_y(double x) override { return 4.0 + 0.15 * x; }
    double element(double x, double fyc) override { return fyc * g(x); }
    static double g(double x) { return 100.0 / std::pow(x + 30.0, 1.5); }
    static double sy(double x) { return 4.0 + 0.15 * x; }
    int evaluations = 0;
};

using Polygon = std::vector<std::pair<double, double>>;  // wind-frame (x, y), not closed

bool inside(const Polygon& p, double x, double y) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Midpoint sum of the element over the polygon's part at x >= 1.01 on a
// fine grid (cells farther than 8 sigma-y from the plume axis add nothing).
double brute_force(const Polygon& p) {
    double xmax = -1e30;
    double ymin = 1e30;
    double ymax = -1e30;
    for (const auto& [x, y] : p) {
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    constexpr double dx = 0.25;
    constexpr double dy = 0.25;
    double sum = 0.0;
    for (double x = 1.01 + 0.5 * dx; x < xmax; x += dx) {
        const double s = TestPlume::sy(x);
        const double lo = std::max(ymin, -8.0 * s);
        const double hi = std::min(ymax, 8.0 * s);
        double column = 0.0;
        for (double y = lo + 0.5 * dy; y < hi; y += dy) {
            if (inside(p, x, y)) column += std::exp(-0.5 * (y / s) * (y / s));
        }
        sum += TestPlume::g(x) * column / (std::sqrt(2.0 * std::numbers::pi) * s) * dy * dx;
    }
    return sum;
}

double integrate(const Polygon& p, bool fast, AreaWork& w, AreaStatus* status = nullptr) {
    std::vector<double> vx;
    std::vector<double> vy;
    for (const auto& [x, y] : p) {
        vx.push_back(x);
        vy.push_back(y);
    }
    vx.push_back(p.front().first);
    vy.push_back(p.front().second);
    TestPlume plume;
    double value = -1.0;
    const AreaStatus s = AREAIN(vx, vy, static_cast<int>(p.size()), fast, plume, w, value);
    if (status) *status = s;
    return value;
}

Polygon reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

Polygon circle(double xc, double yc, double r, int n) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        p.emplace_back(xc + r * std::sin(a), yc + r * std::cos(a));
    }
    return p;
}

// Triangular teeth pointing upwind from a base downwind of the receptor: the
// line 1.01 m upwind of the receptor cuts every tooth, and the clipped polygon
// needs one and a half times as many points as the comb has vertices.
Polygon comb(int teeth) {
    Polygon p;
    const double width = 30.0;
    p.emplace_back(-40.0, -0.5 * teeth * width);
    for (int t = 0; t < teeth; ++t) {
        const double y0 = -0.5 * teeth * width + t * width;
        p.emplace_back(180.0, y0 + 0.5 * width);  // tip
        if (t + 1 < teeth) p.emplace_back(-15.0, y0 + width);  // notch
    }
    p.emplace_back(-40.0, 0.5 * teeth * width);
    return p;
}

struct AreaCase {
    std::string name;
    Polygon polygon;
};

class AreaIntegral : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaIntegral, MatchesTheBruteForceSumInEitherVertexOrder) {
    const Polygon& p = GetParam().polygon;
    AreaWork w(static_cast<int>(p.size()) + 8);
    const double expected = brute_force(p);
    ASSERT_GT(expected, 0.0);
    AreaStatus status = AreaStatus::TooManyVertices;
    const double standard = integrate(p, false, w, &status);
    EXPECT_EQ(status, AreaStatus::Ok);
    EXPECT_NEAR(standard, expected, 0.005 * expected);
    EXPECT_NEAR(integrate(reversed(p), false, w), standard, 1e-9 * standard);
    // The fast form takes a side's crossing of the plume in one two-point
    // step when it is short against its distance: an approximation.
    const double fast = integrate(p, true, w);
    EXPECT_NEAR(fast, expected, 0.06 * expected);
    EXPECT_NEAR(integrate(reversed(p), true, w), fast, 1e-9 * fast);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, AreaIntegral,
    ::testing::Values(
        AreaCase{"RectangleUpwind", {{50, -40}, {50, 60}, {250, 60}, {250, -40}}},
        AreaCase{"ReceptorInsideRectangle", {{-100, -30}, {-100, 30}, {150, 30}, {150, -30}}},
        // Its slanted side runs from beyond +3.9 sigma-y to beyond -3.9.
        AreaCase{"WideSkewedQuadrilateral", {{40, 300}, {200, -300}, {260, -300}, {260, 300}}},
        AreaCase{"ConcaveU",
                 {{20, -60}, {20, 60}, {200, 60}, {200, 25}, {60, 25}, {60, -25}, {200, -25},
                  {200, -60}}},
        AreaCase{"CombCutIntoPieces", comb(10)},
        AreaCase{"CircleUpwind", circle(150.0, 10.0, 60.0, 20)},
        AreaCase{"ReceptorInsideCircle", circle(20.0, -5.0, 60.0, 20)}),
    [](const auto& info) { return info.param.name; });

TEST(AreaIntegralLimits, PolygonBeyondTheLateralCutOffOrDownwindGivesZero) {
    AreaWork w(12);
    TestPlume plume;
    // Entirely beyond +3.9 sigma-y: no plume evaluation at all.
    const Polygon side = {{100, 200}, {100, 260}, {200, 260}, {200, 200}};
    EXPECT_EQ(integrate(side, false, w), 0.0);
    // Entirely less than 1.01 m upwind of the receptor.
    const Polygon downwind = {{-50, -10}, {-50, 10}, {1.0, 10}, {1.0, -10}};
    EXPECT_EQ(integrate(downwind, false, w), 0.0);
}

TEST(AreaIntegralLimits, ClipListsHoldTheCombThatOverflowsVertexSizedLists) {
    const Polygon p = comb(10);  // 21 vertices, 30 clipped points and the closing one
    const int nvmax = static_cast<int>(p.size()) + 8;
    AreaWork w(nvmax);
    EXPECT_EQ(w.capacity(), 2 * nvmax + 1);
    AreaStatus status = AreaStatus::TooManyVertices;
    EXPECT_GT(integrate(p, false, w, &status), 0.0);
    EXPECT_EQ(status, AreaStatus::Ok);
    EXPECT_EQ(w.nclip, 30);
    // Lists of only nvmax points cannot hold it: the overflow is reported.
    AreaWork small(nvmax / 2);  // 2 * 14 + 1 = 29 = nvmax points
    ASSERT_EQ(small.capacity(), nvmax);
    EXPECT_EQ(integrate(p, false, small, &status), 0.0);
    EXPECT_EQ(status, AreaStatus::TooManyVertices);
}

TEST(AreaIntegralLimits, SegmentsMergeOnlyWithEqualWeightsAndOppositeOnesCancel) {
    // Two overlapping segments in one direction (weight 2 where they overlap)
    // and one opposite that cancels part of the second.
    AreaWork w(4);
    TestPlume plume;
    w.segmode = true;
    const double s[][2] = {{10, 60}, {40, 90}, {95, 70}};
    w.nseg = 3;
    for (int k = 0; k < 3; ++k) {
        w.segstart[static_cast<std::size_t>(k)] = s[k][0];
        w.segend[static_cast<std::size_t>(k)] = s[k][1];
    }
    std::vector<double> aux(12);
    int ier = 0;
    int icount = 0;
    auto g = [](double x) { return TestPlume::g(x); };
    auto I = [&](double a, double b) { return QATR3(g, a, b, 1e-9, 0.0, 12, 5, ier, icount, aux); };
    // Weights: 10-40 +1, 40-60 +2, 60-70 +1, 70-90 0, 90-95 -1.
    const double expected = I(10, 40) + 2.0 * I(40, 60) + I(60, 70) - I(90, 95);
    EXPECT_NEAR(PSIDE2(plume, w), expected, 0.01 * expected);
    EXPECT_EQ(w.nseg, 4);
}

// ---- Geometry of receptor, source and wind -------------------------------------

TEST(AreaDistances, WindFrameOffsetsAndExtents) {
    // Wind from the north: the receptor 100 m south of the square's north
    // edge lies 100 m downwind of it.
    const std::vector<double> px = {-10, -10, 10, 10, -10};
    const std::vector<double> py = {-10, 10, 10, -10, -10};
    std::vector<double> vx(5);
    std::vector<double> vy(5);
    AreaExtent e = ARDIST(5.0, -90.0, px, py, 4, 0.0, 0.0, 0.0, 1.0, vx, vy);
    EXPECT_DOUBLE_EQ(vx[1], 100.0);
    EXPECT_DOUBLE_EQ(vy[1], 15.0);
    EXPECT_DOUBLE_EQ(e.xmaxvert, 100.0);
    EXPECT_DOUBLE_EQ(e.alength, 20.0);
    EXPECT_DOUBLE_EQ(e.awidth, 20.0);
    EXPECT_DOUBLE_EQ(e.xdeparea, 80.0 + 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(e.xdist, 90.0);
    EXPECT_DOUBLE_EQ(e.ydist, 5.0);
    EXPECT_DOUBLE_EQ(e.distr, std::sqrt(90.0 * 90.0 + 25.0));
    // A receptor inside the source: a third of the upwind extent, at least 1 m.
    e = ARDIST(0.0, 7.0, px, py, 4, 0.0, 0.0, 0.0, 1.0, vx, vy);
    EXPECT_DOUBLE_EQ(e.xdeparea, 1.0);
    e = ARDIST(0.0, -7.0, px, py, 4, 0.0, 0.0, 0.0, 1.0, vx, vy);
    EXPECT_DOUBLE_EQ(e.xdeparea, 17.0 / 3.0);
}

TEST(AreaDistances, SourceReceptorAndWindRotatedTogetherGiveTheSameIntegral) {
    const Polygon shape = {{0, 0}, {30, 80}, {90, 60}, {70, 20}, {120, -10}, {40, -30}};
    auto value = [&](double turn, double wd) {
        const double c = std::cos(turn);
        const double s = std::sin(turn);
        std::vector<double> px;
        std::vector<double> py;
        for (const auto& [x, y] : shape) {
            px.push_back(x * c + y * s);
            py.push_back(-x * s + y * c);
        }
        px.push_back(px.front());
        py.push_back(py.front());
        const double rx = 60.0 * c + (-250.0) * s;
        const double ry = -60.0 * s + (-250.0) * c;
        const double wdr = wd + turn;  // the wind turns clockwise with the map
        std::vector<double> vx(px.size());
        std::vector<double> vy(px.size());
        ARDIST(rx, ry, px, py, 6, 0.0, 0.0, std::sin(wdr), std::cos(wdr), vx, vy);
        AreaWork w(14);
        TestPlume plume;
        double v = 0.0;
        AREAIN(vx, vy, 6, false, plume, w, v);
        return v;
    };
    const double base = value(0.0, 0.1);
    ASSERT_GT(base, 0.0);
    for (double turn : {0.7, 2.0, -1.3}) EXPECT_NEAR(value(turn, 0.1), base, 1e-6 * base);
}

}  // namespace
}  // namespace korvan
