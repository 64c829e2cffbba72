// MAXDAILY_RESULTS: daily maxima of the PM2.5, NO2 and SO2 modes and their
// multi-year sums.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

// (NUMREC, NUMGROUP, NHIVAL) sum over the years of each year's ranked daily maximum.
inline Array<double, 3> SUMHNH;

// Ranks kept of the daily maxima: NHIVAL in the PM2.5, NO2 and SO2 modes, else 0.
inline int NRANKDLY = 0;

inline Array<double, 2> DAYMAX_VAL;      // (NUMREC, NUMGROUP) the day's maximum
inline Array<double, 3> DAYMAX_RANKED;   // (NUMREC, NUMGROUP, NRANKDLY) this year's ranked maxima
inline Array<double, 4> DAYMAX_BYYEAR;   // (NUMREC, NUMGROUP, NRANKDLY, NYEARS) per year
inline Array<int, 2> DAYMAX_HOUR;        // (NUMREC, NUMGROUP) hour of DAYMAX_VAL
inline Array<int, 3> DAYMAX_RANKDATE;    // date of each DAYMAX_RANKED entry
inline Array<int, 4> DAYMAX_BYYEARDATE;  // date of each DAYMAX_BYYEAR entry
inline Array<double, 3> SUMHNH_TOP;      // (10, NUMGROUP, NHIVAL) ten highest SUMHNH values
inline Array<int, 3> SUMHNH_TOPREC;      // (10, NUMGROUP, NHIVAL) receptor of each of them

// Restored by reset_model_state().
KORVAN_STATE(maxdaily_results, SUMHNH, NRANKDLY, DAYMAX_VAL, DAYMAX_RANKED, DAYMAX_BYYEAR,
             DAYMAX_HOUR, DAYMAX_RANKDATE, DAYMAX_BYYEARDATE, SUMHNH_TOP, SUMHNH_TOPREC);

}  // namespace korvan
