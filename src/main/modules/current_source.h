// CURRENT_SOURCE: the working copy of one source's parameters for the hour.
#pragma once

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline int ISRC = 0;             // current source index
inline double GASDRYDEPL = 1.0;  // dry depletion factor of a gas plume (1: none)
inline double GASWETDEPL = 1.0;  // wet depletion factor of a gas plume (1: none)
inline double ZRDEP = 0.0;       // reference height of the deposition flux (m); set each hour

// Per particle category of the current source (NPDMAX); only when NPDMAX > 0.
// Rewritten for each source and hour.
inline Array<double> ESCFRAC;     // open-pit escape fraction
inline Array<double> QADJCAT;     // open-pit emission after the escape fraction
inline Array<double> CATDIAM;     // copy of the source's APDIAM
inline Array<double> CATFRAC;     // copy of the source's APHI (an open pit adjusts it)
inline Array<double> CATDENS;     // copy of the source's APDENS
inline Array<double> CATGRAV;     // copy of the source's AVGRAV
inline Array<double> CATSTOP;     // copy of the source's ATSTOP
inline Array<double> SCHMIDT;     // Schmidt number for the hour
inline Array<double> VDEPCAT;     // dry deposition velocity for the hour (m/s)
inline Array<double> CATWETDEPL;  // wet depletion factor (1: none)
inline Array<double> CATDRYDEPL;  // dry depletion factor (1: none)
inline Array<double> PSCVRT;      // wet scavenging rate for the hour (1/s)
inline Array<double> PWASHOUT;    // washout coefficient for the hour
inline Array<double> PCOLLEFF;    // collection efficiency for the hour (at most 1)

// Area integration of the current source (NVMAX); only when NVMAX > 0.
inline Array<double> AREAXV;     // along-wind coordinate of each upwind vertex
inline Array<double> AREAYV;     // cross-wind coordinate of those vertices
inline Array<double> AREAYS;     // cross-wind coordinate scaled by the lateral dispersion
inline Array<double> AREAERF;    // lateral integral value at each of those vertices
inline Array<double> AREASIDE1;  // work array of the side integration
inline Array<double> AREASIDE2;  // work array of the side integration
// Vertices of the current source, copied from its column of POLYX and POLYY.
inline Array<double> POLYX_CUR;
inline Array<double> POLYY_CUR;
inline Array<double, 2> AREAROT;  // (NVMAX, 2) vertices relative to the receptor in wind axes

// Restored by reset_model_state().
KORVAN_STATE(current_source, ISRC, GASDRYDEPL, GASWETDEPL, ESCFRAC, QADJCAT, CATDIAM, CATFRAC,
             CATDENS, CATGRAV, CATSTOP, SCHMIDT, VDEPCAT, CATWETDEPL, CATDRYDEPL, PSCVRT, PWASHOUT,
             PCOLLEFF, AREAXV, AREAYV, AREAYS, AREAERF, AREASIDE1, AREASIDE2, POLYX_CUR, POLYY_CUR,
             AREAROT, ZRDEP);

}  // namespace korvan
