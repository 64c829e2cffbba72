// The hour's deposition terms of the current source that the velocities and
// the scavenging coefficients share beyond those of CURRENT_SOURCE and the
// point plume. Rewritten for each source and hour.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline double VAIRHR = 0.0;  // kinematic viscosity of air of the hour (m2/s)
inline double GSCAVF = 0.0;  // fraction of equilibrium a drop reaches in the scavenging layer
inline double GSCAVH = 0.0;  // phase partition factor of the gas between air and rain water

// Restored by reset_model_state().
KORVAN_STATE(deposition_hour, VAIRHR, GSCAVF, GSCAVH);

}  // namespace korvan
