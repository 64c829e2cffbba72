// The receptor tables of PERIOD/ANNUAL averages and of ranked high values:
// page layout, grid paging (columns outer, rows inner, last y point first) and
// the discrete sections two receptors to a line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Page = std::vector<std::string>;

std::string b(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

const std::string kLabel = "AVERAGE CONCENTRATION   ";
const std::string kUnits = fixed("MICROGRAMS/M**3", 40);
const std::string kSources = b(34) + "INCLUDING SOURCE(S):     STK1        , STK2        , ";
// 66 pairs of blank and dash make a rule of 132 columns, the full line width that pair_line also
// uses.
const std::string kDashes66 = [] {
    std::string s;
    for (int i = 0; i < 66; ++i) s += " -";
    return s;
}();
// 65 pairs, 130 columns. It is cut from kDashes66, so it must stay below it: constants of one file
// are initialised in the order they are written.
const std::string kDashes65 = kDashes66.substr(0, 130);

// A discrete line: the first entry at column 1, the second at column `at`, 132 columns.
std::string pair_line(const std::string& first, int at, const std::string& second = "") {
    // `at` counts from 1: a 47-column first entry with the second at 61 gets 61 - 1 - 47 = 13
    // blanks. A first entry longer than at - 1 columns would make the count negative.
    std::string l = first + b(at - 1 - static_cast<int>(first.size())) + second;
    return l + b(132 - static_cast<int>(l.size()));
}

class ReceptorTableTest : public testing::OutputTest {};

// Receptors are numbered in the order they are added: 1 to 6 are the grid, 7 to 9 the discrete
// Cartesian points, 10 and 11 the polar ones. The page contents below follow from these numbers.
TEST_F(ReceptorTableTest, PeriodPagesOfACartesianGridAndOfDiscreteReceptors) {
    cart_grid("CAR1", 3, 2, -100.0, 100.0, -100.0, 100.0);
    disc_cart(10.5, -20.25);
    disc_cart(30.0, 40.0);
    disc_cart(1.0, 2.0);
    disc_polar(1, 100.0, 250.0);  // due north of its source: 360 degrees
    disc_polar(2, 100.0, 0.0);    // due west
    results(1, 1);
    DO_PERIOD = true;
    ANN_NHRS = 72;
    // A value of 1.5 times the receptor number shows which receptor a cell came from: 10.5 is
    // receptor 7, 16.5 is receptor 11.
    for (int r = 1; r <= NUMREC; ++r) ANNVAL(r, 1, 1) = 1.5 * r;
    ITYP = 1;
    PRTANN();

    const std::string title = b(30) + "*** THE PERIOD (    72 HRS) " + kLabel +
                              "VALUES FOR SOURCE GROUP: G1       ***";
    const std::string units = b(40) + "** CONC OF OTHER    IN " + kUnits + " **";
    // The last y point comes first, so the row of y = 0 holds receptors 4 to 6 (6.0, 7.5, 9.0) and
    // the row of y = -100 receptors 1 to 3.
    const Page grid = {"",
                       title,
                       "",
                       kSources,
                       "",
                       b(35) + "*** NETWORK ID: CAR1     ;  NETWORK TYPE: GRIDCART ***",
                       "",
                       units,
                       "",
                       b(3) + " Y-COORD  |" + b(48) + "X-COORD (METERS)",
                       b(3) + " (METERS) |" + b(2) + "     -100.00" + b(1) + "        0.00" + b(1) +
                           "      100.00",
                       kDashes66,
                       "",
                       b(2) + "      0.00" + b(1) + "|" + b(1) + "      6.00000" + "      7.50000" +
                           "      9.00000",
                       b(2) + "   -100.00" + b(1) + "|" + b(1) + "      1.50000" + "      3.00000" +
                           "      4.50000"};
    // The first half ends at column 44 and 22 blanks follow, so the second starts at column 67:
    // the second entry's column 61 plus its six leading blanks.
    const std::string cart_head = b(6) + " X-COORD (M)   Y-COORD (M)        CONC" + b(22) +
                                  " X-COORD (M)   Y-COORD (M)        CONC";
    const Page cart = {"",
                       title,
                       "",
                       kSources,
                       "",
                       b(45) + "*** DISCRETE CARTESIAN RECEPTOR POINTS ***",
                       "",
                       units,
                       "",
                       cart_head,
                       kDashes65,
                       pair_line(b(6) + "       10.50" + b(2) + "      -20.25" + b(2) + "     10.50000",
                                 61,
                                 b(6) + "       30.00" + b(2) + "       40.00" + b(2) +
                                     "     12.00000"),
                       pair_line(b(6) + "        1.00" + b(2) + "        2.00" + b(2) + "     13.50000",
                                 61)};
    // Polar entries are 55 columns wide, so the second one starts at 66 here, not at 61. A
    // receptor due north prints as 360.00 rather than 0.00.
    const Page polar = {
        "",
        title,
        "",
        kSources,
        "",
        b(47) + "*** DISCRETE POLAR RECEPTOR POINTS ***",
        "",
        units,
        "",
        b(5) + "ORIGIN" + b(59) + "ORIGIN",
        b(5) + " SRCID         DIST (M)   DIR (DEG)        CONC" + b(18) +
            " SRCID         DIST (M)   DIR (DEG)        CONC",
        kDashes65,
        pair_line(b(2) + "STK1        : " + "      250.00" + b(2) + "    360.00" + b(2) +
                      "     15.00000",
                  66,
                  b(2) + "STK2        : " + "      100.00" + b(2) + "    270.00" + b(2) +
                      "     16.50000")};
    EXPECT_EQ(report_pages(), (std::vector<Page>{grid, cart, polar}));
}

TEST_F(ReceptorTableTest, AnnualTitleCarriesTheYearCount) {
    disc_cart(0.0, 0.0);
    results(1, 1);
    DO_ANNUAL = true;
    NUMYRS = 2;
    ITYP = 1;
    PRTANN();
    const std::vector<Page> pages = report_pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][1], b(19) + "*** THE ANNUAL " + kLabel +
                               " VALUES AVERAGED OVER   2 YEARS FOR SOURCE GROUP: G1       ***");
}

// Here receptors 1 and 2 are the grid, 3 and 4 the discrete Cartesian points and 5 the polar one.
// The second index of HIVALU is the rank.
TEST_F(ReceptorTableTest, HighValuePagesShowFlagsAndDatesOfTheRank) {
    periods({24}, 2, 1);
    cart_grid("CAR1", 2, 1, -100.0, 100.0, 50.0, 100.0);
    disc_cart(10.0, 20.0);
    disc_cart(30.0, 40.0);
    disc_polar(1, 100.0, 250.0);
    results(2, 1);
    // Rank 2: receptor 1 calm, receptor 3 missing, receptor 2 never reached (fewer periods).
    HIVALU(1, 2, 1, 1, 1) = 1.25;
    HIVALU_FLAG(1, 2, 1, 1, 1) = 'c';
    // Dates are packed as YYMMDDHH: 24013124 is hour 24 of 31 January 2024.
    HIVALU_DATE(1, 2, 1, 1, 1) = 24013124;
    HIVALU(3, 2, 1, 1, 1) = 2.5;
    HIVALU_FLAG(3, 2, 1, 1, 1) = 'm';
    HIVALU_DATE(3, 2, 1, 1, 1) = 24020124;
    HIVALU(4, 2, 1, 1, 1) = 3.0;
    HIVALU_DATE(4, 2, 1, 1, 1) = 24013024;
    HIVALU(5, 2, 1, 1, 1) = 12345.6789;
    HIVALU_FLAG(5, 2, 1, 1, 1) = 'b';
    HIVALU_DATE(5, 2, 1, 1, 1) = 24020224;
    ITYP = IAVPER = 1;
    SPRTHT(2);

    const std::string title = b(30) + "*** THE   2ND HIGHEST 24-HR " + kLabel +
                              "VALUES FOR SOURCE GROUP:  G1       ***";
    const std::string units = b(40) + "** CONC OF OTHER    IN " + kUnits + " **";
    // Receptor 2 has no rank 2 entry and prints as zero with a blank flag and eight zeros. In the
    // grid the date follows the flag directly; the discrete tables put a blank between them.
    const Page grid = {"",
                       title,
                       "",
                       kSources,
                       "",
                       b(35) + "*** NETWORK ID: CAR1     ;  NETWORK TYPE: GRIDCART ***",
                       "",
                       units,
                       "",
                       b(1) + " Y-COORD  |" + b(50) + "X-COORD (METERS)",
                       b(1) + " (METERS) |" + b(3) + "      -100.00" + b(11) + "         0.00",
                       kDashes66,
                       "",
                       b(1) + "     50.0" + b(1) + "|" + "      1.25000c(24013124)" +
                           "      0.00000 (00000000)"};
    // With flag and date an entry is 57 columns wide, so the second starts at 66. Receptor 4 shows
    // two blanks before its date: the empty flag and the separator.
    const Page cart = {"",
                       title,
                       "",
                       kSources,
                       "",
                       b(45) + "*** DISCRETE CARTESIAN RECEPTOR POINTS ***",
                       "",
                       units,
                       "",
                       b(6) + "X-COORD (M)  Y-COORD (M)        CONC" + b(5) + "(YYMMDDHH)" + b(14) +
                           "X-COORD (M)  Y-COORD (M)        CONC" + b(5) + "(YYMMDDHH)",
                       kDashes66,
                       pair_line(b(6) + "      10.00" + b(2) + "      20.00" + b(2) +
                                     "      2.50000m (24020124)",
                                 66,
                                 b(6) + "      30.00" + b(2) + "      40.00" + b(2) +
                                     "      3.00000  (24013024)")};
    const Page polar = {"",
                        title,
                        "",
                        kSources,
                        "",
                        b(47) + "*** DISCRETE POLAR RECEPTOR POINTS ***",
                        "",
                        units,
                        "",
                        b(4) + "ORIGIN" + b(60) + "ORIGIN",
                        b(5) + "SRCID        DIST (M)  DIR (DEG)       CONC" + b(5) + "(YYMMDDHH)" +
                            b(8) + "SRCID        DIST (M)  DIR (DEG)       CONC" + b(5) +
                            "(YYMMDDHH)",
                        kDashes65,
                        pair_line(b(1) + "STK1        : " + "     250.00" + b(1) + "    360.00" +
                                      b(1) + "  12345.67890b (24020224)",
                                  67)};
    EXPECT_EQ(report_pages(), (std::vector<Page>{grid, cart, polar}));
}

// One page summarised as "group columns x rows, first row label, first value".
std::string page_summary(const Page& p) {
    std::ostringstream s;
    const std::string& title = p.at(1);
    // Ten characters after the colon take in the name with either the one blank of the PERIOD
    // title or the two of the high value title; trim leaves G1.
    s << trim(title.substr(title.find("GROUP:") + 6, 10)) << " ";
    std::size_t i = 0;
    // The axis line marks where the grid starts: metres for Cartesian rows, degrees for polar
    // ones. Without one, i ends at the page size.
    while (i < p.size() && p[i].find("(METERS) |") == std::string::npos &&
           p[i].find("(DEGREES) |") == std::string::npos)
        ++i;
    if (i == p.size()) return s.str() + "no grid";
    std::istringstream xs(p[i].substr(p[i].find('|') + 1));
    int cols = 0;
    for (std::string t; xs >> t;) ++cols;
    int rows = 0;
    std::string first_label, first_value;
    // Three lines on from the axis line lies the first row, past the rule and the blank line:
    // index 10 leads to 13 in the pages above.
    for (std::size_t j = i + 3; j < p.size(); ++j) {
        const std::size_t bar = p[j].find('|');
        if (bar == std::string::npos) continue;
        if (rows++ == 0) {
            first_label = trim(p[j].substr(0, bar));
            std::istringstream vs(p[j].substr(bar + 1));
            vs >> first_value;
        }
    }
    s << cols << "x" << rows << " " << first_label << " " << first_value.substr(0, 12);
    return s.str();
}

TEST_F(ReceptorTableTest, GridPagingColumnsOuterRowsInner) {
    struct Case {
        const char* name;
        bool high_values;  // the 5-column tables of ranked values, else PERIOD
        bool polar;
        // For a polar grid nx is the number of rings and ny the number of directions, as the rings
        // form the columns.
        int nx, ny, ngroups;
        std::vector<std::string> pages;
    };
    // PERIOD pages take 9 columns, high value pages 5 columns and 40 rows. So 41 x 41 points need
    // nine column blocks of two row blocks, 18 pages. The first starts at the last y, receptor 40
    // * 41 + 1 = 1641, the second at receptor 1, the third at 1646. Polar rows run upwards
    // instead, from 10 degrees.
    const std::vector<Case> cases = {
        {"10 x 10 Cartesian, two groups, PERIOD", false, false, 10, 10, 2,
         {"G1 9x10 900.00 91.00000", "G1 1x10 900.00 100.00000", "G2 9x10 900.00 1091.00000",
          "G2 1x10 900.00 1100.00000"}},
        {"36 directions x 10 rings, PERIOD", false, true, 10, 36, 1,
         {"G1 9x36 10.00 1.00000", "G1 1x36 10.00 10.00000"}},
        {"41 x 41 Cartesian, high values", true, false, 41, 41, 1,
         {"G1 5x40 4000.0 1641.00000",  "G1 5x1 0.0 1.00000",   "G1 5x40 4000.0 1646.00000",
          "G1 5x1 0.0 6.00000",         "G1 5x40 4000.0 1651.00000", "G1 5x1 0.0 11.00000",
          "G1 5x40 4000.0 1656.00000",  "G1 5x1 0.0 16.00000",  "G1 5x40 4000.0 1661.00000",
          "G1 5x1 0.0 21.00000",        "G1 5x40 4000.0 1666.00000", "G1 5x1 0.0 26.00000",
          "G1 5x40 4000.0 1671.00000",  "G1 5x1 0.0 31.00000",  "G1 5x40 4000.0 1676.00000",
          "G1 5x1 0.0 36.00000",        "G1 1x40 4000.0 1681.00000", "G1 1x1 0.0 41.00000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is opened afresh so that report_pages finds this case's pages and none of the
        // earlier ones.
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        // Without this reset the new grid would be added behind the old one and its receptors
        // would not be numbered from 1.
        NUMREC = NNETWK = 0;
        KWCOUNT_RE.fill(0);
        groups(c.ngroups);
        if (c.polar) {
            polar_grid("POL1", c.nx, 100.0, c.ny, 10.0);
        } else {
            cart_grid("CAR1", c.nx, c.ny, 0.0, 100.0, 0.0, 100.0);
        }
        results(1, 1);
        // Every value names its receptor (and group, in thousands).
        for (int g = 1; g <= c.ngroups; ++g) {
            for (int r = 1; r <= NUMREC; ++r) {
                // Receptor 91 of group 2 becomes 1091. The numbers stay distinct while a case with
                // several groups has no more than 1000 receptors.
                ANNVAL(r, g, 1) = r + 1000.0 * (g - 1);
                HIVALU(r, 1, g, 1, 1) = r + 1000.0 * (g - 1);
            }
        }
        DO_PERIOD = true;
        ITYP = IAVPER = 1;
        if (c.high_values) {
            SPRTHT(1);
        } else {
            PRTANN();
        }
        std::vector<std::string> got;
        for (const Page& p : report_pages()) got.push_back(page_summary(p));
        EXPECT_EQ(got, c.pages);
        // The tables leave the shared indices one past their last value, like the counter of a
        // finished loop.
        EXPECT_EQ(IGROUP, c.ngroups + 1);
        EXPECT_EQ(IREC, NUMREC + 1);
    }
}

TEST_F(ReceptorTableTest, EightyOneDiscreteReceptorsTakeTwoPages) {
    for (int i = 1; i <= 81; ++i) disc_cart(i, 0.0);
    results(1, 1);
    for (int r = 1; r <= NUMREC; ++r) ANNVAL(r, 1, 1) = r;
    DO_PERIOD = true;
    ITYP = 1;
    PRTANN();
    const std::vector<Page> pages = report_pages();
    ASSERT_EQ(pages.size(), 2u);
    // Eleven heading lines, then 40 lines of two receptors: 80 of the 81.
    ASSERT_EQ(pages[0].size(), 11u + 40u);
    EXPECT_EQ(pages[0][11], pair_line(b(6) + "        1.00" + b(2) + "        0.00" + b(2) +
                                          "      1.00000",
                                      61,
                                      b(6) + "        2.00" + b(2) + "        0.00" + b(2) +
                                          "      2.00000"));
    // Index 50 is the 40th line, with receptors 79 and 80. Offset 60 is column 61, where the
    // second entry of 47 columns starts.
    EXPECT_EQ(pages[0][50].substr(60, 47), b(6) + "       80.00" + b(2) + "        0.00" + b(2) +
                                               "     80.00000");
    // The second page repeats the eleven heading lines and adds one line for receptor 81.
    ASSERT_EQ(pages[1].size(), 12u);
    EXPECT_EQ(pages[1][11], pair_line(b(6) + "       81.00" + b(2) + "        0.00" + b(2) +
                                          "     81.00000",
                                      61));
}

}  // namespace
}  // namespace korvan
