// The area-source driver on a stable hour with constant profiles: which
// receptors are handed a value (the 1 m, lateral and upwind cut-offs, a
// receptor inside the source), the distance at which the fast option takes
// the point approximation, and a source without emission.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calc/calc1.h"
#include "calc/kept_values.h"
#include "calc/stable_hour.h"
#include "common/text.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_types.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/urban_bl.h"

namespace korvan {
namespace {

constexpr double UNTOUCHED = -1.0;  // CHI of a receptor that was handed nothing

class AreaDriverTest : public testing::SoTest {
  protected:
    static constexpr int RECEPTORS = 8;
    void set_limits() override {
        NREC = RECEPTORS;
        NURB = 1;
        NVMAX = 8;
    }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 1;
        ISRC = 1;
        NUMREC = NREC;
        NUMOTYP = 1;
        CONC = true;
        DEPOS = DDEP = WDEP = false;
        ensure(HRVAL, 1);
        ensure(KORVAL, 1);
        ensure(PRMVAL, 1);
        ensure(EMIFAC, 1);
        EMIFAC(1) = 1.0e6;
        TYPNAME(1) = fixed("CONC", 5);
        // Values kept in CHI (an NO2 option with ozone), so that a receptor
        // handed nothing keeps the mark.
        ASSERT_TRUE(testing::values_kept_in_chi(1, NREC));

        // 200 m along the wind from x = 0, 100 m across it, at the ground.
        SRCID(1) = fixed("A1", 12);
        SRCTYP(1) = fixed("AREA", 8);
        SRCX(1) = 0.0;
        SRCY(1) = -50.0;
        ZS(1) = 0.0;
        QS(1) = 0.001;
        HS(1) = 2.0;
        XINIT(1) = 200.0;
        YINIT(1) = 100.0;
        ANGLE(1) = 0.0;
        SZINIT(1) = 0.0;
        NVERT(1) = 4;
        const std::array<double, 5> px = {0.0, 0.0, 200.0, 200.0, 0.0};
        const std::array<double, 5> py = {-50.0, 50.0, 50.0, -50.0, -50.0};
        for (int k = 1; k <= 5; ++k) {
            POLYX(k, 1) = px[static_cast<std::size_t>(k - 1)];
            POLYY(k, 1) = py[static_cast<std::size_t>(k - 1)];
        }
        CENTX(1) = 100.0;
        CENTY(1) = 0.0;

        // A stable, rural class 4 hour; the wind from the west.
        testing::constant_stable_hour();
        PGCLASS = 4;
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
    double zelev = 0.0;  // the receptors' terrain elevation and hill height
    double zhill = 0.0;
    // The hour at receptors (x, y); CHI per receptor, UNTOUCHED when nothing
    // was handed on.
    std::vector<double> run(const std::vector<std::array<double, 2>>& at) {
        NRECPROC = static_cast<int>(at.size());
        for (int r = 1; r <= NRECPROC; ++r) {
            XR(r) = at[static_cast<std::size_t>(r - 1)][0];
            YR(r) = at[static_cast<std::size_t>(r - 1)][1];
            ZELEV(r) = zelev;
            ZHILL(r) = zhill;
            ZFLAG(r) = 0.0;
        }
        CHI.fill(UNTOUCHED);
        ACALC();
        std::vector<double> v;
        for (int r = 1; r <= NRECPROC; ++r) v.push_back(CHI(r, 1, 1));
        return v;
    }
};

TEST_F(AreaDriverTest, ReceptorsThatCannotBeReachedAreHandedNothing) {
    const std::vector<double> v = run({{{-100.0, 0.0}},     // upwind of the source
                                       {{0.5, 0.0}},        // less than 1 m of it upwind
                                       {{1000.0, 2000.0}},  // far beyond its side
                                       {{100.0, 0.0}},      // inside it
                                       {{1000.0, 0.0}},     // downwind
                                       {{1000.0, 45.0}},    // straddled by the source
                                       {{20000.0, 40.0}}});  // straddled, far away
    EXPECT_EQ(v[0], UNTOUCHED);
    EXPECT_EQ(v[1], UNTOUCHED);
    EXPECT_EQ(v[2], UNTOUCHED);
    for (std::size_t k = 3; k < v.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(v[k], 0.0);
    }
    // Inside the source the plume is densest.
    EXPECT_GT(v[3], v[4]);
}

// Class 4 rural, the source 100 m across and 200 m along the wind: the
// integration below 12.5 x 100 + 1.5 x 200 = 1550 m from the centroid, the
// point approximation of the total rate QS XINIT YINIT from there on. The
// sides are read by the approximation only: doubling one doubles its values
// and leaves the integral's.
TEST_F(AreaDriverTest, FastOptionTakesThePointPlumeFromItsDistance) {
    FASTAREA = true;
    const std::vector<std::array<double, 2>> at = {{{1649.5, 10.0}}, {{1650.5, 10.0}}};
    const std::vector<double> once = run(at);
    XINIT(1) *= 2.0;
    const std::vector<double> twice = run(at);
    EXPECT_GT(once[0], 0.0);
    EXPECT_EQ(twice[0], once[0]);
    EXPECT_DOUBLE_EQ(twice[1], 2.0 * once[1]);
    // The point plume is within 2% of the integral there.
    EXPECT_NEAR(once[1], once[0], 0.02 * once[0]);
}

// Depleted in terrain, by the factors of every integration point or, under
// AREADPLT, by those of the receptor taken a third of the way into the
// source: each value lies below the undepleted one and stays finite, also at
// the centroid (distance 0) and inside the source (negative distance), where
// the terrain along the path is taken over the depletion distance.
TEST_F(AreaDriverTest, DepletionInTerrainStaysFiniteAtAndInsideTheCentroid) {
    ASSERT_TRUE(ELEV);
    zelev = 10.0;
    zhill = 40.0;
    const std::vector<std::array<double, 2>> at = {{{100.0, 0.0}}, {{60.0, 0.0}}, {{1000.0, 0.0}}};
    const std::vector<double> plain = run(at);
    GASDRYDEP = DDPLETE = true;
    // A user velocity: the driver sets VDEPGAS and ZRDEP from it each hour.
    DO_GASDEPVD = true;
    USERVD = 0.01;
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once);
        AREADPLT = once;
        const std::vector<double> v = run(at);
        for (std::size_t k = 0; k < at.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(std::isfinite(v[k]));
            EXPECT_GT(v[k], 0.0);
            EXPECT_LT(v[k], plain[k]);
        }
    }
}

TEST_F(AreaDriverTest, SourceWithoutEmissionHandsNothingOn) {
    QS(1) = 0.0;
    const std::vector<double> v = run({{{1000.0, 0.0}}, {{100.0, 0.0}}});
    EXPECT_EQ(v[0], UNTOUCHED);
    EXPECT_EQ(v[1], UNTOUCHED);
}

}  // namespace
}  // namespace korvan
