// The event run: its runstream reader and its loop over the events.
#pragma once

namespace korvan {

// Reads the runstream of an event run (pathways CO, SO, ME, EV, OU), in place
// of SETUP.
void EV_SETUP();
// The EV keyword handler for the line held in the reader state (also called
// for the EV lines of an INCLUDED file).
void EVCARD();
// EVENTPER: defines the next event.
void EVPER();
// EVENTLOC: places the receptor of a defined event.
void EVLOC();
// Runs the events of an event run, in place of HRLOOP.
void EVLOOP();

}  // namespace korvan
