// TITLEONE / TITLETWO, AVERTIME, HALFLIFE and DCAYCOEF.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/run_header.h"
#include "state/runstream_state.h"

namespace korvan {

// The title is RUNST1 from two columns after the keyword field to its last
// non-blank column, at most 200 characters, as typed; further leading blanks
// stay part of it.
void TITLES() {
    std::string* title = nullptr;
    if (text_eq(KWORD, "TITLEONE")) {
        title = &TITLEONE;
    } else if (text_eq(KWORD, "TITLETWO")) {
        title = &TITLETWO;
    } else {
        return;
    }
    const int e = FLDEND(2);
    const int stop = std::min(e + 201, RUNSTLEN);
    if (stop < e + 2) {
        title->assign(TITLE_LEN, ' ');
    } else {
        *title = fixed(std::string_view(RUNST1).substr(static_cast<std::size_t>(e + 1),
                                                       static_cast<std::size_t>(stop - e - 1)),
                       TITLE_LEN);
    }
    if (is_blank(*title)) ERRHDL(PWAY, "TITLES", "W", "200", KWORD);
}

namespace {

// The first eight characters of field i.
std::string_view field8(int i) {
    return rtrim(std::string_view(FLDTXT(i)).substr(0, 8));
}

// Stores the period of h hours with its label as period n, then reports one
// E211 for every earlier period of the same length.
void store_period(int n, int h, const std::string& label) {
    AVELEN(n) = h;
    AVELBL(n) = fixed(label, 5);
    NUMAVPER = n;
    for (int j = n - 1; j >= 1; --j)
        if (AVELEN(j) == AVELEN(n)) ERRHDL(PWAY, "AVETIM", "E", "211", KWORD);
}

bool divides_day(int h) {
    return h == 1 || h == 2 || h == 3 || h == 4 || h == 6 || h == 8 || h == 12 || h == 24;
}

}  // namespace

void AVETIM() {
    constexpr std::string_view MODNAM = "AVETIM";
    // 1. No parameter.
    if (NFLDS < 3) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }

    // 2. PERIOD and ANNUAL.
    for (int i = 3; i <= NFLDS; ++i) {
        if (field8(i) == "PERIOD") DO_PERIOD = true;
        if (field8(i) == "ANNUAL") DO_ANNUAL = true;
    }

    // 3. Both long-term averages, or more fields than the periods allow.
    if (DO_PERIOD && DO_ANNUAL) {
        ERRHDL(PWAY, MODNAM, "E", "294", KWORD);
    } else if (NFLDS > NAVE + ((DO_PERIOD || DO_ANNUAL) ? 3 : 2)) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
    }

    // 4. The short-term periods, in the order given.
    int n = 0;
    const std::string nave_detail = coset_detail::fmt1("(I8)", NAVE);
    for (int i = 3; i <= NFLDS; ++i) {
        const std::string_view f = field8(i);
        if (f == "PERIOD" || f == "ANNUAL") continue;
        if (f == "MONTH") {
            ++n;
            if (n > NAVE) {
                ERRHDL(PWAY, MODNAM, "E", "210", nave_detail);
            } else {
                DO_MONTH = true;
                store_period(n, 720, "MONTH");
            }
            continue;
        }
        float value = 0.0f;
        int status = 0;
        STONUM(FLDTXT(i), FLDLEN, value, status);
        if (status != 1) ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        // Values far outside a day are refused before rounding.
        const long h = std::fabs(value) < 1.0e6f ? std::lround(value) : 0L;
        if (status != 1 || !divides_day(static_cast<int>(h))) {
            ERRHDL(PWAY, MODNAM, "E", "203", "AVEPER");
            continue;
        }
        ++n;
        if (n > NAVE) {
            ERRHDL(PWAY, MODNAM, "E", "210", nave_detail);
        } else {
            store_period(n, static_cast<int>(h), coset_detail::fmt1("(I2,'-HR')", h));
        }
    }
}

void EDECAY() {
    constexpr std::string_view MODNAM = "EDECAY";
    // 1. Exactly one parameter.
    if (NFLDS < 3) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }

    // 2. The number.
    double value = 0.0;
    if (!coset_detail::read_double(3, value)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }

    // 3. The coefficient. A half-life must be positive (zero would make the
    // coefficient infinite) and neither value may be negative (the plume would
    // grow with distance): such values are refused.
    if (text_eq(KWORD, "HALFLIFE")) {
        if (value <= 0.0) {
            ERRHDL(PWAY, MODNAM, "E", "380", KWORD);
            return;
        }
        HALFLIFE = value;
        DCAYCOEF = 0.693 / value;
    } else {
        if (value < 0.0) {
            ERRHDL(PWAY, MODNAM, "E", "380", KWORD);
            return;
        }
        DCAYCOEF = value;
    }

    // 4. The regulatory default decay.
    if (DFAULT && URBANSEEN && text_eq(POLLUTID, "SO2")) {
        if (DCAYCOEF != 4.81E-05) ERRHDL(PWAY, MODNAM, "W", "206", "DCAYCOEF");
        DCAYCOEF = 4.81E-05;
    } else if (DFAULT) {
        if (DCAYCOEF != 0.0) ERRHDL(PWAY, MODNAM, "W", "206", "DCAYCOEF");
        DCAYCOEF = 0.0;
    } else if (DCAYCOEF != 0.0) {
        NONDFAULT = true;
    }
}

}  // namespace korvan
