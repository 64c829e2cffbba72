// The RE pathway.
//
// REDUCED HANDLER until the RE pathway is built: it counts STARTING in slot 1
// and FINISHED in slot 50 of KWCOUNT_RE (the slot the runstream reader's end-of-file
// check reads) and does nothing more with any line.
#include "input/reset.h"

#include "common/text.h"
#include "main/modules.h"

namespace korvan {

void RECARD() {
    if (text_eq(KWORD, "STARTING")) {
        ++KWCOUNT_RE(1);
    } else if (text_eq(KWORD, "FINISHED")) {
        ++KWCOUNT_RE(50);
    }
}

}  // namespace korvan
