// The two cavity sources of the downwash model at a receptor: which of the
// primary plume and the two cavity sources contribute, how the captured mass is
// shared between the cavity sources and their geometry and sigmas.
#pragma once

#include "calc/prime.h"
#include "calc/wake_tables.h"

namespace korvan::prime {

// One entry per plume: 1 primary, 2 outer cavity source, 3 inner cavity source.
struct CavityPlumes {
    Table1<3> QC;   // share of the plume (entries 2 and 3 set here)
    Table1<3> HC;   // release height (m)
    Table1<3> YRC;  // crosswind distance from the plume's centre line (m)
    Table1<3> ZRC;  // receptor height for the plume (m)
    Table1<3> SZC;  // sigma-z at the receptor (m)
    Table1<3> SYC;  // sigma-y at the receptor (m)
    int N1 = 1;     // first plume to sum
    int N2 = 1;     // last plume to sum (N1 > N2: none)
};

// For a receptor X downwind and Y across from the stack at height Z: sets
// entries 2 and 3 and N1, N2 of c (entry 1 is the caller's) and returns the
// captured fraction FQCAV.
double CAV_SRC(const WakeData& w, const WakeMet& m, double X, double Y, double Z,
               CavityPlumes& c);

}  // namespace korvan::prime
