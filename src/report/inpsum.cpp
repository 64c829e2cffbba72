#include "report/inpsum.h"

namespace korvan {

// Reduced until the report tables are built: the summary prints nothing.
void INPSUM() {}

}  // namespace korvan
