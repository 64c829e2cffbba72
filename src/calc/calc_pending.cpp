// Stand-ins until the source-type drivers and the NO2 conversions are built:
// they add nothing to the period sums.
#include "calc/calc.h"
#include "calc/calc1.h"

namespace korvan {

void ACALC() {}
void OCALC() {}
void ADISZ(double) {}
void OLM_CALC() {}
void PVMRM_CALC(std::string_view) {}

}  // namespace korvan
