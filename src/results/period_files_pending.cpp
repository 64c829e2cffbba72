// Stand-ins until the result files and daily tables are built: nothing is
// written or ranked.
#include "results/period_files.h"

namespace korvan {

void PRTDAY() {}
void MAXFIL() {}
void POSTFL() {}
void MXDLYFL() {}
void MXDYBYYR(int) {}
bool PLOTFL_DESIGN(int, int, int) { return true; }

}  // namespace korvan
