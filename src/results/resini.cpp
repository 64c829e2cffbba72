#include "results/resini.h"

#include "main/modules.h"

namespace korvan {

// Reduced until the result arrays and counters are all defined: clears the
// result arrays that exist so far.
void RESINI() {
    if (HIVALU.allocated()) HIVALU.fill(0.0);
    if (ANNVAL.allocated()) ANNVAL.fill(0.0);
    if (SUMANN.allocated()) SUMANN.fill(0.0);
    if (SHVALS.allocated()) SHVALS.fill(0.0);
    if (SUMHNH.allocated()) SUMHNH.fill(0.0);
}

}  // namespace korvan
