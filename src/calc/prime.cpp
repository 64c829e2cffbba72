#include "calc/prime.h"

namespace korvan {

// Reduced until the downwash model is built: it has no constants to set yet.
void NUMPR1() {}
void PRIME1() {}

}  // namespace korvan
