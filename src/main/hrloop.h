// The hour loop of an hour run.
#pragma once

namespace korvan {

// Steps through the meteorological data hour by hour: counts every hour of
// the run window on a selected day as calm, missing, zero mixing height or
// computed, gathers the hour's sums, closes the averaging periods, days and
// years that end with it, and ends at the end of the window or the data, or
// at a run error. Collective: every process runs it, and a run error on any
// process ends it on all of them at the same hour.
void HRLOOP();

}  // namespace korvan
