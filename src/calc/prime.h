// Constants of the building-downwash model.
#pragma once

namespace korvan {

// Sets the numerical constants and the ambient height grid of the downwash model.
void NUMPR1();
// Sets the fixed parameters of the downwash model (after NUMPR1).
void PRIME1();

}  // namespace korvan
