// URBANOPT: one urban area per line, with its population, name and roughness.
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/urban_areas.h"

namespace korvan {

void URBOPT() {
    constexpr std::string_view MODNAM = "URBOPT";
    // The identifier comes first only when the runstream has several areas.
    const int k = MULTURBAN ? 1 : 0;
    const int nparm = NFLDS - 2;

    // 1. Field count.
    if (nparm < k + 1) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (nparm > k + 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }

    // 2. The area of this line.
    const std::string nurb_detail = coset_detail::fmt1("(I8)", NURB);
    if (MULTURBAN) {
        if (URBSRCALL) {
            ERRHDL(PWAY, MODNAM, "E", "279", "URBANSRC ALL");
            URBANOPT = true;
            return;
        }
        const std::string id = fixed(std::string_view(FLDTXT(3)).substr(0, 8), 8);
        for (int i = 1; i <= NURBAREAS; ++i) {
            if (text_eq(URBID(i), id)) {
                ERRHDL(PWAY, MODNAM, "E", "303", id);
                return;
            }
        }
        ++URBIDX;
        if (URBIDX > NURB || !URBID.allocated()) {
            ERRHDL(PWAY, MODNAM, "E", "285", nurb_detail);
            return;
        }
        ++NURBAREAS;
        URBID(URBIDX) = id;
    } else {
        URBIDX = 1;
        // Without a counted area there is no slot to fill.
        if (URBIDX > NURB || !UAPOP.allocated()) {
            ERRHDL(PWAY, MODNAM, "E", "285", nurb_detail);
            return;
        }
    }

    // 3. Population; the value stays as read whatever the message.
    if (!coset_detail::read_double(k + 3, UAPOP(URBIDX))) {
        ERRHDL(PWAY, MODNAM, "E", "208", "URB-POP");
    } else if (UAPOP(URBIDX) < 100.0) {
        ERRHDL(PWAY, MODNAM, "E", "203", "URB-POP");
    } else if (UAPOP(URBIDX) < 21206.0) {
        ERRHDL(PWAY, MODNAM, "W", "320", "URB-POP");
    }

    // 4. Name.
    if (nparm >= k + 2) UANAME(URBIDX) = fixed(FLDTXT(k + 4), 200);

    // 5. Roughness length.
    if (nparm >= k + 3) {
        double& z0 = UAZ0(URBIDX);
        if (!coset_detail::read_double(k + 5, z0)) {
            ERRHDL(PWAY, MODNAM, "E", "208", "URBAN_Z0");
        } else {
            if (DFAULT) {
                if (z0 != 1.0) {
                    ERRHDL(PWAY, MODNAM, "W", "206", "URBAN_Z0");
                    z0 = 1.0;
                }
            } else if (z0 != 1.0) {
                NONDFAULT = true;
            }
            if (z0 < 0.8 || (z0 > 1.5 && z0 < 5.0)) {
                ERRHDL(PWAY, MODNAM, "W", "353", coset_detail::fmt1("(F8.2)", z0));
            } else if (z0 >= 5.0) {
                ERRHDL(PWAY, MODNAM, "E", "380", "URBAN Z0");
            }
        }
    } else {
        UAZ0(URBIDX) = 1.0;
    }

    // 6. The urban option is on.
    URBANOPT = true;
    if (!MULTURBAN) NURBAREAS = 1;
}

}  // namespace korvan
