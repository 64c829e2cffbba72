// MPIKORVANVARS: the receptors this process computes.
#pragma once

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline bool SINGLEREC = false;  // single-receptor mode (every process holds receptor 1)
inline int RECCHUNK = 0;        // length of RECLIST: receptors per computing process
inline int NRECPROC = 0;        // receptors dealt to this process
inline Array<int> RECLIST;      // this process's receptors, ascending, in 1..NRECPROC
inline int LASTSPLIT = -1;      // NUMREC at the last dealing; -1 before the first
inline int IRLOOP = 0;          // position in RECLIST the dispersion drivers work on

// Restored by reset_model_state().
KORVAN_STATE(mpikorvanvars, SINGLEREC, RECCHUNK, NRECPROC, RECLIST, LASTSPLIT, IRLOOP);

}  // namespace korvan
