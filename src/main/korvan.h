// The main program: one run from MPI start-up to shut-down, on every process.
#pragma once

#include <span>

#include "common/array1.h"

namespace korvan {

// Runs the model on the control file "korvan.inp" of the working directory and
// returns the process exit status: 0 only when the run (or the set-up-only
// run) ended without a fatal error and without a run error. The early stops
// (no control file; a control file without any FINISHED line; a scratch file
// that cannot be created) end the process themselves with a non-zero status,
// on every process alike.
// A command line other than an optional "rootDispatcher" is not run: --help and
// --version print their text and end with status 0; any other word prints a
// one-line usage and ends with status 2, before any file is opened or changed.
int KORVAN_MAIN(int argc, char** argv);

// What the command line asks for.
enum class CommandLine { Run, Help, Version, Bad };
CommandLine read_command_line(int argc, const char* const* argv);

// The end of an hour run, after the hour loop: the multi-year division, the
// period results, the result files and tables, and the maximum-daily-
// contribution pass, each skipped once RUNERR is set. False when an allocation
// of the pass failed: the run then goes to close-down without the message
// summary.
bool end_of_run();

// The allocation report of the set-up arrays (result_arrays false) or of the
// result arrays (true): the error line, the array limits and the storage
// estimate, to the report and then to the console.
void write_allocation_report(bool result_arrays);

// The limit check of the fixed-format result files: unless FILEFORM_OPT is
// "EXP", one W400 "= EXP" when the largest value exceeds `limit`, the largest
// value that the field of the layout writing them holds. Empty or unallocated
// arrays give no warning.
void check_fixed_format_limit(std::span<const std::span<const double>> arrays, double limit);

template <int R>
std::span<const double> values_of(const Array<double, R>& a) {
    if (!a.allocated()) return {};
    return std::span<const double>(a.data(), a.size());
}

template <int R>
void check_fixed_format_limit(const Array<double, R>& a, double limit) {
    const std::span<const double> one[] = {values_of(a)};
    check_fixed_format_limit(one, limit);
}

}  // namespace korvan
