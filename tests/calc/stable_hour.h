// The hour of the plume tests: stable, rural, constant profiles, the wind from
// the west carrying the plume toward +x.
#pragma once

#include "state/grid_profiles.h"
#include "state/met_files.h"
#include "state/surface_hour.h"

namespace korvan::testing {

inline void constant_stable_hour() {
    STABFLG = true;
    CONVFLG = false;
    ZI = ZIMCH = 2000.0;
    MOLEN = 100.0;
    FRICVEL = 0.3;
    BASELEV = 0.0;
    GPWS.fill(3.0);
    GPWD.fill(270.0);
    GPSV.fill(0.5);
    GPSW.fill(0.3);
    GPTG.fill(0.02);
    GPPT.fill(290.0);
    WSBLZI = 3.0;
    SWBLZI = 0.3;
}

}  // namespace korvan::testing
