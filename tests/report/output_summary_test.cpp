// The result summaries: the ten highest PERIOD/ANNUAL values per group, the
// highest value of each chosen rank, and the ten highest design values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Page = std::vector<std::string>;

// Checks the printed result summaries by putting known maxima straight into the global result
// arrays, so no earlier ranking step has to run. Each test sizes the arrays with groups(),
// periods() and results(), in that order, fills a few entries, sets ITYP and calls PRTSUM or
// PRTPM25SUM. The output is read back from the unit's file and split into pages without their
// header lines, so the line indexes used here count from the first line after the header. Entries
// left unset show how empty ranks are printed.
std::string b(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

const std::string kUnitsLine = b(36) + "** CONC OF OTHER    IN " + fixed("MICROGRAMS/M**3", 40) + " **";
const std::string kTopTenHeading =
    "GROUP ID" + b(23) + "AVERAGE CONC" + b(16) +
    "RECEPTOR  (XR, YR, ZELEV, ZHILL, ZFLAG)  OF TYPE  GRID-ID";
// Printed for a rank whose receptor number is still 0; the line ends after the bracket, with no
// receptor type or network ID.
const std::string kZeros = "(       0.00,        0.00,     0.00,     0.00,    0.00)";

// Gives 2n columns, ending in a blank that the comparison needs.
std::string dashes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "- ";
    return s;
}

class ResultSummaryTest : public testing::OutputTest {
  protected:
    int grid_rec_ = 0, disc_rec_ = 0;
    void SetUp() override {
        OutputTest::SetUp();
        // A grid of a single point at (-50, 75), so the steps of 100 have no effect; being defined
        // first, it is receptor 1.
        cart_grid("CAR1", 1, 1, -50.0, 100.0, 75.0, 100.0);
        grid_rec_ = 1;
        disc_rec_ = disc_polar(1, 100.0, 250.0);
        // Three different heights, so that columns printed in the wrong order would show up.
        ZELEV(disc_rec_) = 12.5;
        ZHILL(disc_rec_) = 100.25;
        ZFLAG(disc_rec_) = 1.5;
    }
    // The number of groups on each page (group lines start with their ID).
    static std::vector<int> groups_per_page(const std::vector<Page>& pages) {
        std::vector<int> n;
        for (const Page& p : pages) {
            int c = 0;
            // Only the first rank line of a group carries its ID, so a group counts once; the test
            // for R leaves out the GROUP ID heading.
            for (const std::string& l : p)
                if (l.size() > 1 && l[0] == 'G' && l[1] != 'R') ++c;
            n.push_back(c);
        }
        return n;
    }
};

TEST_F(ResultSummaryTest, PeriodSummaryFourGroupsToAPage) {
    groups(5);
    results(1, 1);
    DO_PERIOD = true;
    ANN_NHRS = 72;
    // Only ranks 1 and 2 are filled, one at each receptor, so both a discrete point and a grid
    // point with its network ID are printed.
    AMXVAL(1, 1, 1) = 16.5;
    IMCXLOC(1, 1, 1) = disc_rec_;
    AMXVAL(2, 1, 1) = 2.25;
    IMCXLOC(2, 1, 1) = grid_rec_;
    ITYP = 1;
    PRTSUM(UNIT_OUT);
    const std::vector<Page> pages = report_pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(groups_per_page(pages), (std::vector<int>{4, 1}));
    const Page& p = pages[0];
    // Nine heading lines, then a blank line and ten ranks for each of four groups: 53 lines, which
    // leaves no room for a legend on this page.
    ASSERT_EQ(p.size(), 9u + 4u * 11u);
    const Page top = {
        "",
        b(40) + "*** THE SUMMARY OF MAXIMUM PERIOD (    72 HRS) RESULTS ***",
        "",
        "",
        kUnitsLine,
        "",
        b(109) + "NETWORK",
        kTopTenHeading,
        dashes(60),
        "",
        "G1        1ST HIGHEST VALUE IS      16.50000 AT (     100.00,      250.00,    12.50,   "
        "100.25,    1.50)  DP          ",
        b(8) + "  2ND HIGHEST VALUE IS       2.25000 AT (     -50.00,       75.00,     0.00,     "
               "0.00,    0.00)  GC  CAR1    ",
        b(8) + "  3RD HIGHEST VALUE IS       0.00000 AT " + kZeros,
    };
    EXPECT_EQ(Page(p.begin(), p.begin() + 13), top);
    EXPECT_EQ(p[19], b(8) + " 10TH HIGHEST VALUE IS       0.00000 AT " + kZeros);
    EXPECT_EQ(p[21], "G2        1ST HIGHEST VALUE IS       0.00000 AT " + kZeros);
    const Page& last = pages[1];
    // The legend comes once, after the last group.
    EXPECT_EQ(Page(last.end() - 6, last.end()),
              (Page{"", "", " *** RECEPTOR TYPES:  GC = GRIDCART", b(22) + "GP = GRIDPOLR",
                    b(22) + "DC = DISCCART", b(22) + "DP = DISCPOLR"}));
}

TEST_F(ResultSummaryTest, TitlesOfPeriodAnnualAndMultiYearSummaries) {
    struct Case {
        bool period, multyear;
        Page title;
    };
    // MULTYEAR adds a second title line to the PERIOD summary but leaves the ANNUAL title as it
    // is.
    const std::vector<Case> cases = {
        {true, true,
         {b(40) + "*** THE SUMMARY OF MAXIMUM PERIOD (  8760 HRS) RESULTS ***",
          b(40) + "***    ACROSS      3 YEARS WITH THE MULTYEAR OPTION    ***"}},
        {false, false,
         {b(35) + "*** THE SUMMARY OF MAXIMUM ANNUAL RESULTS AVERAGED OVER   3 YEARS ***"}},
        {false, true,
         {b(35) + "*** THE SUMMARY OF MAXIMUM ANNUAL RESULTS AVERAGED OVER   3 YEARS ***"}},
    };
    results(1, 1);
    ANN_NHRS = 8760;
    NUMYRS = 3;
    for (const Case& c : cases) {
        // Emptied for each case, because page 0 would otherwise still be that of the first case.
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        DO_PERIOD = c.period;
        DO_ANNUAL = !c.period;
        DO_MULTYEAR = c.multyear;
        ITYP = 1;
        PRTSUM(UNIT_OUT);
        const Page p = report_pages().at(0);
        EXPECT_EQ(Page(p.begin() + 1, p.begin() + 1 + static_cast<long>(c.title.size())), c.title);
        // The blank line right after the title shows that no further title line was printed.
        EXPECT_EQ(p[1 + c.title.size()], "");
    }
}

TEST_F(ResultSummaryTest, HighestValueOfEachChosenRank) {
    periods({24}, 2, 1);
    results(2, 1);
    // Set after periods(), which allocates the selection anew.
    RECTABLE_SEL(1, 1) = RECTABLE_SEL(2, 1) = 1;
    HIVALU_MAX(1, 1, 1, 1) = 16.0;
    // The flag is printed directly behind the value; for rank 2 it is the blank that results()
    // filled in.
    HIVALU_MAXFLAG(1, 1, 1, 1) = 'c';
    HIVALU_MAXDATE(1, 1, 1, 1) = 24013124;
    HIVALU_MAXREC(1, 1, 1, 1) = disc_rec_;
    ITYP = 1;
    PRTSUM(UNIT_OUT);
    const Page page = {
        "",
        b(48) + "*** THE SUMMARY OF HIGHEST 24-HR RESULTS ***",
        "",
        "",
        kUnitsLine,
        "",
        b(54) + "DATE" + b(68) + "NETWORK",
        "GROUP ID" + b(26) + "AVERAGE CONC     (YYMMDDHH)" + b(13) +
            "RECEPTOR  (XR, YR, ZELEV, ZHILL, ZFLAG)    OF TYPE  GRID-ID",
        dashes(66),
        "",
        "G1       HIGH   1ST HIGH VALUE IS      16.00000c ON 24013124: AT (     100.00,      "
        "250.00,    12.50,   100.25,    1.50)  DP          ",
        b(8) + " HIGH   2ND HIGH VALUE IS       0.00000  ON 00000000: AT " + kZeros,
        "",
        "",
        " *** RECEPTOR TYPES:  GC = GRIDCART",
        b(22) + "GP = GRIDPOLR",
        b(22) + "DC = DISCCART",
        b(22) + "DP = DISCPOLR",
    };
    // Comparing the whole list of pages also shows that no PERIOD or ANNUAL summary was printed.
    EXPECT_EQ(report_pages(), std::vector<Page>{page});
}

// Groups per page: 50 / (chosen ranks + 1), at least one.
TEST_F(ResultSummaryTest, GroupsPerPageFollowTheChosenRanks) {
    struct Case {
        int ranks, groups;
        std::vector<int> per_page;
    };
    // In whole numbers 50 / 2 = 25, 50 / 3 = 16 and 50 / 50 = 1, so 30 groups split into 25 and 5,
    // and 17 into 16 and 1.
    const std::vector<Case> cases = {{1, 30, {25, 5}}, {2, 17, {16, 1}}, {49, 2, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranks);
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        // The groups and ranks change with each case, so the result arrays must be allocated again
        // after both.
        groups(c.groups);
        periods({1}, c.ranks, 1);
        results(c.ranks, 1);
        for (int n = 1; n <= c.ranks; ++n) RECTABLE_SEL(n, 1) = 1;
        ITYP = 1;
        PRTSUM(UNIT_OUT);
        const std::vector<Page> pages = report_pages();
        EXPECT_EQ(groups_per_page(pages), c.per_page);
        // Each group: a blank line and one line per rank.
        EXPECT_EQ(pages.at(0).size(), 9u + static_cast<std::size_t>(c.per_page[0] * (c.ranks + 1)));
    }
}

// In a design-value mode the short-term part is left to the design-value
// summary, which lists the ten highest values of each chosen rank.
TEST_F(ResultSummaryTest, DesignValueSummaries) {
    periods({1}, 4, 1);
    results(4, 1);
    RECTABLE_SEL(4, 1) = 1;
    NUMYRS = 3;
    // The last index is the rank itself, 4, although it is the only one chosen; HIVALU_MAX would
    // hold it at list position 1.
    SUMHNH_TOP(1, 1, 4) = 80.125;
    SUMHNH_TOPREC(1, 1, 4) = disc_rec_;
    struct Case {
        bool no2;
        std::string title;
    };
    const std::vector<Case> cases = {
        {true, b(22) + "*** THE SUMMARY OF MAXIMUM   4TH-HIGHEST MAX DAILY  1-HR RESULTS AVERAGED "
                       "OVER   3 YEARS ***"},
        {false, b(27) + "*** THE SUMMARY OF MAXIMUM   4TH-HIGHEST  1-HR RESULTS AVERAGED OVER   3 "
                        "YEARS ***"},
    };
    for (const Case& c : cases) {
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        // Exactly one mode is on in each case. The period stays at 1 hour, so both titles say 1-HR
        // and only the first says MAX DAILY.
        NO2_1HR = c.no2;
        PM25_24H = !c.no2;
        ITYP = 1;
        PRTSUM(UNIT_OUT);
        // Not even a page header may be written here.
        EXPECT_TRUE(report_lines().empty());
        PRTPM25SUM(UNIT_SUMM);
        const std::vector<Page> pages = pages_of(summary_lines());
        ASSERT_EQ(pages.size(), 1u);
        const Page& p = pages[0];
        EXPECT_EQ(p[1], c.title);
        EXPECT_EQ(p[10], "G1        1ST HIGHEST VALUE IS      80.12500 AT (     100.00,      250.00,  "
                         "  12.50,   100.25,    1.50)  DP          ");
        EXPECT_EQ(p[19], b(8) + " 10TH HIGHEST VALUE IS       0.00000 AT " + kZeros);
        EXPECT_EQ(p[22], " *** RECEPTOR TYPES:  GC = GRIDCART");
        // SetUp() opened this file for the first case; without a new one the second case would
        // find two pages.
        unit(UNIT_SUMM).open(sum_path_, OpenMode::Replace);
    }
}

}  // namespace
}  // namespace korvan
