// The dealing of receptors to the processes, the result exchanges, the merge
// of the processes' messages and the combination of their error states.
//
// Every routine here is collective unless said otherwise: every process calls
// it at the same point of the run, with the same counts.
#pragma once

#include <algorithm>
#include <cstdint>

#include "state/mpikorvanvars.h"
#include "state/receptor_arrays.h"

namespace korvan {

// Leaves single-receptor mode and deals the receptors 1..NUMREC out to the
// processes (MPICALCRECEPTORRANGE). Called after set-up, before the hour loop
// or the event loop.
void MPIINITIALIZEKORVAN();

// Deals the receptors out again after a caller has changed NUMREC or
// SINGLEREC; nothing is done when neither changed since the last dealing.
// Receptor i goes to rank (i - 1) mod W, plus 1 with the dispatcher, W being
// the number of computing processes; in single-receptor mode every process
// holds receptor 1. Builds RECLOCAL from RECLIST. Releases the gather
// buffers, writes this process's receptor line and, on the root after a full
// dealing, one line per process.
// Needs no exchange: every process deals alike from the same state.
void MPICALCRECEPTORRANGE();

// The rows of the work arrays that hold only this process's receptors (CHI,
// the PVMRM and PSD work arrays), for a run of at most `nrec` receptors: the
// receptors this process holds when `nrec` are dealt out, and at least 1, for
// the single-receptor mode. No dealing of NUMREC <= nrec receptors gives the
// process more. Row k belongs to receptor RECLIST(k); RECLOCAL(i) is the row of
// receptor i. Not collective; needs only the process's rank and count.
int MPILOCALRECEPTORROWS(int nrec);

// Marks the start and end of a receptor loop of the dispersion drivers:
// messages reported between them are this process's receptor messages, which
// the root merges into its message summary (MPIMERGEMESSAGES). Not collective,
// but every process must mark the same loops, also with no receptors.
void MPIBEGINRECEPTORS();
void MPIENDRECEPTORS();

// The receptor loop of a dispersion driver: body() once for each receptor of
// this process, in ascending order, with IRLOOP at its position in RECLIST and
// IREC at the receptor; IRLOOP is left at NRECPROC + 1. Every process runs
// it at the same points, also when it holds no receptor.
template <class F>
void MPIRECEPTORLOOP(F&& body) {
    MPIBEGINRECEPTORS();
    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        body();
    }
    MPIENDRECEPTORS();
}

// Called by the message handler after each record it writes to the scratch
// file: notes where the record was made. Not collective.
void MPINOTEMESSAGE();

// Merges into the root's message scratch file the messages that the other
// processes reported in their receptor loops, at the places one process
// computing every receptor would have reported them. Called once, before the
// message summary of the run.
void MPIMERGEMESSAGES();

// The hourly gather: the root's AVEVAL rows of the other processes' receptors
// are replaced by their owners' running sums. Then, every 720 modelled hours,
// a barrier (also with one process). A gather buffer that cannot be made on
// any process: E903 and RUNERR on that process, and no process exchanges.
// With run-ahead (MPIHOURSTART) the rows travel without holding the sender.
void MPIREDUCEHRLOOP();

// The hour loop's agreements on stopping. MPIHOURSTART before the loop;
// MPIHOURAGREE(flag) at each point where the loop ends when `flag` is set on
// any process, true then on every process at the same point; MPIHOUREND right
// after the loop. All three are collective.
//
// Run-ahead: when the hour loop holds no exchange but the hourly gather (no
// hourly emission, background or ozone file, no restart dumps, no evaluation
// file), a process other than the root does not wait for the agreement: it
// sends its flag to the root and goes on, up to run_ahead_window(rows)
// agreements beyond the last one the root has answered. The root answers
// every agreement in order, after the flags of all processes, so it stops
// where one process computing everything would. A process that has gone
// beyond an agreement the root answers with a stop returns to the state it
// had there (its message, report and summary files cut back, its error flags,
// counters and record number restored), and its loop ends there too: what
// every process writes and reports after the loop is the same as when all
// wait at each agreement.
// Otherwise each agreement is an all-process exchange, as MPIANYTRUE.
//
// The window is wide: processes fall behind one another for stretches of many
// hours (the cores of a shared machine change speed), and a narrow window
// makes every such stretch cost its slowest process. A process keeps one
// hour's rows per agreement of its window, so the window narrows where those
// rows are large.
inline constexpr int RUN_AHEAD_MIN = 16;
inline constexpr int RUN_AHEAD_MAX = 256;
inline constexpr std::int64_t RUN_AHEAD_BYTES = std::int64_t{64} << 20;  // of kept rows
// The agreements a process may run ahead when one hour's rows hold `rows` reals.
constexpr int run_ahead_window(std::int64_t rows) {
    const std::int64_t bytes = rows * static_cast<std::int64_t>(sizeof(double));
    if (bytes <= 0 || RUN_AHEAD_BYTES / bytes >= RUN_AHEAD_MAX) return RUN_AHEAD_MAX;
    return static_cast<int>(std::max<std::int64_t>(RUN_AHEAD_MIN, RUN_AHEAD_BYTES / bytes));
}
void MPIHOURSTART();
bool MPIHOURAGREE(bool flag);
void MPIHOUREND();

// The same gather of the PERIOD/ANNUAL sums ANNVAL (no barrier).
void MPIREDUCEANNVAL();

// The end-of-run combination: the root's ANNVAL, SHVALS and SUMANN rows of
// the other processes' receptors are replaced by their owners' values. The
// root's SUMHNH is already complete and is kept.
void MPIREDUCEOUTPUT();

// The combination before a restart dump: SHVALS (with SEASONHR output) and
// ANNVAL (with PERIOD averages), or ANNVAL and SUMANN (with ANNUAL averages),
// from their owners to the root. The root's SUMHNH is complete already (the
// daily maxima are ranked on the root alone, from the gathered hourly sums)
// and is kept.
void MPIREDUCERSDUMP();

// The evaluation-file merge of source ISRC's arc records (EVALARC, ARCREC):
// every other process sends its records to the root, which keeps for each arc
// the entry of larger chi/Q and, of equal ones, that of the lower receptor,
// so that any process count keeps the entry that one process would. Each
// process says whether it completed the source's receptor loop (false after
// a run error); returns on the root whether all did, elsewhere its own flag.
bool MPIREDUCEEVALFL(bool complete);

// The restart broadcast: the root's restored state to every process. First
// whether the root refused the file (`refused`, meaningful on the root): then
// no array travels and every process goes on to the error combination. Else
// the restart date, hours processed, ISDATE and the counts, then each result
// array that the file fills and this run has. Returns the root's refusal.
bool MPIBCASTRSINIT(bool refused);

// Sets FATAL on every process when it is set on any process, and reports each
// failing process (E901, a report line, and on the root a screen line).
void MPIREDUCEFATAL();

// Sets RUNERR on every process when it is set on any process; a process that
// had no run error of its own records E902 for each failing process, and the
// root names them on the screen.
void MPIREDUCERUNERR();

}  // namespace korvan
