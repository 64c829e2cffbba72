// The summary maxima of the high-value tables and the events they give in the
// event runstream scratch file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"

namespace korvan {
namespace {

class HighValueTest : public testing::OutputTest {
  protected:
    // Value, flag and date of rank n at receptor r (group g, period p, type t).
    static void hi(int r, int n, int g, double v, char flag, int date, int p = 1, int t = 1) {
        HIVALU(r, n, g, p, t) = v;
        HIVALU_FLAG(r, n, g, p, t) = flag;
        HIVALU_DATE(r, n, g, p, t) = date;
    }
    // Position l of the summary maxima as "value flag date receptor".
    static std::string maximum(int l, int g, int p = 1, int t = 1) {
        return fmt("(F7.3,1X,A1,1X,I8.8,1X,I4)", HIVALU_MAX(l, g, p, t),
                   std::string_view(&HIVALU_MAXFLAG(l, g, p, t), 1), HIVALU_MAXDATE(l, g, p, t),
                   HIVALU_MAXREC(l, g, p, t))
            .front();
    }
    static void run_all_types() {
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) PRTNHI();
    }
};

// Two ranks and two groups: a tie at rank 1 goes to the lower receptor, group
// 2 never reaches rank 2; events follow group, then rank, from type 1 only.
TEST_F(HighValueTest, MaximaOfEachRankAndTheirEvents) {
    groups(2);
    types(2);
    periods({24}, 2, 1);
    disc_cart(10.0, 20.0);
    const int r2 = disc_cart(30.0, 40.0);
    disc_cart(50.0, 60.0);
    ZELEV(r2) = 12.5;
    ZHILL(r2) = 100.25;
    ZFLAG(r2) = 1.5;
    results(2, 1);
    RECTABLE_SEL(1, 1) = RECTABLE_SEL(2, 1) = 1;
    hi(1, 1, 1, 4.0, ' ', 24013024);
    hi(2, 1, 1, 5.0, 'c', 24013124);
    hi(3, 1, 1, 5.0, 'm', 24020124);
    hi(2, 2, 1, 3.0, ' ', 24013024);
    hi(3, 2, 1, 3.5, 'b', 24013024);
    hi(1, 1, 2, 7.25, ' ', 24020124);
    hi(1, 1, 1, 40.0, ' ', 24013024, 1, 2);  // type 2 has its own maxima, and no events
    run_all_types();

    EXPECT_EQ(maximum(1, 1), "  5.000 c 24013124    2");
    EXPECT_EQ(maximum(2, 1), "  3.500 b 24013024    3");
    EXPECT_EQ(maximum(1, 2), "  7.250   24020124    1");
    EXPECT_EQ(maximum(2, 2), "  0.000   00000000    0");
    EXPECT_EQ(maximum(1, 1, 1, 2), " 40.000   24013024    1");
    EXPECT_EQ(event_lines(),
              (std::vector<std::string>{
                  "EV STARTING",
                  "   EVENTPER H001H24001  24  G1         24013124           5.00000",
                  "   EVENTLOC H001H24001 XR=       30.000000 YR=       40.000000    12.5000   "
                  "100.2500     1.5000",
                  "   EVENTPER H002H24001  24  G1         24013024           3.50000",
                  "   EVENTLOC H002H24001 XR=       50.000000 YR=       60.000000     0.0000     "
                  "0.0000     0.0000",
                  "   EVENTPER H001H24002  24  G2         24020124           7.25000",
                  "   EVENTLOC H001H24002 XR=       10.000000 YR=       20.000000     0.0000     "
                  "0.0000     0.0000",
                  "   EVENTPER H002H24002  24  G2         00000000           0.00000",
                  "   EVENTLOC H002H24002 XR=        0.000000 YR=        0.000000     0.0000     "
                  "0.0000     0.0000",
                  "EV FINISHED"}));
    // The tables: rank 1 of both groups, then rank 2, for each type.
    std::vector<std::string> titles;
    for (const auto& page : report_pages()) titles.push_back(page.at(1).substr(38, 5) + page.at(1).substr(108, 2) +
                         page.at(1).substr(66, 4));
    EXPECT_EQ(titles, (std::vector<std::string>{"  1STG1CONC", "  1STG2CONC", "  2NDG1CONC",
                                                "  2NDG2CONC", "  1STG1DEPO", "  1STG2DEPO",
                                                "  2NDG1DEPO", "  2NDG2DEPO"}));
}

// The maxima are kept by list position: a 2ND chosen alone is position 1. A
// MONTH period names its events with 72 and keeps 720 as their period.
TEST_F(HighValueTest, ListPositionsAndMonthEvents) {
    periods({1, 720}, 2, 1);
    disc_cart(10.0, 20.0);
    results(2, 1);
    RECTABLE_SEL(2, 1) = 1;
    RECTABLE_SEL(1, 2) = 1;
    hi(1, 1, 1, 9.0, ' ', 24013101, 1);
    hi(1, 2, 1, 2.0, ' ', 24013102, 1);
    hi(1, 1, 1, 0.5, ' ', 24013124, 2);
    ITYP = 1;
    PRTNHI();
    EXPECT_EQ(maximum(1, 1, 1), "  2.000   24013102    1");
    EXPECT_EQ(maximum(2, 1, 1), "  0.000   00000000    0");
    EXPECT_EQ(maximum(1, 1, 2), "  0.500   24013124    1");
    const std::vector<std::string> ev = event_lines();
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[1].substr(0, 36), "   EVENTPER H002H01001   1  G1      ");
    EXPECT_EQ(ev[3].substr(0, 36), "   EVENTPER H001H72001 720  G1      ");
    EXPECT_EQ(IAVPER, 3);
    EXPECT_EQ(IGROUP, 2);
    EXPECT_EQ(IREC, 2);
}

// Group numbers above 999 are named 999, with one warning per period.
TEST_F(HighValueTest, GroupsBeyondNineHundredNinetyNine) {
    groups(1001);
    periods({1, 24}, 1, 1);
    disc_cart(10.0, 20.0);
    results(1, 1);
    RECTABLE_SEL(1, 1) = RECTABLE_SEL(1, 2) = 1;
    ITYP = 1;
    PRTNHI();
    const std::vector<std::string> ev = event_lines();
    ASSERT_EQ(ev.size(), 2u + 2u * 2u * 1001u);
    EXPECT_EQ(ev[2 * 999 - 1].substr(12, 10), "H001H01999");
    EXPECT_EQ(ev[2 * 1000 - 1].substr(12, 10), "H001H01999");
    EXPECT_EQ(ev[2 * 1000 - 1].substr(28, 8), "G1000   ");
    EXPECT_EQ(ev[2 * 1001 - 1].substr(28, 8), "G1001   ");
    std::vector<std::string> msgs;
    for (const auto& r : records()) msgs.push_back(testing::brief(r));
    EXPECT_EQ(msgs, (std::vector<std::string>{"OU W 235 0 PRTNHI 01  001000",
                                              "OU W 235 0 PRTNHI 01  001001",
                                              "OU W 235 0 PRTNHI 02  001000",
                                              "OU W 235 0 PRTNHI 02  001001"}));
}

}  // namespace
}  // namespace korvan
