// REDUCED HANDLERS until emission factors, hourly emissions and background
// values are built: SOCARD counts and order-checks these keywords; the
// handlers below accept the line and store nothing.
#include "input/soset.h"

namespace korvan {

void EMVARY() {}
void HREMIS() {}
void BACK_GRND() {}

}  // namespace korvan
