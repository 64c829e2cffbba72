// End-to-end runs of the built program in a fresh directory per test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"
#include "full_device.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::masked;
using korvan::testing::read_lines;
using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;


// Position of the first line holding `text`, searching from line `from`; -1 when absent.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    return -1;
}

// A runstream with every pathway opened and finished; `co` and `ou` are extra
// lines (by default a table of the highest values).
std::string runstream(const std::string& co, const std::string& ou = "   RECTABLE  ALLAVE  FIRST\n") {
    return "CO STARTING\n"
           "   TITLEONE  Skeleton run\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 PERIOD\n"
           "   POLLUTID  OTHER\n" +
           co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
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
           "   PROFBASE  0.0\n"
           "ME FINISHED\n"
           "OU STARTING\n" +
           ou + "OU FINISHED\n";
}

const char* const kClean = "   TITLETWO  Set-up only\n   RUNORNOT  NOT\n";

class RunSkeletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("korvan_e2e_") + info->name() + "_" + std::to_string(getpid());
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Writes the control file and the meteorological files it names.
    void write_input(const std::string& text) {
        std::ofstream(dir_ / "korvan.inp") << text;
        write_met_files();
    }
    // The main-road meteorology: 72 hours from 30 January 2024 hour 1, with 2
    // calm and 8 missing hours (tests/e2e/data/make_road_met.py).
    void write_met_files() {
        const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
        fs::copy_file(data / "road.sfc", dir_ / "met.sfc", fs::copy_options::overwrite_existing);
        fs::copy_file(data / "road.pfl", dir_ / "met.pfl", fs::copy_options::overwrite_existing);
        inputs_ = {"met.sfc", "met.pfl"};
    }
    // Copies the files of a golden case but its expected results; the
    // meteorological files among them count as inputs.
    void copy_golden(const fs::path& golden) {
        for (const auto& e : fs::directory_iterator(golden)) {
            const std::string name = e.path().filename();
            if (name == "korvan.out" || name == "errors.lst") continue;
            fs::copy_file(e.path(), dir_ / name);
            if (name != "korvan.inp") inputs_.insert(name);
        }
    }
    RunResult run(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{KORVAN_EXE};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_program(dir_, args);
    }
    RunResult run_mpi(int n, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{KORVAN_MPIEXEC, "-n", std::to_string(n), KORVAN_EXE};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_program(dir_, args);
    }
    // The files of the run directory but the meteorological inputs written.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
        for (const auto& n : inputs_) names.erase(n);
        return names;
    }
    std::vector<std::string> report() const { return read_lines(dir_ / "korvan.out"); }

    fs::path dir_;
    std::set<std::string> inputs_;
};

TEST_F(RunSkeletonTest, SetupOnlyRunWithoutErrors) {
    write_input(runstream(kClean));
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find("Now Processing SETUP Information  MPI Index 0 of 1\n"),
              std::string::npos);
    EXPECT_EQ(r.screen.find('+'), std::string::npos);  // console control characters dropped
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));

    const std::vector<std::string> lines = report();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "** Brond KORVAN MPI");
    EXPECT_EQ(lines[1], "CO STARTING");
    // The set-up summary (set-up only), the banner, a new page, the execution
    // summary and the closing banner, in this order.
    const int setup_sum = find_line(lines, "*** Message Summary For KORVAN Model Setup ***");
    const int setup_ok = find_line(lines, "*** SETUP Finishes Successfully ***", setup_sum + 1);
    const int page = find_line(lines, "\f *** KORVAN - VERSION ", setup_ok + 1);
    const int exec_sum =
        find_line(lines, "*** Message Summary : KORVAN Model Execution ***", page + 1);
    const int done = find_line(lines, "*** KORVAN Finishes Successfully ***", exec_sum + 1);
    EXPECT_GT(setup_sum, 0);
    EXPECT_GT(setup_ok, setup_sum);
    EXPECT_GT(page, setup_ok);
    EXPECT_GT(exec_sum, page);
    EXPECT_GT(done, exec_sum);
    EXPECT_EQ(lines[static_cast<std::size_t>(page) + 2].substr(119), "PAGE   1");
    EXPECT_EQ(find_line(lines, "A Total of            0 Fatal Error Message(s)"), setup_sum + 4);
    EXPECT_EQ(find_line(lines, "A Total of            0 Warning Message(s)"), setup_sum + 5);
    EXPECT_EQ(find_line(lines, "Hours Were Processed"), -1);
    EXPECT_EQ(find_line(lines, "UN-successfully"), -1);
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 2], "    ************************************");
}

TEST_F(RunSkeletonTest, RunWithoutWarningsHasNoSetupSummary) {
    write_input(runstream("   TITLETWO  Full run\n   RUNORNOT  RUN\n"));
    RunResult r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find("Now Processing Output Options"), std::string::npos);
    std::vector<std::string> lines = report();
    EXPECT_EQ(find_line(lines, "Message Summary For KORVAN Model Setup"), -1);
    EXPECT_GT(find_line(lines, "*** KORVAN Finishes Successfully ***"), 0);

    // A warning alone (a blank second title) brings the set-up summary back and
    // the run still succeeds.
    write_input(runstream("   TITLETWO\n   RUNORNOT  RUN\n"));
    r = run();
    EXPECT_EQ(r.status, 0);
    lines = report();
    const int setup_sum = find_line(lines, "Message Summary For KORVAN Model Setup");
    EXPECT_GT(setup_sum, 0);
    EXPECT_GT(find_line(lines, " CO W200", setup_sum), setup_sum);
    EXPECT_GT(find_line(lines, "*** KORVAN Finishes Successfully ***"), 0);
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
}

TEST_F(RunSkeletonTest, RunstreamWithAnErrorFailsAndWritesTheErrorListing) {
    write_input(runstream(std::string(kClean) + "   ERRORFIL\n   NOSUCHKW  1\n"));
    const RunResult r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find("Fatal Error Occurred During Setup Phase!  MPI Index 0 of 1"),
              std::string::npos);
    EXPECT_EQ(files(), (std::set<std::string>{"ERRORS.LST", "korvan.inp", "korvan.out"}));

    const std::vector<std::string> lines = report();
    const int fatal_list = find_line(lines, "******** FATAL ERROR MESSAGES ********");
    EXPECT_GT(find_line(lines, " CO E105       9  SETUP:", fatal_list), fatal_list);
    EXPECT_GT(find_line(lines, "*** SETUP Finishes UN-successfully ***"), fatal_list);
    EXPECT_GT(find_line(lines, "*** KORVAN Finishes UN-successfully ***"), 0);
    EXPECT_EQ(find_line(lines, "Finishes Successfully"), -1);

    const std::vector<std::string> listing = read_lines(dir_ / "ERRORS.LST");
    EXPECT_GT(find_line(listing, "CO E105       9  SETUP:Invalid Keyword Specified."), 0);
    EXPECT_GT(find_line(listing, "CO W207       8 ERRFIL:"), 0);
}

TEST_F(RunSkeletonTest, MissingControlFileStopsWithoutAReport) {
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find("\nError Opening Runstream Input File!  Aborting.\n"),
              std::string::npos);
    EXPECT_EQ(r.screen.find("Now Processing SETUP"), std::string::npos);
    EXPECT_EQ(files(), (std::set<std::string>{"ERRMSG.TMP"}));
    const std::vector<std::string> records = read_lines(dir_ / "ERRMSG.TMP");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0],
              "   E500       0 FILOPN:Fatal Error Occurs Opening the Data File of            "
              "RUN-STRM");
}

TEST_F(RunSkeletonTest, ControlFileWithoutAnyFinishedLineStops) {
    write_input("CO STARTING\n   TITLEONE  Nothing finished\n");
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        const RunResult r = n == 1 ? run() : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.screen.find("Execution time="), std::string::npos);
        std::set<std::string> left{"korvan.inp", "korvan.out", "ERRMSG.TMP", "EVENT.TMP"};
        if (n == 3)
            left.insert({"korvan001.out", "korvan002.out", "ERRMSG001.TMP", "ERRMSG002.TMP",
                         "EVENT001.TMP", "EVENT002.TMP"});
        EXPECT_EQ(files(), left);
        for (const char* name : {"korvan.out", "korvan002.out"}) {
            if (n == 1 && name != std::string("korvan.out")) continue;
            SCOPED_TRACE(name);
            const std::vector<std::string> lines = read_lines(dir_ / name);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2], "");
            EXPECT_EQ(lines.back(), " All KORVAN input pathways missing! Processing aborted!!!");
            EXPECT_EQ(find_line(lines, "SETUP Finishes"), -1);
        }
        for (const std::string& f : files())
            if (f != "korvan.inp") fs::remove(dir_ / f);
    }
}

// A message scratch file that cannot be created (here a directory holds its
// name) stops every process at once, before any report is written.
TEST_F(RunSkeletonTest, ScratchFileThatCannotBeCreatedStopsEveryProcess) {
    write_input(runstream(kClean));
    fs::create_directory(dir_ / "ERRMSG.TMP");
    RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(files(), (std::set<std::string>{"ERRMSG.TMP", "korvan.inp"}));

    // Only rank 1 fails; the others must not wait for it.
    fs::remove(dir_ / "ERRMSG.TMP");
    fs::create_directory(dir_ / "ERRMSG001.TMP");
    r = run_mpi(3);
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(files(), (std::set<std::string>{"ERRMSG.TMP", "ERRMSG001.TMP", "ERRMSG002.TMP",
                                              "korvan.inp"}));
    EXPECT_TRUE(fs::is_empty(dir_ / "ERRMSG001.TMP"));
}

// An event runstream with input errors (an RE line, no EVENTOUT) stops after
// set-up with the errors listed.
TEST_F(RunSkeletonTest, EventRunstreamWithInputErrorsStopsAfterSetup) {
    write_input(
        "CO STARTING\n   TITLEONE  Event run\n   MODELOPT  CONC FLAT\n   AVERTIME  1\n"
        "   POLLUTID  OTHER\n   RUNORNOT  RUN\nCO FINISHED\n"
        "SO STARTING\n   LOCATION  STK1  POINT  0.0  0.0\n"
        "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n   SRCGROUP  ALL\nSO FINISHED\n"
        "ME STARTING\nME FINISHED\nRE STARTING\n"
        "EV STARTING\n   EVENTPER  H001H0101  1  ALL  88010101  1.0\n"
        "   EVENTLOC  H001H0101  XR= 100.0 YR= 100.0 0.0 0.0\nEV FINISHED\n"
        "OU STARTING\nOU FINISHED\n");
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    const std::vector<std::string> lines = report();
    const int fatal_list = find_line(lines, "******** FATAL ERROR MESSAGES ********");
    EXPECT_GT(find_line(lines, " ME E100", fatal_list), fatal_list);
    EXPECT_GT(find_line(lines, " OU E130", fatal_list), fatal_list);
    EXPECT_GT(find_line(lines, "*** SETUP Finishes UN-successfully ***"), fatal_list);
    EXPECT_GT(find_line(lines, "*** KORVAN Finishes UN-successfully ***"), 0);
}

TEST_F(RunSkeletonTest, ReportThatCannotBeOpenedIsNeverWritten) {
    write_input(runstream(kClean));
    fs::create_directory(dir_ / "korvan.out");
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find("Fatal Error Occurred During Setup Phase!"), std::string::npos);
    EXPECT_EQ(r.screen.find("Now Processing SETUP"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir_ / "korvan.out"));
    EXPECT_TRUE(fs::is_empty(dir_ / "korvan.out"));
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
}

TEST_F(RunSkeletonTest, ThreeProcessesLeaveOnlyTheRootReport) {
    write_input(runstream(kClean));
    ASSERT_EQ(run().status, 0);
    const std::string single = masked(read_text(dir_ / "korvan.out"));
    ASSERT_FALSE(single.empty());

    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"rootDispatcher"}}) {
        SCOPED_TRACE(extra.empty() ? "plain" : "rootDispatcher");
        fs::remove(dir_ / "korvan.out");
        const RunResult r = run_mpi(3, extra);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
        EXPECT_EQ(masked(read_text(dir_ / "korvan.out")), single);
    }
}

TEST_F(RunSkeletonTest, ThreeProcessesKeepEveryReportOfAFailedRun) {
    write_input(runstream(std::string(kClean) + "   NOSUCHKW  1\n"));
    const RunResult r = run_mpi(3);
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out", "korvan001.out",
                                              "korvan002.out"}));
    for (const char* name : {"korvan.out", "korvan001.out", "korvan002.out"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = read_lines(dir_ / name);
        EXPECT_GT(find_line(lines, "*** KORVAN Finishes UN-successfully ***"), 0);
    }
}

TEST_F(RunSkeletonTest, ThreeProcessesStopTogetherWithoutAControlFile) {
    const RunResult r = run_mpi(3);
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(files(), (std::set<std::string>{"ERRMSG.TMP", "ERRMSG001.TMP", "ERRMSG002.TMP"}));
}

}  // namespace

// A runstream with input errors: the whole report (run date and time masked)
// and the error listing are compared with files checked by hand.
TEST_F(RunSkeletonTest, ReportAndErrorListingOfARunstreamWithInputErrors) {
    const fs::path golden = fs::path(KORVAN_TEST_DATA) / "e2e" / "golden" / "input_errors";
    copy_golden(golden);
    const RunResult r = run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(masked(read_text(dir_ / "korvan.out")), read_text(golden / "korvan.out"));
    EXPECT_EQ(read_text(dir_ / "errors.lst"), read_text(golden / "errors.lst"));
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out", "errors.lst"}));
}

// A set-up-only runstream with a mix of valid CO options and a few warnings:
// the whole report (run date and time masked) is compared with a file checked
// by hand, messages and option labels included.
TEST_F(RunSkeletonTest, ReportOfARunstreamWithCoOptionsAndWarnings) {
    const fs::path golden = fs::path(KORVAN_TEST_DATA) / "e2e" / "golden" / "co_options";
    copy_golden(golden);
    const RunResult r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(masked(read_text(dir_ / "korvan.out")), read_text(golden / "korvan.out"));
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
}

// An error listing that cannot be created, or that would replace the control
// file, fails the set-up with E500 "ERRORFIL", the control file unchanged.
TEST_F(RunSkeletonTest, ErrorListingThatCannotBeCreatedFailsTheSetup) {
    for (const char* name : {"nodir/listing.lst", "./korvan.inp", "."}) {
        SCOPED_TRACE(name);
        const std::string input = runstream(std::string(kClean) + "   ERRORFIL  " + name + "\n");
        write_input(input);
        const RunResult r = run();
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        const std::vector<std::string> lines = report();
        const int fatal_list = find_line(lines, "******** FATAL ERROR MESSAGES ********");
        EXPECT_GT(find_line(lines, " CO E500       9 COCARD:", fatal_list), fatal_list);
        EXPECT_GT(find_line(lines, "ERRORFIL", fatal_list), fatal_list);
        EXPECT_GT(find_line(lines, "*** SETUP Finishes UN-successfully ***"), 0);
        EXPECT_EQ(read_text(dir_ / "korvan.inp"), input);
        EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
    }
}

namespace {

// The message records a report lists in its set-up summary, as
// "PW Tnnn MODULE DETAIL" (the fatal list, then the warning list).
std::vector<std::string> setup_records(const std::vector<std::string>& lines) {
    std::vector<std::string> r;
    const int from = find_line(lines, "*** Message Summary For KORVAN Model Setup ***");
    const int to = find_line(lines, "*** SETUP Finishes", from + 1);
    if (from < 0 || to < 0) return r;
    auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (int i = from; i < to; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (l.size() != 87 || l[0] != ' ' || l[23] != ':') continue;
        r.push_back(trimmed(l.substr(1, 2) + " " + l.substr(4, 4) + " " + trimmed(l.substr(17, 6)) +
                            " " + trimmed(l.substr(75, 12))));
    }
    return r;
}

const std::string kRestartBytes = std::string("\x08\0\0\0resumed!\x08\0\0\0", 16);

struct FileCase {
    const char* name;
    std::string co;                     // CO lines between POLLUTID and FINISHED
    bool fails;                         // the set-up fails
    std::vector<std::string> root;      // the root's set-up records
    std::set<std::string> files;        // files left besides korvan.inp and the reports
    std::set<std::string> empty_files;  // of these, the ones left empty
};

// The event, restart and debug files of runs on one and on three processes:
// only the root creates files and reports the root's messages; every process
// fails the set-up with it.
TEST_F(RunSkeletonTest, EventRestartAndDebugFilesOnOneAndThreeProcesses) {
    const std::vector<FileCase> cases = {
        // The save files are only made by the first dump.
        {"files named and created",
         "   EVENTFIL\n   SAVEFILE  s1.sav  5  s2.sav\n   DEBUGOPT  METEOR  met.dbg  MODEL\n"
         "   RUNORNOT  NOT\n",
         false,
         {"CO W207 EVNTFL EVENTFIL"},
         {"EVENTS.INP", "MODEL.DBG", "met.dbg"},
         {"EVENTS.INP", "met.dbg"}},
        {"INITFILE naming the SAVEFILE with ./, with other root-only messages",
         "   EVENTFIL  ev.inp  BADWORD\n   DEBUGOPT  DEPOS\n   SAVEFILE  run.sav\n"
         "   INITFILE  ./run.sav\n   RUNORNOT  RUN\n",
         true,
         {"CO E194 DEBOPT DEPOSDBG", "CO E590 COCARD", "MP E901 ReducF 0", "CO W203 EVNTFL EVPARM"},
         {"ev.inp", "run.sav"},
         {"ev.inp"}},
        {"an event file in a missing directory",
         "   EVENTFIL  nodir/ev.inp\n   RUNORNOT  NOT\n",
         true,
         {"CO E500 EVNTFL EVENTFIL", "MP E901 ReducF 0"},
         {},
         {}},
        {"a missing INITFILE",
         "   INITFILE  none.sav\n   RUNORNOT  RUN\n",
         true,
         {"CO E500 COCARD INITFILE", "MP E901 ReducF 0"},
         {},
         {}},
    };
    for (const FileCase& c : cases) {
        for (const int n : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", processes: " + std::to_string(n));
            for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
            write_input(runstream("   TITLETWO  Files\n" + c.co));
            std::ofstream(dir_ / "run.sav", std::ios::binary) << kRestartBytes;
            const RunResult r = n == 1 ? run() : run_mpi(n);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(r.status != 0, c.fails);

            // The restart file to resume from is never touched.
            EXPECT_EQ(read_text(dir_ / "run.sav"), kRestartBytes);
            std::set<std::string> left = c.files;
            left.insert({"korvan.inp", "korvan.out", "run.sav"});
            if (c.fails && n == 3) left.insert({"korvan001.out", "korvan002.out"});
            EXPECT_EQ(files(), left);
            for (const std::string& f : c.empty_files) EXPECT_EQ(fs::file_size(dir_ / f), 0u) << f;

            EXPECT_EQ(setup_records(report()), c.root);
            if (c.fails && n == 3) {
                for (const char* other : {"korvan001.out", "korvan002.out"}) {
                    SCOPED_TRACE(other);
                    const std::vector<std::string> lines = read_lines(dir_ / other);
                    EXPECT_EQ(setup_records(lines), (std::vector<std::string>{"MP E901 ReducF 0"}));
                    EXPECT_GT(find_line(lines, "*** SETUP Finishes UN-successfully ***"), 0);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The main-road runstream: one POINT source, a Cartesian grid, FLAT terrain,
// 1-, 3- and 24-hour, MONTH and PERIOD averages (or `averages`) over the
// main-road meteorology; `me` holds extra ME lines.
std::string road_runstream(const std::string& me = "",
                           const std::string& averages = "1 3 24 MONTH PERIOD") {
    return "CO STARTING\n"
           "   TITLEONE  Main-road run\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  " +
           averages +
           "\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   GRIDCART  CAR1 STA\n"
           "             XYINC -100.0 3 100.0 -100.0 2 100.0\n"
           "   GRIDCART  CAR1 END\n"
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
           "   RECTABLE  ALLAVE  FIRST\n"
           "OU FINISHED\n";
}

// The hour counts of an execution summary, as "hours calm missing percent".
std::string hour_counts(const std::vector<std::string>& lines) {
    const int exec = find_line(lines, "*** Message Summary : KORVAN Model Execution ***");
    auto count = [&](const std::string& label) {
        const int i = find_line(lines, label, exec < 0 ? 0 : exec);
        if (i < 0) return std::string("-");
        const std::string& l = lines[static_cast<std::size_t>(i)];
        return std::to_string(std::stoi(l.substr(14, 10)));
    };
    std::string pct = "-";
    const int m = find_line(lines, "Missing Hours Identified (", exec < 0 ? 0 : exec);
    if (m >= 0) {
        const std::string& l = lines[static_cast<std::size_t>(m)];
        pct = l.substr(l.find('(') + 1, 6);
    }
    return count(" Hours Were Processed") + " " + count(" Calm Hours Identified") + " " +
           count(" Missing Hours Identified") + " " + pct;
}

TEST_F(RunSkeletonTest, HourRunOfTheMainRoadOnOneAndTwoProcesses) {
    std::string single;
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        fs::remove(dir_ / "korvan.out");
        write_input(road_runstream());
        const RunResult r = n == 1 ? run() : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.screen.find("Now Processing Data For Day No.   30 of 2024\n"), std::string::npos);
        EXPECT_NE(r.screen.find("Now Processing Data For Day No.   32 of 2024\n"), std::string::npos);
        EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));

        const std::vector<std::string> lines = report();
        EXPECT_EQ(hour_counts(lines), "72 2 8  11.11");
        const int caution = find_line(lines, " CAUTION!:  Number of Missing Hours Exceeds 10 Percent");
        EXPECT_GT(caution, 0);
        EXPECT_GT(find_line(lines, "*** KORVAN Finishes Successfully ***", caution), caution);
        EXPECT_EQ(find_line(lines, "UN-successfully"), -1);
        const std::string text = masked(read_text(dir_ / "korvan.out"));
        if (n == 1) {
            single = text;
        } else {
            EXPECT_EQ(text, single);
        }
    }
}

// The result pages of a report (the PERIOD/ANNUAL, high-value and maximum
// tables and the summaries), with the version label, run date and time and
// page numbers masked, so that pages added before them do not matter.
std::string result_pages(const std::string& report) {
    auto is_title = [](const std::string& l) {
        const std::size_t at = l.find_first_not_of(' ');
        if (at == 0 || at == std::string::npos || l.compare(at, 8, "*** THE ") != 0) return false;
        const std::string rest = l.substr(at + 8);
        for (const char* w : {"PERIOD (", "ANNUAL ", "SUMMARY OF ", "MAXIMUM "})
            if (rest.rfind(w, 0) == 0) return true;
        return rest.compare(5, 9, " HIGHEST ") == 0;
    };
    auto mask = [](std::string l) {
        const std::size_t v = l.find(" - VERSION ");
        if (v != std::string::npos && l.size() >= v + 17) l.replace(v + 11, 6, "xxxxxx");
        const std::size_t p = l.rfind("PAGE");
        if (p != std::string::npos && p + 4 < l.size() &&
            l.find_first_not_of(" 0123456789", p + 4) == std::string::npos) {
            const std::size_t d = l.find_first_not_of(' ', p + 4);
            if (d != std::string::npos) l = l.substr(0, d) + "nn";
        }
        return l;
    };
    std::vector<std::string> lines;
    std::istringstream in(masked(report));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '\f') continue;
        std::size_t end = i + 1;
        while (end < lines.size() && (lines[end].empty() || lines[end][0] != '\f')) ++end;
        if (i + 6 < end && is_title(lines[i + 6])) {
            for (std::size_t j = i; j < end; ++j) out += mask(lines[j]) + "\n";
        }
        i = end - 1;
    }
    return out;
}

// The main-road run's result pages: the PERIOD, high-value and summary pages
// of one point source over a small grid.
TEST_F(RunSkeletonTest, ResultPagesOfTheMainRoad) {
    write_input(road_runstream());
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    const fs::path golden = fs::path(KORVAN_TEST_DATA) / "e2e" / "golden" / "main_road";
    EXPECT_EQ(result_pages(read_text(dir_ / "korvan.out")),
              read_text(golden / "result_pages.out"));
}

// One point source of 1000 g/s (30 m, 400 K, 10 m/s, 2 m) under a wind from
// 270 degrees, three receptors downwind, one stable and one convective hour
// (tests/e2e/data/east.*), with the model debug listing.
std::string east_runstream(const std::string& hour) {
    return "CO STARTING\n"
           "   TITLEONE  Hand check\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n"
           "   DEBUGOPT  MODEL\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  1000.0  30.0  400.0  10.0  2.0\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  300.0  0.0\n"
           "   DISCCART  1000.0  0.0\n"
           "   DISCCART  1000.0  60.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "   STARTEND  24 01 30 " + hour + " 24 01 30 " + hour + "\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  1  FIRST\n"
           "OU FINISHED\n";
}

// The numbers of a line after its label (blank-separated).
std::vector<double> numbers_after(const std::string& line, const std::string& label) {
    std::istringstream in(line.substr(line.find(label) + label.size()));
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    return v;
}

// What the debug listing shows of one receptor: the coherent and meander
// evaluations' plume lines, the meander factor's inputs and the blend.
struct ReceptorTrace {
    std::vector<std::vector<std::string>> plume_lines;  // per evaluation, the lines below the heading
    std::vector<std::vector<double>> meander;           // SVEF, UEF, UMEAN, DISTR, ... FRAN
    double korpan = 0, korplm = 0, fran = 0, korval = 0;
};

std::vector<ReceptorTrace> receptor_traces(const std::vector<std::string>& dbg) {
    std::vector<ReceptorTrace> out(1);
    auto value = [](const std::string& l) { return std::stod(l.substr(l.find('=') + 1)); };
    for (std::size_t i = 0; i < dbg.size(); ++i) {
        const std::string& l = dbg[i];
        if (l.rfind("   TYPE    FRAC.", 0) == 0) {
            std::vector<std::string> lines;
            for (std::size_t k = i + 2; k < dbg.size() && !dbg[k].empty(); ++k)
                lines.push_back(dbg[k]);
            out.back().plume_lines.push_back(lines);
        } else if (l.rfind(" SVEF, UEF,", 0) == 0) {
            out.back().meander.push_back(numbers_after(l, "SIGRAN, FRAN"));
        } else if (l.rfind("PANCAKE/MEANDER COMPONENT", 0) == 0) {
            out.back().korpan = value(l);
            out.back().korplm = value(dbg[i + 1]);
            out.back().fran = value(dbg[i + 2]);
            out.back().korval = value(dbg[i + 3]);
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}

// The meander fraction from the effective wind speed and sigma-v at distance x.
double meander_fraction(double svef, double uef, double x) {
    const double umean2 = uef * uef - 2 * svef * svef;
    const double sigran = 2 * svef * svef + umean2 * (1 - std::exp(-(x / uef) / 86400.0));
    return std::min(1.0, sigran / (uef * uef));
}

double gauss_y(double y, double sy) {
    return std::exp(-y * y / (2 * sy * sy)) / (std::sqrt(2 * M_PI) * sy);
}

// The 1-hour values of the three receptors, checked by hand from the debug
// listing with the textbook forms: a Gaussian lateral term of the listed
// sigma-y (coherent plume) or 1/(2 pi r) (meander plume), concentration
// 1e9 ug/g x Q FY FZ / U, the meander fraction from sigma-v and U, and the
// blend FRAN KORPAN + (1 - FRAN) KORPLM. The stable hour, receptor 2 at
// (1000, 0): SYAMB = 1000 x 0.09392 / (1 + 1000 / 3619)^0.3 = 87.3 m, sigma-y
// with the buoyancy part 14.5 m is 88.5 m, FY = 0.004509; FZ = 1.026e-6 (he
// 81.3 m, sigma-z 17.6 m, reflected at the ground); KORPLM = 1e9 x 0.004509 x
// 1.026e-6 / 5.457 = 0.848; FRAN = 0.5873 / 29.78 = 0.01972; KORVAL = 0.8319.
TEST_F(RunSkeletonTest, HandCheckedHourlyValuesOfOnePointSource) {
    struct HourCase {
        const char* hour;
        const char* values[3];  // the report's 1-hour values of the three receptors
        bool convective;
    };
    const HourCase cases[] = {{"01", {"0.06074", "0.83186", "0.66113"}, false},
                              {"12", {"82.47001", "17.90684", "16.73140"}, true}};
    const double xy[3][2] = {{300, 0}, {1000, 0}, {1000, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        std::ofstream(dir_ / "korvan.inp") << east_runstream(c.hour);
        const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
        fs::copy_file(data / "east.sfc", dir_ / "met.sfc", fs::copy_options::overwrite_existing);
        fs::copy_file(data / "east.pfl", dir_ / "met.pfl", fs::copy_options::overwrite_existing);
        const RunResult r = run();
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0);

        const std::vector<ReceptorTrace> t = receptor_traces(read_lines(dir_ / "MODEL.DBG"));
        ASSERT_EQ(t.size(), 3u);
        const std::vector<std::string> rep = report();
        const int table = find_line(rep, "*** THE   1ST HIGHEST  1-HR AVERAGE CONCENTRATION");
        ASSERT_GE(table, 0);
        const int row = find_line(rep, " - - - - -", table) + 1;
        const std::string rows = rep[static_cast<std::size_t>(row)] + rep[static_cast<std::size_t>(row + 1)];
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k + 1);
            const ReceptorTrace& rt = t[static_cast<std::size_t>(k)];
            const double x = xy[k][0], y = xy[k][1], r_dist = std::hypot(x, y);
            // The report carries the blend.
            EXPECT_NE(rows.find(std::string(c.values[k]) + "  (240130" + c.hour + ")"),
                      std::string::npos);
            char got[32];
            std::snprintf(got, sizeof got, "%.5f", rt.korval);
            EXPECT_STREQ(got, c.values[k]);
            EXPECT_NEAR(rt.korval, rt.fran * rt.korpan + (1 - rt.fran) * rt.korplm,
                        1e-7 * rt.korval);
            // The meander fraction from its inputs; on the convective hour the
            // direct and penetrated plumes' fractions are weighted by the
            // penetrated fraction of the plume line.
            ASSERT_FALSE(rt.meander.empty());
            const std::vector<double>& m = rt.meander[0];
            EXPECT_NEAR(m[8], meander_fraction(m[0], m[1], r_dist), 1e-6);
            ASSERT_EQ(rt.plume_lines.size(), 2u);
            const std::vector<std::string>& coh = rt.plume_lines[0];
            const std::vector<std::string>& pan = rt.plume_lines[1];
            if (!c.convective) {
                EXPECT_NEAR(rt.fran, m[8], 1e-7);
                // GAUSSIAN: PENFRAC Q HE SYAMB SYDOWN SYBUOY SYTOT FY SZ.. (5) FZ CHI
                const std::vector<double> g = numbers_after(coh[0], " GAUSSIAN");
                const std::vector<double> gp = numbers_after(pan[0], " GAUSSIAN");
                EXPECT_NEAR(g[6], std::hypot(g[3], g[5]), 0.06);
                EXPECT_NEAR(g[7], gauss_y(y, g[6]), 2e-3 * g[7]);
                EXPECT_NEAR(gp[7], 1 / (2 * M_PI * r_dist), 1e-3 * gp[7]);
                EXPECT_NEAR(gp[14], 1e9 * gp[7] * gp[13] / m[1], 1e-3 * gp[14]);
                EXPECT_NEAR(g[14], rt.korplm, 1e-3 * rt.korplm);
                EXPECT_NEAR(gp[14], rt.korpan, 1e-3 * rt.korpan);
            } else {
                ASSERT_EQ(rt.meander.size(), 2u);
                const std::vector<double> d1 = numbers_after(coh[0], " DIRECT #1");
                const double penfrac = d1[0];
                const double fran3 = rt.meander[1][8];
                EXPECT_NEAR(rt.fran, penfrac * fran3 + (1 - penfrac) * m[8], 1e-3 * rt.fran);
                // The coherent value is the sum of the direct, indirect and
                // penetrated plumes (the last number of their lines).
                double sum = 0;
                for (const std::string& l : coh) {
                    if (l.rfind(" DIRECT #2", 0) == 0 || l.rfind(" INDIRECT2", 0) == 0 ||
                        l.rfind(" PENETRATE", 0) == 0)
                        sum += numbers_after(l, l.substr(0, 10)).back();
                }
                EXPECT_NEAR(sum, rt.korplm, 1e-3 * rt.korplm);
                const std::vector<double> d2 = numbers_after(coh[1], " DIRECT #2");
                EXPECT_NEAR(d2[6], gauss_y(y, d2[5]), 2e-3 * d2[6]);
                const std::vector<double> p2 = numbers_after(pan[1], " DIRECT #2");
                EXPECT_NEAR(p2[6], 1 / (2 * M_PI * r_dist), 1e-3 * p2[6]);
            }
        }
    }
}

constexpr const char* kRoadAverages = "1 3 24 MONTH PERIOD";

struct WindowCase {
    const char* name;
    std::string me;        // extra ME lines
    std::string averages;  // the AVERTIME periods
    bool fails;
    std::string counts;             // hour_counts() of the report
    std::vector<std::string> msgs;  // messages of the execution summary, "PW Tnnn MODULE DETAIL"
};

// The messages listed in the execution summary, as "PW Tnnn MODULE DETAIL".
std::vector<std::string> execution_records(const std::vector<std::string>& lines) {
    std::vector<std::string> r;
    const int from = find_line(lines, "*** Message Summary : KORVAN Model Execution ***");
    if (from < 0) return r;
    auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (l.size() != 87 || l[0] != ' ' || l[23] != ':') continue;
        if (l[4] == 'I') continue;
        r.push_back(trimmed(l.substr(1, 2) + " " + l.substr(4, 4) + " " + trimmed(l.substr(17, 6)) +
                            " " + trimmed(l.substr(75, 12))));
    }
    return r;
}

// The run window and the day selection over the main-road data, on one and
// two processes alike.
TEST_F(RunSkeletonTest, RunWindowsAndYearEndsOfTheMainRoad) {
    const std::vector<WindowCase> cases = {
        {"a window closed before the end of the data", "   STARTEND  24 01 30 01 24 01 31 24\n",
         kRoadAverages, false, "48 2 8  16.67", {}},
        {"a window ending after the data", "   STARTEND  24 01 30 01 24 02 05 24\n", kRoadAverages,
         true, "72 2 8  11.11", {"MX E580 HRLOOP MET-DATA", "MP E901 ReducF 0"}},
        {"a window after the data", "   STARTEND  24 03 01 01 24 03 02 24\n", kRoadAverages, true,
         "- - - -", {"MX E580 HRLOOP MET-DATA", "MP E901 ReducF 0"}},
        {"a window before the data", "   STARTEND  24 01 01 01 24 01 10 24\n", kRoadAverages,
         true, "- - - -", {"MX E483 METEXT 24013001", "MP E901 ReducF 0"}},
        {"one selected day", "   DAYRANGE  31\n", kRoadAverages, false, "24 0 8  33.33", {}},
        // The year-end test runs for the hours after the first: 71 remain.
        {"an annual average without a complete year", "", "1 3 24 MONTH ANNUAL", true,
         "72 2 8  11.11", {"MX E480 MAIN NUMYRS=0", "MX W481 MAIN 71"}},
    };
    for (const WindowCase& c : cases) {
        for (const int n : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", processes: " + std::to_string(n));
            for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
            write_input(road_runstream(c.me, c.averages));
            const RunResult r = n == 1 ? run() : run_mpi(n);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(r.status != 0, c.fails);
            const std::vector<std::string> lines = report();
            EXPECT_EQ(hour_counts(lines), c.counts);
            // Every process names each failing process.
            std::vector<std::string> msgs = c.msgs;
            if (n == 2 && !msgs.empty() && msgs.back() == "MP E901 ReducF 0")
                msgs.push_back("MP E901 ReducF 1");
            EXPECT_EQ(execution_records(lines), msgs);
            EXPECT_GT(find_line(lines, c.fails ? "*** KORVAN Finishes UN-successfully ***"
                                               : "*** KORVAN Finishes Successfully ***"),
                      0);
        }
    }
}

}  // namespace

namespace {

// A runstream with two sources in two groups and ALL, four short-term
// periods and PERIOD averages, over a grid and discrete receptors.
std::string multi_group_runstream() {
    return "CO STARTING\n"
           "   TITLEONE  Two groups, four periods\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 3 8 24 PERIOD\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  50.0  -20.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
           "   SRCPARAM  STK2  2.5  15.0  350.0  8.0  1.0\n"
           "   SRCGROUP  G1  STK1\n"
           "   SRCGROUP  G2  STK2\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   GRIDCART  CAR1 STA\n"
           "             XYINC -200.0 4 100.0 -100.0 3 100.0\n"
           "   GRIDCART  CAR1 END\n"
           "   DISCCART  300.0  300.0\n"
           "   DISCCART  -300.0  150.0\n"
           "   DISCCART  10.0  -400.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  ALLAVE  FIRST SECOND\n"
           "OU FINISHED\n";
}

// The report without the lines that name a process.
std::string without_process_lines(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("MPI Process") == std::string::npos) out += line + "\n";
        at = end + 1;
    }
    return out;
}

// The same run on 1, 2, 3 and 5 processes, with and without the dispatcher,
// leaves the root's report alone, identical to the one-process report but
// for the run date and time, and each process states its receptors.
class SameReportTest : public RunSkeletonTest {
  protected:
    void same_report_on_several_processes(const std::string& input);
};

TEST_F(SameReportTest, MainRoad) {
    same_report_on_several_processes(road_runstream());
}

TEST_F(SameReportTest, TwoGroupsFourPeriods) {
    same_report_on_several_processes(multi_group_runstream());
}

void SameReportTest::same_report_on_several_processes(const std::string& input) {
    {
        std::string single;
        for (const bool dispatcher : {false, true}) {
            for (const int n : {1, 2, 3, 5}) {
                SCOPED_TRACE("processes: " + std::to_string(n) +
                             (dispatcher ? ", dispatcher" : ""));
                for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
                write_input(input);
                const std::vector<std::string> extra =
                    dispatcher ? std::vector<std::string>{"rootDispatcher"}
                               : std::vector<std::string>{};
                const RunResult r = run_mpi(n, extra);
                ASSERT_FALSE(r.timed_out);
                EXPECT_EQ(r.status, 0) << r.screen;
                EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
                for (int p = 0; p < n; ++p) {
                    const std::string rank = "Process " + std::string(p < 10 ? "  " : " ") +
                                             std::to_string(p) + " receptors: Count=";
                    // Its own line and the root's; the processes' lines may
                    // run into one another on the shared screen.
                    std::size_t seen = 0;
                    for (std::size_t at = r.screen.find(rank); at != std::string::npos;
                         at = r.screen.find(rank, at + 1))
                        ++seen;
                    EXPECT_EQ(seen, 2u) << p;
                    EXPECT_NE(r.screen.find("From Root: " + rank), std::string::npos) << p;
                }
                if (dispatcher && n > 1) {
                    EXPECT_NE(r.screen.find("From Root: Process   0 receptors: Count=     0 "),
                              std::string::npos);
                }
                const std::string text =
                    without_process_lines(masked(read_text(dir_ / "korvan.out")));
                if (single.empty()) {
                    single = text;
                    EXPECT_NE(text.find("*** KORVAN Finishes Successfully ***"), std::string::npos);
                } else {
                    EXPECT_EQ(text, single);
                }
            }
        }
    }
}

}  // namespace

namespace {

// An error listing may not be any file the run reads (the control file under
// any spelling or through a link, a met file, an INCLUDED file) nor any file
// a process writes (the reports, the scratch files): each is refused at
// set-up with E500, on one and on three processes, and every input and the
// report are left as they should be.
TEST_F(RunSkeletonTest, ErrorListingNamingAFileOfTheRunIsRefused) {
    const std::vector<std::string> names = {"korvan.inp", "lnk.inp",    "sub/../met.sfc",
                                            "inc.inp",    "korvan.out", "ERRMSG.TMP",
                                            "EVENT.TMP",  "korvan001.out"};
    for (const int n : {1, 3}) {
        for (const std::string& name : names) {
            if (n == 1 && name == "korvan001.out") continue;
            SCOPED_TRACE(name + ", processes: " + std::to_string(n));
            for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
            std::string input = runstream(std::string(kClean) + "   ERRORFIL  " + name + "\n");
            const std::string rec = "   DISCCART  100.0  100.0\n";
            input.replace(input.find(rec), rec.size(), "   INCLUDED  inc.inp\n");
            write_input(input);
            std::ofstream(dir_ / "inc.inp") << rec;
            fs::create_symlink("korvan.inp", dir_ / "lnk.inp");
            fs::create_directory(dir_ / "sub");
            const std::string sfc = read_text(dir_ / "met.sfc");
            const RunResult r = n == 1 ? run() : run_mpi(n);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(read_text(dir_ / "korvan.inp"), input);
            EXPECT_EQ(read_text(dir_ / "inc.inp"), rec);
            EXPECT_EQ(read_text(dir_ / "met.sfc"), sfc);
            const std::vector<std::string> lines = report();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], "** Brond KORVAN MPI");
            const int fatal_list = find_line(lines, "******** FATAL ERROR MESSAGES ********");
            const int e500 = find_line(lines, " CO E500       9 COCARD:", fatal_list);
            ASSERT_GT(e500, fatal_list);
            EXPECT_NE(lines[static_cast<std::size_t>(e500)].find("ERRORFIL"), std::string::npos);
            EXPECT_GT(find_line(lines, "*** KORVAN Finishes UN-successfully ***"), e500);
            if (n == 3) {
                const std::vector<std::string> other = read_lines(dir_ / "korvan001.out");
                ASSERT_FALSE(other.empty());
                EXPECT_EQ(other[0], "** Brond KORVAN MPI");
                EXPECT_GT(find_line(other, "*** KORVAN Finishes UN-successfully ***"), 0);
            }
        }
    }
}

// A write that fails on a full device, to a result file or to the error
// listing, ends the run with a failure status and a console line.
TEST_F(RunSkeletonTest, WritesThatFailEndTheRunWithAFailureStatus) {
    struct Full {
        const char* name;
        std::string co;
        std::string ou;
        int processes;
        const char* screen;
    };
    const std::vector<Full> cases = {
        {"error listing", std::string(kClean) + "   ERRORFIL  /dev/full\n",
         "   RECTABLE  ALLAVE  FIRST\n", 1, "Error Writing the Error Listing File: /dev/full"},
        {"maxi-file of a run", "   RUNORNOT  RUN\n",
         "   RECTABLE  ALLAVE  FIRST\n   MAXIFILE  1  ALL  0.0  /dev/full\n", 1,
         "Error Writing the Result File: /dev/full"},
        {"maxi-file of a run on three processes", "   RUNORNOT  RUN\n",
         "   RECTABLE  ALLAVE  FIRST\n   MAXIFILE  1  ALL  0.0  /dev/full\n", 3,
         "Error Writing the Result File: /dev/full"},
    };
    KORVAN_REQUIRE_FULL_DEVICE();
    for (const Full& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(runstream(c.co, c.ou));
        const RunResult r = c.processes == 1 ? run() : run_mpi(c.processes);
        ASSERT_FALSE(r.timed_out);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.screen.find(c.screen), std::string::npos) << r.screen;
    }
}

// The result files of the main-road run, each of its kinds, are the same on
// one and three processes.
TEST_F(RunSkeletonTest, ResultFilesOfTheMainRoadOnOneAndThreeProcesses) {
    const std::string table = "   RECTABLE  ALLAVE  FIRST\n";
    std::string text = road_runstream();
    text.replace(text.find(table), table.size(),
                 table +
                     "   MAXTABLE  24  5\n"
                     "   MAXIFILE  1  ALL  0.0  maxi.dat\n"
                     "   POSTFILE  3  ALL  PLOT  post.plt\n"
                     "   POSTFILE  1  ALL  UNFORM  post.bin\n"
                     "   POSTFILE  PERIOD  ALL  PLOT  period.pst\n"
                     "   PLOTFILE  24  ALL  FIRST  high24.plt\n"
                     "   PLOTFILE  PERIOD  ALL  period.plt\n"
                     "   RANKFILE  24  5  rank.dat\n"
                     "   SEASONHR  ALL  season.dat\n");
    const std::vector<std::string> names = {"maxi.dat",   "post.plt",   "post.bin",
                                            "period.pst", "high24.plt", "period.plt",
                                            "rank.dat",   "season.dat"};
    std::vector<std::string> single;
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(text);
        const RunResult r = n == 1 ? run() : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.screen;
        std::set<std::string> expected{"korvan.inp", "korvan.out"};
        expected.insert(names.begin(), names.end());
        EXPECT_EQ(files(), expected);
        // The run date and time of the header records are masked.
        auto mask = [](const std::string& t) {
            std::string out;
            std::istringstream in(t);
            for (std::string l; std::getline(in, l);) {
                if ((l.rfind("* KORVAN (", 0) == 0 || l.rfind("* MODELING OPTIONS USED:", 0) == 0) &&
                    l.size() >= 8)
                    l.replace(l.size() - 8, 8, "xxxxxxxx");
                out += l + "\n";
            }
            return out;
        };
        std::vector<std::string> got;
        for (const auto& name : names)
            got.push_back(name == "post.bin" ? read_text(dir_ / name) : mask(read_text(dir_ / name)));
        if (n == 1) {
            single = got;
            // Records of every kind: 24 three-hour periods of 6 receptors, 72
            // binary records of 6 values, 96 season-hours of 6 receptors.
            auto records = [](const std::string& t) {
                int c = 0;
                std::istringstream in(t);
                for (std::string l; std::getline(in, l);) c += !l.empty() && l[0] != '*';
                return c;
            };
            EXPECT_EQ(records(got[1]), 24 * 6);
            EXPECT_EQ(got[2].size(), 72u * (4 + 4 + 4 + 8 + 6 * 8 + 4));
            EXPECT_EQ(records(got[3]), 6);
            EXPECT_EQ(records(got[5]), 6);
            EXPECT_EQ(records(got[7]), 96 * 6);
            EXPECT_GT(records(got[0]), 0);
            EXPECT_GT(records(got[6]), 0);
            EXPECT_LE(records(got[6]), 5);
        } else {
            for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(got[i], single[i]) << names[i];
        }
    }
}

}  // namespace

namespace {

// Two years of hourly meteorology, 1 January 2023 hour 1 to 31 December 2024
// hour 24, every hour stable, the wind from 170 to 190 degrees by hour and
// day; one profile level per hour.
void write_two_year_met(const fs::path& dir) {
    const std::vector<std::string> road =
        read_lines(fs::path(KORVAN_TEST_DATA) / "e2e" / "data" / "road.sfc");
    std::ofstream sfc(dir / "met.sfc");
    std::ofstream pfl(dir / "met.pfl");
    sfc << road.at(0) << "\n";
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char buf[200];
    for (const int year : {2023, 2024}) {
        int jday = 0;
        for (int m = 1; m <= 12; ++m) {
            const int n = days[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
            for (int d = 1; d <= n; ++d) {
                ++jday;
                for (int h = 1; h <= 24; ++h) {
                    const int wd = 170 + (h * 7 + jday * 11 + year) % 21;
                    std::snprintf(buf, sizeof buf,
                                  "%02d %02d %02d %3d %02d %7.1f 0.200 -9.000 -9.000 -999. 150. "
                                  "40.0 0.100 1.00 0.20  2.50 %5d. 10.0 275.0 2.0 NAD",
                                  year % 100, m, d, jday, h, -10.0 - h, wd);
                    sfc << buf << "\n";
                    std::snprintf(buf, sizeof buf,
                                  "%02d %02d %02d %02d   10.0 1  %3d.0   2.50    5.0  12.0  0.20",
                                  year % 100, m, d, h, wd);
                    pfl << buf << "\n";
                }
            }
        }
    }
}

// A 1-hour NO2 run of two sources in two groups over three receptors, the
// first three days of each of two years modelled.
std::string no2_runstream(const std::string& me = "") {
    return "CO STARTING\n"
           "   TITLEONE  Two-year NO2 run\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1\n"
           "   POLLUTID  NO2\n"
           "   RUNORNOT  RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  50.0  -20.0\n"
           "   SRCPARAM  STK1  100.0  30.0  400.0  10.0  2.0\n"
           "   SRCPARAM  STK2  2.5  15.0  350.0  8.0  1.0\n"
           "   SRCGROUP  G1  STK1\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  0.0  300.0\n"
           "   DISCCART  60.0  500.0\n"
           "   DISCCART  -40.0  800.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2023\n"
           "   UAIRDATA  11111  2023\n"
           "   PROFBASE  0.0\n"
           "   DAYRANGE  1-3\n" +
           me +
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  1  FIRST SECOND\n"
           "   MAXDAILY  G1  md_g1.dat\n"
           "   MAXDAILY  ALL  md_all.dat\n"
           "   MXDYBYYR  ALL  by_all.dat\n"
           "OU FINISHED\n";
}

// The records of a result file (header records dropped).
std::vector<std::string> records_of(const fs::path& path) {
    std::vector<std::string> r;
    for (const std::string& l : read_lines(path))
        if (!l.empty() && l[0] != '*') r.push_back(l);
    return r;
}

double field(const std::string& rec, std::size_t at, std::size_t len) {
    return std::stod(rec.substr(at, len));
}

// The design values of each receptor, from the MAXDAILY records alone: the
// n-th highest daily maximum of each year, averaged over the years; with the
// date of each year's value, keyed "receptor year" -> sorted (value, date).
struct DailyMaxima {
    std::map<std::string, std::vector<std::pair<double, std::string>>> days;
    explicit DailyMaxima(const std::vector<std::string>& recs, int nrec) {
        for (std::size_t i = 0; i < recs.size(); ++i) {
            const std::string& rec = recs[i];
            const std::string key =
                std::to_string(i % static_cast<std::size_t>(nrec) + 1) + " " + rec.substr(100, 2);
            days[key].emplace_back(field(rec, 28, 14), rec.substr(100, 8));
        }
        for (auto& [key, v] : days)
            std::stable_sort(v.begin(), v.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    double design(int rec, int n) const {
        return (days.at(std::to_string(rec) + " 23").at(static_cast<std::size_t>(n - 1)).first +
                days.at(std::to_string(rec) + " 24").at(static_cast<std::size_t>(n - 1)).first) /
               2.0;
    }
};

// The MAXDAILY files of a two-year run give, by the n-th highest day of each
// year averaged, the design values of the report, and each year's ranked
// days of the MXDYBYYR file; the same files on one and two processes.
TEST_F(RunSkeletonTest, TwoYearNo2DesignValues) {
    std::map<std::string, std::string> single;
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp") << no2_runstream();
        write_two_year_met(dir_);
        const RunResult r = n == 1 ? run({}) : run_mpi(2);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> lines = report();
        EXPECT_GT(find_line(lines, "*** KORVAN Finishes Successfully ***"), 0);

        for (const char* f : {"md_g1.dat", "md_all.dat", "by_all.dat"}) {
            const std::string text = masked(read_text(dir_ / f));
            if (n == 1) {
                single[f] = text;
            } else {
                EXPECT_EQ(text, single[f]) << f;
            }
        }
        const std::vector<std::string> md = records_of(dir_ / "md_all.dat");
        ASSERT_EQ(md.size(), 18u);  // 3 receptors x 6 days
        for (const std::string& rec : md) {
            EXPECT_EQ(rec.size(), 118u);
            EXPECT_EQ(rec.substr(69, 18), "    1-HR  ALL     ");
        }
        EXPECT_EQ(md[0].substr(100, 6), "230101");
        EXPECT_EQ(md[17].substr(100, 6), "240103");
        const DailyMaxima all(md, 3);
        const DailyMaxima g1(records_of(dir_ / "md_g1.dat"), 3);

        // The report's design values of rank 2 for ALL and rank 1 for G1, read
        // from their discrete-receptor tables (two receptors to a line).
        auto table = [&](const std::string& rank, const std::string& group) {
            std::vector<double> v;
            const int title = find_line(lines, rank + "-HIGHEST MAX DAILY 1-HR AVERAGE CONCENTRATION    "
                                               "VALUES AVERAGED OVER   2 YEARS FOR SOURCE GROUP: " + group);
            const int dashes = find_line(lines, " - - - -", title);
            if (title < 0 || dashes < 0) return v;
            for (int i = dashes + 1; i <= dashes + 2; ++i) {
                const std::string& l = lines[static_cast<std::size_t>(i)];
                v.push_back(field(l, 34, 13));
                if (l.size() > 94 && l.substr(94, 13) != std::string(13, ' ')) v.push_back(field(l, 94, 13));
            }
            return v;
        };
        const std::vector<double> all2 = table("  2ND", "ALL");
        const std::vector<double> g11 = table("  1ST", "G1 ");
        ASSERT_EQ(all2.size(), 3u);
        ASSERT_EQ(g11.size(), 3u);
        for (int rec = 1; rec <= 3; ++rec) {
            SCOPED_TRACE(rec);
            EXPECT_NEAR(all2[static_cast<std::size_t>(rec - 1)], all.design(rec, 2), 1.1e-5);
            EXPECT_NEAR(g11[static_cast<std::size_t>(rec - 1)], g1.design(rec, 1), 1.1e-5);
            EXPECT_GT(all.design(rec, 1), g1.design(rec, 1));
        }
        // MXDYBYYR: at each year end the block of rank 1, then of rank 2.
        const std::vector<std::string> by = records_of(dir_ / "by_all.dat");
        ASSERT_EQ(by.size(), 12u);
        for (std::size_t i = 0; i < by.size(); ++i) {
            const int rank = static_cast<int>(i / 3 % 2) + 1;
            const std::string year = i < 6 ? " 23" : " 24";
            const auto& day =
                all.days.at(std::to_string(i % 3 + 1) + year)[static_cast<std::size_t>(rank - 1)];
            EXPECT_EQ(by[i].substr(69, 8), rank == 1 ? "     1ST" : "     2ND");
            EXPECT_NEAR(field(by[i], 28, 14), day.first, 1e-9);
            EXPECT_EQ(by[i].substr(100, 8), day.second);
        }
        // The design-value summary.
        EXPECT_GT(find_line(lines, "*** THE SUMMARY OF MAXIMUM   2ND-HIGHEST MAX DAILY  1-HR "
                                   "RESULTS AVERAGED OVER   2 YEARS ***"),
                  0);
    }

    // Room for one year only: the second year end reports E482 and stops the run.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    std::ofstream(dir_ / "korvan.inp") << no2_runstream("   NUMYEARS  1\n");
    write_two_year_met(dir_);
    const RunResult r = run({});
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
    const std::vector<std::string> lines = report();
    EXPECT_GT(find_line(lines, " MX E482"), 0);
    EXPECT_GT(find_line(lines, "*** KORVAN Finishes UN-successfully ***"), 0);
}

// ---- Event runs ---------------------------------------------------------------

// A normal run that writes an event file: two sources, two groups, 24-hour
// ranks 1 and 2 and the 1-hour values of group ALL above a threshold; every
// line starts `indent` columns to the right.
std::string event_source_runstream(const std::string& indent) {
    const std::vector<std::string> lines = {
        "CO STARTING",
        "   TITLEONE  Event source run",
        "   MODELOPT  CONC FLAT",
        "   AVERTIME  1 24",
        "   POLLUTID  OTHER",
        "   RUNORNOT  RUN",
        "   EVENTFIL  events.inp SOCONT",
        "CO FINISHED",
        "SO STARTING",
        "   LOCATION  STK1  POINT  0.0  0.0",
        "   LOCATION  STK2  POINT  50.0  -20.0",
        "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0",
        "   SRCPARAM  STK2  2.0  20.0  350.0  8.0  1.5",
        "   SRCGROUP  ALL",
        "   SRCGROUP  G2 STK2",
        "SO FINISHED",
        "RE STARTING",
        "   GRIDCART  CAR1 STA",
        "             XYINC -100.0 3 100.0 -100.0 2 100.0",
        "   GRIDCART  CAR1 END",
        "RE FINISHED",
        "ME STARTING",
        "   SURFFILE  met.sfc",
        "   PROFFILE  met.pfl",
        "   SURFDATA  22222  2024",
        "   UAIRDATA  11111  2024",
        "   PROFBASE  0.0",
        "ME FINISHED",
        "OU STARTING",
        "   RECTABLE  24  FIRST SECOND",
        "   MAXIFILE  1  ALL  0.1  max1.dat",
        "OU FINISHED",
    };
    std::string text;
    for (const auto& l : lines) text += indent + l + "\n";
    return text;
}

struct EventLine {
    std::string name, group, date;
    int period = 0;
    std::string value;  // as written, F17.5
};

// The EVENTPER lines of an event file whose keyword starts in column `col`.
std::vector<EventLine> event_lines(const std::vector<std::string>& file, std::size_t col) {
    std::vector<EventLine> ev;
    const std::size_t o = col - 4;
    for (const auto& l : file) {
        if (l.size() < o + 65 || l.compare(o, 11, "   EVENTPER") != 0) continue;
        ev.push_back({l.substr(o + 12, 10), l.substr(o + 28, 8), l.substr(o + 39, 8),
                      std::stoi(l.substr(o + 23, 3)), l.substr(o + 48, 17)});
    }
    return ev;
}

// One event of an event report.
struct EventReport {
    std::string name;
    double group = 0.0;
    std::vector<double> entries;                  // SOCONT entries, or the DETAIL AVE line
    std::vector<std::vector<double>> hours;       // DETAIL hour lines, group column first
};

std::vector<EventReport> event_reports(const std::vector<std::string>& lines) {
    std::vector<EventReport> out;
    const std::string title = "*** SOURCE CONTRIBUTIONS FOR EVENT: ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t t = lines[i].find(title);
        if (t == std::string::npos) continue;
        EventReport r;
        r.name = lines[i].substr(t + title.size(), 10);
        std::size_t j = i + 1;
        bool entries = false;
        for (; j < lines.size() && (lines[j].empty() || lines[j][0] != '\f'); ++j) {
            const std::string& l = lines[j];
            if (l.find("*** GROUP VALUE =") != std::string::npos) {
                r.group = std::stod(l.substr(l.find('=') + 1));
            } else if (l.find(" -------------") == 0) {
                entries = true;
            } else if (entries && !l.empty()) {
                for (std::size_t k = 0; k + 30 <= l.size() + 0; k += 41)
                    r.entries.push_back(std::stod(l.substr(k + 17, 13)));
            } else if (l.size() > 4 && (std::isdigit(static_cast<unsigned char>(l[2])) != 0) &&
                       l[3] == ' ' && l.find("MET") == std::string::npos &&
                       l.substr(0, 14) != std::string(14, ' ')) {
                std::istringstream in(l);
                int h = 0;
                in >> h;
                std::vector<double> v;
                for (double x; in >> x;) v.push_back(x);
                r.hours.push_back(v);
            } else if (l.find(" AVE ") == 0) {
                std::istringstream in(l.substr(4));
                for (double x; in >> x;) r.entries.push_back(x);
            }
        }
        out.push_back(r);
        i = j - 1;
    }
    return out;
}

// The event file of a normal run, line by line, and the event run made of it:
// each event's group value is its EVENTPER value and the sum of its
// contributions; the DETAIL hours average to the AVE line; one report on 1 and
// 3 processes, with or without a dispatching root; the runstream in column 1
// or 4.
TEST_F(RunSkeletonTest, EventFileAndItsEventRun) {
    for (const std::string indent : {"", "   "}) {
        SCOPED_TRACE("indent " + std::to_string(indent.size()));
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(event_source_runstream(indent));
        ASSERT_EQ(run().status, 0);
        const std::vector<std::string> normal = report();
        const std::vector<std::string> file = read_lines(dir_ / "events.inp");

        // The copied CO, SO and ME lines (no EVENTFIL, no RE, no OU), the
        // events, the OU section.
        const std::vector<std::string> head = {
            "CO STARTING", "   TITLEONE  Event source run", "   MODELOPT  CONC FLAT",
            "   AVERTIME  1 24", "   POLLUTID  OTHER", "   RUNORNOT  RUN", "CO FINISHED", "",
            "SO STARTING", "   LOCATION  STK1  POINT  0.0  0.0",
            "   LOCATION  STK2  POINT  50.0  -20.0",
            "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0",
            "   SRCPARAM  STK2  2.0  20.0  350.0  8.0  1.5", "   SRCGROUP  ALL",
            "   SRCGROUP  G2 STK2", "SO FINISHED", "", "ME STARTING", "   SURFFILE  met.sfc",
            "   PROFFILE  met.pfl", "   SURFDATA  22222  2024", "   UAIRDATA  11111  2024",
            "   PROFBASE  0.0", "ME FINISHED", "", "EV STARTING"};
        ASSERT_GT(file.size(), head.size() + 5);
        for (std::size_t i = 0; i < head.size(); ++i)
            EXPECT_EQ(file[i], head[i].empty() ? "" : indent + head[i]) << i;
        const std::vector<std::string> tail = {"EV FINISHED", "", "OU STARTING",
                                               "   EVENTOUT  SOCONT", "OU FINISHED"};
        for (std::size_t i = 0; i < tail.size(); ++i)
            EXPECT_EQ(file[file.size() - tail.size() + i], tail[i].empty() ? "" : indent + tail[i]);

        const std::size_t col = indent.size() + 4;
        const std::vector<EventLine> ev = event_lines(file, col);
        std::vector<std::string> maxi;
        for (const auto& l : read_lines(dir_ / "max1.dat"))
            if (!l.empty() && l[0] != '*') maxi.push_back(l);
        ASSERT_EQ(maxi.size(), 28u);
        ASSERT_EQ(ev.size(), 4 + maxi.size());
        const char* names[] = {"H001H24001", "H002H24001", "H001H24002", "H002H24002"};
        const char* rank_text[] = {"1ST HIGH VALUE IS", "2ND HIGH VALUE IS"};
        for (int k = 0; k < 4; ++k) {
            const EventLine& e = ev[static_cast<std::size_t>(k)];
            EXPECT_EQ(e.name, names[k]);
            EXPECT_EQ(e.period, 24);
            EXPECT_EQ(e.group, k < 2 ? "ALL     " : "G2      ");
            // The value and date of the rank's summary line of the report.
            const int g = find_line(normal, k < 2 ? "ALL      HIGH   1ST" : "G2       HIGH   1ST");
            ASSERT_GT(g, 0);
            const std::string& l = normal[static_cast<std::size_t>(g + k % 2)];
            const std::size_t p = l.find(rank_text[k % 2]);
            ASSERT_NE(p, std::string::npos);
            EXPECT_NEAR(std::stod(e.value), std::stod(l.substr(p + 17, 14)), 1e-9);
            EXPECT_EQ(e.date, l.substr(l.find(" ON ") + 4, 8));
        }
        for (std::size_t k = 0; k < maxi.size(); ++k) {
            const EventLine& e = ev[4 + k];
            EXPECT_EQ(e.name, "TH01" + std::string(5 - std::to_string(k + 1).size(), '0') +
                                  "0" + std::to_string(k + 1));
            EXPECT_EQ(e.date, maxi[k].substr(14, 8));
            EXPECT_NEAR(std::stod(e.value), std::stod(maxi[k].substr(78)), 1e-9);
        }

        // The event run, in a fresh directory with the meteorology only.
        const std::string events_text = read_text(dir_ / "events.inp");
        std::string single;
        for (const auto& extra : std::vector<std::vector<std::string>>{
                 {}, {"3"}, {"3", "rootDispatcher"}}) {
            SCOPED_TRACE(extra.size());
            for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
            write_met_files();
            std::ofstream(dir_ / "korvan.inp") << events_text;
            const RunResult r =
                extra.empty() ? run() : run_mpi(3, {extra.begin() + 1, extra.end()});
            ASSERT_FALSE(r.timed_out);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "korvan.out"}));
            const std::string text = masked(read_text(dir_ / "korvan.out"));
            if (extra.empty()) {
                single = text;
                const std::vector<EventReport> reps = event_reports(report());
                ASSERT_EQ(reps.size(), ev.size());
                for (const EventLine& e : ev) {
                    SCOPED_TRACE(e.name);
                    const auto it = std::find_if(reps.begin(), reps.end(),
                                                 [&](const EventReport& x) { return x.name == e.name; });
                    ASSERT_NE(it, reps.end());
                    EXPECT_NEAR(it->group, std::stod(e.value), 0.6e-5);
                    double sum = 0.0;
                    for (const double v : it->entries) sum += v;
                    EXPECT_EQ(it->entries.size(), e.group == "ALL     " ? 2u : 1u);
                    EXPECT_NEAR(sum, it->group, 1.1e-5);
                }
            } else {
                EXPECT_EQ(text, single);
            }
        }
    }
}

// The DETAIL report of an event run: each hour's group value is the sum of
// its sources, and the AVE line the hours' sum over the event's divisor.
TEST_F(RunSkeletonTest, EventRunDetailReport) {
    write_input(event_source_runstream(""));
    ASSERT_EQ(run().status, 0);
    std::string text = read_text(dir_ / "events.inp");
    text.replace(text.find("EVENTOUT  SOCONT"), 16, "EVENTOUT  DETAIL");
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    write_met_files();
    std::ofstream(dir_ / "korvan.inp") << text;
    ASSERT_EQ(run().status, 0);
    const std::vector<EventReport> reps = event_reports(report());
    ASSERT_EQ(reps.size(), 32u);
    for (const EventReport& r : reps) {
        SCOPED_TRACE(r.name);
        const bool day = r.name[0] == 'H';
        ASSERT_EQ(r.hours.size(), day ? 24u : 1u);
        const std::size_t cols = r.name.substr(7) == "001" || !day ? 3u : 2u;
        ASSERT_EQ(r.entries.size(), cols);
        std::vector<double> sums(cols, 0.0);
        for (const auto& h : r.hours) {
            ASSERT_EQ(h.size(), cols);
            for (std::size_t c = 0; c < cols; ++c) sums[c] += h[c];
        }
        if (!day) {
            for (std::size_t c = 0; c < cols; ++c) EXPECT_EQ(sums[c], r.entries[c]);
        } else {
            // 24 hours, of them at most 6 calm or missing: one divisor for
            // every column, an integer from 18 to 24.
            ASSERT_GT(r.entries[0], 0.0);
            const double d = sums[0] / r.entries[0];
            EXPECT_NEAR(d, std::round(d), 0.01);
            EXPECT_GE(std::round(d), 18.0);
            EXPECT_LE(std::round(d), 24.0);
            for (std::size_t c = 1; c < cols; ++c) {
                if (r.entries[c] > 0.001) {
                    EXPECT_NEAR(sums[c] / r.entries[c], std::round(d), 0.01);
                }
            }
        }
        for (const auto& h : r.hours) {
            double s = 0.0;
            for (std::size_t c = 1; c < h.size(); ++c) s += h[c];
            EXPECT_NEAR(h[0], s, 1.1e-5);
        }
    }
}

// An event on a day the meteorology does not hold is not computed and gets no
// report; the others are reported as usual.
TEST_F(RunSkeletonTest, EventOnADayWithoutMeteorology) {
    write_input(event_source_runstream(""));
    ASSERT_EQ(run().status, 0);
    std::string text = read_text(dir_ / "events.inp");
    const std::size_t at = text.find("EV FINISHED");
    text.insert(at,
                "   EVENTPER LATE        24  ALL        24020524           1.00000\n"
                "   EVENTLOC LATE       XR=      100.000000 YR=        0.000000     0.0000     "
                "0.0000     0.0000\n");
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    write_met_files();
    std::ofstream(dir_ / "korvan.inp") << text;
    const RunResult r = run();
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    const std::vector<EventReport> reps = event_reports(report());
    EXPECT_EQ(reps.size(), 32u);
    for (const auto& rep : reps) EXPECT_NE(rep.name, "LATE      ");
    EXPECT_GT(find_line(report(), "*** KORVAN Finishes Successfully ***"), 0);
}

// A 1-hour NO2 run of three sources in groups A, B and ALL over five
// receptors, the first fifteen days of each of two years, 13 ranks; group B
// holds a source of negative rate beside one of smaller positive rate, so
// B's values are negative. `ou` gives the MAXDCONT lines, `re` further receptors.
std::string maxdcont_runstream(const std::string& ou, const std::string& re = "") {
    return "CO STARTING\n"
           "   TITLEONE  Two-year NO2 contributions\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1\n"
           "   POLLUTID  NO2\n"
           "   RUNORNOT  RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  10.0  -10.0\n"
           "   LOCATION  STK3  POINT  10.0  -10.0\n"
           "   SRCPARAM  STK1  100.0  15.0  350.0  8.0  1.0\n"
           "   SRCPARAM  STK2  2.5  15.0  350.0  8.0  1.0\n"
           "   SRCPARAM  STK3  -6.0  15.0  350.0  8.0  1.0\n"
           "   SRCGROUP  A  STK1\n"
           "   SRCGROUP  B  STK2 STK3\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  0.0  300.0\n"
           "   DISCCART  30.0  500.0\n"
           "   DISCCART  -40.0  800.0\n"
           "   DISCCART  20.0  1200.0\n"
           "   DISCCART  -30.0  400.0\n" +
           re +
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2023\n"
           "   UAIRDATA  11111  2023\n"
           "   PROFBASE  0.0\n"
           "   DAYRANGE  1-15\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  1  1-13\n" +
           ou + "OU FINISHED\n";
}

// A block of a MAXDCONT file: its rank label and, per receptor, the design
// value and the contributions of A, B and ALL.
struct ContBlock {
    std::string rank;
    std::vector<std::array<double, 4>> rows;
};

std::vector<ContBlock> cont_blocks(const fs::path& path) {
    std::vector<ContBlock> blocks;
    for (const std::string& l : read_lines(path)) {
        if (l.find("MAXDCONT FILE OF ") != std::string::npos) {
            blocks.push_back({l.substr(27, 5), {}});
        } else if (!l.empty() && l[0] != '*' && !blocks.empty()) {
            blocks.back().rows.push_back({field(l, 28, 14), field(l, 109, 13), field(l, 124, 13),
                                          field(l, 139, 13)});
            EXPECT_EQ(l.substr(69, 8), "    1-HR");
            EXPECT_EQ(l.substr(89, 5), blocks.back().rank);
        }
    }
    return blocks;
}

// The recomputed contributions: each target's own contribution gives back
// its design value and ALL's is A's plus B's at every receptor, B's being
// negative; the files are the same on 1, 2 and 4 processes.
TEST_F(RunSkeletonTest, TwoYearNo2MaximumDailyContributions) {
    const std::string ranks = "   MAXDCONT  ALL  1  2  mc_all.dat\n"
                              "   MAXDCONT  A  8  8  mc_a.dat\n";
    std::map<std::string, std::string> single;
    for (const int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp") << maxdcont_runstream(ranks);
        write_two_year_met(dir_);
        const RunResult r = n == 1 ? run({}) : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> lines = report();
        EXPECT_GT(find_line(lines, "*** KORVAN Finishes Successfully ***"), 0);
        EXPECT_LT(find_line(lines, " MX W498"), 0);
        EXPECT_NE(r.screen.find("Now Processing MAXDCONT for Group ALL      and Rank No.    2"),
                  std::string::npos);
        for (const char* f : {"mc_all.dat", "mc_a.dat"}) {
            const std::string text = masked(read_text(dir_ / f));
            if (n == 1) {
                single[f] = text;
            } else {
                EXPECT_EQ(text, single[f]) << f;
            }
        }

        const std::vector<ContBlock> all = cont_blocks(dir_ / "mc_all.dat");
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].rank, "  1ST");
        EXPECT_EQ(all[1].rank, "  2ND");
        for (const ContBlock& b : all) {
            ASSERT_EQ(b.rows.size(), 5u);
            for (const auto& v : b.rows) {
                EXPECT_GT(v[0], 0.0);
                EXPECT_NEAR(v[3], v[0], 1.1e-5);
                EXPECT_NEAR(v[3], v[1] + v[2], 2.1e-5);
                EXPECT_LT(v[2], 0.0);
            }
        }
        const std::vector<ContBlock> a = cont_blocks(dir_ / "mc_a.dat");
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].rank, "  8TH");
        ASSERT_EQ(a[0].rows.size(), 5u);
        for (const auto& v : a[0].rows) {
            EXPECT_GT(v[0], 0.0);
            EXPECT_NEAR(v[1], v[0], 1.1e-5);
        }
    }
}

// Thresholds above every design value give one block of zeros, below every
// one all ranks and W415.
TEST_F(RunSkeletonTest, TwoYearNo2MaximumDailyContributionsOverAThreshold) {
    for (const bool above : {true, false}) {
        SCOPED_TRACE(above);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp")
            << maxdcont_runstream(std::string("   MAXDCONT  A  1  THRESH  ") +
                                  (above ? "1.0E6" : "1.0E-6") + "  mc_t.dat\n");
        write_two_year_met(dir_);
        const RunResult r = run({});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> lines = report();
        const std::vector<ContBlock> t = cont_blocks(dir_ / "mc_t.dat");
        ASSERT_EQ(t.size(), above ? 1u : 13u);
        EXPECT_EQ(t.back().rank, above ? "  1ST" : " 13TH");
        for (const ContBlock& b : t) {
            ASSERT_EQ(b.rows.size(), 5u);
            for (const auto& v : b.rows) {
                if (above) {
                    EXPECT_EQ(v[1], 0.0);
                    EXPECT_EQ(v[2], 0.0);
                    EXPECT_EQ(v[3], 0.0);
                } else {
                    EXPECT_NEAR(v[1], v[0], 1.1e-5);
                }
            }
        }
        EXPECT_EQ(find_line(lines, " MX W415") > 0, !above);
    }
}

// The replayed hours take no evaluation-file step: the file holds the five
// records of the arc for each of the 720 modelled hours only, alike on two
// processes, which all finish.
TEST_F(RunSkeletonTest, MaximumDailyContributionsTakeNoEvaluationFileStep) {
    std::string evalfile;
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        std::ofstream(dir_ / "korvan.inp")
            << maxdcont_runstream("   MAXDCONT  ALL  1  2  mc_all.dat\n"
                                  "   EVALFILE  STK1  ev.dat\n",
                                  "   EVALCART  0.0  600.0  0.0  0.0  0.0  ARC1\n"
                                  "   EVALCART  15.0  600.0  0.0  0.0  0.0  ARC1\n");
        write_two_year_met(dir_);
        const RunResult r = n == 1 ? run({}) : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(cont_blocks(dir_ / "mc_all.dat").size(), 2u);
        EXPECT_EQ(read_lines(dir_ / "ev.dat").size(), 3600u);
        if (n == 1) {
            evalfile = read_text(dir_ / "ev.dat");
        } else {
            EXPECT_EQ(read_text(dir_ / "ev.dat"), evalfile);
        }
    }
}

}  // namespace

namespace {

// Two sources in two groups over 13 receptors, with the result files that a
// resumed run continues (MAXIFILE, POSTFILE of both forms, one POSTFILE
// sharing its file with the PERIOD POSTFILE read before it) and those it
// writes anew; `co` and `me` are extra lines.
std::string split_runstream(const std::string& co, const std::string& me) {
    return "CO STARTING\n"
           "   TITLEONE  Split and whole\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 3 24 PERIOD\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n" +
           co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  50.0  -20.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
           "   SRCPARAM  STK2  2.5  15.0  350.0  8.0  1.0\n"
           "   SRCGROUP  G1  STK1\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   GRIDCART  CAR1 STA\n"
           "             XYINC -200.0 4 100.0 -100.0 3 100.0\n"
           "   GRIDCART  CAR1 END\n"
           "   DISCCART  300.0  300.0\n"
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
           "   RECTABLE  ALLAVE  FIRST SECOND\n"
           "   MAXTABLE  ALLAVE  5\n"
           "   SEASONHR  ALL  season.out\n"
           "   MAXIFILE  3  ALL  0.0  maxi.out\n"
           "   POSTFILE  1  G1  PLOT  post.out\n"
           "   POSTFILE  PERIOD  ALL  PLOT  perpost.out\n"
           "   POSTFILE  PERIOD  G1  PLOT  shared.out  77\n"
           "   POSTFILE  24  G1  PLOT  shared.out  77\n"
           "   POSTFILE  3  ALL  UNFORM  post3.bin\n"
           "OU FINISHED\n";
}

const char* const kSplitFiles[] = {"maxi.out",   "post.out",  "perpost.out",
                                   "shared.out", "post3.bin", "season.out"};

// The report from its first result table on, and the result files, with the
// run dates and times blanked out.
std::map<std::string, std::string> split_results(const fs::path& dir) {
    std::map<std::string, std::string> out;
    const std::string report = masked(read_text(dir / "korvan.out"));
    const std::size_t tables = report.find("*** THE PERIOD");
    out["korvan.out"] = tables == std::string::npos ? std::string() : report.substr(tables);
    for (const char* f : kSplitFiles) {
        std::ifstream in(dir / f, std::ios::binary);
        out[f] = masked(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

// A run cut by STARTEND and resumed from its restart file gives the tables and
// files of the uncut run. The cut run ends at 31 January hour 12, half a day
// after its last dump, so its files hold records past the restart date that
// the resumed run drops.
TEST_F(RunSkeletonTest, RunCutAndResumedEqualsTheWholeRun) {
    struct Case {
        int processes;
        bool dispatcher;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{3, true}}) {
        SCOPED_TRACE(::testing::Message() << c.processes << (c.dispatcher ? " dispatcher" : ""));
        auto go = [&] {
            const std::vector<std::string> extra =
                c.dispatcher ? std::vector<std::string>{"rootDispatcher"} : std::vector<std::string>{};
            const RunResult r = c.processes == 1 ? run(extra) : run_mpi(c.processes, extra);
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, 0);
        };
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(split_runstream("", ""));
        go();
        const std::map<std::string, std::string> whole = split_results(dir_);

        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(split_runstream("   SAVEFILE  run.sav\n", "   STARTEND  24 01 30 01 24 01 31 12\n"));
        go();
        const std::string cut_post = read_text(dir_ / "post.out");
        write_input(split_runstream("   INITFILE  run.sav\n", ""));
        go();
        const std::map<std::string, std::string> split = split_results(dir_);
        EXPECT_NE(cut_post.find("24013112"), std::string::npos);
        EXPECT_NE(whole.at("korvan.out"), "");
        for (const auto& [name, text] : whole) {
            EXPECT_FALSE(text.empty()) << name;
            EXPECT_TRUE(split.at(name) == text) << name;
        }
    }
}

}  // namespace

namespace {

// Hourly meteorology of the main-road kind from 1 January 2023 hour 1 to 1
// January 2024 hour 24: a complete year and the first day of the next, stable
// hours with a wind turning by the hour, convective hours from 7 to 18.
void write_year_met(const fs::path& dir) {
    const std::string header = read_lines(fs::path(KORVAN_TEST_DATA) / "e2e" / "data" / "road.sfc")[0];
    std::ofstream sfc(dir / "met.sfc");
    std::ofstream pfl(dir / "met.pfl");
    sfc << header << '\n';
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char line[200];
    auto day = [&](int y, int m, int d, int j) {
        for (int h = 1; h <= 24; ++h) {
            if (h >= 7 && h <= 18) {
                std::snprintf(line, sizeof line,
                              "%02d %02d %02d %3d %02d %7.1f 0.400 1.000 0.010 800. 400. -30.0 "
                              "0.100 1.00 0.20  3.00   250. 10.0 285.0 2.0 NAD",
                              y, m, d, j, h, 50.0 + 10 * h);
            } else {
                std::snprintf(line, sizeof line,
                              "%02d %02d %02d %3d %02d %7.1f 0.200 -9.000 -9.000 -999. 150. 40.0 "
                              "0.100 1.00 0.20  2.50 %5.0f. 10.0 275.0 2.0 NAD",
                              y, m, d, j, h, -10.0 - h, 200.0 + (j * 7 + h * 13) % 90);
            }
            sfc << line << '\n';
            std::snprintf(line, sizeof line,
                          "%02d %02d %02d %02d   10.0 1  230.0   2.50    5.0  12.0  0.20", y, m, d,
                          h);
            pfl << line << '\n';
        }
    };
    int j = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= kDays[m - 1]; ++d) day(23, m, d, ++j);
    day(24, 1, 1, 1);
}

// An ANNUAL 1-hour NO2 run with daily maxima by year; `co` and `me` are extra lines.
std::string year_runstream(const std::string& co, const std::string& me) {
    return "CO STARTING\n"
           "   TITLEONE  Across the year end\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 ANNUAL\n"
           "   POLLUTID  NO2\n"
           "   RUNORNOT  RUN\n" +
           co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  50.0  -20.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n"
           "   SRCPARAM  STK2  2.5  15.0  350.0  8.0  1.0\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  100.0  100.0\n"
           "   DISCCART  -150.0  80.0\n"
           "   DISCCART  300.0  -50.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2023\n"
           "   UAIRDATA  11111  2023\n"
           "   PROFBASE  0.0\n" +
           me +
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  1  FIRST SECOND\n"
           "   MXDYBYYR  ALL  byyear.out\n"
           "   MAXDAILY  ALL  daily.out\n"
           "   MAXIFILE  1  ALL  50.0  maxi.out\n"
           "OU FINISHED\n";
}

// A run cut at the year-end hour, 31 December hour 24, and resumed from the
// dump of that hour closes the year once, as the uncut run does.
TEST_F(RunSkeletonTest, RunCutAtTheYearEndAndResumedEqualsTheWholeRun) {
    auto results = [this] {
        std::map<std::string, std::string> out;
        const std::string report = masked(read_text(dir_ / "korvan.out"));
        const std::size_t tables = report.find("*** THE ");
        out["korvan.out"] = tables == std::string::npos ? std::string() : report.substr(tables);
        for (const char* f : {"byyear.out", "daily.out", "maxi.out"})
            out[f] = masked(read_text(dir_ / f));
        return out;
    };
    auto go = [this](const std::string& co, const std::string& me) {
        std::ofstream(dir_ / "korvan.inp") << year_runstream(co, me);
        const RunResult r = run();
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
    };
    write_year_met(dir_);
    // A blank line in place of the restart lines: the messages keep their line numbers.
    go("\n", "");
    const std::map<std::string, std::string> whole = results();
    for (const char* f : {"korvan.out", "byyear.out", "daily.out", "maxi.out"}) fs::remove(dir_ / f);
    go("   SAVEFILE  run.sav\n", "   STARTEND  23 01 01 01 23 12 31 24\n");
    go("   INITFILE  run.sav\n", "");
    const std::map<std::string, std::string> split = results();
    EXPECT_NE(whole.at("korvan.out"), "");
    EXPECT_NE(whole.at("byyear.out").find("1ST"), std::string::npos);
    for (const auto& [name, text] : whole) EXPECT_TRUE(split.at(name) == text) << name;
}

}  // namespace

namespace {

// ---- Area, line and open-pit sources -------------------------------------------

// A runstream of the given sources and receptors over the main-road hours, or
// over one east-wind hour when `hour` is given.
std::string area_runstream(const std::string& modelopt, const std::string& so,
                           const std::string& re, const std::string& hour = "",
                           const std::string& co = "") {
    return "CO STARTING\n"
           "   TITLEONE  Area sources\n"
           "   MODELOPT  CONC FLAT" + modelopt + "\n"
           "   AVERTIME  1" + std::string(hour.empty() ? " PERIOD" : "") + "\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n" + co +
           "CO FINISHED\n"
           "SO STARTING\n" + so +
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n" + re +
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n" +
           (hour.empty() ? std::string() : "   STARTEND  24 01 30 " + hour + " 24 01 30 " + hour + "\n") +
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  ALLAVE  FIRST\n"
           "OU FINISHED\n";
}

// One source of every area type, a concave polygon among them, over a grid
// that reaches beyond the point-approximation distance of the fast option.
const char* const kAreaSources =
    "   LOCATION  A1  AREA  -50.0  -50.0\n"
    "   SRCPARAM  A1  0.001  2.0  100.0  60.0  20.0\n"
    "   LOCATION  Y1  AREAPOLY  300.0  0.0\n"
    "   SRCPARAM  Y1  0.0005  1.0  6\n"
    "   AREAVERT  Y1  300.0 0.0  400.0 0.0  400.0 100.0  350.0 30.0  300.0 100.0  300.0 0.0\n"
    "   LOCATION  C1  AREACIRC  -300.0  200.0\n"
    "   SRCPARAM  C1  0.0002  3.0  50.0  16\n"
    "   LOCATION  L1  LINE  -200.0 -300.0 100.0 -250.0\n"
    "   SRCPARAM  L1  0.002  1.5  10.0\n"
    "   LOCATION  P1  OPENPIT  200.0  -300.0\n"
    "   SRCPARAM  P1  0.001  5.0  120.0  60.0  150000.0  30.0\n";
const char* const kAreaGrid =
    "   GRIDCART  G1  STA\n"
    "   GRIDCART  G1  XYINC  -600.0 7 400.0 -600.0 7 400.0\n"
    "   GRIDCART  G1  END\n";

// The PERIOD table's rows of a report (the lines below its dashed rule).
std::vector<std::string> period_rows(const std::vector<std::string>& rep) {
    const int table = find_line(rep, "*** THE PERIOD (");
    if (table < 0) return {};
    std::vector<std::string> rows;
    for (int i = find_line(rep, " - - - - -", table) + 2;
         i < static_cast<int>(rep.size()) && rep[static_cast<std::size_t>(i)].find('|') != std::string::npos; ++i)
        rows.push_back(rep[static_cast<std::size_t>(i)]);
    return rows;
}

TEST_F(RunSkeletonTest, AreaLineAndPitSourcesOnOneAndThreeProcessesAndUnderTheDispatcher) {
    std::string plain;
    for (const std::string fast : {"", " FASTAREA"}) {
        SCOPED_TRACE(fast);
        write_input(area_runstream(fast, kAreaSources, kAreaGrid));
        std::string single;
        for (const std::vector<std::string>& how :
             {std::vector<std::string>{}, {"3"}, {"3", "rootDispatcher"}}) {
            SCOPED_TRACE(how.empty() ? "1" : how.back());
            fs::remove(dir_ / "korvan.out");
            const RunResult r =
                how.empty() ? run() : run_mpi(3, std::vector<std::string>(how.begin() + 1, how.end()));
            ASSERT_FALSE(r.timed_out);
            ASSERT_EQ(r.status, 0);
            const std::string text = masked(read_text(dir_ / "korvan.out"));
            if (how.empty()) {
                single = text;
            } else {
                EXPECT_EQ(text, single);
            }
        }
        const std::vector<std::string> rep = report();
        EXPECT_GT(find_line(rep, "*** KORVAN Finishes Successfully ***"), 0);
        const std::vector<std::string> rows = period_rows(rep);
        ASSERT_EQ(rows.size(), 7u);
        // The wind of the road hours blows toward the east: the westmost
        // column is upwind of every source, the sources give values downwind.
        double total = 0;
        for (const std::string& row : rows) {
            const std::vector<double> v = numbers_after(row, "|");
            ASSERT_EQ(v.size(), 7u);
            EXPECT_EQ(v[0], 0.0) << row;
            for (double d : v) total += d;
        }
        EXPECT_GT(total, 0.0);
        const std::string pages = result_pages(read_text(dir_ / "korvan.out"));
        if (fast.empty()) {
            plain = pages;
        } else {
            // The far receptors take the point approximation.
            EXPECT_NE(pages, plain);
        }
    }
}

// A LINE source is computed as the AREA of its four corners: the line from
// (0, -50) to (0, 50) of width 20 is the rectangle from (-10, -50) of sides
// 20 and 100, with or without the fast option.
TEST_F(RunSkeletonTest, LineSourceIsTheAreaOfItsCorners) {
    for (const std::string fast : {"", " FASTAREA"}) {
        SCOPED_TRACE(fast);
        std::string pages[2];
        const std::string so[2] = {"   LOCATION  L1  LINE  0.0 -50.0 0.0 50.0\n"
                                   "   SRCPARAM  L1  0.001  2.0  20.0\n",
                                   "   LOCATION  L1  AREA  -10.0  -50.0\n"
                                   "   SRCPARAM  L1  0.001  2.0  20.0  100.0  0.0\n"};
        for (int k = 0; k < 2; ++k) {
            write_input(area_runstream(fast, so[k], kAreaGrid));
            const RunResult r = run();
            ASSERT_FALSE(r.timed_out);
            ASSERT_EQ(r.status, 0);
            pages[k] = result_pages(read_text(dir_ / "korvan.out"));
        }
        EXPECT_FALSE(pages[0].empty());
        EXPECT_EQ(pages[0], pages[1]);
    }
}

// A 10 m square of 1 g/s/m2 at 5 m, 2 km downwind in the stable east-wind
// hour, against a point source of the same 100 g/s at its centroid. The fast
// option's point plume is checked by hand from its debug line: sigma-y 239.3 m
// gives FY = 1 / (sqrt(2 pi) 239.3) = 0.001667 on the axis; sigma-z 63.4 m and
// height 5 m give, reflected at the ground, FZ = 2 exp(-25 / (2 x 63.4^2)) /
// (sqrt(2 pi) 63.4) = 0.01254. The integral over the square agrees with it to
// the accuracy of the CDF table (0.3% on the axis, where its 0.1 steps follow
// the normal density closely, 1.5% at 100 m off the axis).
TEST_F(RunSkeletonTest, SmallAreaFarDownwindApproachesThePointPlume) {
    const std::string so = "   LOCATION  A1  AREA  -5.0  -5.0\n"
                           "   SRCPARAM  A1  1.0  5.0  10.0  10.0\n";
    const std::string re = "   DISCCART  2000.0  0.0\n   DISCCART  2000.0  100.0\n";
    const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
    double value[2][2] = {};
    std::vector<std::string> dbg;
    for (int k = 0; k < 2; ++k) {
        std::ofstream(dir_ / "korvan.inp")
            << area_runstream(k == 0 ? "" : " FASTAREA", so, re, "01",
                              k == 0 ? "" : "   DEBUGOPT  MODEL\n");
        fs::copy_file(data / "east.sfc", dir_ / "met.sfc", fs::copy_options::overwrite_existing);
        fs::copy_file(data / "east.pfl", dir_ / "met.pfl", fs::copy_options::overwrite_existing);
        const RunResult r = run();
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0);
        const std::vector<std::string> rep = report();
        const int table = find_line(rep, "*** THE   1ST HIGHEST  1-HR AVERAGE CONCENTRATION");
        ASSERT_GE(table, 0);
        const std::string row = rep[static_cast<std::size_t>(find_line(rep, " - - - - -", table) + 1)];
        std::istringstream in(row);
        std::string date;
        double x, y;
        for (int j = 0; j < 2; ++j) in >> x >> y >> value[k][j] >> date;
        if (k == 1) dbg = read_lines(dir_ / "MODEL.DBG");
    }
    EXPECT_NEAR(value[0][0], value[1][0], 0.003 * value[1][0]);
    EXPECT_NEAR(value[0][1], value[1][1], 0.015 * value[1][1]);

    // GAUSSIAN: PENFRAC Q HE SYAMB SYDOWN SYBUOY SYTOT FY SZAMBEL SZDOWN SZBUOY SZSFC SZTOT FZ CHI
    std::vector<std::vector<double>> g;
    for (const std::string& l : dbg)
        if (l.rfind(" GAUSSIAN", 0) == 0) g.push_back(numbers_after(l, " GAUSSIAN"));
    ASSERT_EQ(g.size(), 2u);
    const double ys[2] = {0.0, 100.0};
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const std::vector<double>& p = g[static_cast<std::size_t>(j)];
        EXPECT_EQ(p[1], 100.0);
        EXPECT_NEAR(p[7], gauss_y(ys[j], p[6]), 2e-3 * p[7]);
        const double sz = p[12], he = p[2];
        EXPECT_NEAR(p[13], 2 * std::exp(-he * he / (2 * sz * sz)) / (std::sqrt(2 * M_PI) * sz),
                    2e-3 * p[13]);
        EXPECT_NEAR(p[14], value[1][j], 1e-3 * value[1][j]);
    }
}

// An open pit of 120 m by 60 m and 10 m effective depth, release height 2 m,
// with the east wind along its long axis: the relative depth 8 / 120 gives
// PITFRA = sqrt(1 - 1.7 (1/15)^(1/3)), the effective rectangle keeps the
// upwind 120 PITFRA m of the pit's full width, and its emission per unit area
// is QS / PITFRA. Receptors outside the pit get the values of an AREA source
// of that rectangle (released at the ground, sigma-z 10 / 4.3); receptors
// inside the pit get nothing, even downwind of the effective rectangle, and
// one on the pit's edge is computed. The pit's report blocks are the root's
// (case 4 below: three processes under the dispatcher).
TEST_F(RunSkeletonTest, OpenPitIsTheAreaOfItsEffectiveRectangle) {
    const double pitfra = std::sqrt(1 - 1.7 * std::cbrt(8.0 / 120.0));
    char area[256];
    std::snprintf(area, sizeof area,
                  "   LOCATION  P1  AREA  -60.0  -30.0\n"
                  "   SRCPARAM  P1  %.10f  0.0  %.10f  60.0  0.0  %.10f\n",
                  0.001 / pitfra, 120.0 * pitfra, 10.0 / 4.3);
    const std::string so[2] = {"   LOCATION  P1  OPENPIT  -60.0  -30.0\n"
                               "   SRCPARAM  P1  0.001  2.0  120.0  60.0  72000.0\n",
                               area};
    const std::string re = "   DISCCART  0.0  0.0\n   DISCCART  40.0  0.0\n   DISCCART  60.0  0.0\n"
                           "   DISCCART  200.0  0.0\n   DISCCART  200.0  50.0\n";
    const fs::path data = fs::path(KORVAN_TEST_DATA) / "e2e" / "data";
    std::vector<double> values[2];
    for (int k = 0; k < 2; ++k) {
        std::ofstream(dir_ / "korvan.inp") << area_runstream("", so[k], re, "01");
        fs::copy_file(data / "east.sfc", dir_ / "met.sfc", fs::copy_options::overwrite_existing);
        fs::copy_file(data / "east.pfl", dir_ / "met.pfl", fs::copy_options::overwrite_existing);
        const RunResult r = run();
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0);
        const std::vector<std::string> rep = report();
        const int table = find_line(rep, "*** THE   1ST HIGHEST  1-HR AVERAGE CONCENTRATION");
        ASSERT_GE(table, 0);
        for (int i = find_line(rep, " - - - - -", table) + 1; i < static_cast<int>(rep.size()); ++i) {
            std::istringstream in(rep[static_cast<std::size_t>(i)]);
            double x, y, v;
            std::string date;
            bool any = false;
            while (in >> x >> y >> v >> date) {
                values[k].push_back(v);
                any = true;
            }
            if (!any) break;
        }
        ASSERT_EQ(values[k].size(), 5u);
    }
    EXPECT_EQ(values[0][0], 0.0);
    EXPECT_EQ(values[0][1], 0.0);
    EXPECT_GT(values[1][1], 0.0);  // the rectangle alone reaches that receptor
    for (int j = 2; j < 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_GT(values[0][static_cast<std::size_t>(j)], 0.0);
        EXPECT_NEAR(values[0][static_cast<std::size_t>(j)], values[1][static_cast<std::size_t>(j)],
                    1e-4 * values[1][static_cast<std::size_t>(j)]);
    }

    // The report blocks of the pit with model debugging, on one and three
    // processes and under the dispatcher.
    std::string single;
    for (const int n : {1, 3, 4}) {
        SCOPED_TRACE(n);
        std::ofstream(dir_ / "korvan.inp")
            << area_runstream("", so[0], re, "01", "   DEBUGOPT  MODEL\n");
        const RunResult r = n == 1   ? run()
                            : n == 3 ? run_mpi(3)
                                     : run_mpi(3, {"rootDispatcher"});
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0);
        const std::string text = masked(read_text(dir_ / "korvan.out"));
        if (n == 1) {
            single = text;
        } else {
            EXPECT_EQ(text, single);
        }
    }
    const std::vector<std::string> rep = report();
    const int block = find_line(rep, "DETAIL INFORMATION ON THE OPENPIT SOURCE:");
    ASSERT_GT(block, 0);
    EXPECT_EQ(find_line(rep, "DETAIL INFORMATION ON THE OPENPIT SOURCE:", block + 1), -1);
    const int frac = find_line(rep, "FRACTIONAL SIZE OF THE EFFECTIVE PIT AREA= ", block);
    ASSERT_GT(frac, block);
    EXPECT_NEAR(numbers_after(rep[static_cast<std::size_t>(frac)], "AREA= ")[0], pitfra, 1e-6);
    const int up = find_line(rep, " UPWIND VERTEX OF THE PIT= ", block);
    ASSERT_GT(up, block);
    EXPECT_EQ(numbers_after(rep[static_cast<std::size_t>(up)], "PIT= ")[0], 1.0);
}

// The evaluation file of an area and of a pit source over the road hours: a
// record per computed hour for each (none for the calm and missing hours),
// alike on one and three processes.
TEST_F(RunSkeletonTest, EvaluationFilesOfAreaAndPitSources) {
    std::string text[2];
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        std::string inp = area_runstream(
            "", kAreaSources,
            std::string(kAreaGrid) + "   EVALCART  600.0  0.0  0.0  0.0  0.0  ARC1\n"
                                     "   EVALCART  600.0  -200.0  0.0  0.0  0.0  ARC1\n");
        inp.replace(inp.find("OU FINISHED"), 0, "   EVALFILE  A1  ev_a.dat\n   EVALFILE  P1  ev_p.dat\n");
        write_input(inp);
        const RunResult r = n == 1 ? run() : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0);
        const std::vector<std::string> a = read_lines(dir_ / "ev_a.dat");
        const std::vector<std::string> p = read_lines(dir_ / "ev_p.dat");
        EXPECT_EQ(a.size(), 5u * 62u);  // five lines a record
        EXPECT_EQ(p.size(), 5u * 62u);
        const std::string both = read_text(dir_ / "ev_a.dat") + read_text(dir_ / "ev_p.dat");
        if (n == 1) {
            text[0] = both;
        } else {
            EXPECT_EQ(both, text[0]);
        }
    }
}

}  // namespace

namespace {

// A 30 m stack beside a 25 m building in the flow sectors `sectors` of the
// hour's wind (every hour of the main-road meteorology blows toward sector 5),
// with a grid around it and an hourly result file.
std::string downwash_runstream(const std::string& buildings, const std::string& co = "",
                               bool hourly_file = true) {
    return "CO STARTING\n"
           "   TITLEONE  Stack beside a building\n"
           "   MODELOPT  CONC FLAT\n"
           "   AVERTIME  1 PERIOD\n"
           "   POLLUTID  OTHER\n"
           "   RUNORNOT  RUN\n" +
           co +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   LOCATION  STK2  POINT  40.0  -30.0\n"
           "   SRCPARAM  STK1  1.0  30.0  400.0  5.0  2.0\n"
           "   SRCPARAM  STK2  2.0  10.0  300.0  3.0  0.5\n" +
           buildings +
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   GRIDCART  CAR1 STA\n"
           "             XYINC -200.0 5 100.0 -200.0 5 100.0\n"
           "   GRIDCART  CAR1 END\n"
           "   DISCCART  60.0  50.0\n"
           "   DISCCART  20.0  10.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  ALLAVE  FIRST\n" +
           std::string(hourly_file ? "   POSTFILE  1  ALL  PLOT  hourly.pst\n" : "") +
           "OU FINISHED\n";
}

// The building of STK1 in sectors 1 to 18 (the hour's sector among them), or
// only in sectors 19 to 36 (a building of zero height in the hour's sector).
std::string building(bool in_hour_sector) {
    const std::string h = in_hour_sector ? "18*25.0 18*0.0" : "18*0.0 18*25.0";
    return "   BUILDHGT  STK1  " + h + "\n"
           "   BUILDWID  STK1  36*40.0\n"
           "   BUILDLEN  STK1  36*30.0\n"
           "   XBADJ     STK1  36*-15.0\n"
           "   YBADJ     STK1  36*0.0\n";
}

// The data lines of an hourly result file (its header names the run time).
std::vector<std::string> result_rows(const fs::path& file) {
    std::vector<std::string> rows;
    for (const std::string& l : read_lines(file))
        if (!l.empty() && l[0] != '*') rows.push_back(l);
    return rows;
}

// The environment variable of the test seam, set for one scope.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name_); }
    const char* name_;
};

TEST_F(SameReportTest, StackBesideABuilding) {
    same_report_on_several_processes(downwash_runstream(building(true), "", false));
}

// The downwash raises the values near the building only in a sector with a
// building; a building of zero height in the hour's sector leaves the plain
// plume values, and nothing is NaN.
TEST_F(RunSkeletonTest, DownwashOnlyInTheSectorsOfTheBuilding) {
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& [name, b] : std::vector<std::pair<std::string, std::string>>{
             {"none", ""}, {"hour", building(true)}, {"other", building(false)}}) {
        SCOPED_TRACE(name);
        write_input(downwash_runstream(b));
        const RunResult r = run();
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.screen;
        rows[name] = result_rows(dir_ / "hourly.pst");
        EXPECT_EQ(read_text(dir_ / "hourly.pst").find("NaN"), std::string::npos);
        EXPECT_EQ(read_text(dir_ / "korvan.out").find("NaN"), std::string::npos);
    }
    ASSERT_FALSE(rows["none"].empty());
    EXPECT_EQ(rows["other"], rows["none"]);
    ASSERT_EQ(rows["hour"].size(), rows["none"].size());
    // The receptor at (100, 100) lies in the wake downwind of the building.
    int raised = 0;
    for (std::size_t i = 0; i < rows["none"].size(); ++i) {
        std::istringstream a(rows["none"][i]);
        std::istringstream b(rows["hour"][i]);
        double xa = 0, ya = 0, ca = 0, xb = 0, yb = 0, cb = 0;
        a >> xa >> ya >> ca;
        b >> xb >> yb >> cb;
        if (xa == 100.0 && ya == 100.0 && cb > ca + 1.0) ++raised;
    }
    EXPECT_GT(raised, 10);
}

// A rise beyond the step limit (forced by the seam's small step) stops every
// process at the first source and hour with a building: the error lines and
// E499 in the report, the same report on 1 and 3 processes, with and without
// the dispatcher, and a failure status.
TEST_F(RunSkeletonTest, DownwashRiseErrorStopsEveryProcessAtTheSameSourceAndHour) {
    const ScopedEnv seam("KORVAN_TEST_RISE_DSTEP", "0.01");
    std::string first;
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {}, {"3"}, {"3", "rootDispatcher"}}) {
        SCOPED_TRACE(extra.empty() ? "1" : extra.size() == 1 ? "3" : "3, dispatcher");
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(downwash_runstream(building(true)));
        const RunResult r = extra.empty() ? run() : run_mpi(3, {extra.begin() + 1, extra.end()});
        ASSERT_FALSE(r.timed_out);
        EXPECT_NE(r.status, 0);
        const std::vector<std::string> lines = report();
        const int err = find_line(lines, " Error in Subr. NUMRISE -- NN too large:");
        ASSERT_GE(err, 0);
        EXPECT_EQ(lines[static_cast<std::size_t>(err + 1)],
                  "                           NN   =  5001");
        EXPECT_NE(find_line(lines, "E499"), -1);
        EXPECT_NE(find_line(lines, "PRIME plume rise error; check stack parameters for"), -1);
        // Nothing after the first hour: no hour-2 value in the result file.
        for (const std::string& row : result_rows(dir_ / "hourly.pst"))
            EXPECT_EQ(row.find("24013002"), std::string::npos) << row;
        // The count of fatal messages includes those of the process-error
        // exchange, one per process: the rest of the report is compared.
        std::string text = without_process_lines(masked(read_text(dir_ / "korvan.out")));
        const std::size_t count = text.find(" Fatal Error Message(s)");
        ASSERT_NE(count, std::string::npos);
        text.erase(text.rfind('\n', count), count - text.rfind('\n', count));
        if (first.empty()) {
            first = text;
        } else {
            EXPECT_EQ(text, first);
        }
    }
}

// DEBUGOPT MODEL writes the downwash report on the root and changes no value,
// on 1 and 3 processes; the report's blocks have the layouts of the model.
TEST_F(RunSkeletonTest, DownwashDebugReportChangesNoValue) {
    write_input(downwash_runstream(building(true)));
    ASSERT_EQ(run().status, 0);
    const std::vector<std::string> plain = result_rows(dir_ / "hourly.pst");
    ASSERT_FALSE(plain.empty());
    for (const int n : {1, 3}) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        write_input(downwash_runstream(building(true), "   DEBUGOPT  MODEL\n"));
        const RunResult r = n == 1 ? run() : run_mpi(n);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.screen;
        EXPECT_EQ(result_rows(dir_ / "hourly.pst"), plain);

        const std::vector<std::string> lines = report();
        // The wake-scale block.
        const int ws = find_line(lines, " WAKE_SCALES inputs: ");
        ASSERT_GE(ws, 1);
        EXPECT_EQ(lines[static_cast<std::size_t>(ws - 1)], " ");
        EXPECT_EQ(lines[static_cast<std::size_t>(ws + 1)].rfind("    HB    = ", 0), 0u);
        EXPECT_EQ(lines[static_cast<std::size_t>(ws + 1)].substr(
                      lines[static_cast<std::size_t>(ws + 1)].size() - 4),
                  " (m)");
        EXPECT_EQ(lines[static_cast<std::size_t>(ws + 5)], " WAKE_SCALES output: ");
        // The trajectory table: labels after 4, 10, 8, 8, 8 and 8 blanks,
        // rows I5, 3X, 5(F10.4, 1X).
        const std::string traj = std::string(4, ' ') + "I" + std::string(10, ' ') + "XTR" +
                                 std::string(8, ' ') + "YTR" + std::string(8, ' ') + "ZTR" +
                                 std::string(8, ' ') + "RTR" + std::string(8, ' ') + "sz?";
        const int tt = find_line(lines, traj);
        ASSERT_GE(tt, 1);
        EXPECT_EQ(lines[static_cast<std::size_t>(tt - 1)], "");
        EXPECT_EQ(lines[static_cast<std::size_t>(tt + 1)], "");
        for (int i = 1; i <= 50; ++i) {
            const std::string& row = lines[static_cast<std::size_t>(tt + 1 + i)];
            // The last field's trailing blank is not kept.
            ASSERT_EQ(row.size(), 5u + 3u + 5u * 11u - 1u) << row;
            char num[8];
            std::snprintf(num, sizeof num, "%5d", i);
            EXPECT_EQ(row.substr(0, 8), std::string(num) + "   ");
            for (int f = 0; f < 5; ++f) {
                const std::string field = row.substr(8 + 11 * static_cast<std::size_t>(f), 11);
                EXPECT_EQ(field[5], '.') << row;
                if (f < 4) {
                    EXPECT_EQ(field[10], ' ') << row;
                }
            }
        }
        // The summary table: its header lines, then rows 1X, 7F7.1, 2F7.3,
        // F7.1, F7.3, I4, 2F7.1; the first row is the stack (X 0, Z = HS).
        const int sm = find_line(lines, "PRIME Module Results for Current Source and Hour");
        ASSERT_GE(sm, 2);
        EXPECT_EQ(lines[static_cast<std::size_t>(sm - 1)],
                  " ------------------------------------------------");
        EXPECT_EQ(lines[static_cast<std::size_t>(sm)],
                  " PRIME Module Results for Current Source and Hour");
        EXPECT_EQ(lines[static_cast<std::size_t>(sm + 1)], "           (all lengths in meters)");
        EXPECT_EQ(lines[static_cast<std::size_t>(sm + 4)],
                  "     XB      X      Z   Hwake   Hcav    Sz     Sy   Ufac  dUfac  R->Sz   dRdx"
                  "  Pos  Szcav  Sycav");
        const std::array<int, 14> widths = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 7, 7};
        const std::array<int, 14> decimals = {1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 3, 0, 1, 1};
        for (int i = 0; i < 51; ++i) {
            const std::string& row = lines[static_cast<std::size_t>(sm + 6 + i)];
            ASSERT_EQ(row.size(), 1u + 7u * 13u + 4u) << row;
            std::size_t at = 1;
            for (std::size_t f = 0; f < widths.size(); ++f) {
                const std::string field = row.substr(at, static_cast<std::size_t>(widths[f]));
                if (decimals[f] > 0) {
                    EXPECT_EQ(field[field.size() - 1 - static_cast<std::size_t>(decimals[f])], '.')
                        << row;
                }
                at += static_cast<std::size_t>(widths[f]);
            }
            if (i == 0) {
                EXPECT_EQ(row.substr(1, 21), "   15.0    0.0   30.0") << row;
            }
        }
        EXPECT_EQ(lines[static_cast<std::size_t>(sm + 57)], " ");
        // The step table of the rise: one heading of labels after the given
        // blanks, then rows 1X, I5, F9.2, 3F7.2, 4F7.2, F8.4, F6.3, F7.2,
        // F6.2, F7.3, F7.2, F9.4, F8.4, F7.4, F7.4, I5, F7.3; at most 149.
        {
            const std::array<std::pair<int, const char*>, 21> labels = {{
                {2, "NNP"}, {7, "X"},    {6, "Y"},    {6, "Z"},    {6, "R"},   {6, "U"},
                {5, "V"},   {6, "W"},    {4, "USC"},  {5, "PHI"},  {4, "DEN"}, {5, "TP"},
                {4, "UA"},  {5, "RA"},   {5, "TA"},   {4, "DUDZ"}, {5, "DPDZ"}, {3, "DZDS"},
                {3, "DYDS"}, {2, "IPOS"}, {1, "DELTAZ"},
            }};
            std::string heading = " ";
            for (const auto& [blanks, label] : labels) {
                heading += std::string(static_cast<std::size_t>(blanks), ' ') + label;
            }
            const int st = find_line(lines, heading);
            ASSERT_GE(st, 0);
            const std::array<int, 21> w = {5, 9, 7, 7, 7, 7, 7, 7, 7, 8, 6,
                                           7, 6, 7, 7, 9, 8, 7, 7, 5, 7};
            const std::array<int, 21> dec = {0, 2, 2, 2, 2, 2, 2, 2, 2, 4, 3,
                                             2, 2, 3, 2, 4, 4, 4, 4, 0, 3};
            // Rows up to the rise summary; the wake-entry blocks come between them.
            const int end = find_line(lines, "      Initial Plume Temperature = ", st);
            ASSERT_GT(end, st);
            // One heading per rise (the next source-hour has its own).
            const int again = find_line(lines, heading, st + 1);
            EXPECT_TRUE(again == -1 || again > end) << again;
            int rows = 0;
            for (std::size_t k = static_cast<std::size_t>(st) + 1;
                 k < static_cast<std::size_t>(end); ++k) {
                if (lines[k].size() != 148u) continue;
                const std::string& row = lines[k];
                ++rows;
                char num[16];
                std::snprintf(num, sizeof num, "%5d", rows);
                EXPECT_EQ(row.substr(1, 5), num) << row;
                std::size_t at = 1;
                for (std::size_t f = 0; f < w.size(); ++f) {
                    const std::string field = row.substr(at, static_cast<std::size_t>(w[f]));
                    if (dec[f] > 0) {
                        EXPECT_EQ(field[field.size() - 1 - static_cast<std::size_t>(dec[f])], '.')
                            << row;
                    }
                    at += static_cast<std::size_t>(w[f]);
                }
                // The crosswind slope is always 0.
                EXPECT_EQ(row.substr(129, 7), " 0.0000") << row;
            }
            EXPECT_GE(rows, 1);
            EXPECT_LE(rows, 149);
        }
        // The wake entry, then the decay distances and the first table build.
        {
            const int we = find_line(lines, " NUMRISE call to WAKE_DFSN");
            ASSERT_GE(we, 0);
            const std::array<const char*, 9> heads = {
                " x,y,z,z+zcum:", " ds,u,w      :", " xb,phi      :", " szi,syi     :",
                " WAKE_XA Calculations:", " ambiz,  ambiy  = ", " farizt, fariyt = ",
                " xaz,    xay    = ", " "};
            for (std::size_t k = 0; k < heads.size(); ++k) {
                EXPECT_EQ(lines[static_cast<std::size_t>(we) + 1 + k].rfind(heads[k], 0), 0u)
                    << k;
            }
            EXPECT_EQ(lines[static_cast<std::size_t>(we) + 10].rfind(
                          " ----- WAKE_DFSN:        NWAK = ", 0),
                      0u);
            // The wake table: labels after 4, 9, 6, 6 and 6 blanks, rows
            // I5, 3X, 4(F10.4, 1X); the cavity table with three columns.
            const std::string wake = std::string(4, ' ') + "I" + std::string(9, ' ') + "XWAK" +
                                     std::string(6, ' ') + "SZWAK" + std::string(6, ' ') +
                                     "SYWAK" + std::string(6, ' ') + "DRWAK";
            const int wt = find_line(lines, wake, we);
            ASSERT_GE(wt, 1);
            EXPECT_EQ(lines[static_cast<std::size_t>(wt)], wake);
            EXPECT_EQ(lines[static_cast<std::size_t>(wt - 1)], "");
            EXPECT_EQ(lines[static_cast<std::size_t>(wt + 1)], "");
            const std::string& first = lines[static_cast<std::size_t>(wt + 2)];
            ASSERT_EQ(first.size(), 5u + 3u + 4u * 11u - 1u) << first;
            EXPECT_EQ(first.substr(0, 8), "    1   ");
            EXPECT_EQ(first[8 + 5], '.');
            const std::string cav = std::string(4, ' ') + "I" + std::string(9, ' ') + "XCAV" +
                                    std::string(6, ' ') + "SZCAV" + std::string(6, ' ') + "SYCAV";
            const int ct = find_line(lines, cav, wt);
            ASSERT_GE(ct, 1);
            EXPECT_EQ(lines[static_cast<std::size_t>(ct)], cav);
            EXPECT_EQ(lines[static_cast<std::size_t>(ct + 2)].size(), 5u + 3u + 3u * 11u - 1u);
            // The rebuilt tables' virtual sources, before the trajectory table.
            const int v2 = find_line(lines, " ----- WAKE_DFSN2:", ct);
            ASSERT_GE(v2, 1);
            EXPECT_EQ(lines[static_cast<std::size_t>(v2)], " ----- WAKE_DFSN2:");
            EXPECT_EQ(lines[static_cast<std::size_t>(v2 + 1)], " PRIMARY SOURCE:");
            EXPECT_EQ(lines[static_cast<std::size_t>(v2 + 2)].rfind(
                          " Lateral virtual source sigma,  VSIGY (m)  = ", 0),
                      0u);
            EXPECT_EQ(lines[static_cast<std::size_t>(v2 + 4)], " CAVITY SOURCE:");
            EXPECT_LT(v2, tt);
            EXPECT_LT(we, v2);
        }
        // The blend record of a receptor in the wake.
        // Free format: a leading blank, then the texts " GAMFACT = " and so on.
        const int gb = find_line(lines, "  GAMFACT = ");
        ASSERT_GE(gb, 1);
        EXPECT_EQ(lines[static_cast<std::size_t>(gb - 1)].rfind(" YYMMDDHH:   240130", 0), 0u);
        EXPECT_NE(lines[static_cast<std::size_t>(gb - 1)].find(" ISRC:  1 IREC: "),
                  std::string::npos);
        EXPECT_EQ(lines[static_cast<std::size_t>(gb + 1)].rfind("  KORVAL  = ", 0), 0u);
        EXPECT_EQ(lines[static_cast<std::size_t>(gb + 2)].rfind("  PRMVAL  = ", 0), 0u);
        EXPECT_EQ(lines[static_cast<std::size_t>(gb + 3)].rfind("  HRVAL   = ", 0), 0u);
        EXPECT_EQ(lines[static_cast<std::size_t>(gb + 4)], " ");
    }
}

}  // namespace
