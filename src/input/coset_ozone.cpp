// The ozone keywords of the CO pathway: OZONEVAL (one background value),
// O3VALUES (a table by temporal qualifier), OZONUNIT (the table's units) and
// OZONEFIL (an hourly ozone file).
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "met/emfact.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/met_dates.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using coset_detail::fmt1;

// Checks the ozone lines field by field and stores their settings in shared state. The single
// background value is converted to UG/M3 at once, whereas table values are stored as read, with
// their units kept separately. Table lines accumulate: each one continues at NO3VAL, where the
// previous one stopped. The hourly file is opened here and left open on its unit.
constexpr int REPORTS_AT_MOST = 1000;  // the message handler keeps 999 errors
// Leaves NO3VAL within int however many surplus values are given, and the long long sums far from
// overflow.
constexpr long long COUNT_CAP = INT_MAX / 2;

bool ozone_unit(std::string_view word) {
    return text_eq(word, "PPM") || text_eq(word, "PPB") || text_eq(word, "UG/M3");
}

// The table values of the line from field 4 on, continuing NO3VAL.
void O3FILL(int size) {
    constexpr std::string_view MODNAM = "O3FILL";
    // An unallocated table gives limit 0, so every value counts as surplus.
    const int limit = O3TABLE.allocated() ? std::min<int>(size, static_cast<int>(O3TABLE.extent(1))) : 0;
    long long n = NO3VAL;
    for (int i = 4; i <= NFLDS; ++i) {
        double value = 0.0;
        int copies = 0;
        STODBL(FLDTXT(i), FLDLEN, value, copies);
        // Past this point copies is not negative, which std::clamp below needs for its bounds to
        // be in order.
        if (copies < 0) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            continue;
        }
        // Splits the copies into those that fit and the rest. With limit 4, NO3VAL 3 and three
        // copies, one is stored, two give E231 and the count becomes 6; on a later line limit - n
        // is negative and nothing fits.
        const long long fit = std::clamp<long long>(limit - n, 0, copies);
        for (long long c = 0; c < fit; ++c) {
            O3TABLE(static_cast<int>(++n)) = value;
            if (value < 0.0) ERRHDL(PWAY, MODNAM, "E", "209", KWORD);
        }
        const long long beyond = copies - fit;
        // Bounds the message loop, so a huge repeat count does not run once per copy.
        for (long long c = 0; c < std::min<long long>(beyond, REPORTS_AT_MOST); ++c)
            ERRHDL(PWAY, MODNAM, "E", "231", "O3VALUES");
        n = std::min(n + beyond, COUNT_CAP);
    }
    NO3VAL = static_cast<int>(n);
}

}  // namespace

void O3VAL() {
    constexpr std::string_view MODNAM = "O3VAL";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 4) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    double value = 0.0;
    if (!coset_detail::read_double(3, value)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    // Without a units field the value is taken as UG/M3. 50 PPB and 0.05 PPM both become 98; after
    // an unknown unit the number stays as read.
    O3BACK = value;
    if (NFLDS == 4) {
        const std::string_view units = FLDTXT(4);
        if (!ozone_unit(units)) {
            ERRHDL(PWAY, MODNAM, "E", "203", " O3UNITS");
        } else if (text_eq(units, "PPB")) {
            O3BACK *= 1.96;
        } else if (text_eq(units, "PPM")) {
            O3BACK *= 1960.0;
        }
    }
    // Tested after conversion, so 300 PPB (588) draws the warning; the value is kept.
    if (O3BACK <= 0.0 || O3BACK > 500.0) ERRHDL(PWAY, MODNAM, "W", "320", " O3BACK ");
}

void O3VALS() {
    constexpr std::string_view MODNAM = "O3VALS";
    // Set before the checks, so even a rejected line switches the table on.
    USEO3VAL = true;
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    O3VARTYP = fixed(rtrim(std::string_view(FLDTXT(3)).substr(0, 8)), 8);
    const int size = qualifier_values(O3VARTYP);
    if (size == 0) {
        ERRHDL(PWAY, MODNAM, "E", "203", "QFLAG");
        return;
    }
    if (day_of_week_qualifier(O3VARTYP)) USEDOW = true;
    // NO3F must already be known and cover the full size of the qualifier; otherwise nothing of
    // the line is stored.
    if (NO3F < size) {
        ERRHDL(PWAY, MODNAM, "E", "260", "NO3F =" + fmt1("(I6)", NO3F));
        return;
    }
    O3FILL(size);
}

void OZON_UNIT() {
    constexpr std::string_view MODNAM = "OZON_UNIT";
    if (NFLDS < 3) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
    } else if (ozone_unit(FLDTXT(3))) {
        O3VUNITS = fixed(rtrim(std::string_view(FLDTXT(3))), 200);
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", "OzoneUnits");
    }
}

void O3FIL() {
    constexpr std::string_view MODNAM = "O3FIL";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 5) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    O3FILEON = true;
    // Checked before the copy, which would otherwise cut a long name to 200 characters.
    if (coset_detail::field_length(3) > 200) {
        ERRHDL(PWAY, MODNAM, "E", "291", fmt1("(I8)", 200));
        return;
    }
    O3FILE_NAME = fixed(coset_detail::raw_field(3), 200);
    FileUnit& u = unit(UNIT_OZONE);
    // A unit already open is an error too, so a second file cannot replace the first.
    if (u.is_open() || !u.open(std::string(rtrim(O3FILE_NAME)), OpenMode::Old)) {
        ERRHDL(PWAY, MODNAM, "E", "500", KWORD);
        return;
    }
    if (NFLDS >= 4) {
        if (ozone_unit(FLDTXT(4))) {
            O3UNITS = fixed(rtrim(std::string_view(FLDTXT(4))), 200);
        } else {
            // A wrong unit leaves O3UNITS unchanged, and the format field is still handled.
            ERRHDL(PWAY, MODNAM, "E", "203", " O3UNITS");
        }
    } else {
        O3UNITS = fixed("UG/M3", 200);
    }
    if (NFLDS < 5) {
        O3FMT = fixed("FREE", 200);
        return;
    }
    const int len = coset_detail::field_length(5);
    if (len > 200) {
        ERRHDL(PWAY, MODNAM, "E", "292", "LEN=" + fmt1("(I6)", len));
        return;
    }
    O3FMT = fixed(coset_detail::raw_field(5), 200);
    coset_detail::check_read_format(MODNAM, O3FMT);
}

}  // namespace korvan
