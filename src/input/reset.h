// The RE (receptor) pathway.
#pragma once

#include "common/array1.h"

namespace korvan {

// Handles one RE line (fields in RUNSTREAM_STATE).
void RECARD();

// Handle one GRIDCART or GRIDPOLR line of a receptor network.
void RECART();
void REPOLR();

// Sorts the first n keys ascending by selection (the first of equal keys is
// taken) and moves the values with them.
void SBYVAL(Array<double>& key, Array<double>& value, int n);

}  // namespace korvan
