// Hourly summing: the current source's value at the current receptor, the
// hour's background, and the two groups of the PSD-credit mode.
#include <cassert>
#include <cstdint>

#include "common/text.h"
#include "results/calcave.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/long_term_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

// Runs once per source, receptor and hour. The first element addresses are
// worked out once per call and the loops step by the arrays' strides; nothing
// is allocated.
void SUMVAL() {
    const int ngrp = NUMGROUP;
    const int nper = NUMAVPER;
    if (NUMOTYP > 0 && ngrp > 0) {
        assert(IREC >= 1 && IREC <= AVEVAL.extent(1));
        assert(ISRC >= 1 && ISRC <= GRPMEMB.extent(1));
        const bool to_ann = (DO_PERIOD || DO_ANNUAL) && ANNVAL.allocated();
        // Membership of source ISRC: GRPMEMB(ISRC, g) for g = 1, 2, ...
        const int* memb = GRPMEMB.data() + (ISRC - 1);
        const std::int64_t memb_step = GRPMEMB.extent(1);
        // AVEVAL(IREC, g, p, t): steps by group, period and type.
        const std::int64_t ave_g = AVEVAL.extent(1);
        const std::int64_t ave_p = ave_g * AVEVAL.extent(2);
        const std::int64_t ave_t = ave_p * AVEVAL.extent(3);
        double* ave = AVEVAL.data() + (IREC - 1);
        // ANNVAL(IREC, g, t), allocated only with PERIOD or ANNUAL.
        const std::int64_t ann_g = ANNVAL.extent(1);
        const std::int64_t ann_t = ann_g * ANNVAL.extent(2);
        double* ann = to_ann ? ANNVAL.data() + (IREC - 1) : nullptr;
        // Season-by-hour sums only into an allocated SHVALS.
        const int* seas =
            SEASONHR_SEL.allocated() && SHVALS.allocated() ? SEASONHR_SEL.data() : nullptr;
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
            const double v = HRVAL(ITYP);
            if (v == 0.0) continue;  // also -0.0: nothing to add
            const std::int64_t t = ITYP - 1;
            for (IGROUP = 1; IGROUP <= ngrp; ++IGROUP) {
                const std::int64_t g = IGROUP - 1;
                if (memb[g * memb_step] != 1) continue;
                double* a = ave + g * ave_g + t * ave_t;
                for (int p = 0; p < nper; ++p) a[p * ave_p] += v;
                if (ann) ann[g * ann_g + t * ann_t] += v;
                if (seas && seas[g] == 1) SHVALS(IREC, IGROUP, SEASNO, IHOUR, ITYP) += v;
            }
        }
    }
    ITYP = NUMOTYP + 1;
    IGROUP = ngrp + 1;
    IAVPER = nper + 1;
}

// Once per computed hour: the background goes to every receptor of the arrays
// (not only this process's), in every output type.
void SUMBACK() {
    const bool to_ann = DO_PERIOD || DO_ANNUAL;
    for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            if (!GRPBACK(IGROUP)) continue;  // such a group receives 0
            const double b = BGHOUR;
            for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER)
                for (int r = 1; r <= NUMREC; ++r) AVEVAL(r, IGROUP, IAVPER, ITYP) += b;
            if (to_ann)
                for (int r = 1; r <= NUMREC; ++r) ANNVAL(r, IGROUP, ITYP) += b;
            if (SEASONHR_SEL.allocated() && SEASONHR_SEL(IGROUP) == 1)
                for (int r = 1; r <= NUMREC; ++r) SHVALS(r, IGROUP, SEASNO, IHOUR, ITYP) += b;
        }
    }
    IGROUP = NUMGROUP + 1;
    IAVPER = NUMAVPER + 1;
}

// Group 1 takes the "NAAQSRC" values, group 2 the "NAAQSRC" values less the
// "ALLBASE" values (PSDCHI_A still holds the former in the ALLBASE step).
void SUMVALPSD(std::string_view name) {
    int grp = 0;
    if (text_eq(name, "NAAQSRC")) grp = 1;
    else if (text_eq(name, "ALLBASE")) grp = 2;
    // Any other name, or a run without the two PSD groups, adds nothing; the
    // loop indices are still left at their counts plus one.
    if (grp == 0 || grp > NUMGROUP) {
        ITYP = NUMOTYP + 1;
        IAVPER = NUMAVPER + 1;
        return;
    }
    const bool to_ann = DO_PERIOD || DO_ANNUAL;
    const int row = RECLOCAL(IREC);  // the PSD work arrays hold this process's receptors
    for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
        const double v = grp == 1 ? PSDCHI_A(row, ITYP)
                                  : PSDCHI_A(row, ITYP) - PSDCHI_B(row, ITYP);
        for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER) AVEVAL(IREC, grp, IAVPER, ITYP) += v;
        if (to_ann) ANNVAL(IREC, grp, ITYP) += v;
    }
}

}  // namespace korvan
