// The OU (output) pathway.
#pragma once

namespace korvan {

// Handles one OU line (fields in RUNSTREAM_STATE).
void OUCARD();

}  // namespace korvan
