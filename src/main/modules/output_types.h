// OUTPUT_TYPES: the output types (NTYP) with their labels, unit labels and
// emission-unit conversion factors. Set by MODELOPT and the SO unit keywords.
#pragma once

#include <string>

#include "common/array1.h"

namespace korvan {

inline Array<std::string, 2> TYPLABEL;   // (6, NTYP) 24-character label as six 4-character words
inline Array<std::string> TYPNAME;       // (NTYP) "CONC", "DEPOS", "DDEP", "WDEP" (5 characters)
inline Array<std::string> TYPEMISUNITS;  // (NTYP) emission-unit label (40 characters)
inline Array<std::string> TYPOUTUNITS;   // (NTYP) output-unit label, short-term tables (40)
inline Array<std::string> TYPPERUNITS;   // (NTYP) output-unit label, PERIOD/ANNUAL tables (40)
inline Array<double> EMIFAC;             // (NTYP) emission-unit conversion factor

}  // namespace korvan
