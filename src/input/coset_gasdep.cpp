// GDSEASON, GDLANUSE, GASDEPDF and GASDEPVD: the run-wide inputs of gas dry
// deposition.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/array1.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/model_options.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

// Reads a list of codes, one per slot of `codes` in order, with n*value
// standing for n values. A code is the value rounded to the nearest integer
// (halves away from zero) and must lie in 1..hi; a rejected value leaves its
// slot as it was.
void read_codes(std::string_view modnam, Array<int>& codes, int hi) {
    const int nslots = static_cast<int>(codes.extent(1));
    if (NFLDS <= 2) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        return;
    }
    if (NFLDS > nslots + 2) {
        ERRHDL(PWAY, modnam, "E", "202", KWORD);
        return;
    }
    int count = 0;
    for (int i = 3; i <= NFLDS; ++i) {
        float value = 0.0f;
        int repeats = 0;
        STONUM(std::string_view(FLDTXT(i)), FLDLEN, value, repeats);
        if (repeats == -1) {
            ERRHDL(PWAY, modnam, "E", "208", KWORD);
            continue;
        }
        // A value far outside the codes is out of range before it is rounded.
        const bool whole = std::fabs(value) < 1.0e6f;
        const long code = whole ? std::lround(value) : 0;
        for (int r = 1; r <= repeats; ++r) {
            if (count == nslots) {
                // Every further copy is dropped with E234. The count stays at
                // the last slot, so a large repeat count neither overflows it
                // nor loops once per copy: after 999 error messages the handler
                // records no more.
                for (int m = std::min(repeats - r + 1, 999); m > 0; --m)
                    ERRHDL(PWAY, modnam, "E", "234", KWORD);
                break;
            }
            ++count;
            if (code < 1 || code > hi) {
                ERRHDL(PWAY, modnam, "E", "380", KWORD);
            } else {
                codes(count) = static_cast<int>(code);
            }
        }
    }
}

}  // namespace

void GDSEAS() {
    read_codes("GDSEAS", GDSEASON, 5);
}

void GDLAND() {
    read_codes("GDLAND", GDLANUSE, 9);
}

void GDDEF() {
    constexpr std::string_view MODNAM = "GDDEF";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS < 5) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 6) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    // A fourth value is accepted and has no effect.
    double* const targets[] = {&GDREACT, &GDFRAC2, &GDFRAC5};
    for (int k = 0; k < 3; ++k) {
        double value = 0.0;
        if (!coset_detail::read_double(3 + k, value)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            return;
        }
        *targets[k] = value;
    }
}

void GVSUBD() {
    constexpr std::string_view MODNAM = "GVSUBD";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    double value = 0.0;
    if (!coset_detail::read_double(3, value)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    // The velocity is taken whatever the message; an error stops the run
    // after set-up.
    USERVD = value;
    DO_GASDEPVD = true;
    if (value < 0.0) {
        ERRHDL(PWAY, MODNAM, "E", "209", " USERVD ");
    } else if (value == 0.0) {
        ERRHDL(PWAY, MODNAM, "E", "380", "USERVD=0");
    } else if (value > 0.05) {
        ERRHDL(PWAY, MODNAM, "W", "320", " USERVD ");
    }
}

}  // namespace korvan
