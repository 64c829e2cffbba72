// Per-process file names and the collective helpers on integer arrays.
#pragma once

#include <string>
#include <string_view>

namespace korvan {

// Longest per-process file name.
inline constexpr std::size_t PROCESS_FILENAME_LEN = 256;

// The name of rank's own copy of the file `name` in a run of count processes,
// without trailing blanks and at most 256 characters. Rank 0 keeps the name.
// Any other rank inserts its number, zero-filled to three digits (more when the
// process count needs them, so that every rank gets a name of its own), before
// the last "." of the file's own name, or appends it and a final "." when that
// has no dot: korvan.out -> "korvan003.out", out.d/report -> "out.d/report003.".
std::string process_file_name(std::string_view name, int rank, int count);

// process_file_name for this process (PROCINDEX of PROCCOUNT).
std::string MPIPROCESSFILENAME(std::string_view name);

// Opens this process's copy of `name` on the unit, replacing an existing file.
// False when the file cannot be opened; the caller reports it.
bool MPIOPENPROCESSFILE(std::string_view name, int unit_number);

// Replaces values[0..n-1] on every process by the element-wise maximum over all
// processes. Collective; nothing is done with one process.
void MPIALLREDUCE_MAXINTEGERARRAY(int* values, int n);

// True on every process when `flag` is true on any process. Collective; lets
// the processes agree on stopping when a failure happened on some of them only.
bool MPIANYTRUE(bool flag);

}  // namespace korvan
