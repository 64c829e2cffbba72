// The ME (meteorology) pathway.
#pragma once

namespace korvan {

// Handles one ME line (fields in RUNSTREAM_STATE).
void MECARD();

}  // namespace korvan
