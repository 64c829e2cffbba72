// Gridded wind speed and direction, checked against the similarity profile
// computed here from the surface-layer law.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "met/gridding.h"
#include "met/grid_levels.h"

namespace korvan {
namespace {

using testing::Grid;
using testing::Profile;

// The surface-layer speed (u*/k)(ln(z/z0) - psi(z) + psi(z0)) with the stable
// form psi = -17(1 - exp(-0.29 z/L)) and the unstable Businger-Dyer form.
double law(double ustar, double L, double z0, double z) {
    auto psi = [L](double s) {
        if (L >= 0.0) return -17.0 * (1.0 - std::exp(-0.29 * s / L));
        const double x = std::pow(1.0 - 16.0 * s / L, 0.25);
        return 2.0 * std::log(0.5 * (1.0 + x)) + std::log(0.5 * (1.0 + x * x)) - 2.0 * std::atan(x) +
               std::acos(0.0);
    };
    return ustar / 0.4 * (std::log(z / z0) - psi(z) + psi(z0));
}

// The reference profile of a hour whose reference height lies between seven
// roughness lengths and the mixing height.
double ref_mid(const WindHour& w, double z) {
    const double z7 = 7.0 * w.z0;
    if (z <= z7) return law(w.ustar, w.molen, w.z0, z7) * z / z7;
    return law(w.ustar, w.molen, w.z0, std::min(z, w.zi));
}

TEST(WindProfile, SimilarityLawCasesOfTheReferenceHeight) {
    // Stable and convective hours, reference height inside the layer.
    for (const double L : {50.0, -30.0}) {
        const WindHour w{0.3, L, 0.1, 5.0, 10.0, 400.0};
        for (const double z : {0.0, 0.35, 0.7, 2.0, 10.0, 100.0, 400.0, 1000.0})
            EXPECT_NEAR(ref_ws(w, z), ref_mid(w, z), 1e-12) << "L " << L << " z " << z;
    }
    // Reference height above a shallow stable layer: the reference speed from
    // the layer top up, the law inside, its value at 7 z0 below that.
    const WindHour shallow{0.3, 50.0, 0.5, 4.0, 50.0, 30.0};
    EXPECT_EQ(ref_ws(shallow, 40.0), 4.0);
    EXPECT_EQ(ref_ws(shallow, 4000.0), 4.0);
    EXPECT_NEAR(ref_ws(shallow, 20.0), law(0.3, 50.0, 0.5, 20.0), 1e-12);
    EXPECT_NEAR(ref_ws(shallow, 30.0), law(0.3, 50.0, 0.5, 30.0), 1e-12);
    EXPECT_NEAR(ref_ws(shallow, 1.0), law(0.3, 50.0, 0.5, 3.5), 1e-12);
    EXPECT_NEAR(ref_ws(shallow, 3.5), law(0.3, 50.0, 0.5, 3.5), 1e-12);
    // Reference height within seven roughness lengths: linear through the
    // reference wind below 7 z0, the law's value at ZI above it.
    const WindHour rough{0.3, 50.0, 2.0, 3.0, 10.0, 100.0};
    EXPECT_NEAR(ref_ws(rough, 7.0), 2.1, 1e-12);
    EXPECT_NEAR(ref_ws(rough, 50.0), law(0.3, 50.0, 2.0, 50.0), 1e-12);
    EXPECT_NEAR(ref_ws(rough, 300.0), law(0.3, 50.0, 2.0, 100.0), 1e-12);
}

TEST(WindProfile, OneTwoAndNoObservedLevels) {
    const WindHour w{0.3, 50.0, 0.1, 2.0, 10.0, 400.0};
    const auto r = [&](double z) { return ref_mid(w, z); };

    // One level: the observation scaled by the reference ratio at every height,
    // exact at its own height, constant above ZI.
    Profile one;
    one.add(10.0, 5.0);
    Grid g1;
    grid_ws(w, one.n, {one.ht.data()}, {one.v.data()}, g1.out(), 0);
    for (int k = 2; k <= NGLEVHT; ++k)
        EXPECT_NEAR(g1(k), std::max(0.01, 5.0 * r(GLEVHT(k)) / r(10.0)), 1e-12) << GLEVHT(k);
    EXPECT_EQ(g1(1), 0.01);  // 0 at the surface, raised to the floor
    EXPECT_NEAR(g1(NGLEVHT), g1(25), 1e-12);  // 5000 m as 400 m

    // Two levels: shaped interpolation between, extrapolation beyond.
    Profile two;
    two.add(20.0, 4.0);
    two.add(100.0, 8.0);
    Grid g2;
    grid_ws(w, two.n, {two.ht.data()}, {two.v.data()}, g2.out(), 0);
    const double lin60 = r(20.0) + (60.0 - 20.0) / 80.0 * (r(100.0) - r(20.0));
    EXPECT_NEAR(g2(12), r(60.0) / lin60 * 6.0, 1e-12);  // 60 m
    EXPECT_NEAR(g2(6), 4.0 * r(8.0) / r(20.0), 1e-12);   // 8 m, from the lowest level
    EXPECT_NEAR(g2(21), 8.0 * r(200.0) / r(100.0), 1e-12);
    EXPECT_EQ(g2(8), 4.0);
    EXPECT_EQ(g2(16), 8.0);

    // No valid level: the reference wind scaled by the profile.
    Profile none;
    none.add(10.0, -99.0);
    none.add(100.0, -99.0);
    Grid g0;
    grid_ws(w, none.n, {none.ht.data()}, {none.v.data()}, g0.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k)
        EXPECT_NEAR(g0(k), std::max(0.01, 2.0 * r(GLEVHT(k)) / r(10.0)), 1e-12) << GLEVHT(k);
}

TEST(WindProfile, WalkPicksTheBracketingValidLevels) {
    const WindHour w{0.3, -30.0, 0.1, 2.0, 10.0, 800.0};
    const auto r = [&](double z) { return ref_mid(w, z); };
    // A level within 0.1 m of a grid height counts as it; a missing top level
    // leaves the heights above the 200 m level extrapolated from it; a missing
    // level in between is passed over.
    Profile p;
    p.add(30.05, 3.0);
    p.add(100.0, -9.0);
    p.add(200.0, 6.0);
    p.add(500.0, -9.0);
    Grid g;
    grid_ws(w, p.n, {p.ht.data()}, {p.v.data()}, g.out(), 0);
    EXPECT_EQ(g(9), 3.0);  // 30 m
    EXPECT_EQ(g(21), 6.0);
    const double lin = r(30.05) + (100.0 - 30.05) / (200.0 - 30.05) * (r(200.0) - r(30.05));
    EXPECT_NEAR(g(16), r(100.0) / lin * (3.0 + (100.0 - 30.05) / (200.0 - 30.05) * 3.0), 1e-12);
    EXPECT_NEAR(g(27), 6.0 * r(500.0) / r(200.0), 1e-12);
    EXPECT_NEAR(g(40), 6.0 * r(1150.0) / r(200.0), 1e-12);
}

TEST(WindProfile, ZeroFrictionVelocityCarriesTheObservationsUnscaled) {
    // With u* = 0 the similarity profile vanishes; the speeds stay finite:
    // the observation up and down, linear between two, the reference wind
    // where no level is valid.
    const WindHour w{0.0, 50.0, 0.1, 2.0, 10.0, 400.0};
    Profile p;
    p.add(20.0, 4.0);
    p.add(100.0, 8.0);
    Grid g;
    grid_ws(w, p.n, {p.ht.data()}, {p.v.data()}, g.out(), 0);
    EXPECT_EQ(g(1), 4.0);
    EXPECT_DOUBLE_EQ(g(12), 6.0);
    EXPECT_EQ(g(NGLEVHT), 8.0);
    Profile none;
    none.add(10.0, -99.0);
    Grid g0;
    grid_ws(w, none.n, {none.ht.data()}, {none.v.data()}, g0.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k) EXPECT_EQ(g0(k), 2.0) << k;
}

TEST(WindProfile, DirectionUnwrapsAcrossNorth) {
    struct C {
        double lower, upper;
        double at60, at80;
    } cases[] = {
        {350.0, 10.0, 360.0, 5.0},   // 350 to 370
        {10.0, 350.0, 360.0, 355.0},  // 10 to -10: 0 is written as 360
        {90.0, 180.0, 135.0, 157.5},
    };
    for (const auto& c : cases) {
        Profile p;
        p.add(20.0, c.lower);
        p.add(100.0, c.upper);
        Grid g;
        grid_wd(270.0, p.n, {p.ht.data()}, {p.v.data()}, g.out(), 0);
        EXPECT_DOUBLE_EQ(g(12), c.at60) << c.lower << " to " << c.upper;
        EXPECT_DOUBLE_EQ(g(14), c.at80) << c.lower << " to " << c.upper;
        EXPECT_EQ(g(1), c.lower);
        EXPECT_EQ(g(NGLEVHT), c.upper);
        for (int k = 1; k <= NGLEVHT; ++k) {
            EXPECT_GT(g(k), 0.0);
            EXPECT_LE(g(k), 360.0);
        }
    }
    // A valid 0 at a grid height becomes 360 in the level and the grid; no
    // valid level gives the reference direction.
    Profile zero;
    zero.add(20.0, 0.0);
    Grid gz;
    grid_wd(270.0, zero.n, {zero.ht.data()}, {zero.v.data()}, gz.out(), 0);
    EXPECT_EQ(zero.v[0], 360.0);
    EXPECT_EQ(gz(8), 360.0);
    EXPECT_EQ(gz(1), 360.0);
    Profile none;
    none.add(10.0, -999.0);
    Grid gn;
    grid_wd(270.0, none.n, {none.ht.data()}, {none.v.data()}, gn.out(), 0);
    EXPECT_EQ(gn(40), 270.0);
}

TEST(WindProfile, HeightThatIsNotANumberGivesTheNoticeAndEnds) {
    const WindHour w{0.3, 50.0, 0.1, 2.0, 10.0, 400.0};
    Profile p;
    p.add(10.0, 5.0);
    p.add(std::numeric_limits<double>::quiet_NaN(), 6.0);
    Grid g;
    ::testing::internal::CaptureStdout();
    grid_ws(w, p.n, {p.ht.data()}, {p.v.data()}, g.out(), 16030508);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The top level counts as missing: above 10 m the 10 m level is extrapolated.
    EXPECT_NEAR(g(16), 5.0 * ref_mid(w, 100.0) / ref_mid(w, 10.0), 1e-12);
    EXPECT_NE(out.find(" ---> ERROR: The search for data to\n"
                       "             construct the gridded profile\n"
                       "    of speed failed on 16030508\n"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace korvan
