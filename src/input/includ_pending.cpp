// REDUCED HANDLER until INCLUDED files are built: the line is accepted and
// no file is read.
#include "input/includ.h"

namespace korvan {

void INCLUD() {}

}  // namespace korvan
