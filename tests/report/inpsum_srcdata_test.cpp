// The area, line and open-pit source tables, the NO2 ratio, deposition and
// building tables, the emission-rate scalars and the ozone and background
// tables of the input summary, against texts worked out from their layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/inpsum.h"
#include "report/inpsum_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/urban_areas.h"

namespace korvan {
namespace {

using testing::Lines;

// Checks the source, ozone and background tables of the input summary at the level of single
// columns. A test sizes the source arrays with sources(), fills the fields it cares about, calls
// the print routine, and picks its table out of the report by title with pages_with(); after()
// then finds a row by its distance from a heading. Expected rows are put together from one piece
// per column, with blanks() for the gaps, so a piece's length is the width of its field. The
// arrays are global, so sources() must come before any of them is written.
std::string blanks(int n) {
    // n must not be negative: the cast would turn it into a huge count and the string constructor
    // would throw.
    return std::string(static_cast<std::size_t>(n), ' ');
}

class SourceDataTest : public testing::InpsumTest {
  protected:
    // Sources 1 to n of the given type, constant rate, no particles.
    void sources(int n, const char* type) {
        // Sizes the arrays for exactly n sources. Fields a test leaves alone are expected to print
        // as zeros, so the tables below depend on these arrays starting out at zero.
        NSRC = NUMSRC = n;
        SRCID.allocate(12, n);
        SRCTYP.allocate(8, n);
        QFLAG.allocate(8, n);
        SRCLIST.allocate(12, n + 1);
        for (auto* a : {&SRCX, &SRCY, &ZS, &QS, &HS, &TS, &VS, &DS, &SYINIT, &SZINIT, &XINIT,
                        &YINIT, &ANGLE, &RADIUS, &AVOLUM, &LINEX1, &LINEY1, &LINEX2, &LINEY2,
                        &LINEWID, &NO2_RATIO, &PDIFF, &PDIFFW, &RCLI, &HENRY, &FINEFRAC})
            a->allocate(n);
        NVERT.allocate(n);
        NPD.allocate(n);
        METH2FLAG.allocate(n);
        FLATSRC.allocate(n);
        HRQPARM.allocate(n);
        URBFLAG.allocate(n);
        // The urban column prints NO for 'N' and YES for 'Y', so sources count as rural until a
        // test says otherwise.
        URBFLAG.fill('N');
        for (int i = 1; i <= n; ++i) {
            SRCID(i) = "S" + std::to_string(i);
            SRCTYP(i) = type;
        }
    }
    // The pages whose lines include `text`.
    std::vector<Lines> pages_with(const std::string& text) {
        // Reads the whole report again on each call, so it sees the pages of every print routine
        // run so far in the test.
        std::vector<Lines> r;
        for (const Lines& p : pages(report()))
            for (const std::string& l : p)
                if (l.find(text) != std::string::npos) {
                    r.push_back(p);
                    // Takes a page once even if the text occurs on several of its lines; the page
                    // counts in the tests rely on this.
                    break;
                }
        return r;
    }
    // The line after the first line holding `text`.
    static std::string after(const Lines& p, const std::string& text, std::size_t n = 1) {
        // The bound keeps i + n inside the page. The first match decides, so a heading that occurs
        // twice has to be looked up with a longer text.
        for (std::size_t i = 0; i + n < p.size(); ++i)
            if (p[i].find(text) != std::string::npos) return p[i + n];
        // A marker and not an empty string, because "" is a valid answer: the ozone test expects
        // an empty line after a season.
        return "(none)";
    }
};

TEST_F(SourceDataTest, AreaLineAndOpenPitTables) {
    // One source of each type, so every table should have a single page and a single data row.
    sources(5, "AREA");
    SRCTYP(2) = "AREACIRC";
    SRCTYP(3) = "AREAPOLY";
    SRCTYP(4) = "LINE";
    SRCTYP(5) = "OPENPIT";
    // S1: rate 1, flat, hourly records with release parameters.
    QS(1) = 1.0;
    SRCX(1) = 10.0;
    SRCY(1) = 20.0;
    FLATSRC(1) = true;
    HS(1) = 2.0;
    XINIT(1) = 30.0;
    YINIT(1) = 40.0;
    SZINIT(1) = 1.0;
    QFLAG(1) = "HOURLY";
    // With release parameters in the hourly records the last column reads HRLYSIG; S4 is hourly
    // without them and reads HOURLY. FLATSRC above puts the word FLAT in the elevation column.
    HRQPARM(1) = true;
    RADIUS(2) = 25.0;
    NVERT(2) = 20;
    NVERT(3) = 4;
    URBFLAG(3) = 'Y';
    // S4: rate -1, hourly records without release parameters.
    QS(4) = -1.0;
    LINEX2(4) = 100.0;
    ZS(4) = 5.0;
    HS(4) = 1.5;
    LINEWID(4) = 10.0;
    SZINIT(4) = 2.0;
    QFLAG(4) = "HOURLY";
    AVOLUM(5) = 1.0;
    ANGLE(5) = 15.0;
    PRTSRC();

    const auto area = pages_with("*** AREA SOURCE DATA ***");
    ASSERT_EQ(area.size(), 1u);
    // Nine lines of title, column heads and rule stand above the data, so row 9, counted from
    // zero, is S1.
    ASSERT_EQ(area[0].size(), 10u);
    EXPECT_EQ(area[0][5].substr(0, 50),
              "   SOURCE       PART.  (GRAMS/SEC       X        Y");
    EXPECT_EQ(area[0][6].substr(0, 36), "     ID         CATS.   /METER**2)  ");
    std::string rule;
    for (int i = 0; i < 66; ++i) rule += " -";
    EXPECT_EQ(area[0][7], rule);
    EXPECT_EQ(area[0][9], " S1          " + blanks(2) + "   0 " + blanks(2) + "0.10000E+01" +
                              "      10.0" + "      20.0" + "    FLAT" + "     2.00" +
                              "     30.00" + "     40.00" + "      0.00" + "     1.00" + blanks(5) +
                              "NO " + blanks(3) + "HRLYSIG");

    const auto circ = pages_with("*** AREACIRC SOURCE DATA ***");
    ASSERT_EQ(circ.size(), 1u);
    EXPECT_EQ(circ[0].back(), " S2          " + blanks(2) + "   0 " + blanks(2) + "0.00000E+00" +
                                  "       0.0" + "       0.0" + "     0.0" + "     0.00" +
                                  blanks(2) + "    25.00" + blanks(4) + "  20" + blanks(4) +
                                  "    0.00" + blanks(5) + "NO " + blanks(3) + blanks(7));
    const auto poly = pages_with("*** AREAPOLY SOURCE DATA ***");
    ASSERT_EQ(poly.size(), 1u);
    // Compares from character 74 on, where the vertex count starts.
    EXPECT_EQ(poly[0].back().substr(74), "   4" + blanks(5) + "    0.00" + blanks(5) + "YES" +
                                             blanks(3) + blanks(7));

    const auto line = pages_with("*** LINE SOURCE DATA ***");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0][5].substr(0, 34), "   SOURCE       PART.  (GRAMS/SEC ");
    EXPECT_EQ(line[0].back(), " S4          " + blanks(2) + "   0 " + blanks(2) + "-.10000E+01" +
                                  "       0.0" + "       0.0" + "     100.0" + "       0.0" +
                                  "     5.0" + "     1.50" + "     10.00" + "     2.00" +
                                  blanks(5) + "NO " + blanks(3) + "HOURLY ");
    const auto pit = pages_with("*** OPENPIT SOURCE DATA ***");
    ASSERT_EQ(pit.size(), 1u);
    EXPECT_EQ(pit[0].back(), " S5          " + blanks(2) + "   0 " + blanks(2) + "0.00000E+00" +
                                 "       0.0" + "       0.0" + "     0.0" + "     0.00" +
                                 "      0.00" + "      0.00" + "     15.00" + blanks(3) +
                                 ".10000E+01" + blanks(2) + "NO " + blanks(3) + blanks(7));
}

TEST_F(SourceDataTest, UserUnitsAndAFortyFirstAreaSourceOnANewPage) {
    sources(41, "AREA");
    // A nonzero count for this keyword changes the rate heading from GRAMS/SEC to USER UNITS.
    KWCOUNT_SO(15) = 1;  // CONCUNIT
    PRTSRC();
    const auto p = pages_with("*** AREA SOURCE DATA ***");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0][5].substr(0, 40), "   SOURCE       PART. (USER UNITS       ");
    // A page takes 40 sources under its nine heading lines, so 41 sources fill one page and leave
    // S41 alone on the next, with the headings repeated.
    EXPECT_EQ(p[0].size(), 9u + 40u);
    EXPECT_EQ(p[1].size(), 9u + 1u);
    EXPECT_EQ(p[1].back().substr(0, 13), " S41         ");
}

TEST_F(SourceDataTest, No2RatiosDepositionAndBuildings) {
    sources(5, "POINT");
    OLM = true;
    for (int i = 1; i <= 5; ++i) NO2_RATIO(i) = 0.1 * i;
    // S1: two particle categories; S2: METHOD_2; S3..S5 gases.
    NPDMAX = 2;
    // The particle arrays run by category first and source second: APHI(2, 1) is the second
    // category of S1.
    for (auto* a : {&APHI, &APDIAM, &APDENS}) a->allocate(NPDMAX, NSRC);
    NPD(1) = 2;
    APHI(1, 1) = 0.25;
    APHI(2, 1) = 0.75;
    APDIAM(1, 1) = 1.5;
    APDIAM(2, 1) = 10.0;
    APDENS(1, 1) = APDENS(2, 1) = 1.0;
    NPD(2) = 1;
    METH2FLAG(2) = true;
    FINEFRAC(2) = 0.5;
    APDIAM(1, 2) = 2.0;
    APDENS(1, 2) = 1.2;
    GASDRYDEP = true;
    PDIFF(3) = 1.5e-5;
    PDIFFW(3) = 2.0e-9;
    RCLI(3) = 300.0;
    HENRY(3) = 0.5;
    // S4 has a building in every sector; heights stored negative print positive.
    NSEC = 36;
    for (auto* a : {&BUILDHGT, &BUILDWID, &BUILDLEN, &XBADJ, &YBADJ}) a->allocate(NSEC, NSRC);
    for (int k = 1; k <= NSEC; ++k) {
        // Each sector gets its own height and width, so a row printed from the wrong sector would
        // show. XBADJ is negative too, but it must keep its sign.
        BUILDHGT(k, 4) = -k;
        BUILDWID(k, 4) = 2.0 * k;
        BUILDLEN(k, 4) = 3.0;
        XBADJ(k, 4) = -1.5;
    }
    PRTSRC();

    const auto no2 = pages_with("*** IN-STACK NO2 RATIOS FOR OLM/PVMRM OPTIONS ***");
    ASSERT_EQ(no2.size(), 1u);
    const std::string pair1 = "S1          " + blanks(2) + "  0.100" + blanks(7);
    // Four sources share a line, so five take two: the line before the last begins with S1 and the
    // last holds S5 alone.
    EXPECT_EQ(no2[0][no2[0].size() - 2].substr(0, 29), " " + pair1);
    EXPECT_EQ(no2[0].back(), " S5          " + blanks(2) + "  0.500");

    // Five printed sources, three a page.
    const auto dep = pages_with("*** SOURCE PARTICULATE/GAS DATA ***");
    ASSERT_EQ(dep.size(), 2u);
    EXPECT_EQ(after(dep[0], "SOURCE ID = S1 ", 3), blanks(10) + "  0.25000,   0.75000, ");
    EXPECT_EQ(after(dep[0], "PARTICLE DIAMETER", 1), blanks(10) + "  1.50000,  10.00000, ");
    EXPECT_EQ(after(dep[0], "SOURCE ID = S2 ", 2), blanks(8) + "FINE PARTICLE MASS FRACTION =");
    EXPECT_EQ(after(dep[0], "SOURCE ID = S3 ", 2),
              blanks(10) + "DIFF IN AIR (M**2/SEC)     =   0.15E-04");
    EXPECT_EQ(after(dep[0], "SOURCE ID = S3 ", 8),
              blanks(10) + "HENRY`S LAW COEFFICIENT    =   0.50E+00");

    const auto bld = pages_with("*** DIRECTION SPECIFIC BUILDING DIMENSIONS ***");
    ASSERT_EQ(bld.size(), 1u);
    EXPECT_EQ(after(bld[0], " SOURCE ID: S4", 1),
              "  IFV    BH      BW      BL     XADJ    YADJ     IFV    BH      BW      BL     "
              "XADJ    YADJ");
    EXPECT_EQ(after(bld[0], " SOURCE ID: S4", 2),
              "    1    1.0,    2.0,    3.0,   -1.5,    0.0,      2    2.0,    4.0,    3.0,   "
              "-1.5,    0.0,");
    // Two sectors share a row, so the 36 sectors take 18 rows. With the column heads one line
    // below the source line, row 18, sectors 35 and 36, is 19 lines below it.
    EXPECT_EQ(after(bld[0], " SOURCE ID: S4", 19).substr(0, 14), "   35   35.0, ");
}

TEST_F(SourceDataTest, EmissionScalarBlocksWriteAFactorOfOne) {
    sources(3, "POINT");
    NQF = 2016;
    QFACT.allocate(NQF, NSRC);
    QFACT.fill(1.0);
    QFLAG(1) = "HRDOW7";
    QFLAG(2) = "HROFDY";
    QFLAG(3) = "MHRDOW";
    PRTSRC();
    // HRDOW7 has its own table and none in HRDOW's.
    EXPECT_TRUE(pages_with("(HRDOW) *").empty());
    const auto h7 = pages_with("(HRDOW7) *");
    ASSERT_EQ(h7.size(), 1u);
    EXPECT_EQ(after(h7[0], "DAY OF WEEK = WEDNESDY", 1).substr(0, 32),
              blanks(3) + " 1" + blanks(2) + ".1000E+01" + blanks(3) + " 2" + blanks(2) + ".1000E+01");
    const auto hr = pages_with("FOR EACH HOUR OF THE DAY *");
    ASSERT_EQ(hr.size(), 1u);
    EXPECT_EQ(after(hr[0], "SOURCE ID = S2 ", 1).substr(0, 33),
              blanks(5) + "  1" + blanks(3) + ".10000E+01" + blanks(4) + "  2" + blanks(3) + ".1");
    // MHRDOW: a page for each day type.
    EXPECT_EQ(pages_with("(MHRDOW) *").size(), 3u);
}

TEST_F(SourceDataTest, OzoneAndBackgroundTablesByTheirIndexFormulas) {
    sources(1, "POINT");
    USEO3VAL = true;
    O3VARTYP = fixed("SEASHR", 8);
    // Six characters are stored and the title shows five, "PPBXY", so the units are cut and not
    // just trimmed.
    O3VUNITS = fixed("PPBXYZ", 200);
    O3TABLE.allocate(96);
    // Each entry holds its own index, so a printed value tells which element was read. With 24
    // hours a season and summer third, hour 7 is 2 * 24 + 7 = 55.
    for (int k = 1; k <= 96; ++k) O3TABLE(k) = k;
    BGRDON = true;
    BGVARTYP = fixed("MHRDOW", 8);
    BGUNITS = fixed("UG/M3", 200);
    BGTABLE.allocate(864);
    // The index runs by hour, then month, then day type, with 12 * 24 = 288 values a day type. The
    // last one is 2 * 288 + 11 * 24 + 24 = 864.
    for (int k = 1; k <= 864; ++k) BGTABLE(k) = k;
    PRTO3VALS();
    PRTBKG();

    const auto o3 = pages_with("SEASONALLY AND DIURNALLY (SEASHR) *");
    ASSERT_EQ(o3.size(), 1u);
    EXPECT_EQ(o3[0][1], blanks(22) +
                            "* BACKGROUND O3 CONCENTRATIONS (PPBXY) WHICH VARY SEASONALLY AND "
                            "DIURNALLY (SEASHR) *");
    // Summer, hour 7: value 55.
    EXPECT_EQ(after(o3[0], "SEASON = SUMMER", 2).substr(0, 22),
              blanks(5) + "  7" + blanks(3) + ".55000E+02" + " ");
    // Six hours to a row make four rows for a season, so the fifth line below the heading is
    // empty.
    EXPECT_EQ(after(o3[0], "SEASON = SUMMER", 5), "");

    const auto bg = pages_with("(MHRDOW) (UG/M3) *");
    ASSERT_EQ(bg.size(), 3u);
    // Sundays, December, hour 24: value 864.
    EXPECT_EQ(after(bg[2], "MONTH = DECEMBER ;  DAY OF WEEK = SUNDAY", 3).substr(115, 13),
              "24" + blanks(2) + ".8640E+03");
    EXPECT_EQ(after(bg[0], "MONTH = JANUARY  ;  DAY OF WEEK = WEEKDAY", 1).substr(0, 17),
              blanks(3) + " 1" + blanks(2) + ".1000E+01" + " ");
}

}  // namespace
}  // namespace korvan
