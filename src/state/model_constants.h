// MODEL_CONSTANTS: mathematical constants, set by VARINI and never changed
// (initialised here too, so that they hold before VARINI runs).
#pragma once

#include "state/model_state.h"

namespace korvan {

inline double CPI = 3.141592653589793;         // pi
inline double C2PI = 6.283185307179586;        // 2 pi
inline double CSQRTPI = 1.7724538509055159;    // square root of pi
inline double CSQRT2PI = 2.5066282746310002;   // square root of 2 pi
inline double CSQRT2 = 1.4142135623730951;     // square root of 2
inline double CSQRTPIH = 1.2533141373155001;   // square root of pi/2
inline double DEG2RAD = 0.017453292519943295;  // pi/180
inline double RAD2DEG = 57.29577951308232;     // 180/pi
inline double ONETHIRD = 1.0 / 3.0;            // 1/3

// Exponent floor below which an exponential term is taken as 0 (fixed, set by no routine).
inline constexpr double EXPFLOOR = -50.0;

// Restored by reset_model_state().
KORVAN_STATE(model_constants, CPI, C2PI, CSQRTPI, CSQRT2PI, CSQRT2, CSQRTPIH, DEG2RAD, RAD2DEG,
             ONETHIRD);

}  // namespace korvan
