// URBAN_BL: the hour's urban boundary layer of each urban area (NURB);
// allocated by ALLSETUP only when NURB > 0.
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "state/model_state.h"

namespace korvan {

inline Array<double> UAZI;       // urban mixing height of the hour (m)
inline Array<double> UACONV;     // urban convective velocity (m/s)
inline Array<double> UAFRIC;     // urban friction velocity (m/s)
inline Array<double> UAMOL;      // urban Monin-Obukhov length (m)
inline Array<double, 2> GPSW_U;  // (87, NURB) urban sigma-w on the grid heights
inline Array<double, 2> GPSV_U;  // (87, NURB) urban sigma-v
inline Array<double, 2> GPTG_U;  // (87, NURB) urban potential-temperature gradient
inline Array<double, 2> GPPT_U;  // (87, NURB) urban potential temperature
inline Array<Logical> UASTAB;    // the urban layer applies to the area in the hour
inline bool URBLAYON = false;    // the urban profiles are swapped in for the current source

// Restored by reset_model_state().
KORVAN_STATE(urban_bl, UAZI, UACONV, UAFRIC, UAMOL, GPSW_U, GPSV_U, GPTG_U, GPPT_U, UASTAB,
             URBLAYON);

}  // namespace korvan
