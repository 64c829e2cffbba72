// Start-up, identity and shut-down of the MPI processes of a run.
#pragma once

#include <string>

namespace korvan {

// Starts MPI (unless it is already running) and fills MPIVARS: rank, count,
// processor name, start time, the root flags and PROCLABEL. Writes the identity
// line to the screen and handles the command-line word "rootDispatcher" among
// argv[1..argc-1]. Called first, on every process.
void MPIINITIALIZE(int argc, char** argv);

// Prints the process's run time and ends MPI. Safe to call more than once and
// on any path: it acts only while MPI is initialised and not yet finalised.
// Collective: every process calls it at the same point.
void MPIFINALIZE();

// Ends the process with the given exit status, shutting MPI down first when it
// is running (without the run-time line). For the early stops of the main
// program; every process must reach it at the same point (see MPIANYTRUE), so
// that no process is left waiting in an exchange.
[[noreturn]] void MPISTOP(int status);

// True when PROCINDEX is 0 / is not 0. Kept for completeness; callers test
// ISROOT and ISNOTROOT directly.
bool NOTUSED_MPIISROOT();
bool NOTUSED_MPIISNOTROOT();

// The process label " MPI Index r of n" for rank r of n processes: both numbers
// in the same width, 1 column up to 9 processes, 2 up to 99, 3 up to 999 and 5
// above. Blank-padded to 100 characters.
std::string process_label(int rank, int count);

}  // namespace korvan
