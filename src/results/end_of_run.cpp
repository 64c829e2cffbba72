#include "results/end_of_run.h"

// PERAVE and HIPER are defined with the summing routines (results/calcave.h);
// the result-file writers each with their own file.

namespace korvan {

// Stand-in until the event file is built: nothing is written.
void EVEFIL() {}

}  // namespace korvan
