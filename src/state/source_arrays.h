// SOURCE_ARRAYS: one entry per source (NSRC), allocated by ALLSETUP. Arrays
// that exist only under a condition say so; code that uses them runs under the
// same condition.
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

// Location, release parameters and initial dimensions (always).
inline Array<double> SRCX;        // x of the source location (m)
inline Array<double> SRCY;        // y of the source location (m)
inline Array<double> ZS;          // base elevation (m)
inline Array<double> QS;          // emission rate
inline Array<double> HS;          // release height above ground (m)
inline Array<double> TS;          // exit temperature (K)
inline Array<double> VS;          // exit velocity (m/s)
inline Array<double> DS;          // stack diameter (m)
inline Array<double> SYINIT;      // initial lateral dimension (m)
inline Array<double> SZINIT;      // initial vertical dimension (m)
inline Array<double> LINEX1;      // LINE: x of the first end point (m)
inline Array<double> LINEY1;      // LINE: y of the first end point (m)
inline Array<double> LINEX2;      // LINE: x of the second end point (m)
inline Array<double> LINEY2;      // LINE: y of the second end point (m)
inline Array<double> LINEWID;     // LINE: width (m)
inline Array<double> CAPFACT;     // capped-stack factor of point sources
inline Array<int> HSGRIDX;        // profile-grid interval holding the release height
inline Array<int> NPD;            // particle size categories of the source
inline Array<Logical> HRQPARM;    // hourly-emission records carry height and dimensions
inline Array<Logical> FLATSRC;    // source elevation given as FLAT
inline Array<Logical> METH2FLAG;  // METHOD_2 given for the source
inline Array<Logical> GEPWARNED;  // the formula-height warning was issued
inline TextArray<> SRCID;         // source identifier (12 characters)
inline TextArray<> SRCTYP;        // source type word (8 characters)
inline Array<char> PARMGIVEN;     // 'Y' once SRCPARAM has been read
inline Array<char> GASGIVEN;      // 'Y' once GASDEPOS has been read
inline TextArray<> QFLAG;         // emission-factor kind (8 characters; blank: constant)

// Building dimensions by 10-degree flow-vector sector, (NSEC, NSRC); only when NSEC > 0.
inline Array<double, 2> BUILDHGT;  // building height (m)
inline Array<double, 2> BUILDWID;  // projected width (m)
inline Array<double, 2> BUILDLEN;  // projected length (m)
inline Array<double, 2> XBADJ;     // along-flow offset of the building from the stack (m)
inline Array<double, 2> YBADJ;     // cross-flow offset (m)

// Emission-rate factors, (NQF, NSRC); only when NQF > 0.
inline Array<double, 2> QFACT;

// Particle inputs per category, (NPDMAX, NSRC); only when NPDMAX > 0.
inline Array<double, 2> APDIAM;  // particle diameter (micrometres)
inline Array<double, 2> APHI;    // mass fraction
inline Array<double, 2> APDENS;  // particle density (g/cm3)
inline Array<double, 2> AVGRAV;  // gravitational settling velocity (m/s)
inline Array<double, 2> ATSTOP;  // stopping time (s)
inline Array<double> CUNFAC;     // (NPDMAX) Cunningham correction factor
inline Array<double> FINEFRAC;   // (NSRC) METHOD_2 fine-particle mass fraction
// Constants of the deposition calculation, set by VDP1 at SO FINISHED.
inline double VAIRMS = 0.0;  // kinematic viscosity of air (m2/s)
inline double VDPHOR = 0.0;  // phoretic velocity added to every particle category (m/s)

// Gas deposition inputs (always).
inline Array<double> PDIFF;   // diffusivity in air (m2/s)
inline Array<double> PDIFFW;  // diffusivity in water (m2/s)
inline Array<double> HENRY;   // Henry's law coefficient
inline Array<double> RCLI;    // cuticle resistance (s/m)

// Area, line and open-pit shapes; only when NVMAX > 0.
inline Array<double> XINIT;  // x side of AREA and OPENPIT; width of LINE (m)
inline Array<double> YINIT;  // y side of AREA and OPENPIT; length of LINE (m)
inline Array<double> ANGLE;  // rotation from north (degrees)
// Vertices, (NVMAX, NSRC); the entry after the last vertex repeats the first.
// Writers go through store_vertex (main/vertex_store.h), which bounds them by NVMAX.
inline Array<double, 2> POLYX;
inline Array<double, 2> POLYY;
inline Array<double> PITROT;   // OPENPIT orientation (degrees)
inline Array<double> PITDEEP;  // OPENPIT effective depth (m)
inline Array<double> AVOLUM;   // OPENPIT volume (m3)
inline Array<double> RADIUS;   // AREACIRC radius (m)
inline Array<int> NVERT;       // number of vertices
inline Array<double> CENTX;    // x of the centroid (m)
inline Array<double> CENTY;    // y of the centroid (m)

// Set-up scratch, released when set-up is complete.
inline TextArray<> SRCLIST;  // (NSRC + 1) source identifiers for member lists (12 characters)
// (NSRC, 13) values stored so far per multi-line SO keyword: 1 BUILDHGT, 2 BUILDWID,
// 4 EMISFACT, 5 PARTDIAM, 6 MASSFRAX, 7 PARTDENS, 10 AREAVERT, 11 BUILDLEN, 12 XBADJ, 13 YBADJ.
inline Array<int, 2> KEYCOUNT;

// In-stack NO2/NOx ratio, (NSRC), -9 when not given; only with PVMRM or OLM.
inline Array<double> NO2_RATIO;

// Restored by reset_model_state().
KORVAN_STATE(source_arrays, SRCX, SRCY, ZS, QS, HS, TS, VS, DS, SYINIT, SZINIT, LINEX1, LINEY1,
             LINEX2, LINEY2, LINEWID, CAPFACT, HSGRIDX, NPD, HRQPARM, FLATSRC, METH2FLAG, GEPWARNED,
             SRCID, SRCTYP, PARMGIVEN, GASGIVEN, QFLAG, BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ,
             QFACT, APDIAM, APHI, APDENS, AVGRAV, ATSTOP, CUNFAC, FINEFRAC, PDIFF, PDIFFW, HENRY,
             RCLI, XINIT, YINIT, ANGLE, POLYX, POLYY, PITROT, PITDEEP, AVOLUM, RADIUS, NVERT, CENTX,
             CENTY, SRCLIST, KEYCOUNT, NO2_RATIO, VAIRMS, VDPHOR);

}  // namespace korvan
