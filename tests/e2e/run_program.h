// Running the real program in a case directory, and reading what it wrote:
// shared by the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvan::testing {

struct RunResult {
    int status = -1;  // exit status; -1 when the program did not exit normally
    bool timed_out = false;
    std::string screen;  // standard output
    std::string errors;  // standard error
};

// Runs args[0] with the arguments in dir, without a shell, and collects its
// standard output and standard error. A run that exceeds the time limit is
// killed with its children.
inline RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                             int limit_seconds = 60) {
    RunResult result;
    int out[2];
    int err[2];
    if (pipe(out) != 0) return result;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        return result;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(out[1]);
    close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.screen, &result.errors};
    char buf[4096];
    int open_streams = 2;
    while (open_streams > 0) {
        if (poll(p, 2, 200) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (p[i].fd < 0 || (p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                const ssize_t n = read(p[i].fd, buf, sizeof buf);
                if (n > 0) {
                    into[i]->append(buf, static_cast<std::size_t>(n));
                } else {
                    close(p[i].fd);
                    p[i].fd = -1;
                    --open_streams;
                }
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
    }
    for (const pollfd& q : p)
        if (q.fd >= 0) close(q.fd);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    return result;
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text with the run date ("MM/DD/YY") and time ("HH:MM:SS") blanked out.
inline std::string masked(std::string text) {
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])); };
    for (std::size_t i = 0; i + 8 <= text.size(); ++i) {
        const char sep = text[i + 2];
        if ((sep == '/' || sep == ':') && text[i + 5] == sep && digit(i) && digit(i + 1) &&
            digit(i + 3) && digit(i + 4) && digit(i + 6) && digit(i + 7)) {
            text.replace(i, 8, sep == '/' ? "MM/DD/YY" : "HH:MM:SS");
            i += 7;
        }
    }
    return text;
}

// The same, without the lines that name a process: a report that is to read
// alike on any number of processes.
inline std::string masked_without_processes(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view l(text.data() + at, end - at);
        at = end + 1;
        if (l.find("MPI Process") != std::string_view::npos) continue;
        out.append(l);
        out += '\n';
    }
    return masked(std::move(out));
}

}  // namespace korvan::testing
