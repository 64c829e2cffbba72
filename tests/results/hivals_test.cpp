// Short-term period averages, ranked high values per receptor, the overall
// maximum values and their calm/missing flags.
#include "results/calcave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/results_fixture.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/short_term_results.h"

namespace korvan {
namespace {

using Results = testing::ResultsTest;

// ---------------------------------------------------------------- AVER

struct DivisorCase {
    int length, hours, calm, missing;
    double divisor;
};

TEST_F(Results, AverDividesConcentrationByTheMinimumDivisor) {
    const DivisorCase cases[] = {
        {24, 24, 10, 0, 18.0},  // nearest(18.4) = 18 beats 14 valid hours
        {24, 24, 2, 0, 22.0},   // the valid hours beat 18
        {3, 3, 1, 0, 3.0},      // nearest(2.65) = 3
        {8, 8, 0, 3, 6.0},      // nearest(6.4) = 6 beats 5
        {2, 2, 1, 1, 2.0},      // nearest(1.9) = 2
        {720, 744, 100, 50, 594.0},  // MONTH: its own month's counts
        {1, 1, 0, 0, 1.0},      // one hour: the sum is the average
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        shape(2, 2, {c.length}, 2, 1, 1);
        AVE_NHRS(1) = c.hours;
        AVE_NCALM(1) = c.calm;
        AVE_NMISS(1) = c.missing;
        for (int g = 1; g <= 2; ++g)
            for (int r = 1; r <= 2; ++r) AVEVAL(r, g, 1, 1) = AVEVAL(r, g, 1, 2) = 36.0 * r * g;
        IAVPER = 1;
        AVER();
        for (int g = 1; g <= 2; ++g)
            for (int r = 1; r <= 2; ++r) {
                EXPECT_DOUBLE_EQ(AVEVAL(r, g, 1, 1), 36.0 * r * g / c.divisor);
                EXPECT_DOUBLE_EQ(AVEVAL(r, g, 1, 2), 36.0 * r * g);  // deposition stays a total
            }
    }
}

TEST_F(Results, AverOfAPeriodWithoutCountedHoursLeavesTheSumsFinite) {
    shape(1, 1, {24}, 1, 1, 1);
    IAVPER = 1;
    AVER();
    EXPECT_EQ(AVEVAL(1, 1, 1, 1), 0.0);
}

// Three-hour averages from the scripted source, with calm and missing hours:
// the divisor, the date of the period's last hour and the flag.
TEST_F(Results, ScriptedHoursGiveThreeHourAveragesWithTheirFlags) {
    hour(1, 'v', {3, 6, 0});
    hour(2, 'c', {});
    hour(3, 'v', {3, 6, 0});  // 2 valid of 3: divisor 3
    hour(4, 'v', {9, 1, 0});
    hour(5, 'v', {9, 1, 0});
    hour(6, 'v', {9, 1, 0});  // no gaps
    hour(7, 'm', {});
    hour(8, 'c', {});
    hour(9, 'v', {30, 1, 0});  // 1 valid of 3: divisor nearest(2.65) = 3
    EXPECT_EQ(hi(1, 1, 2), "10/9/b");
    EXPECT_EQ(hi(1, 2, 2), "9/6/ ");
    EXPECT_EQ(hi(1, 3, 2), "2/3/c");
    EXPECT_EQ(hi(2, 1, 2), "4/3/c");
    EXPECT_EQ(hi(2, 2, 2), "1/6/ ");
    EXPECT_EQ(hi(2, 3, 2), "0.333333/9/b");
    EXPECT_EQ(hi(3, 1, 2), "0/0/ ");  // zero values never enter
    EXPECT_EQ(mx(1, 2), "10/9/b@1");
    EXPECT_EQ(mx(2, 2), "9/6/ @1");
    EXPECT_EQ(mx(3, 2), "4/3/c@2");
    // The one-hour lists hold only computed hours; every counter is reset.
    EXPECT_EQ(hi(1, 1, 1), "30/9/ ");
    EXPECT_EQ(hi(1, 2, 1), "9/4/ ");
    EXPECT_EQ(hi(1, 3, 1), "9/5/ ");
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(AVE_NHRS(p) + AVE_NCALM(p) + AVE_NMISS(p), 0);
    // Deposition is ranked as a total.
    EXPECT_DOUBLE_EQ(HIVALU(1, 1, 1, 2, 2), 300.0);
    EXPECT_EQ(ITYP, 3);
    EXPECT_EQ(IGROUP, 3);
    EXPECT_EQ(IREC, 4);
}

// ---------------------------------------------------------------- ranking

// One-hour periods fed from the scripted source: ties, the lowest entry of a
// full list, and entries moving down with their dates and flags.
TEST_F(Results, RankedListsKeepTieOrderAndDropTheLowest) {
    hour(1, 'v', {5, 4, 4});
    hour(2, 'v', {7, 4, 4});
    hour(3, 'v', {5, 4, 4});  // equal to rank 2: placed below it
    hour(4, 'v', {5, 4, 4});  // equal to the lowest of a full list: stays out
    hour(5, 'v', {6, -1, 4});
    EXPECT_EQ(hi(1, 1, 1), "7/2/ ");
    EXPECT_EQ(hi(1, 2, 1), "6/5/ ");
    EXPECT_EQ(hi(1, 3, 1), "5/1/ ");
    EXPECT_EQ(hi(2, 1, 1), "4/1/ ");
    EXPECT_EQ(hi(2, 3, 1), "4/3/ ");
    // Overall: receptors in index order, so of equal values the lower index
    // and then the earlier period rank higher.
    EXPECT_EQ(mx(1, 1), "7/2/ @1");
    EXPECT_EQ(mx(2, 1), "6/5/ @1");
    EXPECT_EQ(mx(3, 1), "5/1/ @1");
    hour(6, 'v', {0, 0, 6});
    EXPECT_EQ(mx(2, 1), "6/5/ @1");
    EXPECT_EQ(mx(3, 1), "6/6/ @3");
}

TEST_F(Results, FlagsFollowThePeriodsCalmAndMissingHours) {
    shape(1, 1, {3}, 1, 4, 4);
    const char* periods[] = {"cvv", "mvv", "cmv", "vvv"};
    const double values[] = {100, 200, 600, 1000};
    int h = 0;
    for (int i = 0; i < 4; ++i)
        for (const char* k = periods[i]; *k; ++k) hour(++h, *k, {values[i]});
    // The last period had no gaps: its entry is blank although rank 1 held "b".
    EXPECT_EQ(hi(1, 1, 1), "1000/12/ ");
    EXPECT_EQ(hi(1, 2, 1), "200/9/b");
    EXPECT_EQ(hi(1, 3, 1), "133.333/6/m");
    EXPECT_EQ(hi(1, 4, 1), "66.6667/3/c");
    EXPECT_EQ(mx(1, 1), "1000/12/ @1");
    EXPECT_EQ(mx(2, 1), "200/9/b@1");
    EXPECT_EQ(mx(3, 1), "133.333/6/m@1");
    EXPECT_EQ(mx(4, 1), "66.6667/3/c@1");
}

TEST_F(Results, FlagSettersChooseTheRankAndKeepTheFlagWithoutGaps) {
    IREC = 2;
    IGROUP = 1;
    IAVPER = 2;
    ITYP = 1;
    AVE_NCALM(2) = 1;
    HSETFG(1, 7);  // rank 1, N ignored
    HSETFG(0, 2);  // rank 3
    MSETFG(0, 1);  // rank 2
    EXPECT_EQ(HIVALU_FLAG(2, 1, 1, 2, 1), 'c');
    EXPECT_EQ(HIVALU_FLAG(2, 2, 1, 2, 1), ' ');
    EXPECT_EQ(HIVALU_FLAG(2, 3, 1, 2, 1), 'c');
    EXPECT_EQ(MAXTAB_FLAG(2, 1, 2, 1), 'c');
    AVE_NCALM(2) = 0;
    HSETFG(1, 0);  // neither calm nor missing: unchanged
    EXPECT_EQ(HIVALU_FLAG(2, 1, 1, 2, 1), 'c');
    AVE_NMISS(2) = 1;
    HSETFG(0, 3);  // beyond the lists: nothing, no write out of bounds
    MSETFG(0, 3);
    HSETFG(2, 0);  // INDT neither 0 nor 1: nothing
    EXPECT_EQ(HIVALU_FLAG(2, 1, 1, 2, 1), 'c');
}

TEST_F(Results, UncomputedOneHourPeriodLeavesListsAndResetsCounters) {
    hour(1, 'v', {2, 2, 2});
    for (char kind : {'c', 'm'}) {
        hour(hours_ + 1, kind, {});
        EXPECT_EQ(AVE_NHRS(1) + AVE_NCALM(1) + AVE_NMISS(1), 0);
    }
    // Computed hours with no positive mixing height: counted, not computed.
    IAVPER = 1;
    AVE_NHRS(1) = 1;
    HRCALC_DONE = false;
    AVEVAL(1, 1, 1, 1) = 50.0;
    HIVALS();
    EXPECT_EQ(AVE_NHRS(1), 0);
    EXPECT_EQ(hi(1, 1, 1), "2/1/ ");
    EXPECT_EQ(hi(1, 2, 1), "0/0/ ");
    EXPECT_EQ(mx(1, 1), "2/1/ @1");
}

TEST_F(Results, SingleEntryListsAreRunningMaxima) {
    shape(2, 1, {1}, 1, 1, 1);
    for (double v : {3.0, 2.0, 3.0, 5.0, 4.0}) hour(hours_ + 1, 'v', {v, v - 1});
    EXPECT_EQ(hi(1, 1, 1), "5/4/ ");
    EXPECT_EQ(hi(2, 1, 1), "4/4/ ");
    EXPECT_EQ(mx(1, 1), "5/4/ @1");
}

TEST_F(Results, TablesNotAskedForStayEmpty) {
    RECTABLE_ON(1) = 0;
    MAXTABLE_ON(2) = 0;
    for (int h = 1; h <= 3; ++h) hour(h, 'v', {1, 2, 3});
    EXPECT_EQ(hi(3, 1, 1), "0/0/ ");
    EXPECT_EQ(mx(1, 1), "3/1/ @3");
    EXPECT_EQ(hi(3, 1, 2), "3/3/ ");
    EXPECT_EQ(mx(1, 2), "0/0/ @0");
}

}  // namespace
}  // namespace korvan
