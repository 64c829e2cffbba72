// Clearing of the result arrays before the hours are summed.
#pragma once

namespace korvan {

// Sets every allocated result array to 0 (flags to blank) and the result
// counters to 0; arrays that are not allocated are skipped.
void RESINI();

}  // namespace korvan
