// The working source, the wake flag, the receptor geometry, the hand-off of a
// receptor's value and the hour's source loop.
#include "calc/calc1.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/calc.h"
#include "input/soset_fixture.h"
#include "results/results_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/stack_met.h"

namespace korvan {
namespace {

class WorkingSourceTest : public testing::SoTest {
  protected:
    void set_limits() override {
        NSEC = 36;
        NVMAX = 8;
    }
    void source(int isrc, const char* type) {
        NUMSRC = std::max(NUMSRC, isrc);
        SRCID(isrc) = fixed("S" + std::to_string(isrc), 12);
        SRCTYP(isrc) = fixed(type, 8);
        SRCX(isrc) = 100.0 * isrc;
        SRCY(isrc) = -50.0 * isrc;
        ZS(isrc) = 10.0 * isrc;
        QS(isrc) = 1.5 * isrc;
        HS(isrc) = 20.0 * isrc;
    }
};

TEST_F(WorkingSourceTest, EachTypeCopiesItsFields) {
    source(1, "VOLUME");
    SYINIT(1) = 7.0;
    SZINIT(1) = 3.0;
    source(2, "POINTCAP");
    TS(2) = 400.0;
    VS(2) = 12.0;
    DS(2) = 2.0;
    CAPFACT(2) = 2.0;
    source(3, "OPENPIT");
    XINIT(3) = 40.0;
    YINIT(3) = 90.0;
    ANGLE(3) = 15.0;
    PITROT(3) = 15.0;
    PITDEEP(3) = 8.0;
    SZINIT(3) = 2.0;
    for (int k = 1; k <= 5; ++k) POLYX(k, 3) = k, POLYY(k, 3) = -k;
    source(4, "AREAPOLY");
    NVERT(4) = 6;
    for (int k = 1; k <= 7; ++k) POLYX(k, 4) = 10.0 * k;
    NPD(4) = 1;
    APDIAM(1, 4) = 5.0;
    APHI(1, 4) = 1.0;
    APDENS(1, 4) = 2.5;
    AVGRAV(1, 4) = 0.01;
    ATSTOP(1, 4) = 0.002;

    ISRC = 1;
    SFCPLUME = true;
    SETSRC();
    EXPECT_FALSE(SFCPLUME);
    EXPECT_EQ(SRCX_CUR, 100.0);
    EXPECT_EQ(HS_CUR, 20.0);
    EXPECT_EQ(SYINIT_CUR, 7.0);
    EXPECT_EQ(SZINIT_CUR, 3.0);

    ISRC = 2;
    SETSRC();
    EXPECT_EQ(SYINIT_CUR, 0.0);  // cleared for every type
    EXPECT_EQ(SZINIT_CUR, 0.0);
    EXPECT_EQ(ZS_CUR, 20.0);
    EXPECT_EQ(QS_CUR, 3.0);
    EXPECT_EQ(TS_CUR, 400.0);
    EXPECT_EQ(VS_CUR, 12.0);
    EXPECT_EQ(DS_CUR, 2.0);
    EXPECT_EQ(CAPFACT_CUR, 2.0);
    SRCTYP(2) = fixed("POINT", 8);
    SETSRC();
    EXPECT_EQ(CAPFACT_CUR, 1.0);

    ISRC = 3;
    SETSRC();
    EXPECT_EQ(HS_CUR, 0.0);
    EXPECT_EQ(PITRELH, 60.0);
    EXPECT_EQ(PITLONG, 90.0);
    EXPECT_EQ(PITSHORT, 40.0);
    EXPECT_EQ(PITDEEP_CUR, 8.0);
    EXPECT_EQ(ANGLE_CUR, 15.0);
    EXPECT_EQ(NVERT_CUR, 4);
    EXPECT_EQ(POLYX_CUR(5), 5.0);
    EXPECT_EQ(POLYY_CUR(5), -5.0);

    ISRC = 4;
    SETSRC();
    EXPECT_EQ(NVERT_CUR, 6);
    EXPECT_EQ(POLYX_CUR(7), 70.0);
    EXPECT_EQ(ANGLE_CUR, 0.0);
    EXPECT_EQ(PITLONG, 0.0);
    EXPECT_EQ(NPD_CUR, 1);
    EXPECT_EQ(CATDIAM(1), 5.0);
    EXPECT_EQ(CATDENS(1), 2.5);
    EXPECT_EQ(CATSTOP(1), 0.002);
}

TEST_F(WorkingSourceTest, WakeOfTheFlowSector) {
    source(1, "POINT");
    BUILDHGT(12, 1) = 20.0;
    BUILDWID(12, 1) = 200.0;
    BUILDLEN(12, 1) = 30.0;
    XBADJ(12, 1) = -15.0;
    YBADJ(12, 1) = 4.0;
    ISRC = 1;
    SETSRC();
    IFV = 12;
    HS_CUR = 49.9;
    WAKFLG();
    EXPECT_EQ(BH, 20.0);
    EXPECT_EQ(BL, 30.0);
    EXPECT_EQ(XADJ, -15.0);
    EXPECT_EQ(YADJ, 4.0);
    EXPECT_EQ(BHWMIN, 20.0);
    EXPECT_EQ(BHWMAX, 160.0);  // at most 8 times the smaller dimension
    EXPECT_DOUBLE_EQ(BSCALE, std::pow(20.0, 2.0 / 3.0) * std::pow(160.0, 1.0 / 3.0));
    EXPECT_TRUE(BLDGWAKE);
    EXPECT_TRUE(codes().empty());
    // Exactly at BH + 1.5 min(BH, BW): warned once for the run.
    HS_CUR = 50.0;
    WAKFLG();
    WAKFLG();
    EXPECT_TRUE(BLDGWAKE);
    ASSERT_EQ(messages(), (testing::Lines{"CN W 305 0 WAKFLG S1"}));
    // A sector without a building (or one 1.0E-6 m thin) has no wake.
    IFV = 13;
    BUILDHGT(13, 1) = 30.0;
    BUILDWID(13, 1) = 1.0E-6;
    WAKFLG();
    EXPECT_FALSE(BLDGWAKE);
}

TEST_F(WorkingSourceTest, SectorsBeyondTheBuildingInputKeepTheValues) {
    source(1, "POINT");
    ISRC = 1;
    BH = 5.0;
    BW = 6.0;
    NSEC = 0;  // a run without building input
    IFV = 3;
    WAKFLG();
    EXPECT_EQ(BH, 5.0);
    EXPECT_TRUE(BLDGWAKE);
    NSEC = 36;
}

TEST_F(WorkingSourceTest, ReceptorGeometryAlongTheWind) {
    source(1, "POINT");
    ISRC = 1;
    SETSRC();  // at (100, -50), base 10 m
    XR(1) = 200.0;
    YR(1) = -50.0 + 30.0;
    ZELEV(1) = 25.0;
    ZFLAG(1) = 1.5;
    ZHILL(1) = 80.0;
    // Wind from the west: the receptor 100 m east lies 100 m downwind, 30 m to its left.
    SINWD = std::sin(270.0 * DEG2RAD);
    COSWD = std::cos(270.0 * DEG2RAD);
    XYDIST(1);
    EXPECT_NEAR(XDIST, 100.0, 1e-12);
    EXPECT_NEAR(YDIST, 30.0, 1e-12);
    EXPECT_DOUBLE_EQ(DISTR, std::hypot(XDIST, YDIST));
    EXPECT_EQ(ZRECBASE, 25.0 - 10.0 + 1.5);
    EXPECT_EQ(RECZHILL, 80.0);
    // A flat source sees only the flagpole.
    FLATSRC(1) = true;
    XYDIST(1);
    EXPECT_EQ(ZRECBASE, 1.5);
    // Screening: on the plume axis at the radial distance, upwind too.
    SCREEN = true;
    SINWD = std::sin(90.0 * DEG2RAD);
    COSWD = std::cos(90.0 * DEG2RAD);
    XYDIST(1);
    EXPECT_DOUBLE_EQ(XDIST, std::hypot(100.0, 30.0));
    EXPECT_EQ(YDIST, 0.0);
}

class HandOffTest : public testing::ResultsTest {
  protected:
    void TearDown() override {
        PVMRM = OLM = O3GAP = BGRDON = false;
        PWAY = "  ";
        CHI.deallocate();
        NUMSRC = 0;
        testing::ResultsTest::TearDown();
    }
};

// A process holding receptor 2 alone keeps its values in CHI's row 1 and
// sums them in the receptor's own row.
TEST_F(HandOffTest, KeptForTheNo2StepOrSummed) {
    ASSERT_TRUE(CHI.allocate(1, NUMSRC, NUMOTYP));
    ASSERT_TRUE(RECLOCAL.allocate(NUMREC));
    RECLOCAL(2) = 1;
    ISRC = 1;
    IREC = 2;
    HRVAL(1) = 4.0;
    HRVAL(2) = 0.5;
    OLM = true;
    HANDOFF();
    EXPECT_EQ(CHI(1, 1, 1), 4.0);
    EXPECT_EQ(CHI(1, 1, 2), 0.5);
    EXPECT_EQ(AVEVAL(2, 1, 1, 1), 0.0);
    // An hour without ozone is summed at once.
    O3GAP = true;
    HRVAL(1) = 3.0;
    HANDOFF();
    EXPECT_EQ(CHI(1, 1, 1), 4.0);
    EXPECT_EQ(AVEVAL(2, 1, 1, 1), 3.0);
    EXPECT_EQ(AVEVAL(2, 2, 2, 1), 3.0);
}

TEST_F(HandOffTest, HourWithoutSourcesAddsOnlyTheBackground) {
    NUMSRC = 0;
    BGRDON = true;
    GRPBACK(2) = true;
    BGHOUR = 7.0;
    CALC();
    EXPECT_EQ(PWAY, "CN");
    EXPECT_EQ(AVEVAL(1, 1, 1, 1), 0.0);
    EXPECT_EQ(AVEVAL(3, 2, 2, 2), 7.0);
}

}  // namespace
}  // namespace korvan
