// BACKGROUND_O3: the hour's background concentration and the hour's ozone.
#pragma once

#include <string>

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline bool BGRDON = false;             // background concentrations are added
inline bool BGHRLY = false;             // an hourly background file is used
inline bool BGSUBHR = false;            // the hour's background is a substitute
inline double BGHOUR = 0.0;             // the hour's background concentration (ug/m3)
inline int NBGVAL = 0;                  // background table values given
inline std::string BGVARTYP(8, ' ');    // qualifier of the background table
inline std::string BGUNITS(200, ' ');   // units of the background values ("PPM", "PPB", "UG/M3")
inline int BGLINE = 0;                  // records read from the background file
inline bool USEO3VAL = false;           // an O3VALUES line was read
inline bool O3GAP = false;              // the hour's ozone is missing
inline double O3BACK = -999.0;          // background ozone value (-999: none given)
inline double O3CONC = -999.0;          // the hour's ozone
inline int O3LINE = 0;                  // records read from the ozone file
inline int NO3VAL = 0;                  // O3VALUES values stored so far over all lines
inline std::string O3VUNITS(200, ' ');  // units of the O3VALUES values ("PPM", "PPB", "UG/M3")

inline Array<double> O3TABLE;  // (NO3F) O3VALUES ozone table
inline Array<double> BGTABLE;  // (NBF) table of non-hourly background values

// Restored by reset_model_state().
KORVAN_STATE(background_o3, BGRDON, BGHRLY, BGSUBHR, NBGVAL, BGVARTYP, BGLINE, USEO3VAL, O3GAP,
             O3BACK, O3CONC, O3LINE, NO3VAL, O3VUNITS, O3TABLE, BGTABLE, BGUNITS, BGHOUR);

}  // namespace korvan
