// URBAN_AREAS: the urban areas (NURB) and the urban sources.
#pragma once

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline int URBIDX = 0;     // urban area being defined by the current URBANOPT line
inline int NURBAREAS = 0;  // urban areas defined

inline Array<char> URBFLAG;  // (NSRC) 'Y' for an urban source (always allocated)

// Only when NURB > 0.
inline Array<int, 2> URBMEMB;  // (NSRC, NURB) 1 where the source belongs to the area
inline TextArray<> URBID;      // (NURB) urban area identifier (8 characters)
inline TextArray<> UANAME;     // (NURB) urban area name (200 characters)
inline Array<double> UAPOP;    // (NURB) population
inline Array<double> UAZ0;     // (NURB) urban roughness length (m)

// Restored by reset_model_state().
KORVAN_STATE(urban_areas, URBIDX, NURBAREAS, URBFLAG, URBMEMB, URBID, UANAME, UAPOP, UAZ0);

}  // namespace korvan
