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
int KORVAN_MAIN(int argc, char** argv);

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
// "EXP", one W400 "= EXP" when the largest value exceeds 9999999.99999. An
// empty or unallocated array gives no warning.
void check_fixed_format_limit(std::span<const double> values);

template <int R>
void check_fixed_format_limit(const Array<double, R>& a) {
    if (!a.allocated()) return;
    check_fixed_format_limit(std::span<const double>(a.data(), a.size()));
}

}  // namespace korvan
