// CURRENT_SOURCE: the working copy of one source's parameters for the hour.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline int ISRC = 0;  // current source index

// The working copy of source ISRC, filled by SETSRC at the start of every
// driver call. The names carry _CUR where the source arrays use the plain
// name. Fields that the source's type does not set keep the previous
// source's values and are not read for this type.
inline double SRCX_CUR = 0.0;     // source x (m)
inline double SRCY_CUR = 0.0;     // source y (m)
inline double ZS_CUR = 0.0;       // base elevation (m)
inline double QS_CUR = 0.0;       // emission rate before the emission factor
inline double HS_CUR = 0.0;       // release height (m); 0 for OPENPIT
inline double TS_CUR = 0.0;       // exit temperature as input (K; negative: excess over ambient)
inline double VS_CUR = 0.0;       // exit velocity (m/s)
inline double DS_CUR = 0.0;       // stack inside diameter (m)
inline double CAPFACT_CUR = 0.0;  // capped-stack factor; 1 for POINT and POINTHOR
inline double SYINIT_CUR = 0.0;   // initial lateral dimension (m)
inline double SZINIT_CUR = 0.0;   // initial vertical dimension (m)
inline double VOLEXCL = 0.0;      // radius around a volume source inside which receptors get nothing (m)
inline double XINIT_CUR = 0.0;    // x side (AREA, OPENPIT), width (LINE), root of the area
inline double YINIT_CUR = 0.0;    // y side (AREA, OPENPIT), length (LINE), root of the area
inline double ANGLE_CUR = 0.0;    // rotation from north (degrees)
inline double CENTX_CUR = 0.0;    // centroid x (m)
inline double CENTY_CUR = 0.0;    // centroid y (m)
inline int NVERT_CUR = 0;         // vertex count
inline double PITRELH = 0.0;      // release height of an open pit (m)
inline double PITDEEP_CUR = 0.0;  // effective pit depth (m)
inline double PITROT_CUR = 0.0;   // pit orientation (degrees)
inline double PITLONG = 0.0;      // longer pit side (m)
inline double PITSHORT = 0.0;     // shorter pit side (m)
inline int NPD_CUR = 0;           // particle size categories (0: gas)

// Building of the hour's flow sector, set by WAKFLG (BLDGWAKE is a run flag).
inline int IFV = 0;          // 10-degree flow-vector sector, 1 to 36
inline double BH = 0.0;      // building height (m)
inline double BW = 0.0;      // building width (m)
inline double BL = 0.0;      // building length (m)
inline double XADJ = 0.0;    // along-flow offset of the building from the stack (m)
inline double YADJ = 0.0;    // cross-flow offset (m)
inline double BHWMIN = 0.0;  // min(BH, BW) (m)
inline double BHWMAX = 0.0;  // min(max(BH, BW), 8 BHWMIN) (m)
inline double BSCALE = 0.0;  // wake scale length BHWMIN^(2/3) BHWMAX^(1/3) (m)

// Geometry of the current receptor, set by XYDIST.
inline double RECX = 0.0;        // receptor x (m)
inline double RECY = 0.0;        // receptor y (m)
inline double RECZELEV = 0.0;    // terrain elevation (m)
inline double RECZHILL = 0.0;    // hill height scale (m)
inline double RECZFLAG = 0.0;    // flagpole height (m)
inline double XDIST = 0.0;       // downwind distance along the hour's wind (m)
inline double YDIST = 0.0;       // crosswind distance from the plume axis (m)
inline double DISTR = 0.0;       // radial source-receptor distance (m)
inline double ZRECBASE = 0.0;    // receptor height above the source base (m)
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

// Vertices of the current source, copied from its column of POLYX and POLYY.
inline Array<double> POLYX_CUR;
inline Array<double> POLYY_CUR;

// Restored by reset_model_state().
KORVAN_STATE(current_source, ISRC, SRCX_CUR, SRCY_CUR, ZS_CUR, QS_CUR, HS_CUR, TS_CUR, VS_CUR,
             DS_CUR, CAPFACT_CUR, SYINIT_CUR, SZINIT_CUR, XINIT_CUR, YINIT_CUR, ANGLE_CUR,
             CENTX_CUR, CENTY_CUR, NVERT_CUR, PITRELH, PITDEEP_CUR, PITROT_CUR, PITLONG, PITSHORT,
             NPD_CUR, IFV, BH, BW, BL, XADJ, YADJ, BHWMIN, BHWMAX, BSCALE, RECX, RECY, RECZELEV,
             RECZHILL, RECZFLAG, XDIST, YDIST, DISTR, ZRECBASE, GASDRYDEPL, GASWETDEPL, ESCFRAC,
             QADJCAT, CATDIAM, CATFRAC, CATDENS, CATGRAV, CATSTOP, SCHMIDT, VDEPCAT, CATWETDEPL,
             CATDRYDEPL, PSCVRT, PWASHOUT, PCOLLEFF, POLYX_CUR,
             POLYY_CUR, ZRDEP, VOLEXCL);

}  // namespace korvan
