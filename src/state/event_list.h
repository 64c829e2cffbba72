// EVENT_LIST: the events of an event run.
#pragma once

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline int EVINDEX = 0;  // index of the current event
inline int NEVENTS = 0;  // events defined by the EV pathway

// The EVENTOUT choice of an event run.
inline bool EVSOCONT = false;  // source contributions only (SOCONT)
inline bool EVDETAIL = false;  // hourly values of each source (DETAIL)

// The events (NEVE), allocated by ALLSETUP in an event run.
inline Array<int> EVPERIOD;    // averaging period of the event (hours)
inline Array<int> EVENDDATE;   // end date and hour of the event
inline Array<int> EVJULDAY;    // day of year of the event end
inline Array<int> EVGROUPIX;   // index of the event's source group
inline TextArray<> EVNAME;     // event name (10 characters)
inline TextArray<> EVGROUPID;  // identifier of the event's source group (8 characters)

// Restored by reset_model_state().
KORVAN_STATE(event_list, EVINDEX, NEVENTS, EVSOCONT, EVDETAIL, EVPERIOD, EVENDDATE, EVJULDAY,
             EVGROUPIX, EVNAME, EVGROUPID);

}  // namespace korvan
