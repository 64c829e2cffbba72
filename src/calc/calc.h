// The hour's dispersion calculation and NO2 conversions, at this process's
// receptors, added into the period sums.
#pragma once

#include <string_view>

namespace korvan {

// Computes the current hour for every source at this process's receptors.
void CALC();
// The OLM NO2 conversion of the hour.
void OLM_CALC();
// The PVMRM NO2 conversion of the hour for "ALLSRCS", "NAAQSRC" or "ALLBASE".
void PVMRM_CALC(std::string_view group);

}  // namespace korvan
