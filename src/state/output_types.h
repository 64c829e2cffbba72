// OUTPUT_TYPES: the output types (NTYP) with their labels, unit labels and
// emission-unit conversion factors. Set by MODELOPT and the SO unit keywords.
#pragma once

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline TextArray<2> TYPLABEL;     // (6, NTYP) 24-character label as six 4-character words
inline TextArray<> TYPNAME;       // (NTYP) "CONC", "DEPOS", "DDEP", "WDEP" (5 characters)
inline TextArray<> TYPEMISUNITS;  // (NTYP) emission-unit label (40 characters)
inline TextArray<> TYPOUTUNITS;   // (NTYP) output-unit label, short-term tables (40)
inline TextArray<> TYPPERUNITS;   // (NTYP) output-unit label, PERIOD/ANNUAL tables (40)
inline Array<double> EMIFAC;      // (NTYP) emission-unit conversion factor

// Restored by reset_model_state().
KORVAN_STATE(output_types, TYPLABEL, TYPNAME, TYPEMISUNITS, TYPOUTUNITS, TYPPERUNITS, EMIFAC);

}  // namespace korvan
