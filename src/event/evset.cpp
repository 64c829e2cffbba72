#include "event/evset.h"

namespace korvan {

// Reduced until event runs are built: the pre-scan never marks a runstream as
// an event run yet, so neither is reached; both do nothing.
void EV_SETUP() {}
void EVLOOP() {}

}  // namespace korvan
