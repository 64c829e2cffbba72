// Gridded sigma-v and sigma-w, the residual sigma-w and the dissipation rate.
#include <gtest/gtest.h>

#include <cmath>

#include "met/grid_levels.h"
#include "met/gridding.h"

namespace korvan {
namespace {

using testing::Grid;
using testing::Profile;

TurbHour convective(double wstar, double ustar, double zicnv, double zimch) {
    return {true, wstar, ustar, zicnv, zimch, std::max(zicnv, zimch), 0.0};
}
TurbHour stable(double ustar, double zimch, double swresid) {
    return {false, -9.0, ustar, -999.0, zimch, zimch, swresid};
}

TEST(TurbulenceProfile, ReferenceSigmaV) {
    // Convective: the convective variance 1.4 falls to 0.25 between ZICNV and
    // 1.2 ZICNV; the mechanical one (0.576) reaches 0.25 at ZIMCH.
    const TurbHour c = convective(2.0, 0.4, 1000.0, 500.0);
    EXPECT_NEAR(ref_sv(c, 500.0), std::sqrt(1.4 + 0.25), 1e-12);
    EXPECT_NEAR(ref_sv(c, 1100.0), std::sqrt(0.825 + 0.25), 1e-12);
    EXPECT_NEAR(ref_sv(c, 1300.0), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ref_sv(c, 0.0), std::sqrt(1.4 + 0.576), 1e-12);
    // Stable: mechanical only.
    for (const double z : {0.0, 100.0, 1000.0})
        EXPECT_NEAR(ref_sv(stable(0.1, 200.0, 0.0), z), std::sqrt(0.036), 1e-12) << z;
    const TurbHour s = stable(0.4, 200.0, 0.0);
    EXPECT_NEAR(ref_sv(s, 0.0), std::sqrt(0.576), 1e-12);
    EXPECT_NEAR(ref_sv(s, 100.0), std::sqrt(0.5 * (0.576 + 0.25)), 1e-12);
    EXPECT_NEAR(ref_sv(s, 200.0), 0.5, 1e-12);
    EXPECT_NEAR(ref_sv(s, 3000.0), 0.5, 1e-12);
}

TEST(TurbulenceProfile, ReferenceSigmaW) {
    // Stable: mechanical decay to ZI, the residual from there up, never below
    // 0.00001.
    const TurbHour s = stable(0.3, 200.0, 0.15);
    EXPECT_NEAR(ref_sw(s, 0.0), 0.39, 1e-12);
    EXPECT_NEAR(ref_sw(s, 100.0), std::hypot(1.3 * 0.3 * std::sqrt(0.5), 0.075), 1e-12);
    EXPECT_NEAR(ref_sw(s, 200.0), 0.15, 1e-12);
    EXPECT_NEAR(ref_sw(s, 4000.0), 0.15, 1e-12);
    EXPECT_EQ(ref_sw(stable(0.3, 200.0, 0.0), 300.0), 0.00001);
    // Convective: no convective part at the surface; 1.6 (z/zi)^(2/3) w*^2
    // below 0.1 ZICNV; 0.35 w*^2 up to ZICNV; decaying above; floored.
    const TurbHour c = convective(2.0, 0.4, 1000.0, 500.0);
    EXPECT_NEAR(ref_sw(c, 0.0), std::hypot(0.00001, 1.3 * 0.4), 1e-12);
    const double swm50 = 1.3 * 0.4 * std::sqrt(1.0 - 50.0 / 1000.0);
    EXPECT_NEAR(ref_sw(c, 50.0), std::hypot(std::sqrt(1.6 * std::pow(0.05, 2.0 / 3.0) * 4.0), swm50),
                1e-12);
    const double swm500 = 1.3 * 0.4 * std::sqrt(0.5);
    EXPECT_NEAR(ref_sw(c, 500.0), std::hypot(std::sqrt(1.4), swm500), 1e-12);
    EXPECT_NEAR(ref_sw(c, 1500.0), std::hypot(std::sqrt(1.4 * std::exp(-3.0)), 0.00001), 1e-12);
    // ZICNV 100 m: at 1000 m the exponent is -54 and the convective part 0.
    const TurbHour low = convective(2.0, 0.4, 100.0, 1000.0);
    EXPECT_NEAR(ref_swc(low, 1000.0), 0.0, 0.0);
    EXPECT_NEAR(ref_sw(low, 1000.0), std::hypot(0.00001, 0.00001), 1e-18);
}

TEST(TurbulenceProfile, GriddedFromOneLevelOrNone) {
    const TurbHour c = convective(1.5, 0.3, 800.0, 300.0);
    Profile one;
    one.add(10.0, 0.6);
    Grid sv;
    grid_sv(c, one.n, one.heights(), one.values(), sv.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k)
        EXPECT_NEAR(sv(k), 0.6 * ref_sv(c, GLEVHT(k)) / ref_sv(c, 10.0), 1e-12) << GLEVHT(k);

    Profile none;
    none.add(10.0, -99.0);
    none.add(60.0, -99.0);
    Grid sw;
    grid_sw(c, none.n, none.heights(), none.values(), sw.out(), 0);
    for (int k = 1; k <= NGLEVHT; ++k) EXPECT_EQ(sw(k), ref_sw(c, GLEVHT(k))) << GLEVHT(k);
}

TEST(TurbulenceProfile, ZeroReferenceSigmaVCarriesTheObservation) {
    // A stable hour with u* = 0 has a reference sigma-v of 0 everywhere.
    const TurbHour s = stable(0.0, 100.0, 0.0);
    Profile p;
    p.add(20.0, 0.3);
    p.add(100.0, 0.5);
    Grid sv;
    grid_sv(s, p.n, p.heights(), p.values(), sv.out(), 0);
    EXPECT_EQ(sv(1), 0.3);
    EXPECT_DOUBLE_EQ(sv(12), 0.4);
    EXPECT_EQ(sv(NGLEVHT), 0.5);
}

TEST(TurbulenceProfile, ResidualSigmaWAndDissipation) {
    Profile p;
    p.add(10.0, 0.3);
    p.add(200.0, 0.2);
    p.add(300.0, -99.0);
    p.add(400.0, 0.1);
    EXPECT_DOUBLE_EQ(residual_sw(p.n, p.heights(), p.values(), 200.0, 5.0), 0.15);
    EXPECT_DOUBLE_EQ(residual_sw(p.n, p.heights(), p.values(), 500.0, 5.0), 0.1);

    Grid sw;
    for (int k = 1; k <= NGLEVHT; ++k) sw.g[static_cast<std::size_t>(k - 1)] = 0.01 * k;
    Grid eps;
    grid_eps(sw.in(), 500.0, eps.out());
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double s = 0.01 * k;
        EXPECT_NEAR(eps(k), 0.78 * s * s / (0.46 * 500.0 / s), 1e-15);
    }
}

}  // namespace
}  // namespace korvan
