#include "results/restart.h"

namespace korvan {

// Reduced until the restart records are defined: nothing is read or written.
void RSINIT() {}
void RSDUMP() {}

}  // namespace korvan
