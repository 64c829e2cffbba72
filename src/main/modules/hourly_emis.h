// HOURLY_EMIS: the hourly emission file and the hour's emission values.
#pragma once

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline bool HRLYEMIS = false;  // some source takes its emissions from the hourly file
inline int HQLINE = 0;         // records read from the hourly emission file
inline double QHOUR = 0.0;     // emission rate of the current source for the hour

// Event run: each source's values for each hour of the event day, (NSRC, 24).
inline Array<double, 2> DAYHRQ;   // emission rate
inline Array<double, 2> DAYHRTS;  // exit temperature
inline Array<double, 2> DAYHRVS;  // exit velocity
inline Array<double, 2> DAYHRHS;  // release height
inline Array<double, 2> DAYHRSY;  // initial lateral dimension
inline Array<double, 2> DAYHRSZ;  // initial vertical dimension

// Restored by reset_model_state().
KORVAN_STATE(hourly_emis, HRLYEMIS, HQLINE, QHOUR, DAYHRQ, DAYHRTS, DAYHRVS, DAYHRHS, DAYHRSY, DAYHRSZ);

}  // namespace korvan
