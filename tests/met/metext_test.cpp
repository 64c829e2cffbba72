// The hourly reader of the surface and profile files, the hour's checks and
// set-up, the report block on the meteorological input and the first-hour checks.
#include "met/metext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/dates.h"
#include "main/message_fixture.h"
#include "main/messages.h"
#include "met/meset.h"
#include "met/met_run_fixture.h"
#include "results/maxdcont.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/grid_profiles.h"
#include "state/hour_stores.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/profile_hour.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {
namespace {

using testing::brief;
using testing::file_lines;

using Lines = std::vector<std::string>;

// The trailing slash matters: open_fixture() appends a bare stem and an extension to this string.
const std::string DATA = std::string(KORVAN_TEST_DATA) + "/met/data/";

// The state of a fresh run for the hourly reader: SURFDATA 22222 of 2016,
// UAIRDATA 11111, the two-digit-year window 1950-2049.
class MetTest : public testing::MessageFileTest {
  protected:
    // Googletest calls this once before a test, but the table-driven tests also call TearDown()
    // and SetUp() themselves between cases. State that one case leaves in the globals therefore
    // has to be cleared in one of the two, or it leaks into the next case.
    void SetUp() override {
        MessageFileTest::SetUp();
        testing::fresh_met_run(2016);
        // Zeros here mean that there is no previous hour: the "first record" row of seq_cases()
        // shows that CHKDAT() accepts any first date against them.
        PRVKURDAT = PRVHOUR = PRVYYYY = PRVJDAY = 0;
        PRFYY = PRFMM = PRFDD = PRFHH = PRFKEY = 0;
        NPRFLEV = 0;
        SFCHELD = false;
        ROTANG = 0.0;
        MONTHEND = false;
        NUMAVPER = 0;
        out_path_ = temp_path("out");
        // The report block of the first hour is written to this unit, and report() reads it back
        // from the same path.
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
    }
    void TearDown() override {
        // The units are closed before their files are removed, so that a following SetUp() and
        // open() start with free units. UNIT_SUMM is opened by one test only, so for the others
        // this closes a unit that was not opened.
        for (int u : {UNIT_SURF, UNIT_PROF, UNIT_OUT, UNIT_SUMM}) unit(u).close();
        std::filesystem::remove(out_path_);
        // made_ is not emptied here, so a later teardown in the same test meets paths that are
        // already gone. std::filesystem::remove() returns false for a missing file and does not
        // throw.
        for (const auto& f : made_) std::filesystem::remove(f);
        // Options that the tests switch on are put back by hand. A case must therefore set its own
        // options after SetUp(), not before the TearDown() that precedes it.
        PARTDRYDEP = PARTWETDEP = GASDRYDEP = GASWETDEP = false;
        DO_ANNUAL = DO_MULTYEAR = DO_MAXDCONT = NO2_1HR = false;
        AVELEN.deallocate();
        SFSTAYR = SFSTAID = UASTAID = 0;
        NUMAVPER = 0;
        ROTANG = 0.0;
        VARINI();
        MessageFileTest::TearDown();
    }

    // Opens the surface file past its header line, as the file opening leaves
    // it, and the profile file.
    void open(const std::string& sfc, const std::string& pfl) {
        // ASSERT_TRUE in a void helper returns from the helper alone. After a failed open the
        // calling test still goes on, and its later expectations fail as a consequence.
        ASSERT_TRUE(unit(UNIT_SURF).open(sfc, OpenMode::Old));
        std::string header;
        ASSERT_TRUE(unit(UNIT_SURF).read(header));
        ASSERT_TRUE(unit(UNIT_PROF).open(pfl, OpenMode::Old));
    }
    void open_fixture(const std::string& stem) { open(DATA + stem + ".sfc", DATA + stem + ".pfl"); }
    // A file the test writes and removes.
    std::string file(const std::string& stem, const Lines& lines) {
        const std::string path = temp_path(stem);
        // The stream's destructor flushes and closes the file on return, so the lines are complete
        // on disk before open() attaches a unit to the path.
        std::ofstream f(path);
        for (const auto& l : lines) f << l << '\n';
        made_.push_back(path);
        return path;
    }
    // The two stems are fixed, so a test that needs a second pair of texts goes through TearDown()
    // and SetUp() before it calls this again.
    void open_text(const Lines& sfc, const Lines& pfl) { open(file("sfc", sfc), file("pfl", pfl)); }
    Lines report() {
        // The unit stays open while the test reads the file through its path, so buffered output
        // has to be pushed out first. The unit remains usable for further hours.
        unit(UNIT_OUT).flush();
        return file_lines(out_path_);
    }

    // Path of the file behind UNIT_OUT, renewed by SetUp() and removed by TearDown().
    std::string out_path_;
    // Paths of the files a test has written, kept so that TearDown() can remove them even when the
    // test stopped at a failed assertion.
    std::vector<std::string> made_;
};

// The station numbers equal those set by fresh_met_run(). The text has to be the first line of
// every surface text, because open() discards one line before the reader starts.
const std::string HEADER_LINE =
    "   45.000N   90.000W          UA_ID:    11111  SF_ID:    22222  OS_ID:"
    "                      V50000";

// A stable 20-field record of 2016-03-05 with the given hour.
std::string stable(int hour, const std::string& tail = " NAD") {
    // Five date fields are followed by heat flux, u*, w*, potential temperature gradient,
    // convective and mechanical mixing height, Obukhov length, roughness, Bowen ratio, albedo,
    // wind speed, direction and height, temperature and its height: 5 + 15 = 20. The positive
    // length 40 makes the hour stable, so the missing w* and convective height are accepted.
    return "16 03 05 65 " + std::to_string(hour) +
           " -11.0 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2" + tail;
}
// The fields after the hour are height, top flag, direction, speed, temperature in Celsius, the
// direction's standard deviation in degrees and sigma-w. A top flag of 1 closes the hour's
// profile; 0 tells the reader that another level of the same hour follows.
std::string level(int hour, int top = 1, const std::string& date = "16 03 05") {
    return date + " " + std::to_string(hour) + " 10 " + std::to_string(top) + " 230 2.5 5 12 0.2";
}

// ---- The day fixture hour by hour -------------------------------------------------

TEST_F(MetTest, DayFixtureHourByHour) {
    // The expectations below encode the fixture: hours 7 to 16 are convective, hour 12 is calm,
    // hour 14 has a missing temperature, and hours 8, 9 and 20 carry three profile levels. A
    // change of the data file has to be matched here and in the report test.
    open_fixture("day");
    std::vector<double> last;
    for (int h = 1; h <= 24; ++h) {
        SCOPED_TRACE(h);
        METEXT();
        ASSERT_FALSE(EOFHIT);
        EXPECT_EQ(LINENO, h);
        // The short key is yymmddhh and the long one yyyymmddhh, so hour 9 gives 16030509 and
        // 2016030509.
        EXPECT_EQ(KURDAT, 16030500 + h);
        EXPECT_EQ(KURDAT4, 2016030500 + h);
        EXPECT_EQ(IYY, 16);
        EXPECT_EQ(IYYYY, 2016);
        EXPECT_EQ(JDAY, 65);
        EXPECT_EQ(SEASNO, 2);
        EXPECT_EQ(CALMFLG, h == 12);
        EXPECT_EQ(MISSFLG, h == 14);
        const bool conv = h >= 7 && h <= 16;
        if (h == 12 || h == 14) {
            // A calm or missing hour gets the missing code as its mixing height. The stability
            // flags are left unchecked for these two hours.
            EXPECT_EQ(ZI, -999.0);
        } else {
            // A convective hour takes the larger of its two heights, here 800 against 400, while a
            // stable hour takes the mechanical height of 150.
            EXPECT_EQ(ZI, conv ? 800.0 : 150.0);
            EXPECT_EQ(CONVFLG, conv);
            EXPECT_EQ(STABFLG, !conv);
        }
        // Hours 3 and 12 hold direction 0 in the file, as the rows of the report block show. The
        // reader turns north into 360, so that 0 does not remain as a direction.
        EXPECT_EQ(REFWDIR, h == 3 || h == 12 ? 360.0 : (conv ? 250.0 : 230.0));
        EXPECT_EQ(NPRFLEV, h == 8 || h == 9 || h == 20 ? 3 : 1);
        EXPECT_EQ(PGCLASS, 4);
        EXPECT_EQ(WSCATNO, h == 12 ? 1 : 2);
        if (h == 9) {
            // The file holds 0.001 for hour 9. The range check raises it to the lower limit of
            // 0.005 for convective hours, which is also the source of the W441 message expected
            // below.
            EXPECT_DOUBLE_EQ(PTGRADZI, 0.005);
        }
        // Every modelled hour fills every level of every profile; the calm and
        // the missing hour keep the last one.
        std::vector<double> now;
        // The seven gridded profiles are joined into one vector, so that a single comparison with
        // the previous hour covers all their levels.
        for (const auto* p : {&GPWS, &GPWD, &GPSV, &GPSW, &GPTG, &GPPT, &GPRHO})
            now.insert(now.end(), p->begin(), p->end());
        if (h == 12 || h == 14) {
            EXPECT_EQ(now, last);
        } else {
            // The bound of -90 catches both missing codes, since -99 and -999 lie below it.
            for (const double v : now) ASSERT_TRUE(std::isfinite(v) && v > -90.0);
            for (int k = 1; k <= 87; ++k) ASSERT_TRUE(GPWD(k) > 0.0 && GPWD(k) <= 360.0);
        }
        last = now;
    }
    EXPECT_FALSE(RUNERR);
    // An expected message reads as severity letter, message number, line number, routine and
    // detail. Warnings and informational messages leave RUNERR false, as checked just above.
    EXPECT_EQ(messages(), (Lines{"MX W 441 9 METQA 16030509", "MX I 440 12 CHKCLM 2016030512",
                                 "MX I 460 14 SET_ME 2016030514"}));

    // The 25th call finds both files at their end. That is the normal end of the data: it raises
    // EOFHIT and adds no fourth message.
    METEXT();
    EXPECT_TRUE(EOFHIT);
    EXPECT_EQ(messages().size(), 3u);
}

// Runs up to hour 8, whose profile has levels at 10, 60 and 100 m, and checks what the reader
// leaves in the level arrays. Some values are missing on purpose, so the gradient has to be formed
// between levels that are not neighbours.
TEST_F(MetTest, ProfileLevelsOfAThreeLevelHour) {
    open_fixture("day");
    for (int h = 1; h <= 8; ++h) METEXT();
    ASSERT_EQ(NPRFLEV, 3);
    EXPECT_EQ(PLEVWD(1), 360.0);
    // Level temperatures are converted to kelvin by adding 273.16, so 285.16 stands for 12 degrees
    // Celsius.
    EXPECT_DOUBLE_EQ(PLEVTT(1), 285.16);
    // Sigma-v is derived from speed and direction spread: 3 m/s with 10 degrees gives 3 * 0.85975
    // / 5 = 0.51585, in line with the table of the Pflcnv test.
    EXPECT_NEAR(PLEVSV(1), 0.51585, 1e-5);
    EXPECT_EQ(PLEVTT(2), -999.0);
    EXPECT_EQ(PLEVSV(3), -99.0);
    EXPECT_EQ(PLEVSW(3), 0.02);
    EXPECT_EQ((std::vector<int>{PLEVTOP(1), PLEVTOP(2), PLEVTOP(3)}), (std::vector<int>{0, 0, 1}));
    // The slot after the last level holds the reset value, so nothing from an earlier hour can be
    // taken for a fourth level.
    EXPECT_EQ(PLEVHT(4), -99.0);
    // One temperature gradient, from 10 to 100 m over the missing 60 m level;
    // the hour is convective, so it keeps its sign.
    ASSERT_EQ(NPTGLEV, 1);
    // The temperature gradient is turned into one of potential temperature by adding 0.00977 K/m:
    // -1.5 / 90 + 0.00977 is about -0.0069.
    EXPECT_NEAR(PLEVPTG(1), (283.66 - 285.16) / 90.0 + 0.00977, 1e-12);
    // The gradient is assigned to the middle of its layer, (10 + 100) / 2 = 55 m.
    EXPECT_EQ(PLEVPTGZ(1), 55.0);
}

// ---- The report block ------------------------------------------------------------

TEST_F(MetTest, ReportBlockOfTheDayFixture) {
    // The block prints file names, station names and years from these globals. The test fills them
    // directly because it does not process a run input.
    SFCFILNAM = fixed("day.sfc", 200);
    PRFFILNAM = fixed("day.pfl", 200);
    METVERS = "V50000";
    SFSTANAM = fixed("SURFSTN", 40);
    UASTANAM = fixed("UPPERSTN", 40);
    UASTAYR = 2016;
    open_fixture("day");
    METEXT();
    Lines r;
    // Trailing blanks are cut so that the expected lines need not reproduce the padding of the
    // fixed-width fields.
    for (const auto& l : report()) r.push_back(std::string(rtrim(l)));
    // The terms follow the layout: 5 lines of page heading, 3 of title, 4 of files, 3 of stations,
    // 2 and 2 of scalar headings, 24 rows, 2 blanks, 2 profile headings, 1 level and 2 closing
    // lines, 50 in total. The indices below depend on this order.
    ASSERT_EQ(r.size(), 5u + 3 + 4 + 3 + 2 + 2 + 24 + 2 + 2 + 1 + 2);
    EXPECT_EQ(r[0].substr(0, 1), "\f");
    // Line by line, checked by hand against the fixture.
    EXPECT_EQ(r[6],
              std::string(36, ' ') + "*** UP TO THE FIRST 24 HOURS OF METEOROLOGICAL DATA ***");
    // The name is padded to 80 characters: 7 for "day.sfc" and 73 blanks, followed by the text of
    // the next item.
    EXPECT_EQ(r[8], "   Surface file:   day.sfc" + std::string(73, ' ') + "   Met Version: V50000");
    EXPECT_EQ(r[9], "   Profile file:   day.pfl");
    EXPECT_EQ(r[10], "   Surface format: FREE");
    EXPECT_EQ(r[11], "   Profile format: FREE");
    EXPECT_EQ(r[12], "   Surface station no.:    22222" + std::string(18, ' ') +
                         "Upper air station no.:    11111");
    // A station name fills 40 characters, 7 of text and 33 blanks, and 3 blanks separate it from
    // the next column.
    EXPECT_EQ(r[13],
              std::string(18, ' ') + "Name: SURFSTN" + std::string(33 + 3, ' ') + "Name: UPPERSTN");
    EXPECT_EQ(r[14], std::string(18, ' ') + "Year:   2016" + std::string(37, ' ') + "Year:   2016");
    EXPECT_EQ(r[15], "");
    EXPECT_EQ(r[16], " First 24 hours of scalar data");
    EXPECT_EQ(r[17],
              " YR MO DY JDY HR     H0     U*     W*  DT/DZ ZICNV ZIMCH  M-O LEN    Z0  BOWEN"
              " ALBEDO  REF WS   WD     HT  REF TA     HT");
    std::string dashes;
    for (int i = 0; i < 61; ++i) dashes += "- ";
    EXPECT_EQ(r[18], rtrim(dashes));
    // Hour h stands at row1 + h - 1. The rows show the records as the file holds them, before any
    // repair: direction 0 for hour 3, gradient 0.001 for hour 9 and temperature 999 for hour 14.
    const int row1 = 19;
    EXPECT_EQ(r[row1 + 0],
              " 16 03 05  65 01  -11.0  0.200 -9.000 -9.000 -999.  150.     40.0  0.10   1.00"
              "   0.20    2.50  230.   10.0  275.0    2.0");
    EXPECT_EQ(r[row1 + 2],
              " 16 03 05  65 03  -13.0  0.200 -9.000 -9.000 -999.  150.     40.0  0.10   1.00"
              "   0.20    2.50    0.   10.0  275.0    2.0");
    EXPECT_EQ(r[row1 + 6],
              " 16 03 05  65 07  120.0  0.400  1.000  0.010  800.  400.    -30.0  0.10   1.00"
              "   0.20    3.00  250.   10.0  285.0    2.0");
    EXPECT_EQ(r[row1 + 8],
              " 16 03 05  65 09  140.0  0.400  1.000  0.001  800.  400.    -30.0  0.10   1.00"
              "   0.20    3.00  250.   10.0  285.0    2.0");
    EXPECT_EQ(r[row1 + 11],
              " 16 03 05  65 12  170.0  0.400  1.000  0.010  800.  400.    -30.0  0.10   1.00"
              "   0.20    0.00    0.   10.0  285.0    2.0");
    EXPECT_EQ(r[row1 + 13],
              " 16 03 05  65 14  190.0  0.400  1.000  0.010  800.  400.    -30.0  0.10   1.00"
              "   0.20    3.00  250.   10.0  999.0    2.0");
    EXPECT_EQ(r[row1 + 23],
              " 16 03 05  65 24  -34.0  0.200 -9.000 -9.000 -999.  150.     40.0  0.10   1.00"
              "   0.20    2.50  230.   10.0  275.0    2.0");
    const int prof = row1 + 24;
    // Unlike the scalar rows, the profile row shows converted values. The temperature is in
    // kelvin, and sigmaV is not a column of the profile file but is computed from the speed 2.50
    // and the spread 12.0.
    EXPECT_EQ(Lines(r.begin() + prof, r.end()),
              (Lines{"", "", " First hour of profile data",
                     " YR MO DY HR HEIGHT F  WDIR    WSPD AMB_TMP sigmaA  sigmaW  sigmaV",
                     " 16 03 05 01   10.0 1  230.    2.50   278.2   12.0    0.20    0.51", "",
                     " F indicates top of profile (=1) or below (=0)"}));

    // The file stands after the first record again: the next hour is hour 2.
    METEXT();
    EXPECT_EQ(KURDAT, 16030502);
    EXPECT_EQ(messages(), Lines{});
}

// With DO_SUMMFILE set the block goes to two units, and both copies must agree. Writing it
// re-reads the input, so the test also checks that a second pass does not disturb the reading
// position.
TEST_F(MetTest, ReportBlockInTheSummaryFileAndAPageForLongProfiles) {
    const std::string summ = temp_path("summ");
    // The path is registered before the file is opened, so it is removed even if the next
    // assertion ends the test.
    made_.push_back(summ);
    ASSERT_TRUE(unit(UNIT_SUMM).open(summ, OpenMode::Replace));
    DO_SUMMFILE = true;
    Lines pfl;
    // Eleven levels at 10 to 110 m form one hour; the top flag on the last of them alone keeps
    // them together.
    for (int i = 1; i <= 11; ++i)
        pfl.push_back("16 03 05 1 " + std::to_string(10 * i) + (i == 11 ? " 1" : " 0") +
                      " 230 2.5 5 12 0.2");
    pfl.push_back(level(2));
    open_text({HEADER_LINE, stable(1), stable(2)}, pfl);
    METEXT();
    unit(UNIT_SUMM).flush();
    for (const Lines& lines : {report(), file_lines(summ)}) {
        int pages = 0, rows = 0, levels = 0;
        for (const auto& l : lines) {
            if (l.rfind("\f", 0) == 0) ++pages;
            // Scalar rows carry the day of year after two blanks and profile rows go straight to
            // the hour, so the two prefixes cannot match the same line. rfind() with position 0
            // acts as a starts-with test.
            if (l.rfind(" 16 03 05  65 0", 0) == 0) ++rows;
            if (l.rfind(" 16 03 05 01 ", 0) == 0) ++levels;
        }
        EXPECT_EQ(pages, 2);  // the 11-level profile starts a new page
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(levels, 11);
    }
    // Repositioned after each block: the next hour is record 2.
    METEXT();
    EXPECT_EQ(KURDAT, 16030502);
    EXPECT_EQ(messages(), Lines{});
    DO_SUMMFILE = false;
}

// ---- Year end in a file of several years -----------------------------------------

TEST_F(MetTest, RepeatedHeaderAtTheYearEnd) {
    open_fixture("years");
    const std::vector<int> keys = {2016123122, 2016123123, 2016123124,
                                   2017010101, 2017010102, 2017010103};
    // The repeated header must be passed over inside a call: the fourth call already delivers
    // 2017010101, and no call is spent on the header.
    for (int k : keys) {
        METEXT();
        EXPECT_EQ(KURDAT4, k);
    }
    EXPECT_EQ(JDAY, 1);
    EXPECT_FALSE(RUNERR);
    METEXT();
    EXPECT_TRUE(EOFHIT);
    EXPECT_EQ(messages(), Lines{});
    // The report block lists all six records although the header stands
    // inside its first 24 rows.
    int rows = 0;
    for (const auto& l : report())
        if (l.rfind(" 16 12 31 366", 0) == 0 || l.rfind(" 17 01 01   1", 0) == 0) ++rows;
    EXPECT_EQ(rows, 6);
}

// A repeated header with a different surface station number is reported once, on the hour that
// follows it. It is a warning, so that hour and the next are still delivered and the run stays
// valid.
TEST_F(MetTest, RepeatedHeaderWithAnotherStation) {
    open(DATA + "years_id.sfc", DATA + "years.pfl");
    for (int i = 0; i < 4; ++i) METEXT();
    EXPECT_EQ(KURDAT4, 2017010101);
    EXPECT_EQ(messages(), Lines{"MX W 530 4 METEXT SURFDATA"});
    METEXT();
    EXPECT_EQ(KURDAT4, 2017010102);
    EXPECT_FALSE(RUNERR);
}

TEST_F(MetTest, NewYearWithoutRepeatedHeader) {
    // 2016 is a leap year, so its last day is day 366. Hour 24 of that day followed by day 1 hour
    // 1 counts as consecutive, and no header is needed to change the year.
    open_text(
        {HEADER_LINE, "16 12 31 366 24 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2 NAD",
         "17 01 01 1 1 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2 NAD"},
        {level(24, 1, "16 12 31"), level(1, 1, "17 01 01")});
    METEXT();
    METEXT();
    EXPECT_EQ(KURDAT4, 2017010101);
    EXPECT_EQ(messages(), Lines{});
}

// ---- Record errors ---------------------------------------------------------------

TEST_F(MetTest, FirstRecordFieldCount) {
    struct C {
        bool dep;
        std::string record;
        Lines msgs;
    };
    // The first record decides whether the file fits the run. 19 values are one short of the plain
    // form, extra values before the mark are accepted, and the 20 values that suffice without
    // deposition are too few with it.
    const std::vector<C> cases = {
        {false,
         "16 03 05 65 1 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275",
         {"MX E 495 2 METEXT Non-DEP", "MX E 510 2 METEXT SURFFILE"}},
        {false, stable(1, " 7 7 NAD"), {}},
        {true, stable(1, " NAD"), {"MX E 495 2 METEXT with DEP", "MX E 510 2 METEXT SURFFILE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // Googletest has already run SetUp() for the test, so a case begins with TearDown() to
        // close the units and then builds a fresh state. The option is set after that, because
        // TearDown() clears it.
        TearDown();
        SetUp();
        GASDRYDEP = c.dep;
        open_text({HEADER_LINE, c.record}, {level(1)});
        METEXT();
        EXPECT_EQ(messages(), c.msgs);
        EXPECT_EQ(RUNERR, !c.msgs.empty());
        // A first record refused for its field count also ends the reading, so EOFHIT is raised
        // together with RUNERR.
        EXPECT_EQ(EOFHIT, !c.msgs.empty());
    }
}

// The end of the files and their read errors. A message about a line of a file
// names that line (the surface file's header is its line 1); the message line
// number is the record count again afterwards.
TEST_F(MetTest, EndOfFileAndBadValues) {
    // An empty surface file: E580 on the first record, where line 2 is missing.
    open_text({HEADER_LINE}, {level(1)});
    METEXT();
    EXPECT_TRUE(EOFHIT);
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages(), Lines{"MX E 580 2 METEXT SURFFILE"});
    EXPECT_EQ(LINENO, 1);

    // An integer field written as a real is a read error of line 2.
    TearDown();
    SetUp();
    open_text({HEADER_LINE, "16 03 05 65 1.5 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2"},
              {level(1)});
    METEXT();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages(), Lines{"MX E 510 2 METEXT SURFFILE"});
    EXPECT_EQ(LINENO, 1);

    // Both files end together after two hours: the end of the data, no message.
    TearDown();
    SetUp();
    // The empty last line of the profile text must not be taken for a record; the third call still
    // has to see both files ending together.
    open_text({HEADER_LINE, stable(1), stable(2)}, {level(1), level(2), ""});
    for (int h = 1; h <= 3; ++h) METEXT();
    EXPECT_TRUE(EOFHIT);
    EXPECT_FALSE(RUNERR);
    EXPECT_EQ(messages(), Lines{});
}

// One file ending while the other still holds a record is an error that
// names the file that ended and the line where its record is missing.
TEST_F(MetTest, OneFileEndingBeforeTheOtherIsAnError) {
    struct Case {
        const char* what;
        Lines sfc, pfl;
        int hours;  // calls of the reader, the last one meets the end
        std::string message;
    };
    const Case cases[] = {
        {"profile file short", {HEADER_LINE, stable(1), stable(2), stable(3)},
         {level(1), level(2)}, 3, "MX E 580 3 METEXT PROFFILE"},
        {"profile file ends inside an hour", {HEADER_LINE, stable(1), stable(2)},
         {level(1), level(2, 0)}, 2, "MX E 580 3 METEXT PROFFILE"},
        {"surface file short", {HEADER_LINE, stable(1)}, {level(1), level(2), level(3)}, 2,
         "MX E 580 3 METEXT SURFFILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        open_text(c.sfc, c.pfl);
        for (int h = 1; h <= c.hours; ++h) {
            // Checked before each call, so that an end reported too early fails at the hour where
            // it happens.
            EXPECT_FALSE(EOFHIT);
            METEXT();
        }
        EXPECT_TRUE(EOFHIT);
        EXPECT_TRUE(RUNERR);
        EXPECT_EQ(messages(), Lines{c.message});
        EXPECT_EQ(LINENO, c.hours);
    }
}

// A bad number in a later record, met by the hour's reader or by the report
// block's re-read of the first records, names its own line.
TEST_F(MetTest, ReadErrorsNameTheLineOfTheFile) {
    // The letter stands in the place of the wind direction. As the third record after the header,
    // the line is number 4 of the file.
    const std::string bad = "16 03 05 65 3 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 x 10 275 2";
    // The report block reads up to 24 records on the first hour.
    open_text({HEADER_LINE, stable(1), stable(2), bad}, {level(1), level(2), level(3)});
    METEXT();
    EXPECT_TRUE(RUNERR);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "MX E 510 4 METDAT SURFFILE");
    EXPECT_EQ(LINENO, 1);

    // Under REPLAYHR the block is not written: the hour's reader meets it.
    TearDown();
    SetUp();
    REPLAYHR = true;
    open_text({HEADER_LINE, stable(1), stable(2), bad}, {level(1), level(2), level(3)});
    for (int h = 1; h <= 3; ++h) METEXT();
    REPLAYHR = false;
    EXPECT_TRUE(RUNERR);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "MX E 510 4 METEXT SURFFILE");
    EXPECT_EQ(LINENO, 3);

    // A bad profile line of the second hour, line 3 of the profile file.
    TearDown();
    SetUp();
    open_text({HEADER_LINE, stable(1), stable(2)},
              {level(1), level(2, 0), "16 03 05 2 20 1 230 2.5 x 12 0.2"});
    METEXT();
    METEXT();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages(), Lines{"MX E 510 3 METEXT PROFFILE"});
    EXPECT_EQ(LINENO, 2);
}

// A split record is treated differently by position. The first record is refused when its first
// line is short, because the field count is taken from that line; a later record may go on to the
// next line.
TEST_F(MetTest, ContinuedRecordAndVersionWarning) {
    // A record split over two lines, then records without the marks: W394 once.
    open_text({HEADER_LINE, "16 03 05 65 1 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2",
               "2.5 230 10 275 2 7", stable(2, ""), stable(3, ""), stable(4, " ADJ")},
              {level(1), level(2), level(3), level(4)});
    METEXT();
    // The first line has 15 fields: too few.
    EXPECT_EQ(messages(), (Lines{"MX E 495 2 METEXT Non-DEP", "MX E 510 2 METEXT SURFFILE"}));

    TearDown();
    SetUp();
    // The third record has 19 values and finds its last one on the following line, so five lines
    // give four hours. Records 2 and 3 both lack the mark, but the warning appears once, for
    // record 2.
    open_text({HEADER_LINE, stable(1), stable(2, ""),
               "16 03 05 65 3 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275", "2",
               stable(4, " ADJ")},
              {level(1), level(2), level(3), level(4)});
    for (int h = 1; h <= 4; ++h) {
        METEXT();
        EXPECT_EQ(KURDAT, 16030500 + h);
    }
    EXPECT_TRUE(NADADJ);
    EXPECT_EQ(messages(), Lines{"MX W 394 2 METEXT No NAD/ADJ"});
}

// Covers two disagreements between the files: a profile of another hour than the surface record,
// and a profile with more levels than the arrays hold.
TEST_F(MetTest, ProfileMismatchAndTooManyLevels) {
    open_text({HEADER_LINE, stable(1)}, {level(2)});
    METEXT();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages(), Lines{"MX E 456 1 CMPDAT 16030501"});

    TearDown();
    SetUp();
    Lines pfl;
    // These 51 levels all announce a successor, and the line after the loop closes the profile as
    // level 52. The arrays take 50 levels.
    for (int i = 1; i <= 51; ++i)
        pfl.push_back("16 03 05 1 " + std::to_string(10 * i) + " 0 230 2.5 5 12 0.2");
    pfl.push_back("16 03 05 1 999 1 231 3.5 5 12 0.2");
    pfl.push_back(level(2));
    open_text({HEADER_LINE, stable(1), stable(2)}, pfl);
    METEXT();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(NPRFLEV, 50);
    // Surplus levels are written over the last slot. Slot 49 therefore keeps 490 m, while slot 50
    // ends with the 999 m level and its top flag.
    EXPECT_EQ(PLEVHT(50), 999.0);
    EXPECT_EQ(PLEVTOP(50), 1);
    EXPECT_EQ(PLEVHT(49), 490.0);
    EXPECT_EQ(messages(), Lines{"MX E 465 1 METEXT 50"});
    // The profile file stays in step: the next hour reads its own level.
    RUNERR = false;
    METEXT();
    EXPECT_EQ(NPRFLEV, 1);
    EXPECT_EQ(PRFKEY, 16030502);
    EXPECT_FALSE(RUNERR);
}

// ---- Deposition terms ------------------------------------------------------------

TEST_F(MetTest, DepositionTerms) {
    // The arguments are Obukhov length, temperature, albedo, Bowen ratio, heat flux and cloud
    // cover, as the record read further down confirms with the same result. The next three calls
    // each change one of them: a stable length, an albedo of 1 or a Bowen ratio of 0 gives zero.
    EXPECT_NEAR(net_radiation(-30, 290, 0.2, 1, 100, 5), 657.86, 0.01);
    EXPECT_EQ(net_radiation(50, 290, 0.2, 1, 100, 5), 0.0);
    EXPECT_EQ(net_radiation(-30, 290, 1.0, 1, 100, 5), 0.0);
    EXPECT_EQ(net_radiation(-30, 290, 0.2, 0, 100, 5), 0.0);

    const SoilMoisture start{0.0, 180.0, 0.9, 0.0};
    const SoilMoisture s = soil_moisture(293.15, 0.0, 0.0, start);
    EXPECT_NEAR(s.satvap, 2.35775, 1e-5);
    EXPECT_NEAR(s.soilw, 179.665, 1e-3);
    // The factor is the soil water over 200: 179.665 / 200 gives 0.89832, just as the starting
    // pair is 180 / 200 = 0.9.
    EXPECT_NEAR(s.soilfac, 0.89832, 1e-5);
    // The new soil water is also stored as the previous value, ready for the step of the next
    // hour.
    EXPECT_EQ(s.soilwprv, s.soilw);
    // A negative rate, and a temperature of exactly 0 K (the missing value),
    // leave the carried terms alone.
    for (const double ta : {293.15, 0.0}) {
        // Each pass has one bad input and one good one: a valid temperature with rate -9, then a
        // missing temperature with rate 1. Either alone must stop the update.
        const SoilMoisture n = soil_moisture(ta, ta == 0.0 ? 1.0 : -9.0, 0.0, start);
        EXPECT_EQ(n.soilw, 180.0);
        EXPECT_EQ(n.soilfac, 0.9);
        EXPECT_EQ(n.satvap, 0.0);
        EXPECT_TRUE(std::isfinite(n.soilw));
    }

    // Through the reader: the 25-field form with gas dry deposition.
    GASDRYDEP = true;
    // The last five values are precipitation code, rate, humidity, pressure and cloud cover. Hour
    // 1 has a missing rate of -9, and hour 2 has temperature 0, which makes it a missing hour.
    open_text(
        {HEADER_LINE,
         "16 03 05 65 1 100 0.4 1 0.01 800 400 -30 0.1 1 0.2 3 250 10 290 2 11 -9 50 1000 5 "
         "NAD",
         "16 03 05 65 2 100 0.4 1 0.01 800 400 -30 0.1 1 0.2 3 250 10 0 2 11 1 50 1000 5 NAD"},
        {level(1), level(2)});
    METEXT();
    // The report block's rows of the 25-field form, as read.
    Lines r;
    for (const auto& l : report()) r.push_back(std::string(rtrim(l)));
    const auto heading = std::find(r.begin(), r.end(), " First 24 hours of scalar data");
    ASSERT_LT(heading + 4, r.end());
    // The longer form leaves out the day of year and uses narrower columns, so its heading and
    // rows differ from those of the day fixture.
    EXPECT_EQ(*(heading + 1),
              " YR MO DY HR     H0     U*     W*  DT/DZ ZICNV ZIMCH  M-O LEN  Z0 BOWEN  ALB"
              "  REF WS   WD   HT  REF TA  HT IPCOD PRATE  RH SFCP CCVR");
    EXPECT_EQ((heading + 2)->size(), 131u);
    EXPECT_EQ(*(heading + 3),
              " 16 03 05 01  100.0  0.400  1.000  0.010  800.  400.    -30.0 0.10 1.00 0.20"
              "    3.00  250.  10.  290.0   2. 11  -9.00   50. 1000.  5");
    EXPECT_NEAR(SFCRNET, 657.86, 0.01);
    EXPECT_EQ(SOILW, 180.0);
    EXPECT_EQ(PRATE, 0.0);  // repaired after the soil-moisture step
    EXPECT_EQ(CCVR, 5);
    EXPECT_EQ(IPCODE, 11);
    METEXT();
    EXPECT_TRUE(MISSFLG);
    EXPECT_EQ(SOILW, 180.0);
    EXPECT_EQ(SATVAP, 0.0);
    // The total is 0 from the repaired rate of hour 1 plus 1 from hour 2: precipitation is summed
    // for a missing hour as well.
    EXPECT_EQ(PRECTOT, 1.0);
}

// ---- Profile level conversion ------------------------------------------------------

TEST(Pflcnv, LevelCases) {
    // The first five values are the raw level and those with the e_ prefix are the expected
    // result. The spread sth has no expected twin because the conversion must leave it as it is.
    struct C {
        double ws, wd, tt, sth, sw;
        double e_ws, e_wd, e_tt, e_sv, e_sw;
    };
    // Row 1 turns direction 0 into 360 and raises sigma-w to 0.02. Speed 0 with direction 0 makes
    // both missing, but speed 0 with direction 270 is kept. Sigma-w of 90 passes and 90.5 does
    // not. The row with a spread of 1 degree gives a sigma-v below the minimum and is raised to
    // 0.2.
    const std::vector<C> cases = {
        {5, 0, 20, 10, 0.01, 5, 360, 293.16, 0.85975, 0.02},
        {0, 0, 90, 10, 90, -99, -999, -999, -99, 90},
        {0, 270, -90, 10, 90.5, 0, 270, -999, -99, -99},
        {95, 200, 0, 10, -9, -99, 200, 273.16, -99, -99},
        {-1, 200, 0, 10, 1, -99, 200, 273.16, -99, 1},
        {3, 999, 0, 10, 1, 3, -999, 273.16, 3 * 0.85975 / 5, 1},
        {1, 100, 0, 1, 1, 1, 100, 273.16, 0.2, 1},
        {5, 100, 0, 99, 1, 5, 100, 273.16, -99, 1},
        {5, 100, 0, -1, 1, 5, 100, 273.16, -99, 1},
    };
    // This test has no fixture that would set the minimum, and the row with a spread of 1 degree
    // depends on it.
    SVMIN = 0.2;
    for (const auto& c : cases) {
        PFLINI();
        PLEVWS(2) = c.ws;
        PLEVWD(2) = c.wd;
        PLEVTT(2) = c.tt;
        PLEVSTH(2) = c.sth;
        PLEVSW(2) = c.sw;
        // Level 2 alone is converted. Level 1 must still hold its reset height afterwards, which
        // shows that the conversion stays on the level it is given.
        PFLCNV(2);
        SCOPED_TRACE(c.ws);
        EXPECT_EQ(PLEVWS(2), c.e_ws);
        EXPECT_EQ(PLEVWD(2), c.e_wd);
        EXPECT_NEAR(PLEVTT(2), c.e_tt, 1e-9);
        EXPECT_NEAR(PLEVSV(2), c.e_sv, 1e-5);
        EXPECT_EQ(PLEVSW(2), c.e_sw);
        EXPECT_EQ(PLEVSTH(2), c.sth);
        EXPECT_EQ(PLEVHT(1), -99.0);
    }
}

// ---- The date-sequence check ------------------------------------------------------

// Case table: (date, previous date) -> the messages as detail texts.
struct SeqCase {
    const char* name;
    int y, m, d, h;
    // The previous date. A year of 0 marks a case without a previous record.
    int py, pm, pd, ph;
    // Texts in message order, without leading padding beyond what the gap format itself has. An
    // empty list means that the step is accepted.
    Lines details;
};

// Gaps count what is missing between the dates. Hour 1 on 7 March after hour 20 on 4 March lacks
// hours 21 to 24 and two whole days. From day 65 of 2016 to day 60 of 2017 the difference 60 - 65
// - 1 is negative, so 365 is added and the year dropped: 0 years and 359 days.
const std::vector<SeqCase>& seq_cases() {
    static const std::vector<SeqCase> c = {
        {"first record", 2016, 3, 5, 1, 0, 0, 0, 0, {}},
        {"next hour", 2016, 3, 5, 2, 2016, 3, 5, 1, {}},
        {"one hour gap", 2016, 3, 5, 3, 2016, 3, 5, 1, {"16030503", "  1 hour gap"}},
        {"same record", 2016, 3, 5, 3, 2016, 3, 5, 3, {"16030503"}},
        {"23 hours on", 2016, 3, 6, 2, 2016, 3, 5, 3, {"16030602"}},
        {"hour 1 after hour 20", 2016, 3, 5, 1, 2016, 3, 4, 20, {"16030501"}},
        {"hour 1 days after hour 20", 2016, 3, 7, 1, 2016, 3, 4, 20, {"16030701", " 4hr &   2dy"}},
        {"a day missing", 2016, 3, 5, 1, 2016, 3, 3, 24, {"16030501", "  1 day gap"}},
        {"new year", 2017, 1, 1, 1, 2016, 12, 31, 24, {}},
        {"new year, a day missing", 2017, 1, 1, 1, 2016, 12, 30, 24, {"17010101", "  1 day gap"}},
        {"new year after hour 20",
         2017,
         1,
         1,
         1,
         2016,
         12,
         31,
         20,
         {"17010101", "17010101", "  0 day gap"}},
        {"two years missing", 2019, 1, 1, 1, 2016, 12, 31, 24, {"19010101", "  2 year gap"}},
        {"two years and a day missing",
         2019,
         1,
         1,
         1,
         2016,
         12,
         30,
         24,
         {"19010101", "  1 day gap", "19010101", "  2 year gap"}},
        {"century", 2000, 1, 1, 1, 1999, 12, 31, 24, {}},
        {"century, one hour missing", 2000, 1, 1, 2, 1999, 12, 31, 24, {"00010102"}},
        {"a year and days", 2017, 3, 6, 1, 2016, 3, 3, 24, {"17030601", " 1 yr;  1 dy"}},
        {"year later, earlier day", 2017, 3, 1, 1, 2016, 3, 5, 24, {"17030101", " 0 yr;359 dy"}},
        {"hour 0", 2016, 3, 5, 0, 2016, 3, 4, 20, {}},
    };
    return c;
}

// JULIAN() returns the day through its last argument; this wraps it so that it can be used in an
// expression.
int jday_of(int y, int m, int d) {
    int j = 0;
    JULIAN(y, m, d, j);
    return j;
}

TEST_F(MetTest, DateSequenceCases) {
    for (const auto& c : seq_cases()) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The state that the reader would leave is written straight into the globals, so CHKDAT()
        // can be tested without files. Short keys drop the century, and 2000 becomes 00, which is
        // why the four-digit years are set as well.
        KURDAT = static_cast<int>(date_key(c.y % 100, c.m, c.d, c.h));
        PRVKURDAT = c.py == 0 ? 0 : static_cast<int>(date_key(c.py % 100, c.pm, c.pd, c.ph));
        IHOUR = c.h;
        PRVHOUR = c.ph;
        JDAY = jday_of(c.y, c.m, c.d);
        PRVJDAY = c.py == 0 ? 0 : jday_of(c.py, c.pm, c.pd);
        IYYYY = c.y;
        PRVYYYY = c.py;
        CHKDAT();
        Lines got;
        for (const auto& r : records()) {
            EXPECT_EQ(r.substr(0, 7), "MX E450");
            // The detail occupies 12 columns of the message record, starting at offset 74.
            got.push_back(std::string(trim(r.substr(74, 12))).empty() ? "" : r.substr(74, 12));
        }
        Lines want;
        // Details are right-aligned in their field, so the expected text is padded on the left. It
        // must not exceed 12 characters, since the subtraction is unsigned; the longest entries
        // fill the field exactly.
        for (const auto& d : c.details) want.push_back(std::string(12 - d.size(), ' ') + d);
        EXPECT_EQ(got, want);
        EXPECT_EQ(RUNERR, !want.empty());
    }
}

TEST_F(MetTest, DateSequenceOptions) {
    open_text({HEADER_LINE, stable(1), stable(1), stable(3)}, {level(1), level(1), level(3)});
    // WARNCHKD lowers message 450 to a warning. The repeated hour 1 gives one message and the jump
    // to hour 3 gives two, the date and the gap, without stopping the run.
    WARNCHKD = true;
    for (int i = 0; i < 3; ++i) METEXT();
    EXPECT_FALSE(RUNERR);
    EXPECT_EQ(messages(), (Lines{"MX W 450 2 CHKDAT 16030501", "MX W 450 3 CHKDAT 16030503",
                                 "MX W 450 3 CHKDAT 1 hour gap"}));

    for (const bool event : {false, true}) {
        TearDown();
        SetUp();
        // The two passes switch off the check in different ways, first by NOCHKD and then by an
        // event run. The repeated hour goes unreported in both.
        NOCHKD = !event;
        EVENTRUN = event;
        open_text({HEADER_LINE, stable(1), stable(1)}, {level(1), level(1)});
        METEXT();
        METEXT();
        EXPECT_EQ(messages(), Lines{});
    }
}

// ---- Missing-value tests and repairs ----------------------------------------------

TEST(Chkmsg, MissingValueCases) {
    struct C {
        const char* name;
        double ws, wd, ta, mol, zic, zim, fv, cv;
        bool missing;
    };
    // Each row departs from a valid hour. The sign of the length decides what is required: ZICNV
    // of -999 counts as missing with length -50 and is accepted with length 50, and w* follows the
    // same rule.
    const std::vector<C> cases = {
        {"valid", 3, 250, 285, -30, 800, 400, 0.4, 1, false},
        {"speed 90", 90, 250, 285, -30, 800, 400, 0.4, 1, true},
        {"speed negative", -1, 250, 285, -30, 800, 400, 0.4, 1, true},
        {"direction 999", 3, 999, 285, -30, 800, 400, 0.4, 1, true},
        {"direction -9", 3, -9, 285, -30, 800, 400, 0.4, 1, true},
        {"temperature 999", 3, 250, 999, -30, 800, 400, 0.4, 1, true},
        {"temperature 0", 3, 250, 0, -30, 800, 400, 0.4, 1, true},
        {"length missing", 3, 250, 285, -99999, 800, 400, 0.4, 1, true},
        {"convective, ZICNV missing", 3, 250, 285, -50, -999, 400, 0.4, 1, true},
        {"stable, ZICNV missing", 3, 250, 285, 50, -999, 400, 0.4, 1, false},
        {"ZIMCH missing", 3, 250, 285, 50, -999, -999, 0.4, 1, true},
        {"u* 9", 3, 250, 285, 50, -999, 400, 9, 1, true},
        {"convective, w* missing", 3, 250, 285, -50, 800, 400, 0.4, -9, true},
        {"stable, w* missing", 3, 250, 285, 50, -999, 400, 0.4, -9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missing_values(c.ws, c.wd, c.ta, c.mol, c.zic, c.zim, c.fv, c.cv), c.missing)
            << c.name;
}

TEST_F(MetTest, RangeChecksAndRepairs) {
    // set alters a valid stable hour before the call and check looks at the result afterwards. A
    // null check leaves the messages as the sole expectation.
    struct C {
        const char* name;
        std::function<void()> set;
        Lines msgs;
        std::function<void()> check;
    };
    const std::vector<C> cases = {
        {"direction -5", [] { REFWDIR = -5; }, {"MX W 410 1 METQA 16030501"}, nullptr},
        {"direction 999 is missing",
         [] { REFWDIR = 999; },
         {"MX I 460 1 SET_ME 2016030501"},
         nullptr},
        {"speed 35", [] { REFWSPD = 35; }, {"MX W 420 1 METQA 16030501"}, nullptr},
        {"calm with no height",
         [] {
             // A calm hour is settled before the height is judged: with speed 0, height 0 gives
             // the calm message and no E474.
             REFWSPD = 0;
             REFWSHT = 0;
         },
         {"MX I 440 1 CHKCLM 2016030501"},
         [] { EXPECT_FALSE(RUNERR); }},
        {"no height",
         [] { REFWSHT = 0; },
         {"MX E 474 1 METQA 16030501"},
         [] { EXPECT_TRUE(RUNERR); }},
        {"height 150", [] { REFWSHT = 150; }, {"MX W 475 1 METQA 16030501"}, nullptr},
        {"temperature 200", [] { TA = 200; }, {"MX W 430 1 METQA 16030501"}, nullptr},
        {"u* 5", [] { FRICVEL = 5; }, {"MX W 432 1 METQA 16030501"}, nullptr},
        {"w* 0",
         [] { CONVVEL = 0; },
         {"MX W 438 1 METQA 16030501"},
         [] { EXPECT_EQ(CONVVEL, 0.001); }},
        {"length 0.5",
         [] { MOLEN = 0.5; },
         {"MX W 439 1 METQA 16030501"},
         [] { EXPECT_EQ(MOLEN, 1.0); }},
        {"length 0, downward flux",
         [] {
             // A length of 0 has no sign from which to repair it, so the heat flux decides:
             // downward gives the stable value 1, upward gives -1.
             MOLEN = 0;
             HEATFLX = -10;
         },
         {"MX W 439 1 METQA 16030501"},
         [] { EXPECT_EQ(MOLEN, 1.0); }},
        {"length 0, upward flux",
         [] {
             MOLEN = 0;
             HEATFLX = 10;
         },
         {"MX W 439 1 METQA 16030501"},
         [] { EXPECT_EQ(MOLEN, -1.0); }},
        {"gradient 0.001 convective",
         [] {
             // Changing the length alone would turn the hour into a missing one, because a
             // convective hour needs ZICNV and w*. They are set too, so that the gradient check is
             // reached.
             MOLEN = -20;
             ZICNV = 500;
             CONVVEL = 1;
             PTGRADZI = 0.001;
         },
         {"MX W 441 1 METQA 16030501"},
         [] { EXPECT_EQ(PTGRADZI, 0.005); }},
        {"gradient 0.2 convective",
         [] {
             MOLEN = -20;
             ZICNV = 500;
             CONVVEL = 1;
             PTGRADZI = 0.2;
         },
         {"MX W 442 1 METQA 16030501"},
         nullptr},
        {"gradient 0.001 stable", [] { PTGRADZI = 0.001; }, {}, [] { EXPECT_EQ(PTGRADZI, 0.001); }},
        {"roughness 0",
         [] { ROUGHLEN = 0; },
         {"MX W 435 1 METQA 16030501"},
         [] { EXPECT_EQ(ROUGHLEN, 0.0001); }},
        {"roughness 0 on a missing hour",
         [] {
             // The roughness floor applies to a missing hour as well, but without the range
             // warning: the missing-hour message is the single one expected.
             ROUGHLEN = 0;
             TA = 999;
         },
         {"MX I 460 1 SET_ME 2016030501"},
         [] { EXPECT_EQ(ROUGHLEN, 0.0001); }},
        {"rate -9",
         [] { PRATE = -9; },
         {},
         [] {
             EXPECT_EQ(PRATE, 0.0);
             EXPECT_EQ(PRECTOT, 0.0);
         }},
        {"rate 2", [] { PRATE = 2; }, {}, [] { EXPECT_EQ(PRECTOT, 2.0); }},
        {"missing without MISSPROC",
         [] {
             // Without MISSPROC the same message 460 changes from information to an error and sets
             // RUNERR.
             TA = 999;
             MISSPROC = false;
         },
         {"MX E 460 1 SET_ME 2016030501"},
         [] { EXPECT_TRUE(RUNERR); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LINENO = 1;
        // A valid stable hour of 2016-03-05 hour 1.
        IYY = 16, IMM = 3, IDD = 5, IHOUR = 1;
        // The profile date has to equal the surface date, or the comparison of the two files would
        // add an error to every case.
        PRFYY = 16, PRFMM = 3, PRFDD = 5, PRFHH = 1;
        HEATFLX = -11, FRICVEL = 0.2, CONVVEL = -9, PTGRADZI = -9, ZICNV = -999, ZIMCH = 150;
        MOLEN = 40, ROUGHLEN = 0.1, REFWSPD = 2.5, REFWDIR = 230, REFWSHT = 10, TA = 275;
        PRATE = 0;
        // The precipitation total accumulates over hours, so it starts at zero for the expected
        // totals of 0 and 2 to hold.
        PRECTOT = 0;
        c.set();
        // The hour is set up directly from the globals, so neither file is read and LINENO keeps
        // the 1 that appears in the messages.
        SET_METDATA();
        EXPECT_EQ(messages(), c.msgs);
        if (c.check) c.check();
    }
}

// ---- Hour set-up --------------------------------------------------------------------

TEST(Formulas, CalendarAndWind) {
    // A two-digit year below the pivot belongs to the next century: 49 gives 20 * 100 + 49, while
    // 50 stays in the 1900s. A four-digit year passes unchanged.
    EXPECT_EQ(widen_year(49, 19, 50), 2049);
    EXPECT_EQ(widen_year(50, 19, 50), 1950);
    EXPECT_EQ(widen_year(2016, 19, 50), 2016);
    // Sunday is 0 and Saturday 6. The dates include a leap day and March 1900, which follows a
    // February of 28 days.
    EXPECT_EQ(day_of_week(2024, 1, 1), 1);
    EXPECT_EQ(day_of_week(2000, 2, 29), 2);
    EXPECT_EQ(day_of_week(2016, 12, 31), 6);
    EXPECT_EQ(day_of_week(1900, 3, 1), 4);
    EXPECT_EQ(day_of_week(2015, 1, 4), 0);
    EXPECT_TRUE(month_end(12, 366, true));
    // The day is a day of the year: the end of February is 31 + 29 = 60 in a leap year and 59
    // otherwise.
    EXPECT_TRUE(month_end(2, 60, true));
    EXPECT_TRUE(month_end(2, 59, false));
    EXPECT_FALSE(month_end(2, 59, true));
    EXPECT_TRUE(month_end(1, 31, true));
    // The rotation is subtracted and the result brought back into the range above 0 up to 360: 5 -
    // 10 becomes 355, and 10 - 10 becomes 360, not 0.
    EXPECT_EQ(rotate_direction(5, 10), 355.0);
    EXPECT_EQ(rotate_direction(10, 10), 360.0);
    // A negative rotation wraps the other way.
    EXPECT_EQ(rotate_direction(355, -10), 5.0);
    EXPECT_EQ(rotate_direction(350, -10), 360.0);
    // Out-of-range directions are only shifted: a missing code stays missing.
    EXPECT_EQ(rotate_direction(999, 10), 989.0);
    EXPECT_EQ(rotate_direction(999, -10), 1009.0);
    EXPECT_EQ(rotate_direction(370, 5), 365.0);
    EXPECT_EQ(wind_category(UCAT_DEFAULT[2], UCAT_DEFAULT), 2);
    EXPECT_EQ(wind_category(11.0, UCAT_DEFAULT), 6);
    EXPECT_EQ(wind_category(0.0, UCAT_DEFAULT), 1);
    EXPECT_EQ(pg_class(-5, 0.1), 1);
    EXPECT_EQ(pg_class(-20, 0.1), 2);
    EXPECT_EQ(pg_class(20, 0.1), 6);
    EXPECT_EQ(pg_class(200, 0.1), 4);
    // A roughness of 2.0 is classed like 0.5, so a larger value does not move the class further.
    EXPECT_EQ(pg_class(-20, 2.0), pg_class(-20, 0.5));
    // Blanks and commas both separate fields, and a run of them counts as one separator: the
    // doubled comma creates no empty field.
    EXPECT_EQ(count_fields("  1,2 ,, 3  "), 3);
    EXPECT_EQ(count_fields(""), 0);
}

TEST_F(MetTest, HourSetUp) {
    // Both dates are set alike so that the files agree, and NPRFLEV of 0 keeps levels of an
    // earlier hour out of the set-up.
    auto hour = [](int iyy, int imm, int idd, int ihour) {
        IYY = iyy, IMM = imm, IDD = idd, IHOUR = ihour;
        PRFYY = iyy, PRFMM = imm, PRFDD = idd, PRFHH = ihour;
        HEATFLX = -11, FRICVEL = 0.2, CONVVEL = -9, PTGRADZI = -9, ZICNV = -999, ZIMCH = 150;
        MOLEN = 40, ROUGHLEN = 0.1, REFWSPD = 2.5, REFWDIR = 230, REFWSHT = 10, TA = 275;
        NPRFLEV = 0;
    };
    // The year is given with four digits on purpose. The set-up reduces IYY to 16 and keeps 2016
    // in IYYYY, and both short keys are built from the reduced year.
    hour(2016, 2, 29, 24);
    DO_MONTH = true;
    USEDOW = true;
    SET_METDATA();
    EXPECT_EQ(IYY, 16);
    EXPECT_EQ(IYYYY, 2016);
    EXPECT_EQ(KURDAT, 16022924);
    EXPECT_EQ(PRFKEY, 16022924);
    EXPECT_EQ(JDAY, 60);
    EXPECT_TRUE(LEAPYRFLG);
    EXPECT_TRUE(MONTHEND);
    EXPECT_EQ(SEASNO, 1);
    EXPECT_EQ(DOWCLASS, 1);
    EXPECT_EQ(DOW7, 1);  // a Monday
    EXPECT_EQ(messages(), Lines{});

    // Mixing heights floored and capped; a convective hour takes the larger.
    hour(15, 1, 4, 1);
    MOLEN = -30, CONVVEL = 1, PTGRADZI = 0.01, ZICNV = 0.4, ZIMCH = 5000;
    SET_METDATA();
    EXPECT_EQ(ZICNV, 1.0);
    EXPECT_EQ(ZIMCH, 4000.0);
    EXPECT_EQ(ZI, 4000.0);
    // The day of year of the hour before, 29 February, has been carried over before the new one
    // was computed.
    EXPECT_EQ(PRVJDAY, 60);
    EXPECT_EQ(IYYYY, 2015);
    EXPECT_EQ(DOWCLASS, 3);
    // Sunday is 7 here, whereas day_of_week() returns 0 for it.
    EXPECT_EQ(DOW7, 7);
    hour(85, 1, 4, 2);
    ZIMCH = 0.2;
    SET_METDATA();
    EXPECT_EQ(IYYYY, 1985);
    EXPECT_EQ(ZI, 1.0);
    USEDOW = DO_MONTH = false;

    // Rotation by WDROTATE, both ways, with the level directions.
    for (const double rot : {10.0, -10.0}) {
        hour(16, 3, 5, 1);
        ROTANG = rot;
        // The directions are chosen to cross north in either sense: 5 - 10 wraps to 355 and 355 +
        // 10 wraps to 5.
        REFWDIR = rot > 0 ? 5 : 355;
        NPRFLEV = 3;
        PLEVWD(1) = 10;
        // A missing level direction must not be rotated, or -999 would no longer be recognised as
        // the missing code.
        PLEVWD(2) = -999;
        PLEVWD(3) = 355;
        SET_METDATA();
        EXPECT_EQ(REFWDIR, rot > 0 ? 355.0 : 5.0);
        EXPECT_EQ(PLEVWD(1), rot > 0 ? 360.0 : 20.0);
        EXPECT_EQ(PLEVWD(2), -999.0);
        EXPECT_EQ(PLEVWD(3), rot > 0 ? 345.0 : 5.0);
    }
    ROTANG = 0;

    // The stability class with FASTAREA.
    FASTAREA = true;
    hour(16, 3, 5, 1);
    // With length -5 and roughness 0.1 the expected class is 1, the same pair that the Formulas
    // test gives to pg_class().
    MOLEN = -5, CONVVEL = 1, PTGRADZI = 0.01, ZICNV = 800;
    SET_METDATA();
    EXPECT_EQ(PGCLASS, 1);
    FASTAREA = false;
    EXPECT_FALSE(RUNERR);
}

TEST_F(MetTest, ModelledHourIsGridded) {
    // A stable hour of 2016-03-05 hour 1 with one 10 m level.
    const auto hour = [] {
        IYY = PRFYY = 16, IMM = PRFMM = 3, IDD = PRFDD = 5, IHOUR = PRFHH = 1;
        HEATFLX = -11, FRICVEL = 0.2, CONVVEL = -9, PTGRADZI = -9, ZICNV = -999, ZIMCH = 150;
        MOLEN = 40, ROUGHLEN = 0.1, REFWSPD = 2.5, REFWDIR = 230, REFWSHT = 10, TA = 275;
        REFTAHT = 2;
        NPRFLEV = 1;
        // The level is entered as converted data, in kelvin and with sigma-v already present,
        // because SET_METDATA() is called without the reading step before it.
        PLEVHT(1) = 10, PLEVWS(1) = 3, PLEVWD(1) = 240, PLEVTT(1) = 275, PLEVSV(1) = 0.4;
        PLEVSW(1) = 0.2;
        NPTGLEV = 1;
        PLEVPTG(1) = PLEVPTGZ(1) = -99;
    };

    // Before the window: not gridded.
    GPWS.fill(7.0);
    // The window starts one hour after the record, so the value 7 written into the whole speed
    // profile has to survive. Setting ISDATE back to 0 afterwards admits the same hour.
    ISDATE = 2016030502;
    hour();
    SET_METDATA();
    EXPECT_EQ(GPWS(40), 7.0);
    ISDATE = 0;

    PVMRM = true;
    URBANOPT = true;
    NURBAREAS = 1;
    // The arrays of the urban areas are allocated here for one area and 87 grid heights, since no
    // input processing has sized them.
    for (auto* a : {&UAPOP, &UAZ0, &UAZI, &UACONV, &UAFRIC, &UAMOL}) ASSERT_TRUE(a->allocate(1));
    for (auto* a : {&GPSV_U, &GPSW_U, &GPTG_U, &GPPT_U}) ASSERT_TRUE(a->allocate(87, 1));
    ASSERT_TRUE(UASTAB.allocate(1));
    UAPOP(1) = 2000000;
    UAZ0(1) = 1;
    hour();
    SET_METDATA();
    EXPECT_EQ(messages(), Lines{});
    ASSERT_EQ(ZI, 150.0);
    EXPECT_EQ(ZIGLEV, 18);  // 140 to 160 m
    EXPECT_GT(GPWS(8), 3.0);  // 20 m, above the observation
    EXPECT_EQ(GPWD(40), 240.0);
    // ZI of 150 m lies halfway between levels 18 and 19, so the interpolation weight is (150 -
    // 140) / (160 - 140) = 0.5 for all three quantities.
    EXPECT_DOUBLE_EQ(WSZI, 0.5 * (GPWS(18) + GPWS(19)));
    EXPECT_DOUBLE_EQ(SWZI, 0.5 * (GPSW(18) + GPSW(19)));
    EXPECT_DOUBLE_EQ(PTZI, 0.5 * (GPPT(18) + GPPT(19)));
    EXPECT_DOUBLE_EQ(SWRESID, 0.02 * WSZI);  // no sigma-w at or above ZI
    // The mean of sigma-v from the surface to ZI by the trapezoid rule.
    double sum = 0.0;
    for (int k = 1; k < 18; ++k) sum += (GLEVHT(k + 1) - GLEVHT(k)) * (GPSV(k) + GPSV(k + 1)) / 2;
    // The last layer is cut at ZI: it is 10 m thick, not 20, and uses the value interpolated there
    // as its upper end. The sum is then divided by the full 150 m.
    sum += (150.0 - 140.0) * (GPSV(18) + SVZI) / 2;
    EXPECT_NEAR(SVBLZI, sum / 150.0, 1e-12);
    EXPECT_NEAR(GPEPS(10), 0.78 * std::pow(GPSW(10), 3) / (0.46 * 150.0), 1e-15);
    // The urban layer of the hour, with the rural profiles saved.
    EXPECT_EQ(RURALFV, 0.2);
    EXPECT_EQ(RURALMOL, 40.0);
    // The population of 2,000,000 gives an urban height of 400 m, well above the rural 150 m, so
    // the loop below checks levels on both sides of it.
    EXPECT_NEAR(UAZI(1), 400.0, 1e-9);
    for (int k = 1; k <= 87; ++k) {
        ASSERT_EQ(GPSV_R(k), GPSV(k));
        ASSERT_EQ(GPPT_R(k), GPPT(k));
        ASSERT_EQ(GPTG_U(k, 1), GLEVHT(k) <= UAZI(1) ? 0.00001 : GPTG(k));
        ASSERT_GT(GPPT_U(k, 1), 0.0);
    }
    // At the 2 m height of the temperature the urban potential temperature is the measured 275 K
    // plus 0.00977 * 2, which anchors the profile.
    EXPECT_NEAR(GPPT_U(4, 1), 275.0 + 0.00977 * 2.0, 1e-12);  // at the temperature height
}

TEST_F(MetTest, ReplayedHourRepeatsNoMessage) {
    // A restored missing hour with a bad date key and odd values: only the
    // floors, the calendar classes, the mixing height, the category and the
    // class are redone.
    REPLAYHR = true;
    USEDOW = true;
    // The two years disagree on purpose. 4 January is a Sunday in 2015 and a Monday in 2016, so
    // the expected DOW7 shows that the calendar uses IYYYY.
    IYY = 16, IMM = 1, IDD = 4, IHOUR = 3, IYYYY = 2015;
    // Invented keys that no date would produce: if the set-up rebuilt the date, they would be
    // overwritten.
    KURDAT = 123, KURDAT4 = 456, PRFKEY = 789;
    MISSFLG = true, CALMFLG = false, STABFLG = true, CONVFLG = false;
    // On an ordinary hour the length would become 1, the roughness 0.0001 and the direction 5 - 10
    // = 355. Their unchanged values show that repairs and rotation are not applied a second time.
    ZICNV = 0.5, ZIMCH = 9000, MOLEN = 0.5, REFWSPD = 2.5, REFWDIR = 5, ROTANG = 10;
    ROUGHLEN = 0, TA = 999;
    SET_METDATA();
    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(KURDAT, 123);
    EXPECT_EQ(KURDAT4, 456);
    EXPECT_EQ(IYY, 16);
    EXPECT_TRUE(MISSFLG);
    EXPECT_EQ(ZICNV, 1.0);
    EXPECT_EQ(ZIMCH, 4000.0);
    EXPECT_EQ(ZI, -999.0);
    EXPECT_EQ(REFWDIR, 5.0);
    EXPECT_EQ(MOLEN, 0.5);
    EXPECT_EQ(ROUGHLEN, 0.0);
    EXPECT_EQ(SEASNO, 1);
    EXPECT_EQ(DOW7, 7);  // 2015-01-04, a Sunday
    EXPECT_EQ(WSCATNO, 2);
    EXPECT_FALSE(RUNERR);
    REPLAYHR = USEDOW = false;
    ROTANG = 0;
}

// The long key yyyymmddhh is held in a 32-bit int, whose largest value is 2147483647. The last
// hour of 2147, 2147123124, fits, but a key of 2148 would not.
TEST_F(MetTest, YearsBeyond2147AreRefused) {
    struct C {
        int century, pivot, iyy;
        const char* detail;
    };
    // A year in the file, and a two-digit year in a window the pre-scan let
    // through for a SURFDATA year of 2200.
    for (const C& c : {C{19, 50, 2148, "YR= 2148"}, C{22, 0, 15, "YR= 2215"},
                       C{19, 50, 2147483647, "YR= ****"}}) {
        SCOPED_TRACE(c.detail);
        TearDown();
        SetUp();
        // Century 22 with pivot 0 widens the two-digit 15 to 2215. The largest int does not fit
        // the detail's year field, which is then filled with asterisks.
        CENTURY = c.century;
        YRPIVOT = c.pivot;
        IYY = PRFYY = c.iyy;
        IMM = PRFMM = 1;
        IDD = PRFDD = 1;
        IHOUR = PRFHH = 1;
        REFWSPD = 2.5, REFWDIR = 230, REFWSHT = 10, TA = 275, MOLEN = 40, ZIMCH = 150;
        FRICVEL = 0.2, ROUGHLEN = 0.1;
        SET_METDATA();
        EXPECT_TRUE(RUNERR);
        // A refused year leaves the key at the last accepted value, so later comparisons work with
        // a number that has not overflowed.
        EXPECT_EQ(KURDAT4, 2147123124);
        ASSERT_FALSE(records().empty());
        EXPECT_EQ(brief(records().front()), std::string("MX E 365 0 SET_DA ") + c.detail);
    }
    // 2147 is accepted.
    TearDown();
    SetUp();
    IYY = PRFYY = 2147;
    IMM = PRFMM = 12;
    IDD = PRFDD = 31;
    IHOUR = PRFHH = 24;
    REFWSPD = 2.5, REFWDIR = 230, REFWSHT = 10, TA = 275, MOLEN = 40, ZIMCH = 150;
    FRICVEL = 0.2, ROUGHLEN = 0.1;
    SET_METDATA();
    EXPECT_EQ(KURDAT4, 2147123124);
    EXPECT_FALSE(RUNERR);
}

// ---- First-hour checks -------------------------------------------------------------

TEST_F(MetTest, FirstHourChecks) {
    // set prepares the options before the files are opened, and hour is the hour of the first and
    // only record, used in both files.
    struct C {
        const char* name;
        std::function<void()> set;
        int hour;
        Lines msgs;
        std::function<void()> check;
    };
    const std::vector<C> cases = {
        {"hour 5 with an 8-hour period",
         [] {
             NUMAVPER = 1;
             AVELEN.allocate(1);
             AVELEN(1) = 8;
         },
         5,
         {"MX W 488 1 METEXT FirstDay"},
         nullptr},
        {"hour 5 with 1-hour NO2 and MAXDCONT",
         [] {
             NUMAVPER = 1;
             AVELEN.allocate(1);
             AVELEN(1) = 1;
             // Message 491 carries the letter E, but this case expects RUNERR to stay false, so
             // the letter alone does not tell whether the run is stopped.
             NO2_1HR = DO_MAXDCONT = true;
             NYEARS = 1;
         },
         5,
         {"MX E 491 1 METEXT First Hr= 05"},
         [] { EXPECT_FALSE(RUNERR); }},
        {"SURFDATA year 2015",
         [] { SFSTAYR = 2015; },
         1,
         {"MX W 492 1 METEXT StartYR 2016"},
         [] { EXPECT_EQ(SFSTAYR, 2016); }},
        {"SURFDATA year 2015 with DAYRANGE",
         [] {
             // A differing SURFDATA year is normally a warning and is replaced by the year of the
             // data. With DAYRANGE given it becomes an error.
             SFSTAYR = 2015;
             KWCOUNT_ME(ME_DAYRANGE) = 1;
         },
         1,
         {"MX E 493 1 METEXT StartYR 2016"},
         [] { EXPECT_TRUE(RUNERR); }},
        {"start before the file",
         [] {
             STARTEND_GIVEN = true;
             // The window opens on 4 March and the first record is of 5 March. Message 483 names
             // the date of the record, while the restart case below names the start date.
             ISDATE = 2016030401;
         },
         1,
         {"MX E 483 1 METEXT 16030501"},
         [] { EXPECT_TRUE(RUNERR); }},
        {"restart before the file",
         [] {
             DO_INITFILE = true;
             ISDATE = 2016030401;
         },
         1,
         {"MX E 484 1 METEXT 16030401"},
         nullptr},
        {"annual averages start at the first record",
         [] { DO_ANNUAL = true; },
         1,
         {},
         [] {
             // The start of the window is taken from the first record, and the year ends the day
             // before at hour 24, here 4 March.
             EXPECT_EQ(ISDATE, 2016030501);
             EXPECT_EQ((std::vector<int>{STYR, STMON, STDAY, STHR, STJDAY}),
                       (std::vector<int>{2016, 3, 5, 1, 65}));
             EXPECT_EQ((std::vector<int>{YEMON, YEDAY, YEHOUR}), (std::vector<int>{3, 4, 24}));
         }},
        {"multi-year restart after the file start",
         [] {
             DO_MULTYEAR = DO_INITFILE = true;
             ISDATE = 2016030601;
         },
         1,
         {"MX E 487 1 METEXT 16030601"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.set();
        open_text({HEADER_LINE, stable(c.hour)}, {level(c.hour)});
        METEXT();
        EXPECT_EQ(messages(), c.msgs);
        if (c.check) c.check();
    }

    // A first record of 1 March hour 1 with ANNUAL averages: the year ends on
    // 29 February hour 24.
    TearDown();
    SetUp();
    DO_ANNUAL = true;
    open_text(
        {HEADER_LINE, "16 03 01 61 1 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2 NAD"},
        {level(1, 1, "16 03 01")});
    METEXT();
    EXPECT_EQ((std::vector<int>{YEMON, YEDAY, YEHOUR}), (std::vector<int>{2, 29, 24}));

    // A four-digit year outside the two-digit window of SURFDATA 2016 is
    // compared and reported as written.
    TearDown();
    SetUp();
    // The window becomes 2015 to 2114, in which a two-digit 10 would mean 2110. The file's 2010
    // has to be used as written and not go through the window.
    CENTURY = 20;
    YRPIVOT = 15;
    SFSTAYR = 2016;
    open_text(
        {HEADER_LINE, "2010 03 05 64 1 -11 0.2 -9 -9 -999 150 40 0.1 1 0.2 2.5 230 10 275 2 NAD"},
        {level(1, 1, "2010 03 05")});
    METEXT();
    EXPECT_EQ(IYYYY, 2010);
    EXPECT_EQ(messages(), Lines{"MX W 492 1 METEXT StartYR 2010"});
    EXPECT_EQ(SFSTAYR, 2010);
}

// With MAXDCONT each finished hour inside the window goes to the next hour
// slot of year slot NUMYRS + 1; hours before the window take no slot, and a
// year beyond NYEARS is refused with E482.
TEST_F(MetTest, HourStoreOfTheMaximumDailyContributions) {
    // More slots than the fixture can fill, since it has 24 records and the first two lie before
    // the window. The second dimension has a single year, matching NYEARS.
    constexpr int H = 30;
    for (auto* a : {&HEATFLX_HRS, &REFWSPD_HRS, &REFWSHT_HRS, &TA_HRS, &REFTAHT_HRS, &REFWDIR_HRS,
                    &FRICVEL_HRS, &CONVVEL_HRS, &ZICNV_HRS, &ZIMCH_HRS, &MOLEN_HRS, &PTGRADZI_HRS,
                    &ROUGHLEN_HRS, &WSZI_HRS, &SVZI_HRS, &SWZI_HRS, &WSBLZI_HRS, &SVBLZI_HRS,
                    &SWBLZI_HRS, &PTZI_HRS, &RURALFV_HRS, &RURALMOL_HRS})
        a->allocate(H, 1);
    for (auto* a : {&CALMFLG_HRS, &MISSFLG_HRS, &CONVFLG_HRS, &STABFLG_HRS, &URBLAYON_HRS})
        a->allocate(H, 1);
    ZIGLEV_HRS.allocate(H, 1);
    for (auto* a : {&GPWD_HRS, &GPWS_HRS, &GPSW_HRS, &GPSV_HRS, &GPTG_HRS, &GPPT_HRS})
        a->allocate(H, NGRIDHTS, 1);
    DO_MAXDCONT = true;
    NYEARS = 1;
    NUMYRS = 0;
    STARTEND_GIVEN = true;
    ISDATE = 2016030503;
    open_fixture("day");
    // Copies of what the reader produced for an hour. They are needed because the replay below
    // overwrites the same globals.
    struct Seen {
        double zi, gpws40, gptg20, refwdir;
        int wscatno, pgclass;
        bool calm, miss, stab;
    };
    std::vector<Seen> seen;
    // The 24th record is left unread for the check on a second year at the end of the test.
    for (int h = 1; h <= 23; ++h) {
        SCOPED_TRACE(h);
        METEXT();
        // Hours 1 and 2 precede the start of the window and leave the slot at 0; hour 3 takes slot
        // 1, so hour h is in slot h - 2.
        ASSERT_EQ(HOURSLOT, std::max(0, h - 2));
        if (h < 3) continue;
        seen.push_back(
            {ZI, GPWS(40), GPTG(20), REFWDIR, WSCATNO, PGCLASS, CALMFLG, MISSFLG, STABFLG});
        EXPECT_EQ(YEARSLOT, 1);
        EXPECT_EQ(HEATFLX_HRS(HOURSLOT, 1), HEATFLX);
        EXPECT_EQ(ZIMCH_HRS(HOURSLOT, 1), ZIMCH);
        EXPECT_EQ(bool(CALMFLG_HRS(HOURSLOT, 1)), CALMFLG);
        EXPECT_EQ(ZIGLEV_HRS(HOURSLOT, 1), ZIGLEV);
        // Samples the lowest, a middle and the highest grid level, which would reveal swapped or
        // shortened dimensions in the stored profiles.
        for (const int k : {1, 40, NGRIDHTS}) {
            EXPECT_EQ(GPWS_HRS(HOURSLOT, k, 1), GPWS(k));
            EXPECT_EQ(GPPT_HRS(HOURSLOT, k, 1), GPPT(k));
        }
    }
    EXPECT_FALSE(RUNERR);

    // Each stored hour replayed over another hour's state gives back the
    // hour's values as read, without a message.
    const std::size_t before = messages().size();
    REPLAYHR = true;
    // Going backwards, each replay after the first starts from the state of a later hour, so a
    // value that is not restored shows up as a difference.
    for (int h = static_cast<int>(seen.size()); h >= 1; --h) {
        SCOPED_TRACE(h);
        const Seen& e = seen[static_cast<std::size_t>(h - 1)];
        HOURSLOT = h;
        YEARSLOT = 1;
        MAXD_METEXT();
        EXPECT_EQ(CALMFLG, e.calm);
        EXPECT_EQ(MISSFLG, e.miss);
        EXPECT_EQ(STABFLG, e.stab);
        EXPECT_EQ(REFWDIR, e.refwdir);
        EXPECT_EQ(GPWS(40), e.gpws40);
        EXPECT_EQ(GPTG(20), e.gptg20);
        // A calm or missing hour is only counted: it is not set up again.
        if (e.calm || e.miss) continue;
        EXPECT_EQ(ZI, e.zi);
        EXPECT_EQ(WSCATNO, e.wscatno);
        EXPECT_EQ(PGCLASS, e.pgclass);
    }
    EXPECT_EQ(messages().size(), before);
    REPLAYHR = false;
    // The replay loop ends at slot 1. The slot is set back to the last one stored, so that the
    // next hour read continues at 22.
    HOURSLOT = 21;

    // Pretends that one year is complete. The next hour then belongs to year slot 2, beyond NYEARS
    // of 1; both slot counters still advance, but the hour is refused.
    NUMYRS = 1;
    METEXT();
    EXPECT_EQ(HOURSLOT, 22);
    EXPECT_EQ(YEARSLOT, 2);
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(messages().back(), "MX E 482 24 METEXT NYEARS=   1");
    STARTEND_GIVEN = false;
}

}  // namespace
}  // namespace korvan
