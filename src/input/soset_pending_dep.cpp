// REDUCED HANDLERS until the deposition inputs are built: SOCARD counts and
// order-checks these keywords; the handlers below accept the line and store
// nothing.
#include "input/soset.h"

namespace korvan {

void INPPDM() {}
void INPPHI() {}
void INPPDN() {}
void GASDEP() {}
void METH_2() {}
void VDP1() {}

}  // namespace korvan
