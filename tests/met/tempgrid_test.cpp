// Observed gradients, the temperature scale, the gridded gradient, potential
// temperature and density.
#include <gtest/gtest.h>

#include <cmath>

#include "met/grid_levels.h"
#include "met/gridding.h"

namespace korvan {
namespace {

using testing::Grid;
using testing::Profile;

struct Gradients {
    Grid ptg, ptgz;  // 87 entries hold the 50 a profile can have
    int n = 0;
};
Gradients gradients(const Profile& t, bool stable) {
    Gradients g;
    g.n = observed_gradients(t.n, t.heights(), t.values(), stable, g.ptg.out(), g.ptgz.out());
    return g;
}

TEST(TemperatureProfile, ObservedGradientsSkipMissingAndRepeatedLevels) {
    Profile t;
    t.add(10.0, 290.0);
    t.add(50.0, -999.0);
    t.add(100.0, 289.0);
    const Gradients conv = gradients(t, false);
    ASSERT_EQ(conv.n, 1);
    EXPECT_NEAR(conv.ptg(1), -1.0 / 90.0 + 0.00977, 1e-15);
    EXPECT_EQ(conv.ptgz(1), 55.0);
    const Gradients stab = gradients(t, true);
    EXPECT_EQ(stab.ptg(1), 0.002);

    // A second level at 10 m gives no gradient (and no division by zero); the
    // next level pairs with the first.
    Profile rep;
    rep.add(10.0, 290.0);
    rep.add(10.0, 291.0);
    rep.add(60.0, 291.0);
    rep.add(60.0, 292.0);
    rep.add(110.0, 290.0);
    const Gradients r = gradients(rep, false);
    ASSERT_EQ(r.n, 2);
    EXPECT_NEAR(r.ptg(1), 1.0 / 50.0 + 0.00977, 1e-15);
    EXPECT_EQ(r.ptgz(1), 35.0);
    EXPECT_NEAR(r.ptg(2), -1.0 / 50.0 + 0.00977, 1e-15);
    EXPECT_EQ(r.ptgz(2), 85.0);

    // No valid pair: one entry, left as the reader marked it.
    Profile none;
    none.add(10.0, 290.0);
    none.add(60.0, -999.0);
    Gradients g;
    g.ptg.g.fill(-99.0);
    g.n = observed_gradients(none.n, none.heights(), none.values(), true, g.ptg.out(),
                             g.ptgz.out());
    EXPECT_EQ(g.n, 1);
    EXPECT_EQ(g.ptg(1), -99.0);
}

TEST(TemperatureProfile, TemperatureScaleOfAStableHour) {
    // From u*, TA and L: theta* = u*^2 T / (k g L).
    Grid none;
    none.g.fill(-99.0);
    const ThetaScale s = theta_scale(1, none.in(), none.in(), 0.1, 0.2, 280.0, 50.0);
    const double ts = 0.04 * 280.0 / (0.4 * 9.80616 * 50.0);
    EXPECT_NEAR(s.thetstar, ts, 1e-15);
    EXPECT_NEAR(s.thetstar, 0.0571, 5e-5);
    EXPECT_NEAR(s.tg2m, ts / (0.4 * 2.0) * (1.0 + 5.0 * 2.0 / 50.0), 1e-15);
    EXPECT_NEAR(s.tg100m, ts / (0.4 * 100.0) * (1.0 + 5.0 * 100.0 / 50.0), 1e-15);
    // From the first observed gradient above z0 at 100 m or below.
    Grid ptg, ptgz;
    ptg.g[0] = 0.02;
    ptgz.g[0] = 60.0;
    const ThetaScale o = theta_scale(1, ptg.in(), ptgz.in(), 0.1, 0.2, 280.0, 50.0);
    EXPECT_NEAR(o.thetstar, 0.4 * 60.0 * 0.02 / (1.0 + 300.0 / 50.0), 1e-15);
    ptgz.g[0] = 150.0;
    EXPECT_NEAR(theta_scale(1, ptg.in(), ptgz.in(), 0.1, 0.2, 280.0, 50.0).thetstar, ts, 1e-15);
}

TEST(TemperatureProfile, ConvectiveGradients) {
    const TempHour t{false, -30.0, 800.0, 0.001, -9.0, 0.0, 0.0};
    Grid g;
    grid_ptg(t, 1, Grid().in(), Grid().in(), g.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        EXPECT_EQ(g(k), z <= 800.0 ? 0.0 : (z <= 1300.0 ? 0.002 : 0.005)) << z;
    }
}

TEST(TemperatureProfile, StableGradients) {
    const double L = 50.0;
    const ThetaScale s = theta_scale(1, Grid().in(), Grid().in(), 0.1, 0.2, 280.0, L);
    const TempHour t{true, L, 200.0, -9.0, s.thetstar, s.tg2m, s.tg100m};
    // The similarity gradient theta*/(k z)(1 + 5 z/L), decaying above 100 m
    // over 0.44 max(100, ZI), and at least 0.002.
    const auto sim = [&](double z) {
        if (z <= 2.0) return s.tg2m;
        if (z <= 100.0) return s.thetstar / (0.4 * z) * (1.0 + 5.0 * z / L);
        return s.tg100m * std::exp(-(z - 100.0) / (0.44 * 200.0));
    };
    // No observed gradient: the reference profile.
    Grid none;
    none.g.fill(-99.0);
    Grid g0;
    grid_ptg(t, 1, none.in(), none.in(), g0.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k)
        EXPECT_NEAR(g0(k), std::max(sim(GLEVHT(k)), 0.002), 1e-15) << GLEVHT(k);

    // One gradient of 0.02 at 60 m: the similarity value below (not scaled),
    // the observation at 60 m, scaled by the reference ratio above.
    Grid ptg, ptgz;
    ptg.g[0] = 0.02;
    ptgz.g[0] = 60.0;
    Grid g1;
    grid_ptg(t, 1, ptgz.in(), ptg.in(), g1.out(), 0);
    EXPECT_NEAR(g1(1), std::max(s.tg2m, 0.002), 1e-15);
    EXPECT_NEAR(g1(9), std::max(sim(30.0), 0.002), 1e-15);
    EXPECT_EQ(g1(12), 0.02);
    const auto ref = [&](double z) { return std::max(sim(z), 0.002); };
    for (const int k : {16, 21, 30, NGLEVHT})
        EXPECT_NEAR(g1(k), std::max(0.02 * ref(GLEVHT(k)) / ref(60.0), 0.002), 1e-15) << k;
}

TEST(TemperatureProfile, PotentialTemperatureIntegratesTheGradient) {
    // A gradient linear in height between grid levels integrates exactly.
    Grid g;
    for (int k = 1; k <= NGLEVHT; ++k) g.g[static_cast<std::size_t>(k - 1)] = 0.01;
    Grid pt;
    grid_pt(g.in(), 288.0, 2.0, 100.0, pt.out());
    EXPECT_NEAR(pt(4), 288.0 + 0.00977 * 102.0, 1e-12);
    for (int k = 1; k <= NGLEVHT; ++k)
        EXPECT_NEAR(pt(k), 288.0 + 0.00977 * 102.0 + 0.01 * (GLEVHT(k) - 2.0), 1e-9) << k;
    // Between grid levels, and below the surface.
    for (const double reftaht : {10.0, -1.0}) {
        Grid p;
        grid_pt(g.in(), 288.0, reftaht, 0.0, p.out());
        for (int k = 1; k <= NGLEVHT; ++k)
            EXPECT_NEAR(p(k), 288.0 + 0.00977 * reftaht + 0.01 * (GLEVHT(k) - reftaht), 1e-9)
                << reftaht << " " << k;
    }
}

TEST(TemperatureProfile, DensityAgainstTheBarometricFormula) {
    // An isothermal layer (potential temperature rising at the lapse rate):
    // rho(z) = rho0 exp(-g z / (R T)), with R = 287.026 J/(kg K).
    const double ta = 285.0;
    const double baselev = 200.0;
    Grid pt;
    for (int k = 1; k <= NGLEVHT; ++k)
        pt.g[static_cast<std::size_t>(k - 1)] = ta + 0.00977 * (baselev + GLEVHT(k));
    Grid rho;
    grid_den(pt.in(), ta, baselev, rho.out());
    for (int k = 1; k <= NGLEVHT; ++k)
        EXPECT_NEAR(rho(k), 1.2 * std::exp(-9.80616 * GLEVHT(k) / (287.026 * ta)), 1e-12)
            << GLEVHT(k);
    // At the surface the density is 1.2 kg/m3 times the ratio of TA to the
    // surface temperature (the same pressure).
    pt.g[0] = 290.0 + 0.00977 * baselev;
    grid_den(pt.in(), ta, baselev, rho.out());
    EXPECT_NEAR(rho(1), 1.2 * ta / 290.0, 1e-15);
}

}  // namespace
}  // namespace korvan
