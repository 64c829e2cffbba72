/*
 * Checks the text that SUMTBL and HEADER write by running them on real temporary files and
 * comparing whole lines or fixed columns. Messages go in through ERRHDL, which appends them to a
 * scratch file; SUMTBL reads that file back and lists the errors, then the warnings, on the report
 * unit. Both routines take their input from global variables, so each test starts from the values
 * SetUp assigns and changes just what its case needs. Expected lines are found by index, which
 * makes the number and order of lines part of what is tested.
 */
#include "main/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "main/messages.h"
#include "state/message_state.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::file_lines;

// A scratch file and a report file, with the state SUMTBL and HEADER read reset.
class SummaryTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        // With zero hours processed SUMTBL leaves out the hour lines, so the tests of setup
        // messages can count lines without them.
        HRSPROC = 0;
        NOWARN = false;
        DEPOS = WDEP = WETDPLT = false;
        PRECTOT = 0.0;
        // HEADER raises the counter before printing it, so a count of 0 gives page 1.
        PAGENO = PAGENOSUM = 0;
        TITLEONE = fixed("First title", TITLE_LEN);
        TITLETWO = fixed("Second title", TITLE_LEN);
        RUNDATE = "12/21/26";
        RUNTIME = "18:30:05";
        MODELOPTS.fill("");
        out_path_ = temp_path("out");
        sum_path_ = temp_path("sum");
        other_path_ = temp_path("other");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_SUMM).open(sum_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_ERRLST).open(other_path_, OpenMode::Replace));
    }
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        unit(UNIT_SUMM).close(true);
        unit(UNIT_ERRLST).close(true);
        MessageFileTest::TearDown();
    }
    std::vector<std::string> lines_of(int u, const std::string& path) {
        // The file is read back by path, not through the unit, so lines still held in the unit's
        // buffer would be missed without this flush.
        unit(u).flush();
        return file_lines(path);
    }
    std::vector<std::string> report() { return lines_of(UNIT_OUT, out_path_); }
    // SUMTBL on the report after TERRST, as the main program calls it.
    std::vector<std::string> summary() {
        TERRST();
        SUMTBL(UNIT_OUT);
        return report();
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& l) {
        for (const auto& x : lines)
            if (x == l) return true;
        return false;
    }
    static int count_prefix(const std::vector<std::string>& lines, const std::string& p) {
        int n = 0;
        for (const auto& x : lines)
            if (x.rfind(p, 0) == 0) ++n;
        return n;
    }

    std::string out_path_, sum_path_, other_path_;
};

TEST_F(SummaryTest, LayoutAtEndOfSetupWithOneErrorAndOneWarning) {
    LINENO = 12;
    ERRHDL("CO", "SETUP", "E", "203", "ABCD");
    LINENO = 13;
    ERRHDL("CO", "TITLES", "W", "200", "TITLETWO");
    const std::vector<std::string> r = summary();
    // The two lists take the scratch records as they stand, each behind one blank. One error and
    // one warning give 12 lines, with nothing after the last record.
    const std::vector<std::string> want = {
        "  --------- Summary of Total Messages --------",
        "  ",
        " A Total of            1 Fatal Error Message(s)",
        " A Total of            1 Warning Message(s)",
        " A Total of            0 Informational Message(s)",
        "  ",
        "  ",
        "    ******** FATAL ERROR MESSAGES ******** ",
        " " + records()[0],
        "  ",
        "    ********   WARNING MESSAGES   ******** ",
        " " + records()[1],
    };
    EXPECT_EQ(r, want);
    // The comparison above uses the records themselves and would still pass if their layout
    // changed, so the columns are pinned here. The line number 12 ends in the column where longer
    // numbers also end, and SETUP is right-aligned in the six columns before the colon.
    EXPECT_EQ(records()[0],
              "CO E203      12  SETUP:Invalid Parameter Specified.  Troubled Parameter:"
              "          ABCD");
}

TEST_F(SummaryTest, NoMessagesListsNone) {
    const std::vector<std::string> r = summary();
    // An empty list takes two lines, NONE and a blank, where a single message takes one: the 12
    // lines of the layout test become 14. The two NONE lines differ by one trailing blank.
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[8], "               ***  NONE  ***         ");
    EXPECT_EQ(r[9], "  ");
    EXPECT_EQ(r[12], "               ***  NONE  ***        ");
    EXPECT_EQ(r[13], "  ");
}

TEST_F(SummaryTest, HourLinesAndMissingHourCaution) {
    struct Case {
        int missing;
        const char* line;
        bool caution;
    };
    // The caution needs more than 10 percent: 101 of 1000 hours is 10.10 and brings it, while 100
    // of 1000 is exactly 10.00 and does not.
    const Case cases[] = {
        {101, " A Total of          101 Missing Hours Identified ( 10.10 Percent)", true},
        {100, " A Total of          100 Missing Hours Identified ( 10.00 Percent)", false},
        {0, " A Total of            0 Missing Hours Identified (  0.00 Percent)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Each case starts an empty report; otherwise the fixed indices below would still find the
        // first case's lines.
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        HRSPROC = 1000;
        MISSCOUNT = c.missing;
        CALMCOUNT = 7;
        SUMTBL(UNIT_OUT);
        const std::vector<std::string> r = report();
        ASSERT_GT(r.size(), 13u);
        EXPECT_EQ(r[5], "");
        EXPECT_EQ(r[6], " A Total of         1000 Hours Were Processed");
        EXPECT_EQ(r[7], "");
        EXPECT_EQ(r[8], " A Total of            7 Calm Hours Identified");
        EXPECT_EQ(r[10], c.line);
        EXPECT_EQ(contains(r, " CAUTION!:  Number of Missing Hours Exceeds 10 Percent of Total!"),
                  c.caution);
        if (c.caution) {
            EXPECT_EQ(r[11], "");
            EXPECT_EQ(r[13], "            Data May Not Be Acceptable for Regulatory Applications.");
        }
    }
}

TEST_F(SummaryTest, PrecipitationLineWithDeposition) {
    HRSPROC = 24;
    DEPOS = true;
    // At 25.4 millimeters to the inch, this total must print as exactly 1.000 inches.
    PRECTOT = 25.4;
    const std::vector<std::string> r = summary();
    EXPECT_TRUE(contains(
        r, " Met Data File Includes      25.40 Millimeters (     1.000 Inches) of Precipitation"));
}

TEST_F(SummaryTest, AtMost999WarningsAndLaterMessagesAppended) {
    for (int i = 0; i < 1200; ++i) ERRHDL("SO", "SRCQA", "W", "320", "STK");
    const std::vector<std::string> r = summary();
    // The list stops at 999 lines, but the total still counts all 1200 warnings.
    EXPECT_EQ(count_prefix(r, " SO W320"), 999);
    EXPECT_EQ(r.back(),
              " More Than 999 Warning Messages Found.  See ERRORFIL Output for the Remainder.");
    EXPECT_EQ(r[3], " A Total of         1200 Warning Message(s)");

    // SUMTBL has just been reading the scratch file. A new message must still land after the last
    // record, not over one at the place where reading stopped, so 1200 records become 1201.
    ERRHDL("OU", "OUCARD", "E", "203", "LATER");
    const std::vector<std::string> recs = records();
    ASSERT_EQ(recs.size(), 1201u);
    EXPECT_EQ(recs.back().substr(0, 7), "OU E203");
}

TEST_F(SummaryTest, NowarnSuppressesTheWarningList) {
    NOWARN = true;
    ERRHDL("CO", "MODOPT", "W", "112", "X");
    ERRHDL("CO", "MODOPT", "W", "113", "Y");
    const std::vector<std::string> r = summary();
    // The prefix stops before the last digit, so it covers both W112 and W113.
    EXPECT_EQ(count_prefix(r, " CO W11"), 0);
    EXPECT_EQ(r[r.size() - 2], "  ** WARNINGS SUPPRESSED BY NOWARN OPTION **");
    EXPECT_EQ(r.back(), "  ");
}

TEST_F(SummaryTest, ScratchReadErrorEndsTheSummaryWithE510) {
    ERRHDL("CO", "SETUP", "W", "200", "A");
    // The line number field holds "xx12", which cannot be read as a number. The valid warning
    // before it shows that the failure comes partway through the file.
    unit(UNIT_MSGTMP).write("CO E203  xx12  SETUP:broken line number");
    PWAY = "OU";
    SUMTBL(UNIT_OUT);
    const std::vector<std::string> r = report();
    // The read fails during the error list, so neither NONE nor the warning list follows the
    // heading.
    EXPECT_EQ(r.back(), "    ******** FATAL ERROR MESSAGES ******** ");
    const std::vector<std::string> recs = records();
    // The E510 message goes to the same scratch file, after the warning and the broken record, and
    // takes its first two letters from PWAY.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[2].substr(0, 7), "OU E510");
    EXPECT_EQ(recs[2].substr(16, 7), "SUMTBL:");
    EXPECT_EQ(std::string(trim(recs[2].substr(74))), "ERRORMSG");
}

TEST_F(SummaryTest, HeaderOfTheFirstReportPage) {
    for (int i = 1; i <= NMODELOPTS; ++i) MODELOPTS(i) = fixed("OPT" + std::to_string(i), 9);
    HEADER(UNIT_OUT);
    EXPECT_EQ(PAGENO, 1);
    EXPECT_EQ(PAGENOSUM, 0);
    const std::vector<std::string> r = report();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], "\f *** KORVAN - VERSION " + VERSIONLBL + " ***   *** " +
                        fixed("First title", 68) + " ***        12/21/26");
    // The form feed counts as one character, so the visible text is 127 columns wide, like the
    // page line: 119 blanks, "PAGE" and four columns for the number.
    EXPECT_EQ(r[0].size(), 128u);
    EXPECT_EQ(r[1],
              std::string(35, ' ') + "*** " + fixed("Second title", 68) + " ***        18:30:05");
    EXPECT_EQ(r[2], std::string(119, ' ') + "PAGE   1");
    EXPECT_EQ(r[3],
              " **MODELOPTs:  OPT1      OPT2      OPT3      OPT4      OPT5      OPT6      OPT7"
              "      OPT8      OPT9      OPT10     OPT11    ");
    EXPECT_EQ(r[4],
              "     OPT12     OPT13     OPT14     OPT15     OPT16     OPT17     OPT18     OPT19"
              "     OPT20     OPT21     OPT22     OPT23    ");
}

TEST_F(SummaryTest, PageNumberColumnsEndAt127) {
    struct Case {
        int before;
        int page_col;  // 1-based column of "PAGE"
        std::string number;
    };
    // The number field grows from 4 to 6 to 8 columns and "PAGE" moves left to match: page 1000
    // gives 117 + 4 + 6 = 127. Beyond eight digits the number prints as 99999999.
    const Case cases[] = {
        {998, 120, " 999"},       {999, 118, "  1000"},        {99998, 118, " 99999"},
        {99999, 116, "  100000"}, {99999998, 116, "99999999"}, {100000000, 116, "99999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        PAGENO = c.before;
        HEADER(UNIT_OUT);
        const std::string line = report()[2];
        EXPECT_EQ(line.size(), 127u);
        EXPECT_EQ(line.find("PAGE"), static_cast<std::size_t>(c.page_col - 1));
        // In 0-based terms "PAGE" starts at page_col - 1, so the number field starts four further
        // on, at page_col + 3.
        EXPECT_EQ(line.substr(static_cast<std::size_t>(c.page_col + 3)), c.number);
    }
}

TEST_F(SummaryTest, HeaderOfTheSummaryFileAndOfOtherUnits) {
    PAGENO = 4;
    // The next page, 10000, needs five digits. The summary file's field does not widen as the
    // report's does, so it fills with asterisks while the counter itself goes on.
    PAGENOSUM = 9999;
    HEADER(UNIT_SUMM);
    EXPECT_EQ(PAGENO, 4);
    EXPECT_EQ(PAGENOSUM, 10000);
    const std::vector<std::string> s = lines_of(UNIT_SUMM, sum_path_);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[2], std::string(119, ' ') + "PAGE****");  // always four columns

    // A unit that is neither the report nor the summary file advances neither page counter.
    HEADER(UNIT_ERRLST);
    EXPECT_EQ(PAGENO, 4);
    EXPECT_EQ(PAGENOSUM, 10000);
    const std::vector<std::string> o = lines_of(UNIT_ERRLST, other_path_);
    ASSERT_EQ(o.size(), 3u);  // no title-two and page lines
    EXPECT_EQ(o[0].substr(0, 22), "\f *** KORVAN - VERSION");
    // The option lines are written even though SetUp left every option blank, and here they follow
    // the first title line directly.
    EXPECT_EQ(o[1].substr(0, 14), " **MODELOPTs: ");
}

}  // namespace
}  // namespace korvan
