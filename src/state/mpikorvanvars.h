// MPIKORVANVARS: the receptors this process computes, the root's table of
// every process's receptors, the gather buffers, and what the merge of the
// processes' messages needs to know about this process's messages.
#pragma once

#include <vector>

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline bool SINGLEREC = false;  // single-receptor mode (every process holds receptor 1)
inline int RECCHUNK = 0;        // length of RECLIST: receptors per computing process
inline int NRECPROC = 0;        // receptors dealt to this process
inline Array<int> RECLIST;      // this process's receptors, ascending, in 1..NRECPROC
inline int LASTSPLIT = -1;      // NUMREC at the last dealing; -1 before the first
inline bool LASTSINGLE = false;  // SINGLEREC at the last dealing
inline int IRLOOP = 0;          // position in RECLIST the dispersion drivers work on

// (NUMREC) the position in RECLIST of each receptor this process holds, 0 for
// the others: the row of the receptor in the work arrays that hold only this
// process's receptors (CHI, the PVMRM and PSD work arrays).
inline Array<int> RECLOCAL;

// Root only: receptor count of the process of rank p at p+1, and its k-th
// receptor at (p+1, k); (PROCCOUNT) and (PROCCOUNT, RECCHUNK).
inline Array<int> PROCNRECS;
inline Array<int, 2> PROCRECS;

// Gather buffers, made at their first use after a dealing: row k belongs to
// this process's k-th receptor (on the root, to the k-th receptor of the
// process being received). (RECCHUNK, NUMGROUP, NUMAVPER, NUMOTYP) and
// (RECCHUNK, NUMGROUP, NUMOTYP).
inline Array<double, 4> AVEBUF;
inline Array<double, 3> ANNBUF;

// The maximum-daily-contribution pass runs on all processes with broadcast inputs.
inline bool MAXDBCAST = true;

// Where a message of the scratch file was recorded: inside a receptor loop of
// this process (`local`, at receptor `irec`) or outside any, and how many
// receptor loops had begun by then (`section`). One entry per scratch record,
// in record order.
struct MessageStamp {
    long long section = 0;
    int irec = 0;
    bool local = false;
};
inline long long RECSECTION = 0;     // receptor loops begun so far, the same on every process
inline bool INRECSECTION = false;    // a receptor loop of the drivers is running
inline bool MSGMERGED = false;       // the processes' messages have been merged (root)
inline std::vector<MessageStamp> MSGSTAMPS;

// Restored by reset_model_state().
KORVAN_STATE(mpikorvanvars, SINGLEREC, RECCHUNK, NRECPROC, RECLIST, LASTSPLIT, LASTSINGLE, IRLOOP,
             RECLOCAL, PROCNRECS, PROCRECS, AVEBUF, ANNBUF, MAXDBCAST, RECSECTION, INRECSECTION,
             MSGMERGED, MSGSTAMPS);

}  // namespace korvan
