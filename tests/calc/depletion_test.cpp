// Plume depletion: the two quadratures against a closed-form integral, the
// limits of the factors, the path fraction of the terrain along the path, and
// the factors that the point plume takes on a stable hour with constant
// profiles, with deposition velocities and scavenging rates set here.
#include "calc/depletion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/calc1.h"
#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/kept_values.h"
#include "calc/stable_hour.h"
#include "common/text.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/hour_values.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_types.h"
#include "state/plume_depletion.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"

namespace korvan {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A ground release whose sigma-z grows as a x, at wind speed u: the vertical
// term at the ground over u, 2 / (sqrt(2 pi) a x u), integrates from 1 m to x
// to sqrt(2/pi) ln(x) / (u a).
struct GroundRelease {
    double a;
    double u;
    int calls = 0;
    double operator()(double x) {
        ++calls;
        return vertical_ground(a * x, 0.0, 0.0) / u;
    }
    double integral(double x) const { return std::sqrt(2.0 / PI) * std::log(x) / (u * a); }
};

TEST(DepletionQuadrature, RombergIntegralOfAGroundReleaseIsTheLogarithm) {
    std::array<double, 12> work{};
    for (const double x : {10.0, 100.0, 1000.0, 5000.0, 10000.0}) {
        SCOPED_TRACE(x);
        GroundRelease g{0.08, 3.0};
        int status = -1;
        int level = 0;
        const double v = QATR2(1.0, x, 0.05, 12, g, status, level, work);
        EXPECT_NEAR(v, g.integral(x), 0.05 * g.integral(x));
        EXPECT_GE(g.calls, 5);
        EXPECT_LE(g.calls, 2049);
        // Points are never closer than 1 m: at 1000 m the rule stops by level 11.
        if (x == 1000.0) {
            EXPECT_LE(level, 11);
        }

        // The factor of a velocity vd is exp(-vd I).
        GroundRelease h{0.08, 3.0};
        const double vd = 0.002;
        const double f = DEPLETE(vd, x, true, h);
        EXPECT_NEAR(-std::log(f) / vd, g.integral(x), 0.05 * g.integral(x));
    }
    // Farther on the twelve levels are used up before the tolerance is met:
    // the last estimate stands.
    GroundRelease g{0.08, 3.0};
    int status = -1;
    int level = 0;
    QATR2(1.0, 30000.0, 0.05, 12, g, status, level, work);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(g.calls, 2049);
}

TEST(DepletionQuadrature, TwoPointRuleTakesTheGaussPointsUpperFirst) {
    std::vector<double> at;
    auto cubic = [&](double x) {
        at.push_back(x);
        return x * x * x - 2.0 * x;
    };
    const double v = QG2D2(1.0, 5.0, cubic);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_GT(at[0], at[1]);
    EXPECT_DOUBLE_EQ(at[0], 3.0 + 0.2886751 * 4.0);
    // Exact for a cubic but for the truncated Gauss point.
    const double exact = (625.0 - 1.0) / 4.0 - (25.0 - 1.0);
    EXPECT_NEAR(v, exact, 1e-6 * exact);

    // Only two evaluations whatever the distance: a poor rule for a
    // logarithm far downwind, but a value of the right size.
    GroundRelease g{0.08, 3.0};
    const double two = QG2D2(1.0, 1000.0, g);
    EXPECT_EQ(g.calls, 2);
    EXPECT_GT(two, 0.0);
    EXPECT_LT(two, g.integral(1000.0));
}

TEST(DepletionQuadrature, RombergWithZeroEndValuesIsZeroAtOnce) {
    std::array<double, 12> work{};
    int calls = 0;
    // Non-zero only inside the interval.
    auto bump = [&](double x) {
        ++calls;
        return std::abs(x - 50.0) < 30.0 ? 1.0 : 0.0;
    };
    int status = -1;
    int level = 0;
    EXPECT_EQ(QATR2(1.0, 100.0, 0.05, 12, bump, status, level, work), 0.0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(status, 0);

    // A receptor at 1 m: no path, an integral of 0 and no depletion under
    // both rules.
    GroundRelease g{0.08, 3.0};
    EXPECT_EQ(DEPLETE(0.05, 1.0, true, g), 1.0);
    EXPECT_EQ(DEPLETE(0.05, 1.0, false, g), 1.0);
}

TEST(DepletionFactors, StayBetweenTheExponentLimitAndOne) {
    struct Case {
        double vd, integral, factor;
    };
    const double floor = std::exp(-50.0);
    const std::vector<Case> dry = {
        {0.0, 123.0, 1.0},             // no velocity
        {0.01, 0.0, 1.0},              // no path
        {0.01, 20.0, std::exp(-0.2)},  // the plain factor
        {1.0e3, 1.0e3, floor},         // the exponent limit
        {INF, 1.0, floor},             // an infinite velocity
        {0.01, -5.0, 1.0},             // an integral taken backwards
        {NaN, 10.0, 1.0},              // an undefined velocity
        {0.0, INF, 1.0},               // 0 times infinity
        {0.01, NaN, 1.0},              // an undefined integral
    };
    for (std::size_t k = 0; k < dry.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(dry_depletion(dry[k].vd, dry[k].integral), dry[k].factor);
    }

    struct WetCase {
        double x, rate, u, factor;
    };
    const std::vector<WetCase> wet = {
        {1000.0, 0.0, 3.0, 1.0},              // a dry hour
        {1000.0, 1.0e-4, 2.0, std::exp(-0.05)},
        {1000.0, NaN, 2.0, 1.0},              // an undefined rate
        {-5.0, 1.0e-4, 2.0, 1.0},             // upwind
        {1000.0, 1.0e-4, 0.0, 0.0},           // no wind: all washed out
        {0.0, 1.0e-4, 0.0, 1.0},              // 0 / 0
    };
    for (std::size_t k = 0; k < wet.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(wet_depletion(wet[k].x, wet[k].rate, wet[k].u), wet[k].factor);
    }
}

TEST(DepletionPath, FractionOfTheWayStaysBetweenZeroAndOne) {
    struct Case {
        double x, xeval, xdepl, fraction;
    };
    const std::vector<Case> cases = {
        {50.0, 100.0, 100.0, 0.5},       // a point or volume plume: x over its distance
        {50.0, 300.0, 150.0, 50.0 / 300.0},  // an area receptor beyond the depletion distance
        {50.0, 0.0, 150.0, 50.0 / 150.0},    // an area receptor at the centroid
        {50.0, -40.0, 150.0, 50.0 / 150.0},  // one inside the source
        {150.0, 0.0, 150.0, 1.0},
        {0.9, 0.5, 0.5, 1.0},  // a point approximation closer than 1 m
        {1.0, 0.0, 0.0, 1.0},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(path_fraction(cases[k].x, cases[k].xeval, cases[k].xdepl), cases[k].fraction);
    }
}

// ---- The factors of the point plume ------------------------------------------------

class PointDepletionTest : public testing::SoTest {
  protected:
    void set_limits() override {
        NREC = 2;
        NPDMAX = 3;
    }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 1;
        ISRC = 1;
        NUMREC = NREC;
        NUMOTYP = 1;
        CONC = true;
        DEPOS = DDEP = WDEP = false;
        SRCID(1) = fixed("STK1", 12);
        SRCTYP(1) = fixed("POINT", 8);
        SRCX(1) = SRCY(1) = ZS(1) = 0.0;
        QS(1) = 100.0;
        HS(1) = 50.0;
        TS(1) = -1.0e-5;  // at ambient temperature: no buoyancy
        VS(1) = 0.0;
        DS(1) = 0.1;
        NOSTD = true;
        LOWWIND1 = true;  // the coherent plume alone
        ensure(HRVAL, 1);
        ensure(KORVAL, 1);
        ensure(PRMVAL, 1);
        ensure(EMIFAC, 1);
        EMIFAC(1) = 1.0;
        ASSERT_TRUE(testing::values_kept_in_chi(1, 1));
        testing::constant_stable_hour();
        XR(1) = 2000.0;
        YR(1) = 20.0;
        ZELEV(1) = ZHILL(1) = ZFLAG(1) = 0.0;
    }
    void TearDown() override {
        CHI.deallocate();
        testing::SoTest::TearDown();
    }
    template <class A>
    static void ensure(A& a, int n) {
        if (!a.allocated()) {
            ASSERT_TRUE(a.allocate(n));
        }
    }
    // Three particle categories of one settling velocity.
    void particles() {
        NPD(1) = 3;
        for (int i = 1; i <= 3; ++i) {
            APHI(i, 1) = i == 1 ? 0.5 : 0.25;
            AVGRAV(i, 1) = 0.002;
        }
    }
    // Sets the source-hour up with no deposition in use and returns the
    // coherent plume's concentration at the receptor; the deposition
    // switches and rates are set afterwards, for the plume's own call.
    double undepleted() {
        PCALC();
        return plume();
    }
    double plume() {
        XEVAL = XDIST;
        std::array<double, 1> out{};
        KORCALC(XDIST, true, out);
        return out[0];
    }
};

TEST_F(PointDepletionTest, EachCategoryTakesItsOwnDryFactor) {
    particles();
    const double c0 = undepleted();
    ASSERT_GT(c0, 0.0);
    PARTDRYDEP = DDPLETE = true;
    ZRDEP = 0.0;
    VDEPCAT(1) = 0.0;
    VDEPCAT(2) = 0.01;
    VDEPCAT(3) = 0.05;
    const double c = plume();
    EXPECT_EQ(CATDRYDEPL(1), 1.0);
    EXPECT_GT(CATDRYDEPL(2), 0.0);
    EXPECT_LT(CATDRYDEPL(2), 1.0);
    // Equal settling gives one integral: the factors are powers of each other.
    EXPECT_NEAR(CATDRYDEPL(3), std::pow(CATDRYDEPL(2), 5.0), 1e-12);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(CATWETDEPL(i), 1.0);
    const double adj = 0.5 + 0.25 * (CATDRYDEPL(2) + CATDRYDEPL(3));
    EXPECT_NEAR(c, c0 * adj, 1e-12 * c0);

    // Under ROMBERG too the factors are the powers of one integral.
    ROMBERG = true;
    plume();
    EXPECT_GT(CATDRYDEPL(2), 0.0);
    EXPECT_LT(CATDRYDEPL(2), 1.0);
    EXPECT_NEAR(CATDRYDEPL(3), std::pow(CATDRYDEPL(2), 5.0), 1e-12);
}

TEST_F(PointDepletionTest, IntegrandIsTheGroundLevelTermOfTheReflectedPlume) {
    undepleted();
    ZRDEP = 0.0;
    VSETL = 0.0;
    XDEPL = XEVAL;
    for (const double x : {300.0, 1500.0}) {
        SCOPED_TRACE(x);
        const double f = F2INT(x);
        // The plume state is left at x: the reflected Gaussian at the ground.
        const double h = HESTB;
        const double fz = 2.0 * std::exp(-h * h / (2.0 * SZTOT * SZTOT)) /
                          (std::sqrt(2.0 * PI) * SZTOT);
        EXPECT_NEAR(f, fz / UEFF, 1e-9 * f);
    }
    // A settling plume comes down: at 1500 m a drop of 1500/3 x 0.05 = 25 m.
    const double level = F2INT(1500.0);
    VSETL = 0.05;
    const double settled = F2INT(1500.0);
    EXPECT_NEAR(ZSETTLE, 25.0, 1e-9);
    EXPECT_GT(settled, level);
}

// The terrain at a point of the path is the receptor's scaled by the way
// along it: half-way at x = 500 m of a 1000 m depletion distance, also for an
// area receptor at the centroid (distance 0) or inside the source.
TEST_F(PointDepletionTest, TerrainAlongThePathIsTakenOverTheDepletionDistance) {
    ASSERT_TRUE(ELEV);
    ZELEV(1) = 300.0;
    ZHILL(1) = 600.0;
    undepleted();
    ZRDEP = 0.0;
    VSETL = 0.0;
    const std::vector<std::array<double, 3>> cases = {
        {2000.0, 2000.0, 1000.0}, {0.0, 1000.0, 500.0}, {-300.0, 1000.0, 500.0}};
    for (const auto& [xeval, xdepl, x] : cases) {
        SCOPED_TRACE(xeval);
        XEVAL = xeval;
        XDEPL = xdepl;
        EXPECT_TRUE(std::isfinite(F2INT(x)));
        EXPECT_EQ(RECZELEV, 300.0);
        EXPECT_EQ(RECZHILL, 600.0);
        const double hcrit = HCRIT;
        RECZELEV = 150.0;
        RECZHILL = 50.0 + (600.0 - 50.0) * 0.5;
        CRITDS(HESETL);
        EXPECT_GT(HCRIT, 0.0);
        EXPECT_EQ(hcrit, HCRIT);
        RECZELEV = 300.0;
        RECZHILL = 600.0;
    }
}

TEST_F(PointDepletionTest, GasWetFactorIsTheScavengingOverTheTravelTime) {
    const double c0 = undepleted();
    GASWETDEP = WETDPLT = true;
    GSCVRT = 0.0;  // a dry hour
    EXPECT_EQ(plume(), c0);
    EXPECT_EQ(GASWETDEPL, 1.0);
    GSCVRT = 2.0e-4;
    const double c = plume();
    const double f = std::exp(-XDIST * 2.0e-4 / USCAL);
    EXPECT_NEAR(GASWETDEPL, f, 1e-15);
    EXPECT_EQ(GASDRYDEPL, 1.0);
    EXPECT_NEAR(c, c0 * f, 1e-12 * c0);
    // A zero velocity depletes nothing.
    GASDRYDEP = DDPLETE = true;
    VDEPGAS = 0.0;
    plume();
    EXPECT_EQ(GASDRYDEPL, 1.0);
}

}  // namespace
}  // namespace korvan
