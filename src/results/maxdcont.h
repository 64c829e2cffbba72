// The maximum-daily-contribution pass.
#pragma once

namespace korvan {

// Replays the stored hours for the qualifying receptors and writes the
// MAXDCONT file; uses the receptor save arrays of MAXDCONT_RESULTS.
void MAXDCONT_LOOP();

}  // namespace korvan
