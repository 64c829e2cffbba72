// MET_FILES: meteorological file names, formats and header values.
#pragma once

#include <string>

#include "common/text.h"
#include "main/model_state.h"

namespace korvan {

inline std::string HDRLAT = std::string(10, ' ');  // latitude text of the surface-file header
inline std::string SFCFILNAM(200, ' ');            // surface file name
inline std::string PRFFILNAM(200, ' ');            // profile file name
inline std::string SFCFMT = fixed("FREE", 200);    // surface file read format
inline std::string PRFFMT = fixed("FREE", 200);    // profile file read format
inline double SFSTAX = 0.0;                        // surface station x (m)
inline double SFSTAY = 0.0;                        // surface station y (m)
inline double UASTAX = 0.0;                        // upper-air station x (m)
inline double UASTAY = 0.0;                        // upper-air station y (m)
inline double ROTANG = 0.0;                        // wind-direction rotation (degrees)
inline bool NADADJ = false;    // the current surface record holds "NAD" or "ADJ"
inline bool VERSOK = false;    // the preprocessor version was already warned about
inline bool PLVLWARN = false;  // the warning on too many profile levels was issued
inline int NW394 = 0;          // W394 warnings (surface file without the adjustment marker)

// The two-digit-year window, fixed by the pre-scan from ME SURFDATA: a
// two-digit year below YRPIVOT belongs to the century after CENTURY.
inline int SFSTAYR = 0;   // year given on SURFDATA
inline int CENTURY = 19;  // century of two-digit years at or above YRPIVOT
inline int YRPIVOT = 50;  // two-digit years below it belong to the next century

// Restored by reset_model_state().
KORVAN_STATE(met_files, HDRLAT, SFCFILNAM, PRFFILNAM, SFCFMT, PRFFMT, SFSTAX, SFSTAY, UASTAX,
             UASTAY, ROTANG, NADADJ, VERSOK, PLVLWARN, NW394, SFSTAYR, CENTURY, YRPIVOT);

}  // namespace korvan
