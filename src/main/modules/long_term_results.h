// LONG_TERM_RESULTS: PERIOD/ANNUAL values, multi-year sums and season-by-hour
// sums, with the hours left over after the last year end.
#pragma once

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline int HRSREMAIN = 0;  // hours examined after the last year end

inline Array<double, 3> ANNVAL;  // (NUMREC, NUMGROUP, NUMOTYP) PERIOD or ANNUAL values
inline Array<double, 3> SUMANN;  // (NUMREC, NUMGROUP, NUMOTYP) sum of the annual averages
inline Array<double, 5> SHVALS;  // (NUMREC, NUMGROUP, 4, 24, NUMOTYP) season-by-hour sums

inline Array<double, 3> AMXVAL;  // (10, NUMGROUP, NUMOTYP) ten highest PERIOD/ANNUAL values
inline Array<int, 3> IMCXLOC;    // (10, NUMGROUP, NUMOTYP) receptor of each AMXVAL entry

// Restored by reset_model_state().
KORVAN_STATE(long_term_results, HRSREMAIN, ANNVAL, SUMANN, SHVALS, AMXVAL, IMCXLOC);

}  // namespace korvan
