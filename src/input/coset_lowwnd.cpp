// LOW_WIND: user values of the low-wind limits.
#include <string>
#include <string_view>

#include "input/coset.h"
#include "input/coset_detail.h"
#include "main/messages.h"
#include "state/model_options.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "LOW_WND";

// Reads field i into the limit. An accepted value is reported with warning
// code wcode (its value in F6.4); a value outside lo..hi gives E380 with the
// detail, and stays stored.
void read_limit(int i, double& limit, double lo, double hi, std::string_view wcode,
                const std::string& range_detail) {
    double value = 0.0;
    if (!coset_detail::read_double(i, value)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    limit = value;
    if (value < lo || value > hi) {
        ERRHDL(PWAY, MODNAM, "E", "380", range_detail);
    } else {
        ERRHDL(PWAY, MODNAM, "W", wcode, coset_detail::fmt1("(F6.4)", value));
    }
}

}  // namespace

void LOW_WND() {
    // 1. Field count: a maximum meander fraction only with LOWWIND2.
    if (NFLDS < 3) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if ((LOWWIND2 && NFLDS > 5) || (LOWWIND1 && NFLDS > 4)) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }

    // 2. Minimum sigma-v; the range message shows the value itself.
    {
        double value = 0.0;
        if (!coset_detail::read_double(3, value)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        } else {
            SVMIN = value;
            if (value < 0.01 || value > 1.001) {
                ERRHDL(PWAY, MODNAM, "E", "380", "SVMIN=" + coset_detail::fmt1("(F6.3)", value));
            } else {
                ERRHDL(PWAY, MODNAM, "W", "112", coset_detail::fmt1("(F6.4)", value));
            }
        }
    }

    // 3. Minimum wind speed.
    if (NFLDS >= 4) read_limit(4, WSMIN, 0.01, 1.001, "113", "LOW_WIND");

    // 4. Maximum meander fraction.
    if (NFLDS >= 5) read_limit(5, FRANMAX, 0.49999, 1.0, "114", "LOW_WIND");
}

}  // namespace korvan
