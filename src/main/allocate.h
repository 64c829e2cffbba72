// Allocation of the set-up and result arrays from the pre-scan's limits.
#pragma once

#include "state/model_state.h"

namespace korvan {

// Allocates the set-up arrays; a failed allocation is reported (E298 and a
// line on the report) and sets ALLOCERR. The processes agree on ALLOCERR
// before it returns, so all of them take the same branch afterwards.
void ALLSETUP();

// Computes STORAGE_MB, sets NARC to NUMARC and allocates the result arrays and
// hour stores; a failed allocation is reported (E299 and a line on the report)
// and sets ALLOCERR, on which the processes agree before it returns.
void ALLRESULT();

// The storage estimate of the model arrays in MB (a 32-bit real), from the
// limits and counts as they stand; 0 in an event run. ALLRESULT stores it in
// STORAGE_MB.
float storage_estimate();

// Releases every array that ALLSETUP and ALLRESULT allocated, so that a test
// can allocate afresh for other limits.
void release_model_arrays();

// Test hook, never set by the program: when positive, the allocation request
// of this number (counted from 1 within one call of ALLSETUP or ALLRESULT)
// fails as a refused request would.
inline int ALLOC_FAIL_AT = 0;
KORVAN_STATE(allocation_hook, ALLOC_FAIL_AT);

}  // namespace korvan
