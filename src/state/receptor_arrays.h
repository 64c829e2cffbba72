// RECEPTOR_ARRAYS: the receptor index and the fill counts of the receptor arrays.
#pragma once

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline int IREC = 0;        // receptor index
inline int NUMREC = 0;      // receptors defined by the RE pathway
inline int XRCOUNT = 0;     // entries of XR filled so far
inline int YRCOUNT = 0;     // entries of YR filled so far
inline int ZELEVCOUNT = 0;  // entries of ZELEV filled so far
inline int ZHILLCOUNT = 0;  // entries of ZHILL filled so far
inline int ZFLAGCOUNT = 0;  // entries of ZFLAG filled so far

inline int NUMARC = 0;  // evaluation arcs defined by the RE pathway

// One entry per receptor (NREC; in an event run the coordinates and heights
// hold one entry per event, NEVE), allocated by ALLSETUP.
inline Array<double> XR;      // receptor x (m)
inline Array<double> YR;      // receptor y (m)
inline Array<double> ZELEV;   // terrain elevation (m)
inline Array<double> ZFLAG;   // flagpole height (m)
inline Array<double> ZHILL;   // hill height scale (m)
inline Array<int> RECSRC;     // discrete polar receptor: source at its origin
inline TextArray<> RECNETID;  // network identifier, blank for discrete (8 characters)
inline TextArray<> RECKIND;   // "GC", "GP", "DC" or "DP" (2 characters)
inline Array<int> RECARC;     // arc of an evaluation receptor
inline TextArray<> ARCNAME;   // (NARC) arc identifier (8 characters)

// Restored by reset_model_state().
KORVAN_STATE(receptor_arrays, IREC, NUMREC, XRCOUNT, YRCOUNT, ZELEVCOUNT, ZHILLCOUNT, ZFLAGCOUNT,
             NUMARC, XR, YR, ZELEV, ZFLAG, ZHILL, RECSRC, RECNETID, RECKIND, RECARC, ARCNAME);

}  // namespace korvan
