// REDUCED HANDLERS until the area, line and open-pit parameters and the
// building dimensions are built: SOCARD counts and order-checks these
// keywords; the handlers below accept the line and store nothing.
#include "input/soset.h"

namespace korvan {

void APARM(int, const SourceParams&) {}
void APPARM(int, const SourceParams&) {}
void ACPARM(int, const SourceParams&) {}
void OPARM(int, const SourceParams&) {}
void LPARM(int, const SourceParams&) {}
void GENCIR(int) {}
void ARVERT() {}
void DSBLDG() {}

}  // namespace korvan
