// MET_DATES: the hour's date keys.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline int IHOUR = 0;           // hour of the day
inline int IYY = 0;             // year of the record, two or four digits as read, two after set-up
inline int IMM = 0;             // month
inline int IDD = 0;             // day of the month
inline int IYYYY = 0;           // four-digit year
inline int JDAY = 0;            // day of the year
inline int KURDAT = 0;          // date key YYMMDDHH (0 during set-up reads)
inline int KURDAT4 = 0;         // date key YYYYMMDDHH
inline int SEASNO = 0;          // season 1 (winter) to 4 (autumn)
inline int DOWCLASS = 1;        // day class: 1 weekday, 2 Saturday, 3 Sunday
inline int DOW7 = 1;            // day of the week, 1 Monday to 7 Sunday
inline bool LEAPYRFLG = false;  // IYYYY is a leap year
inline int PRVKURDAT = 0;       // KURDAT of the previous record
inline int PRVHOUR = 0;         // hour of the previous record
inline int PRVYYYY = 0;         // four-digit year of the previous record
inline int PRVJDAY = 0;         // day of the year of the previous record
inline int PRFYY = 0;           // year of the hour's profile levels
inline int PRFMM = 0;           // month of the profile levels
inline int PRFDD = 0;           // day of the profile levels
inline int PRFHH = 0;           // hour of the profile levels
inline int PRFKEY = 0;          // profile date key YYMMDDHH
inline bool USEDOW = false;     // a day-of-week qualifier is in use

// Restored by reset_model_state().
KORVAN_STATE(met_dates, IHOUR, IYY, IMM, IDD, PRVKURDAT, PRVHOUR, USEDOW, IYYYY, JDAY, KURDAT,
             KURDAT4, SEASNO, DOWCLASS, DOW7, LEAPYRFLG, PRVYYYY, PRVJDAY, PRFYY, PRFMM, PRFDD,
             PRFHH, PRFKEY);

}  // namespace korvan
