// ARRAY_LIMITS: the maxima counted by the pre-scan; every array is sized from
// them. The storage estimate is computed with the result arrays.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline int NSRC = 0;    // sources
inline int NREC = 0;    // receptors
inline int NGRP = 0;    // source groups
inline int NAVE = 0;    // short-term averaging periods
inline int NVAL = 0;    // RECTABLE ranks
inline int NTYP = 0;    // output types
inline int NMAX = 0;    // MAXTABLE values
inline int NSEC = 0;    // building-dimension sectors
inline int NQF = 0;     // emission factors per source
inline int NBF = 0;     // background values
inline int NO3F = 0;    // ozone values
inline int NPDMAX = 0;  // particle size categories
inline int NNET = 0;    // receptor networks
inline int IXM = 0;     // x points (distances) per network
inline int IYM = 0;     // y points (directions) per network
inline int NEVE = 0;    // events
inline int NARC = 0;    // evaluation arcs
inline int NOLM = 0;    // OLM groups
inline int NURB = 0;    // urban areas
inline int NPSD = 0;    // PSD groups
inline int NVMAX = 0;   // vertices of an area source
inline int NVMAX2 = 0;  // twice NVMAX
inline int NYEARS = 0;  // years of the per-hour stores and multi-year arrays

// Sources by the type word of their LOCATION lines, counted by the pre-scan.
inline int NPOINTSRC = 0;  // exactly POINT
inline int NVOLSRC = 0;    // VOLUME
inline int NLINESRC = 0;   // LINE
inline int NAREASRC = 0;   // any type beginning with AREA
inline int NPOLYSRC = 0;   // AREAPOLY
inline int NCIRCSRC = 0;   // AREACIRC
inline int NPITSRC = 0;    // OPENPIT

inline constexpr int NHIANN = 10;  // highest PERIOD/ANNUAL values kept

inline float STORAGE_MB = 0.0f;  // estimated storage of the model arrays, MB

// Restored by reset_model_state().
KORVAN_STATE(array_limits, NSRC, NREC, NGRP, NAVE, NVAL, NTYP, NMAX, NSEC, NQF, NBF, NO3F, NPDMAX,
             NNET, IXM, IYM, NEVE, NARC, NOLM, NURB, NPSD, NVMAX, NVMAX2, NYEARS, NPOINTSRC,
             NVOLSRC, NLINESRC, NAREASRC, NPOLYSRC, NCIRCSRC, NPITSRC, STORAGE_MB);

}  // namespace korvan
