// The dealing of receptors to the processes, the result exchanges and the
// combination of the processes' error states.
#pragma once

namespace korvan {

// Deals the receptors 1..NUMREC to this process (RECLIST, NRECPROC) and writes
// this process's receptor line to the screen. Every process currently computes
// every receptor, the root included; collective by position in the run.
void MPIINITIALIZEKORVAN();

// The hourly gather of the period sums to the root. Nothing to exchange while
// every process computes every receptor: the root's sums are already complete.
void MPIREDUCEHRLOOP();

// The end-of-run completion of the root's long-term results. Nothing to
// exchange while every process computes every receptor.
void MPIREDUCEOUTPUT();

// Sets FATAL on every process when it is set on any process, and reports each
// failing process (E901, a report line, and on the root a screen line).
// Collective.
void MPIREDUCEFATAL();

// Sets RUNERR on every process when it is set on any process; a process that
// had no run error of its own records E902 for each failing process, and the
// root names them on the screen. Collective.
void MPIREDUCERUNERR();

}  // namespace korvan
