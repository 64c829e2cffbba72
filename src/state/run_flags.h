// RUN_FLAGS: the state of the run.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline bool FATAL = false;        // an error (type E) was reported
inline bool RUNERR = false;       // an error during the run that ends the hour loop
inline bool ALLOCERR = false;     // an allocation failed
inline bool EVENTRUN = false;     // the control file is an event file (set by the pre-scan)
inline bool RUN = false;          // CO RUNORNOT: true = run, false = set-up only
inline int HRSPROC = 0;           // hours processed in the run window
inline bool PM25_24H = false;     // special processing of 24-hour PM2.5
inline bool NO2_1HR = false;      // special processing of 1-hour NO2
inline bool SO2_1HR = false;      // special processing of 1-hour SO2
inline bool SCIMHOUR = false;     // the hour is a SCIM sample hour
inline bool REPLAYHR = false;     // stored hours are replayed (MAXDCONT pass)
inline bool HRCALC_DONE = false;  // the hour's calculation was made
inline bool MONTHEND = false;     // the hour ends a month
inline bool BLDGWAKE = false;     // the current source is in a building wake
inline bool METDBGHDR = false;    // the meteorological debug listing still lacks the hour's block

// Restored by reset_model_state().
KORVAN_STATE(run_flags, FATAL, RUNERR, ALLOCERR, EVENTRUN, RUN, HRSPROC, PM25_24H, NO2_1HR, SO2_1HR,
             SCIMHOUR, REPLAYHR, HRCALC_DONE, MONTHEND, BLDGWAKE,
             METDBGHDR);

}  // namespace korvan
