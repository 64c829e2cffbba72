// Terrain, meander, lateral and decay terms, checked against closed forms.
#include "calc/calc2_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/array1.h"
#include "met/gridsearch.h"

namespace korvan::terms {
namespace {

constexpr double g = 9.80616;
constexpr double pi = 3.14159265358979323846;

// Profiles on the 87 grid heights: potential temperature 300 K and the
// gradient that gives the squared buoyancy frequency n2 everywhere; wind
// speed by a rule of height.
struct Grid {
    Array<double> ws, pt, tg;
    template <class Wind>
    Grid(double n2, Wind wind) {
        for (auto* a : {&ws, &pt, &tg}) a->allocate(NGLEVHT);
        pt.fill(300.0);
        tg.fill(n2 * 300.0 / g);
        for (int k = 1; k <= NGLEVHT; ++k) ws(k) = wind(GLEVHT(k));
    }
    TerrainProfiles view() const { return {ws, pt, tg}; }
};

// A stable hour at a receptor whose hill top lies htop above the source base.
CritdsIn hill(double htop) {
    return {htop, false, true, true, 0.0, htop, 0.0};
}

TEST(DividingStreamline, UniformWindAndStabilityGiveTopMinusUOverN) {
    // 0.5 U^2 = integral of N^2 (HTOP - z) dz from HCRIT to HTOP: HCRIT = HTOP - U/N.
    struct Case {
        double htop, u, n;
    } cases[] = {
        {200.0, 2.0, 0.0316},  // balance well inside the grid
        {210.0, 0.1, 0.0316},  // within the partial layer just below the top (200 to 210 m)
        {1234.0, 5.0, 0.01},   // higher up
        {100.0, 1.0, 0.05},    // HTOP on a grid height
    };
    for (const auto& c : cases) {
        const Grid grid(c.n * c.n, [&](double) { return c.u; });
        EXPECT_NEAR(CRITDS(hill(c.htop), grid.view()), c.htop - c.u / c.n, 1e-9 * c.htop)
            << c.htop << " " << c.u;
    }
}

TEST(DividingStreamline, WindLinearInHeightBalancesWhereUEqualsNTimesTheDepth) {
    // u(z) = u0 + s z and uniform N: 0.5 u(z)^2 = 0.5 N^2 (HTOP - z)^2 at
    // z = (N HTOP - u0) / (N + s). Weak shear (s < N), strong shear (s > N)
    // and the shear equal to N, where the balance is linear in height.
    const double n = 0.02, htop = 300.0, u0 = 0.5;
    for (double s : {0.01, 0.05, 0.02}) {
        const Grid grid(n * n, [&](double z) { return u0 + s * z; });
        EXPECT_NEAR(CRITDS(hill(htop), grid.view()), (n * htop - u0) / (n + s), 1e-6) << s;
    }
}

TEST(DividingStreamline, BalanceChangingSignTwiceTakesTheHighestPoint) {
    // N = 0.02 1/s, HTOP = 200 m; 1 m/s everywhere but for a 4 m/s jet from
    // 30 to 70 m. Scanning down, the kinetic term falls short of the stability
    // term below 150 m (200 - 1/0.02), exceeds it again in the jet and falls
    // short once more under it. The streamline is the highest balance, 150 m.
    const Grid grid(0.02 * 0.02, [](double z) { return z >= 30.0 && z <= 70.0 ? 4.0 : 1.0; });
    EXPECT_NEAR(CRITDS(hill(200.0), grid.view()), 150.0, 1e-9);
}

TEST(DividingStreamline, NoStreamlineWithoutAStableHourHillAndElevatedTerrain) {
    const Grid grid(0.02 * 0.02, [](double) { return 1.0; });
    const CritdsIn base = hill(200.0);
    ASSERT_GT(CRITDS(base, grid.view()), 0.0);
    CritdsIn flat_source = base, convective = base, flat_option = base, no_hill = base,
             plume_below_ground = base;
    flat_source.FLATSRC = true;
    convective.STABLE = false;
    flat_option.ELEV = false;
    no_hill.RECZHILL = no_hill.ZS = 50.0;  // hill top at the source base
    plume_below_ground.RECZELEV = -300.0;  // RECZELEV + HEARG - ZS < 0
    for (const CritdsIn& in : {flat_source, convective, flat_option, no_hill, plume_below_ground}) {
        const double hcrit = CRITDS(in, grid.view());
        EXPECT_EQ(hcrit, 0.0);
        EXPECT_EQ(PFRACT(in.HEARG, in.STABLE, hcrit, 500.0, 20.0).PHEE, 0.0);
        EXPECT_EQ(FTERM(0.0), 0.5);
    }
    // A wind strong enough to carry the air from the ground over the top.
    const Grid strong(0.02 * 0.02, [](double) { return 5.0; });
    EXPECT_EQ(CRITDS(base, strong.view()), 0.0);
}

TEST(ErrorFunction, RationalApproximationStaysWithinItsErrorBound) {
    double worst = 0.0;
    for (double x = -6.0; x <= 6.0; x += 0.001)
        worst = std::max(worst, std::abs(ERFX(x) - std::erf(x)));
    EXPECT_LT(worst, 3e-7);
    EXPECT_EQ(ERFX(4.0001), 1.0);
    EXPECT_EQ(ERFX(-4.0001), -1.0);
    EXPECT_EQ(ERFX(0.0), 0.0);
    EXPECT_EQ(ERFX(5e-11), 0.0);
    EXPECT_EQ(ERFX(-0.7), -ERFX(0.7));
}

// Fraction of a plume at height h with sigma sz between the ground and ht,
// with the ground and the lid zr as mirrors: the image density integrated by
// Simpson's rule.
double image_fraction(double h, double sz, double zr, double ht) {
    auto density = [&](double z) {
        double f = 0.0;
        for (int n = -60; n <= 60; ++n) {
            const double a = z - h - 2.0 * n * zr, b = z + h - 2.0 * n * zr;
            f += std::exp(-a * a / (2 * sz * sz)) + std::exp(-b * b / (2 * sz * sz));
        }
        return f / (std::sqrt(2 * pi) * sz);
    };
    const int m = 4000;
    const double dz = ht / m;
    double s = density(0.0) + density(ht);
    for (int i = 1; i < m; ++i) s += (i % 2 ? 4.0 : 2.0) * density(i * dz);
    return s * dz / 3.0;
}

TEST(PlumeFraction, EqualsTheImagePlumeIntegratedBelowTheStreamline) {
    struct Case {
        double h, sz, zr, hcrit;
    } cases[] = {
        {100.0, 30.0, 400.0, 120.0},   // plume near the streamline
        {100.0, 300.0, 400.0, 250.0},  // well mixed between ground and lid
        {50.0, 80.0, 150.0, 900.0},    // streamline above the lid: HT = ZREFSTB
        {300.0, 20.0, 1000.0, 200.0},  // plume well above the streamline
    };
    for (const auto& c : cases) {
        const Pfract f = PFRACT(c.h, true, c.hcrit, c.zr, c.sz);
        EXPECT_NEAR(f.PHEE, image_fraction(c.h, c.sz, c.zr, std::min(c.zr, c.hcrit)), 2e-6)
            << c.h << " " << c.sz;
        EXPECT_FALSE(f.EXCEEDED);
    }
    // A plume far below the streamline is in the horizontal state alone.
    const double phee = PFRACT(20.0, true, 400.0, 1000.0, 10.0).PHEE;
    EXPECT_NEAR(phee, 1.0, 1e-6);
    EXPECT_NEAR(FTERM(phee), 1.0, 1e-6);
    // Far from the lid: the once-reflected Gaussian below HT.
    const double r = std::sqrt(2.0) * 40.0;
    EXPECT_NEAR(PFRACT(100.0, true, 120.0, 1.0e5, 40.0).PHEE,
                0.5 * (std::erf((120.0 - 100.0) / r) + std::erf((120.0 + 100.0) / r)), 1e-6);
}

TEST(PlumeFraction, AboveOnePointZeroOneTheFractionIsOneAndFlagged) {
    struct Case {
        double in, out;
        bool flagged;
    } cases[] = {{1.005, 1.005, false}, {1.01, 1.01, false}, {1.02, 1.0, true}, {0.7, 0.7, false}};
    for (const auto& c : cases) {
        const Pfract f = limit_phee(c.in);
        EXPECT_EQ(f.PHEE, c.out) << c.in;
        EXPECT_EQ(f.EXCEEDED, c.flagged) << c.in;
    }
    EXPECT_DOUBLE_EQ(FTERM(1.005), 1.0025);
}

TEST(Meander, FractionOfRandomEnergyGrowsWithTravelTime) {
    // FRAN = (2 sv^2 + Um^2 (1 - exp(-t / T))) / u^2, Um^2 = u^2 - 2 sv^2.
    struct Case {
        double uef, svef, distr;
        bool lowwind2;
        double franmax, umean, fran;
    } cases[] = {
        {1.0, 0.7, 0.0, false, 1.0, std::sqrt(0.02), 0.98},
        {1.0, 0.7, 5000.0, false, 1.0, std::sqrt(0.02),
         0.98 + 0.02 * (1.0 - std::exp(-5000.0 / 86400.0))},
        {1.0, 0.72, 0.0, false, 1.0, 0.1, 1.0},  // 2 sv^2 > u^2: UMEAN 0.1, capped at 1
        {2.0, 0.5, 0.0, false, 1.0, std::sqrt(3.5), 0.5 / 4.0},
        // Low-wind option 2: travel time at the mean speed, half-day time scale, FRANMAX.
        {2.0, 0.5, 5000.0, true, 1.0, std::sqrt(3.5),
         (0.5 + 3.5 * (1.0 - std::exp(-5000.0 / std::sqrt(3.5) / 43200.0))) / 4.0},
        {1.0, 0.7, 0.0, true, 0.95, std::sqrt(0.02), 0.95},
    };
    for (const auto& c : cases) {
        const Meander m = MEANDR(c.uef, c.svef, c.distr, c.lowwind2, c.franmax);
        EXPECT_NEAR(m.UMEAN, c.umean, 1e-12) << c.svef << " " << c.distr;
        EXPECT_NEAR(m.FRAN, c.fran, 1e-12) << c.svef << " " << c.distr;
    }
    EXPECT_EQ(MEANDR(1.0, 0.7, 0.0, false, 1.0).TTRAV, 0.0);
}

TEST(LateralTerms, BothPlumesCarryTheWholeMass) {
    // Coherent plume: integral over y of the Gaussian = 1.
    const double sy = 35.0;
    double sum = 0.0;
    const double dy = 0.05;
    for (double y = -12.0 * sy; y <= 12.0 * sy; y += dy) sum += FYPLM(sy, y) * dy;
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(FYPLM(sy, 0.0), 1.0 / (std::sqrt(2.0 * pi) * sy));
    // Ten sigma off the axis the exponent is -50: exactly 0.
    EXPECT_EQ(FYPLM(1.0, 10.0), 0.0);
    EXPECT_EQ(FYPLM(2.0, -20.0), 0.0);
    EXPECT_GT(FYPLM(1.0, 9.99), 0.0);
    // Random plume: spread round the circle, 2 pi r FYPAN = 1.
    for (double r : {1.0, 250.0, 3.0e4}) EXPECT_NEAR(2.0 * pi * r * FYPAN(r), 1.0, 1e-15);
}

TEST(Decay, UrbanSulphurDioxideUnderTheDefaultOption) {
    DecayIn so2{1000.0, true, true, "SO2     ", 'Y', 0.0, true, 50.0, 300.0, 2.0, 7.0};
    const Decay d = DECAY(so2);
    EXPECT_NEAR(d.DECAYF, std::exp(-0.02405), 1e-15);
    EXPECT_EQ(d.DCAYCOEF, 4.81e-5);
    // Rural source, other pollutant, no urban option: no decay, and the
    // option's coefficient becomes 0.
    DecayIn rural = so2, no2 = so2, no_urban = so2;
    rural.URBFLAG = 'N';
    no2.POLLUTID = "NO2";
    no_urban.URBANOPT = false;
    for (DecayIn in : {rural, no2, no_urban}) {
        in.DCAYCOEF = 1.0e-4;
        EXPECT_EQ(DECAY(in).DECAYF, 1.0);
        EXPECT_EQ(DECAY(in).DCAYCOEF, 0.0);
    }
}

TEST(Decay, UserCoefficientWithTheWindOfThePlumeAndTheExponentFloor) {
    DecayIn in{2000.0, false, false, "OTHER", 'N', 1.0e-4, false, 50.0, 300.0, 2.0, 4.0};
    // Convective hour below ZI: the direct plume's wind.
    EXPECT_NEAR(DECAY(in).DECAYF, std::exp(-1.0e-4 * 2000.0 / 4.0), 1e-15);
    EXPECT_EQ(DECAY(in).DCAYCOEF, 1.0e-4);
    // Release at or above ZI: the stable plume's wind.
    in.HS = 300.0;
    EXPECT_NEAR(DECAY(in).DECAYF, std::exp(-1.0e-4 * 2000.0 / 2.0), 1e-15);
    // The exponent is held at -50, not cut to 0.
    in.DCAYCOEF = 1.0;
    EXPECT_EQ(DECAY(in).DECAYF, std::exp(-50.0));
    in.DCAYCOEF = 0.0;
    EXPECT_EQ(DECAY(in).DECAYF, 1.0);
}

}  // namespace
}  // namespace korvan::terms
