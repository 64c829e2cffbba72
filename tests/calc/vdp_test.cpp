// Dry deposition velocities: the slip correction, settling and diffusivity
// against their textbook forms, the limits without friction velocity, the
// land-use and wetness rules of the gas model, and the debug records.
#include "calc/vdp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "input/soset_dep.h"
#include "input/soset_fixture.h"
#include "state/current_source.h"
#include "state/deposition_hour.h"
#include "state/met_dates.h"
#include "state/model_options.h"
#include "state/point_plume.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double INF = std::numeric_limits<double>::infinity();

// The slip correction with a mean free path of 0.065 micrometres, and the
// values of the usual tables for unit-density spheres in air.
TEST(DepositionVelocity, TextbookSlipCorrectionAndStokesSettling) {
    const double lambda = 0.065;  // micrometres
    for (const double d : {0.1, 1.0, 10.0}) {
        const double c = 1.0 + 2.0 * lambda / d * (1.257 + 0.4 * std::exp(-1.1 * d / (2.0 * lambda)));
        EXPECT_NEAR(vdp::cunningham(d), c, 1e-12 * c) << d;
    }
    EXPECT_NEAR(vdp::cunningham(0.1), 2.85, 0.01);
    EXPECT_NEAR(vdp::cunningham(1.0), 1.16, 0.01);
    EXPECT_NEAR(vdp::cunningham(10.0), 1.016, 0.001);

    // Stokes: v = (rho_p - rho_air) g d^2 C / (18 mu), mu = 1.81e-5 Pa s.
    for (const double d : {1.0, 10.0, 30.0}) {
        const double dm = d * 1.0e-6;
        const double v = (1000.0 - 1.2) * 9.80616 * dm * dm * vdp::cunningham(d) / (18.0 * 1.81e-5);
        const deposition::Settling s = deposition::particle_settling(d, 1.0);
        EXPECT_NEAR(s.vgrav, v, 1e-3 * v) << d;
        EXPECT_NEAR(s.tstop, v / 9.80616, 1e-3 * v / 9.80616) << d;
    }
    // 10 micrometres settles at about 0.3 cm/s.
    EXPECT_NEAR(deposition::particle_settling(10.0, 1.0).vgrav, 3.05e-3, 0.03e-3);

    // Brownian diffusivity k T C / (3 pi mu d): the Schmidt number.
    const double ta = 288.0;
    const double vair = 1.5e-5;
    for (const double d : {0.1, 2.5}) {
        const double diff = 1.380649e-23 * ta * vdp::cunningham(d) / (3.0 * PI * 1.81e-5 * d * 1e-6);
        EXPECT_NEAR(vdp::particle_schmidt(d, ta, vair), vair / diff, 1e-3 * vair / diff) << d;
    }
}

// The common terms of the hour: missing pressure, a saturated hour, and the
// two forms of the aerodynamic resistance meeting the log law when neutral.
TEST(DepositionVelocity, CommonTermsOfTheHour) {
    EXPECT_EQ(vdp::pressure_kpa(99.0), 100.0);
    EXPECT_EQ(vdp::pressure_kpa(1000.0), 100.0);
    EXPECT_EQ(vdp::pressure_kpa(950.0), 95.0);
    EXPECT_EQ(vdp::clamp_rh(2.0), 5.0);
    EXPECT_EQ(vdp::clamp_rh(120.0), 100.0);
    EXPECT_EQ(vdp::humidity_deficit(100.0, 1.7, 100.0), 0.001);
    EXPECT_GT(vdp::humidity_deficit(100.0, 1.7, 50.0), 1.0);

    const double z0 = 0.1;
    const double z = 1.0 + z0;
    const double neutral = std::log(z / z0) / (0.4 * 0.3);
    EXPECT_NEAR(vdp::aerodynamic_resistance(z, z0, 1.0e8, 0.3), neutral, 1e-6 * neutral);
    EXPECT_NEAR(vdp::aerodynamic_resistance(z, z0, -1.0e8, 0.3), neutral, 1e-6 * neutral);
    EXPECT_GT(vdp::aerodynamic_resistance(z, z0, 20.0, 0.3), neutral);   // stable: more
    EXPECT_LT(vdp::aerodynamic_resistance(z, z0, -20.0, 0.3), neutral);  // convective: less
    EXPECT_EQ(vdp::aerodynamic_resistance(z, z0, 20.0, 0.0), INF);
    EXPECT_NEAR(vdp::kinematic_viscosity(101.3, 273.16), 1.505e-5, 1e-18);
}

// Without friction velocity every resistance that divides by it is infinite:
// the velocities are the settling plus phoretic velocity, (1 - f) 0.002, and 0
// for a gas, and a friction velocity near 0 gives nearly the same.
TEST(DepositionVelocity, InfiniteResistancesWithoutFrictionVelocity) {
    const deposition::Settling s = deposition::particle_settling(5.0, 2.0);
    const vdp::CategoryInput cat{5.0, s.vgrav, s.tstop};
    struct Case {
        double wstar;
        double molen;
    };
    for (const Case c : {Case{-9.0, 50.0}, Case{1.5, -30.0}}) {
        SCOPED_TRACE(c.wstar);
        const double ra = vdp::aerodynamic_resistance(1.1, 0.1, c.molen, 0.0);
        const vdp::ParticleAir air{285.0, 1.45e-5, 0.0, c.wstar, ra, 1.0e-4};
        const vdp::Category m1 = vdp::method1(cat, air);
        EXPECT_EQ(m1.vdep, s.vgrav + 1.0e-4);
        const vdp::FineFraction m2 = vdp::method2(0.3, 5.0, c.molen, air);
        EXPECT_EQ(m2.vdep, 0.7 * 0.002);
        EXPECT_EQ(m2.rp, INF);

        vdp::ParticleAir near = air;
        near.ustar = 1.0e-9;
        near.ra = vdp::aerodynamic_resistance(1.1, 0.1, c.molen, near.ustar);
        EXPECT_NEAR(vdp::method1(cat, near).vdep, m1.vdep, 1e-6 * m1.vdep);
        EXPECT_NEAR(vdp::method2(0.3, 5.0, c.molen, near).vdep, m2.vdep, 1e-6 * m2.vdep);
    }
    // Gases: with in-canopy resistance (land use 3) and without (7).
    for (const int landuse : {3, 7}) {
        vdp::GasHour h;
        h.season = 1;
        h.ihour = 3;
        h.ta = 280.0;
        h.satvap = 1.0;
        h.rh = 80.0;
        h.dq = 1.0;
        h.soilfac = 0.9;
        h.vair = 1.45e-5;
        h.ustar = 0.0;
        h.ra = INF;
        const vdp::GasVelocity g =
            vdp::gas(vdp::land_use(landuse, 1, 0.5, 0.25), h, {1.5e-5, 0.04, 3000.0, 0.0});
        EXPECT_EQ(g.vdep, 0.0) << landuse;
        EXPECT_FALSE(std::isnan(g.rc)) << landuse;
    }
}

// The gas model's cases: water closes the stomatal path whatever the light,
// dew at night raises RA to 1000 s/m while rain by day leaves it, and frozen
// precipitation on snow leaves the surface dry.
TEST(DepositionVelocity, LandUseSeasonAndWetnessOfTheGasModel) {
    vdp::GasHour day;
    day.season = 1;
    day.ihour = 13;
    day.ccvr = 5;
    day.ta = 290.0;
    day.satvap = 1.9;
    day.rh = 60.0;
    day.dq = 5.0;
    day.soilfac = 0.9;
    day.ustar = 0.3;
    day.ra = 30.0;
    day.vair = 1.5e-5;
    const vdp::GasProperties so2{1.5e-5, 0.04, 3000.0, 0.0};
    auto vd = [&](int landuse, const vdp::GasHour& h, int season = 1) {
        return vdp::gas(vdp::land_use(landuse, season, 0.5, 0.25), h, so2);
    };

    vdp::GasHour sunny = day;
    sunny.sfcrnet = 600.0;
    EXPECT_EQ(vd(7, day).vdep, vd(7, sunny).vdep);  // water: no stomata
    EXPECT_LT(vd(3, day).vdep, vd(3, sunny).vdep);  // grass: the light opens them

    vdp::GasHour night = day;
    night.ihour = 2;
    night.dq = 0.01;  // b / dq > u*: dew
    EXPECT_EQ(vd(3, night).ra, 1000.0);
    vdp::GasHour rain = day;
    rain.rain = 2.0;
    EXPECT_EQ(vd(3, rain).ra, 30.0);
    EXPECT_NE(vd(3, rain).rc, vd(3, day).rc);

    vdp::GasHour snow = rain;
    snow.season = 5;
    snow.ta = 270.0;
    snow.ipcode = 22;
    vdp::GasHour snow_dry = snow;
    snow_dry.rain = 0.0;
    EXPECT_EQ(vd(3, snow, 5).rc, vd(3, snow_dry, 5).rc);
    snow.ipcode = 11;  // liquid
    EXPECT_NE(vd(3, snow, 5).rc, vd(3, snow_dry, 5).rc);

    // Sector of a flow direction; the seasonal factor and light constant.
    EXPECT_EQ(vdp::flow_sector(0.0), 36);
    EXPECT_EQ(vdp::flow_sector(4.99), 36);
    EXPECT_EQ(vdp::flow_sector(5.01), 1);
    EXPECT_EQ(vdp::flow_sector(359.0), 36);
    EXPECT_EQ(vdp::land_use(4, 2, 0.5, 0.25).g, 0.5);
    EXPECT_EQ(vdp::land_use(4, 2, 0.5, 0.25).c, 30.0);
    EXPECT_EQ(vdp::land_use(3, 5, 0.5, 0.25).g, 0.5);
    EXPECT_EQ(vdp::land_use(3, 5, 0.5, 0.25).c, 100.0);
    EXPECT_EQ(vdp::land_use(9, 4, 0.5, 0.25).rgso, 3500.0);
}

// VDP on the working source, with its debug records.
class VdpTest : public testing::SoTest {
  protected:
    void set_limits() override { NPDMAX = 2; }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 2;
        ISRC = 1;
        KURDAT = 24061513;
        IMM = 6;
        IHOUR = 13;
        SFCP = 1000.0;
        TA = 290.0;
        RH = 60.0;
        SATVAP = 1.9;
        FRICVEL = 0.3;
        MOLEN = -40.0;
        CONVVEL = 1.2;
        ROUGHLEN = 0.2;
        SOILFAC = 0.9;
        CCVR = 5;
        FLOWVEC = 90.0;
        VDPHOR = 1.0e-4;
        GDLANUSE.fill(3);
        GDSEASON.fill(1);
        PDIFF(2) = 1.5e-5;
        PDIFFW(2) = 1.8e-9;
        HENRY(2) = 0.04;
        RCLI(2) = 3000.0;
    }
    void particles(const std::vector<double>& diameters) {
        NPD_CUR = static_cast<int>(diameters.size());
        for (int i = 1; i <= NPD_CUR; ++i) {
            const double d = diameters[static_cast<std::size_t>(i - 1)];
            const deposition::Settling s = deposition::particle_settling(d, 1.5);
            CATDIAM(i) = d;
            CATGRAV(i) = s.vgrav;
            CATSTOP(i) = s.tstop;
        }
    }
};

TEST_F(VdpTest, EachCategoryHasItsOwnCorrectionAndVelocity) {
    PARTDRYDEP = true;
    particles({1.0, 20.0});
    RH = 130.0;
    VDP();
    EXPECT_EQ(ZRDEP, 1.2);
    EXPECT_EQ(RH, 100.0);
    EXPECT_NEAR(VAIRHR, 1.6e-5, 0.1e-5);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(SCHMIDT(i), vdp::particle_schmidt(CATDIAM(i), TA, VAIRHR));
        EXPECT_GT(VDEPCAT(i), CATGRAV(i) + VDPHOR);
    }
    EXPECT_GT(SCHMIDT(2), 20.0 * SCHMIDT(1));
    EXPECT_GT(VDEPCAT(2), VDEPCAT(1));

    // Without friction velocity.
    FRICVEL = 0.0;
    VDP();
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(VDEPCAT(i), CATGRAV(i) + VDPHOR);
}

// A land-use or season code that was never given stops the run.
TEST_F(VdpTest, GasSectorWithoutLandUseStopsTheRun) {
    GASDRYDEP = true;
    PWAY = "CN";
    ISRC = 2;
    NPD_CUR = 0;
    VDP();
    EXPECT_GT(VDEPGAS, 0.0);
    EXPECT_FALSE(RUNERR);
    GDLANUSE(9) = 0;  // the sector of 90 degrees
    VDP();
    EXPECT_EQ(VDEPGAS, 0.0);
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages(), (std::vector<std::string>{"CN E 201 0 VDP GDLANUSE"}));
}

// The records of GDEP.DAT and PDEP.DAT and of the report, in the layouts of
// their descriptions; none while stored hours are replayed.
TEST_F(VdpTest, DebugRecords) {
    const std::string out = temp_path("out");
    const std::string gdep = temp_path("gdep");
    const std::string pdep = temp_path("pdep");
    ASSERT_TRUE(unit(UNIT_OUT).open(out, OpenMode::Replace));
    ASSERT_TRUE(unit(UNIT_GDEP).open(gdep, OpenMode::Replace));
    ASSERT_TRUE(unit(UNIT_PDEP).open(pdep, OpenMode::Replace));
    DEPOSDBG = true;
    PARTDRYDEP = GASDRYDEP = true;
    const double ra = vdp::aerodynamic_resistance(1.2, 0.2, MOLEN, FRICVEL);

    particles({1.0, 20.0});
    VDP();
    const vdp::ParticleAir air{TA, VAIRHR, FRICVEL, CONVVEL, ra, VDPHOR};
    std::vector<std::string> want_pdep;
    std::string rd_line = " RD (s/m)    = ";
    for (int i = 1; i <= 2; ++i) {
        const vdp::Category c = vdp::method1({CATDIAM(i), CATGRAV(i), CATSTOP(i)}, air);
        want_pdep.push_back(fmt("(1X,I8,1X,I6,2X,I3,'  METHOD_1 ',4(2X,E12.6))", 24061513, 1, i,
                                ra, c.rd, CATGRAV(i), VDEPCAT(i))
                                .front());
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.8g", c.rd);
        rd_line += buf;
    }
    EXPECT_EQ(want_pdep[0].substr(0, 33), " 24061513      1    1  METHOD_1  ");
    EXPECT_EQ(want_pdep[0].size(), 1u + 8 + 1 + 6 + 2 + 3 + 11 + 4 * 14);

    METH2FLAG(1) = true;
    FINEFRAC(1) = 0.4;
    particles({3.0});
    VDP();
    const vdp::FineFraction m2 = vdp::method2(0.4, 3.0, MOLEN, air);
    want_pdep.push_back(fmt("(1X,I8,1X,I6,4X,'-  METHOD_2 ',4(2X,E12.6))", 24061513, 1, ra, m2.rp,
                            CATGRAV(1), m2.vdep)
                            .front());

    ISRC = 2;
    NPD_CUR = 0;
    VDP();
    vdp::GasHour h;
    h.season = 1;
    h.ihour = 13;
    h.ccvr = 5;
    h.ta = 290.0;
    h.satvap = 1.9;
    h.rh = 60.0;
    h.dq = vdp::humidity_deficit(100.0, 1.9, 60.0);
    h.soilfac = 0.9;
    h.ustar = 0.3;
    h.ra = ra;
    h.vair = VAIRHR;
    const vdp::GasVelocity g =
        vdp::gas(vdp::land_use(3, 1, 0.5, 0.25), h, {1.5e-5, 0.04, 3000.0, 0.0});
    EXPECT_EQ(VDEPGAS, g.vdep);
    const std::string gas_line =
        fmt("(1X,I8,1X,I6,4(2X,E12.6))", 24061513, 2, g.ra, g.rb, g.rc, g.vdep).front();

    REPLAYHR = true;  // nothing more
    VDP();
    ISRC = 1;
    particles({1.0, 20.0});
    METH2FLAG(1) = false;
    VDP();
    REPLAYHR = false;
    for (const int u : {UNIT_OUT, UNIT_GDEP, UNIT_PDEP}) unit(u).close();

    EXPECT_EQ(testing::file_lines(pdep), want_pdep);
    EXPECT_EQ(testing::file_lines(gdep), std::vector<std::string>{gas_line});
    EXPECT_EQ(gas_line.size(), 1u + 8 + 1 + 6 + 4 * 14);

    const std::vector<std::string> r = testing::file_lines(out);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], "");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.8g", ra);
    EXPECT_EQ(r[1], " RA (s/m)    =  " + std::string(buf));
    EXPECT_EQ(r[2], rd_line);
    EXPECT_EQ(r[3].substr(0, 16), " VDEP (m/s)  =  ");
}

}  // namespace
}  // namespace korvan
