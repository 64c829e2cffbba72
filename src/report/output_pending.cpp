// Stand-ins until the design-value tables are built: no table is printed and
// no top-ten list filled; the event runstream still gets its EV section.
#include "common/fixed_format.h"
#include "main/modules.h"
#include "report/output.h"

namespace korvan {

void PRTPM25() {
    if (ITYP != 1) return;
    fmt_write(unit(UNIT_EVTMP), "('EV STARTING')");
    fmt_write(unit(UNIT_EVTMP), "('EV FINISHED')");
}

void MAXPM25() {}

}  // namespace korvan
