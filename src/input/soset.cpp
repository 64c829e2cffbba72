// The SO pathway.
//
// REDUCED HANDLER until the SO pathway is built: it counts STARTING in slot 1
// and FINISHED in slot 50 of KWCOUNT_SO (the slot the runstream reader's end-of-file
// check reads) and does nothing more with any line.
#include "input/soset.h"

#include "common/text.h"
#include "main/modules.h"

namespace korvan {

void SOCARD() {
    if (text_eq(KWORD, "STARTING")) {
        ++KWCOUNT_SO(1);
    } else if (text_eq(KWORD, "FINISHED")) {
        ++KWCOUNT_SO(50);
    }
}

}  // namespace korvan
