// EVALFILE_ARCS: the arc maxima of the evaluation file, nineteen arrays of
// NARC values indexed by the arc number of a receptor (RECARC); allocated by
// ALLRESULT only when arcs are defined.
#pragma once

#include <array>

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline constexpr int NEVALARC = 19;  // arrays kept per arc

// EVALARC[k](iarc), k = 1..19 (element 0 is unused): 1 the arc's highest
// normalised value so far, 2 its emission term, 3 the source-receptor distance,
// then the plume values of that hour as the evaluation-file writer prints them.
inline std::array<Array<double>, NEVALARC + 1> EVALARC;

// Restored by reset_model_state().
KORVAN_STATE(evalfile_arcs, EVALARC);

}  // namespace korvan
