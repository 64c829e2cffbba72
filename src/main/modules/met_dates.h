// MET_DATES: the hour's date keys.
#pragma once

namespace korvan {

inline int IHOUR = 0;        // hour of the day
inline int KURDAT = 0;       // date key of the hour, YYMMDDHH (0 during set-up reads)
inline int IYY = 0;          // year of the record, two or four digits
inline int IMM = 0;          // month
inline int IDD = 0;          // day of the month
inline int PRVKURDAT = 0;    // KURDAT of the previous record
inline int PRVHOUR = 0;      // hour of the previous record
inline bool USEDOW = false;  // a day-of-week qualifier is in use

}  // namespace korvan
