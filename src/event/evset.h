// The event run: its runstream reader and its loop over the events.
#pragma once

namespace korvan {

// Reads the runstream of an event run (pathways CO, SO, ME, EV, OU), in place
// of SETUP.
void EV_SETUP();
// Runs the events of an event run, in place of HRLOOP.
void EVLOOP();

}  // namespace korvan
