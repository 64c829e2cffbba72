// REDUCED READER until the hourly emission file is built: it reads nothing.
#include "met/hrqread.h"

namespace korvan {

void HRQREAD(int /*isrc*/) {}

}  // namespace korvan
