// Hourly summing of source values, background and the PSD-credit groups,
// and the clearing of the result state.
#include "results/calcave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "results/results_fixture.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {
namespace {

using Results = testing::ResultsTest;

// ---------------------------------------------------------------- SUMVAL

TEST_F(Results, SumvalAddsToEveryPeriodOfTheSourcesGroupsOnly) {
    // Only group 2 asks for season-by-hour sums. Source 2 is not a member of it, so of the two
    // calls below only source 1's may reach SHVALS.
    SEASONHR_SEL(2) = 1;
    IREC = 2;
    ISRC = 2;  // group 1 only
    HRVAL(1) = 1.5;
    HRVAL(2) = 4.0;
    SUMVAL();
    ISRC = 1;  // both groups
    HRVAL(1) = 0.5;
    HRVAL(2) = 0.0;
    SUMVAL();
    // The loop indices are shared state and SUMVAL leaves each one past its last value: with 2
    // types, 2 groups and 2 periods, all three end at 3.
    EXPECT_EQ(ITYP, 3);
    EXPECT_EQ(IGROUP, 3);
    EXPECT_EQ(IAVPER, 3);
    for (int p = 1; p <= 2; ++p) {
        // Group 1 collects both sources, 1.5 + 0.5 = 2.0, while group 2 has source 1's 0.5 alone.
        // Both periods hold the same sums because no period end has run to clear them.
        EXPECT_DOUBLE_EQ(AVEVAL(2, 1, p, 1), 2.0);
        EXPECT_DOUBLE_EQ(AVEVAL(2, 2, p, 1), 0.5);
        EXPECT_DOUBLE_EQ(AVEVAL(2, 1, p, 2), 4.0);
        EXPECT_DOUBLE_EQ(AVEVAL(2, 2, p, 2), 0.0);
        // IREC was 2 in both calls, so the rows of receptors 1 and 3 must stay at zero.
        EXPECT_DOUBLE_EQ(AVEVAL(1, 1, p, 1), 0.0);
        EXPECT_DOUBLE_EQ(AVEVAL(3, 1, p, 1), 0.0);
    }
    // The fixture sets DO_PERIOD, which is what makes SUMVAL fill ANNVAL here.
    EXPECT_DOUBLE_EQ(ANNVAL(2, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(ANNVAL(2, 2, 1), 0.5);
    EXPECT_DOUBLE_EQ(ANNVAL(2, 1, 2), 4.0);
    // Season-by-hour only for the group that asked for it, at (SEASNO, IHOUR).
    EXPECT_DOUBLE_EQ(SHVALS(2, 2, 2, 5, 1), 0.5);
    // The whole array adds up to the one cell checked above, so nothing was left in another
    // season, hour, group or type.
    double others = 0.0;
    for (double x : SHVALS) others += x;
    EXPECT_DOUBLE_EQ(others, 0.5);
}

TEST_F(Results, SumvalSkipsZerosNonMembersAndAnnualSumsWhenNotAsked) {
    // DO_ANNUAL is already false from the fixture, so this turns off the last reason to fill
    // ANNVAL.
    DO_PERIOD = false;
    IREC = 1;
    ISRC = 3;  // in no group
    HRVAL(1) = 7.0;
    HRVAL(2) = 7.0;
    SUMVAL();
    ISRC = 1;
    // Adding -0.0 to a sum of 0.0 gives +0.0, so a set sign bit below would mean that the value
    // was stored instead of added.
    HRVAL(1) = -0.0;
    HRVAL(2) = 0.0;
    SUMVAL();
    for (double x : AVEVAL) {
        EXPECT_EQ(x, 0.0);
        EXPECT_FALSE(std::signbit(x));
    }
    HRVAL(1) = 3.0;
    SUMVAL();
    EXPECT_DOUBLE_EQ(AVEVAL(1, 1, 1, 1), 3.0);
    for (double x : ANNVAL) EXPECT_EQ(x, 0.0);  // no PERIOD, no ANNUAL
    // Without the season-by-hour array its sum is skipped, the others made.
    SEASONHR_SEL(1) = 1;
    // IREC, ISRC and HRVAL still hold the values of the last call, so the next one adds 3.0 again
    // and the sum becomes 6.0.
    SHVALS.deallocate();
    SUMVAL();
    EXPECT_DOUBLE_EQ(AVEVAL(1, 1, 1, 1), 6.0);
}

// ---------------------------------------------------------------- SUMBACK

TEST_F(Results, BackgroundGoesToEveryReceptorOfItsGroupsInEveryType) {
    GRPBACK(2) = true;
    SEASONHR_SEL(2) = 1;
    BGHOUR = 2.5;
    SUMBACK();
    // The second call shows that background accumulates: 2 x 2.5 = 5.0 in each sum of group 2,
    // with the same amount in both output types.
    SUMBACK();
    for (int t = 1; t <= 2; ++t)
        for (int r = 1; r <= 3; ++r) {
            for (int p = 1; p <= 2; ++p) {
                EXPECT_DOUBLE_EQ(AVEVAL(r, 2, p, t), 5.0);
                EXPECT_DOUBLE_EQ(AVEVAL(r, 1, p, t), 0.0);
            }
            EXPECT_DOUBLE_EQ(ANNVAL(r, 2, t), 5.0);
            EXPECT_DOUBLE_EQ(ANNVAL(r, 1, t), 0.0);
            EXPECT_DOUBLE_EQ(SHVALS(r, 2, 2, 5, t), 5.0);
        }
}

// ---------------------------------------------------------------- SUMVALPSD

// A process holding receptor 3 alone: its PSD values lie in row 1, its sums in
// the receptor's own row.
TEST_F(Results, PsdCreditFillsGroupOneAndTheIncrementGroupTwo) {
    PSDCHI_A.allocate(1, 2);
    PSDCHI_B.allocate(1, 2);
    // RECLOCAL maps the receptor number to its row in the PSD arrays, here 3 to 1. The second
    // index of those arrays is the output type.
    RECLOCAL.allocate(3);
    RECLOCAL(3) = 1;
    IREC = 3;
    PSDCHI_A(1, 1) = 5.0;
    PSDCHI_A(1, 2) = 1.0;
    SUMVALPSD("NAAQSRC");
    PSDCHI_B(1, 1) = 2.0;
    PSDCHI_B(1, 2) = 4.0;
    SUMVALPSD("ALLBASE  ");  // trailing blanks do not count
    SUMVALPSD("ALLSRCS");    // adds nothing
    // Clearing the indices first proves that the values of 3 checked below come from this last
    // call and not from an earlier one.
    ITYP = IAVPER = 0;
    SUMVALPSD("NAAQ");  // adds nothing, and still leaves its loop indices
    EXPECT_EQ(ITYP, 3);
    EXPECT_EQ(IAVPER, 3);
    for (int p = 1; p <= 2; ++p) {
        // Group 1 ends with A alone and group 2 with A minus B: 5.0 - 2.0 = 3.0 for type 1 and 1.0
        // - 4.0 = -3.0 for type 2.
        EXPECT_DOUBLE_EQ(AVEVAL(3, 1, p, 1), 5.0);
        EXPECT_DOUBLE_EQ(AVEVAL(3, 2, p, 1), 3.0);
        EXPECT_DOUBLE_EQ(AVEVAL(3, 1, p, 2), 1.0);
        EXPECT_DOUBLE_EQ(AVEVAL(3, 2, p, 2), -3.0);  // no test for zero or sign
    }
    EXPECT_DOUBLE_EQ(ANNVAL(3, 1, 1), 5.0);
    EXPECT_DOUBLE_EQ(ANNVAL(3, 2, 2), -3.0);
    // A sum placed by the local row instead of the receptor number would show up here, in receptor
    // 1.
    EXPECT_DOUBLE_EQ(AVEVAL(1, 1, 1, 1), 0.0);
}

// ---------------------------------------------------------------- RESINI

TEST_F(Results, ResiniEmptiesEveryListAndSkipsArraysNotAllocated) {
    // The fixture leaves these arrays unallocated, so they are added here to be cleared too. Its
    // release() frees them after the test.
    HIVALU_MAX.allocate(3, 2, 2, 2);
    HIVALU_MAXDATE.allocate(3, 2, 2, 2);
    HIVALU_MAXREC.allocate(3, 2, 2, 2);
    HIVALU_MAXFLAG.allocate(3, 2, 2, 2);
    DAYMAX_VAL.allocate(3, 2);
    DAYMAX_HOUR.allocate(3, 2);
    SUMHNH.allocate(3, 2, 3);
    SUMANN.deallocate();  // not in use: skipped
    // Every value is nonzero and every flag nonblank, so an array that RESINI missed fails the
    // check.
    auto dirty = [] {
        HRVAL.fill(1.0);
        AVEVAL.fill(1.0);
        HIVALU.fill(1.0);
        HIVALU_DATE.fill(9);
        HIVALU_FLAG.fill('c');
        HIVALU_MAX.fill(1.0);
        HIVALU_MAXDATE.fill(9);
        HIVALU_MAXREC.fill(9);
        HIVALU_MAXFLAG.fill('m');
        MAXTAB_VAL.fill(1.0);
        MAXTAB_DATE.fill(9);
        MAXTAB_REC.fill(9);
        MAXTAB_FLAG.fill('b');
        ANNVAL.fill(1.0);
        AMXVAL.fill(1.0);
        IMCXLOC.fill(9);
        SHVALS.fill(1.0);
        DAYMAX_VAL.fill(1.0);
        DAYMAX_HOUR.fill(9);
        SUMHNH.fill(1.0);
        AVE_NHRS.fill(9);
        AVE_NCALM.fill(9);
        AVE_NMISS.fill(9);
        SHVALS_NHRS.fill(9);
        SHVALS_NCALM.fill(9);
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = 9;
    };
    auto check = [] {
        // An empty array also passes this test, which is why the size of SHVALS_NHRS is checked
        // separately below.
        auto zero = [](const auto& a) {
            for (auto x : a)
                if (x != 0) return false;
            return true;
        };
        // Cleared flags are space characters, not zero bytes, so they need their own test.
        auto blank = [](const auto& a) {
            for (char c : a)
                if (c != ' ') return false;
            return true;
        };
        EXPECT_TRUE(zero(HRVAL) && zero(AVEVAL) && zero(HIVALU) && zero(HIVALU_DATE));
        EXPECT_TRUE(zero(HIVALU_MAX) && zero(HIVALU_MAXDATE) && zero(HIVALU_MAXREC));
        EXPECT_TRUE(zero(MAXTAB_VAL) && zero(MAXTAB_DATE) && zero(MAXTAB_REC));
        EXPECT_TRUE(blank(HIVALU_FLAG) && blank(HIVALU_MAXFLAG) && blank(MAXTAB_FLAG));
        EXPECT_TRUE(zero(ANNVAL) && zero(AMXVAL) && zero(IMCXLOC) && zero(SHVALS));
        EXPECT_TRUE(zero(DAYMAX_VAL) && zero(DAYMAX_HOUR) && zero(SUMHNH));
        EXPECT_TRUE(zero(AVE_NHRS) && zero(AVE_NCALM) && zero(AVE_NMISS));
        EXPECT_TRUE(zero(SHVALS_NHRS) && zero(SHVALS_NCALM));
        // 96 is 4 seasons x 24 hours, the same extents that SHVALS has.
        EXPECT_EQ(SHVALS_NHRS.size(), 96u);
        EXPECT_EQ(ANN_NHRS + ANN_NCALM + ANN_NMISS + ANN_NHRSALL, 0);
        EXPECT_FALSE(SUMANN.allocated());
    };
    dirty();
    RESINI();
    check();
    // The state is not dirtied again, so this call runs on lists that are already empty.
    RESINI();  // a second call changes nothing
    check();
}

}  // namespace
}  // namespace korvan
