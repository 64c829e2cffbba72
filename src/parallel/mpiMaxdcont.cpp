// The exchanges of the maximum-daily-contribution pass.
#include "parallel/mpiMaxdcont.h"

#include <mpi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "state/maxdaily_results.h"
#include "state/maxdcont_results.h"
#include "state/model_counts.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"

namespace korvan {

namespace {

constexpr int TAG_MAXDCONT = 9;
constexpr std::int64_t MPI_PIECE = 1 << 30;  // largest count of one MPI call

// Sends n elements from rank 0 in pieces, because MPI takes the count as an int. Each process must
// pass the same n, or the numbers of calls differ and some process is left waiting. With n = 2^30
// + 5 there are two calls, of 1073741824 and 5 elements; with n = 0 there is none.
template <class T>
void broadcast(T* data, std::size_t n, MPI_Datatype type) {
    for (std::size_t at = 0; at < n; at += static_cast<std::size_t>(MPI_PIECE)) {
        const std::size_t left = n - at;
        const int count = static_cast<int>(left < static_cast<std::size_t>(MPI_PIECE)
                                               ? left
                                               : static_cast<std::size_t>(MPI_PIECE));
        MPIERRCODE = MPI_Bcast(data + at, count, type, 0, MPI_COMM_WORLD);
    }
}

}  // namespace

void MPIBCASTMAXDCONT() {
    // MAXDBCAST must have the same value on each process, since one that returns here takes no
    // part in the broadcasts below.
    if (PROCCOUNT == 1 || !MAXDBCAST) return;
    // Every process allocated both arrays alike at set-up.
    if (SUMHNH.allocated()) broadcast(SUMHNH.data(), SUMHNH.size(), MPI_DOUBLE);
    if (DAYMAX_BYYEARDATE.allocated())
        broadcast(DAYMAX_BYYEARDATE.data(), DAYMAX_BYYEARDATE.size(), MPI_INT);
}

void MPIGATHERMAXDCONT(const std::vector<int>& owner) {
    if (PROCCOUNT == 1 || !MXDC_CONT.allocated()) return;
    const int ngrp = std::min<int>(NUMGROUP, static_cast<int>(MXDC_CONT.extent(1)));
    const int nrec =
        std::min<int>(static_cast<int>(owner.size()), static_cast<int>(MXDC_CONT.extent(2)));
    if (ngrp <= 0) return;
    std::vector<double> buf;
    // Columns are packed by ascending receptor, then by group, and the root unpacks in that order,
    // as the message carries no indices. With ngrp = 2 and receptors 1 and 4 owned, the buffer
    // holds (1,1), (2,1), (1,4), (2,4).
    if (ISNOTROOT) {
        for (int i = 1; i <= nrec; ++i)
            if (owner[static_cast<std::size_t>(i - 1)] == PROCINDEX)
                for (int j = 1; j <= ngrp; ++j) buf.push_back(MXDC_CONT(j, i));
        // A process that replayed no receptor sends nothing; the root knows.
        if (!buf.empty())
            MPIERRCODE = MPI_Send(buf.data(), static_cast<int>(buf.size()), MPI_DOUBLE, 0,
                                  TAG_MAXDCONT, MPI_COMM_WORLD);
        return;
    }
    for (int p = 1; p < PROCCOUNT; ++p) {
        std::size_t n = 0;
        for (int i = 1; i <= nrec; ++i)
            if (owner[static_cast<std::size_t>(i - 1)] == p) n += static_cast<std::size_t>(ngrp);
        // The root works out the length from owner and skips a process without receptors, as that
        // process sends nothing and a receive would never return.
        if (n == 0) continue;
        buf.assign(n, 0.0);
        MPIERRCODE = MPI_Recv(buf.data(), static_cast<int>(n), MPI_DOUBLE, p, TAG_MAXDCONT,
                              MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        std::size_t k = 0;
        for (int i = 1; i <= nrec; ++i)
            if (owner[static_cast<std::size_t>(i - 1)] == p)
                for (int j = 1; j <= ngrp; ++j) MXDC_CONT(j, i) = buf[k++];
    }
}

void MPIMAXDCONTBARRIER() {
    MPIERRCODE = MPI_Barrier(MPI_COMM_WORLD);
}

}  // namespace korvan
