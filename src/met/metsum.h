// The sampled-mode (SCIM) listings of the meteorology.
#pragma once

namespace korvan {

// Writes the current sampled hour's surface record and profile levels to the
// two sampled-mode listing files.
void METSUM();

}  // namespace korvan
