#include "results/end_of_run.h"

namespace korvan {

// Reduced until the averaging and result files are built: no result array is
// summed yet, so there is nothing to average, rank or write.
void SHAVE() {}
void PERAVE() {}
void HIPER() {}
void PSTANN() {}
void PLTANN() {}
void PLOTFL() {}

}  // namespace korvan
