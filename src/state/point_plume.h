// The point-source plume of the current source and hour (fluxes, release
// height, final rise and the blend distances of the convective centroid) and
// the per-receptor working values of the plume at a receptor (effective
// heights, reflecting heights, lateral and vertical terms, terrain and decay
// terms). Rewritten for every source and receptor.
#pragma once

#include "state/model_state.h"

namespace korvan {

// Per source and hour.
inline double FB = 0.0;          // buoyancy flux (m4/s3)
inline double FM = 0.0;          // momentum flux (m4/s2)
inline double HSTIP = 0.0;       // release height after stack-tip downwash (m)
inline double DHFINAL = 0.0;     // final plume rise (m)
inline double XFINAL = 0.0;      // distance to final rise (m)
inline double BUOYRATIO = 0.0;   // buoyancy ratio of the penetration test
inline double EQRATIO = 0.0;     // equilibrium rise over ZI - HSTIP
inline double XBLEND = 0.0;      // distance where the convective centroid starts to blend (m)
inline double XWELLMIX = 0.0;    // distance where the mixed layer is well mixed (m)
inline double ZWELLMIX = 0.0;    // centroid height of the well-mixed plume, 0.5 ZI (m)
inline double RISEBLND = 0.0;    // direct rise at XBLEND (m)
inline bool NUMRISEDUE = false;  // the next downwash rise recomputes its trajectory
inline double DHPRIME = 0.0;     // final rise of the downwash trajectory (m)
inline double VDEPGAS = 0.0;     // gas dry deposition velocity (m/s)
inline double GSCVRT = 0.0;      // gas wet scavenging rate (1/s)
inline double ZSUBP = 0.0;       // depth of the wet scavenging layer (m)
inline double GAMFACT = 0.0;     // weight of the downwash value at the receptor

// Per receptor.
inline double XEVAL = 0.0;    // distance of the current plume evaluation (m)
inline double RISEIND = 0.0;  // indirect-plume rise adjustment (m)
inline double HEDUP = 0.0;    // direct plume height, updraft branch (m)
inline double HEDDN = 0.0;    // direct plume height, downdraft branch (m)
inline double HEIUP = 0.0;    // indirect plume height, updraft branch (m)
inline double HEIDN = 0.0;    // indirect plume height, downdraft branch (m)
inline double ZREFSTB = 0.0;  // reflecting height of the stable plume; 0 when not used (m)
inline double ZREFPEN = 0.0;  // reflecting height of the penetrated plume; 0 when not used (m)
inline double ZSETTLE = 0.0;  // settling drop of the current particle category (m)
inline double HESETL = 0.0;   // plume height less ZSETTLE, at least 0 (m)
inline double HEPSETL = 0.0;  // penetrated-plume height less ZSETTLE, at least 0 (m)
inline double FYPLUME = 0.0;  // lateral term of the stable plume (1/m)
inline double FYDIR = 0.0;    // lateral term of the direct plume (1/m)
inline double FYIND = 0.0;    // lateral term of the indirect plume (1/m)
inline double FYPEN = 0.0;    // lateral term of the penetrated plume (1/m)
inline double FZDIR = 0.0;    // vertical term of the direct plume (1/m)
inline double FZIND = 0.0;    // vertical term of the indirect plume (1/m)
inline double FZPEN = 0.0;    // vertical term of the penetrated plume (1/m)
inline double CWRAP = 0.0;    // plume value in the horizontal state
inline double CLIFT = 0.0;    // plume value in the terrain-following state
inline double HCRIT = 0.0;    // dividing-streamline height above the source base (m)
inline double PHEE = 0.0;     // fraction of the plume below HCRIT
inline double FOPT = 0.0;     // weight of the horizontal state, 0.5 (1 + PHEE)
inline double DECAYF = 1.0;   // decay factor

// Restored by reset_model_state().
KORVAN_STATE(point_plume, FB, FM, HSTIP, DHFINAL, XFINAL, BUOYRATIO, EQRATIO, XBLEND, XWELLMIX,
             ZWELLMIX, RISEBLND, NUMRISEDUE, DHPRIME, VDEPGAS, GSCVRT, ZSUBP, GAMFACT, XEVAL,
             RISEIND, HEDUP, HEDDN, HEIUP, HEIDN, ZREFSTB, ZREFPEN, ZSETTLE, HESETL, HEPSETL,
             FYPLUME, FYDIR, FYIND, FYPEN, FZDIR, FZIND, FZPEN, CWRAP, CLIFT, HCRIT, PHEE, FOPT,
             DECAYF);

}  // namespace korvan
