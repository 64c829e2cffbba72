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

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Answer {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with the arguments in dir, its two output streams into
// files outside dir.
Answer run_in(const fs::path& dir, const fs::path& logs, const std::vector<std::string>& args) {
    Answer a;
    const fs::path out = logs / "stdout";
    const fs::path err = logs / "stderr";
    const pid_t pid = fork();
    if (pid < 0) return a;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& s : args) argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) a.status = WEXITSTATUS(wstatus);
    a.out = slurp(out);
    a.err = slurp(err);
    return a;
}

// Every file of the directory with its contents and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> s;
    for (const auto& e : fs::directory_iterator(dir))
        s[e.path().filename()] = {slurp(e.path()), fs::last_write_time(e.path())};
    return s;
}

TEST(CommandLine, AnUnknownWordIsRefusedAndNothingIsTouched) {
    korvan::testing::ScopedTempDir tmp;
    const fs::path dir = tmp.path() / "case";
    const fs::path logs = tmp.path() / "logs";
    fs::create_directories(dir);
    fs::create_directories(logs);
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
        const Answer a = run_in(dir, logs, args);
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err,
                  "usage: korvan [rootDispatcher]   (run in the directory that holds korvan.inp)\n");
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST(CommandLine, HelpAndVersionPrintAndRunNothing) {
    korvan::testing::ScopedTempDir tmp;
    const fs::path dir = tmp.path() / "case";
    const fs::path logs = tmp.path() / "logs";
    fs::create_directories(dir);
    fs::create_directories(logs);
    std::ofstream(dir / "korvan.inp") << "CO STARTING\nCO FINISHED\n";
    const auto before = snapshot(dir);

    const Answer help = run_in(dir, logs, {KORVAN_EXE, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: korvan [rootDispatcher]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Answer version = run_in(dir, logs, {KORVAN_EXE, "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "KORVAN version 26355\n");
    EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
