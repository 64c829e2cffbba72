// Stand-ins until the result files are built: nothing is written.
#include "results/period_files.h"

namespace korvan {

void PLIXFL() {}

}  // namespace korvan
