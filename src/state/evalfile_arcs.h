// EVALFILE_ARCS: the arc maxima of the evaluation file, nineteen arrays of
// NARC values indexed by the arc number of a receptor (RECARC); allocated by
// ALLRESULT only when arcs are defined.
#pragma once

#include <array>

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int NEVALARC = 19;  // arrays kept per arc

// Positions of the arc record's values in EVALARC.
inline constexpr int ARCCHIQ = 1;      // highest chi/Q of the arc in the hour
inline constexpr int ARCEMIS = 2;      // emission term of that value
inline constexpr int ARCDIST = 3;      // source-receptor distance (m)
inline constexpr int ARCUEFF = 4;      // effective wind speed (m/s)
inline constexpr int ARCSVEFF = 5;     // effective sigma-v (m/s)
inline constexpr int ARCSWEFF = 6;     // effective sigma-w (m/s)
inline constexpr int ARCSIGY = 7;      // sigma-y of the stable or direct plume (m)
inline constexpr int ARCSIGYPEN = 8;   // sigma-y of the penetrated plume (m)
inline constexpr int ARCUPEN = 9;      // wind speed of the penetrated plume (m/s)
inline constexpr int ARCHGT = 10;      // plume height (m)
inline constexpr int ARCCHIQ2 = 11;    // second copy of ARCCHIQ
inline constexpr int ARCSIGZ = 12;     // sigma-z of the stable plume (m)
inline constexpr int ARCTERM1 = 13;    // 13 to 18: convective terms, always 0
inline constexpr int ARCTERM4 = 16;
inline constexpr int ARCTERM5 = 17;
inline constexpr int ARCTERM6 = 18;
inline constexpr int ARCLID = 19;      // reflecting height of the vertical term (m)

// EVALARC[k](iarc), k = 1..19 (element 0 is unused): the current source's
// arc record of the current hour, in the order above.
inline std::array<Array<double>, NEVALARC + 1> EVALARC;

// (NARC) the receptor that gave each arc's value, 0 while none has; it breaks
// ties of chi/Q between processes as receptor order does on one process.
inline Array<int> ARCREC;

// The source whose arcs EVLINI started in this hour, 0 when none: only such a
// source's records are written.
inline int EVALSRC = 0;

// Restored by reset_model_state().
KORVAN_STATE(evalfile_arcs, EVALARC, ARCREC, EVALSRC);

}  // namespace korvan
