// The plume tests read each source's values at each receptor from CHI: an
// NO2 option with ozone makes the drivers keep them there instead of summing.
#pragma once

#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"

namespace korvan::testing {

// CHI for `ntyp` output types, and this process computing receptors
// 1..nrecproc in order. False when an array could not be had.
[[nodiscard]] inline bool values_kept_in_chi(int ntyp, int nrecproc) {
    PVMRM = true;
    O3GAP = false;
    CHI.deallocate();
    RECLIST.deallocate();
    RECLOCAL.deallocate();
    if (!CHI.allocate(NREC, NSRC, ntyp) || !RECLIST.allocate(NREC) || !RECLOCAL.allocate(NREC))
        return false;
    NRECPROC = nrecproc;
    for (int r = 1; r <= nrecproc; ++r) RECLIST(r) = RECLOCAL(r) = r;
    return true;
}

}  // namespace korvan::testing
