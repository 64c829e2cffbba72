// REDUCED HANDLERS until the ozone keywords of the CO pathway are built.
// COCARD already counts these keywords and checks their repetition and
// order; the handlers below accept the line and store nothing.
#include "input/coset.h"

namespace korvan {

void O3VAL() {}
void O3VALS() {}
void O3FIL() {}
void OZON_UNIT() {}

}  // namespace korvan
