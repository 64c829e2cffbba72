// The urban boundary layer of an area and its profiles.
#include <gtest/gtest.h>

#include <cmath>

#include "met/grid_levels.h"
#include "met/gridding.h"

namespace korvan {
namespace {

using testing::Grid;

UrbanHour hour(bool stable, bool urbtrans, double ustar, double zicnv) {
    return {stable, urbtrans, ustar, 280.0, 0.1, zicnv, 300.0};
}

TEST(UrbanLayer, ScalesFromPopulation) {
    UrbanArea a;
    urban_layer(hour(true, true, 0.3, -999.0), 2000000.0, 1.0, a);
    EXPECT_NEAR(a.zi, 400.0, 1e-12);
    const double heat = 0.36 * 0.3;
    EXPECT_NEAR(a.conv, std::cbrt(9.80616 / 280.0 * 400.0 * heat), 1e-12);
    EXPECT_NEAR(a.conv, 1.148, 5e-4);
    // The urban friction velocity (0.293) is below the rural one.
    const double u = a.conv * std::sqrt(1.6 * std::pow(7.0 / 400.0, 2.0 / 3.0)) /
                     (1.3 * std::sqrt(1.0 - 7.0 / 400.0));
    EXPECT_NEAR(u, 0.293, 5e-4);
    EXPECT_EQ(a.fric, 0.3);
    EXPECT_NEAR(a.mol, -280.0 * 0.027 / (0.4 * 9.80616 * heat), 1e-12);
    EXPECT_NEAR(a.mol, -17.85, 5e-3);

    UrbanArea small;
    urban_layer(hour(true, true, 0.3, -999.0), 100000.0, 1.0, small);
    EXPECT_NEAR(small.zi, 189.1, 0.05);
    EXPECT_NEAR(std::pow(small.conv, 3.0) * 280.0 / (9.80616 * small.zi), 0.2522 * 0.3, 5e-5);
}

TEST(UrbanLayer, ConvectiveHourTransition) {
    // With the transition: the area applies while the rural convective layer is
    // not deeper than the urban one; otherwise nothing else is formed.
    UrbanArea deep{123.0, 1.0, 2.0, -3.0, true};
    urban_layer(hour(false, true, 0.3, 1500.0), 2000000.0, 1.0, deep);
    EXPECT_FALSE(deep.stab);
    EXPECT_NEAR(deep.zi, 400.0, 1e-12);
    EXPECT_EQ(deep.conv, 1.0);
    EXPECT_EQ(deep.mol, -3.0);
    UrbanArea shallow;
    urban_layer(hour(false, true, 0.3, 300.0), 2000000.0, 1.0, shallow);
    EXPECT_TRUE(shallow.stab);
    EXPECT_NEAR(shallow.mol, -17.85, 5e-3);
    // Without it the area is left as it was.
    UrbanArea off;
    urban_layer(hour(false, false, 0.3, 300.0), 2000000.0, 1.0, off);
    EXPECT_FALSE(off.stab);
    EXPECT_EQ(off.zi, 0.0);
    EXPECT_EQ(off.mol, 0.0);
}

TEST(UrbanLayer, ZeroFrictionVelocityGivesTheLimitingLength) {
    // u* = 0 means no heat flux; the length is the formula's limit, which a
    // tiny u* approaches.
    UrbanArea zero, tiny;
    urban_layer(hour(true, true, 0.0, -999.0), 2000000.0, 1.0, zero);
    urban_layer(hour(true, true, 1e-9, -999.0), 2000000.0, 1.0, tiny);
    EXPECT_TRUE(std::isfinite(zero.mol));
    EXPECT_LT(zero.mol, -1.0);
    EXPECT_NEAR(zero.mol, tiny.mol, 1e-6 * std::abs(tiny.mol));
    EXPECT_EQ(zero.fric, 0.0);
}

TEST(UrbanLayer, ProfilesAddTheUrbanConvectionToTheRural) {
    Grid sv, sw, tg;
    for (int k = 1; k <= NGLEVHT; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        sv.g[i] = 0.3;
        sw.g[i] = 0.2;
        tg.g[i] = 0.01 + 0.0001 * k;
    }
    const double zi = 400.0;
    const double w = 1.2;
    Grid svu, swu, tgu;
    urban_profiles(zi, w, sv.in(), sw.in(), tg.in(), svu.out(), swu.out(), tgu.out());
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        EXPECT_EQ(tgu(k), z <= zi ? 0.00001 : tg(k)) << z;
    }
    EXPECT_EQ(swu(1), 0.2);  // no convective part at the surface
    EXPECT_NEAR(swu(25), std::sqrt(0.04 + 0.35 * w * w), 1e-12);  // at zi
    EXPECT_NEAR(svu(25), std::sqrt(0.09 + 0.35 * w * w), 1e-12);
    EXPECT_NEAR(swu(33), std::sqrt(0.04 + 0.35 * w * w * std::exp(-6.0)), 1e-12);  // 800 m
    EXPECT_NEAR(svu(33), std::sqrt(0.09 + 0.25), 1e-12);
}

}  // namespace
}  // namespace korvan
