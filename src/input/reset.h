// The RE (receptor) pathway.
#pragma once

namespace korvan {

// Handles one RE line (fields in RUNSTREAM_STATE).
void RECARD();

}  // namespace korvan
