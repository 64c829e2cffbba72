// End-to-end runs of the built program on damaged meteorology, restart and
// event inputs and on a device that takes no data: each ends in time, with
// its message and a failure status, and leaves the files it was not to touch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "e2e/run_program.h"
#include "full_device.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::read_lines;
using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;

// The fields of a met record with field `at` (0-based) replaced by `value`.
std::string with_field(const std::string& line, std::size_t at, const std::string& value) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (at < f.size()) f[at] = value;
    std::string out;
    for (const auto& w : f) out += (out.empty() ? "" : " ") + w;
    return out;
}

// One POINT source, one discrete receptor, 1-hour averages, flat terrain,
// the three days of the main-road meteorology; `co`, `so`, `ou` and `me` add
// lines.
std::string min_runstream(const std::string& co, const std::string& so, const std::string& ou,
                          const std::string& me = "") {
    return "CO STARTING\n"
           "   TITLEONE  Damaged inputs\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n" +
           co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n" +
           so +
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  100.0  100.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n" +
           me +
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  1  FIRST\n" +
           ou + "OU FINISHED\n";
}

// An event run of one 24-hour event ending on the second day.
std::string event_runstream() {
    return "CO STARTING\n"
           "   TITLEONE  Damaged event day\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 24\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "ME FINISHED\n"
           "EV STARTING\n"
           "   EVENTPER  E1  24  ALL  24013124\n"
           "   EVENTLOC  E1  XR= 100.0 YR= 100.0 0.0 0.0 0.0\n"
           "EV FINISHED\n"
           "OU STARTING\n"
           "   EVENTOUT  SOCONT\n"
           "OU FINISHED\n";
}

class DamagedInputRunTest : public ::testing::Test {
  protected:
    // The main-road meteorology (72 hours from 30 January 2024 hour 1, one
    // profile level per hour) with the given records replaced: surface record
    // k is line k + 1 (after the header), profile record k is line k.
    struct Damage {
        bool surface;
        int record;     // 1-based
        std::size_t field;
        std::string value;
    };
    void write_met(const std::vector<Damage>& damage) {
        const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
        std::vector<std::string> sfc = read_lines(data / "road.sfc");
        std::vector<std::string> pfl = read_lines(data / "road.pfl");
        for (const Damage& d : damage) {
            std::string& line = d.surface ? sfc.at(static_cast<std::size_t>(d.record))
                                          : pfl.at(static_cast<std::size_t>(d.record - 1));
            line = with_field(line, d.field, d.value);
        }
        std::ofstream s(dir_.file("met.sfc"));
        for (const auto& l : sfc) s << l << "\n";
        std::ofstream p(dir_.file("met.pfl"));
        for (const auto& l : pfl) p << l << "\n";
    }
    RunResult run(const std::string& input) {
        std::ofstream(dir_.file("korvan.inp")) << input;
        return run_program(dir_.path(), {KORVAN_EXE}, 60);
    }
    std::string report() const { return read_text(dir_.path() / "korvan.out"); }
    // True when a line of the report holds every one of the texts.
    bool report_line(const std::vector<std::string>& texts) const {
        for (const auto& l : read_lines(dir_.path() / "korvan.out")) {
            bool all = true;
            for (const auto& t : texts) all = all && l.find(t) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    korvan::testing::ScopedTempDir dir_;
};

// A met record whose date fields are out of their ranges is a read error of
// the surface file before any hour-of-day table is indexed: the hour 25 and
// hour 0 that corrupted the season-hour sums, an hour so large that its date
// key passed the end of the window, the most negative hour, a month 13 and a
// day of year 0; with emission factors by hour of day no internal error.
TEST_F(DamagedInputRunTest, MetDateFieldsOutOfRangeAreReadErrors) {
    struct Case {
        const char* what;
        std::vector<Damage> damage;
        std::string so;
    };
    const std::string seasonhr = "   SEASONHR  ALL  season.out\n";
    const std::vector<Case> cases = {
        {"hour 25 on the first record", {{true, 1, 4, "25"}, {false, 1, 3, "25"}}, ""},
        {"hour 0 on the first record of day 2", {{true, 25, 4, "0"}, {false, 25, 3, "0"}}, ""},
        {"hour 120000000 on the first record", {{true, 1, 4, "120000000"}}, ""},
        {"hour -2147483648 on the first record", {{true, 1, 4, "-2147483648"}}, ""},
        {"month 13", {{true, 3, 1, "13"}}, ""},
        {"day of year 0", {{true, 3, 3, "0"}}, ""},
        {"hour 25 under hourly emission factors",
         {{true, 1, 4, "25"}, {false, 1, 3, "25"}},
         "   EMISFACT  STK1  HROFDY  24*1.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_met(c.damage);
        const RunResult r = run(min_runstream("", c.so, seasonhr));
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(report_line({"E510", "METEXT", "SURFFILE"}));
        EXPECT_EQ(report().find("internal error"), std::string::npos);
        EXPECT_NE(report().find("KORVAN Finishes UN-successfully"), std::string::npos);
    }
}

// An event day whose profile record is of an hour before the row being read,
// or whose surface record is of an hour outside the day, ends the event loop
// with the error instead of reading the same records for ever.
TEST_F(DamagedInputRunTest, EventDayReaderErrorsEndTheEventLoop) {
    struct Case {
        const char* what;
        std::vector<Damage> damage;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"profile hour 0 at row 5", {{true, 5, 4, "06"}, {false, 5, 3, "0"}}, "E489"},
        {"profile hour -1 at row 5", {{true, 5, 4, "06"}, {false, 5, 3, "-1"}}, "E489"},
        {"surface hour 25 at row 3", {{true, 3, 4, "25"}}, "E510"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_met(c.damage);
        const RunResult r = run(event_runstream());
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(report_line({c.code, "MEREAD"}));
        EXPECT_LT(fs::file_size(dir_.path() / "korvan.out"), 1u << 20);
    }
}

// A resumed run refused for its restart file leaves the result files it would
// continue as they were; the same run from the sound file continues them.
TEST_F(DamagedInputRunTest, RefusedRestartLeavesTheResultFilesAlone) {
    write_met({});
    const std::string maxi = "   MAXIFILE  1  ALL  0.0  maxi.out\n";
    ASSERT_EQ(run(min_runstream("", "", maxi)).status, 0);
    const std::string whole = read_text(dir_.path() / "maxi.out");
    // A dump at the end of the first two days.
    ASSERT_EQ(run(min_runstream("   SAVEFILE  run.sav\n", "", "",
                                "   STARTEND  24 01 30 01 24 01 31 24\n"))
                  .status,
              0);
    const std::string dump = read_text(dir_.path() / "run.sav");
    ASSERT_GT(dump.size(), 6u);
    std::ofstream(dir_.file("cut.sav"), std::ios::binary) << dump.substr(0, dump.size() - 6);

    const RunResult refused = run(min_runstream("   INITFILE  cut.sav\n", "", maxi));
    ASSERT_FALSE(refused.timed_out);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(report_line({"E510", "RSINIT", "INITFILE"}));
    EXPECT_EQ(read_text(dir_.path() / "maxi.out"), whole);

    EXPECT_EQ(run(min_runstream("   INITFILE  run.sav\n", "", maxi)).status, 0);
    EXPECT_EQ(read_text(dir_.path() / "maxi.out"), whole);
}

// An event file that cannot be written is E520 and a failure status.
TEST_F(DamagedInputRunTest, EventFileThatCannotBeWritten) {
    KORVAN_REQUIRE_FULL_DEVICE();
    const std::string full = ::korvan::testing::kFullDevice;
    write_met({});
    const RunResult r = run(min_runstream("   EVENTFIL  " + full + "\n", "", ""));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(report_line({"E520", "EVEFIL", "EVENTFIL"}));
    EXPECT_NE(report().find("KORVAN Finishes UN-successfully"), std::string::npos);
}

}  // namespace
