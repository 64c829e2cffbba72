// HOUR_VALUES: the current source's value at the current receptor, per output
// type (NUMOTYP); allocated by ALLRESULT.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline Array<double> HRVAL;   // value of the hour
inline Array<double> KORVAL;  // value of the plume model without downwash
inline Array<double> PRMVAL;  // value of the downwash path

// Restored by reset_model_state().
KORVAN_STATE(hour_values, HRVAL, KORVAL, PRMVAL);

}  // namespace korvan
