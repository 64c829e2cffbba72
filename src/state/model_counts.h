// MODEL_COUNTS: the counts actually defined during set-up.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline int NUMSRC = 0;    // sources defined
inline int NHIVAL = 0;    // high values of the RECTABLE ranks
inline int NMXVAL = 0;    // values of the MAXTABLE lists
inline int NUMGROUP = 0;  // source groups defined
inline int NUMAVPER = 0;  // short-term averaging periods selected
inline int NUMOTYP = 0;   // output types selected
inline int NOLMGRPS = 0;  // OLM groups defined
inline int NPSDGRPS = 0;  // PSD groups defined

// Sources by kind, counted on the SO pathway.
inline int NFLATSRC = 0;  // sources with elevation FLAT
inline int NCAPSRC = 0;   // POINTCAP sources
inline int NHORSRC = 0;   // POINTHOR sources
inline int NURBSRC = 0;   // sources modelled urban

// Restored by reset_model_state().
KORVAN_STATE(model_counts, NUMSRC, NHIVAL, NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP, NOLMGRPS, NPSDGRPS,
             NFLATSRC, NCAPSRC, NHORSRC, NURBSRC);

}  // namespace korvan
