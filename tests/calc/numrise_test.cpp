// Numerical plume rise and wake dispersion tables of the downwash model.
#include "calc/numrise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "calc/prime.h"
#include "calc/wake_tables.h"
#include "common/array1.h"

namespace korvan::prime {
namespace {

// Uniform neutral profiles on the 87 grid heights.
struct Neutral {
    Array<double> ws, sv, tg, pt, rho;
    Ambient amb{};
    WakeMet met{};
    explicit Neutral(double u) {
        for (auto* a : {&ws, &sv, &tg, &pt, &rho}) a->allocate(87);
        ws.fill(u);
        sv.fill(0.5);
        tg.fill(0.0);
        pt.fill(293.0);
        rho.fill(1.2);
        amb = Ambient{&ws, &sv, &tg, &pt, &rho, 0.0, {0.2, 0.2828, false, false, false}};
        met = WakeMet{true, u, 0.5, 0.3, 1e-4, 800.0, 800.0, 0.4, 1000.0, false, &pt};
    }
};

struct DownwashRise : ::testing::Test {
    std::unique_ptr<RiseWork> work = std::make_unique<RiseWork>();
    Trajectory t;
    WakeData w;
};

TEST_F(DownwashRise, FarFromABuildingFollowsTheTwoThirdsLaw) {
    Neutral n(5.0);
    WAKE_INI(w, 0.0, 0.0, 0.0, 0.0, 0.0, 5.0, 5.0);  // no building in this sector
    const StackRelease s{30.0, 1.0, 400.0, 10.0, false, false, 1.0};
    const RiseResult r = NUMRISE(w, n.amb, n.met, s, t, *work);
    ASSERT_EQ(r.IERR, 0);
    EXPECT_FALSE(r.INWAKE);
    EXPECT_EQ(w.FQCAV, 0.0);
    const double u = 5.0;
    int compared = 0;
    for (int i = 1; i <= t.NTR; ++i) {
        const double x = t.XTR(i);
        ASSERT_TRUE(std::isfinite(t.ZTR(i)));
        if (x < 50.0 || x > r.XNF) continue;
        const double dh = std::cbrt(3.0 * r.FM * x / (0.36 * u * u) +
                                    3.0 * r.FB * x * x / (2.0 * 0.36 * u * u * u));
        EXPECT_NEAR(t.ZTR(i) - s.HS, dh, 0.3 * dh) << "x = " << x;
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

TEST_F(DownwashRise, TableOfKeptSteps) {
    // Steps at x = k, heights 2k, radii 3k; the last point is (1000, 7, 9, 11).
    for (int k = 1; k <= MXNW; ++k) {
        work->XNW[k] = k;
        work->YNW[k] = 0.0;
        work->ZNW[k] = 2.0 * k;
        work->RNW[k] = 3.0 * k;
    }
    trajectory_table(*work, 40, 1000.0, 7.0, 9.0, 11.0, t);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(t.XTR(i), i);
    for (int i = 41; i <= 50; ++i) {
        EXPECT_EQ(t.XTR(i), 1000.0);
        EXPECT_EQ(t.ZTR(i), 9.0);
    }
    trajectory_table(*work, 80, 1000.0, 7.0, 9.0, 11.0, t);
    for (int i = 1; i < 50; ++i) EXPECT_EQ(t.XTR(i), std::floor(1.6 * i + 1e-9)) << i;
    EXPECT_EQ(t.XTR(50), 1000.0);
    trajectory_table(*work, 300, 300.0, 0.0, 600.0, 900.0, t);
    const double D2 = 2.0 * (300 - 50) / (50.0 * 49.0);
    for (int i = 1; i < 50; ++i) {
        EXPECT_NEAR(t.XTR(i), std::floor(i + D2 * i * (i - 1) / 2.0 + 1e-9), 1.0) << i;
        if (i > 1) {
            EXPECT_GT(t.XTR(i) - t.XTR(i - 1), 0.0);
        }
    }
    EXPECT_GT(t.XTR(49) - t.XTR(48), t.XTR(2) - t.XTR(1));  // widening
    EXPECT_EQ(t.XTR(50), 300.0);
}

// A very buoyant stack in a light wind: the plume never reaches its neutral
// distance to final rise within the largest arc length, so every 1 m step of
// the 5000 m is kept. The building lies far downwind, beyond the kept steps.
TEST_F(DownwashRise, StepLimit) {
    Neutral n(2.0);
    const StackRelease s{50.0, 10.0, 800.0, 30.0, false, false, 1.0};
    WAKE_INI(w, 10.0, 20.0, 30.0, 6000.0, 0.0, 2.0, 2.0);
    const RiseResult r = NUMRISE(w, n.amb, n.met, s, t, *work);
    ASSERT_EQ(r.IERR, 0);
    EXPECT_GT(r.XNF, 5000.0);
    EXPECT_EQ(r.NN, MXNW);  // no level extension although XEND lies beyond
    EXPECT_LT(r.XFIN, r.XEND);
    EXPECT_EQ(t.XTR(50), r.XFIN);
    for (int i = 1; i <= 50; ++i) ASSERT_TRUE(std::isfinite(t.ZTR(i)) && std::isfinite(t.XTR(i)));

    // One metre more of arc is the 5001st kept step: an error, no table.
    Trajectory t2;
    t2.XTR(50) = -1.0;
    const RiseResult e = NUMRISE(w, n.amb, n.met, s, t2, *work, RiseConstants{1.0, 5001.0});
    EXPECT_EQ(e.IERR, 1);
    EXPECT_EQ(e.NN, MXNW + 1);
    EXPECT_EQ(t2.XTR(50), -1.0);
}

TEST_F(DownwashRise, StackBesideABuildingMeetsTheWake) {
    Neutral n(5.0);
    WAKE_INI(w, 30.0, 40.0, 20.0, 10.0, 0.0, 4.0, 5.0);
    const StackRelease s{35.0, 1.0, 350.0, 5.0, false, false, 1.0};
    const RiseResult r = NUMRISE(w, n.amb, n.met, s, t, *work);
    ASSERT_EQ(r.IERR, 0);
    EXPECT_TRUE(r.INWAKE);
    EXPECT_GT(w.NWAK, 1);
    EXPECT_GE(w.FQCAV, 0.0);
    EXPECT_LE(w.FQCAV, 1.0);
    EXPECT_GE(t.XTR(50), r.XEND - 2.0);
    for (int i = 1; i <= 50; ++i) ASSERT_TRUE(std::isfinite(t.ZTR(i)));
    for (int i = 2; i <= w.NWAK; ++i) EXPECT_GT(w.XWAK(i), w.XWAK(i - 1));
}

TEST(Numgrad, Ends) {
    Trajectory t;
    for (int i = 1; i <= 50; ++i) {
        t.XTR(i) = 10.0 * i;
        t.ZTR(i) = 100.0 + i;
    }
    EXPECT_EQ(NUMGRAD(t, 0.0), 101.0);
    EXPECT_EQ(NUMGRAD(t, 500.0), 150.0);
    EXPECT_EQ(NUMGRAD(t, 9999.0), 150.0);
    EXPECT_DOUBLE_EQ(NUMGRAD(t, 15.0), 101.5);
}

TEST(Erfdif, MatchesTheDifferenceAndKeepsTheTail) {
    for (auto [a, b] : {std::pair{0.2, -0.3}, {0.1, 0.3}, {1.0, 2.0}, {-2.0, -1.0}})
        EXPECT_NEAR(ERFDIF(a, b), std::erf(a) - std::erf(b), 1e-15);
    EXPECT_NEAR(ERFDIF(6.0, 5.0), std::erfc(5.0) - std::erfc(6.0), 1e-25);
    EXPECT_EQ(ERFDIF(10.0, 9.5), 0.0);
    EXPECT_EQ(ERFDIF(1.5, 1.5), 0.0);
}

TEST(Zstream, CrosswindTaper) {
    const WakeScales s = WAKE_SCALES(10.0, 20.0, 30.0, 0.0);
    auto slope = [&](double y) { return ZSTREAM(10.0, 20.0, 30.0, s.RSCALE, s.LR, s.HR, 40.0, y, 5.0); };
    EXPECT_NE(slope(0.0), 0.0);
    EXPECT_EQ(slope(10.0), slope(0.0));
    EXPECT_NEAR(slope(10.0 + s.RSCALE / 3.0), 0.0, 1e-15);
    EXPECT_EQ(slope(10.0 + s.RSCALE / 3.0 + 0.01), 0.0);
    EXPECT_EQ(ZSTREAM(0.0, 20.0, 30.0, 0.0, 0.0, 0.0, 40.0, 0.0, 5.0), 0.0);
}

// Wake tables: a building 30 high, 40 wide, 20 long; the plume meets the wake
// 130.5 m before the larger decay distance, so the range is 132.5 m in 67
// points of 2.0076 m.
struct WakeTables : ::testing::Test {
    Neutral n{3.0};
    WakeData w;
    std::unique_ptr<DfsnWork> work = std::make_unique<DfsnWork>();
    void SetUp() override { WAKE_INI(w, 30.0, 40.0, 20.0, 5.0, 0.0, 2.5, 3.0); }
};

TEST_F(WakeTables, SixtySevenPoints) {
    const double R = w.RSCALE;
    // Decay distances by the formula: AZ 0.1 and AY 0.1667 lie above the caps.
    const double az = 0.3 / 3.0, ay = 0.5 / 3.0;
    const double bz = 0.7 + (1.7 * 0.06 - 0.3 * 0.06) / (az - 0.06);
    const double by = 0.7 + (1.7 * 0.08 - 0.3 * 0.08) / (ay - 0.08);
    const double xaz = R * (w.LB / R - 1.0 + std::pow(bz, 1.5));
    const double xay = R * (w.LB / R - 1.0 + std::pow(by, 1.5));
    const double xamx = std::max(xaz, xay);
    const double XI = xamx - 130.5;
    ASSERT_GT(XI, 0.0);
    const DfsnInfo d = WAKE_DFSN(w, n.met, XI, 3.0, 4.0, 40.0, *work);
    EXPECT_NEAR(d.xa.XAZ, xaz, 1e-9);
    EXPECT_NEAR(d.xa.XAY, xay, 1e-9);
    EXPECT_TRUE(d.LWAK);
    EXPECT_EQ(d.N, 67);
    const double DX = 132.5 / 66.0;
    EXPECT_NEAR(DX, 2.0076, 5e-5);
    ASSERT_EQ(d.NWS, 0);
    ASSERT_EQ(w.NWAK, 50);
    EXPECT_DOUBLE_EQ(w.XWAK(1), w.XADJ + XI);
    for (int l = 2; l < 50; ++l)
        EXPECT_NEAR(w.XWAK(l), w.XADJ + XI + (l * 67 / 50 - 1) * DX, 1e-9) << l;
    EXPECT_NEAR(w.XWAK(50), w.XADJ + XI + 66 * DX, 1e-9);
    for (int l = 2; l <= 50; ++l) {
        EXPECT_GE(w.SZWAK(l), w.SZWAK(l - 1));
        EXPECT_GE(w.SYWAK(l), w.SYWAK(l - 1));
    }
    // The cavity source starts at the downwind face.
    EXPECT_EQ(d.XBC, std::max(XI, w.LB));
}

TEST_F(WakeTables, XsigAtAndBeyondTheEnd) {
    WAKE_DFSN(w, n.met, 10.0, 3.0, 4.0, 40.0, *work);
    const int nw = w.NWAK;
    const double xe = w.XWAK(nw);
    const WakeSigmas at = WAKE_XSIG(w, n.met, xe, 40.0, 0.0, true);
    EXPECT_DOUBLE_EQ(at.SZ, w.SZWAK(nw));
    EXPECT_DOUBLE_EQ(at.SY, w.SYWAK(nw));
    const double xb = xe + 1.0;
    const WakeSigmas past = WAKE_XSIG(w, n.met, xb, 40.0, 0.0, true);
    EXPECT_DOUBLE_EQ(past.SZ, std::hypot(w.VSIGZ, SIGZPR(n.met, xb, 40.0).SZ));
    EXPECT_DOUBLE_EQ(past.SY, std::hypot(w.VSIGY, SIGYPR(n.met, xb, 40.0)));
    EXPECT_EQ(WAKE_DRDX(w, xb), 0.0);
    EXPECT_EQ(WAKE_DRDX(w, w.XWAK(1) - 1.0), 0.0);
    // Before the table: ambient with the buoyancy term.
    const WakeSigmas before = WAKE_XSIG(w, n.met, 5.0, 40.0, 7.0, false);
    EXPECT_DOUBLE_EQ(before.SZ, std::hypot(SIGZPR(n.met, 5.0, 47.0).SZ, 2.0));
}

TEST_F(WakeTables, PlumeBeyondTheDecayKeepsOneEntry) {
    const DfsnInfo d = WAKE_DFSN(w, n.met, 2000.0, 3.0, 4.0, 40.0, *work);
    EXPECT_FALSE(d.LWAK);
    EXPECT_FALSE(d.LCAV);
    EXPECT_EQ(w.NWAK, 1);
    EXPECT_EQ(w.NCAV, 1);
}

}  // namespace
}  // namespace korvan::prime
