#include "report/output.h"

namespace korvan {

// Reduced until the result tables are built: there are no results to print.
void OUTPUT() {}

}  // namespace korvan
