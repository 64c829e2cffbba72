// RUN_WINDOW: the run window and the day selection.
#pragma once

#include <array>
#include <string>

#include "state/model_state.h"

namespace korvan {

inline int ISDATE = 0;               // first hour of the window, YYYYMMDDHH
inline int IENDDATE = 2147123124;    // last hour of the window, YYYYMMDDHH
inline bool STARTEND_GIVEN = false;  // the ME pathway had a STARTEND keyword
inline int STYR = 0;                 // start year (four digits)
inline int STMON = 0;                // start month
inline int STDAY = 0;                // start day
inline int STHR = 0;                 // start hour
inline int ENYR = 9999;              // end year
inline int ENMON = 99;               // end month
inline int ENDAY = 99;               // end day
inline int ENHR = 24;                // end hour
inline int STJDAY = 0;               // day of year of the start date
inline int ENJDAY = 366;             // day of year of the end date
inline int NUMYRS = 0;               // complete modelled years
inline int HRSAFTYE = 0;             // hours read since the last year end
inline int HOURSLOT = 0;             // slot of the hour in the per-hour stores
inline int YEARSLOT = 0;             // slot of the year in the per-hour stores
inline bool SCIMLIST = false;        // SCIM listing files requested

// The year end, the selected hours and the SCIM sampling.
inline int YEMON = 0;                     // month at which each modelled year ends
inline int YEDAY = 0;                     // day at which each modelled year ends
inline int YEHOUR = 0;                    // hour at which each modelled year ends
inline int NHRSEL = 0;                    // hours selected in the SURFDATA year
inline int SCIMHR1 = 0;                   // SCIM: first sampled hour (1 to 24)
inline int NREGINT = 0;                   // SCIM: sampling interval (hours)
inline int SCIMFIRSTREC = 0;              // SCIM: surface-record number of the first sampled hour
inline std::string SCIMSFCFIL(200, ' ');  // SCIM surface listing name, as typed
inline std::string SCIMPRFFIL(200, ' ');  // SCIM profile listing name, as typed

// The day tables, 1 where the day is modelled, 0 where it is skipped; index 0
// is unused. DAYSEL numbers the days of a common year and DAYSELLP those of a
// leap year: a month/day entry of DAYRANGE marks its date in both, a
// day-of-year entry marks the same number in both. An event run keeps its
// event days in DAYSEL alone. DAYSELECTED (met/meset.h) picks the table.
inline std::array<int, 367> DAYSEL = [] {
    std::array<int, 367> a{};
    a.fill(1);
    return a;
}();
inline std::array<int, 367> DAYSELLP = [] {
    std::array<int, 367> a{};
    a.fill(1);
    return a;
}();

// Restored by reset_model_state().
KORVAN_STATE(run_window, ISDATE, IENDDATE, STARTEND_GIVEN, STYR, STMON, STDAY, STHR, ENYR, ENMON,
             ENDAY, ENHR, STJDAY, ENJDAY, NUMYRS, HRSAFTYE, HOURSLOT, YEARSLOT, SCIMLIST, DAYSEL,
             YEMON, YEDAY, YEHOUR, NHRSEL, SCIMHR1, NREGINT, SCIMSFCFIL, SCIMPRFFIL, DAYSELLP,
             SCIMFIRSTREC);

}  // namespace korvan
