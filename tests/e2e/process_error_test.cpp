// A run error on one process in the middle of the hour loop: every process
// stops at the same hour, and the files of the run are those checked in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::masked;
using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;


std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
    return names;
}

class ProcessErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("korvan_e2e_process_error_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // The clipped polygon's lists are cut to 30 points: receptor 2 lies
        // just downwind of the saw-tooth polygon, whose clipped form has 38
        // points; the other receptors see it whole (27 points).
        setenv("KORVAN_TEST_AREA_POINTS", "30", 1);
    }
    void TearDown() override {
        unsetenv("KORVAN_TEST_AREA_POINTS");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the case on three processes in a fresh directory; the files it
    // leaves, but the inputs, are compared with those of `expected`.
    void run_and_compare(const std::vector<std::string>& extra, const fs::path& expected) {
        const fs::path tests(KORVAN_TEST_DATA);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(tests / "e2e" / "golden" / "process_error" / "korvan.inp", dir_ / "korvan.inp");
        fs::copy_file(tests / "e2e" / "data" / "road.sfc", dir_ / "met.sfc");
        fs::copy_file(tests / "e2e" / "data" / "road.pfl", dir_ / "met.pfl");

        std::vector<std::string> args{KORVAN_MPIEXEC, "-n", "3", KORVAN_EXE};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = run_program(dir_, args);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << r.screen;

        std::set<std::string> left = names_in(dir_);
        for (const char* input : {"korvan.inp", "met.sfc", "met.pfl"}) left.erase(input);
        EXPECT_EQ(left, names_in(expected));
        for (const std::string& name : names_in(expected)) {
            SCOPED_TRACE(name);
            EXPECT_EQ(masked(read_text(dir_ / name)), read_text(expected / name));
        }
    }

    fs::path dir_;
};

// The error is E406 of receptor 2 in hour 7 (the polygon emits from hour 7);
// receptor 2 is computed by process 1, or by process 2 under the dispatcher.
// Every process keeps its report; the root's holds the error, every report the
// process-error lines, and the hourly file ends with hour 6.
TEST_F(ProcessErrorTest, RunErrorOnOneOfThreeProcessesStopsEveryProcessAtItsHour) {
    const fs::path golden = fs::path(KORVAN_TEST_DATA) / "e2e" / "golden" / "process_error";
    {
        SCOPED_TRACE("three processes");
        run_and_compare({}, golden / "three_processes");
    }
    {
        SCOPED_TRACE("dispatcher");
        run_and_compare({"rootDispatcher"}, golden / "dispatcher");
    }
}

}  // namespace
