/*
 * Starts MPI, records in shared state which process this is, and ends MPI again on the normal and
 * the early path. MPIINITIALIZE has to come first: it sets the rank, the count, the start time and
 * the label that MPIFINALIZE later uses. Both ways of ending ask mpi_running before they finalise,
 * so a process that has already left MPI does not finalise twice.
 */
#include "parallel/mpiModule.h"

#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "state/mpivars.h"

namespace korvan {

namespace {

// MPI_Initialized stays true after MPI_Finalize, so both flags are needed. The two queries are
// allowed before start-up and after shut-down.
bool mpi_running() {
    int initialized = 0;
    int finalized = 0;
    MPI_Initialized(&initialized);
    MPI_Finalized(&finalized);
    return initialized != 0 && finalized == 0;
}

}  // namespace

std::string process_label(int rank, int count) {
    std::vector<std::string> lines;
    // The width follows the count and not the rank, so that the labels of one run line up: rank 3
    // of 12 is written with a blank before the 3.
    if (count <= 9) {
        lines = fmt("(' MPI Index ',I1,' of ',I1)", rank, count);
    } else if (count <= 99) {
        lines = fmt("(' MPI Index ',I2,' of ',I2)", rank, count);
    } else if (count <= 999) {
        lines = fmt("(' MPI Index ',I3,' of ',I3)", rank, count);
    } else {
        lines = fmt("(' MPI Index ',I5,' of ',I5)", rank, count);
    }
    return fixed(lines.empty() ? std::string() : lines.front(), 100);
}

void MPIINITIALIZE(int argc, char** argv) {
    int initialized = 0;
    MPI_Initialized(&initialized);
    if (initialized == 0) MPIERRCODE = MPI_Init(&argc, &argv);

    rootDispatcher = false;
    STARTTIME = MPI_Wtime();
    MPIERRCODE = MPI_Comm_rank(MPI_COMM_WORLD, &PROCINDEX);
    MPIERRCODE = MPI_Comm_size(MPI_COMM_WORLD, &PROCCOUNT);

    // MPI writes up to MPI_MAX_PROCESSOR_NAME characters plus the terminator.
    char name[MPI_MAX_PROCESSOR_NAME + 1] = {};
    WORKERNAMELEN = 0;
    MPIERRCODE = MPI_Get_processor_name(name, &WORKERNAMELEN);
    std::size_t len = WORKERNAMELEN > 0 ? static_cast<std::size_t>(WORKERNAMELEN) : 0;
    if (len > MPI_MAX_PROCESSOR_NAME) len = MPI_MAX_PROCESSOR_NAME;
    WORKERNAME = fixed(std::string_view(name, len), 127);

    ISROOT = PROCINDEX == 0;
    ISNOTROOT = !ISROOT;
    PROCLABEL = process_label(PROCINDEX, PROCCOUNT);

    console_write(fmt("(1X,'MPI: Index=',I3,', Count=',I3,', Worker=',A)", PROCINDEX, PROCCOUNT,
                      rtrim(WORKERNAME)));
    console_write({std::string()});

    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string arg = fixed(argv[i], 255);
        if (rtrim(arg) != "rootDispatcher") continue;
        // A root that only hands out data needs at least one other process to compute; with a
        // single process the word is reported and the flag stays false.
        if (PROCCOUNT < 2) {
            console_write(
                fmt("('Cannot make root MPI process data dispatcher only',"
                    "' - not enough processes, MPI count =',I4)",
                    PROCCOUNT));
        } else {
            rootDispatcher = true;
            console_write(fmt("('Root MPI process works as data dispatcher only.')"));
        }
    }
}

void MPIFINALIZE() {
    if (!mpi_running()) return;
    console_write(
        fmt("('Execution time=',F10.3,' seconds, ',A)", MPI_Wtime() - STARTTIME, rtrim(PROCLABEL)));
    MPIERRCODE = MPI_Finalize();
}

void MPISTOP(int status) {
    // Writes out what stdout still buffers before MPI shuts down; std::exit would flush it only
    // afterwards.
    std::fflush(stdout);
    if (mpi_running()) MPIERRCODE = MPI_Finalize();
    std::exit(status);
}

bool NOTUSED_MPIISROOT() {
    return PROCINDEX == 0;
}
bool NOTUSED_MPIISNOTROOT() {
    return PROCINDEX != 0;
}

}  // namespace korvan
