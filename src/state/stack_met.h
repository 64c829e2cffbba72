// STACK_MET: the meteorology at the release height of the current source,
// set by METINI once per source and hour.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline double USCAL = 0.0;     // wind speed at the release height after the minima (m/s)
inline double SIGV = 0.0;      // sigma-v at the release height after the minima (m/s)
inline double SIGW = 0.0;      // sigma-w at the release height, at least 0.02 (m/s)
inline double DTHDZ = 0.0;     // potential-temperature gradient at the release height (K/m)
inline double PTSTK = 0.0;     // potential temperature at the release height (K)
inline double URISE = 0.0;     // wind speed of the plume rise (m/s)
inline double TGRISE = 0.0;    // potential-temperature gradient of the stable rise (K/m)
inline double WDIR = 0.0;      // wind direction, in (0, 360] (degrees)
inline double FLOWVEC = 0.0;   // direction the plume travels toward, in [0, 360) (degrees)
inline double SINWD = 0.0;     // sine of WDIR
inline double COSWD = 0.0;     // cosine of WDIR
inline double BVFREQ = 0.0;    // Brunt-Vaisala frequency, at least 1e-10 (1/s)
inline double BVFRISE = 0.0;   // 0.7 BVFREQ, for the stable rise (1/s)
inline double HCOM = 0.0;      // height of the plume centre of mass (m)
inline bool SFCPLUME = false;  // the centre of mass lies in the surface layer (HCOM < 0.1 ZI)

// Restored by reset_model_state().
KORVAN_STATE(stack_met, USCAL, SIGV, SIGW, DTHDZ, PTSTK, URISE, TGRISE, WDIR, FLOWVEC, SINWD, COSWD,
             BVFREQ, BVFRISE, HCOM, SFCPLUME);

}  // namespace korvan
