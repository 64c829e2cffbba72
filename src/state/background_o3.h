// BACKGROUND_O3: the hour's background concentration and the hour's ozone.
#pragma once

#include <string>

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline bool BGRDON = false;                // background concentrations are added
inline bool BGHRLY = false;                // an hourly background file is used
inline bool BGSUBHR = false;               // the hour's background is a substitute
inline double BGHOUR = 0.0;                // the hour's background concentration (ug/m3)
inline int NBGVAL = 0;                     // background table values given
inline std::string BGVARTYP(8, ' ');       // qualifier of the background table
inline std::string BGPREVTYP(8, ' ');      // qualifier of the previous BACKGRND line
inline std::string BGUNITS(200, ' ');      // units of the background values ("PPM", "PPB", "UG/M3")
inline std::string BGFILE_NAME(200, ' ');  // name of the hourly background file, as typed
inline std::string BGFMT(200, ' ');        // its read layout, or "FREE"
inline int BGDATE = 0;                     // date key of the last background record (0 before it)
inline int BGLINE = 0;                     // records read from the background file
inline bool USEO3VAL = false;              // an O3VALUES line was read
inline bool O3GAP = false;                 // the hour's ozone is missing
inline double O3BACK = -999.0;             // background ozone value (-999: none given)
inline double O3CONC = -999.0;             // the hour's ozone
inline int O3LINE = 0;                     // records read from the ozone file
inline int NO3VAL = 0;                     // O3VALUES values stored so far over all lines
inline std::string O3VARTYP(8, ' ');       // qualifier of the O3VALUES table
inline std::string O3VUNITS(200, ' ');     // units of the O3VALUES values ("PPM", "PPB", "UG/M3")
inline std::string O3FILE_NAME(200, ' ');  // name of the hourly ozone file, as typed
inline std::string O3UNITS(200, ' ');      // units of the ozone file values
inline std::string O3FMT(200, ' ');        // read layout of the ozone file, or "FREE"

inline Array<double> O3TABLE;  // (NO3F) O3VALUES ozone table
inline Array<double> BGTABLE;  // (NBF) table of non-hourly background values

// Ozone of the latest hour of each hour of the day taken from the ozone file
// (0 when it had none), for the floor of stable hours; 78.4 until then.
inline Array<double> O3PAST24 = [] {
    Array<double> a;
    a.allocate(24);
    a.fill(78.4);
    return a;
}();

// Restored by reset_model_state().
KORVAN_STATE(background_o3, BGRDON, BGHRLY, BGSUBHR, NBGVAL, BGVARTYP, BGPREVTYP, BGLINE,
             BGFILE_NAME, BGFMT, BGDATE, USEO3VAL, O3GAP, O3BACK, O3CONC, O3LINE, NO3VAL, O3VARTYP,
             O3VUNITS, O3FILE_NAME, O3UNITS, O3FMT, O3TABLE, BGTABLE, BGUNITS, BGHOUR, O3PAST24);

}  // namespace korvan
