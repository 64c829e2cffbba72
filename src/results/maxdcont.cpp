#include "results/maxdcont.h"

namespace korvan {

// Reduced until the hour stores exist: there are no stored hours to replay.
void MAXDCONT_LOOP() {}

}  // namespace korvan
