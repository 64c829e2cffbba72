// INCLUDED files: SO, RE (and EV) lines read from another file, handed to the
// handler of their pathway as if they stood in the runstream.
#pragma once

namespace korvan {

// Handles the current INCLUDED line (fields in RUNSTREAM_STATE).
void INCLUD();

}  // namespace korvan
