// End-to-end NO2 runs of point, volume, area and open-pit sources with an
// hourly ozone file that has a gap: the OLM and PVMRM conversions give the
// same report and result files on one and three processes and under the
// dispatcher, and the PVMRM debug file changes no value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::masked_without_processes;
using korvan::testing::read_lines;
using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;


// Twelve hours of the main road's 30 January, NO2 from two stacks, a volume,
// an area and an open pit; `option` is OLM, PVMRM or empty for no conversion.
std::string no2_runstream(const std::string& option, const std::string& co = "") {
    // An empty option drops the ozone, in-stack ratio and NO2RATIO lines as well as the MODELOPT
    // word, which gives the unconverted run of the same sources and hours. OLMGROUP is written for
    // OLM alone.
    const bool no2 = !option.empty();
    return "CO STARTING\n"
           "   TITLEONE  NO2 conversion\n"
           "   MODELOPT  CONC FLAT " +
           option +
           "\n"
           "   AVERTIME  1 3 PERIOD\n"
           "   POLLUTID  NO2\n"
           "   RUNORNOT  RUN\n" +
           std::string(no2 ? "   OZONEFIL  o3.dat UG/M3\n   NO2STACK  0.1\n" : "") + co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  20.0  30.0  400.0  10.0  2.0\n"
           "   LOCATION  STK2  POINT  60.0  40.0\n"
           "   SRCPARAM  STK2  10.0  20.0  350.0  8.0  1.0\n"
           "   LOCATION  V1  VOLUME  -100.0  50.0\n"
           "   SRCPARAM  V1  2.0  10.0  5.0  3.0\n"
           "   LOCATION  A1  AREA  -50.0  -150.0\n"
           "   SRCPARAM  A1  0.0005  2.0  100.0  60.0  20.0\n"
           "   LOCATION  P1  OPENPIT  200.0  -300.0\n"
           "   SRCPARAM  P1  0.0005  5.0  120.0  60.0  150000.0  30.0\n" +
           std::string(no2 ? "   NO2RATIO  V1  0.2\n" : "") +
           std::string(option == "OLM" ? "   OLMGROUP  OG1  STK1 V1\n" : "") +
           "   SRCGROUP  STK  STK1 STK2\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   GRIDCART  G1  STA\n"
           "   GRIDCART  G1  XYINC  -400.0 5 400.0 -400.0 5 400.0\n"
           "   GRIDCART  G1  END\n"
           "   DISCCART  1500.0  100.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "   STARTEND  24 01 30 01 24 01 30 12\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  ALLAVE  FIRST SECOND\n"
           "   POSTFILE  1  ALL  PLOT  post.plt\n"
           "   PLOTFILE  PERIOD  ALL  period.plt\n"
           "OU FINISHED\n";
}

// Each test has its own directory, and write_input, run and outputs work on it in that order.
// write_input empties it, so a test must read what it wants to keep from one run before preparing
// the next.
class No2RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time in separate
        // processes out of each other's directory.
        std::string name =
            std::string("korvan_no2_") + info->name() + "_" + std::to_string(getpid());
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        dir_ = fs::temp_directory_path() / name;
        // A directory of the same name may be left from an earlier process that had the same id.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The form with an error code does not throw, so a directory that cannot be removed does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }
    // The control file, the main road's meteorology and the day's ozone, with
    // no value at hour 6.
    void write_input(const std::string& text) {
        // Besides removing old results this is needed for the copies below: copy_file reports an
        // error when its target exists.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp") << text;
        const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
        fs::copy_file(data / "road.sfc", dir_ / "met.sfc");
        fs::copy_file(data / "road.pfl", dir_ / "met.pfl");
        std::ofstream o3(dir_ / "o3.dat");
        // The ozone rises by 3 an hour, from 23.0 at hour 1 to 92.0 at hour 24, and hour 6 gets
        // -9.0 in place of 38.0. The run itself ends at hour 12.
        for (int h = 1; h <= 24; ++h)
            o3 << "24 01 30 " << h << " " << (h == 6 ? -9.0 : 20.0 + 3.0 * h) << "\n";
    }
    // The last argument of run_program allows these runs 120 seconds. Callers check timed_out or
    // the status themselves.
    RunResult run(int n, bool dispatcher = false) {
        std::vector<std::string> args;
        if (n > 1) args = {KORVAN_MPIEXEC, "-n", std::to_string(n)};
        args.push_back(KORVAN_EXE);
        if (dispatcher) args.push_back("rootDispatcher");
        return run_program(dir_, args, 120);
    }
    // The report and the result files of the run.
    std::map<std::string, std::string> outputs() const {
        std::map<std::string, std::string> m;
        // These names must agree with the POSTFILE and PLOTFILE lines of no2_runstream. The texts
        // are masked so that runs on different process counts can be compared.
        for (const char* f : {"korvan.out", "post.plt", "period.plt"})
            m[f] = masked_without_processes(read_text(dir_ / f));
        return m;
    }

    fs::path dir_;
};

// The records of a POSTFILE of the hour `date` (YYMMDDHH).
std::vector<std::string> hour_records(const std::string& post, const std::string& date) {
    std::vector<std::string> r;
    std::size_t at = 0;
    while (at < post.size()) {
        std::size_t end = post.find('\n', at);
        // A last line without a newline ends at the end of the text; the position then moves past
        // the end and the loop stops.
        if (end == std::string::npos) end = post.size();
        const std::string l = post.substr(at, end - at);
        at = end + 1;
        // The date may stand anywhere in the line, and headings are skipped even when they hold
        // it. The records keep their order in the file, so two results can be compared directly.
        if (!l.empty() && l[0] != '*' && l.find(date) != std::string::npos) r.push_back(l);
    }
    return r;
}

TEST_F(No2RunTest, OlmAndPvmrmOnOneAndThreeProcessesAndUnderTheDispatcher) {
    write_input(no2_runstream(""));
    ASSERT_EQ(run(1).status, 0);
    // Read now, since the next write_input deletes the file.
    const std::string plain = read_text(dir_ / "post.plt");
    std::map<std::string, std::string> posts;
    for (const std::string option : {"OLM", "PVMRM"}) {
        SCOPED_TRACE(option);
        std::map<std::string, std::string> single;
        // The values 1 and 3 are process counts, while 4 stands for three processes under the
        // dispatcher. The value 1 must come first, because its outputs are what the other two are
        // compared with.
        for (const int how : {1, 3, 4}) {
            SCOPED_TRACE(how);
            write_input(no2_runstream(option));
            const RunResult r = how == 4 ? run(3, true) : run(how);
            ASSERT_FALSE(r.timed_out);
            ASSERT_EQ(r.status, 0) << r.screen;
            const std::map<std::string, std::string> o = outputs();
            if (how == 1) {
                single = o;
                EXPECT_NE(o.at("korvan.out").find("*** KORVAN Finishes Successfully ***"),
                          std::string::npos);
                posts[option] = o.at("post.plt");
            } else {
                for (const auto& [f, text] : o) EXPECT_EQ(text, single.at(f)) << f;
            }
        }
        // The hour without ozone is summed unconverted, the others converted.
        const std::string post = read_text(dir_ / "post.plt");
        // The directory still holds the last run, the one under the dispatcher. Both texts are
        // read unmasked, and at hour 6 they must agree to the last digit.
        EXPECT_EQ(hour_records(post, "24013006"), hour_records(plain, "24013006"));
        // Two empty lists would also be equal, so the hour must really have records.
        EXPECT_FALSE(hour_records(post, "24013006").empty());
        // Hour 1 has an ozone value of 23.0, so its records must show the conversion.
        EXPECT_NE(hour_records(post, "24013001"), hour_records(plain, "24013001"));
    }
    // Equal results would mean that the choice of method had no effect.
    EXPECT_NE(posts["OLM"], posts["PVMRM"]);
}

TEST_F(No2RunTest, PvmrmDebugFileChangesNoValue) {
    write_input(no2_runstream("PVMRM"));
    ASSERT_EQ(run(1).status, 0);
    // Kept in memory before the loop clears the directory; both debug runs are compared with this
    // single-process run.
    const std::map<std::string, std::string> plain = outputs();
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        write_input(no2_runstream("PVMRM", "   DEBUGOPT  PVMRM\n"));
        const RunResult r = run(n);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.screen;
        const std::map<std::string, std::string> o = outputs();
        // The report is left out, so only the result files are held to be unchanged by the option.
        for (const char* f : {"post.plt", "period.plt"}) EXPECT_EQ(o.at(f), plain.at(f)) << f;
        const std::vector<std::string> dbg = read_lines(dir_ / "PVMRM.DBG");
        // At least one record must follow the heading, otherwise the checks in the loop would pass
        // without testing anything.
        ASSERT_GT(dbg.size(), 1u);
        EXPECT_NE(dbg[0].find("DATE   IREC   SRCID"), std::string::npos);
        for (std::size_t i = 1; i < dbg.size(); ++i) {
            SCOPED_TRACE(dbg[i]);
            // Records have a fixed width. Asserting it first makes the substr calls below stay
            // inside the line.
            ASSERT_EQ(dbg[i].size(), 142u);
            EXPECT_TRUE(dbg[i].substr(0, 6) == " DOM: " || dbg[i].substr(0, 6) == " SUM: ");
            // No line for the hour without ozone.
            EXPECT_NE(dbg[i].substr(6, 8), "24013006");
        }
    }
}

// The events of group ALL of a PVMRM run, re-run from its event file, get the
// converted values of the run: each event's value is the total of its source
// contributions. (An event of a smaller group computes only the group's
// sources, so its conversion sees fewer plumes than the run's did.)
TEST_F(No2RunTest, PvmrmEventsRerunToTheirValues) {
    write_input(no2_runstream("PVMRM", "   EVENTFIL  events.inp\n"));
    ASSERT_EQ(run(1).status, 0);
    // The event file is read twice, as lines to search and as text to run again, because
    // write_input deletes it below.
    const std::vector<std::string> events = read_lines(dir_ / "events.inp");
    const std::string events_text = read_text(dir_ / "events.inp");
    std::map<std::string, double> wanted;
    for (const std::string& l : events) {
        if (l.find("EVENTPER") == std::string::npos) continue;
        std::istringstream in(l);
        std::string kw, name, period, group, date;
        double v = 0.0;
        in >> kw >> name >> period >> group >> date >> v;
        // Events of group STK are passed over here, and the report loop later skips any name that
        // is not in this map.
        if (group == "ALL") wanted[name] = v;
    }
    // Two short averaging times, 1 and 3 hours, with the ranks FIRST and SECOND give four events
    // for ALL.
    ASSERT_EQ(wanted.size(), 4u);

    // Called with an empty text for its other work, clearing the directory and putting back the
    // meteorology and ozone; the next line then replaces the empty control file.
    write_input("");
    std::ofstream(dir_ / "korvan.inp") << events_text;
    const RunResult r = run(1);
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::vector<std::string> rep = read_lines(dir_ / "korvan.out");
    std::size_t seen = 0;
    for (std::size_t i = 0; i < rep.size(); ++i) {
        const std::size_t at = rep[i].find("SOURCE CONTRIBUTIONS FOR EVENT: ");
        if (at == std::string::npos) continue;
        // The heading searched for is 32 characters long and the name takes the next 10. It is
        // used as a map key, so it must match the name in the event file exactly.
        const std::string name = rep[i].substr(at + 32, 10);
        if (wanted.count(name) == 0) continue;
        std::size_t k = i + 1;
        while (k < rep.size() && rep[k].rfind(" AVE ", 0) != 0) ++k;
        // The search above may run off the end of the report, so this has to hold before the line
        // is read.
        ASSERT_LT(k, rep.size()) << name;
        // The mark takes positions 0 to 4 and the total the 14 after it.
        EXPECT_NEAR(std::stod(rep[k].substr(5, 14)), wanted.at(name), 1e-5) << name;
        ++seen;
    }
    // Fails when an event has no section in the report, which the loop alone would not notice.
    EXPECT_EQ(seen, wanted.size());
}

// Two years of an hour-by-hour turning south wind on the main road's first
// record, for the multi-year 1-hour NO2 design values.
void write_two_year_met(const fs::path& dir) {
    const std::vector<std::string> road =
        read_lines(fs::path(KORVAN_TEST_DATA) / "e2e" / "data" / "road.sfc");
    // Only the heading line comes from the road file. The hourly records are made below and differ
    // in their date, wind direction and one field that depends on the hour.
    std::ofstream sfc(dir / "met.sfc");
    std::ofstream pfl(dir / "met.pfl");
    sfc << road.at(0) << "\n";
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char buf[200];
    for (const int year : {2023, 2024}) {
        int jday = 0;
        for (int m = 1; m <= 12; ++m) {
            // February gets 29 days in 2024 and 28 in 2023. Division by 4 is enough for these two
            // years.
            const int n = days[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
            for (int d = 1; d <= n; ++d) {
                ++jday;
                for (int h = 1; h <= 24; ++h) {
                    // The direction stays between 170 and 190 degrees, so the plumes go north
                    // towards the receptors. On 1 January 2023 hour 1 gives 7 + 11 + 2023 = 2041,
                    // remainder 4, so 174; hours 2 and 3 give 181 and 188, and hour 4 is 174
                    // again. The day number and year shift this pattern from day to day.
                    const int wd = 170 + (h * 7 + jday * 11 + year) % 21;
                    std::snprintf(buf, sizeof buf,
                                  "%02d %02d %02d %3d %02d %7.1f 0.200 -9.000 -9.000 -999. 150. "
                                  "40.0 0.100 1.00 0.20  2.50 %5d. 10.0 275.0 2.0 NAD",
                                  year % 100, m, d, jday, h, -10.0 - h, wd);
                    sfc << buf << "\n";
                    std::snprintf(buf, sizeof buf,
                                  "%02d %02d %02d %02d   10.0 1  %3d.0   2.50    5.0  12.0  0.20",
                                  year % 100, m, d, h, wd);
                    // The profile record carries the same date and direction as the surface record
                    // of its hour.
                    pfl << buf << "\n";
                }
            }
        }
    }
}

// The replayed hours of the maximum daily contributions convert as the run
// did: the contribution of ALL gives back each receptor's design value, and
// A's and B's add up to it; the same on one and two processes.
TEST_F(No2RunTest, PvmrmMaximumDailyContributionsGiveBackTheDesignValues) {
    // One ozone value replaces the hourly file. DAYRANGE limits the run to the first three days of
    // each year although the meteorology covers both years in full. The order A, B, ALL of the
    // groups is the order of the columns read below.
    const std::string input =
        "CO STARTING\n"
        "   TITLEONE  Two-year NO2 contributions\n"
        "   MODELOPT  CONC FLAT PVMRM\n"
        "   AVERTIME  1\n"
        "   POLLUTID  NO2\n"
        "   OZONEVAL  40.0 UG/M3\n"
        "   NO2STACK  0.1\n"
        "   RUNORNOT  RUN\n"
        "CO FINISHED\n"
        "SO STARTING\n"
        "   LOCATION  STK1  POINT  0.0  0.0\n"
        "   LOCATION  STK2  POINT  10.0  -10.0\n"
        "   SRCPARAM  STK1  100.0  15.0  350.0  8.0  1.0\n"
        "   SRCPARAM  STK2  50.0  15.0  350.0  8.0  1.0\n"
        "   SRCGROUP  A  STK1\n"
        "   SRCGROUP  B  STK2\n"
        "   SRCGROUP  ALL\n"
        "SO FINISHED\n"
        "RE STARTING\n"
        "   DISCCART  0.0  300.0\n"
        "   DISCCART  30.0  500.0\n"
        "   DISCCART  -40.0  800.0\n"
        "RE FINISHED\n"
        "ME STARTING\n"
        "   SURFFILE  met.sfc\n"
        "   PROFFILE  met.pfl\n"
        "   SURFDATA  22222  2023\n"
        "   UAIRDATA  11111  2023\n"
        "   PROFBASE  0.0\n"
        "   DAYRANGE  1-3\n"
        "ME FINISHED\n"
        "OU STARTING\n"
        "   RECTABLE  1  1-2\n"
        "   MAXDCONT  ALL  1  1  mc_all.dat\n"
        "OU FINISHED\n";
    std::string single;
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        // Cleared here and not by write_input, which would bring in the main road's meteorology.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp") << input;
        write_two_year_met(dir_);
        const RunResult r = run(n);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.screen;
        const std::string text = masked_without_processes(read_text(dir_ / "mc_all.dat"));
        // The run on one process comes first and supplies the text for the second.
        if (n == 1) {
            single = text;
        } else {
            EXPECT_EQ(text, single);
        }
        std::size_t rows = 0;
        for (const std::string& l : read_lines(dir_ / "mc_all.dat")) {
            if (l.empty() || l[0] == '*' || l.find("MAXDCONT FILE OF ") != std::string::npos)
                continue;
            // Values are cut out by position: the design value at 28, then A, B and ALL at 109,
            // 124 and 139, 15 characters apart. A change in the record's layout or in the number
            // of groups moves them.
            const double design = std::stod(l.substr(28, 14));
            const double a = std::stod(l.substr(109, 13));
            const double b = std::stod(l.substr(124, 13));
            const double all = std::stod(l.substr(139, 13));
            EXPECT_GT(design, 0.0) << l;
            EXPECT_GT(b, 0.0) << l;
            // Two values rounded to five decimals can differ by 1e-5, and the three of the next
            // check by 1.5e-5; both bounds lie a little above that.
            EXPECT_NEAR(all, design, 1.1e-5) << l;
            EXPECT_NEAR(all, a + b, 2.1e-5) << l;
            ++rows;
        }
        // One rank for each of the three receptors. A file without records fails here, as the loop
        // would check nothing.
        EXPECT_EQ(rows, 3u);
    }
}

}  // namespace
