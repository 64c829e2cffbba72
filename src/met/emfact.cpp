// The hour's emission rate of the current source.
#include "met/emfact.h"

#include "common/text.h"
#include "main/modules.h"

namespace korvan {

void EMFACT(double rate) {
    const std::string_view kind = QFLAG(ISRC);
    if (is_blank(kind) || text_eq(kind, "HOURLY")) {
        QHOUR = rate;
        return;
    }
    // Factor tables by season, month, hour, wind speed or day of week: the
    // hour's slot of QFACT is not selected yet, so such a source emits at its
    // constant rate.
    QHOUR = rate;
}

}  // namespace korvan
