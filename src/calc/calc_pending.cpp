// Stand-ins until the dispersion calculation is built: an hour adds nothing
// to the period sums.
#include "calc/calc.h"

namespace korvan {

void CALC() {}
void OLM_CALC() {}
void PVMRM_CALC(std::string_view) {}

}  // namespace korvan
