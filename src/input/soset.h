// The SO (source) pathway.
#pragma once

namespace korvan {

// Handles one SO line (fields in RUNSTREAM_STATE).
void SOCARD();

}  // namespace korvan
