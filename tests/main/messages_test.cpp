/*
 * Drives the message routines through the scratch unit: ERRHDL writes fixed 86-character records,
 * TERRST reads them back and tallies them by type, and MSGWRT copies them below a heading to the
 * error listing. The tests then compare the records in the files with the counters and flags left
 * behind. PWAY and LINENO are shared state that must be set before the call, because TERRST and
 * MSGWRT also put them in the records they append when a read fails.
 */
#include "main/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/message_fixture.h"
#include "state/message_state.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Messages = testing::MessageFileTest;

TEST_F(Messages, RecordLayoutOfAnError) {
    PWAY = "CO";
    LINENO = 12;
    ERRHDL(PWAY, "SETUP", "E", "203", "ABCD");
    const auto r = records();
    ASSERT_EQ(r.size(), 1u);
    // Counting from 0: pathway at 0, type at 3, code at 4, line number right-justified in 8 from
    // 7, module in 6 from 16, a colon at 22, the 50-character text from 23 and the detail in 12
    // from 74.
    EXPECT_EQ(r[0],
              "CO E203      12  SETUP:Invalid Parameter Specified.  Troubled Parameter:  "
              "        ABCD");
    EXPECT_EQ(r[0].size(), 86u);
    EXPECT_TRUE(FATAL);
    EXPECT_EQ(FATALCOUNT, 1);
}

TEST_F(Messages, FieldsAreCutAndRightJustified) {
    LINENO = 123456789;  // capped at 99999999
    ERRHDL("MX", "MPIREDUCEFATAL", "W", "999", "");
    LINENO = 7;
    ERRHDL("SO", "MAIN", "I", "320", "  OLM   ");
    ERRHDL("SO", "SRCQA", "W", "305", "ABCDEFGHIJKLMNOP");
    const auto r = records();
    ASSERT_EQ(r.size(), 3u);
    // The capped number fills all 8 places, so it follows the code with no blank between: W999 and
    // 99999999. The module keeps its first 6 characters.
    EXPECT_EQ(r[0], "MX W99999999999 MPIRED:" +
                        std::string("SYSTEM ERROR: MESSAGE NOT FOUND FOR THIS NUMBER!  ") + " " +
                        std::string(12, ' '));
    // Leading blanks of a detail are kept, trailing ones dropped.
    EXPECT_EQ(r[1].substr(0, 23), "SO I320       7   MAIN:");
    // Offset 73 is the separating blank. The 5 characters left of the detail are padded with 7
    // more blanks to fill 12, hence 8 blanks in front.
    EXPECT_EQ(r[1].substr(73), std::string(8, ' ') + "  OLM");
    EXPECT_EQ(r[2].substr(74), "ABCDEFGHIJKL");
    for (const auto& l : r) EXPECT_EQ(l.size(), 86u);
    EXPECT_FALSE(FATAL);  // warnings and information change no flag
    EXPECT_EQ(FATALCOUNT, 0);
}

TEST_F(Messages, ErrorLimitReplacesThe999thAndDropsTheRest) {
    PWAY = "SO";
    for (int i = 1; i <= 1000; ++i) {
        LINENO = i;
        ERRHDL(PWAY, "SOCARD", "E", "208", "KEY");
    }
    ERRHDL(PWAY, "SOCARD", "W", "320", "KEY");  // warnings are never dropped
    const auto r = records();
    // Errors 1 to 998 are written as they come, the 999th becomes E999 and the 1000th is dropped;
    // the warning makes it 1000 records again. FATALCOUNT still counts the dropped error.
    ASSERT_EQ(r.size(), 1000u);
    EXPECT_EQ(r[997].substr(0, 23), "SO E208     998 SOCARD:");
    EXPECT_EQ(r[998], "SO E999     999 ERRHDL:" +
                          std::string("Number of Fatal Errors Has Reached Limit of 999   ") +
                          std::string(13, ' '));
    EXPECT_EQ(r[999].substr(0, 7), "SO W320");
    EXPECT_TRUE(FATAL);
    EXPECT_EQ(FATALCOUNT, 1000);
}

TEST(MessageTable, CodesAndTexts) {
    // Spot checks across the groups, including inner double blanks and quotes.
    EXPECT_EQ(message_text("100"), "Invalid Pathway Specified. The Troubled Pathway is");
    EXPECT_EQ(message_text("110"), "Keyword is Not Valid for This Pathway.  Keyword is");
    EXPECT_EQ(message_text("208"), "Illegal Numerical Field Encountered in            ");
    EXPECT_EQ(message_text("288"), "Use of \"*\" for repeated values not meaningful for ");
    EXPECT_EQ(message_text("352"), "The \"H6H\" field is no longer required for MULTYEAR");
    EXPECT_EQ(message_text("440"), "Calm Hour Identified in Meteorology Data File at  ");
    EXPECT_EQ(message_text("593"), "POSTFILE includes data past start of MULTYEAR run ");
    EXPECT_EQ(message_text("903"), "Error Allocating MPI Real Array (KB) =            ");
    EXPECT_EQ(message_text("101"), "SYSTEM ERROR: MESSAGE NOT FOUND FOR THIS NUMBER!  ");
    EXPECT_EQ(message_text("999"), message_text("101"));

    // 266 distinct known codes from 100 to 999.
    int known = 0;
    for (int c = 100; c <= 999; ++c) {
        const auto t = message_text(std::to_string(c));
        EXPECT_EQ(t.size(), 50u);
        // Code 101 has no entry, so its result is the fallback text that marks any other code as
        // unknown.
        if (t != message_text("101")) ++known;
    }
    EXPECT_EQ(known, 266);
}

// Writes one scratch record through the handler.
void msg(const char* type, const char* code, const char* detail = "") {
    ERRHDL("ME", "METEXT", type, code, detail);
}

TEST_F(Messages, TerrstCountsByType) {
    TERRST();  // an empty file
    EXPECT_EQ(ERRCOUNT + WRNCOUNT + INFCOUNT + CALMCOUNT + MISSCOUNT, 0);

    msg("E", "203");
    msg("W", "420");
    msg("W", "430");
    msg("I", "470");
    msg("E", "460", "2001010105");  // a missing hour of type E is an error only
    msg("I", "440", "2001010105");
    msg("I", "460", "2001010106");
    msg("I", "460", "2001010107");
    TERRST();
    EXPECT_EQ(ERRCOUNT, 2);
    EXPECT_EQ(WRNCOUNT, 2);
    EXPECT_EQ(INFCOUNT, 4);
    EXPECT_EQ(CALMCOUNT, 1);
    EXPECT_EQ(MISSCOUNT, 2);

    // Later messages follow the last record, and a second pass counts them.
    msg("W", "410");
    const auto r = records();
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[7].substr(3, 4), "I460");
    EXPECT_EQ(r[8].substr(3, 4), "W410");
    TERRST();
    // Each pass counts from zero: 3 warnings, not 2 + 3.
    EXPECT_EQ(WRNCOUNT, 3);
    EXPECT_EQ(MISSCOUNT, 2);
}

TEST_F(Messages, TerrstCalmHourWindowAndDaySelection) {
    struct Case {
        bool startend, initfile;
        int day1_selected;
        int calm;
    };
    // The calm hour 2001010105 lies before the window start 2001010201.
    const Case cases[] = {
        {false, false, 1, 1},  // no STARTEND: every date counts
        {true, false, 1, 0},   // outside the window
        {true, true, 1, 1},    // a restart counts it anyway
        {false, false, 0, 0},  // day 1 not selected
    };
    for (const auto& c : cases) {
        // The framework has already called SetUp once and will call TearDown once more after the
        // loop, so both must bear repeated calls. Each case needs its own empty scratch file and
        // fresh flags.
        SetUp();
        STARTEND_GIVEN = c.startend;
        DO_INITFILE = c.initfile;
        ISDATE = 2001010201;
        DAYSEL[1] = c.day1_selected;
        msg("I", "440", "2001010105");
        TERRST();
        // The window and the day selection affect the calm count only; the record stays an
        // information message.
        EXPECT_EQ(INFCOUNT, 1);
        EXPECT_EQ(CALMCOUNT, c.calm) << c.startend << c.initfile << c.day1_selected;
        TearDown();
    }
}

TEST_F(Messages, TerrstBadDatesReportAsJulianAndKeepReading) {
    PWAY = "ME";
    msg("I", "440", "2001022905");  // Feb 29 of a non-leap year: E370, day 60 used
    msg("I", "440", "2001130105");  // month 13: E203, not counted
    msg("I", "460", "2001000105");  // month 0: silently not counted
    msg("I", "460", "2004022905");
    msg("I", "460", "99999999999");  // no valid date key
    TERRST();
    // Of the five records, the first gives the calm hour and 2004022905, in a leap year, the
    // missing hour. The pass also reads the two errors it caused, which makes seven records.
    EXPECT_EQ(CALMCOUNT, 1);
    EXPECT_EQ(MISSCOUNT, 1);
    EXPECT_EQ(INFCOUNT, 5);
    EXPECT_EQ(ERRCOUNT, 2);  // the date messages appended during the pass
    EXPECT_TRUE(RUNERR);
    const auto r = records();
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[5].substr(0, 23), "ME E370       0 JULIAN:");
    EXPECT_EQ(r[5].substr(74), "    YR= 2001");
    EXPECT_EQ(r[6].substr(3, 4), "E203");
    EXPECT_EQ(r[6].substr(74), "       MONTH");
}

TEST_F(Messages, TerrstReadErrorStopsWithE510) {
    PWAY = "OU";
    msg("W", "420");
    // Written straight to the unit, since ERRHDL formats the line number itself and could not
    // produce this field.
    unit(UNIT_MSGTMP).write("ME W420    xx12 METEXT:");  // unreadable line number
    msg("W", "430");
    TERRST();
    EXPECT_EQ(WRNCOUNT, 1);
    EXPECT_TRUE(FATAL);
    const auto r = records();
    // Reading stops at the second record, so W430 is not counted, but it stays in the file and
    // E510 is added after it.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].substr(0, 23), "OU E510       0 TERRST:");
    EXPECT_EQ(r[3].substr(74), "    ERRORMSG");
}

class MsgwrtTest : public Messages {
  protected:
    void SetUp() override {
        Messages::SetUp();
        lst_path_ = temp_path("lst");
        ASSERT_TRUE(unit(UNIT_ERRLST).open(lst_path_, OpenMode::Replace));
    }
    void TearDown() override {
        unit(UNIT_ERRLST).close(true);
        Messages::TearDown();
    }
    std::vector<std::string> listing() {
        // Written lines may still sit in a buffer, so flush before the file is read through a
        // second stream.
        unit(UNIT_ERRLST).flush();
        return testing::file_lines(lst_path_);
    }
    std::string lst_path_;
};

// What MSGWRT prints before the first record. The dashes line up with the record fields, so a
// change of the record layout must be matched here.
const std::vector<std::string> kListingHead = {
    "  ",
    "    ************ Error Message List *************",
    "  ",
    "    PW     --- Pathway                           ",
    "    Code   --- Error Type + Error Code           ",
    "    L#     --- The Line Number Where Error Occurs",
    "    ModNam --- Module Name In Which Error Occurs ",
    "    Hints  --- Hints For The Possible Solution   ",
    "    *********************************************",
    "  ",
    "PW CODE    L#   MODNAM                   ERROR MESSAGES                      HINTS",
    "-- ---- ------- ------ -------------------------------------------------- ------------",
    "  ",
};

TEST_F(MsgwrtTest, CopiesEveryRecordAfterTheHeading) {
    LINENO = 3;
    ERRHDL("CO", "COCARD", "E", "105", "BADKEY");
    ERRHDL("SO", "SRCQA", "W", "320", " QS ");
    MSGWRT();
    auto expected = kListingHead;
    for (const auto& r : records()) expected.push_back(r);
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(MsgwrtTest, ReadErrorEndsTheListing) {
    PWAY = "OU";
    ERRHDL("CO", "COCARD", "W", "320", "X");
    unit(UNIT_MSGTMP).write("CO W320     ABC  COCARD:");
    ERRHDL("CO", "COCARD", "W", "320", "Y");
    MSGWRT();
    const auto r = records();
    ASSERT_EQ(r.size(), 4u);
    auto expected = kListingHead;
    expected.push_back(r[0]);
    // Only the record before the bad one is listed. E510 goes to the scratch file, not to the
    // listing.
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(r[3].substr(0, 23), "OU E510       0 MSGWRT:");
}

}  // namespace
}  // namespace korvan
