// Stack fluxes and plume rise, checked against the textbook rise laws.
#include "calc/prise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/array1.h"
#include "met/gridsearch.h"

namespace korvan::prise {
namespace {

constexpr double g = 9.80616;
constexpr double pi = 3.14159265358979323846;

// Profiles on the 87 grid heights, uniform unless a test changes a level.
struct Grid {
    Array<double> ws, sv, tg, pt;
    Grid(double u, double sigv, double grad, double theta) {
        for (auto* a : {&ws, &sv, &tg, &pt}) a->allocate(NGLEVHT);
        ws.fill(u);
        sv.fill(sigv);
        tg.fill(grad);
        pt.fill(theta);
    }
    RiseProfiles view() const { return {ws, sv, tg, pt}; }
};

constexpr WindOptions kPlainWind{0.2, 0.2828, false, false, false};

// Briggs two-thirds law with momentum, entrainment coefficients 0.6 (jet and
// buoyant): dh^3 = 3 Fm x / (b^2 u^2) + 3 Fb x^2 / (2 b^2 u^3).
double two_thirds_law(double x, double fb, double fm, double u) {
    const double b2 = 0.6 * 0.6;
    return std::cbrt(3.0 * fm * x / (b2 * u * u) + 3.0 * fb * x * x / (2.0 * b2 * u * u * u));
}

// Briggs stable transitional rise with N' = 0.7 N.
double stable_rise(double x, double fb, double fm, double u, double n) {
    const double np = 0.7 * n;
    const double a = np * std::min(x, std::atan2(fm * np, -fb) * u / np) / u;
    return 2.66 * std::cbrt(fb / (u * n * n) * (fm * np / fb * std::sin(a) + 1.0 - std::cos(a)));
}

TEST(Fluxes, BuoyancyAndMomentumFluxOfAStack) {
    // Fb = g w d^2 (Ts - Ta) / (4 Ts), Fm = w^2 d^2 Ta / (4 Ts).
    const double ta = 290.0, vs = 15.0, ds = 2.0;
    struct Case {
        double ts_in, ts_abs;
    } cases[] = {{420.0, 420.0}, {-130.0, 420.0} /* excess over ambient */};
    for (const auto& c : cases) {
        const Fluxes f = FLUXES(c.ts_in, vs, ds, ta, "POINT");
        EXPECT_DOUBLE_EQ(f.TS, c.ts_abs);
        EXPECT_DOUBLE_EQ(f.FB, g * vs * ds * ds * (c.ts_abs - ta) / (4.0 * c.ts_abs));
        EXPECT_DOUBLE_EQ(f.FM, vs * vs * ds * ds * ta / (4.0 * c.ts_abs));
        EXPECT_EQ(f.VSTIP, vs);
    }
}

TEST(Fluxes, ExitAtOrBelowAmbientHasNoNegativeBuoyancy) {
    // An exit temperature input as 0 is stored as -1e-5: 1e-5 K above ambient.
    const Fluxes zero = FLUXES(-1.0e-5, 10.0, 1.0, 290.0, "POINT");
    EXPECT_DOUBLE_EQ(zero.TS, 290.0 + 1.0e-5);
    EXPECT_GE(zero.FB, 1.0e-10);
    EXPECT_LT(zero.FB, 1.0e-5);
    // Below ambient: raised to ambient, buoyancy at its floor.
    const Fluxes cold = FLUXES(250.0, 10.0, 1.0, 290.0, "POINT");
    EXPECT_EQ(cold.TS, 290.0);
    EXPECT_EQ(cold.FB, 1.0e-10);
    // No exit velocity: both fluxes at their floor.
    const Fluxes still = FLUXES(400.0, 0.0, 1.0, 290.0, "POINT");
    EXPECT_EQ(still.FB, 1.0e-10);
    EXPECT_EQ(still.FM, 1.0e-10);
}

TEST(Fluxes, CappedAndHorizontalStacksKeepBuoyancyAndLoseMomentum) {
    const Fluxes open = FLUXES(420.0, 15.0, 2.0, 290.0, "POINT");
    for (const char* type : {"POINTCAP", "POINTHOR", "POINTCAP  "}) {
        const Fluxes f = FLUXES(420.0, 15.0, 2.0, 290.0, type);
        EXPECT_NEAR(f.FB, open.FB, 1e-12 * open.FB) << type;
        // The same volume flux leaving at 0.001 m/s.
        EXPECT_NEAR(f.FM, 0.001 * 15.0 * 4.0 * 290.0 / (4.0 * 420.0), 1e-15) << type;
        EXPECT_EQ(f.VSTIP, 0.001) << type;
    }
}

TEST(StackTipDownwash, BriggsLoweringBelowOnePointFiveTimesTheWind) {
    // h' = h - 2 D (1.5 - w/u) when w < 1.5 u.
    struct Case {
        double us, vs, hs, ds, want;
    } cases[] = {
        {10.0, 15.0, 50.0, 2.0, 50.0},             // w = 1.5 u exactly: none
        {10.0, 20.0, 50.0, 2.0, 50.0},             // fast exit
        {10.0, 7.5, 50.0, 2.0, 50.0 - 1.5 * 2.0},  // w = 0.75 u: 1.5 D lower
        {10.0, 0.0, 50.0, 2.0, 50.0 - 3.0 * 2.0},  // no exit velocity: 3 D
        {10.0, 0.0, 4.0, 2.0, 0.0},                // never below ground
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(HSPRIM(c.us, c.vs, c.hs, c.ds), c.want) << c.vs << " " << c.hs;
}

TEST(NeutralRise, TwoThirdsLawAndItsBuoyantAndJetLimits) {
    for (double x : {10.0, 300.0, 5000.0}) {
        EXPECT_NEAR(CBLPRD(x, 80.0, 300.0, 4.0), two_thirds_law(x, 80.0, 300.0, 4.0), 1e-9 * x);
        // Buoyancy alone: 1.6 F^(1/3) x^(2/3) / u (the coefficient rounded to 1.6).
        const double buoyant = 1.6 * std::cbrt(80.0) * std::pow(x, 2.0 / 3.0) / 4.0;
        EXPECT_NEAR(CBLPRD(x, 80.0, 1e-10, 4.0) / buoyant, 1.0, 0.01);
        // Momentum alone: (3 Fm x / (0.36 u^2))^(1/3).
        EXPECT_NEAR(CBLPRD(x, 1e-10, 300.0, 4.0), std::cbrt(3.0 * 300.0 * x / (0.36 * 16.0)),
                    1e-9 * x);
    }
}

TEST(FinalRise, ConvectiveHourReachesTheTwoThirdsLawAtThreeAndAHalfXStar) {
    // x* = 34 F^(2/5) for F >= 55, 14 F^(5/8) below.
    struct Case {
        double fb, xstar;
    } cases[] = {{55.0, 34.0 * std::pow(55.0, 0.4)},
                 {200.0, 34.0 * std::pow(200.0, 0.4)},
                 {54.9, 14.0 * std::pow(54.9, 0.625)}};
    for (const auto& c : cases) {
        const DistfIn in{false, 50.0, 800.0, c.fb, 20.0, 50.0, stack_rise_met(4.0, 0.0, 300.0),
                         0.4,   false};
        const FinalRise r = DISTF(in);
        EXPECT_NEAR(r.XFINAL, 3.5 * c.xstar, 1e-9 * r.XFINAL) << c.fb;
        EXPECT_NEAR(r.DHFINAL, two_thirds_law(3.5 * c.xstar, c.fb, 20.0, 4.0), 1e-9 * r.DHFINAL);
        EXPECT_EQ(r.RISEDIR, r.DHFINAL);
    }
}

TEST(FinalRise, StableHourTakesTheLeastOfTheBriggsLimits) {
    const double fb = 100.0, fm = 50.0, h = 50.0;
    auto distf = [&](double u, double n, double ustar) {
        RiseMet m{u, 0.0, n, 0.7 * n};
        return DISTF({true, h, 300.0, fb, fm, h, m, ustar, false});
    };
    // Stable: 2.66 (F / (u N^2))^(1/3).
    EXPECT_NEAR(distf(5.0, 0.03, 0.05).DHFINAL, 2.66 * std::cbrt(fb / (5.0 * 0.03 * 0.03)), 1e-9);
    // Calm: 4 F^(1/4) N^(-3/4).
    EXPECT_NEAR(distf(0.1, 0.03, 0.05).DHFINAL, 4.0 * std::pow(fb, 0.25) * std::pow(0.03, -0.75),
                1e-9);
    // Neutral near the ground: 1.2 L^(3/5) (h + 1.2 L)^(2/5), L = F / (u u*^2).
    const double L = fb / (5.0 * 0.8 * 0.8);
    EXPECT_NEAR(distf(5.0, 0.03, 0.8).DHFINAL, 1.2 * std::pow(L, 0.6) * std::pow(h + 1.2 * L, 0.4),
                1e-9);
    // Nearly neutral air: the two-thirds law at 3.5 x*.
    EXPECT_NEAR(distf(5.0, 0.003, 0.05).DHFINAL,
                two_thirds_law(3.5 * 34.0 * std::pow(fb, 0.4), fb, fm, 5.0), 1e-9);
    // No friction velocity: that limit drops out and the others still hold.
    EXPECT_NEAR(distf(5.0, 0.03, 0.0).DHFINAL, 2.66 * std::cbrt(fb / (5.0 * 0.03 * 0.03)), 1e-9);
}

TEST(FinalRise, StableDistanceIsHalfABuoyancyOscillation) {
    // Without momentum the rise stops at x = pi u / N'.
    const RiseMet m{5.0, 0.0, 0.02, 0.014};
    const FinalRise r = DISTF({true, 50.0, 300.0, 100.0, 1e-10, 50.0, m, 0.3, false});
    EXPECT_NEAR(r.XFINAL, pi * 5.0 / 0.014, 1e-6);
    // With momentum the upward jet adds to the first half-period.
    EXPECT_LT(DISTF({true, 50.0, 300.0, 100.0, 500.0, 50.0, m, 0.3, false}).XFINAL, r.XFINAL);
}

TEST(FinalRise, UrbanLayerCapsTheRiseAtOneQuarterAboveTheMixingHeight) {
    const RiseMet m{5.0, 0.0, 0.01, 0.007};
    auto urban = [&](double hstip, double zi) {
        return DISTF({true, hstip, zi, 300.0, 50.0, hstip, m, 0.3, true}).DHFINAL;
    };
    EXPECT_DOUBLE_EQ(urban(50.0, 100.0), 75.0);  // 1.25 ZI - HSTIP below the rural rise
    EXPECT_EQ(urban(125.0, 100.0), 0.0);         // at 1.25 ZI
    EXPECT_EQ(urban(200.0, 100.0), 0.0);         // above it
    const double rural = DISTF({true, 50.0, 1000.0, 300.0, 50.0, 50.0, m, 0.3, false}).DHFINAL;
    EXPECT_EQ(DISTF({true, 50.0, 1000.0, 300.0, 50.0, 50.0, m, 0.3, true}).DHFINAL, rural);
}

TEST(PenetratedRise, FullAndPartialPenetration) {
    EXPECT_DOUBLE_EQ(CBLPR3(1.0, 1.8, 1000.0, 200.0), 1.8 * 800.0);
    EXPECT_DOUBLE_EQ(CBLPR3(0.4, 1.8, 1000.0, 200.0), (0.75 * 1.8 + 0.5) * 800.0);
}

TEST(RiseConvergence, EqualEstimatesIncludingZeroHaveConverged) {
    struct Case {
        double old_rise, new_rise;
        bool converged;
    } cases[] = {{0.0, 0.0, true},   {100.0, 100.5, true}, {100.0, 101.5, false},
                 {0.0, 10.0, false}, {10.0, 0.0, false},   {42.0, 42.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(rise_converged(c.old_rise, c.new_rise), c.converged)
            << c.old_rise << " -> " << c.new_rise;
}

// A stable hour: 50 m stack, 3 m/s, N from a 0.02 K/m gradient at 290 K.
DeltahIn stable_hour(double x, double dhfinal, double xfinal) {
    DeltahIn in{};
    in.X = x;
    in.STABLE = true;
    in.HS = in.HSTIP = 50.0;
    in.ZI = 200.0;
    in.FB = 100.0;
    in.FM = 50.0;
    in.DHFINAL = dhfinal;
    in.XFINAL = xfinal;
    in.USCAL = 3.0;
    in.DTHDZ = 0.02;
    in.PTSTK = 290.0;
    in.met = stack_rise_met(in.USCAL, in.DTHDZ, in.PTSTK);
    in.rise = {-1.0, -2.0, -3.0, -4.0};
    return in;
}

TEST(StableRise, UniformAirGivesTheTransitionalRiseInOnePass) {
    const Grid grid(3.0, 0.3, 0.02, 290.0);
    const double n = std::sqrt(g * 0.02 / 290.0);
    for (double x : {20.0, 100.0, 400.0}) {
        const Deltah d = DELTAH(stable_hour(x, 1e6, 1e6), grid.view(), kPlainWind);
        EXPECT_EQ(d.passes, 1) << x;
        EXPECT_TRUE(d.converged);
        const double want =
            std::min(stable_rise(x, 100.0, 50.0, 3.0, n), two_thirds_law(x, 100.0, 50.0, 3.0));
        EXPECT_NEAR(d.rise.RISESTB, want, 1e-9 * want) << x;
        EXPECT_NEAR(d.rise.RISEDIR, two_thirds_law(x, 100.0, 50.0, 3.0), 1e-9 * x);
        EXPECT_EQ(d.rise.RISEIND, -3.0);  // not set on a stable hour
        EXPECT_EQ(d.rise.RISEPEN, -4.0);
    }
}

TEST(StableRise, CloseToTheStackTheRiseFollowsTheTwoThirdsLaw) {
    // Over a small fraction of the buoyancy period the stable rise and the
    // neutral two-thirds law agree within a few percent.
    const Grid grid(3.0, 0.3, 0.02, 290.0);
    const Deltah d = DELTAH(stable_hour(5.0, 1e6, 1e6), grid.view(), kPlainWind);
    const double neutral = two_thirds_law(5.0, 100.0, 50.0, 3.0);
    EXPECT_LE(d.rise.RISESTB, (1.0 + 1e-12) * neutral);
    EXPECT_GT(d.rise.RISESTB, 0.95 * neutral);
}

TEST(StableRise, NeverAboveTheFinalRiseAndEqualToItFromTheFinalDistanceOn) {
    const Grid grid(3.0, 0.3, 0.02, 290.0);
    const DeltahIn base = stable_hour(0.0, 0.0, 0.0);
    const FinalRise fin =
        DISTF({true, base.HS, base.ZI, base.FB, base.FM, base.HSTIP, base.met, 0.2, false});
    for (double x : {10.0, 0.3 * fin.XFINAL, 0.9 * fin.XFINAL}) {
        const Deltah d = DELTAH(stable_hour(x, fin.DHFINAL, fin.XFINAL), grid.view(), kPlainWind);
        EXPECT_LE(d.rise.RISESTB, fin.DHFINAL) << x;
        EXPECT_LE(d.rise.RISESTB, (1.0 + 1e-12) * two_thirds_law(x, base.FB, base.FM, base.USCAL))
            << x;
    }
    for (double x : {fin.XFINAL, 10.0 * fin.XFINAL}) {
        DeltahIn in = stable_hour(x, fin.DHFINAL, fin.XFINAL);
        in.met.URISE = 99.0;  // left alone: no iteration ran
        const Deltah d = DELTAH(in, grid.view(), kPlainWind);
        EXPECT_EQ(d.rise.RISESTB, fin.DHFINAL);
        EXPECT_EQ(d.rise.RISEDIR, -2.0);
        EXPECT_EQ(d.met.URISE, 99.0);
        EXPECT_EQ(d.passes, 0);
    }
}

TEST(StableRise, IterationTakesTheMeteorologyAtThePlumeMidHeight) {
    // Wind 3 m/s at the stack, 7 m/s from 80 m up: the rise of a plume whose
    // mid-height lies above 80 m uses the mean 5 m/s and ends with the
    // stack-height values restored.
    Grid grid(3.0, 0.3, 0.02, 290.0);
    for (int k = 14; k <= NGLEVHT; ++k) grid.ws(k) = 7.0;
    DeltahIn in = stable_hour(2000.0, 1e6, 1e6);
    const Deltah d = DELTAH(in, grid.view(), kPlainWind);
    ASSERT_TRUE(d.converged);
    const RisePass& last = d.pass[static_cast<std::size_t>(d.passes - 1)];
    ASSERT_GE(last.ZPLM, 80.0);
    EXPECT_DOUBLE_EQ(last.URISE, 5.0);
    const double n = std::sqrt(g * 0.02 / 290.0);
    EXPECT_NEAR(d.rise.RISESTB, stable_rise(2000.0, 100.0, 50.0, 5.0, n), 1e-9 * d.rise.RISESTB);
    EXPECT_EQ(d.met.URISE, 3.0);
    EXPECT_EQ(d.met.TGRISE, 0.02);
    EXPECT_DOUBLE_EQ(d.met.BVFREQ, n);
    EXPECT_DOUBLE_EQ(d.met.BVFRISE, 0.7 * n);
}

TEST(StableRise, OscillatingEstimatesStopAfterFivePassesAtTheMean) {
    // Weakly stable below 200 m, strongly stable above: a high estimate meets
    // strong stability and falls, a low one meets weak stability and rises.
    Grid grid(3.0, 0.3, 0.001, 290.0);
    for (int k = 21; k <= NGLEVHT; ++k) grid.tg(k) = 0.1;
    DeltahIn in = stable_hour(1.0e5, 1e6, 1e9);
    in.DTHDZ = 0.001;
    in.met = stack_rise_met(in.USCAL, in.DTHDZ, in.PTSTK);
    const Deltah d = DELTAH(in, grid.view(), kPlainWind);
    EXPECT_EQ(d.passes, 5);
    EXPECT_FALSE(d.converged);
    const RisePass& p5 = d.pass[4];
    EXPECT_GT(std::abs(p5.RISESTB - p5.DHOLD), 0.5 * p5.DHOLD);
    EXPECT_DOUBLE_EQ(d.RISEITER, 0.5 * (p5.DHOLD + p5.RISESTB));
    EXPECT_DOUBLE_EQ(d.rise.RISESTB, d.RISEITER);
}

TEST(StableRise, ZeroFinalRiseUnderTheUrbanCapConvergesAtOnce) {
    // Stack at 1.25 ZI on an urban-layer hour: the final rise is 0 and every
    // estimate is 0; the iteration stops after its first pass at 0.
    const Grid grid(3.0, 0.3, 0.02, 290.0);
    DeltahIn in = stable_hour(0.0, 0.0, 0.0);
    in.ZI = 40.0;
    const FinalRise fin = DISTF({true, in.HS, in.ZI, in.FB, in.FM, in.HSTIP, in.met, 0.2, true});
    ASSERT_EQ(fin.DHFINAL, 0.0);
    in.DHFINAL = fin.DHFINAL;
    in.XFINAL = fin.XFINAL;
    in.X = 0.5 * fin.XFINAL;
    const Deltah d = DELTAH(in, grid.view(), kPlainWind);
    EXPECT_EQ(d.passes, 1);
    EXPECT_TRUE(d.converged);
    EXPECT_EQ(d.rise.RISESTB, 0.0);
}

TEST(StableRise, WindMinimaOfTheIterationFollowTheOptions) {
    // 0.1 m/s at the plume with sigma-v 0.1 m/s; the stack wind is 1 m/s.
    const Grid grid(0.1, 0.1, 0.02, 290.0);
    struct Case {
        WindOptions o;
        double u_plume;
    } cases[] = {
        {{0.2, 0.5, false, false, false}, 0.5},                        // WSMIN floor
        {{0.2, 0.5, true, false, false}, std::sqrt(2 * 0.04 + 0.01)},  // sigma-v at SVMIN
        {{0.2, 0.5, true, true, false}, 0.5},                          // raw sigma-v, floored
        {{0.2, 0.1, true, false, true}, std::sqrt(2 * 0.01 + 0.01)},   // raw sigma-v
    };
    for (const auto& c : cases) {
        const RiseMet m = rise_met_at(80.0, 1.0, 0.02, 290.0, grid.view(), c.o);
        EXPECT_NEAR(m.URISE, 0.5 * (c.u_plume + 1.0), 1e-12) << c.o.WSMIN << c.o.VECTORWS;
    }
}

TEST(ConvectiveRise, DirectRiseKeepsGrowingAndPenetrationFollowsTheFraction) {
    const Grid grid(3.0, 0.3, 0.0, 290.0);
    DeltahIn in = stable_hour(0.0, 60.0, 500.0);
    in.STABLE = false;
    in.ZI = 1000.0;
    in.CONVVEL = 1.5;
    in.EQRATIO = 1.2;
    in.met = {4.0, 0.0, 1e-10, 0.7e-10};
    double last = 0.0;
    for (double x : {100.0, 500.0, 2000.0}) {
        in.X = x;
        in.PENFRAC = 0.0;
        const Deltah d = DELTAH(in, grid.view(), kPlainWind);
        EXPECT_NEAR(d.rise.RISEDIR, two_thirds_law(x, 100.0, 50.0, 4.0), 1e-9 * x);
        EXPECT_GT(d.rise.RISEDIR, last);
        last = d.rise.RISEDIR;
        EXPECT_GT(d.rise.RISEIND, 0.0);
        EXPECT_EQ(d.rise.RISEPEN, 0.0);
        EXPECT_EQ(d.rise.RISESTB, -1.0);
        EXPECT_EQ(d.passes, 0);
        in.PENFRAC = 0.5;
        EXPECT_DOUBLE_EQ(DELTAH(in, grid.view(), kPlainWind).rise.RISEPEN,
                         (0.75 * 1.2 + 0.5) * 950.0);
    }
    EXPECT_GT(last, in.DHFINAL);  // no cap at the final distance
    // A release at or above ZI on a convective hour rises as a stable plume.
    in.HS = in.HSTIP = 1200.0;
    in.X = 1000.0;
    EXPECT_EQ(DELTAH(in, grid.view(), kPlainWind).rise.RISESTB, in.DHFINAL);
}

}  // namespace
}  // namespace korvan::prise

namespace korvan::prise {
namespace {

TEST(Penetration, FractionBetweenTheEquilibriumRatiosTwoThirdsAndTwo) {
    struct Case {
        double eqratio, penfrac;
    };
    for (const Case c : {Case{0.5, 0.0}, Case{2.0 / 3.0, 0.0}, Case{1.0, 0.5}, Case{1.6, 0.875},
                         Case{2.0, 1.0}, Case{3.0, 1.0}}) {
        EXPECT_NEAR(penetrated_fraction(c.eqratio), c.penfrac, 1e-12) << c.eqratio;
    }
}

TEST(Penetration, BuoyancyRatioAgainstTheInversionStrength) {
    // FB 50 m4/s3 below an inversion of 0.01 K/m at 290 K, 300 m above the
    // release, wind 4 m/s: P = 50 / (9.80616/290 x 0.01 x 4 x 300^3).
    const Penetration p = PENFCT(50.0, 290.0, 0.01, 4.0, 400.0, 100.0);
    const double ratio = 50.0 / (9.80616 / 290.0 * 0.01 * 4.0 * 2.7e7);
    EXPECT_NEAR(p.BUOYRATIO, ratio, 1e-12 * ratio);
    EXPECT_NEAR(p.EQRATIO, std::cbrt(17.576 * ratio + 0.296296), 1e-12);
    EXPECT_NEAR(p.PENFRAC, 1.5 - 1.0 / p.EQRATIO, 1e-12);
    EXPECT_GT(p.PENFRAC, 0.0);
    EXPECT_LT(p.PENFRAC, 1.0);
}

}  // namespace
}  // namespace korvan::prise
