// The event-day readers of the hourly background and ozone files and of the
// hourly emission file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/units.h"
#include "event/evcalc.h"
#include "input/soset_fixture.h"
#include "main/message_fixture.h"
#include "state/background_o3.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

// Fixture for BGREAD and O3READ. Each test writes a small hourly file, opens it on the reader's
// unit and then checks the day arrays, the message list and RUNERR. The readers take their input
// through global state, so the flags and formats must be set before the call.
class EvDayTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        PWAY = "MX";
        // The day under test, as year, month, day and hour 24. The messages expected below keep
        // the date and replace the last two digits with the hour concerned, for example 2024013005
        // for hour 5.
        KURDAT4 = 2024013024;
        DAYHRBG.allocate(24);
        DAYHRO3.allocate(24);
        DAYO3MISS.allocate(24);
        STABFLG_HRS.allocate(24, 1);
        MOLEN_HRS.allocate(24, 1);
    }
    // The units are closed before the base class tears down. Tests that run several cases call
    // TearDown and SetUp in their body, and hourly_file then opens the same unit again on a
    // rewritten file.
    void TearDown() override {
        for (int u : {UNIT_BKGRND, UNIT_OZONE, UNIT_HOUREMIS}) unit(u).close();
        MessageFileTest::TearDown();
    }
    // A file of hourly records of 30 January 2024, hours 1 to `hours`,
    // `missing_at` holding the missing value 999, opened on unit u.
    void hourly_file(int u, int hours, double value, int missing_at = 0) {
        // The unit number is part of the name, so files for different units cannot overwrite each
        // other.
        const std::string path = temp_path("hourly" + std::to_string(u));
        {
            // The inner block ends the stream's life, which flushes and closes the file before the
            // unit opens it for reading.
            std::ofstream f(path);
            // Hours count from 1, so the default missing_at of 0 matches no record and the file
            // has no missing value.
            for (int h = 1; h <= hours; ++h)
                f << "2024 1 30 " << h << " " << (h == missing_at ? 999.0 : value) << "\n";
        }
        ASSERT_TRUE(unit(u).open(path, OpenMode::Old));
    }
    // One string per record. The fourth item is the runstream line number, which is 0 for messages
    // raised while reading hourly data.
    Lines messages() {
        Lines m;
        for (const auto& r : records()) m.push_back(testing::brief(r));
        return m;
    }
};

TEST_F(EvDayTest, BackgroundDay) {
    BGHRLY = BGRDON = true;
    BGFMT = "FREE";
    BGUNITS = "UG/M3";
    hourly_file(UNIT_BKGRND, 24, 12.5);
    BGREAD();
    // Hours 1 and 24 are checked because an index shifted by one would show at one of the two
    // ends.
    EXPECT_EQ(DAYHRBG(1), 12.5);
    EXPECT_EQ(DAYHRBG(24), 12.5);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(RUNERR);
}

TEST_F(EvDayTest, BackgroundErrors) {
    struct Case {
        const char* name;
        int hours, missing_at;
        Lines want;
    };
    // The date in the message tells where reading stopped: the hour of the missing value in the
    // first case, and in the second the last hour that was read, 20, not the absent hour 21.
    const std::vector<Case> cases = {
        {"a missing value without a table", 24, 5, {"MX E 452 0 BGREAD 2024013005"}},
        {"a file ending inside the day", 20, 0, {"MX E 454 0 BGREAD 2024013020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the fixture gives each case an empty message list, which the exact comparison
        // with c.want relies on.
        TearDown();
        SetUp();
        BGHRLY = BGRDON = true;
        BGFMT = "FREE";
        hourly_file(UNIT_BKGRND, c.hours, 3.0, c.missing_at);
        BGREAD();
        EXPECT_EQ(messages(), c.want);
        EXPECT_TRUE(RUNERR);
    }
}

TEST_F(EvDayTest, OzoneDayWithTheStableFloorAndMissingHours) {
    O3FILEON = true;
    O3FMT = "FREE";
    O3UNITS = "UG/M3";
    hourly_file(UNIT_OZONE, 24, 10.0, 3);
    // The whole array gets one value, so the floor worked out for hour 2 does not depend on which
    // element the reader picks.
    O3PAST24.fill(60.0);
    // Only hour 2 is marked stable. Its floor of 30 exceeds the 10 in the file and replaces it,
    // while hour 1 keeps the 10 it was read with.
    STABFLG_HRS(2, 1) = true;
    MOLEN_HRS(2, 1) = 150.0;
    // With the argument false, this value fills the missing hour 3, and the hour's missing flag is
    // cleared because it now has usable ozone.
    O3BACK = 40.0;
    O3READ(false);
    EXPECT_EQ(DAYHRO3(1), 10.0);
    EXPECT_EQ(DAYHRO3(2), 30.0);  // 60 (250 - 150) / 200
    EXPECT_EQ(DAYHRO3(3), 40.0);  // the substitute
    EXPECT_FALSE(static_cast<bool>(DAYO3MISS(3)));
    EXPECT_EQ(messages(), Lines{"MX I 458 0 O3READ 2024013003"});
    EXPECT_FALSE(RUNERR);

    TearDown();
    SetUp();
    O3FILEON = true;
    O3FMT = "FREE";
    hourly_file(UNIT_OZONE, 24, 10.0, 3);
    // With the argument true, the missing hour is not filled: its flag stays set and message 459
    // takes the place of 458. Both are informational, unlike the missing background value above,
    // which is an error.
    O3READ(true);
    EXPECT_TRUE(static_cast<bool>(DAYO3MISS(3)));
    EXPECT_EQ(messages(), Lines{"MX I 459 0 O3READ 2024013024"});
}

// An ozone file that ends inside the day is an error of the run, not a day
// that silently keeps the previous day's values.
TEST_F(EvDayTest, OzoneFileEndingInsideTheDay) {
    O3FILEON = true;
    O3FMT = "FREE";
    hourly_file(UNIT_OZONE, 10, 10.0);
    // A recognisable leftover from an earlier day, present when the file runs out after hour 10.
    DAYHRO3.fill(77.0);
    O3READ(true);
    EXPECT_EQ(messages(), Lines{"MX E 457 0 O3READ 2024013010"});
    EXPECT_TRUE(RUNERR);
}

// Fixture for EV_HRQREAD with a single source that takes its emissions from the hourly file. The
// base class supplies the source set-up, and this one adds the date and the arrays of one day.
class EvHourlyEmissionTest : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        CENTURY = 19;
        // The records carry a two-digit year. As 24 lies below the pivot 50, it belongs to the
        // century after 19 and agrees with the 2024 in KURDAT4.
        YRPIVOT = 50;
        define_sources({"S1"});
        QFLAG(1) = fixed("HOURLY", 8);
        PWAY = "MX";
        LINENO = 9;
        KURDAT = 24013024;
        KURDAT4 = 2024013024;
        // The source is the first index and the hour the second, so DAYHRQ(1, 24) is hour 24 of
        // source S1.
        for (auto* a : {&DAYHRQ, &DAYHRTS, &DAYHRVS, &DAYHRHS, &DAYHRSY, &DAYHRSZ})
            a->allocate(1, 24);
    }
    void TearDown() override {
        unit(UNIT_HOUREMIS).close();
        SoTest::TearDown();
    }
    // Records of source S1 for hours 1 to `hours` of 30 January 2024.
    void file(int hours) {
        const std::string path = temp_path("houremis");
        {
            std::ofstream f(path);
            // The first value after the source name equals the hour, so a stored value shows which
            // record it came from. The other two are the same in every record.
            for (int h = 1; h <= hours; ++h)
                f << "SO HOUREMIS  24 01 30 " << h << " S1 " << h << ".0 400.0 10.0\n";
        }
        ASSERT_TRUE(unit(UNIT_HOUREMIS).open(path, OpenMode::Old));
    }
};

TEST_F(EvHourlyEmissionTest, OneDayOfRecords) {
    file(24);
    EV_HRQREAD();
    EXPECT_EQ(DAYHRQ(1, 1), 1.0);
    EXPECT_EQ(DAYHRQ(1, 24), 24.0);
    EXPECT_EQ(DAYHRTS(1, 24), 400.0);
    EXPECT_EQ(DAYHRVS(1, 24), 10.0);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_FALSE(RUNERR);
}

// A file that ends inside the day is an error of the run, not a day that
// keeps the previous day's values for its last hours.
TEST_F(EvHourlyEmissionTest, FileEndingInsideTheDay) {
    file(20);
    EV_HRQREAD();
    EXPECT_EQ(codes(), std::vector<std::string>{"E580"});
    EXPECT_TRUE(RUNERR);
    // Running out of emissions is not treated as the normal end of the data; compare MEREAD below,
    // where a short file sets EOFHIT and no error.
    EXPECT_FALSE(EOFHIT);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// The day reader of the surface and profile files, on the first day of the
// main-road meteorology.
class MeReadTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        CENTURY = 19;
        YRPIVOT = 50;
        for (auto* a : {&HEATFLX_HRS, &REFWSPD_HRS, &REFWSHT_HRS, &TA_HRS, &REFTAHT_HRS,
                        &REFWDIR_HRS, &FRICVEL_HRS, &CONVVEL_HRS, &ZICNV_HRS, &ZIMCH_HRS,
                        &MOLEN_HRS, &PTGRADZI_HRS, &ROUGHLEN_HRS, &BOWEN_HRS, &ALBEDO_HRS})
            a->allocate(24, 1);
        // A braced list in a range loop must have one pointer type throughout, so arrays of a
        // different type need a loop of their own.
        for (auto* a : {&CONVFLG_HRS, &STABFLG_HRS}) a->allocate(24, 1);
        NPRFLEV_HRS.allocate(24, 1);
        NPTGLEV_HRS.allocate(24, 1);
        // The profile arrays are indexed by hour, then level, then a last index of 1.
        PLEVTOP_HRS.allocate(24, NPRFLEVS, 1);
        for (auto* a : {&PLEVHT_HRS, &PLEVWD_HRS, &PLEVWS_HRS, &PLEVTT_HRS, &PLEVSTH_HRS,
                        &PLEVSW_HRS, &PLEVSV_HRS, &PLEVPTG_HRS, &PLEVPTGZ_HRS})
            a->allocate(24, NPRFLEVS, 1);
    }
    void TearDown() override {
        unit(UNIT_SURF).close();
        unit(UNIT_PROF).close();
        MessageFileTest::TearDown();
    }
    // The records of the main-road files for the given hours of 30 January.
    void met(const std::vector<int>& hours) {
        const std::string data = std::string(KORVAN_TEST_DATA) + "/e2e/data/road.";
        // The surface file starts with a header line, so the record of hour h is at index h. The
        // profile file has no header and one line per hour, which puts hour h at index h - 1.
        const Lines sfc = testing::file_lines(data + "sfc");
        const Lines pfl = testing::file_lines(data + "pfl");
        const std::string s = temp_path("sfc");
        const std::string p = temp_path("pfl");
        {
            std::ofstream fs(s);
            std::ofstream fp(p);
            // The hours are written in the order given, repeats included, so a test can produce a
            // late start, a duplicate or an early end. The header is not copied.
            for (int h : hours) {
                fs << sfc[static_cast<std::size_t>(h)] << "\n";
                fp << pfl[static_cast<std::size_t>(h - 1)] << "\n";
            }
        }
        ASSERT_TRUE(unit(UNIT_SURF).open(s, OpenMode::Old));
        ASSERT_TRUE(unit(UNIT_PROF).open(p, OpenMode::Old));
    }
    Lines messages() {
        Lines m;
        for (const auto& r : records()) m.push_back(testing::brief(r));
        return m;
    }
};

TEST_F(MeReadTest, DataBeginningAtHourThree) {
    std::vector<int> hours;
    for (int h = 3; h <= 24; ++h) hours.push_back(h);
    met(hours);
    // A marker that no record supplies. It must survive, because the hours before the first record
    // are reported and left unwritten.
    HEATFLX_HRS(1, 1) = 77.0;
    MEREAD();
    EXPECT_EQ(messages(), (Lines{"MX W 489 0 MEREAD 130 1", "MX W 489 0 MEREAD 130 2"}));
    EXPECT_EQ(HEATFLX_HRS(1, 1), 77.0);  // kept
    EXPECT_EQ(HEATFLX_HRS(3, 1), -13.0);
    EXPECT_EQ(NPRFLEV_HRS(24, 1), 1);
    EXPECT_EQ(PLEVHT_HRS(24, 1, 1), 10.0);
    EXPECT_EQ(KURDAT4, 2024013024);
    EXPECT_EQ(JDAY, 30);
    EXPECT_FALSE(RUNERR);
    EXPECT_FALSE(EOFHIT);
}

TEST_F(MeReadTest, RepeatedRecordAndEndOfData) {
    // The second record for hour 2 is the error; the message is expected once and names that hour.
    met({1, 2, 2, 3});
    MEREAD();
    EXPECT_EQ(messages(), Lines{"MX E 490 0 MEREAD 130 2"});
    EXPECT_TRUE(RUNERR);

    TearDown();
    SetUp();
    met({1, 2, 3});
    MEREAD();
    EXPECT_TRUE(EOFHIT);
    EXPECT_FALSE(RUNERR);
    // The date stays at the last hour read, 3, and is not moved on to hour 24.
    EXPECT_EQ(KURDAT4, 2024013003);
}

}  // namespace
}  // namespace korvan
