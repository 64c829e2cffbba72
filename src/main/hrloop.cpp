#include "main/hrloop.h"

#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "main/modules.h"

namespace korvan {

// Reduced until the meteorology is read: there is no hour to read, so the loop
// processes none and goes straight to its end, the console line of the output
// stage.
void HRLOOP() {
    console_progress(
        fmt("('+','Now Processing Output Options               ',A)", rtrim(PROCLABEL)));
}

}  // namespace korvan
