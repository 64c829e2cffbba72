// SHORT_TERM_RESULTS: period sums and ranked high values.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

// (NUMREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP) ranked high values, rank 1 highest.
inline Array<double, 5> HIVALU;

inline Array<double, 4> AVEVAL;  // (NUMREC, NUMGROUP, NUMAVPER, NUMOTYP) sums of the current period
// (NUMREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP) date (YYMMDDHH, end of the period) of each HIVALU.
inline Array<int, 5> HIVALU_DATE;
// (NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP) highest value over the receptors of each rank,
// with its date and receptor.
inline Array<double, 4> HIVALU_MAX;
inline Array<int, 4> HIVALU_MAXDATE;
inline Array<int, 4> HIVALU_MAXREC;
// (NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP) overall highest period values (MAXTABLE),
// with their dates and receptors (0 = empty).
inline Array<double, 4> MAXTAB_VAL;
inline Array<int, 4> MAXTAB_DATE;
inline Array<int, 4> MAXTAB_REC;
// (NUMAVPER) hours, calm hours and missing hours in the current period.
inline Array<int> AVE_NHRS;
inline Array<int> AVE_NCALM;
inline Array<int> AVE_NMISS;
// Calm/missing flag characters of the entries of HIVALU, MAXTAB_VAL and HIVALU_MAX.
inline Array<char, 5> HIVALU_FLAG;
inline Array<char, 4> MAXTAB_FLAG;
inline Array<char, 4> HIVALU_MAXFLAG;

// Restored by reset_model_state().
KORVAN_STATE(short_term_results, HIVALU, AVEVAL, HIVALU_DATE, HIVALU_MAX, HIVALU_MAXDATE,
             HIVALU_MAXREC, MAXTAB_VAL, MAXTAB_DATE, MAXTAB_REC, AVE_NHRS, AVE_NCALM, AVE_NMISS,
             HIVALU_FLAG, MAXTAB_FLAG, HIVALU_MAXFLAG);

}  // namespace korvan
