// The hour's source loop, the working copy of a source, the receptor geometry
// and the hand-off of a receptor's value; the source-type drivers it calls.
#pragma once

#include "calc/pitcalc.h"

namespace korvan {

// Copies source ISRC into the working source (CURRENT_SOURCE).
void SETSRC();
// Building dimensions of flow sector IFV of source ISRC and the wake flag
// BLDGWAKE; warns once per source of a stack at or above the formula height.
void WAKFLG();
// Geometry of receptor IRECV relative to the working source and the wind.
void XYDIST(int IRECV);
// Hands HRVAL of source ISRC at receptor IREC on: kept in CHI (in the
// receptor's row RECLOCAL(IREC)) for the hour's NO2 step when an NO2 option is
// on and the hour has ozone, otherwise summed.
// The PVMRM plume values of NO2_WORK are the driver's to store.
void HANDOFF();

// Drivers of the source types: one source ISRC for the hour at this process's
// receptors. For a source with an evaluation file a driver starts the arcs
// (EVLINI) and updates them per receptor (EVALCK); CALC, not the driver,
// completes them (EVALFL) after the driver returns.
void PCALC();  // POINT, POINTCAP, POINTHOR
// The rise set-up of point source ISRC for the hour after METINI, without a
// building wake: fluxes, release height, final rise, penetration fraction and
// the blend distances. The plume volume of the NO2 step rebuilds the plume
// with it; it writes no debug record.
void POINT_RISE_SETUP();
// The rural or urban profiles, mixing height, Monin-Obukhov length and
// friction velocity of source ISRC for the hour (point and volume sources).
void SOURCE_PROFILES();
void VCALC();  // VOLUME
void ACALC();  // AREA, AREAPOLY, AREACIRC, LINE
void OCALC();  // OPENPIT
// The open-pit set-up of source ISRC for the flow direction flowvec and the
// wind frame (sinwd, coswd): the escaping emission and the effective
// rectangle, whose corners and centroid replace the working source's.
struct PitHour {
    bool escapes = false;  // some emission escapes the pit; nothing else is set otherwise
    PitShape pit;          // the actual pit
    PitWind wind;
    double reld = 0.0;     // relative depth
    double pitfra = 0.0;   // effective area over the pit's area
    PitEffective eff;
    double qeff = 0.0;     // emission per unit area of the effective pit
};
PitHour PIT_SETUP(double flowvec, double sinwd, double coswd);
// Sigma-z of the area-type plumes at distance XARG.
void ADISZ(double XARG);

}  // namespace korvan
