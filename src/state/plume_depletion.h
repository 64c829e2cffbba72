// The working values of the depletion integrand: the settling velocity it
// applies and the distance at which the factors are being taken.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline double VSETL = 0.0;  // settling velocity of the integrand: the category's, 0 for a gas (m/s)
inline double XDEPL = 0.0;  // distance at which the current depletion factors are taken (m)

// Restored by reset_model_state().
KORVAN_STATE(plume_depletion, VSETL, XDEPL);

}  // namespace korvan
