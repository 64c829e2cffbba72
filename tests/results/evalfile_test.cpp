// The evaluation file: which plume values an arc keeps in each plume state,
// the derived numbers of a record, and the five-line record itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "main/message_fixture.h"
#include "results/evalfile.h"
#include "results/result_files.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/evalfile_arcs.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"

namespace korvan {
namespace {

// The fields hold different numbers, so a value taken from the wrong one shows up. The heights are
// made to add: 48 + 30 = 78 for the direct plume, 48 + 70 = 118 for the penetrated one.
EvalPlume plume() {
    EvalPlume p;
    p.SRCRECDIST = 1000.0;
    p.ADJSTACKHT = 48.0;
    p.STABPLUMEHT = 120.0;
    p.DIRECTRISE = 30.0;
    p.PENRISE = 70.0;
    p.SIGYTOTAL = 80.0;
    p.SIGYPEN = 90.0;
    p.SIGZSTABLE = 40.0;
    p.STABLIDHT = 300.0;
    p.PENLIDHT = 400.0;
    p.UEFF = 4.0, p.SVEFF = 0.5, p.SWEFF = 0.25;
    p.UEFFD = 5.0, p.SVEFFD = 0.6, p.SWEFFD = 0.35;
    p.UEFF3 = 6.0, p.SVEFF3 = 0.7, p.SWEFF3 = 0.45;
    return p;
}

TEST(EvalFileValues, TheStateDecidesWhatAnArcKeeps) {
    EXPECT_EQ(evalfile_state(true, 50.0, 10.0, 0.0), EvalState::Stable);
    EXPECT_EQ(evalfile_state(false, 50.0, 50.0, 1.0), EvalState::Stable);
    EXPECT_EQ(evalfile_state(false, 50.0, 500.0, 1.0), EvalState::Penetrated);
    // A last argument of 1 gives Penetrated above, while 0.999 still counts as Direct.
    EXPECT_EQ(evalfile_state(false, 50.0, 500.0, 0.999), EvalState::Direct);

    struct Want {
        EvalState state;
        double ueff, sveff, sweff, sigypen, upen, hgt, sigz, lid;
    };
    // Stable leaves the penetrated plume's two fields at 0. Penetrated mixes two sets: the wind
    // speed is UEFFD, but the other two are SVEFF3 and SWEFF3. Direct still stores the penetrated
    // sigma-y and wind (90 and 6). Outside Stable the sigma-z stays 0.
    const Want cases[] = {
        {EvalState::Stable, 4.0, 0.5, 0.25, 0.0, 0.0, 120.0, 40.0, 300.0},
        {EvalState::Penetrated, 5.0, 0.7, 0.45, 90.0, 6.0, 118.0, 0.0, 400.0},
        {EvalState::Direct, 5.0, 0.6, 0.35, 90.0, 6.0, 78.0, 0.0, 400.0},
    };
    for (const Want& w : cases) {
        ArcValues arc{};
        ASSERT_TRUE(evalfile_update(arc, 2.0e-5, 1.0e8, plume(), w.state));
        EXPECT_EQ(arc[ARCCHIQ], 2.0e-5);
        EXPECT_EQ(arc[ARCCHIQ2], 2.0e-5);
        EXPECT_EQ(arc[ARCEMIS], 1.0e8);
        EXPECT_EQ(arc[ARCDIST], 1000.0);
        EXPECT_EQ(arc[ARCSIGY], 80.0);
        EXPECT_EQ(arc[ARCUEFF], w.ueff);
        EXPECT_EQ(arc[ARCSVEFF], w.sveff);
        EXPECT_EQ(arc[ARCSWEFF], w.sweff);
        EXPECT_EQ(arc[ARCSIGYPEN], w.sigypen);
        EXPECT_EQ(arc[ARCUPEN], w.upen);
        EXPECT_EQ(arc[ARCHGT], w.hgt);
        EXPECT_EQ(arc[ARCSIGZ], w.sigz);
        EXPECT_EQ(arc[ARCLID], w.lid);
        for (int k = ARCTERM1; k <= ARCTERM6; ++k) EXPECT_EQ(arc[static_cast<std::size_t>(k)], 0.0);
        // An equal value keeps the first receptor's entry, zero never enters.
        EvalPlume other = plume();
        // The changed distance would reveal an overwrite: the arc must still say 1000, not 5.
        other.SRCRECDIST = 5.0;
        EXPECT_FALSE(evalfile_update(arc, 2.0e-5, 1.0e8, other, w.state));
        EXPECT_EQ(arc[ARCDIST], 1000.0);
        ArcValues empty{};
        EXPECT_FALSE(evalfile_update(empty, 0.0, 1.0e8, other, w.state));
    }
}

TEST(EvalFileValues, DerivedNumbersOfStableAndConvectiveHours) {
    ArcValues arc{};
    evalfile_update(arc, 2.0e-5, 1.0e8, plume(), EvalState::Stable);
    EvalHour h{EvalState::Stable, 200.0, 50.0, 0.0, 10.0, 5.0};
    EvalDerived d = evalfile_derived(arc, h);
    // W is the root of two pi times sigma-y times chi/Q: 2.5066 * 80 * 2.0e-5 = 0.00401.
    EXPECT_NEAR(d.W, 2.5066282746310002 * 80.0 * 2.0e-5, 1e-15);
    EXPECT_NEAR(d.D, 200.0 * 4.0 * d.W, 1e-12);  // max(120, ZI) = 200
    EXPECT_EQ(d.X, -999.0);                     // number 22 in a stable hour
    EXPECT_EQ(d.V, 40.0);                       // number 14: the stable sigma-z
    EXPECT_EQ(d.H, 0.6);
    EXPECT_EQ(d.F, -999.0);  // no convective velocity

    ArcValues c{};
    evalfile_update(c, 2.0e-5, 1.0e8, plume(), EvalState::Direct);
    h = {EvalState::Direct, 1000.0, -30.0, 1.5, 100.0, 5.0};
    d = evalfile_derived(c, h);
    EXPECT_EQ(d.W, 0.0);
    EXPECT_EQ(d.D, 0.0);
    // Distance times convective velocity over wind times ZI: 1500 / 5000 = 0.3.
    EXPECT_DOUBLE_EQ(d.X, 1000.0 * 1.5 / (5.0 * 1000.0));
    EXPECT_EQ(d.V, 1.5);  // number 14: the convective velocity
    EXPECT_EQ(d.U, 5.0);
    EXPECT_EQ(d.S, 80.0);
    // This is 100 / 11250, about 0.0089. A zero convective velocity or rise wind speed would leave
    // no finite F.
    EXPECT_DOUBLE_EQ(d.F, 100.0 / (1000.0 * 1.5 * 1.5 * 5.0));

    // Penetrated: the penetrated plume's wind and sigma-y, after X.
    ArcValues p{};
    evalfile_update(p, 2.0e-5, 1.0e8, plume(), EvalState::Penetrated);
    h.state = EvalState::Penetrated;
    d = evalfile_derived(p, h);
    // X still uses the arc's wind of 5, giving 0.3; with the penetrated plume's 6 it would be
    // 0.25. So U may be switched to 6 after X is worked out, not before.
    EXPECT_DOUBLE_EQ(d.X, 1000.0 * 1.5 / (5.0 * 1000.0));
    EXPECT_EQ(d.U, 6.0);
    EXPECT_EQ(d.S, 90.0);

    // An arc without a value in a convective hour: U is 0, so X is missing;
    // a zero rise wind speed leaves F missing rather than infinite.
    h.URISE = 0.0;
    d = evalfile_derived(ArcValues{}, h);
    EXPECT_EQ(d.X, -999.0);
    EXPECT_EQ(d.F, -999.0);
    EXPECT_EQ(d.H, 0.0);
}

// The arguments are the new value and its receptor, then the kept value and its receptor. Settling
// ties by the lower receptor makes the result independent of the order in which entries are
// merged.
TEST(EvalFileValues, MergeKeepsTheLargerValueAndOfEqualOnesTheLowerReceptor) {
    EXPECT_TRUE(evalfile_entry_wins(2.0, 9, 1.0, 3));
    EXPECT_FALSE(evalfile_entry_wins(1.0, 2, 2.0, 9));
    EXPECT_TRUE(evalfile_entry_wins(2.0, 3, 2.0, 9));
    EXPECT_FALSE(evalfile_entry_wins(2.0, 9, 2.0, 3));
    EXPECT_FALSE(evalfile_entry_wins(0.0, 0, 0.0, 0));
}

// One source and two arcs in a stable hour, held in the shared model state that EVLINI, EVALCK and
// EVALFL work on. The tests feed values through receptor() and read the file back.
class EvalFileRecords : public testing::ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        path_ = temp_path("eval");
        NUMSRC = 1;
        SRCID.allocate(12, 1);
        SRCID(1) = "STK1";
        HS.allocate(1);
        HS(1) = 50.0;
        EVALFILE_SEL.allocate(1);
        EVALFILE_SEL(1) = true;
        NUMARC = 2;
        ARCNAME.allocate(8, 2);
        ARCNAME(1) = "ARC1";
        ARCNAME(2) = "ARC2";
        for (int k = 1; k <= NEVALARC; ++k) EVALARC[static_cast<std::size_t>(k)].allocate(2);
        ARCREC.allocate(2);
        RECARC.allocate(3);
        // Receptors 1 and 3 lie on arc 1, receptor 2 on arc 2, so arc 1 gets two values to choose
        // from.
        RECARC(1) = 1;
        RECARC(2) = 2;
        RECARC(3) = 1;
        HRVAL.allocate(1);
        EMIFAC.allocate(1);
        // With QHOUR = 100 the emission is 1.0e8, so an hourly value of 2.0e3 gives chi/Q =
        // 2.0e-5, the number used in the tests above.
        EMIFAC(1) = 1.0e6;
        QHOUR = 100.0;
        ISRC = 1;
        KURDAT = 26010203;
        STABFLG = true;
        MOLEN = 50.0;
        ZI = 200.0;
        CONVVEL = 0.0;
        FRICVEL = 0.3;
        BOWEN = 0.5;
        FLOWVEC = 270.0;
        HS_CUR = 50.0;
        FB = 10.0;
        FM = 20.0;
        URISE = 5.0;
        HESTB = 120.0;
        SYTOT = 80.0;
        SZTOT = 40.0;
        ZREFSTB = 300.0;
        UEFF = 4.0;
        SVEFF = 0.5;
        SWEFF = 0.25;
        ASSERT_TRUE(open_result_file({ResultKind::EVALFILE, 1}, path_, true, false, "EVLFL405"));
    }
    void TearDown() override {
        // The tests close the files themselves before reading; this covers a test that stopped
        // early.
        close_result_files();
        ModelStateTest::TearDown();
    }
    // Receptor irec at distance dist with value chi.
    static void receptor(int irec, double dist, double chi) {
        // EVALCK takes no arguments: receptor, distance and value reach it through these shared
        // variables, so they are set first.
        IREC = irec;
        DISTR = dist;
        HRVAL(1) = chi;
        EVALCK();
    }
    std::string path_;
};

TEST_F(EvalFileRecords, AStableHourWritesFiveLinesPerArc) {
    // EVLINI starts the arcs of the hour and must run before the first receptor; EVALFL writes
    // nothing for arcs not started.
    EVLINI();
    receptor(1, 1000.0, 2.0e3);
    receptor(2, 700.0, 0.0);  // no value: arc 2 keeps what EVLINI left
    receptor(3, 900.0, 2.0e3);  // equal to receptor 1: receptor 1 stays
    EXPECT_EQ(ARCREC(1), 1);
    EVALFL();
    close_result_files();
    const std::vector<std::string> l = testing::file_lines(path_);
    ASSERT_EQ(l.size(), 10u);
    const std::string g = "    ";  // the blanks after a fixed-form G value
    // The last two numbers are W = 0.00401 and D = 200 * 4 * 0.00401 = 3.208. Values below 0.1,
    // such as chi/Q and W, take the exponent form, which has no trailing blanks.
    EXPECT_EQ(l[0], " STK1         26010203 ARC1     0.200000E-04 0.100000E+09 0.401061E-02  3.20848" + g);
    EXPECT_EQ(l[1], std::string(9, ' ') + "    1000." + g + "    4.000" + g + "   0.5000" + g +
                        "   0.2500" + g + "    80.00" + g + "    120.0" + g);
    EXPECT_EQ(l[2], std::string(9, ' ') + "    50.00" + g + "    200.0" + g + "   0.3000" + g +
                        "    40.00" + g + "    10.00" + g + "    20.00" + g);
    EXPECT_EQ(l[3], std::string(9, ' ') + "   0.5000" + g + "    0.000" + g + "    0.000" + g +
                        "    0.000" + g + "    0.000" + g + "   -999.0" + g);
    EXPECT_EQ(l[4], std::string(9, ' ') + "   0.6000" + g + "   -999.0" + g + "    50.00" + g +
                        "   0.2000E-04 0000000000    270.0" + g + "    300.0" + g);
    // Arc 2: chi/Q, W and D 0; X missing.
    EXPECT_EQ(l[5], " STK1         26010203 ARC2      0.00000" + g + "  0.00000" + g + "  0.00000" +
                        g + "  0.00000" + g);
    // Index 8 is the fourth line of arc 2, after the five lines of arc 1.
    EXPECT_EQ(l[8].substr(l[8].size() - 13), "   -999.0" + g);
}

TEST_F(EvalFileRecords, NoRecordsWithoutStartedArcsOrAfterARunError) {
    EVALFL();  // arcs not started in this hour (no emission)
    EVLINI();
    receptor(1, 1000.0, 2.0e3);
    // The error is set after arc 1 has a value, so it is the sole reason for the missing record.
    RUNERR = true;
    EVALFL();
    close_result_files();
    EXPECT_TRUE(testing::file_lines(path_).empty());
}

}  // namespace
}  // namespace korvan
