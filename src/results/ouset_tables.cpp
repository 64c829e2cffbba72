// RECTABLE, MAXTABLE and DAYTABLE: the printed tables of short-term results,
// which also size the ranking of the high values and the overall maxima.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "results/ouset.h"
#include "results/ouset_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

using namespace ouset_detail;

// A number written in a field part; false when it is none.
bool part_number(std::string_view part, double& value) {
    // STONUM works in single precision, so the value widened to double carries float accuracy. A
    // status of 1 is the one accepted outcome, and an empty part is refused separately whatever
    // the status says.
    float v = 0.0f;
    int status = 0;
    STONUM(part, static_cast<int>(part.size()), v, status);
    value = v;
    return status == 1 && !part.empty();
}

// The periods a RECTABLE period field names, marked in `marked` (1..NUMAVPER);
// false after its messages.
bool rectable_periods(std::vector<bool>& marked) {
    // Messages carry the name of OUHIGH, the routine this helper works for.
    constexpr std::string_view MODNAM = "OUHIGH";
    const std::string_view field = FLDTXT(3);
    if (text_eq(field, "ALLAVE")) {
        std::fill(marked.begin(), marked.end(), true);
        return NUMAVPER > 0;
    }
    int lo = 0;
    int hi = 0;
    // MONTH becomes the closed range 720 to 720, so the length comparison below serves it as well
    // as numeric ranges.
    if (DO_MONTH && text_eq(field, "MONTH")) {
        lo = hi = 720;
    } else {
        bool found = false;
        std::string first;
        std::string last;
        FSPLIT(PWAY, KWORD, field, FLDLEN, '-', found, first, last);
        double a = 0.0;
        double b = 0.0;
        // Both ends must be numbers that nearest can turn into integers; otherwise two messages
        // are given, one for the number and one for the period.
        if (!part_number(first, a) || !part_number(last, b) || !nearest(a, lo) ||
            !nearest(b, hi)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            ERRHDL(PWAY, MODNAM, "E", "203", "AVEPER");
            return false;
        }
    }
    // Both ends are inclusive. With period lengths 1, 3, 8 and 24, the field 3-8 marks periods 2
    // and 3. A range that meets no period length is an error.
    bool any = false;
    for (int p = 1; p <= NUMAVPER; ++p) {
        if (AVELEN(p) >= lo && AVELEN(p) <= hi) {
            marked[static_cast<std::size_t>(p)] = true;
            any = true;
        }
    }
    if (!any) ERRHDL(PWAY, MODNAM, "E", "203", "AVEPER");
    return any;
}

// One end of a rank range: a positive number's whole part or a rank word; 0
// when it is neither.
int rank_end(std::string_view part, bool& too_large) {
    // The limit of 999 is tested before the conversion to int. The fraction is dropped, so 2.7
    // gives rank 2, while 0.5 gives 0 and is refused by the caller like an unknown word.
    double v = 0.0;
    if (part_number(part, v) && v > 0.0) {
        if (v > 999.0) {
            too_large = true;
            return 0;
        }
        return static_cast<int>(std::trunc(v));
    }
    return rank_word(part);
}

}  // namespace

void OUHIGH() {
    constexpr std::string_view MODNAM = "OUHIGH";
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    // The first three fields come before the ranks, which leaves room for at most NVAL rank
    // fields: with NVAL 10, a line may have 13 fields.
    if (NFLDS > NVAL + 3 || NFLDS > MAXFLDS) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    // Slot 0 is spare so that periods index from 1.
    std::vector<bool> periods(static_cast<std::size_t>(std::max(NUMAVPER, 0)) + 1, false);
    if (!rectable_periods(periods)) return;
    // The tables are switched on before the rank fields are read, so a bad rank field does not
    // switch them off again.
    for (int p = 1; p <= NUMAVPER; ++p)
        if (periods[static_cast<std::size_t>(p)]) RECTABLE_ON(p) = 1;

    for (int i = 4; i <= NFLDS; ++i) {
        bool found = false;
        std::string first;
        std::string last;
        FSPLIT(PWAY, KWORD, FLDTXT(i), FLDLEN, '-', found, first, last);
        bool too_large = false;
        const int a = rank_end(first, too_large);
        const int b = rank_end(last, too_large);
        // A bad rank field is reported and passed over; the remaining fields of the line still
        // take effect.
        if (too_large || a == 0 || b == 0) {
            ERRHDL(PWAY, MODNAM, "E", "203", "HIVALU");
            continue;
        }
        // The larger end is checked before any selection is stored, which keeps the rank index of
        // RECTABLE_SEL within NVAL.
        if (std::max(a, b) > NVAL) {
            ERRHDL(PWAY, MODNAM, "E", "270", coset_detail::fmt1("(I8)", NVAL));
            continue;
        }
        for (int p = 1; p <= NUMAVPER; ++p) {
            if (!periods[static_cast<std::size_t>(p)]) continue;
            // The field 2-4 selects ranks 2, 3 and 4 and raises NHIVAL to at least 4. NHIVAL never
            // shrinks here, so it covers the deepest rank asked for by any line.
            for (int n = a; n <= b; ++n) {
                RECTABLE_SEL(n, p) = 1;
                NHIVAL = std::max(NHIVAL, n);
            }
        }
    }
}

void OUMXVL() {
    constexpr std::string_view MODNAM = "OUMXVL";
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 4) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const bool all = text_eq(FLDTXT(3), "ALLAVE");
    int period = 0;
    if (all) {
        for (int p = 1; p <= NUMAVPER; ++p) MAXTABLE_ON(p) = 1;
    } else {
        period = period_field(3, MODNAM);
        if (period == 0) return;
        MAXTABLE_ON(period) = 1;
    }
    float v = 0.0f;
    int count = 0;
    // The count is read as a real number and turned into an integer by nearest before its range is
    // tested.
    if (!number(4, v) || !nearest(v, count)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    if (count > NMAX) {
        ERRHDL(PWAY, MODNAM, "E", "275", coset_detail::fmt1("(I8)", NMAX));
        return;
    }
    if (count <= 0) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    // One loop serves both cases: every period for ALLAVE, otherwise just the named one. A later
    // line replaces a period's count, while NMXVAL keeps the largest count accepted.
    for (int p = all ? 1 : period; p <= (all ? NUMAVPER : period); ++p) MAXTABLE_NUM(p) = count;
    NMXVAL = std::max(NMXVAL, count);
}

void OUDALY() {
    constexpr std::string_view MODNAM = "OUDALY";
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    // Two fields precede the periods, so a line can name at most NUMAVPER of them.
    if (NFLDS > NUMAVPER + 2 || NFLDS > MAXFLDS) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    if (text_eq(FLDTXT(3), "ALLAVE")) {
        for (int p = 1; p <= NUMAVPER; ++p) DAYTABLE_ON(p) = 1;
        DO_DAYTABLE = true;
        return;
    }
    for (int i = 3; i <= NFLDS; ++i) {
        const int p = period_field(i, MODNAM);
        // The first field that yields no period ends the line, and DO_DAYTABLE is then left as it
        // was.
        if (p == 0) return;
        DAYTABLE_ON(p) = 1;
    }
    DO_DAYTABLE = true;
}

}  // namespace korvan
