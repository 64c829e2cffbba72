// The command line of the built program: a word it does not know is refused
// before any file is opened, so that a mistyped option never overwrites the
// results of the case in the working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;

// Every file of the directory with its contents and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> s;
    for (const auto& e : fs::directory_iterator(dir))
        s[e.path().filename()] = {read_text(e.path()), fs::last_write_time(e.path())};
    return s;
}

TEST(CommandLine, AnUnknownWordIsRefusedAndNothingIsTouched) {
    korvan::testing::ScopedTempDir tmp;
    const fs::path dir = tmp.path() / "case";
    fs::create_directories(dir);
    // A case that has been run: its control file, a report and a result file.
    std::ofstream(dir / "korvan.inp") << "CO STARTING\nCO FINISHED\n";
    std::ofstream(dir / "korvan.out") << "the report of the earlier run\n";
    std::ofstream(dir / "high1.plt") << "results of the earlier run\n";
    const auto before = snapshot(dir);

    const std::vector<std::vector<std::string>> lines = {
        {"--hlep"}, {"-h"}, {"rootdispatcher"}, {"rootDispatcher", "--verbose"}, {""},
        {"--help", "extra"}};
    for (const auto& words : lines) {
        std::vector<std::string> args{KORVAN_EXE};
        args.insert(args.end(), words.begin(), words.end());
        SCOPED_TRACE(args.back());
        const RunResult a = run_program(dir, args);
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.screen, "");
        EXPECT_EQ(a.errors,
                  "usage: korvan [rootDispatcher]   (run in the directory that holds korvan.inp)\n");
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST(CommandLine, HelpAndVersionPrintAndRunNothing) {
    korvan::testing::ScopedTempDir tmp;
    const fs::path dir = tmp.path() / "case";
    fs::create_directories(dir);
    std::ofstream(dir / "korvan.inp") << "CO STARTING\nCO FINISHED\n";
    const auto before = snapshot(dir);

    const RunResult help = run_program(dir, {KORVAN_EXE, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.screen.rfind("usage: korvan [rootDispatcher]", 0), 0u) << help.screen;
    EXPECT_NE(help.screen.find("--version"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    const RunResult version = run_program(dir, {KORVAN_EXE, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.screen, "KORVAN version 26355\n");
    EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
