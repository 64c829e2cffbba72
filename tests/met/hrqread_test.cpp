// The hourly emission file: the record's date key, the dispatch of a record by
// source type, field count and long form, and the checks of the values moved
// into the source.
#include "met/hrqread.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/soset_fixture.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

// A two-digit year takes its century from CENTURY and YRPIVOT: with 19 and 50, year 60 becomes
// 1960, while 5 lies below the pivot and moves to the next century, 2005. A four-digit year is
// used as given. The key is the digits yyyymmddhh in an int, and -1 stands for a date that has no
// such key.
TEST(HourlyDateKey, CenturyRuleAndKeysThatDoNotFit) {
    struct Case {
        double y, m, d, h;
        int century, pivot, key;
    };
    // The largest int is 2147483647, so 2147123124 still fits but year 2148 does not; year 49 with
    // century 20 becomes 2149 and fails the same way. A month or hour of three digits, a negative
    // month and 1e30 give -1 too. The last row shows rounding to the nearest whole number, halves
    // upwards: 4.6, 1.4, 2.5, 2.5 become 5, 1, 3, 3.
    const Case cases[] = {
        {5, 1, 2, 3, 19, 50, 2005010203},    {2005, 1, 2, 3, 19, 50, 2005010203},
        {60, 12, 31, 24, 19, 50, 1960123124}, {49, 1, 1, 1, 20, 50, -1},
        {47, 12, 31, 24, 21, 0, 2147123124}, {2147, 12, 31, 24, 19, 50, 2147123124},
        {2148, 1, 1, 1, 19, 50, -1},         {2024, 100, 1, 1, 19, 50, -1},
        {2024, 1, 1, 124, 19, 50, -1},       {2024, -1, 1, 1, 19, 50, -1},
        {1e30, 1, 1, 1, 19, 50, -1},         {2024, 1, 1, 1e30, 19, 50, -1},
        {4.6, 1.4, 2.5, 2.5, 20, 50, 2105010303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.h));
        CENTURY = c.century;
        YRPIVOT = c.pivot;
        EXPECT_EQ(hourly_date_key(c.y, c.m, c.d, c.h), c.key);
    }
    // The century settings are globals and this test has no fixture, so they are put back to zero
    // by hand.
    CENTURY = 0;
    YRPIVOT = 0;
}

// Holds one source, S1, and a century rule that reads year 24 as 2024. A test writes its records
// with file() and then steps through them with read(), one record a call.
class HourlyEmissionTest : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        CENTURY = 19;
        YRPIVOT = 50;
        define_sources({"S1"});
        PWAY = "SO";
    }
    // The unit is closed before the base class tears down, so that no open hourly file is carried
    // into the next test or table row.
    void TearDown() override {
        unit(UNIT_HOUREMIS).close();
        SoTest::TearDown();
    }
    // Replaces the hourly file. The stream is closed before the unit opens the path, so that the
    // records are flushed to disk, and HQLINE goes back to 0 to count from the new first record.
    void file(const Lines& records) {
        unit(UNIT_HOUREMIS).close();
        const std::string path = temp_path("houremis");
        std::ofstream f(path);
        for (const auto& r : records) f << r << '\n';
        f.close();
        ASSERT_TRUE(unit(UNIT_HOUREMIS).open(path, OpenMode::Old));
        HQLINE = 0;
    }
    // Reads the next record for source 1, as the set-up read or an hour's.
    void read(bool setup) {
        ++HQLINE;
        LINENO = setup ? 1 : 9;
        // The current hour has a two-digit year here, whereas HRQDATE comes out with four digits.
        // A set-up read has no current hour and passes 0.
        KURDAT = setup ? 0 : 24013001;
        HRQREAD(1);
    }
};

// A record of n fields for source S1 with rate 5 and further values 1, 2, 3...
std::string record(int n, const std::string& id = "S1") {
    // The opening text is already six fields, so a smaller n still gives six. For n = 10 the
    // record ends in "S1 5.0 1.0 2.0".
    std::string r = "SO HOUREMIS  24 01 30 01";
    if (n >= 7) r += " " + id;
    if (n >= 8) r += " 5.0";
    for (int i = 9; i <= n; ++i) r += " " + std::to_string(i - 8) + ".0";
    return r;
}

// Which field counts are accepted depends on the type and on HRQPARM. A set-up read may switch the
// long form on, as a VOLUME record of 11 fields does; in an hour's read the same record gives E345
// unless the flag is already set.
TEST_F(HourlyEmissionTest, RecordDispatch) {
    struct Case {
        std::string type;
        bool long_form, setup;
        int fields;
        std::string code;  // the message, "" for none
        bool long_after;
        double rate;
    };
    // The long form has 11 fields for VOLUME but 10 for the area types and LINE. With the flag
    // set, the short count of 8 gives E345, a count in between E384 and one too many E346.
    const std::vector<Case> cases = {
        {"POINT", false, false, 10, "", false, 5.0},
        {"POINTCAP", false, true, 10, "", false, 5.0},
        {"POINT", false, false, 7, "W344", false, 0.0},
        {"POINT", false, false, 8, "E384", false, 0.0},
        {"POINTHOR", false, false, 9, "E384", false, 0.0},
        {"POINT", false, false, 11, "E346", false, 0.0},
        {"VOLUME", false, true, 8, "", false, 5.0},
        {"VOLUME", false, true, 11, "", true, 5.0},
        {"VOLUME", false, false, 11, "E345", false, 0.0},
        {"VOLUME", false, false, 9, "E346", false, 0.0},
        {"VOLUME", false, false, 10, "E346", false, 0.0},
        {"VOLUME", true, false, 11, "", true, 5.0},
        {"VOLUME", true, false, 8, "E345", true, 0.0},
        {"VOLUME", true, false, 9, "E384", true, 0.0},
        {"VOLUME", true, false, 10, "E384", true, 0.0},
        {"VOLUME", true, false, 12, "E346", true, 0.0},
        {"AREA", false, false, 8, "", false, 5.0},
        {"AREAPOLY", false, true, 10, "", true, 5.0},
        {"AREACIRC", false, false, 10, "E345", false, 0.0},
        {"AREA", false, false, 9, "E346", false, 0.0},
        {"LINE", true, false, 10, "", true, 5.0},
        {"LINE", true, false, 8, "E345", true, 0.0},
        {"LINE", true, false, 9, "E384", true, 0.0},
        {"AREA", true, false, 11, "E346", true, 0.0},
        {"OPENPIT", false, false, 8, "", false, 5.0},
        {"OPENPIT", false, false, 9, "E346", false, 0.0},
        {"OTHER", false, false, 8, "E345", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.fields) + (c.long_form ? " long" : "") +
                     (c.setup ? " set-up" : ""));
        // Each row runs on a fresh state. The framework has already called SetUp once, and the
        // call after the loop leaves a set-up state for its closing TearDown.
        SetUp();
        SRCTYP(1) = fixed(c.type, 8);
        HRQPARM(1) = c.long_form;
        file({record(c.fields)});
        // A starting value that no row expects, so a rate of 0.0 proves that the routine cleared
        // it for a refused record.
        HRQEM = 99.0;
        read(c.setup);
        const auto got = codes();
        EXPECT_EQ(got, c.code.empty() ? Lines{} : Lines{c.code});
        EXPECT_EQ(static_cast<bool>(HRQPARM(1)), c.long_after);
        EXPECT_EQ(HRQEM, c.rate);
        EXPECT_EQ(RUNERR, !c.code.empty() && c.code[0] == 'E');
        EXPECT_EQ(HRQDATE, 2024013001);
        EXPECT_EQ(LINENO, c.setup ? 1 : 9);  // the caller's line number is kept
        // The further values of record() are 1, 2 and 3, so these checks fix the order of the
        // fields: height first, then the two sigmas.
        if (c.code.empty() && c.type == "VOLUME" && c.long_after) {
            EXPECT_EQ(HRHS, 1.0);
            EXPECT_EQ(HRSY, 2.0);
            EXPECT_EQ(HRSZ, 3.0);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(HourlyEmissionTest, RecordFaults) {
    struct Case {
        std::string name, record;
        Lines messages;
        double rate;
    };
    // A rate of -90 counts as missing and becomes 0 with a warning, while -89.9 is kept as it
    // stands. Where 99.0 is expected, the read stopped before it touched HRQEM. The illegal date
    // has the letter O in place of a zero.
    const std::vector<Case> cases = {
        {"rate -90", "SO HOUREMIS 24 01 30 01 S1 -90 400 10", {"SO W 341 1 HRQREA 2024013001"},
         0.0},
        {"rate -89.9", "SO HOUREMIS 24 01 30 01 S1 -89.9 400 10", {}, -89.9},
        {"seven fields", "SO HOUREMIS 24 01 30 01 S1", {"SO W 344 1 HRQREA 2024013001"}, 0.0},
        {"another source", record(10, "S2"), {"SO E 342 1 HRQREA S1"}, 99.0},
        {"too few fields", "SO HOUREMIS 24 01 30 01", {"SO E 384 1 HRQREA 24013001"}, 99.0},
        {"an illegal date", "SO HOUREMIS 24 01 3O 01 S1 5 400 10", {"SO E 208 1 HRQREA HOUREMIS"},
         99.0},
        {"an illegal rate", "SO HOUREMIS 24 01 30 01 S1 5x 400 10",
         {"SO E 208 1 HRQREA HOUREMIS"}, 99.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        file({c.record});
        HRQEM = 99.0;
        read(false);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_NEAR(HRQEM, c.rate, 1e-12);
        TearDown();
    }
    SetUp();
    // The end of the file sets EOFHIT and reads nothing.
    file({});
    read(false);
    // An empty file is an ordinary end of data: the flag is raised without a message.
    EXPECT_TRUE(EOFHIT);
    EXPECT_TRUE(messages().empty());
}

// The hourly file's own start column is taken from its first record; the
// runstream's, which the set-up read comes in the middle of, is left alone.
TEST_F(HourlyEmissionTest, StartColumnOfTheFile) {
    // Three blanks put the first field of the file in column 4, so a runstream column of 1 can be
    // told from the file's own.
    LOCB_START = 1;
    file({"   SO HOUREMIS  24 01 30 01 S1 5.0 400 10", "   SO HOUREMIS  24 01 30 02 S1 6.0 410 11"});
    read(true);
    EXPECT_EQ(LOCB_START, 1);
    EXPECT_EQ(HQLOCB, 4);
    EXPECT_EQ(HRQEM, 5.0);
    // The second record is read with the column found by the first, and its hour 02 shows in the
    // date key.
    read(false);
    EXPECT_EQ(HRQEM, 6.0);
    EXPECT_EQ(HRQDATE, 2024013002);
    EXPECT_TRUE(messages().empty());
}

// HRQEXT is called directly on hand-set hourly values, without a file, so its messages carry
// LINENO 9.
TEST_F(HourlyEmissionTest, ValuesMovedIntoTheSource) {
    struct Case {
        std::string type;
        bool long_form;
        double rate, ts, vs, hs, sy, sz;
        double ts_after, vs_after, hs_after, sy_after, sz_after;
        Lines messages;
        bool runerr;
    };
    // The small value that replaces an exit velocity or initial sigma of zero or less. A POINT
    // source with temperature 0 gets its negative, -1.0e-5.
    const double k = 1.0e-5;
    // Out-of-range values are reported but still stored, as with 2500 for the temperature. A
    // short-form VOLUME and an OPENPIT take the rate alone, and a long-form AREA ignores the
    // hourly SY: 9 is given and SYINIT stays 1. With a zero rate, a temperature of 150 draws no
    // message.
    const std::vector<Case> cases = {
        {"POINT", false, 0, 0, 0, 0, 0, 0, -k, k, 30, 1, 1, {}, false},
        {"POINT", false, 5, 400, 10, 0, 0, 0, 400, 10, 30, 1, 1, {}, false},
        {"POINT", false, 5, 2500, 10, 0, 0, 0, 2500, 10, 30, 1, 1, {"SO W 320 9 HRQEXT HRTS"},
         false},
        {"POINT", false, 5, 150, 10, 0, 0, 0, 150, 10, 30, 1, 1, {"SO W 320 9 HRQEXT HRTS"}, true},
        {"POINT", false, 5, 150, 250, 0, 0, 0, 150, 250, 30, 1, 1,
         {"SO E 320 9 HRQEXT HRTS", "SO I 320 9 HRQEXT HRVS"}, true},
        {"POINT", false, 0, 150, 10, 0, 0, 0, 150, 10, 30, 1, 1, {}, false},
        {"POINT", false, 5, 400, -2, 0, 0, 0, 400, k, 30, 1, 1, {"SO W 325 9 HRQEXT S1"}, false},
        {"POINT", false, 5, 400, 60, 0, 0, 0, 400, 60, 30, 1, 1, {"SO I 320 9 HRQEXT HRVS"},
         false},
        {"VOLUME", false, 5, 0, 0, 150, -1, -1, 300, 10, 30, 1, 1, {}, false},
        {"VOLUME", true, 5, 0, 0, 150, 5, 5, 300, 10, 150, 5, 5, {"SO W 320 9 HRQEXT HRHS"}, false},
        {"VOLUME", true, 5, 0, 0, 3500, 5, 5, 300, 10, 3500, 5, 5, {"SO E 324 9 HRQEXT S1"}, true},
        {"VOLUME", true, 5, 0, 0, -3, 250, -1, 300, 10, -3, 250, k,
         {"SO E 209 9 HRQEXT HRHS", "SO W 320 9 HRQEXT HRSY", "SO E 209 9 HRQEXT HRSZ"}, false},
        {"AREA", true, 5, 0, 0, 20, 9, 0, 300, 10, 20, 1, k, {"SO W 320 9 HRQEXT HRSZ"}, false},
        {"OPENPIT", false, 5, 0, 0, -3, -1, -1, 300, 10, 30, 1, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.ts) + " " + std::to_string(c.hs));
        SetUp();
        LINENO = 9;
        SRCTYP(1) = fixed(c.type, 8);
        HRQPARM(1) = c.long_form;
        // These starting values differ from the hourly ones in the table, so a field that HRQEXT
        // must leave alone can be told from one it has overwritten.
        TS(1) = 300;
        VS(1) = 10;
        HS(1) = 30;
        SYINIT(1) = SZINIT(1) = 1;
        HRQEM = c.rate;
        HRTS = c.ts;
        HRVS = c.vs;
        HRHS = c.hs;
        HRSY = c.sy;
        HRSZ = c.sz;
        HRQEXT(1);
        EXPECT_EQ(QS(1), c.rate);
        EXPECT_EQ(TS(1), c.ts_after);
        EXPECT_EQ(VS(1), c.vs_after);
        EXPECT_EQ(HS(1), c.hs_after);
        EXPECT_EQ(SYINIT(1), c.sy_after);
        EXPECT_EQ(SZINIT(1), c.sz_after);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(RUNERR, c.runerr);
        TearDown();
    }
    SetUp();
    // A replay repeats none of the warnings, and a low temperature stops nothing.
    REPLAYHR = true;
    // In the table the same temperature and velocity draw two messages and set RUNERR; with
    // REPLAYHR on, neither may happen.
    HRQEM = 5;
    HRTS = 150;
    HRVS = 250;
    HRQEXT(1);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(RUNERR);
    REPLAYHR = false;
}

}  // namespace
}  // namespace korvan
