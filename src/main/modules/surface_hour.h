// SURFACE_HOUR: the hour's surface record and the values derived from it.
#pragma once

#include "main/model_state.h"

namespace korvan {

inline double PRATEPRV1 = 0.0;   // precipitation rate of the previous hour (mm/h)
inline double PRATEPRV2 = 0.0;   // precipitation rate two hours back (mm/h)
inline double PRECTOT = 0.0;     // running precipitation total (mm)
inline double SOILWPRV = 180.0;  // soil moisture of the previous hour
inline double SOILFAC = 0.9;     // soil-moisture stress factor

// Restored by reset_model_state().
KORVAN_STATE(surface_hour, PRATEPRV1, PRATEPRV2, PRECTOT, SOILWPRV, SOILFAC);

}  // namespace korvan
