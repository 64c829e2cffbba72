// AVERAGING_PERIODS: the short-term periods with their labels, and the PERIOD,
// ANNUAL and MONTH switches.
#pragma once

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline bool DO_PERIOD = false;  // PERIOD average requested
inline bool DO_ANNUAL = false;  // ANNUAL average requested
inline bool DO_MONTH = false;   // MONTH period requested

inline Array<int> AVELEN;   // (NAVE) hours of each short-term period (720 for MONTH)
inline TextArray<> AVELBL;  // (NAVE) label of each short-term period (5 characters)

// Restored by reset_model_state().
KORVAN_STATE(averaging_periods, DO_PERIOD, DO_ANNUAL, DO_MONTH, AVELEN, AVELBL);

}  // namespace korvan
