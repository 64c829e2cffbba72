// The exchanges of the maximum-daily-contribution pass. Every routine is
// collective: every process calls it at the same point with the same counts.
#pragma once

#include <vector>

namespace korvan {

// Broadcasts the root's design values SUMHNH and the dates of each year's
// ranked daily maxima DAYMAX_BYYEARDATE to every process (whole arrays).
void MPIBCASTMAXDCONT();

// Brings to the root, for every receptor i with owner[i - 1] = p > 0, the
// column MXDC_CONT(1..NUMGROUP, i) that process p computed; receptors of the
// root and of no process (owner -1) keep the root's column. Each process
// sends only the columns it owns, so values of any sign arrive unchanged.
void MPIGATHERMAXDCONT(const std::vector<int>& owner);

// A barrier over all processes (entered with one process too).
void MPIMAXDCONTBARRIER();

}  // namespace korvan
