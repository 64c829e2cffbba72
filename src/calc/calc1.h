// The hour's source loop, the working copy of a source, the receptor geometry
// and the hand-off of a receptor's value; the source-type drivers it calls.
#pragma once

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
// The rural or urban profiles, mixing height, Monin-Obukhov length and
// friction velocity of source ISRC for the hour (point and volume sources).
void SOURCE_PROFILES();
void VCALC();  // VOLUME
void ACALC();  // AREA, AREAPOLY, AREACIRC, LINE
void OCALC();  // OPENPIT
// Sigma-z of the area-type plumes at distance XARG.
void ADISZ(double XARG);

}  // namespace korvan
