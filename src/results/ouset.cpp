// The OU pathway.
//
// REDUCED HANDLER until the OU pathway is built: it counts STARTING in slot
// 1 and FINISHED in slot 50 of KWCOUNT_OU (the slot the runstream reader's end-of-file check reads)
// and does nothing more with any line.
#include "results/ouset.h"

#include "common/text.h"
#include "main/modules.h"

namespace korvan {

void OUCARD() {
    if (text_eq(KWORD, "STARTING")) {
        ++KWCOUNT_OU(1);
    } else if (text_eq(KWORD, "FINISHED")) {
        ++KWCOUNT_OU(50);
    }
}

}  // namespace korvan
