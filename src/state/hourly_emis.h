// HOURLY_EMIS: the hourly emission file and the hour's emission values.
#pragma once

#include <string>

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline bool HRLYEMIS = false;                // some source takes its emissions from the hourly file
inline std::string HOUREMIS_NAME(200, ' ');  // name of the hourly emission file, as typed
inline int HQLINE = 0;                       // records read from the hourly emission file
// Start column of the hourly file's records, fixed by its first record as a
// runstream's first line fixes the runstream's; kept apart from the
// runstream's own, which the set-up read must not change.
inline int HQLOCB = 1;

// The record just read.
inline double HRQEM = 0.0;  // emission rate (g/s; per square metre for area types)
inline double HRTS = 0.0;   // exit temperature (K), point types
inline double HRVS = 0.0;   // exit velocity (m/s), point types
inline double HRHS = 0.0;   // release height (m), long form
inline double HRSY = 0.0;   // initial lateral dimension (m), VOLUME long form
inline double HRSZ = 0.0;   // initial vertical dimension (m), long form
inline int HRQDATE = 0;     // date key YYYYMMDDHH of the record (-1: not a date)

inline double QHOUR = 0.0;  // the current source's rate for the hour after its emission factor

// Event run: each source's values for each hour of the event day, (NSRC, 24).
inline Array<double, 2> DAYHRQ;   // emission rate
inline Array<double, 2> DAYHRTS;  // exit temperature
inline Array<double, 2> DAYHRVS;  // exit velocity
inline Array<double, 2> DAYHRHS;  // release height
inline Array<double, 2> DAYHRSY;  // initial lateral dimension
inline Array<double, 2> DAYHRSZ;  // initial vertical dimension

// Restored by reset_model_state().
KORVAN_STATE(hourly_emis, HRLYEMIS, HOUREMIS_NAME, HQLINE, HQLOCB, HRQEM, HRTS, HRVS, HRHS, HRSY,
             HRSZ, HRQDATE, QHOUR, DAYHRQ, DAYHRTS, DAYHRVS, DAYHRHS, DAYHRSY, DAYHRSZ);

}  // namespace korvan
