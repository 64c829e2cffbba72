// The hour loop of an hour run.
#pragma once

namespace korvan {

// Steps through the meteorological data hour by hour, computing and summing
// every hour of the run window.
void HRLOOP();

}  // namespace korvan
