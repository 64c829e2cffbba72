// REDUCED HANDLERS until the event, restart, multi-year, debug, gas deposition,
// ozone and NO2 keywords of the CO pathway are built. COCARD already counts
// these keywords and checks their repetition and order; the handlers below
// accept the line and store nothing.
#include "input/coset.h"

namespace korvan {

void EVNTFL() {}
void SAVEFL() {}
void MYEAR() {}
void DEBOPT() {}

void O3VAL() {}
void O3VALS() {}
void O3FIL() {}
void OZON_UNIT() {}

}  // namespace korvan
