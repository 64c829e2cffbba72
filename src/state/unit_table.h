// UNIT_TABLE: the fixed unit numbers of the program's own files.
#pragma once

namespace korvan {

inline constexpr int UNIT_INP = 7;        // control file "korvan.inp"
inline constexpr int UNIT_OUT = 8;        // report "korvan.out"
inline constexpr int UNIT_PVMRMDBG = 9;   // PVMRM debug file
inline constexpr int UNIT_MSGTMP = 10;    // message scratch file "ERRMSG.TMP"
inline constexpr int UNIT_ERRLST = 11;    // error listing (ERRORFIL)
inline constexpr int UNIT_SAVE = 12;      // restart file written, first name
inline constexpr int UNIT_BKGRND = 13;    // hourly background file
inline constexpr int UNIT_SAVE2 = 14;     // restart file written, second name
inline constexpr int UNIT_INIT = 15;      // restart file read at start
inline constexpr int UNIT_HOUREMIS = 16;  // hourly emission file
inline constexpr int UNIT_EVFILE = 17;    // event file for a later event run
inline constexpr int UNIT_EVTMP = 18;     // event runstream scratch file "EVENT.TMP"
inline constexpr int UNIT_SURF = 19;      // surface meteorological file
inline constexpr int UNIT_INCL = 20;      // INCLUDED runstream file
inline constexpr int UNIT_PROF = 21;      // profile meteorological file
inline constexpr int UNIT_SCIMSFC = 22;   // SCIM surface listing
inline constexpr int UNIT_SCIMPRF = 23;   // SCIM profile listing
inline constexpr int UNIT_MODDBG = 24;    // MODEL debug file
inline constexpr int UNIT_METDBG = 25;    // METEOR debug file
inline constexpr int UNIT_SUMM = 27;      // summary file (SUMMFILE)
inline constexpr int UNIT_OZONE = 28;     // hourly ozone file
inline constexpr int UNIT_GDEP = 29;      // gas deposition debug file "GDEP.DAT"
inline constexpr int UNIT_PDEP = 30;      // particle deposition debug file "PDEP.DAT"

}  // namespace korvan
