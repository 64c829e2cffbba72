// The ME pathway.
//
// REDUCED HANDLER until the ME pathway is built: it counts STARTING in slot
// 1 and FINISHED in slot 50 of KWCOUNT_ME (the slot the runstream reader's end-of-file check reads)
// and does nothing more with any line.
#include "met/meset.h"

#include "common/text.h"
#include "main/modules.h"

namespace korvan {

void MECARD() {
    if (text_eq(KWORD, "STARTING")) {
        ++KWCOUNT_ME(1);
    } else if (text_eq(KWORD, "FINISHED")) {
        ++KWCOUNT_ME(50);
    }
}

}  // namespace korvan
