// Wet scavenging: the drop size and its ventilation factor, the gas's approach
// to equilibrium, the collision efficiency's cap, a dry hour, and the debug
// records of the report.
#include "calc/scavrat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/soset_dep.h"
#include "input/soset_fixture.h"
#include "state/current_source.h"
#include "state/deposition_hour.h"
#include "state/model_options.h"
#include "state/point_plume.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

// The drop radius of 1 and 0.5 mm/h, and the rates where the ventilation
// factor changes: a = 0.01 cm at about 0.00063 mm/h, a = 0.05 cm at 0.652.
TEST(WetScavenging, DropSizeAndVentilationFactor) {
    EXPECT_NEAR(scav::drop_radius(1.0), 0.0552, 0.00005);
    EXPECT_NEAR(scav::drop_radius(0.5), 0.0470, 0.00005);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(1.0)), 20.0);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(0.5)), 2.6);
    const double low = std::pow(0.01 * 18.11, 1.0 / 0.232);
    const double high = std::pow(0.05 * 18.11, 1.0 / 0.232);
    EXPECT_NEAR(low, 0.00063, 0.000005);
    EXPECT_NEAR(high, 0.652, 0.0005);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(low * 0.999)), 1.0);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(low * 1.001)), 2.6);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(high * 0.999)), 2.6);
    EXPECT_EQ(scav::ventilation_factor(scav::drop_radius(high * 1.001)), 20.0);
}

// A thin layer, or a gas that dissolves readily (a small Henry's law
// coefficient), keeps the drop from equilibrium; a deep layer reaches it, and
// then the coefficient is the equilibrium uptake p R T / (3.6e6 H GSCAVH ZSUBP).
TEST(WetScavenging, GasApproachesEquilibriumInADeepLayer) {
    const scav::GasInput gas{2.0, 285.0, 0.04, 1.5e-5, 1.8e-9, 5000.0};
    const scav::Gas deep = scav::gas(gas);
    EXPECT_EQ(deep.gscavf, 1.0);
    EXPECT_NEAR(deep.gscvrt, 2.0 * 8.3145 * 285.0 / (3.6e6 * 0.04 * deep.gscavh * 5000.0),
                1e-12 * deep.gscvrt);
    scav::GasInput thin = gas;
    thin.zsubp = 0.5;
    EXPECT_LT(scav::gas(thin).gscavf, 1.0);
    scav::GasInput soluble = gas;
    soluble.henry = 4.0e-5;
    EXPECT_LT(scav::gas(soluble).gscavf, 1.0);
}

// Large particles are collected at most once per drop; over a range of rates
// and sizes every coefficient is finite and the efficiency in 0..1.
TEST(WetScavenging, CollisionEfficiencyIsCapped) {
    for (const double p : {0.001, 0.3, 1.0, 25.0, 200.0}) {
        for (const double d : {0.05, 0.5, 5.0, 50.0, 500.0}) {
            const deposition::Settling s = deposition::particle_settling(d, 2.0);
            const double sc = 1.5e-5 / (8.09e-14 * 288.0 * s.cunningham / d);
            const scav::Particle r = scav::particle({d, s.vgrav, s.tstop, 2.0, sc}, {p, 1.5e-5, 2000.0});
            EXPECT_TRUE(std::isfinite(r.pscvrt) && std::isfinite(r.washout)) << p << " " << d;
            EXPECT_GT(r.colleff, 0.0);
            EXPECT_LE(r.colleff, 1.0);
            if (d >= 500.0) {
                EXPECT_EQ(r.colleff, 1.0) << p;
            }
        }
    }
}

class ScavratTest : public testing::SoTest {
  protected:
    void set_limits() override { NPDMAX = 2; }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 2;
        TA = 285.0;
        ZSUBP = 1500.0;
        VAIRHR = 1.45e-5;
        HENRY(2) = 0.04;
        PDIFF(2) = 1.5e-5;
        PDIFFW(2) = 1.8e-9;
        ISRC = 1;
        NPD_CUR = 2;
        for (int i = 1; i <= 2; ++i) {
            const double d = i == 1 ? 0.5 : 10.0;
            const deposition::Settling s = deposition::particle_settling(d, 1.5);
            CATDIAM(i) = d;
            CATGRAV(i) = s.vgrav;
            CATSTOP(i) = s.tstop;
            CATDENS(i) = 1.5;
            SCHMIDT(i) = VAIRHR / (8.09e-14 * TA * s.cunningham / d);
        }
    }
};

// A dry hour scavenges nothing; a wet one by the pure functions' values.
TEST_F(ScavratTest, DryAndWetHours) {
    PRATE = 0.0;
    PSCVRT.fill(-1.0);
    PWASHOUT.fill(-1.0);
    PCOLLEFF.fill(-1.0);
    SCAVRAT();
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(PSCVRT(i) + PWASHOUT(i) + PCOLLEFF(i), 0.0);
    ISRC = 2;
    NPD_CUR = 0;
    GSCVRT = 1.0;
    GSCAVF = GSCAVH = 0.5;
    SCAVRAT();
    EXPECT_EQ(GSCVRT, 0.0);
    EXPECT_EQ(GSCAVF, 0.5);

    PRATE = 1.5;
    SCAVRAT();
    const scav::Gas g = scav::gas({1.5, 285.0, 0.04, 1.5e-5, 1.8e-9, 1500.0});
    EXPECT_EQ(GSCVRT, g.gscvrt);
    EXPECT_EQ(GSCAVH, g.gscavh);
    ISRC = 1;
    NPD_CUR = 2;
    SCAVRAT();
    for (int i = 1; i <= 2; ++i) {
        const scav::Particle p = scav::particle(
            {CATDIAM(i), CATGRAV(i), CATSTOP(i), CATDENS(i), SCHMIDT(i)}, {1.5, VAIRHR, 1500.0});
        EXPECT_EQ(PSCVRT(i), p.pscvrt);
        EXPECT_EQ(PWASHOUT(i), p.washout);
        EXPECT_GT(PSCVRT(i), 0.0);
    }
}

TEST_F(ScavratTest, DebugRecordsOfTheReport) {
    const std::string out = temp_path("out");
    ASSERT_TRUE(unit(UNIT_OUT).open(out, OpenMode::Replace));
    DBGMODEL = true;
    PRATE = 1.5;
    IPCODE = 11;
    SCAVRAT();
    ISRC = 2;
    NPD_CUR = 0;
    SCAVRAT();
    DBGMODEL = false;
    unit(UNIT_OUT).close();
    auto values = [](const std::string& label, double a, double b) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %.8g %.8g", a, b);
        return " " + label + buf;
    };
    const std::vector<std::string> inputs = {"",
                                             " SUBR. SCAVRAT -- Inputs",
                                             " IPCODE               =  11",
                                             " PRATE (mm/hr)        =  1.5",
                                             " TA (deg K)           =  285"};
    const std::vector<std::string> lines = testing::file_lines(out);
    ASSERT_EQ(lines.size(), 22u);
    for (std::size_t k = 0; k < inputs.size(); ++k) EXPECT_EQ(lines[k], inputs[k]);
    EXPECT_EQ(lines[5], " NPD                  =  2");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], " SUBR. SCAVRAT -- Results");
    // The rates of the particle call; the gas call's results last.
    const scav::Particle p1 = scav::particle({CATDIAM(1), CATGRAV(1), CATSTOP(1), 1.5, SCHMIDT(1)},
                                             {1.5, VAIRHR, 1500.0});
    const scav::Particle p2 = scav::particle({CATDIAM(2), CATGRAV(2), CATSTOP(2), 1.5, SCHMIDT(2)},
                                             {1.5, VAIRHR, 1500.0});
    EXPECT_EQ(lines[8], values("PSCVRT (1/s)= ", p1.pscvrt, p2.pscvrt));
    EXPECT_EQ(lines[9], values("COLL. EFF.  = ", p1.colleff, p2.colleff));
    EXPECT_EQ(lines[10], values("WASHOUT COEF= ", p1.washout, p2.washout));
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[17], " NPD                  =  0");
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.8g", GSCVRT);
    EXPECT_EQ(lines[20], " GSCVRT (1/s)= " + std::string(buf));
    EXPECT_EQ(lines[21], "");
}

}  // namespace
}  // namespace korvan
