// PERIOD and ANNUAL averages and their ten highest values over the receptors.
#include <string_view>

#include "common/text.h"
#include "results/calcave.h"
#include "state/array_limits.h"
#include "state/long_term_results.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"

namespace korvan {

// Concentrations are divided by the hours that were neither calm nor missing;
// under SCIM the deposition totals of the sampled hours are scaled up to every
// hour of the period; other deposition sums stay totals.
void PERAVE() {
    const double d = static_cast<double>(ANN_NHRS) - ANN_NCALM - ANN_NMISS;
    const double t = SCIM ? ANN_NHRSALL : ANN_NHRS;
    for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
        // Every counted hour calm or missing: nothing was summed, and the
        // sums stay 0 rather than becoming NaN.
        if (d <= 0.0 || !ANNVAL.allocated()) continue;
        if (text_eq(std::string_view(TYPNAME(ITYP)), "CONC")) {
            for (int g = 1; g <= NUMGROUP; ++g)
                for (int r = 1; r <= NUMREC; ++r) ANNVAL(r, g, ITYP) /= d;
        } else if (SCIM) {
            for (int g = 1; g <= NUMGROUP; ++g)
                for (int r = 1; r <= NUMREC; ++r) ANNVAL(r, g, ITYP) = ANNVAL(r, g, ITYP) * t / d;
        }
    }
}

// The list is sorted from the highest down; of equal values the lower receptor
// index ranks first. It is not cleared here.
void HIPER() {
    constexpr int last = NHIANN;
    // Without PERIOD or ANNUAL the arrays are not made: there is nothing to rank.
    if (!ANNVAL.allocated() || !AMXVAL.allocated() || !IMCXLOC.allocated()) {
        IGROUP = NUMGROUP + 1;
        IREC = NUMREC + 1;
        return;
    }
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        for (IREC = 1; IREC <= NUMREC; ++IREC) {
            const double x = ANNVAL(IREC, IGROUP, ITYP);
            if (!(x > AMXVAL(last, IGROUP, ITYP))) continue;
            if (x <= AMXVAL(last - 1, IGROUP, ITYP)) {
                AMXVAL(last, IGROUP, ITYP) = x;
                IMCXLOC(last, IGROUP, ITYP) = IREC;
                continue;
            }
            for (int k = last - 1; k >= 1; --k) {
                AMXVAL(k + 1, IGROUP, ITYP) = AMXVAL(k, IGROUP, ITYP);
                IMCXLOC(k + 1, IGROUP, ITYP) = IMCXLOC(k, IGROUP, ITYP);
                if (k == 1 || AMXVAL(k - 1, IGROUP, ITYP) >= x) {
                    AMXVAL(k, IGROUP, ITYP) = x;
                    IMCXLOC(k, IGROUP, ITYP) = IREC;
                    break;
                }
            }
        }
    }
}

}  // namespace korvan
