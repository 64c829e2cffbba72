// Stand-ins for the summing and averaging routines not yet built: they change
// nothing.
#include "results/calcave.h"

namespace korvan {

void AVER() {}
void HIVALS() {}
void NHIGH() {}
void MAXVALUE() {}
void HSETFG(int, int) {}
void MSETFG(int, int) {}
void PERAVE() {}
void HIPER() {}

}  // namespace korvan
