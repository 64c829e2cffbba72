// The hour's emission factor, background and ozone: the qualifier slots, the
// table look-ups with their unit conversions, and the hourly background and
// ozone files with their dates, substitutes and the stable-hour ozone floor.
#include "met/bgext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "met/emfact.h"
#include "met/hrqread.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::brief;
using Lines = std::vector<std::string>;

// The slot of a qualifier, computed here from the hour's indices.
int expected_slot(const std::string& q, int hour, int month, int season, int ws, int cls,
                  int day) {
    if (q == "ANNUAL") return 1;
    if (q == "SEASON") return season;
    if (q == "MONTH") return month;
    if (q == "HROFDY") return hour;
    if (q == "WSPEED") return ws;
    if (q == "SEASHR") return (season - 1) * 24 + hour;
    if (q == "HRDOW") return (cls - 1) * 24 + hour;
    if (q == "HRDOW7") return (day - 1) * 24 + hour;
    if (q == "SHRDOW") return (cls - 1) * 96 + (season - 1) * 24 + hour;
    if (q == "SHRDOW7") return (day - 1) * 96 + (season - 1) * 24 + hour;
    if (q == "MHRDOW") return (cls - 1) * 288 + (month - 1) * 24 + hour;
    return (day - 1) * 288 + (month - 1) * 24 + hour;  // MHRDOW7
}

void set_hour(int hour, int month, int season, int ws, int cls, int day) {
    IHOUR = hour;
    IMM = month;
    SEASNO = season;
    WSCATNO = ws;
    DOWCLASS = cls;
    DOW7 = day;
}

TEST(Qualifiers, SlotOfEveryQualifier) {
    const Lines words = {"ANNUAL", "SEASON", "MONTH",  "HROFDY",  "WSPEED", "SEASHR",
                         "HRDOW",  "HRDOW7", "SHRDOW", "SHRDOW7", "MHRDOW", "MHRDOW7"};
    const int sizes[] = {1, 4, 12, 24, 6, 96, 72, 168, 288, 672, 864, 2016};
    struct Hour {
        int hour, month, season, ws, cls, day;
    };
    // An autumn Sunday at hour 15, a December Sunday at hour 24, a first hour.
    const Hour hours[] = {{15, 10, 4, 3, 3, 7}, {24, 12, 1, 6, 3, 7}, {1, 1, 1, 1, 1, 1}};
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(qualifier_values(words[i]), sizes[i]) << words[i];
        for (const Hour& h : hours) {
            set_hour(h.hour, h.month, h.season, h.ws, h.cls, h.day);
            const int slot = qualifier_slot(words[i]);
            EXPECT_EQ(slot, expected_slot(words[i], h.hour, h.month, h.season, h.ws, h.cls, h.day))
                << words[i];
            EXPECT_GE(slot, 1);
            EXPECT_LE(slot, sizes[i]) << words[i];
        }
    }
    set_hour(15, 10, 4, 3, 3, 7);
    EXPECT_EQ(qualifier_slot("SHRDOW"), 279);
    set_hour(24, 12, 1, 6, 3, 7);
    EXPECT_EQ(qualifier_slot("MHRDOW7"), 2016);
    EXPECT_EQ(qualifier_values("DAILY"), 0);
    EXPECT_EQ(qualifier_values("SEASONAL"), 0);  // compared on 8 characters as a whole word
    EXPECT_TRUE(day_of_week_qualifier("HRDOW7"));
    EXPECT_FALSE(day_of_week_qualifier("SEASHR"));
}

class HourValuesTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        CENTURY = 19;
        YRPIVOT = 50;
        POLLUTID = "OTHER";
        set_hour(1, 1, 1, 1, 1, 1);
        KURDAT4 = 2024013001;
        LINENO = 7;
    }
    void TearDown() override {
        for (int u : {UNIT_BKGRND, UNIT_OZONE}) unit(u).close();
        QFLAG.deallocate();
        QFACT.deallocate();
        MessageFileTest::TearDown();
    }
    // Writes a file and opens it on the unit, as the runstream handlers do.
    void file(int number, const Lines& records) {
        const std::string path = temp_path("hourly" + std::to_string(number));
        std::ofstream f(path);
        for (const auto& r : records) f << r << '\n';
        f.close();
        ASSERT_TRUE(unit(number).open(path, OpenMode::Old));
    }
    // The next hour: its date key and hour of the day.
    void hour(int key) {
        KURDAT4 = key;
        IHOUR = key % 100;
    }
};

TEST_F(HourValuesTest, EmissionFactorOfTheHour) {
    ASSERT_TRUE(QFLAG.allocate(8, 3));
    ASSERT_TRUE(QFACT.allocate(2016, 3));
    QFLAG(1) = "";
    QFLAG(2) = "HOURLY";
    QFLAG(3) = "SHRDOW";
    QFACT.fill(0.0);
    QFACT(279, 3) = 0.25;
    set_hour(15, 10, 4, 3, 3, 7);
    const double expected[] = {8.0, 8.0, 2.0};
    for (ISRC = 1; ISRC <= 3; ++ISRC) {
        EMFACT(8.0);
        EXPECT_EQ(QHOUR, expected[ISRC - 1]) << ISRC;
    }
}

// An hour whose indices lie outside their ranges (the date of a damaged
// record) finds no slot: the rate or value 0, E510 "SURFFILE" once and the
// run error, never an internal error.
TEST_F(HourValuesTest, HourOutsideItsRangeIsARunError) {
    ASSERT_TRUE(QFLAG.allocate(8, 1));
    ASSERT_TRUE(QFACT.allocate(2016, 1));
    QFACT.fill(1.0);
    ASSERT_TRUE(BGTABLE.allocate(288));
    ASSERT_TRUE(O3TABLE.allocate(24));
    BGTABLE.fill(5.0);
    O3TABLE.fill(30.0);
    struct Case {
        const char* qualifier;
        int hour, month, season, ws, cls, day;
    };
    const Case cases[] = {
        {"HROFDY", 25, 7, 3, 1, 1, 1}, {"HROFDY", 0, 7, 3, 1, 1, 1},
        {"SEASHR", 25, 7, 1, 1, 1, 1}, {"SEASON", 5, 7, 0, 1, 1, 1},
        {"MONTH", 5, 13, 3, 1, 1, 1},  {"SHRDOW", 5, 7, 3, 1, 4, 1},
        {"MHRDOW7", 5, 7, 3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualifier + std::string(" hour ") + std::to_string(c.hour));
        set_hour(c.hour, c.month, c.season, c.ws, c.cls, c.day);
        EXPECT_EQ(qualifier_slot(c.qualifier), 0);
        RUNERR = false;
        QFLAG(1) = c.qualifier;
        ISRC = 1;
        EMFACT(8.0);
        EXPECT_EQ(QHOUR, 0.0);
        EXPECT_TRUE(RUNERR);
        BGVARTYP = fixed(c.qualifier, 8);
        double v = -1.0;
        BGVAL(v);
        EXPECT_EQ(v, 0.0);
    }
    // One message for each first slot missed in a run.
    const Lines got = messages();
    EXPECT_EQ(got.size(), std::size(cases));
    for (const auto& m : got) EXPECT_NE(m.find("E 510"), std::string::npos) << m;
    for (const auto& m : got) EXPECT_NE(m.find("SURFFILE"), std::string::npos) << m;
    RUNERR = false;
}

TEST_F(HourValuesTest, TableValuesInMicrogramsPerCubicMetre) {
    ASSERT_TRUE(BGTABLE.allocate(6));
    ASSERT_TRUE(O3TABLE.allocate(6));
    for (int i = 1; i <= 6; ++i) {
        BGTABLE(i) = 10.0 * i;
        O3TABLE(i) = 100.0 + i;
    }
    BGVARTYP = "SEASON  ";
    SEASNO = 2;
    WSCATNO = 5;
    struct Case {
        std::string pollutant, units;
        double value;
    };
    const std::vector<Case> cases = {
        {"NO2", "PPB", 20.0 / 0.5319}, {"NO2", "PPM", 20.0 / 5.319e-4},
        {"SO2", "PPB", 20.0 / 0.3823}, {"SO2", "PPM", 20.0 / 3.823e-4},
        {"CO", "PPB", 20.0 * 1.144},   {"CO", "PPM", 20.0 * 1144.0},
        {"CO", "UG/M3", 20.0},         {"OTHER", "PPB", 20.0},
    };
    for (const Case& c : cases) {
        POLLUTID = c.pollutant;
        BGUNITS = fixed(c.units, 200);
        double v = 0.0;
        BGVAL(v);
        EXPECT_DOUBLE_EQ(v, c.value) << c.pollutant << " " << c.units;
    }
    POLLUTID = "CO";
    BGUNITS = fixed("PPM", 200);
    EXPECT_DOUBLE_EQ(background_to_ugm3(2.0), 2288.0);

    // The ozone table goes by its own qualifier: WSPEED takes the wind-speed category.
    O3VARTYP = "WSPEED  ";
    const std::vector<std::pair<std::string, double>> units = {
        {"PPM", 105.0 * 1960.0}, {"UG/M3", 105.0}, {"PPB", 105.0 * 1.96}, {"", 105.0 * 1.96}};
    for (const auto& [u, expected] : units) {
        O3VUNITS = fixed(u, 200);
        double v = 0.0;
        OZONVALS(v);
        EXPECT_DOUBLE_EQ(v, expected) << u;
    }
}

// ---- The hourly background file ----------------------------------------------

TEST_F(HourValuesTest, HourlyBackgroundRecords) {
    struct Case {
        std::string name;
        Lines records;
        std::string format;
        int table;  // NBGVAL: 0, or an ANNUAL table of 7 ug/m3
        bool good, runerr, eof;
        double bghour;
        Lines messages;
    };
    const std::vector<Case> cases = {
        {"a value", {"24 01 30 01 12.5"}, "FREE", 0, true, false, false, 12.5, {}},
        {"zero is a value", {"2024,1,30,1,0.0"}, "FREE", 0, true, false, false, 0.0, {}},
        {"999 without a table", {"24 01 30 01 999"}, "FREE", 0, false, true, false, 999.0,
         {"   E 452 1 BGEXT 2024013001"}},
        {"999 with a table", {"24 01 30 01 999"}, "FREE", 1, true, false, false, 7.0,
         {"   W 453 1 BGEXT 2024013001"}},
        {"-1 is missing", {"24 01 30 01 -1"}, "FREE", 1, true, false, false, 7.0,
         {"   W 453 1 BGEXT 2024013001"}},
        {"a late date", {"24 01 30 02 5.0"}, "FREE", 0, false, true, false, 5.0,
         {"   E 454 1 BGEXT 2024013002"}},
        {"an early end", {}, "FREE", 0, false, true, true, 0.0,
         {"   E 454 1 BGEXT 0000000000", "   E 580 1 HRLOOP HRLYBACKGRND"}},
        {"a year beyond the key", {"2150 01 30 01 5.0"}, "FREE", 0, false, true, false, 5.0,
         {"   E 454 1 BGEXT **********"}},
        {"a field beyond its digits", {"24 01 30 124 5.0"}, "FREE", 0, false, true, false, 5.0,
         {"   E 454 1 BGEXT **********"}},
        {"an unreadable record", {"24 01 30 xx 5.0"}, "FREE", 0, false, true, false, 0.0,
         {"   E 510 1 BGEXT BackGrndFile"}},
        {"a user format", {"240130 1   3.25"}, "(3I2,I2,F7.2)", 0, true, false, false, 3.25, {}},
        {"a user format over two records", {"24 1 30", " 1  4.50"}, "(I2,1X,I1,1X,I2)", 0,
         false, true, false, 0.0, {"   E 510 2 BGEXT BackGrndFile"}},
        {"a layout the reader refuses", {"24 1 30 1 4.5"}, "(I2/I2)", 0, false, true, false,
         0.0, {"   E 510 1 BGEXT BackGrndFile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        file(UNIT_BKGRND, c.records);
        BGRDON = BGHRLY = true;
        BGFMT = fixed(c.format, 200);
        BGUNITS = fixed("UG/M3", 200);
        if (c.table > 0) {
            ASSERT_TRUE(BGTABLE.allocate(1));
            BGTABLE(1) = 7.0;
            BGVARTYP = "ANNUAL  ";
            NBGVAL = 1;
        }
        // The messages name the line of the background file; the caller's
        // line number is left as it was.
        LINENO = 77;
        EXPECT_EQ(BGEXT(), c.good);
        EXPECT_EQ(LINENO, 77);
        EXPECT_EQ(RUNERR, c.runerr);
        EXPECT_EQ(EOFHIT, c.eof);
        EXPECT_DOUBLE_EQ(BGHOUR, c.bghour);
        EXPECT_EQ(BGLINE, 1);
        EXPECT_EQ(messages(), c.messages);
        TearDown();
    }
    SetUp();
}

// User layouts are text from the control file: whatever they hold, a record
// that they cannot read is E510 and never a crash.
TEST_F(HourValuesTest, HostileBackgroundFormats) {
    const Lines formats = {
        "",           "(",          ")",          "(%s%s%n)",     "(4I2,F8.2",
        "(A200)",     "(5F8.2)",    "(4I2)",      "(4I2,F0.1)",   "(999999999I2,F8.2)",
        "(4I2,F8.2))", "((((((((((((((((((((4I2,F8.2))))))))))))))))))))", "(4I2,'x',F8.2)",
        "(4I2,/,F8.2)", "(4I2,F8.2,I2)", "(T99999999,4I2,F8.2)", "(4I99999,F8.2)",
        "(4I2,F300.2)", std::string(200, 'I'),
    };
    for (const std::string& f : formats) {
        SCOPED_TRACE(f);
        SetUp();
        file(UNIT_BKGRND, {"2401300112.50", "2401300212.50"});
        BGRDON = BGHRLY = true;
        BGFMT = fixed(f, 200);
        const bool good = BGEXT();
        const Lines m = messages();
        if (good) {
            EXPECT_TRUE(m.empty());
            EXPECT_DOUBLE_EQ(BGHOUR, 12.5);
        } else {
            // Unreadable, a date that is not the hour's, or the records used
            // up, on the line of the file where reading stopped.
            EXPECT_TRUE(RUNERR);
            ASSERT_FALSE(m.empty());
            for (const std::string& r : m)
                EXPECT_TRUE(r == "   E 510 1 BGEXT BackGrndFile" ||
                            r == "   E 510 2 BGEXT BackGrndFile" ||
                            r.find("E 454") != std::string::npos ||
                            r == "   E 580 3 HRLOOP HRLYBACKGRND")
                    << r;
        }
        TearDown();
    }
    SetUp();
    // The layout the record was written by reads it.
    file(UNIT_BKGRND, {"2401300112.50"});
    BGRDON = BGHRLY = true;
    BGFMT = fixed("(4I2,F5.2)", 200);
    EXPECT_TRUE(BGEXT());
    EXPECT_DOUBLE_EQ(BGHOUR, 12.5);
}

// Once an input file has ended, an hourly background without a table has no
// value to give: nothing is looked up in the empty table.
TEST_F(HourValuesTest, BackgroundAfterAnEndWithoutATable) {
    BGRDON = BGHRLY = true;
    EOFHIT = true;
    BGHOUR = 3.0;
    EXPECT_FALSE(BGEXT());
    EXPECT_EQ(BGHOUR, 3.0);
    EXPECT_EQ(BGLINE, 0);
    EXPECT_TRUE(messages().empty());

    BGHRLY = false;  // the table alone
    ASSERT_TRUE(BGTABLE.allocate(1));
    BGTABLE(1) = 4.0;
    BGVARTYP = "ANNUAL  ";
    NBGVAL = 1;
    BGUNITS = fixed("UG/M3", 200);
    EXPECT_TRUE(BGEXT());
    EXPECT_EQ(BGHOUR, 4.0);
}

// ---- The hourly ozone file ----------------------------------------------------

TEST_F(HourValuesTest, HourlyOzoneRecords) {
    struct Case {
        std::string name;
        Lines records;
        std::string units;
        double back;  // O3BACK
        bool gap, runerr;
        double conc, past;  // O3CONC, O3PAST24 of hour 1
        Lines messages;
    };
    const std::vector<Case> cases = {
        {"ug/m3", {"24 01 30 01 50"}, "UG/M3", -999.0, false, false, 50.0, 50.0, {}},
        {"ppb", {"24 01 30 01 40"}, "PPB", -999.0, false, false, 78.4, 78.4, {}},
        {"ppm", {"24 01 30 01 0.04"}, "PPM", -999.0, false, false, 78.4, 78.4, {}},
        {"missing with OZONEVAL 80", {"24 01 30 01 999"}, "UG/M3", 80.0, false, false, 80.0,
         80.0, {"   I 458 1 O3EXT 2024013001"}},
        {"missing without a substitute", {"24 01 30 01 -5"}, "UG/M3", -999.0, true, false, -9.0,
         0.0, {"   I 459 1 O3EXT 2024013001"}},
        {"an hour late", {"24 01 30 02 50"}, "UG/M3", -999.0, false, true, -999.0, -999.0,
         {"   E 457 1 O3EXT 2024013002"}},
        {"an early end", {}, "UG/M3", -999.0, false, true, -999.0, -999.0,
         {"   E 457 1 O3EXT 0000000000"}},
        {"an unreadable record", {"24 01 30 01 5O"}, "UG/M3", -999.0, false, true, -999.0,
         -999.0, {"   E 510 1 O3EXT OZONEFIL"}},
        {"an unreadable record after a blank line", {"", "24 01 30 01 5O"}, "UG/M3", -999.0,
         false, true, -999.0, -999.0, {"   E 510 2 O3EXT OZONEFIL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        file(UNIT_OZONE, c.records);
        OLM = O3FILEON = true;
        O3FMT = fixed("FREE", 200);
        O3UNITS = fixed(c.units, 200);
        O3BACK = c.back;
        LINENO = 77;
        O3EXT();
        EXPECT_EQ(LINENO, 77);  // the caller's line number is left as it was
        EXPECT_EQ(O3GAP, c.gap);
        EXPECT_EQ(RUNERR, c.runerr);
        EXPECT_NEAR(O3CONC, c.conc, 1e-9);
        // An error leaves the previous hour's ozone, which the history then takes.
        EXPECT_NEAR(O3PAST24(1), c.past, 1e-9);
        EXPECT_EQ(messages(), c.messages);
        TearDown();
    }
    SetUp();
}

// The floor of a stable hour: the smaller of 78.4 and the largest ozone of the
// last 24 hours, scaled by the Monin-Obukhov length.
TEST_F(HourValuesTest, StableHourOzoneFloor) {
    Lines records;
    for (int h = 1; h <= 4; ++h) records.push_back("24 01 30 0" + std::to_string(h) + " 20");
    records[0] = "24 01 30 01 60";
    file(UNIT_OZONE, records);
    OLM = O3FILEON = true;
    O3FMT = fixed("FREE", 200);
    O3UNITS = fixed("UG/M3", 200);
    O3PAST24.fill(0.0);  // a history without the start values

    hour(2024013001);
    O3EXT();
    EXPECT_EQ(O3CONC, 60.0);
    STABFLG = true;
    struct Case {
        double molen, conc;
    };
    const Case cases[] = {{150.0, 60.0 * (250.0 - 150.0) / 200.0}, {300.0, 20.0}, {50.0, 60.0}};
    int key = 2024013002;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.molen);
        hour(key++);
        MOLEN = c.molen;
        O3EXT();
        EXPECT_DOUBLE_EQ(O3CONC, c.conc);
        EXPECT_EQ(O3PAST24(IHOUR), 20.0);  // the history keeps the hour's own value
    }

    // At the start every hour holds 78.4: a first stable hour with a short
    // length gets at least that.
    TearDown();
    SetUp();
    file(UNIT_OZONE, {"24 01 30 01 20"});
    OLM = O3FILEON = STABFLG = true;
    O3FMT = fixed("FREE", 200);
    O3UNITS = fixed("UG/M3", 200);
    MOLEN = 40.0;
    O3EXT();
    EXPECT_DOUBLE_EQ(O3CONC, 78.4);
}

// Without a file the ozone is OZONEVAL's value or the table's, with no floor.
TEST_F(HourValuesTest, OzoneWithoutAFile) {
    OLM = STABFLG = true;
    MOLEN = 20.0;
    O3BACK = 30.0;
    O3EXT();
    EXPECT_EQ(O3CONC, 30.0);
    ASSERT_TRUE(O3TABLE.allocate(4));
    O3TABLE.fill(10.0);
    O3VARTYP = "SEASON  ";
    O3VUNITS = fixed("UG/M3", 200);
    SEASNO = 3;
    USEO3VAL = true;
    O3EXT();
    EXPECT_EQ(O3CONC, 10.0);
    EXPECT_EQ(O3PAST24(1), 78.4);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace korvan
