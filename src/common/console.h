// Lines written to the console (standard output) of this process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace korvan {

// Writes the records, one line each, and flushes so that the lines of the
// processes of a run interleave whole.
inline void console_write(const std::vector<std::string>& lines) {
    for (const auto& l : lines) {
        std::fwrite(l.data(), 1, l.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

}  // namespace korvan

namespace korvan {

// Writes progress records whose first character may be the '+' control that
// asks the console to overwrite its current line; the line is written plainly,
// without the control character.
inline void console_progress(std::vector<std::string> lines) {
    if (!lines.empty() && !lines.front().empty() && lines.front().front() == '+')
        lines.front().erase(0, 1);
    console_write(lines);
}

}  // namespace korvan
