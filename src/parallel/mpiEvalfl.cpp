// The evaluation-file merge of the arc records over the processes.
#include <mpi.h>

#include <cstddef>
#include <vector>

#include "parallel/mpiKorvan.h"
#include "results/evalfile.h"
#include "state/evalfile_arcs.h"
#include "state/mpivars.h"
#include "state/receptor_arrays.h"

namespace korvan {

namespace {

constexpr int TAG_EVALFL = 3;

// Segments of the buffer: the 19 values of every arc, the receptor of each
// arc's value, then one flag (1 for a completed receptor loop).
constexpr int SEGMENTS = NEVALARC + 1;

std::vector<double>& buffer() {
    // Kept between calls so that later merges can reuse its storage.
    static std::vector<double> b;
    return b;
}

}  // namespace

// Every process must call this with the same NUMARC, or the buffer layouts disagree. Only the root
// ends up with the merged arcs and the combined flag; the others get their own flag back.
bool MPIREDUCEEVALFL(bool complete) {
    if (PROCCOUNT == 1) return complete;
    const int narc = NUMARC;
    // With 19 values and 5 arcs this is 20 x 5 + 1 = 101 reals.
    const std::size_t n = static_cast<std::size_t>(SEGMENTS) * static_cast<std::size_t>(narc) + 1;
    std::vector<double>& buf = buffer();
    buf.assign(n, 0.0);
    const auto at = [narc](int seg, int a) {
        // Segment and arc count from 1: segment 2, arc 3 of 5 lies at 5 + 2 = 7.
        return static_cast<std::size_t>(seg - 1) * static_cast<std::size_t>(narc) +
               static_cast<std::size_t>(a - 1);
    };
    if (ISNOTROOT) {
        for (int a = 1; a <= narc; ++a) {
            for (int k = 1; k <= NEVALARC; ++k)
                buf[at(k, a)] = EVALARC[static_cast<std::size_t>(k)](a);
            buf[at(SEGMENTS, a)] = ARCREC(a);
        }
        buf[n - 1] = complete ? 1.0 : 0.0;
        MPIERRCODE = MPI_Send(buf.data(), static_cast<int>(n), MPI_DOUBLE, 0, TAG_EVALFL,
                              MPI_COMM_WORLD);
        return complete;
    }
    bool all = complete;
    // Receiving in rank order keeps the sequence of comparisons the same from run to run.
    for (int p = 1; p < PROCCOUNT; ++p) {
        MPIERRCODE = MPI_Recv(buf.data(), static_cast<int>(n), MPI_DOUBLE, p, TAG_EVALFL,
                              MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (buf[n - 1] != 1.0) all = false;
        for (int a = 1; a <= narc; ++a) {
            const int rec = static_cast<int>(buf[at(SEGMENTS, a)]);
            // A winning entry replaces all the arc's values and its receptor together, so a record
            // never mixes two receptors.
            if (!evalfile_entry_wins(buf[at(ARCCHIQ, a)], rec, EVALARC[ARCCHIQ](a), ARCREC(a)))
                continue;
            for (int k = 1; k <= NEVALARC; ++k)
                EVALARC[static_cast<std::size_t>(k)](a) = buf[at(k, a)];
            ARCREC(a) = rec;
        }
    }
    return all;
}

}  // namespace korvan
