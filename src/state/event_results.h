// EVENT_SUMS: the contributions of the current event, and the event day's
// background and ozone; allocated by ALLRESULT in an event run. All values are
// of the run's first output type.
#pragma once

#include <string>

#include "common/array1.h"
#include "common/logical.h"
#include "state/model_state.h"

namespace korvan {

inline Array<double, 2> EV_HRSRCVAL;  // (24, NSRC) each source's value in each hour of the day
inline Array<double> EV_SRCVAL;       // (NSRC) each source's sum over the event; its average after AVEREV
inline Array<double> EV_HRGRPVAL;     // (24) the group's value in each hour, background included
inline Array<double> EV_HRBGVAL;      // (24) the background added in each hour
inline double EV_GRPVAL = 0.0;        // the group's sum over the event; its average after AVEREV
inline double EV_BGVAL = 0.0;         // the background's sum over the event; its average after AVEREV
inline int EV_NHRS = 0;               // hours of the event
inline int EV_NCALM = 0;              // of them calm
inline int EV_NMISS = 0;              // of them missing
inline int EV_STARTHR = 0;            // first hour of day of the event
inline int EV_ENDHR = 0;              // last hour of day of the event

// The event day's background and ozone, one row per hour of the day.
inline Array<double> DAYHRBG;     // (24) background (ug/m3)
inline Array<double> DAYHRO3;     // (24) ozone (ug/m3)
inline Array<Logical> DAYO3MISS;  // (24) the hour's ozone is missing, with no substitute

// The day reader takes each profile record once for its date and once for its
// values: the line last taken from the profile file, and whether the next read
// takes it again.
inline std::string EVPRFLINE;
inline bool EVPRFHELD = false;

// Restored by reset_model_state().
KORVAN_STATE(event_results, EV_HRSRCVAL, EV_SRCVAL, EV_HRGRPVAL, EV_HRBGVAL, EV_GRPVAL, EV_BGVAL,
             EV_NHRS, EV_NCALM, EV_NMISS, EV_STARTHR, EV_ENDHR, DAYHRBG, DAYHRO3, DAYO3MISS,
             EVPRFLINE, EVPRFHELD);

}  // namespace korvan
