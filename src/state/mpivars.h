// MPIVARS: the identity of this process among the MPI processes of the run.
// Filled once by MPIINITIALIZE; until then the process counts as the root of a
// one-process run, so code that runs without MPI behaves as the root.
#pragma once

#include <string>

#include "state/model_state.h"

namespace korvan {

inline int PROCINDEX = 0;                               // rank in MPI_COMM_WORLD; 0 is the root
inline int PROCCOUNT = 1;                               // processes in MPI_COMM_WORLD
inline int MPIERRCODE = 0;                              // error code of MPI calls, never examined
inline std::string PROCLABEL = std::string(100, ' ');   // " MPI Index r of n", blank-padded
inline bool ISROOT = true;                              // PROCINDEX == 0
inline bool ISNOTROOT = false;                          // !ISROOT
inline bool rootDispatcher = false;                     // the root computes no receptors
inline std::string WORKERNAME = std::string(127, ' ');  // processor name, blank-padded
inline int WORKERNAMELEN = 0;                           // length of the name as MPI returned it
inline double STARTTIME = 0.0;                          // MPI_Wtime right after start-up

// Restored by reset_model_state().
KORVAN_STATE(mpivars, PROCINDEX, PROCCOUNT, MPIERRCODE, PROCLABEL, ISROOT, ISNOTROOT,
             rootDispatcher, WORKERNAME, WORKERNAMELEN, STARTTIME);

}  // namespace korvan
