// MAXDCONT_RESULTS: the receptor save arrays and contributions of the
// maximum-daily-contribution pass, allocated by the main program before it.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline Array<double> MXDC_SAVEX;      // (NREC) saved receptor x
inline Array<double> MXDC_SAVEY;      // (NREC) saved receptor y
inline Array<double> MXDC_SAVEZELEV;  // (NREC) saved terrain elevation
inline Array<double> MXDC_SAVEZFLAG;  // (NREC) saved flagpole height
inline Array<double> MXDC_SAVEZHILL;  // (NREC) saved hill height scale
inline Array<double, 2> MXDC_CONT;    // (NGRP, NREC) contributions per group and receptor
inline int MXDC_NUMREC = 0;           // the run's receptor count, kept while NUMREC is 1
inline bool MXDC_W498 = false;        // the mismatch warning has been given in this run

// Restored by reset_model_state().
KORVAN_STATE(maxdcont_results, MXDC_SAVEX, MXDC_SAVEY, MXDC_SAVEZELEV, MXDC_SAVEZFLAG,
             MXDC_SAVEZHILL, MXDC_CONT, MXDC_NUMREC, MXDC_W498);

}  // namespace korvan
