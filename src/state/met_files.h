// MET_FILES: meteorological file names, formats and header values.
#pragma once

#include <array>
#include <string>

#include "common/text.h"
#include "state/model_state.h"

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
// Header fields of the surface file.
inline std::string HDRLON = std::string(10, ' ');  // longitude text
inline std::string METVERS = std::string(6, ' ');  // preprocessor version

// Stations (SURFDATA, UAIRDATA, SITEDATA) and the profile base (PROFBASE).
inline int SFSTAID = 0;                // surface station identifier
inline std::string SFSTANAM(40, ' ');  // surface station name
inline int UASTAID = 0;                // upper-air station identifier
inline int UASTAYR = 0;                // upper-air data year, four digits
inline std::string UASTANAM(40, ' ');  // upper-air station name
inline int OSSTAID = 0;                // on-site station identifier
inline int OSSTAYR = 0;                // on-site data year, as typed
inline std::string OSSTANAM(40, ' ');  // on-site station name
inline double OSSTAX = 0.0;            // on-site station x (m)
inline double OSSTAY = 0.0;            // on-site station y (m)
inline double BASELEV = 0.0;           // base elevation of the profiles (m above sea level)

// UCAT(1..5): upper bounds of the wind-speed categories 1 to 5 (m/s); index 0
// is unused. Category 6 lies above the fifth bound.
inline constexpr std::array<double, 6> UCAT_DEFAULT = {0.0, 1.54, 3.09, 5.14, 8.23, 10.8};
inline std::array<double, 6> UCAT = UCAT_DEFAULT;

inline bool NADADJ = false;    // the current surface record holds "NAD" or "ADJ"
inline bool VERSOK = false;    // the preprocessor version was already warned about
inline bool PLVLWARN = false;  // the warning on too many profile levels was issued
inline int NW394 = 0;          // W394 warnings (surface file without the adjustment marker)
// The surface reader takes each record once as text and once as values: the
// line last taken from the surface file, and whether the next read takes it again.
inline std::string SFCLINE;
inline bool SFCHELD = false;

// The two-digit-year window, fixed by the pre-scan from ME SURFDATA: a
// two-digit year below YRPIVOT belongs to the century after CENTURY.
// SFSTAYR holds the year as typed after the pre-scan and the four-digit year
// once the SURFDATA line is read.
inline int SFSTAYR = 0;   // year given on SURFDATA
inline int CENTURY = 19;  // century of two-digit years at or above YRPIVOT
inline int YRPIVOT = 50;  // two-digit years below it belong to the next century

// Restored by reset_model_state().
KORVAN_STATE(met_files, HDRLAT, SFCFILNAM, PRFFILNAM, SFCFMT, PRFFMT, SFSTAX, SFSTAY, UASTAX,
             UASTAY, ROTANG, NADADJ, VERSOK, PLVLWARN, NW394, SFSTAYR, CENTURY, YRPIVOT, HDRLON,
             METVERS, SFSTAID, SFSTANAM, UASTAID, UASTAYR, UASTANAM, OSSTAID, OSSTAYR, OSSTANAM,
             OSSTAX, OSSTAY, BASELEV, UCAT, SFCLINE, SFCHELD);

}  // namespace korvan
