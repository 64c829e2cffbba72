// Building downwash: wake scales, position codes, the wake wind factor, the
// blending weight and the cavity sources, against the formulas of the model.
#include "calc/prime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/cavity.h"
#include "calc/numrise.h"
#include "calc/wake_tables.h"
#include "common/array1.h"

namespace korvan::prime {
namespace {

TEST(WakeScales, ExampleBuildings) {
    // 10 m high, 20 m wide, 30 m long: no limiting, RW = 2 gives EXPN 0.3 and
    // RL = 3.
    const WakeScales a = WAKE_SCALES(10.0, 20.0, 30.0, 0.0);
    const double R = std::pow(10.0, 2.0 / 3.0) * std::cbrt(20.0);
    EXPECT_NEAR(a.RSCALE, R, 1e-12);
    EXPECT_NEAR(a.RSCALE, 12.5992, 5e-5);
    EXPECT_NEAR(a.LC, 11.3393, 5e-5);
    EXPECT_NEAR(a.LR, 1.8 * 20.0 / (std::pow(3.0, 0.3) * (1.0 + 0.24 * 2.0)), 1e-12);
    EXPECT_NEAR(a.LR, 17.4946, 5e-5);
    EXPECT_NEAR(a.HR, 12.7718, 5e-5);
    // Slender: 40 x 2 x 5 is limited to HH 16, WW 2; EXPN 0, RL 0.3; HR from
    // the unlimited height.
    const WakeScales b = WAKE_SCALES(40.0, 2.0, 5.0, 0.0);
    EXPECT_NEAR(b.RSCALE, 4.0, 1e-12);
    EXPECT_NEAR(b.LC, 3.6, 1e-12);
    EXPECT_NEAR(b.LR, 1.8 * 2.0 / (1.0 + 0.24 * 0.05), 1e-12);
    EXPECT_NEAR(b.LR, 3.5573, 5e-5);
    EXPECT_NEAR(b.HR, 40.88, 1e-12);
    EXPECT_EQ(b.HB, 40.0);
}

TEST(WakeScales, NoHeightOrWidthIsNoBuilding) {
    for (auto [h, wd] : {std::pair{0.0, 20.0}, {-3.0, 20.0}, {10.0, 0.0}}) {
        const WakeScales s = WAKE_SCALES(h, wd, 30.0, 7.5);
        EXPECT_EQ(s.RSCALE, 0.0);
        EXPECT_EQ(s.HB, 0.0);
        EXPECT_EQ(s.LR, 0.0);
        EXPECT_EQ(s.LC, 0.0);
        EXPECT_EQ(s.HR, 7.5);  // kept
    }
}

WakeData building(double hb, double wb, double lb, double xadj = 0.0, double yadj = 0.0) {
    WakeData w;
    WAKE_INI(w, hb, wb, lb, xadj, yadj, 3.0, 4.0);
    return w;
}

TEST(Position, CodesAtTheLimits) {
    // A 1 x 2 x 1 building: the ratios of the inside test are the coordinates.
    const WakeData w = building(1.0, 2.0, 1.0);
    const double lim = 0.99998;
    const double in = std::nextafter(lim, 0.0);
    struct Case {
        double x, y, z;
        int code;
    };
    const Case cases[] = {
        {in, in, in, POS_BUILDING},
        {lim, 0.5, 0.5, POS_CAVITY},  // at the length limit: in the cavity over the roof
        {0.5, 0.5, lim, POS_CAVITY},
        {0.5, lim, 0.5, POS_CAVITY},
        {0.0, 0.0, 0.5, POS_OUTSIDE},   // at the upwind face
        {-1.0, 0.0, 0.5, POS_OUTSIDE},  // upwind
        {w.LB + w.LR + 0.5, 0.0, 0.0, POS_WAKE},  // beyond the cavity at ground level
        {5.0, 0.0, 50.0, POS_OUTSIDE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(POSITION(w, c.x, c.y, c.z), c.code) << c.x << " " << c.y << " " << c.z;
    // The cavity test of the second case: below the reattaching cavity height.
    const CavityDim cd = CAVITY_HT(w, lim);
    EXPECT_GE(cd.ZCAV, 0.5);
    EXPECT_GE(cd.YCAV, 0.5);
}

TEST(Position, ZeroHeightOrLengthNeverDivides) {
    const WakeData flat = building(0.0, 20.0, 30.0);
    for (double x : {-5.0, 0.0, 1.0, 100.0}) EXPECT_EQ(POSITION(flat, x, 0.0, 0.0), POS_OUTSIDE);
    // A plate of no length has no inside, but a cavity and a wake behind it.
    const WakeData plate = building(10.0, 20.0, 0.0);
    EXPECT_NE(POSITION(plate, 1.0, 0.0, 1.0), POS_BUILDING);
    EXPECT_LT(POSITION(plate, 1.0, 0.0, 1.0), POS_OUTSIDE);
}

TEST(WakeU, OneOutsideAtLeastOneHundredthInside) {
    const WakeData w = building(10.0, 20.0, 30.0);
    const WakeDim d = WAKE_DIM(40.0, w.HB, w.WB, w.RSCALE);
    const WakeFactor out1 = WAKE_U(w, 40.0, 0.0, d.HWAKE);
    const WakeFactor out2 = WAKE_U(w, 40.0, d.WWAKE, 1.0);
    EXPECT_EQ(out1.UFAC, 1.0);
    EXPECT_EQ(out1.DUFAC, 0.0);
    EXPECT_EQ(out2.UFAC, 1.0);
    for (double x : {1.0, 15.0, 29.0, 31.0, 45.0, 200.0})
        for (double z : {0.0, 2.0, 9.0, 12.0}) {
            const WakeFactor f = WAKE_U(w, x, 0.0, z);
            EXPECT_GE(f.UFAC, 0.01);
            EXPECT_LE(f.UFAC, 1.0);
        }
    // The deficit at ground level just behind the building: the ambient speed
    // less twice the deficit DUAMAX over the wake and cavity heights.
    const double x = 31.0;
    const WakeDim dx = WAKE_DIM(x, w.HB, w.WB, w.RSCALE);
    const double zc = CAVITY_HT(w, x).ZCAV;
    const double du = DUAMAX * std::pow((1.0 + w.RSCALE) / w.RSCALE, -2.0 / 3.0);
    EXPECT_NEAR(WAKE_U(w, x, 0.0, 0.0).UFAC,
                std::max(0.01, 1.0 - 2.0 * dx.HWAKE * du / (dx.HWAKE + zc)), 1e-12);
}

TEST(Gamcalc, OneInsideTheWakeZeroFarAbove) {
    const double hb = 10.0, wb = 20.0, lb = 30.0;
    const double R = WAKE_SCALES(hb, wb, lb, 0.0).RSCALE;
    const double x = 50.0;
    const double hw = 1.2 * R * std::cbrt(std::pow(hb / (1.2 * R), 3) + x / R);
    auto gam = [&](double y, double z) {
        return GAMCALC(x, y, z, true, hb, wb, lb, R, 3.0, 0.5, 0.3);
    };
    EXPECT_EQ(gam(0.0, 0.0), 1.0);
    EXPECT_EQ(gam(0.0, hw), 1.0);
    EXPECT_NEAR(gam(0.0, 10.0 * hw), std::exp(-40.5), 1e-12 * std::exp(-40.5));
    EXPECT_EQ(gam(0.0, 11.0 * hw * (1.0 + 1e-9)), 0.0);  // ten wake heights above the top
    // Upwind, no wake, a sector of no building: 0.
    EXPECT_EQ(GAMCALC(-1.0, 0.0, 0.0, true, hb, wb, lb, R, 3.0, 0.5, 0.3), 0.0);
    EXPECT_EQ(GAMCALC(x, 0.0, 0.0, false, hb, wb, lb, R, 3.0, 0.5, 0.3), 0.0);
    EXPECT_EQ(GAMCALC(x, 0.0, 0.0, true, 0.0, wb, lb, 0.0, 3.0, 0.5, 0.3), 0.0);
}

TEST(WakeXa2, DecayTargets) {
    // Above the caps the target is the ambient intensity; below, 1.3 times it.
    const double R = 10.0, L = 20.0;
    const double az = 0.1, ay = 0.04;  // UEFF 5: SWEFF 0.5, SVEFF 0.2
    const WakeDecay d = WAKE_XA2(L, R, 5.0, 0.2, 0.5);
    const double bz = 0.7 + (1.7 * 0.06 - 0.3 * 0.06) / (az - 0.06);
    const double by = 0.7 + (1.7 * 0.08 - 0.3 * ay) / (1.3 * ay - ay);
    EXPECT_NEAR(d.XAZ, R * (L / R - 1.0 + std::pow(bz, 1.5)), 1e-9);
    EXPECT_NEAR(d.XAY, R * (L / R - 1.0 + std::pow(by, 1.5)), 1e-9);
}

// Wake and met of the cavity-source cases: a plume captured in part.
struct CavityCase : ::testing::Test {
    Array<double> pt;
    WakeData w = building(10.0, 20.0, 30.0, 5.0, 0.0);
    WakeMet m{};
    CavityPlumes c;
    void SetUp() override {
        pt.allocate(87);
        pt.fill(293.0);
        m = WakeMet{true, 3.0, 0.5, 0.3, 0.01, 300.0, 300.0, 0.3, 100.0, false, &pt};
        w.FQCAV = 0.4;
        w.NCAV = 1;
        w.XCAV(1) = 5.0 + 30.0;
        w.SZCAV(1) = 2.0;
        w.SYCAV(1) = 3.0;
    }
};

TEST_F(CavityCase, NoCapture) {
    w.FQCAV = 0.0;
    CAV_SRC(w, m, 100.0, 0.0, 0.0, c);
    EXPECT_EQ(c.N1, 1);
    EXPECT_EQ(c.N2, 1);
    CAV_SRC(w, m, 0.0, 0.0, 0.0, c);
    EXPECT_EQ(c.N1, 2);  // at the stack: none
    EXPECT_EQ(c.N2, 1);
}

TEST_F(CavityCase, OutsideTheWakePrimaryOnly) {
    CAV_SRC(w, m, 100.0, 0.0, 500.0, c);
    EXPECT_EQ(c.N1, 1);
    EXPECT_EQ(c.N2, 1);
}

TEST_F(CavityCase, SharesByDistance) {
    // In the cavity at LB + 0.95 LR: both cavity sources, 1/3 and 2/3, at height 0.
    const double xb = w.LB + 0.95 * w.LR;
    ASSERT_EQ(POSITION(w, xb, 0.0, 0.0), POS_CAVITY);
    CAV_SRC(w, m, w.XADJ + xb, 0.0, 0.0, c);
    EXPECT_EQ(c.N1, 2);
    EXPECT_EQ(c.N2, 3);
    EXPECT_NEAR(c.QC(2), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(c.QC(3), 2.0 / 3.0, 1e-12);
    EXPECT_EQ(c.ZRC(2), 0.0);
    EXPECT_EQ(c.ZRC(3), 0.0);
    // Over the roof at LB / 2: the inner source only, share 0.5.
    ASSERT_LE(POSITION(w, 0.5 * w.LB, 0.0, 5.0), POS_CAVITY);
    CAV_SRC(w, m, w.XADJ + 0.5 * w.LB, 0.0, 5.0, c);
    EXPECT_EQ(c.N1, 3);
    EXPECT_EQ(c.N2, 3);
    EXPECT_NEAR(c.QC(3), 0.5, 1e-12);
    // In the wake beyond LB + 1.15 LR: primary and outer source, share 1.
    const double xw = w.LB + 1.2 * w.LR;
    ASSERT_EQ(POSITION(w, xw, 0.0, 1.0), POS_WAKE);
    CAV_SRC(w, m, w.XADJ + xw, 0.0, 1.0, c);
    EXPECT_EQ(c.N1, 1);
    EXPECT_EQ(c.N2, 2);
    EXPECT_EQ(c.QC(2), 1.0);
    EXPECT_EQ(c.ZRC(2), 1.0);
    // All mass captured: never the primary.
    w.FQCAV = 1.0;
    CAV_SRC(w, m, w.XADJ + xw, 0.0, 1.0, c);
    EXPECT_EQ(c.N1, 2);
}

TEST_F(CavityCase, NarrowBuildingPutsSourcesOnTheCentreLine) {
    w.YADJ = 4.0;
    const double xw = w.LB + 1.2 * w.LR;
    w.SYCAV(1) = 3.0;  // sqrt(2 pi) 3 = 7.5 < 20: within YW = 6.24 of the centre line
    CAV_SRC(w, m, w.XADJ + xw, 4.0, 1.0, c);
    EXPECT_NEAR(c.YRC(2), (4.0 - 4.0) - (-4.0), 1e-12);
    w.SYCAV(1) = 10.0;  // wider than the building: YW <= 0
    CAV_SRC(w, m, w.XADJ + xw, 4.0, 1.0, c);
    EXPECT_EQ(c.YRC(2), 0.0);
}

}  // namespace
}  // namespace korvan::prime
