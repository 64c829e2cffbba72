// Stand-ins for the summing and averaging routines not yet built: they change
// nothing.
#include "results/calcave.h"

namespace korvan {

void PERAVE() {}
void HIPER() {}

}  // namespace korvan
