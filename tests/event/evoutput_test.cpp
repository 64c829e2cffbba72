// The event sums, their averages and the SOCONT and DETAIL reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event/evoutput.h"
#include "report/output_fixture.h"
#include "state/array_limits.h"
#include "state/current_source.h"
#include "state/event_list.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/met_dates.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/source_groups.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

// Fixture that builds a complete event in the global arrays without running the dispersion
// calculation, so that AVEREV and EV_OUTPUT can be checked against sums worked out by hand.
class EvOutputTest : public testing::OutputTest {
  protected:
    // One event of the given period ending at hour 24, over n sources, the
    // group with background; hour h of source s is s + h / 100.
    void event(int nsrc, int period) {
        sources(nsrc);
        groups(1);
        GRPBACK(1) = true;
        CONC = true;
        NEVE = NEVENTS = EVINDEX = 1;
        EVNAME.allocate(10, 1);
        EVGROUPID.allocate(8, 1);
        for (auto* a : {&EVPERIOD, &EVENDDATE, &EVGROUPIX}) a->allocate(1);
        EVNAME(1) = "H001H24001";
        EVGROUPID(1) = "G1";
        EVGROUPIX(1) = 1;
        EVPERIOD(1) = period;
        EVENDDATE(1) = 24013024;
        XR(1) = 100.0;
        ZFLAG(1) = 1.5;
        HRVAL.allocate(1);
        EV_HRSRCVAL.allocate(24, nsrc);
        EV_SRCVAL.allocate(nsrc);
        EV_HRGRPVAL.allocate(24);
        EV_HRBGVAL.allocate(24);
        for (auto* a : {&HEATFLX_HRS, &FRICVEL_HRS, &CONVVEL_HRS, &PTGRADZI_HRS, &ZICNV_HRS,
                        &ZIMCH_HRS, &MOLEN_HRS, &ROUGHLEN_HRS, &BOWEN_HRS, &ALBEDO_HRS,
                        &REFWSPD_HRS, &REFWDIR_HRS, &REFWSHT_HRS, &TA_HRS, &REFTAHT_HRS})
            a->allocate(24, 1);
        // The sums are cleared after allocation and before the hour loop. A test may call event
        // twice, and the second event must not add to the first.
        EV_FLUSH();
        EV_ENDHR = 24;
        // The hours run up to 24 inclusive: a period of 3 starts at hour 22, and a period of 1
        // starts at 24.
        EV_STARTHR = 24 - period + 1;
        // IHOUR and ISRC are the program's own globals, not local counters. EV_SUMVAL takes the
        // hour and source from them, so they must be the loop variables.
        for (IHOUR = EV_STARTHR; IHOUR <= EV_ENDHR; ++IHOUR) {
            for (ISRC = 1; ISRC <= nsrc; ++ISRC) {
                HRVAL(1) = ISRC + IHOUR / 100.0;
                EV_SUMVAL();
            }
            // EV_SUMVAL handles source values only, so the background of 0.5 is added by hand to
            // the hour's group value, the group sum and the background sum. Leaving one out would
            // break the balance between the group and its parts.
            EV_HRBGVAL(IHOUR) = 0.5;
            EV_HRGRPVAL(IHOUR) += 0.5;
            EV_GRPVAL += 0.5;
            EV_BGVAL += 0.5;
            ++EV_NHRS;
        }
        IYY = 24;
        IMM = 1;
        IDD = 30;
    }
};

TEST(EventDivisor, ThreeQuartersOfTheHoursAtLeast) {
    struct Case {
        int n, calm, miss;
        double d;
    };
    // The divisor is the count of valid hours, but not less than three quarters of the period as a
    // whole number. With 8 calms of 24, 16 hours are left and 18 is used; with 1 calm of 3, the
    // 2.25 counts as 3.
    for (const Case& c : {Case{24, 4, 0, 20.0}, Case{24, 8, 0, 18.0}, Case{24, 0, 0, 24.0},
                          Case{8, 1, 1, 6.0}, Case{3, 1, 0, 3.0}}) {
        // The trace packs the case into one number, for example 2440 for 24 hours with 4 calms and
        // none missing.
        SCOPED_TRACE(c.n * 100 + c.calm * 10 + c.miss);
        EXPECT_EQ(event_divisor(c.n, c.calm, c.miss), c.d);
    }
}

TEST_F(EvOutputTest, SumsAreAveragedExceptForOneHourEvents) {
    event(2, 24);
    // Four calm hours reduce the divisor from 24 to 20, still above the minimum of 18.
    EV_NCALM = 4;
    AVEREV();
    // Source 1: (24 + (1 + ... + 24) / 100) / 20.
    EXPECT_NEAR(EV_SRCVAL(1), (24.0 + 3.0) / 20.0, 1e-12);
    EXPECT_NEAR(EV_BGVAL, 12.0 / 20.0, 1e-12);
    EXPECT_NEAR(EV_GRPVAL, EV_SRCVAL(1) + EV_SRCVAL(2) + EV_BGVAL, 1e-12);
    EXPECT_EQ(EV_HRSRCVAL(5, 2), 2.05);  // the hours are not divided

    event(2, 1);
    AVEREV();
    // The only hour is 24, so source 1 holds 1 + 24 / 100 and AVEREV must leave it as it is.
    EXPECT_EQ(EV_SRCVAL(1), 1.24);
}

// 35 sources and background: the group line shows 30 identifiers and the
// dots, the table every entry on one page.
TEST_F(EvOutputTest, SocontWithManySources) {
    event(35, 1);
    EVSOCONT = true;
    EV_OUTPUT();
    const auto pages = pages_of(report_lines());
    ASSERT_EQ(pages.size(), 1u);
    const Lines& p = pages[0];
    ASSERT_EQ(p.size(), 25u);
    EXPECT_EQ(p[0].substr(42), "*** SOURCE CONTRIBUTIONS FOR EVENT: H001H24001 ***");
    EXPECT_EQ(p[2],
              " ---> AVE. PER.:   1 HRS;  END DATE:  24013024;  LOCATION (XR,YR,ZELEV,ZFLAG):"
              "     100.00       0.00       0.00       1.50 (M)");
    EXPECT_EQ(p[4].substr(0, 46), " GROUP ID: G1       OF SOURCES: STK1        , ");
    EXPECT_EQ(p[7].substr(102), "STK30       ,  . . .      , ");
    // The sources add up to 630 + 35 x 0.24 = 638.4, and the background brings it to 638.9.
    // Sources left out of the group line still count.
    EXPECT_EQ(p[9], "   *** GROUP VALUE =      638.90000 ***");
    const Lines entries(p.begin() + 13, p.end());
    // 35 sources and the background make 36 entries, three to a row, filled across. The last row
    // therefore holds entries 34, 35 and 36.
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].substr(0, 30), "  STK1                 1.24000");
    EXPECT_EQ(entries[11].substr(0, 75),
              "  STK34               34.24000             STK35               35.24000    ");
    EXPECT_EQ(entries[11].substr(84), "BACKGROUND           0.50000");
}

// Ten entries take two DETAIL pages; the hours average to the AVE line and
// the meteorology shows on the first page only.
TEST_F(EvOutputTest, DetailOverTwoPages) {
    event(9, 3);
    EVDETAIL = true;
    // The averages must be formed before printing, since the AVE line shows the mean of hours 22
    // to 24 and not their sum.
    AVEREV();
    EV_OUTPUT();
    const auto pages = pages_of(report_lines());
    ASSERT_EQ(pages.size(), 2u);
    const Lines& p = pages[0];
    EXPECT_EQ(p[2].substr(0, 36), " HR GROUP:G1       OF STK1          ");
    // The group column takes one of the nine places, leaving eight for sources. The group value is
    // 45 + 9 x 0.22 + 0.5 = 47.48.
    EXPECT_EQ(p[4], " 22       47.48000       1.22000       2.22000       3.22000       4.22000"
                    "       5.22000       6.22000       7.22000       8.22000");
    EXPECT_EQ(p[8].substr(0, 32), " AVE      47.57000       1.23000");
    EXPECT_EQ(p[9].substr(0, 25), " MET DATA --> YR MO DY HR");
    EXPECT_EQ(p[10].substr(0, 26), "              24 01 30 22 ");
    // Nine lines as on the second page, plus the meteorology heading and one line for each of the
    // three hours.
    EXPECT_EQ(p.size(), 13u);
    const Lines& q = pages[1];
    EXPECT_EQ(q[2], " HR GROUP:G1       OF STK9          BACKGROUND  ");
    // The group column is repeated on the second page, followed by the two entries that did not
    // fit on the first.
    EXPECT_EQ(q[6], " 24       47.66000       9.24000       0.50000");
    EXPECT_EQ(q[8], " AVE      47.57000       9.23000       0.50000");
    EXPECT_EQ(q.size(), 9u);
}

}  // namespace
}  // namespace korvan
