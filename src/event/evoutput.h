// The sums of an event and its report.
#pragma once

namespace korvan {

// Adds the current source's value of hour IHOUR (HRVAL(1)) to the event sums.
void EV_SUMVAL();
// Turns the sums of a multi-hour concentration event into averages.
void AVEREV();
// Prints the current event's report (SOCONT or DETAIL).
void EV_OUTPUT();
// The DETAIL report of the current event.
void PRTDET();
// Clears the event sums.
void EV_FLUSH();

// The divisor of an event average: the hours with values, but at least three
// quarters of the event's hours.
double event_divisor(int nhrs, int ncalm, int nmiss);

}  // namespace korvan
