// LONG_TERM_RESULTS: PERIOD/ANNUAL values, multi-year sums and season-by-hour
// sums, with the hours left over after the last year end.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline int HRSREMAIN = 0;  // hours examined after the last year end

// Hours counted for the PERIOD/ANNUAL average (under SCIM the sampled hours
// only), and how many of them were calm and missing.
inline int ANN_NHRS = 0;
inline int ANN_NCALM = 0;
inline int ANN_NMISS = 0;
inline int ANN_NHRSALL = 0;  // SCIM: every hour of the year, sampled or not

inline Array<double, 3> ANNVAL;  // (NUMREC, NUMGROUP, NUMOTYP) PERIOD or ANNUAL values
inline Array<double, 3> SUMANN;  // (NUMREC, NUMGROUP, NUMOTYP) sum of the annual averages
inline Array<double, 5> SHVALS;  // (NUMREC, NUMGROUP, 4, 24, NUMOTYP) season-by-hour sums

inline Array<double, 3> AMXVAL;  // (10, NUMGROUP, NUMOTYP) ten highest PERIOD/ANNUAL values
inline Array<int, 3> IMCXLOC;    // (10, NUMGROUP, NUMOTYP) receptor of each AMXVAL entry

// (4, 24) season-by-hour hours and calm-or-missing hours, by season and hour of
// day; always present.
inline Array<int, 2> SHVALS_NHRS = [] {
    Array<int, 2> a;
    a.allocate(4, 24);
    return a;
}();
inline Array<int, 2> SHVALS_NCALM = [] {
    Array<int, 2> a;
    a.allocate(4, 24);
    return a;
}();

// Restored by reset_model_state().
KORVAN_STATE(long_term_results, HRSREMAIN, ANNVAL, SUMANN, SHVALS, AMXVAL, IMCXLOC, ANN_NHRS,
             ANN_NCALM, ANN_NMISS, ANN_NHRSALL, SHVALS_NHRS, SHVALS_NCALM);

}  // namespace korvan
