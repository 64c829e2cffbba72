#include "results/end_of_run.h"

// PERAVE and HIPER are defined with the summing routines (results/calcave.h).

namespace korvan {

// Reduced until the averaging and result files are built: no result array is
// summed yet, so there is nothing to average, rank or write.
void SHAVE() {}
void PSTANN() {}
void PLTANN() {}
void PLOTFL() {}
void SHOUT() {}
void RANKFL() {}
void EVEFIL() {}

}  // namespace korvan
