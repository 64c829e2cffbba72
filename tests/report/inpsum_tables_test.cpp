// The source, group and receptor tables, the source-receptor check, the
// meteorological summary and the pages of the summary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report/inpsum.h"
#include "report/inpsum_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/psd_groups.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/report_pages.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {
namespace {

using testing::Lines;

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
std::string times(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}
// Values as a grid row prints them: one blank and F12.2 each.
std::string f12(const std::vector<double>& v) {
    std::string r;
    char b[32];
    for (double x : v) {
        std::snprintf(b, sizeof b, " %12.2f", x);
        r += b;
    }
    return r;
}

// The arrays are indexed from 1. The helpers only size them and set neutral defaults, so a test
// first calls sources() or receptors(), then overwrites the values it checks, and only then runs
// the print routine.
class TablesTest : public testing::InpsumTest {
  protected:
    // Sources 1 to n, all constant-rate POINT sources without particles.
    void sources(int n) {
        // Both counts get the same value, and tests size further per-source arrays with NSRC, so
        // this has to run before those allocate calls.
        NSRC = NUMSRC = n;
        SRCID.allocate(12, n);
        SRCTYP.allocate(8, n);
        QFLAG.allocate(8, n);
        SRCLIST.allocate(12, n + 1);
        for (auto* a :
             {&SRCX, &SRCY, &ZS, &QS, &HS, &TS, &VS, &DS, &SYINIT, &SZINIT, &CENTX, &CENTY})
            a->allocate(n);
        NPD.allocate(n);
        METH2FLAG.allocate(n);
        FLATSRC.allocate(n);
        HRQPARM.allocate(n);
        URBFLAG.allocate(n);
        // With 'N' here the URBAN column reads NO for a source until a test sets its flag to 'Y',
        // as it does for STK1 and VOL2.
        URBFLAG.fill('N');
        for (int i = 1; i <= n; ++i) {
            // IDs come out as S1, S2 and so on; the paging and group tests rely on this when they
            // expect S41 or build the member list S1 to S8.
            SRCID(i) = "S" + std::to_string(i);
            SRCTYP(i) = "POINT";
        }
    }
    void receptors(int n) {
        NREC = NUMREC = n;
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG}) a->allocate(n);
        RECKIND.allocate(2, n);
        RECSRC.allocate(n);
        // DC receptors appear in the discrete Cartesian table. Tests that need a grid or polar
        // receptors overwrite the kind with GC or DP.
        RECKIND.fill("DC");
    }
    // The pages whose lines include `text`.
    static std::vector<Lines> pages_with(const Lines& lines, const std::string& text) {
        std::vector<Lines> r;
        for (const Lines& p : pages(lines))
            for (const std::string& l : p)
                if (l.find(text) != std::string::npos) {
                    r.push_back(p);
                    // Leaves the line loop only, so a page that holds the text on several lines is
                    // still returned once and the caller's page counts stay right.
                    break;
                }
        return r;
    }
};

// One call of PRTSRC covers four sources that differ in type, particle data, buildings and
// emission factors. The point table is compared in full and the volume table by its main lines,
// while the pages after them are checked only through the page count.
TEST_F(TablesTest, PointAndVolumeTablesShowTheirLabels) {
    sources(4);
    // The building arrays are indexed by sector first and source second, so BUILDHGT(3, 1) is
    // sector 3 of STK1.
    NSEC = 36;
    for (auto* a : {&BUILDHGT, &BUILDWID, &BUILDLEN, &XBADJ, &YBADJ}) a->allocate(NSEC, NSRC);
    // Has to be at least the largest NPD set below, which is the 2 of CAP1.
    NPDMAX = 2;
    for (auto* a : {&APHI, &APDIAM, &APDENS}) a->allocate(NPDMAX, NSRC);
    FINEFRAC.allocate(NSRC);
    // Twelve factors per source are enough for the MONTH flag of CAP1.
    QFACT.allocate(12, NSRC);
    // STK1: urban, a building in sector 3 only.
    SRCID(1) = "STK1";
    SRCX(1) = 100.0;
    SRCY(1) = 200.0;
    ZS(1) = 10.5;
    QS(1) = 1.5;
    HS(1) = 30.0;
    TS(1) = 400.0;
    VS(1) = 10.0;
    DS(1) = 2.0;
    URBFLAG(1) = 'Y';
    // The height is negative, yet the BLDG column of STK1 is expected to read YES.
    BUILDHGT(3, 1) = -20.0;
    BUILDWID(3, 1) = 15.0;
    BUILDLEN(3, 1) = 12.0;
    BUILDHGT(4, 1) = 20.0;  // no width: not a building
    // CAP1: capped, flat, two particle categories, monthly factors.
    SRCID(2) = "CAP1";
    SRCTYP(2) = "POINTCAP";
    SRCY(2) = -50.4;
    // The base elevation column then shows the word FLAT in place of the number from ZS.
    FLATSRC(2) = true;
    NPD(2) = 2;
    HS(2) = 20.0;
    TS(2) = 350.0;
    VS(2) = 5.0;
    DS(2) = 1.5;
    QFLAG(2) = "MONTH";
    // VOL1: METHOD_2, hourly emissions with release parameters.
    SRCID(3) = "VOL1";
    SRCTYP(3) = "VOLUME";
    // The category column shows METH2 instead of the count, although NPD is 1 for this source.
    METH2FLAG(3) = true;
    NPD(3) = 1;
    QS(3) = 12345.678;
    SRCX(3) = 1000.0;
    SRCY(3) = -200.0;
    HS(3) = 5.0;
    SYINIT(3) = 2.0;
    SZINIT(3) = 1.5;
    QFLAG(3) = "HOURLY";
    // Together with HOURLY this turns the last column into HRLYSIG. VOL2 has the same QFLAG
    // without this flag and shows HOURLY.
    HRQPARM(3) = true;
    // VOL2: urban, hourly emissions only.
    SRCID(4) = "VOL2";
    SRCTYP(4) = "VOLUME";
    QS(4) = 1.0;
    ZS(4) = 2.0;
    HS(4) = 1.0;
    SYINIT(4) = 1.0;
    SZINIT(4) = 1.0;
    URBFLAG(4) = 'Y';
    QFLAG(4) = "HOURLY";
    PRTSRC();

    // The five pages are one each for the point table, the volume table, the particle data of both
    // sources together, the building and the monthly factors.
    const auto all = pages(report());
    // No groups: the point and the volume table, then the particle data of
    // CAP1 and VOL1, STK1's building and CAP1's monthly factors.
    ASSERT_EQ(all.size(), 5u);
    // Nine heading lines come first, so the row of the first source has index 9. The volume table
    // has the same layout, which gives its 9 + 2 = 11 lines.
    const Lines point = {
        "",
        "",
        blanks(50) + "*** POINT SOURCE DATA ***",
        "",
        blanks(15) + "NUMBER EMISSION RATE" + blanks(20) + "BASE     STACK   STACK" + blanks(4) +
            "STACK     STACK    BLDG   URBAN  CAP/  EMIS RATE",
        blanks(3) + "SOURCE" + blanks(7) + "PART. " + " (GRAMS/SEC)" + blanks(5) + "X" + blanks(8) +
            "Y" + blanks(6) +
            "ELEV.    HEIGHT  TEMP.   EXIT VEL. DIAMETER  EXISTS "
            "SOURCE HOR   SCALAR",
        blanks(4) + " ID         CATS.              " + " " +
            "(METERS) (METERS) (METERS) (METERS) " + "(DEG.K) " + " (M/SEC) " + " " + "(METERS)" +
            blanks(22) + "VARY BY",
        times(" -", 65),
        "",
        // 1X,A12,2X,A5,2X,E11.5,2F10.1,A8,4F9.2,4X,A3,5X,A3,2X,A3,2X,A7
        " STK1        " + blanks(2) + "   0 " + blanks(2) + "0.15000E+01" + "     100.0" +
            "     200.0" + "    10.5" + "    30.00" + "   400.00" + "    10.00" + "     2.00" +
            blanks(4) + "YES" + blanks(5) + "YES" + blanks(2) + " NO" + blanks(2) + blanks(7),
        " CAP1        " + blanks(2) + "   2 " + blanks(2) + "0.00000E+00" + "       0.0" +
            "     -50.4" + "    FLAT" + "    20.00" + "   350.00" + "     5.00" + "     1.50" +
            blanks(4) + "NO " + blanks(5) + "NO " + blanks(2) + "CAP" + blanks(2) + "MONTH  ",
    };
    EXPECT_EQ(all[0], point);
    const Lines& volume = all[1];
    ASSERT_EQ(volume.size(), 11u);
    EXPECT_EQ(volume[2], blanks(50) + "*** VOLUME SOURCE DATA ***");
    EXPECT_EQ(volume[5].substr(0, 34), "   SOURCE       PART.  (GRAMS/SEC)");
    EXPECT_EQ(volume[7], times(" -", 61));
    EXPECT_EQ(volume[8], "");
    // 1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,1X,F8.2,1X,F8.2,5X,A3,3X,A7
    EXPECT_EQ(volume[9], " VOL1        " + blanks(2) + "METH2" + blanks(2) + "0.12346E+05" +
                             "    1000.0" + "    -200.0" + "     0.0" + "     5.00" + " " +
                             "    2.00" + " " + "    1.50" + blanks(5) + "NO " + blanks(3) +
                             "HRLYSIG");
    EXPECT_EQ(volume[10], " VOL2        " + blanks(2) + "   0 " + blanks(2) + "0.10000E+01" +
                              "       0.0" + "       0.0" + "     2.0" + "     1.00" + " " +
                              "    1.00" + " " + "    1.00" + blanks(5) + "YES" + blanks(3) +
                              "HOURLY ");
}

TEST_F(TablesTest, UserUnitsAndAFortyFirstPointSourceOnANewPage) {
    sources(41);
    // A nonzero count for this keyword is what changes the unit label from (GRAMS/SEC) to the user
    // units expected below.
    KWCOUNT_SO(15) = 1;  // CONCUNIT
    PRTSRC();
    const auto p = pages_with(report(), "*** POINT SOURCE DATA ***");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0][5].substr(0, 30), "   SOURCE       PART. (USER UN");
    // A page takes 40 sources. The forty-first goes to a second page, which repeats the nine
    // heading lines before its single row.
    EXPECT_EQ(p[0].size(), 9u + 40u);
    EXPECT_EQ(p[1].size(), 9u + 1u);
    EXPECT_EQ(p[1].back().substr(0, 13), " S41         ");
}

// The three groups cover a member list longer than one line, a group with nothing but background,
// and a group with neither, which prints its ID and no comma.
TEST_F(TablesTest, GroupTableWrapsNineMembersAndListsBackground) {
    sources(9);
    NGRP = NUMGROUP = 3;
    GRPID.allocate(8, NGRP);
    GRPMEMB.allocate(NSRC, NGRP);
    GRPBACK.allocate(NGRP);
    GRPID(1) = "ALL";
    GRPID(2) = "BGONLY";
    GRPID(3) = "EMPTY";
    // The first index is the source and the second the group; a nonzero entry marks membership.
    for (int s = 1; s <= 9; ++s) GRPMEMB(s, 1) = 1;
    GRPBACK(2) = true;
    PRTSRC();
    const auto p = pages_with(report(), "*** SOURCE IDs DEFINING SOURCE GROUPS ***");
    ASSERT_EQ(p.size(), 1u);
    std::string first = "  ALL      ";
    // Each member takes 14 columns: a blank, the ID padded to 12, and a comma. Eight fit on a
    // line, so S9 moves to a continuation line whose 11 blanks match the width of the group ID
    // field above it.
    for (int s = 1; s <= 8; ++s) first += " S" + std::to_string(s) + blanks(10) + ",";
    const Lines expected = {
        "",
        "",
        blanks(43) + "*** SOURCE IDs DEFINING SOURCE GROUPS ***",
        "",
        " GROUP ID" + blanks(49) + "SOURCE IDs",
        "",
        "",
        "",
        first,
        "",
        blanks(11) + " S9" + blanks(10) + ",",
        "",
        "",
        "  BGONLY    BACKGROUND  ,",
        "",
        "",
        "  EMPTY   ",
    };
    EXPECT_EQ(p[0], expected);

    // Under PSD credit the source groups give way to the PSD groups.
    unit(UNIT_OUT).close(true);
    // Reopening with Replace starts the report afresh. Otherwise the group table from the first
    // PRTSRC call would still be found by the check that it is absent.
    ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
    PSDCREDIT = true;
    NPSD = NPSDGRPS = 1;
    PSDGRPID.allocate(8, NPSD);
    PSDMEMB.allocate(NSRC, NPSD);
    PSDGRPID(1) = "INCRCONS";
    PSDMEMB(2, 1) = 1;
    PRTSRC();
    const Lines out = report();
    // The title of the PSD table reads DEFINING PSD SOURCE GROUPS, so it does not match this
    // shorter text and cannot make the check fail.
    EXPECT_TRUE(pages_with(out, "DEFINING SOURCE GROUPS").empty());
    const auto psd = pages_with(out, "*** SOURCE IDs DEFINING PSD SOURCE GROUPS ***");
    ASSERT_EQ(psd.size(), 1u);
    EXPECT_EQ(psd[0].back(), "  INCRCONS  S2          ,");
}

// A Cartesian grid of 10 x 2 points with terrain: the summary page, then the
// elevation and hill-height grids in two column blocks each.
TEST_F(TablesTest, CartesianGridElevationPages) {
    receptors(20);
    // Marks the receptors as grid points; the page count below leaves no room for a discrete
    // receptor table.
    RECKIND.fill("GC");
    NNET = NNETWK = 1;
    IXM = 10;
    IYM = 2;
    NETID.allocate(8, 1);
    NETKIND.allocate(8, 1);
    NETXPT.allocate(IXM, 1);
    NETYPT.allocate(IYM, 1);
    for (auto* a : {&NETFIRST, &NETLAST, &NETNX, &NETNY}) a->allocate(1);
    for (auto* a : {&NETXORG, &NETYORG}) a->allocate(1);
    NETID(1) = "CART1";
    NETKIND(1) = "GRIDCART";
    NETNX(1) = 10;
    NETNY(1) = 2;
    // The network owns the receptors from NETFIRST to NETLAST, here 10 x 2 = 20 of them.
    NETFIRST(1) = 1;
    NETLAST(1) = 20;
    for (int i = 1; i <= 10; ++i) NETXPT(i, 1) = 100.0 * (i - 1);
    NETYPT(1, 1) = -50.0;
    NETYPT(2, 1) = 50.0;
    // Receptors run along x first, then y, so point (i, j) is receptor 10 * (j - 1) + i. The
    // values grow with the receptor number, which lets a wrong row or column show up in the
    // output.
    for (int r = 1; r <= 20; ++r) {
        ZELEV(r) = 1.5 * r;
        ZHILL(r) = 10.0 * r;
    }
    // Elevations and hill heights are printed and flagpole heights are not: one summary page plus
    // two grids of two column blocks gives five pages.
    ELEV = true;
    FLAGPOLE = false;
    PRTREC();

    const auto p = pages(report());
    ASSERT_EQ(p.size(), 5u);
    const std::string net = blanks(34) + "*** NETWORK ID: CART1    ;  NETWORK TYPE: GRIDCART ***";
    std::string xs;
    for (int i = 0; i < 10; ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.1f,", 100.0 * i);
        xs += b;
    }
    EXPECT_EQ(p[0],
              (Lines{"", blanks(40) + "*** GRIDDED RECEPTOR NETWORK SUMMARY ***", "", net, "",
                     blanks(42) + "*** X-COORDINATES OF GRID ***", blanks(52) + "(METERS)", "",
                     blanks(5) + xs, "", "", blanks(42) + "*** Y-COORDINATES OF GRID *** ",
                     blanks(52) + "(METERS)", "", blanks(5) + "     -50.0,      50.0,"}));

    // Builds a whole expected page for one column block. `top` belongs to y = 50 and `bottom` to y
    // = -50, because rows are printed from the largest y down.
    const auto grid_page = [&](const std::string& title, const std::vector<double>& x,
                               const std::vector<double>& top, const std::vector<double>& bottom) {
        return Lines{"",
                     net,
                     "",
                     title,
                     "",
                     "    Y-COORD  |" + blanks(48) + "X-COORD (METERS)",
                     "    (METERS) | " + f12(x),
                     times(" -", 66),
                     "",
                     "       50.00 | " + f12(top),
                     "      -50.00 | " + f12(bottom)};
    };
    const std::string elev = blanks(48) + "* ELEVATION HEIGHTS IN METERS *";
    const std::string hill = blanks(48) + "* HILL HEIGHT SCALES IN METERS *";
    std::vector<double> x9, top, bottom, htop, hbottom;
    // A page holds nine columns, so the tenth, x = 900, gets a page of its own. There the
    // elevations are 1.5 * 20 = 30 for the upper row and 1.5 * 10 = 15 for the lower.
    for (int i = 1; i <= 9; ++i) {
        x9.push_back(100.0 * (i - 1));
        top.push_back(1.5 * (10 + i));  // the row of the largest y: receptors 11 to 19
        bottom.push_back(1.5 * i);
        htop.push_back(10.0 * (10 + i));
        hbottom.push_back(10.0 * i);
    }
    EXPECT_EQ(p[1], grid_page(elev, x9, top, bottom));
    EXPECT_EQ(p[2], grid_page(elev, {900.0}, {30.0}, {15.0}));
    EXPECT_EQ(p[3], grid_page(hill, x9, htop, hbottom));
    EXPECT_EQ(p[4], grid_page(hill, {900.0}, {200.0}, {100.0}));
}

// 10 x 41 points: four pages per grid, row blocks inside column blocks.
TEST_F(TablesTest, TallGridSplitsRowsInsideColumnBlocks) {
    // 410 is 10 x 41: one column more than the nine of a page and one row more than its 40, so
    // both directions have to split.
    receptors(410);
    NNET = NNETWK = 1;
    IXM = 10;
    IYM = 41;
    NETID.allocate(8, 1);
    NETKIND.allocate(8, 1);
    NETXPT.allocate(IXM, 1);
    NETYPT.allocate(IYM, 1);
    for (auto* a : {&NETFIRST, &NETLAST, &NETNX, &NETNY}) a->allocate(1);
    for (auto* a : {&NETXORG, &NETYORG}) a->allocate(1);
    NETID(1) = "TALL";
    NETKIND(1) = "GRIDCART";
    NETNX(1) = 10;
    NETNY(1) = 41;
    NETFIRST(1) = 1;
    NETLAST(1) = 410;
    for (int i = 1; i <= 41; ++i) NETYPT(i, 1) = i;
    // The height equals the receptor number, so a printed value tells which receptor was read. The
    // top row, y = 41, starts with receptor 40 * 10 + 1 = 401, and in the tenth column with 410.
    for (int r = 1; r <= 410; ++r) ZFLAG(r) = r;
    ELEV = false;
    FLAGPOLE = true;
    PRTREC();
    const auto p = pages_with(report(), "* RECEPTOR FLAGPOLE HEIGHTS IN METERS *");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(NCOLPAGES, 2);
    EXPECT_EQ(NROWPAGES, 2);
    // Page, rows, first row's label and first value.
    const struct {
        std::size_t rows;
        const char* first;
    } want[] = {{40, "       41.00 |        401.00"},
                {1, "        1.00 |          1.00"},
                {40, "       41.00 |        410.00"},
                {1, "        1.00 |         10.00"}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Nine heading lines come before the rows, so the first row is at index 9. The order of
        // the pages is both row blocks of columns 1 to 9, then both of column 10.
        ASSERT_EQ(p[k].size(), 9u + want[k].rows);
        EXPECT_EQ(p[k][9].substr(0, 28), want[k].first);
    }
    // The x coordinates are not set in this test, so the heading of column 10 reads 0.00 rather
    // than a distance.
    EXPECT_EQ(p[2][6], "    (METERS) |          0.00");
}

TEST_F(TablesTest, DiscreteReceptorsArePairedOnLines) {
    sources(1);
    SRCID(1) = "STK1";
    SRCX(1) = 10.0;
    SRCY(1) = 20.0;
    receptors(5);
    // Receptors 1 to 3 are Cartesian. 4 and 5 are polar about STK1 at (10, 20): receptor 4 lies on
    // the origin, and receptor 5 is 100 m to the east.
    const double xy[5][2] = {{100, 200}, {-5, 0}, {1234.5, 6}, {10, 20}, {110, 20}};
    for (int r = 1; r <= 5; ++r) {
        XR(r) = xy[r - 1][0];
        YR(r) = xy[r - 1][1];
        ZELEV(r) = 3.0;
        ZHILL(r) = 4.0;
        ZFLAG(r) = 1.5;
    }
    RECKIND(4) = "DP";
    RECKIND(5) = "DP";
    // Holds the index of the source that serves as origin; its ID is printed before each polar
    // receptor.
    RECSRC(4) = RECSRC(5) = 1;
    KWCOUNT_RE(4) = 3;  // DISCCART
    KWCOUNT_RE(5) = 1;  // DISCPOLR
    PRTREC();
    const auto p = pages(report());
    ASSERT_EQ(p.size(), 2u);
    // An entry fills 65 columns and two share a line of 65 + 65 + 2 = 132. With an odd count the
    // last line has one entry and 67 blanks, which is again 132.
    const auto pad = [](std::string s) {
        s.resize(65, ' ');
        return s;
    };
    EXPECT_EQ(
        p[0],
        (Lines{
            "", blanks(45) + "*** DISCRETE CARTESIAN RECEPTORS ***",
            blanks(43) + "(X-COORD, Y-COORD, ZELEV, ZHILL, ZFLAG)",
            blanks(45) + "              (METERS)", "",
            pad("     (    100.0,     200.0,       3.0,       4.0,       1.5); ") +
                pad("     (     -5.0,       0.0,       3.0,       4.0,       1.5); ") + "  ",
            pad("     (   1234.5,       6.0,       3.0,       4.0,       1.5); ") + blanks(67)}));
    // Polar receptors are printed as distance and direction from their source, not as x and y. At
    // distance 0 the direction is given as 360, not 0, and due east is 90.
    EXPECT_EQ(p[1],
              (Lines{"", blanks(43) + "      *** DISCRETE POLAR RECEPTORS ***",
                     blanks(43) + " ORIGIN:    (DIST, DIR, ZELEV, ZHILL, ZFLAG)",
                     blanks(43) + " SRCID:    (METERS,DEG,METERS,METERS,METERS)", "",
                     pad(" STK1        : (      0.0,   360.0,     3.0,     4.0,     1.5); ") +
                         pad(" STK1        : (    100.0,    90.0,     3.0,     4.0,     1.5); ") +
                         "  "}));
}

// Adds the heading of the check pages and a way to place receptors. The tests compare page sizes
// with title.size(), so a changed heading needs an edit only here.
class CheckTest : public TablesTest {
  protected:
    const Lines title = {
        "",
        blanks(22) + "* SOURCE-RECEPTOR COMBINATIONS FOR WHICH CALCULATIONS MAY NOT BE PERFORMED *",
        blanks(24) + "LESS THAN 1.0 METER; WITHIN OPENPIT; OR BEYOND 80KM FOR FASTAREA/FASTALL",
        "",
        "",
        blanks(30) + "SOURCE" + blanks(10) + "- - RECEPTOR LOCATION - -" + blanks(9) + "DISTANCE",
        blanks(30) + "  ID  " + blanks(10) + "XR (METERS)   YR (METERS)" + blanks(9) + "(METERS)",
        blanks(28) + times("- ", 31),
        "",
    };
    // Allocates the receptor arrays anew, so it replaces earlier receptors. List entry k becomes
    // receptor k + 1.
    void place(const std::vector<std::pair<double, double>>& at) {
        receptors(static_cast<int>(at.size()));
        for (std::size_t k = 0; k < at.size(); ++k) {
            XR(static_cast<int>(k) + 1) = at[k].first;
            YR(static_cast<int>(k) + 1) = at[k].second;
        }
    }
};

// A point, a volume, an area and an open pit against receptors near each.
TEST_F(CheckTest, ListsNearbyPairsAndReceptorsInsidePits) {
    sources(4);
    SRCID(1) = "P1";
    SRCID(2) = "V1";
    SRCTYP(2) = "VOLUME";
    SRCX(2) = 1000.0;
    SYINIT(2) = 2.0;
    SRCID(3) = "A1";
    SRCTYP(3) = "AREA";
    // Areas and pits are measured from their centroid. SRCX and SRCY of A1 and PIT stay 0, so the
    // first receptor is 0.5 m from that point too, yet it is expected once, for P1.
    CENTY(3) = 5000.0;
    SRCID(4) = "PIT";
    SRCTYP(4) = "OPENPIT";
    CENTX(4) = CENTY(4) = 5000.0;
    // Four corners plus the first one repeated, which closes the outline of the pit.
    NVMAX = 5;
    POLYX.allocate(NVMAX, NSRC);
    POLYY.allocate(NVMAX, NSRC);
    const double vx[5] = {4990, 5010, 5010, 4990, 4990};
    const double vy[5] = {4990, 4990, 5010, 5010, 4990};
    for (int k = 1; k <= 5; ++k) {
        POLYX(k, 4) = vx[k - 1];
        POLYY(k, 4) = vy[k - 1];
    }
    place({{0.5, 0.0},          // 0.5 m from P1: listed
           {0.99, 0.0},         // 0.99 m from P1: not listed
           {1000.0, 0.0},       // the centre of V1: -4.30
           {0.0, 5000.0},       // the centroid of A1: 1.00, not listed
           {5005.0, 5005.0},    // inside the pit
           {5010.0, 5000.0}});  // on the pit's edge: not listed
    CHKREC();
    Lines expected = title;
    expected.push_back(blanks(29) + "P1" + blanks(10) + blanks(3) + "          0.5" + " " +
                       "          0.0" + blanks(5) + "        0.50");
    // The volume distance is reduced by a radius that depends on SYINIT, so it can be negative: 0
    // - 2.15 * 2.0 = -4.30.
    expected.push_back(blanks(29) + "V1" + blanks(10) + blanks(3) + "       1000.0" + " " +
                       "          0.0" + blanks(5) + "       -4.30");
    // For a receptor inside a pit the word OPENPIT stands in the distance column.
    expected.push_back(blanks(29) + "PIT" + blanks(9) + blanks(3) + "       5005.0" + " " +
                       "       5005.0" + blanks(5) + "     OPENPIT");
    const auto p = pages(report());
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], expected);
    // CHKREC leaves the shared loop indices one past the end: 4 sources + 1 and 6 receptors + 1.
    EXPECT_EQ(ISRC, 5);
    EXPECT_EQ(IREC, 7);
}

TEST_F(CheckTest, FastOptionsListPairsBeyondTheDistanceLimit) {
    sources(1);
    DISTLIMIT = 80000.0;
    // 85000 m is beyond the limit and listed. A receptor at exactly 80000 m is not, hence the
    // single row after the title.
    place({{85000.0, 0.0}, {80000.0, 0.0}});
    CHKREC();
    const auto p = pages(report());
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].size(), title.size() + 1);
    EXPECT_EQ(p[0].back().substr(29), "S1" + blanks(10) + blanks(3) + "      85000.0" + " " +
                                          "          0.0" + blanks(5) + "    85000.00");
}

TEST_F(CheckTest, FortyOneListedPairsTakeTwoPagesAndNoneTakeNone) {
    sources(1);
    // All 41 receptors lie on the source, so each gives a listed pair. Forty rows fill the first
    // page, and the last one takes a second page with its own title.
    std::vector<std::pair<double, double>> at(41, {0.0, 0.0});
    place(at);
    CHKREC();
    auto p = pages(report());
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), title.size() + 40);
    EXPECT_EQ(p[1].size(), title.size() + 1);

    unit(UNIT_OUT).close(true);
    ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
    // At (500, 500) no receptor is near the source. The heading is written only when there is a
    // pair to list, so the report stays empty.
    XR.fill(500.0);
    CHKREC();
    EXPECT_TRUE(report().empty());
}

// The days selected, the run window and the wind-speed categories.
TEST_F(TablesTest, MetSummaryShowsDaysWindowAndCategories) {
    // The day of the year is the index, starting at 1, so this deselects the whole of January.
    for (int d = 1; d <= 31; ++d) DAYSEL[static_cast<std::size_t>(d)] = 0;
    // Year, month, day and hour are packed as YYYYMMDDHH: 2024013001 is hour 1 of 30 January 2024,
    // matching the separate fields below.
    ISDATE = 2024013001;
    IENDDATE = 2024020124;
    STYR = 2024;
    STMON = 1;
    STDAY = 30;
    STHR = 1;
    ENYR = 2024;
    ENMON = 2;
    ENDAY = 1;
    ENHR = 24;
    PRTMET(UNIT_OUT);
    const std::string ten1 = times(" 1", 10);
    const std::string ten0 = times(" 0", 10);
    Lines expected = {"", blanks(44) + "*** METEOROLOGICAL DAYS SELECTED FOR PROCESSING ***",
                      blanks(63) + "(1=YES; 0=NO)", ""};
    // A row holds 50 days in tens. Days 1 to 31 are the zeros, so the fourth ten starts with one 0
    // followed by nine 1s.
    expected.push_back(blanks(11) + ten0 + "  " + ten0 + "  " + ten0 + "  " + " 0" +
                       times(" 1", 9) + "  " + ten1);
    for (int l = 2; l <= 7; ++l)
        expected.push_back(blanks(11) + ten1 + "  " + ten1 + "  " + ten1 + "  " + ten1 + "  " +
                           ten1);
    // Seven full rows cover 350 days and this last one 16 more, 366 in all.
    expected.push_back(blanks(11) + ten1 + "  " + times(" 1", 6));
    for (const std::string& l :
         {std::string(""),
          blanks(23) + "METEOROLOGICAL DATA PROCESSED BETWEEN START DATE: 2024   1 30  1",
          blanks(59) + "AND END DATE: 2024   2  1 24", std::string(""),
          blanks(16) + "NOTE:  METEOROLOGICAL DATA ACTUALLY PROCESSED WILL ALSO DEPEND ON WHAT IS "
                       "INCLUDED IN THE DATA FILE.",
          std::string(""), std::string(""), std::string(""),
          blanks(34) + "*** UPPER BOUND OF FIRST THROUGH FIFTH WIND SPEED CATEGORIES ***",
          blanks(60) + "(METERS/SEC)", std::string(""),
          blanks(46) + "   1.54,   3.09,   5.14,   8.23,  10.80,"})
        expected.push_back(l);
    const auto p = pages(report());
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], expected);
}

// The summary file holds the options page and the met summary, numbered from
// 1 apart from the report; the source, receptor and check pages stay in the report.
TEST_F(TablesTest, SummaryFileGetsTheOptionsPageAndTheMetSummary) {
    sources(1);
    receptors(1);
    // The source stays at (0, 0), so the distance is 0.5 m. Without a listed pair the check would
    // write no page, and the report would have five pages instead of six.
    XR(1) = 0.5;  // a listed pair
    // Gives the discrete Cartesian table a nonzero keyword count, as in the test of that table.
    KWCOUNT_RE(4) = 1;
    NGRP = NUMGROUP = 1;
    GRPID.allocate(8, 1);
    GRPMEMB.allocate(1, 1);
    GRPBACK.allocate(1);
    GRPID(1) = "ALL";
    GRPMEMB(1, 1) = 1;
    NAVE = 1;
    AVELBL.allocate(5, 1);
    NUMAVPER = 1;
    AVELBL(1) = " 1-HR";
    DO_SUMMFILE = true;
    SUMMFILE_NAME = fixed("run.sum", 200);
    INPSUM();

    const Lines out = report();
    const Lines sum = summary_file();
    EXPECT_EQ(page_numbers(out), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(page_numbers(sum), (std::vector<int>{1, 2}));
    const std::vector<std::string> report_order = {
        "MODEL SETUP OPTIONS SUMMARY",    "*** POINT SOURCE DATA ***",
        "DEFINING SOURCE GROUPS",         "*** DISCRETE CARTESIAN RECEPTORS ***",
        "* SOURCE-RECEPTOR COMBINATIONS", "*** METEOROLOGICAL DAYS SELECTED"};
    const auto rp = pages(out);
    ASSERT_EQ(rp.size(), report_order.size());
    for (std::size_t k = 0; k < rp.size(); ++k) {
        bool found = false;
        // Titles do not sit on the same line in each table, so the first three lines of the page
        // are searched.
        for (std::size_t l = 0; l < 3 && l < rp[k].size(); ++l)
            found = found || rp[k][l].find(report_order[k]) != std::string::npos;
        EXPECT_TRUE(found) << "page " << k + 1 << " is not " << report_order[k];
    }
    const auto sp = pages(sum);
    ASSERT_EQ(sp.size(), 2u);
    EXPECT_EQ(sp[0], rp[0]);
    // The met summary is the sixth page of the report but the second of the summary file. The
    // contents must agree although the page numbers differ.
    EXPECT_EQ(sp[1], rp[5]);
}

}  // namespace
}  // namespace korvan
