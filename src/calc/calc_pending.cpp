// Stand-ins until the NO2 conversions are built:
// they add nothing to the period sums.
#include "calc/calc.h"

namespace korvan {

void OLM_CALC() {}
void PVMRM_CALC(std::string_view) {}

}  // namespace korvan
