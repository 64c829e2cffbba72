// The event loop's hour steps and the readers of an event day.
#pragma once

namespace korvan {

// Restores hour IHOUR of the event day from the day stores and sets the hour up.
void EV_METEXT();
// Computes the sources of the current event's group at its receptor for hour IHOUR.
void EVCALC();

// Reads the next day of the surface and profile files into the day stores;
// EOFHIT at the end of either file. The date keys are those of the last hour read.
void MEREAD();
// Reads the next day of the hourly emission file into the day arrays.
void EV_HRQREAD();
// Reads the next day of the hourly background file, or takes the table's values.
void BGREAD();
// Reads the next day of the hourly ozone file, or takes the table's values;
// first is true on the first day of the run.
void O3READ(bool first);

}  // namespace korvan
