// The ME pathway: keywords, run window and day selection, opening of the
// meteorological files with the header checks, and SCIM sampling.
#include "met/meset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/message_state.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::brief;

using Lines = std::vector<std::string>;

// ME lines fed one by one to MECARD, with the state of a fresh run whose
// SURFDATA year the pre-scan read as 1990.
class MeTest : public testing::MessageFileTest {
  protected:
    // The settings live in globals, so a test starts from known values only if they are put back
    // here. Several table tests also call SetUp and TearDown inside their loops to give each row a
    // fresh run, so both must stand being run repeatedly within one test.
    void SetUp() override {
        MessageFileTest::SetUp();
        LOCB_START = 1;
        LOCB_KEEP = false;
        KWCOUNT_ME.fill(0);
        EVENTRUN = false;
        VARINI();
        SFSTAYR = 1990;
        // These two settle the century of a two-digit year: with them 88 is read as 1988 and 05 as
        // 2005.
        CENTURY = 19;
        YRPIVOT = 50;
        // Must differ from 3, or the NUMYEARS row could not show that the refused 2.5 is still
        // stored as 3.
        NYEARS = 5;
        ISROOT = true;
        ISNOTROOT = false;
        MODELOPTS.fill(std::string(9, ' '));
    }
    void TearDown() override {
        // The units are closed before the files are removed, because some platforms refuse to
        // delete a file that is still open.
        for (int u : {UNIT_SURF, UNIT_PROF, UNIT_SCIMSFC, UNIT_SCIMPRF}) unit(u).close();
        // made_ is not emptied, so a repeated pass meets names that are already gone. That does no
        // harm: remove returns false for a path that does not exist instead of throwing.
        for (const auto& f : made_) std::filesystem::remove(f);
        ZS.deallocate();
        FLATSRC.deallocate();
        ZELEV.deallocate();
        ZHILL.deallocate();
        NUMSRC = NUMREC = 0;
        EVENTRUN = SCIM = SCREEN = BETA = FLAT = FLATSRCS = false;
        DO_ANNUAL = DO_MULTYEAR = ADJ_U = false;
        ISROOT = true;
        ISNOTROOT = false;
        SFSTAYR = 0;
        NYEARS = 0;
        VARINI();
        MessageFileTest::TearDown();
    }

    // Splits one line and hands it to MECARD as the next line of the runstream.
    void line(const std::string& text) {
        // The line number shown in a message counts the lines fed since the last SetUp, which is
        // why the expected texts carry 1, 2, 3 after the message code.
        testing::next_runstream_line(text, "ME");
        MECARD();
    }
    void feed(const Lines& lines) {
        for (const auto& l : lines) line(l);
    }
    // A file the test writes and removes.
    std::string file(const std::string& stem, const std::string& text) {
        const std::string path = temp_path(stem);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the path is handed out.
        std::ofstream(path) << text;
        made_.push_back(path);
        return path;
    }
    // Gives a name without creating the file, for inputs that must not exist and for listings the
    // run itself should create. The name is still registered, so whatever appears there is removed
    // in TearDown.
    std::string path_of(const std::string& stem) {
        const std::string path = temp_path(stem);
        made_.push_back(path);
        return path;
    }

    std::vector<std::string> made_;
};

// The days marked in a day table.
std::vector<int> marked(const std::array<int, 367>& t) {
    // The table is indexed by day number, so entry 0 has no meaning and 367 entries are needed to
    // reach day 366. The result is in ascending order, and lists compared with it must be too.
    std::vector<int> d;
    for (int j = 1; j <= 366; ++j)
        if (t[static_cast<std::size_t>(j)] == 1) d.push_back(j);
    return d;
}

// Both ends are included: days(51, 69) holds 19 days. A last day before the first gives an empty
// list.
std::vector<int> days(int first, int last) {
    std::vector<int> d;
    for (int j = first; j <= last; ++j) d.push_back(j);
    return d;
}

// ---- Keywords -------------------------------------------------------------------

struct Case {
    const char* name;
    // Runs after SetUp and before the first line is fed; null when the row needs no special state.
    std::function<void()> before;
    Lines lines;
    // The complete expected list in order: pathway, severity letter, message code, line number,
    // reporting routine and a hint. An extra message fails the row just as a lost one does.
    Lines messages;
    // Looks at the stored settings once the messages have been compared; null when the messages
    // say enough.
    std::function<void()> check;
};

// The table is built on the first call and lives until the program ends, so the suite can ask for
// its size while tests are being registered and a test can hold a reference to its row.
const std::vector<Case>& keyword_cases() {
    static const std::vector<Case> c = {
        {"SURFDATA years in the two-digit window",
         nullptr,
         {"ME SURFDATA 14735 88", "ME UAIRDATA 14733 05 Buffalo_Airport", "ME SITEDATA 99 05"},
         {},
         [] {
             EXPECT_EQ(SFSTAID, 14735);
             EXPECT_EQ(SFSTAYR, 1988);
             // A station line without a name gets this placeholder rather than a blank.
             EXPECT_EQ(rtrim(SFSTANAM), "UNKNOWN");
             EXPECT_EQ(UASTAID, 14733);
             EXPECT_EQ(UASTAYR, 2005);
             // Names are stored in upper case, unlike the file names further down, which keep the
             // case typed.
             EXPECT_EQ(rtrim(UASTANAM), "BUFFALO_AIRPORT");
             EXPECT_EQ(OSSTAID, 99);
             EXPECT_EQ(OSSTAYR, 5);  // the on-site year is not expanded
         }},
        {"SURFDATA four-digit year, four and five parameters",
         nullptr,
         {"ME SURFDATA 14735.4 2005 Name 12.5", "ME UAIRDATA 3 1999 Upper 100.5 -200"},
         {},
         [] {
             // The identifier may be typed with a fraction; 14735.4 is stored as 14735.
             EXPECT_EQ(SFSTAID, 14735);
             EXPECT_EQ(SFSTAYR, 2005);
             EXPECT_EQ(rtrim(SFSTANAM), "NAME");
             EXPECT_EQ(SFSTAX, 0.0);  // the fourth parameter alone is ignored
             // The coordinates are taken here because both are present, as the fourth and fifth
             // parameters.
             EXPECT_EQ(UASTAX, 100.5);
             EXPECT_EQ(UASTAY, -200.0);
         }},
        {"station keyword errors",
         [] { OSSTAID = 7; },
         {"ME SURFDATA", "ME UAIRDATA 1", "ME SITEDATA 1 2 N 3 4 5", "ME SURFDATA ab 88 N x 1",
          "ME SITEDATA ab 1990"},
         {"ME E 200 1 SFDATA SURFDATA", "ME E 201 2 UADATA UAIRDATA", "ME E 202 3 ONDATA SITEDATA",
          "ME E 135 4 MECARD SURFDATA", "ME E 135 5 MECARD SITEDATA"},
         [] { EXPECT_EQ(OSSTAID, 7); }},
        {"unreadable identifier and coordinate",
         [] { OSSTAID = 7; },
         {"ME SURFDATA ab 88 N x 1", "ME SITEDATA cd 1990"},
         {"ME E 208 1 SFDATA SURFDATA", "ME E 208 1 SFDATA SURFDATA", "ME E 208 2 ONDATA SITEDATA"},
         [] {
             // An unreadable identifier becomes 0 on the SURFDATA line, and reading goes on: the
             // bad x coordinate earns a second 208 and the y coordinate after it is still stored.
             EXPECT_EQ(SFSTAID, 0);
             EXPECT_EQ(SFSTAY, 1.0);
             EXPECT_EQ(OSSTAID, 7);  // the on-site identifier is kept
             // The year is stored although the identifier on the same line was refused.
             EXPECT_EQ(OSSTAYR, 1990);
         }},
        {"WINDCATS with four values stores nothing",
         nullptr,
         {"ME WINDCATS 2 3 4 5"},
         {"ME E 200 1 WSCATS WINDCATS"},
         [] { EXPECT_EQ(UCAT, UCAT_DEFAULT); }},
        {"WINDCATS out of order is stored",
         nullptr,
         {"ME WINDCATS 2 1 5 8 10"},
         {"ME E 203 1 WSCATS UCAT"},
         [] {
             // The five values go to entries 1 to 5 behind a fixed 0.0. The order error is
             // reported only after storing, so 2.0 followed by 1.0 stays in the table.
             EXPECT_EQ(UCAT, (std::array<double, 6>{0.0, 2.0, 1.0, 5.0, 8.0, 10.0}));
         }},
        {"WINDCATS with six values stores nothing",
         nullptr,
         {"ME WINDCATS 0.5 3 5 8 10 12"},
         {"ME E 202 1 WSCATS WINDCATS"},
         nullptr},
        {"WINDCATS value below 1",
         nullptr,
         {"ME WINDCATS 0.5 3 5 8 x"},
         {"ME E 380 1 WSCATS UCAT", "ME E 208 1 WSCATS WINDCATS"},
         [] {
             // Values are judged one at a time. The too small 0.5 and the unreadable x leave
             // entries 1 and 5 at what they held, 1.54 and 10.8, while 3, 5 and 8 between them are
             // stored.
             EXPECT_EQ(UCAT, (std::array<double, 6>{0.0, 1.54, 3.0, 5.0, 8.0, 10.8}));
         }},
        {"WDROTATE limits",
         nullptr,
         {"ME WDROTATE -181"},
         {"ME E 380 1 WDROTA ROTANG"},
         [] { EXPECT_EQ(ROTANG, 0.0); }},
        {"WDROTATE of -180 is accepted",
         nullptr,
         {"ME WDROTATE -180"},
         {},
         [] { EXPECT_EQ(ROTANG, -180.0); }},
        {"PROFBASE in feet",
         nullptr,
         {"ME PROFBASE 100 FEET"},
         {},
         [] { EXPECT_DOUBLE_EQ(BASELEV, 30.48); }},
        {"PROFBASE with another units word stays in metres",
         nullptr,
         {"ME PROFBASE 100 YARDS"},
         {"ME W 203 1 PRBASE ZRUNIT"},
         [] { EXPECT_EQ(BASELEV, 100.0); }},
        {"PROFBASE below zero",
         nullptr,
         {"ME PROFBASE -5.0 METERS"},
         {"ME W 340 1 PRBASE PROFBASE"},
         [] { EXPECT_EQ(BASELEV, -5.0); }},
        {"NUMYEARS must be whole",
         nullptr,
         {"ME NUMYEARS 2.5"},
         {"ME E 208 1 NUMYR NUMYEARS"},
         [] { EXPECT_EQ(NYEARS, 3); }},
        {"repeats, unknown keywords and SCIMBYHR without SCIM",
         nullptr,
         {"ME WDROTATE 10", "ME WDROTATE 20", "ME RECTABLE 1", "ME SCIMBYHR 1 24", "ME STARTING",
          "ME STARTING"},
         {"ME E 135 2 MECARD WDROTATE", "ME E 110 3 MECARD RECTABLE", "ME E 110 4 MECARD SCIMBYHR",
          "ME E 135 6 MECARD STARTING"},
         [] { EXPECT_EQ(ROTANG, 10.0); }},
        {"an event run refuses STARTEND and DAYRANGE",
         [] { EVENTRUN = true; },
         {"ME STARTEND 1990 1 1 1990 12 31", "ME DAYRANGE 1-5"},
         {"ME E 110 1 MECARD STARTEND", "ME E 110 2 MECARD DAYRANGE"},
         [] { EXPECT_EQ(marked(DAYSEL).size(), 366u); }},
        {"SCIM refuses STARTEND and DAYRANGE on every line",
         [] { SCIM = true; },
         {"ME STARTEND 1990 1 1 1990 12 31", "ME STARTEND 1990 1 1 1990 12 31", "ME DAYRANGE 1-5"},
         {"ME E 154 1 MECARD STARTEND", "ME E 154 2 MECARD STARTEND", "ME E 154 3 MECARD DAYRANGE"},
         [] { EXPECT_EQ(ISDATE, 0); }},
        {"file names kept as typed",
         nullptr,
         {"ME SURFFILE  Data/Met.SFC", "ME PROFFILE Data/Met.PFL FB"},
         {"ME W 293 2 PROFIL format"},
         [] {
             EXPECT_EQ(rtrim(SFCFILNAM), "Data/Met.SFC");
             EXPECT_EQ(rtrim(PRFFILNAM), "Data/Met.PFL");
             // The format word FB is not used: warning 293 is given and the format becomes FREE.
             EXPECT_EQ(rtrim(PRFFMT), "FREE");
         }},
        {"file keyword errors",
         nullptr,
         {"ME SURFFILE", "ME PROFFILE a FREE c", "ME SURFFILE " + std::string(201, 'x')},
         {"ME E 200 1 SURFIL SURFFILE", "ME E 202 2 PROFIL PROFFILE", "ME E 135 3 MECARD SURFFILE"},
         [] { EXPECT_TRUE(is_blank(SFCFILNAM)); }},
        {"a file name over 200 characters is not stored",
         nullptr,
         {"ME PROFFILE " + std::string(201, 'x') + " FREE"},
         {"ME E 291 1 PROFIL 200"},
         [] { EXPECT_TRUE(is_blank(PRFFILNAM)); }},
        {"FINISHED without the mandatory keywords opens no file",
         [] { SCIM = true; },
         {"ME STARTING", "ME SURFFILE some.sfc", "ME FINISHED", "ME FINISHED"},
         {"ME E 130 3 MECARD PROFFILE", "ME E 130 3 MECARD SURFDATA", "ME E 130 3 MECARD UAIRDATA",
          "ME E 130 3 MECARD PROFBASE", "ME E 130 3 MECARD SCIMBYHR", "ME E 135 4 MECARD FINISHED"},
         [] {
             // SURFFILE was named, yet nothing is opened, because FINISHED first finds mandatory
             // keywords absent. SCIMBYHR is among them only because SCIM is on.
             EXPECT_FALSE(unit(UNIT_SURF).is_open());
             // The hours are counted even when keywords are lacking: 365 days of 1990 times 24
             // gives 8760.
             EXPECT_EQ(NHRSEL, 8760);
         }},
    };
    return c;
}

// The parameter is an index into keyword_cases(), so each row runs as a test of its own on a fresh
// fixture.
class MeKeywords : public MeTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MeKeywords, StoreTheirSettingsAndReport) {
    const Case& c = keyword_cases()[GetParam()];
    // The generated test name carries only the index, so the row's name is added to any failure
    // text.
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    feed(c.lines);
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

// Range leaves out its upper end, so the indexes run from 0 to size minus 1 and a new row is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Lines, MeKeywords,
                         ::testing::Range<std::size_t>(0, keyword_cases().size()));

// PROFBASE is the elevation of flat sources and, in flat terrain, of every
// receptor; an unreadable base changes nothing.
TEST_F(MeTest, ProfbaseSetsFlatSourceAndReceptorElevations) {
    // The arrays hold three entries but only two are in use, so entry 3 shows whether the loops
    // stop at NUMSRC.
    NUMSRC = 2;
    NUMREC = 2;
    ZS.allocate(3);
    FLATSRC.allocate(3);
    ZELEV.allocate(3);
    ZHILL.allocate(3);
    ZS.fill(5.0);
    ZELEV.fill(5.0);
    ZHILL.fill(5.0);
    // Source 2 alone is marked flat, so source 1 shows what happens to an unmarked source.
    FLATSRC(2) = true;

    // With both flags on, flat treatment goes source by source: source 2 takes the base of 10,
    // while source 1 and the receptors keep 5.
    FLAT = true;
    FLATSRCS = true;
    line("ME PROFBASE 10");
    EXPECT_EQ(ZS(1), 5.0);
    EXPECT_EQ(ZS(2), 10.0);
    EXPECT_EQ(ZELEV(1), 5.0);

    // With FLATSRCS off and FLAT still on, the whole run is flat and the marks in FLATSRC no
    // longer matter.
    FLATSRCS = false;
    // The counter is cleared before each further PROFBASE; otherwise the line would be refused as
    // a repeat with message 135 and its value never looked at.
    KWCOUNT_ME.fill(0);
    line("ME PROFBASE x");
    // FLAT alone would now lift source 1 to the base, so its unchanged 5 proves that an unreadable
    // value stops the keyword before any elevation is set.
    EXPECT_EQ(ZS(1), 5.0);
    KWCOUNT_ME.fill(0);
    line("ME PROFBASE 20 METERS extra");  // E202, then the base held so far applies
    for (int i : {1, 2}) {
        // The 10 comes from the first line; the 20 on the refused line is not taken. Source 1
        // moves from 5 to 10 now because the whole run is flat.
        EXPECT_EQ(ZS(i), 10.0);
        EXPECT_EQ(ZELEV(i), 10.0);
        EXPECT_EQ(ZHILL(i), 10.0);
    }
    EXPECT_EQ(ZS(3), 5.0);  // beyond the sources defined
    EXPECT_EQ(messages(), (Lines{"ME E 208 2 PRBASE PROFBASE", "ME E 202 3 PRBASE PROFBASE"}));
}

// NHRSEL counts the SURFDATA year's selected days; a multi-year run dumps its
// restart file once a year.
TEST_F(MeTest, FinishedCountsTheSelectedHoursOfTheDataYear) {
    // The rows cover the leap year rule: 2000 has 366 days, or 8784 hours, while 1900 has 365, or
    // 8760. The range from 20 February to 10 March covers days 51 to 69 in 2023 (19 days) and days
    // 51 to 70 in 2024 (20 days).
    struct {
        int year;
        Lines lines;
        int hours;
    } cases[] = {
        {2000, {}, 8784},
        {1900, {}, 8760},
        {2024, {"ME DAYRANGE 1-31"}, 744},
        {2023, {"ME DAYRANGE 2/20-3/10"}, 19 * 24},
        {2024, {"ME DAYRANGE 2/20-3/10"}, 20 * 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // This loop does not call SetUp, so it undoes the last row by hand. A leftover count would
        // make FINISHED a refused repeat, and leftover day marks would shrink the full years.
        KWCOUNT_ME.fill(0);
        DAYSEL.fill(1);
        DAYSELLP.fill(1);
        SFSTAYR = c.year;
        DO_MULTYEAR = true;
        feed(c.lines);
        // The mandatory keywords are absent, so FINISHED also reports errors; only the counts
        // matter here and the messages are not compared.
        line("ME FINISHED");
        EXPECT_EQ(NHRSEL, c.hours);
        // The interval follows the length of the data year, not the selected days: a DAYRANGE of
        // 31 days in 2024 still gives 366.
        EXPECT_EQ(SAVEFILE_DAYS, LEAPYR(c.year) ? 366 : 365);
    }
}

// ---- STARTEND -------------------------------------------------------------------

struct WindowCase {
    // The parameters only; the test puts the keyword in front.
    const char* line;
    bool annual;
    Lines messages;
    // Dates packed as year, month, day and hour in one integer, so 1988010101 is hour 1 of 1
    // January 1988. An isdate of 0 skips both comparisons, and the ienddate beside it is then not
    // looked at.
    int isdate, ienddate;
};

// Without hours the window runs from hour 1 of the first day to hour 24 of the last. From 15 March
// 1990 to 14 March 1991 is exactly a year, one day less draws message 480 when annual results are
// wanted, and a start at hour 24 also falls short. The row for 2150 ends at 2147123124 because a
// packed 2150010101 would exceed 2147483647, the largest 32-bit signed integer.
TEST_F(MeTest, StartendSetsTheWindowAndNeedsAFullYearForAnnualResults) {
    const WindowCase cases[] = {
        {"1988 1 1 1988 12 31", true, {}, 1988010101, 1988123124},
        {"1988 1 1 24 1988 12 31 24", true, {"ME E 480 1 STAEND STARTEND"}, 1988010124, 1988123124},
        {"1990 3 15 1991 3 14", true, {}, 1990031501, 1991031424},
        {"1990 3 15 1991 3 13", true, {"ME E 480 1 STAEND STARTEND"}, 1990031501, 1991031324},
        {"1990 3 15 1991 3 13", false, {}, 1990031501, 1991031324},
        {"1990 1 1 1 1992 1 1 1", true, {}, 1990010101, 1992010101},
        {"88 1 1 05 12 31", false, {}, 1988010101, 2005123124},
        {"2150 1 1 2150 12 31",
         false,
         {"ME E 365 1 STAEND STARTEND", "ME E 365 1 STAEND STARTEND"},
         2147123124,
         2147123124},
        {"1990 1 1 1989 12 31", true, {"ME E 203 1 STAEND END YEAR"}, 1990010101, 1989123124},
        {"1990 13 1 1990 2 30", false, {"ME E 203 1 STAEND MONTH", "ME E 203 1 STAEND DAY"}, 0, 0},
        {"1990 1 1 25 1990 12 31 0",
         false,
         {"ME E 203 1 STAEND HOUR", "ME E 203 1 STAEND HOUR"},
         0,
         0},
        {"1990 2 29 1990 12 31", false, {"ME E 370 1 JULIAN YR= 1990"}, 1990022901, 1990123124},
        // Every field is checked before the days of the year are taken.
        {"1990 2 29 1990 13 1",
         false,
         {"ME E 203 1 STAEND MONTH", "ME E 370 1 JULIAN YR= 1990"},
         1990022901,
         1990130124},
        {"1990 x 1 1990 12 31", false, {"ME E 208 1 STAEND STARTEND"}, 0, 0},
        {"1990 1 1 1990 12", false, {"ME E 201 1 STAEND STARTEND"}, 0, 2147123124},
        {"1990 1 1 1 1990 12 31", false, {"ME E 202 1 STAEND STARTEND"}, 0, 2147123124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // Set after SetUp and before the line is fed, since the full-year check is made while
        // STARTEND is being read.
        DO_ANNUAL = c.annual;
        line(std::string("ME STARTEND ") + c.line);
        EXPECT_EQ(messages(), c.messages);
        if (c.isdate != 0) {
            EXPECT_EQ(ISDATE, c.isdate);
            EXPECT_EQ(IENDDATE, c.ienddate);
        }
        // Holds for the rows with errors too: the flag tells that the keyword was used, not that
        // its window is valid.
        EXPECT_TRUE(STARTEND_GIVEN);
        TearDown();
    }
}

// The year end is one hour before the start, as month, day and hour. A start at hour 1 steps back
// to hour 24 of the day before, and a start at hour 7 of 1 March gives hour 6 of the same day.
// From 1 March it steps back to 29 February even though 1990 and 1991 are common years.
TEST_F(MeTest, StartendYearEndIsTheHourBeforeTheStart) {
    const struct {
        const char* line;
        // The day numbers follow each date's own year: 1 March is day 60 in 1990 but 61 in 1992,
        // and 31 December is 365 or 366.
        int mon, day, hour, stjday, enjday;
    } cases[] = {
        {"1990 3 15 1991 3 14", 3, 14, 24, 74, 73},
        {"1990 3 1 1991 3 14", 2, 29, 24, 60, 73},
        {"1990 1 1 1990 12 31", 12, 31, 24, 1, 365},
        {"1992 3 1 7 1992 12 31 24", 3, 1, 6, 61, 366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        line(std::string("ME STARTEND ") + c.line);
        EXPECT_EQ(YEMON, c.mon);
        EXPECT_EQ(YEDAY, c.day);
        EXPECT_EQ(YEHOUR, c.hour);
        EXPECT_EQ(STJDAY, c.stjday);
        EXPECT_EQ(ENJDAY, c.enjday);
        TearDown();
    }
}

// ---- DAYRANGE -------------------------------------------------------------------

TEST_F(MeTest, DayrangeFillsBothDayTables) {
    const struct {
        int year;
        const char* entries;
        Lines messages;
        // The days expected in DAYSEL and in DAYSELLP. 29 February has no place in a common year:
        // with a 2024 data year it falls on day 59 there, while with 1990 it is reported and taken
        // as 1 March, days 60 and 61.
        std::vector<int> common, leap;
    } cases[] = {
        {1990, "3/1-2/1", {"ME E 203 1 DAYRNG Juli Day"}, {}, {}},
        {1990, "2/20-3/10", {}, days(51, 69), days(51, 70)},
        {2024, "3/1", {}, {60}, {61}},
        {2024, "1/15 2/29", {}, {15, 59}, {15, 60}},
        {1990, "2/28 12/31", {}, {59, 365}, {59, 366}},
        {1990, "10-12 45", {}, {10, 11, 12, 45}, {10, 11, 12, 45}},
        {1990,
         "1-400 0",
         {"ME E 203 1 DAYRNG Juli Day", "ME W 350 1 DAYRNG 1-400", "ME E 203 1 DAYRNG Juli Day"},
         {},
         {}},
        {1990, "3/1-40", {"ME E 203 1 DAYRNG DAYRANGE"}, {}, {}},
        {1990,
         "x-5 13/1",
         {"ME E 208 1 DAYRNG DAYRANGE", "ME E 203 1 JULIAN MONTH", "ME E 203 1 DAYRNG Juli Day"},
         {},
         {}},
        {1990, "2/29", {"ME E 370 1 JULIAN YR= 1990"}, {60}, {61}},
        // A day below 1 names no date (not the end of the month before).
        {1990,
         "3/0 1/5-12/0",
         {"ME E 203 1 DAYRNG Juli Day", "ME E 203 1 DAYRNG Juli Day"},
         {},
         {}},
        {1990, "-5", {"ME E 203 1 FSPLIT DAYRANGE", "ME E 203 1 DAYRNG Juli Day"}, {}, {}},
        {1990, "1/2/3", {"ME E 217 1 FSPLIT DAYRANGE", "ME E 208 1 DAYRNG DAYRANGE"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        SetUp();
        // Has to follow SetUp, which puts the year back to 1990.
        SFSTAYR = c.year;
        line(std::string("ME DAYRANGE ") + c.entries);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(marked(DAYSEL), c.common);
        EXPECT_EQ(marked(DAYSELLP), c.leap);
        TearDown();
    }
}

TEST_F(MeTest, DayrangeLinesAddUpAndWarnOutsideTheWindow) {
    // 30 May is day 150 of 1990, so day 200 lies outside the window and 140-160 reaches past its
    // end.
    line("ME STARTEND 1990 1 1 1990 5 30");
    line("ME DAYRANGE 200 140-160 1-5");
    line("ME DAYRANGE 6");
    // A line without entries is an error, but it leaves the days marked so far alone.
    line("ME DAYRANGE");
    EXPECT_EQ(messages(), (Lines{"ME W 350 2 DAYRNG 200", "ME W 350 2 DAYRNG 140-160",
                                 "ME E 200 4 DAYRNG DAYRANGE"}));
    // The warnings do not drop days: 151 to 160 and 200 stay marked although the window ends at
    // day 150. The list is put together in ascending order to match marked().
    std::vector<int> expect = days(1, 6);
    for (int j : days(140, 160)) expect.push_back(j);
    expect.push_back(200);
    EXPECT_EQ(marked(DAYSEL), expect);
    EXPECT_EQ(ENJDAY, 150);
}

// A month/day entry selects its calendar date in every data year, a day-of-year
// entry its day number; the calm and missing counts follow the same choice.
TEST_F(MeTest, MonthDayEntriesSelectTheirDateInLeapAndCommonYears) {
    // The same answers are expected for both data years: the choice must depend on the year asked
    // about, not on the SURFDATA year in force when the line was read.
    for (int surfyear : {2023, 2024}) {
        SCOPED_TRACE(surfyear);
        SetUp();
        SFSTAYR = surfyear;
        line("ME DAYRANGE 3/2 100");
        // 2 March is day 61 of 2023 and day 62 of 2024.
        EXPECT_TRUE(DAYSELECTED(2023, 61));
        EXPECT_FALSE(DAYSELECTED(2023, 60));
        EXPECT_TRUE(DAYSELECTED(2024, 62));
        EXPECT_FALSE(DAYSELECTED(2024, 61));
        // Day 100 is day 100 in every year.
        EXPECT_TRUE(DAYSELECTED(2023, 100));
        EXPECT_TRUE(DAYSELECTED(2024, 100));
        EXPECT_FALSE(DAYSELECTED(2024, 101));
        // Day numbers outside 1 to 366 are answered with false; 367 would already lie beyond the
        // end of the table.
        EXPECT_FALSE(DAYSELECTED(2024, 0));
        EXPECT_FALSE(DAYSELECTED(2024, 367));

        // Four hourly messages dated 1 and 2 March in both years, with the date packed as year,
        // month, day and hour. TERRST must work out the day number for the year in each key to
        // find the two that count.
        for (const char* key : {"2024030105", "2024030205", "2023030105", "2023030205"})
            ERRHDL("MX", "METEXT", "I", "440", key);
        TERRST();
        EXPECT_EQ(CALMCOUNT, 2);  // 2 March of both years
        TearDown();
    }
}

TEST_F(MeTest, EventRunKeepsItsEventDaysByDayNumber) {
    EVENTRUN = true;
    DAYSEL.fill(0);
    // Only DAYSEL is filled. For 2024, a leap year, the answer must still come from this table, so
    // day 61 is selected and is not shifted to 62.
    DAYSEL[61] = 1;
    EXPECT_TRUE(DAYSELECTED(2024, 61));
    EXPECT_FALSE(DAYSELECTED(2024, 62));
}

// ---- MEOPEN ---------------------------------------------------------------------

// A surface-file header with the fields in their columns and extra text from
// column 100.
std::string header(const std::string& lat, int ua, int sf, const std::string& os,
                   const std::string& version, const std::string& extra = "") {
    // Latitude fills columns 1 to 10, longitude 11 to 20, and 21 to 30 stay blank.
    std::string h = fixed(lat, 10) + fixed("  90.000W", 10) + std::string(10, ' ');
    // Identifiers are right-justified in eight columns, 11111 getting three blanks in front. The
    // padding is 8 minus the number of characters in an unsigned type, so an identifier may have
    // at most eight.
    h += "UA_ID: " + fixed(std::string(8 - std::to_string(ua).size(), ' ') + std::to_string(ua), 8);
    h += "  SF_ID: " +
         fixed(std::string(8 - std::to_string(sf).size(), ' ') + std::to_string(sf), 8);
    // The 13 blanks put the version in columns 93 to 98; one more blank then starts the extra text
    // at column 100.
    h += "  OS_ID: " + fixed(os, 8) + std::string(13, ' ') + fixed(version, 6);
    if (!extra.empty()) h += " " + extra;
    return h;
}

// Checks the helper itself, so that a shifted column shows up here and not as a puzzling MEOPEN
// result. The substr offsets count from 0: offset 30 is column 31.
TEST(MeHeader, FieldsLieInTheirColumns) {
    const std::string h = header("    41.98N", 11111, 22222, "   33333", "V15181");
    EXPECT_EQ(h.substr(30, 6), "UA_ID:");
    EXPECT_EQ(h.substr(37, 8), "   11111");
    EXPECT_EQ(h.substr(47, 6), "SF_ID:");
    EXPECT_EQ(h.substr(54, 8), "   22222");
    EXPECT_EQ(h.substr(64, 6), "OS_ID:");
    EXPECT_EQ(h.substr(71, 8), "   33333");
    EXPECT_EQ(h.substr(92, 6), "V15181");
}

struct HeaderCase {
    const char* name;
    // Runs after the station identifiers are set, so it can add options or keyword counts on top
    // of them.
    std::function<void()> before;
    // Only the header record; the test adds a data record behind it.
    std::string header;
    Lines messages;
    std::function<void()> check;
};

// MEOPEN is called directly with no line read, so the messages carry line number 0. Versions 11059
// and 12344 pass with warning 396, while 11058 and 90001 are refused with error 395.
TEST_F(MeTest, MeopenChecksTheSurfaceHeader) {
    const HeaderCase cases[] = {
        {"a current version passes",
         nullptr,
         header("    41.98N", 2, 1, "", "V15181"),
         {},
         [] {
             // False here does not mean refused: a current version leaves the flag off, as does
             // the refused 11058, while the outdated but accepted 11059 turns it on.
             EXPECT_FALSE(VERSOK);
             // The header fields are kept with their full ten columns, blanks included.
             EXPECT_EQ(HDRLAT, "    41.98N");
             EXPECT_EQ(HDRLON, "  90.000W ");
             EXPECT_EQ(METVERS, "V15181");
         }},
        {"lowest outdated version",
         nullptr,
         header("    41.98N", 2, 1, "", "V11059"),
         {"ME W 396 0 MEOPEN 11059"},
         [] { EXPECT_TRUE(VERSOK); }},
        {"highest outdated version",
         nullptr,
         header("    41.98N", 2, 1, "", "V12344"),
         {"ME W 396 0 MEOPEN 12344"},
         nullptr},
        {"too old a version",
         nullptr,
         header("    41.98N", 2, 1, "", "V11058"),
         {"ME E 395 0 MEOPEN 11058"},
         [] { EXPECT_FALSE(VERSOK); }},
        {"too new a version",
         nullptr,
         header("    41.98N", 2, 1, "", "V90001"),
         {"ME E 395 0 MEOPEN 90001"},
         nullptr},
        {"a short version with leading zeros",
         nullptr,
         header("    41.98N", 2, 1, "", "V  999"),
         {"ME E 395 0 MEOPEN 00999"},
         nullptr},
        {"unreadable version skips the station checks",
         nullptr,
         header("    100.0", 9, 9, "", "VABCDE"),
         {"ME E 510 0 MEOPEN SURFFILE"},
         nullptr},
        {"SCREEN data without the SCREEN option",
         nullptr,
         header("    41.98N", 2, 1, "", "SCREEN"),
         {"ME W 398 0 MEOPEN "},
         nullptr},
        {"SCREEN data with the option",
         [] { SCREEN = true; },
         header("    41.98N", 2, 1, "", "SCREEN"),
         {},
         nullptr},
        {"the SCREEN option without SCREEN data",
         [] { SCREEN = true; },
         header("    41.98N", 2, 1, "", "V99999"),
         {"ME W 397 0 MEOPEN V99999"},
         nullptr},
        {"ADJ_U* without BETA",
         nullptr,
         header("    41.98N", 2, 1, "", "V15181", "ADJ_U*"),
         {"ME E 188 0 MEOPEN BETA Option"},
         [] { EXPECT_FALSE(ADJ_U); }},
        {"ADJ_U* with BETA",
         [] { BETA = true; },
         header("    41.98N", 2, 1, "", "V15181", "ADJ_U*"),
         {"ME W 187 0 MEOPEN Non-DFAULT"},
         [] {
             // With BETA the option is taken from the file header: the flag goes on and its label
             // is written to slot 23 of the options, with a warning. Without BETA the same header
             // is an error and the flag stays off.
             EXPECT_TRUE(ADJ_U);
             EXPECT_EQ(rtrim(MODELOPTS(23)), "ADJ_U*");
         }},
        {"THRESH_1MIN",
         nullptr,
         header("    41.98N", 2, 1, "", "V15181", "THRESH_1MIN = 0.50 m/s; ADJ_U* = x"),
         {"ME W 186 0 MEOPEN 0.50", "ME E 188 0 MEOPEN BETA Option"},
         nullptr},
        {"station mismatches",
         nullptr,
         header("    41.98N", 3, 123, "99", "V15181"),
         {"ME W 530 0 MEOPEN SURFDATA", "ME W 530 0 MEOPEN UAIRDATA"},
         nullptr},
        {"on-site mismatch with SITEDATA",
         [] { KWCOUNT_ME(ME_SITEDATA) = 1; },
         header("    41.98N", 2, 1, "99", "V15181"),
         {"ME W 530 0 MEOPEN SITEDATA"},
         nullptr},
        {"on-site identifier equal",
         [] { KWCOUNT_ME(ME_SITEDATA) = 1; },
         header("    41.98N", 2, 1, "  0.2", "V15181"),
         {},
         nullptr},
        {"latitude above 90",
         nullptr,
         header("   100.00N", 2, 1, "", "V15181"),
         {"ME E 381 0 DCDLAT 100.00N"},
         [] { EXPECT_TRUE(RUNERR); }},
        {"latitude without a hemisphere",
         nullptr,
         header("   41.98  ", 2, 1, "", "V15181"),
         {"ME E 382 0 DCDLAT 41.98"},
         [] { EXPECT_TRUE(RUNERR); }},
        {"hemisphere letter inside the number columns",
         nullptr,
         header("  41.98N  ", 2, 1, "", "V15181"),
         {"ME E 382 0 DCDLAT 41.98N"},
         nullptr},
        {"lower-case south in column 10",
         nullptr,
         header("    41.98s", 2, 1, "", "V15181"),
         {},
         [] { EXPECT_FALSE(RUNERR); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // These agree with the surface identifier 1 and upper-air identifier 2 in most of the
        // headers, so a 530 warning appears only in rows that mean to provoke it.
        SFSTAID = 1;
        UASTAID = 2;
        if (c.before) c.before();
        SFCFILNAM = fixed(file("sfc", c.header + "\n24 1 1 1 1 record two\n"), 200);
        PRFFILNAM = fixed(file("pfl", ""), 200);
        MEOPEN();
        EXPECT_EQ(messages(), c.messages);
        if (c.check) c.check();
        // The surface file stands at its first data record.
        std::string next;
        // The header must be consumed exactly once whatever its checks find, even an unreadable
        // version, or the first hour of data would be lost or the header taken for data.
        ASSERT_TRUE(unit(UNIT_SURF).read(next));
        EXPECT_EQ(next, "24 1 1 1 1 record two");
        EXPECT_TRUE(unit(UNIT_PROF).is_open());
        TearDown();
    }
}

TEST_F(MeTest, MeopenReportsFilesItCannotOpenOrRead) {
    SFCFILNAM = fixed(path_of("missing_sfc"), 200);
    PRFFILNAM = fixed(file("pfl", ""), 200);
    MEOPEN();
    EXPECT_TRUE(unit(UNIT_PROF).is_open());  // the profile file is still opened

    // The first call left the profile file open; its unit is freed so that the second call starts
    // with it closed.
    unit(UNIT_PROF).close();
    // An empty file opens without trouble but has no header to read, so it draws 510, where a file
    // that does not exist draws 500.
    SFCFILNAM = fixed(file("empty_sfc", ""), 200);
    PRFFILNAM = fixed(path_of("missing_pfl"), 200);
    MEOPEN();
    EXPECT_EQ(messages(), (Lines{"ME E 500 0 MEOPEN SURFFILE", "ME E 510 0 MEOPEN SURFFILE",
                                 "ME E 500 0 MEOPEN PROFFILE"}));
    EXPECT_TRUE(FATAL);
}

// The whole pathway through FINISHED opens the files named on it.
TEST_F(MeTest, FinishedOpensTheFilesOfACompletePathway) {
    // The header carries the same station identifiers as the SURFDATA and UAIRDATA lines below; a
    // difference would add 530 warnings and break the empty message list.
    const std::string sfc = file("sfc", header("    41.98N", 11111, 22222, "", "V15181") + "\n");
    const std::string pfl = file("pfl", "");
    feed({"ME STARTING", "ME SURFFILE " + sfc, "ME PROFFILE " + pfl, "ME SURFDATA 22222 1990",
          "ME UAIRDATA 11111 1990", "ME PROFBASE 0.0", "ME FINISHED"});
    EXPECT_EQ(messages(), Lines{});
    EXPECT_TRUE(unit(UNIT_SURF).is_open());
    EXPECT_TRUE(unit(UNIT_PROF).is_open());
}

// ---- SCIMBYHR -------------------------------------------------------------------

TEST_F(MeTest, ScimbyhrSamplingAndListings) {
    // The start hour and the interval are required, and file names come as a pair. Two further
    // numbers are accepted but ignored with warning 157. One listing name without the other, or a
    // third lone number, is refused as too few parameters.
    SCIM = true;
    const std::string sfc = path_of("Scim_Sfc");
    const std::string pfl = path_of("Scim_Pfl");
    const struct {
        std::string params;
        // A process that is not the root reads the same settings but must not create the listing
        // files.
        bool root;
        Lines messages;
        // Whether both listing files should be open after the line.
        bool listing;
    } cases[] = {
        {"1 24", true, {}, false},
        {"1 24 1 2", true, {"ME W 157 1 SCIMIT SCIMBYHR"}, false},
        {"1 24 1 2 " + sfc + " " + pfl, true, {"ME W 157 1 SCIMIT SCIMBYHR"}, true},
        {"1 24 " + sfc + " " + pfl, true, {}, true},
        {"1 24 " + sfc + " " + pfl, false, {}, false},
        {"25 0", true, {"ME E 380 1 SCIMIT StartHr", "ME E 380 1 SCIMIT NRegInt"}, false},
        {"x 3", true, {"ME E 208 1 SCIMIT SCIMBYHR", "ME E 380 1 SCIMIT StartHr"}, false},
        {"1", true, {"ME E 201 1 SCIMIT SCIMBYHR"}, false},
        {"1 2 3", true, {"ME E 201 1 SCIMIT SCIMBYHR"}, false},
        {"1 2 3 4 5 6 7", true, {"ME E 202 1 SCIMIT SCIMBYHR"}, false},
        {"1 24 " + sfc + " " + std::string(201, 'p'), true, {"ME E 291 1 SCIMIT 200"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        SetUp();
        SCIM = true;
        ISROOT = c.root;
        // The two flags are separate globals and have to be kept opposite by hand.
        ISNOTROOT = !c.root;
        KWCOUNT_ME(ME_SURFFILE) = KWCOUNT_ME(ME_PROFFILE) = 1;  // named on earlier lines
        line("ME SCIMBYHR " + c.params);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(unit(UNIT_SCIMSFC).is_open(), c.listing);
        EXPECT_EQ(unit(UNIT_SCIMPRF).is_open(), c.listing);
        // Each pass removes its files at the end, so a file found here was created by this row.
        EXPECT_EQ(std::filesystem::exists(sfc), c.listing);
        if (c.params.find(sfc) != std::string::npos) {
            // The flag records that listings were asked for, not that they are open: it is set on
            // a process that is not the root, and also when the second name is too long.
            EXPECT_TRUE(SCIMLIST);
            EXPECT_EQ(rtrim(SCIMSFCFIL), sfc);  // the case typed is kept
        }
        if (c.messages.empty()) {
            EXPECT_EQ(SCIMHR1, 1);
            EXPECT_EQ(NREGINT, 24);
        }
        TearDown();
        std::filesystem::remove(sfc);
        std::filesystem::remove(pfl);
    }
}

// A listing named like an input file would destroy it: it is refused.
TEST_F(MeTest, ScimListingNeverOverwritesAnInputFile) {
    SCIM = true;
    // The file has contents so that damage would show: opening it for a new listing would empty
    // it.
    const std::string sfc = file("sfc", "header\nrecord\n");
    const std::string listing = path_of("listing");
    feed(
        {"ME SURFFILE " + sfc, "ME PROFFILE other.pfl", "ME SCIMBYHR 1 24 " + sfc + " " + listing});
    EXPECT_EQ(messages(), (Lines{"ME E 500 3 SCIMIT SCIMBYHR"}));
    EXPECT_FALSE(unit(UNIT_SCIMSFC).is_open());
    // Each listing is judged by itself, so refusing one does not hold back the other.
    EXPECT_TRUE(unit(UNIT_SCIMPRF).is_open());
    EXPECT_EQ(testing::file_lines(sfc), (Lines{"header", "record"}));
}

// The input files may be named after the SCIMBYHR line, and the listings may
// name any file the run has open: none of them is overwritten.
TEST_F(MeTest, ScimListingNeverOverwritesAFileNamedLaterOrOpen) {
    SCIM = true;
    const std::string sfc = file("sfc", "header\nrecord\n");
    const std::string pfl = file("pfl", "profile\n");
    const std::string listing = path_of("listing");
    // When SCIMBYHR is read, the clash with the profile file cannot be seen yet, because PROFFILE
    // comes two lines later.
    feed({"ME STARTING", "ME SCIMBYHR 1 24 " + listing + " " + pfl, "ME SURFFILE " + sfc,
          "ME PROFFILE " + pfl});
    EXPECT_FALSE(unit(UNIT_SCIMSFC).is_open());  // opened once the input files are known
    line("ME FINISHED");
    EXPECT_EQ(testing::file_lines(pfl), (Lines{"profile"}));
    EXPECT_TRUE(unit(UNIT_SCIMSFC).is_open());
    EXPECT_FALSE(unit(UNIT_SCIMPRF).is_open());
    const Lines m = messages();
    EXPECT_EQ(std::count(m.begin(), m.end(), "ME E 500 5 SCIMIT SCIMBYHR"), 1);

    // A listing named like a file open on a unit of the run.
    TearDown();
    // A new run in the same test; TearDown has just deleted the files made so far, so the next
    // input has to be written after this point.
    SetUp();
    SCIM = true;
    const std::string emis = file("emis", "kept\n");
    ASSERT_TRUE(unit(UNIT_HOUREMIS).open(emis, OpenMode::Old));
    // The two input names need not exist: FINISHED is not fed, so nothing tries to open them.
    feed({"ME SURFFILE a.sfc", "ME PROFFILE a.pfl", "ME SCIMBYHR 1 24 " + emis + " " + listing});
    // TearDown does not close this unit, so it is closed here, before the file is read back and
    // later removed.
    unit(UNIT_HOUREMIS).close();
    EXPECT_EQ(testing::file_lines(emis), (Lines{"kept"}));
    EXPECT_EQ(messages(), (Lines{"ME E 500 3 SCIMIT SCIMBYHR"}));
    EXPECT_TRUE(unit(UNIT_SCIMPRF).is_open());

    // Both listings under one name: the second would garble the first.
    TearDown();
    SetUp();
    SCIM = true;
    feed({"ME SURFFILE a.sfc", "ME PROFFILE a.pfl", "ME SCIMBYHR 1 24 " + listing + " " + listing});
    EXPECT_EQ(messages(), (Lines{"ME E 500 3 SCIMIT SCIMBYHR"}));
    // The first listing gets the name and is opened; only the second is refused.
    EXPECT_TRUE(unit(UNIT_SCIMSFC).is_open());
    EXPECT_FALSE(unit(UNIT_SCIMPRF).is_open());
}

}  // namespace
}  // namespace korvan
