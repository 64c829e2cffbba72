// EVENT_RESULTS: the contributions of the current event; allocated by
// ALLRESULT in an event run.
#pragma once

#include "common/array1.h"
#include "main/model_state.h"

namespace korvan {

inline Array<double> EVSRCSUM;    // (NSRC) each source's contribution summed over the event
inline Array<double, 2> EVHRSRC;  // (24, NSRC) each source's contribution in each hour
inline Array<double> EVHRSUM;     // (24) the event group's value in each hour
inline Array<double> EVHRBACK;    // (24) the background added in each hour

// Restored by reset_model_state().
KORVAN_STATE(event_results, EVSRCSUM, EVHRSRC, EVHRSUM, EVHRBACK);

}  // namespace korvan
