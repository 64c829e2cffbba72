// The sampled-mode (SCIM) listings of the meteorology and the meteorological
// debug listing.
#pragma once

namespace korvan {

// Writes the current sampled hour's surface record and profile levels to the
// two sampled-mode listing files.
void METSUM();
// Writes the meteorological debug listing of the current source-receptor
// calculation: the hour's block first when it is still due (METDBGHDR).
void METDEB();

}  // namespace korvan
