// MET_DATES: the hour's date keys.
#pragma once

#include "main/model_state.h"

namespace korvan {

inline int IHOUR = 0;        // hour of the day
inline int IYY = 0;          // year of the record, two or four digits
inline int IMM = 0;          // month
inline int IDD = 0;          // day of the month
inline int PRVKURDAT = 0;    // KURDAT of the previous record
inline int PRVHOUR = 0;      // hour of the previous record
inline bool USEDOW = false;  // a day-of-week qualifier is in use

// Restored by reset_model_state().
KORVAN_STATE(met_dates, IHOUR, IYY, IMM, IDD, PRVKURDAT, PRVHOUR, USEDOW);

}  // namespace korvan
