#include "event/evset.h"

#include "main/messages.h"

namespace korvan {

// Reduced until event runs are built: an event runstream is refused (E100 for
// the EV pathway), so that it never passes for a successful run; the event
// loop is then never reached.
void EV_SETUP() {
    ERRHDL("EV", "EV_SETUP", "E", "100", "EV");
}
void EVLOOP() {}

}  // namespace korvan
