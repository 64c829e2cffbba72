// Stand-in until the sampled-mode listings are built: nothing is written.
#include "met/metsum.h"

namespace korvan {

void METSUM() {}

}  // namespace korvan
