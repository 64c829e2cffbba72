// The ozone limiting method: the hour's NOx values converted to NO2 at each
// receptor, source by source or as the combined plume of an OLM group, and
// handed to the summing.
#include <algorithm>

#include "calc/calc.h"
#include "calc/calc1_no2.h"
#include "event/evoutput.h"
#include "results/calcave.h"
#include "results/evalfile.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/olm_groups.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"

namespace korvan {

namespace no2 {

double olm_fraction(double a, double n, double nox, double o3conc, double no2equil) {
    const double o3_moles = o3conc / 48.0;
    const double no_moles = n / 30.0;
    double f = 1.0;
    // Only a positive NOx value can hold more NO than the ozone converts.
    if (no_moles > o3_moles) f = (a + NO2_PER_O3 * o3conc) / nox;
    return std::min(f, no2equil);
}

}  // namespace no2

void hand_over_converted(int row, double f) {
    for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = f * CHI(row, ISRC, t);
    if (EVENTRUN) {
        EV_SUMVAL();
    } else {
        SUMVAL();
    }
    if (!REPLAYHR && EVALFILE_SEL(ISRC)) EVALCK();
}

namespace {

// The first OLM group of source s (0 for none).
int group_of(int s) {
    for (int g = 1; g <= NOLMGRPS; ++g)
        if (OLMMEMB(s, g) == 1) return g;
    return 0;
}

}  // namespace

void OLM_CALC() {
    const int ngrp = INOLMGRP.allocated() ? NOLMGRPS : 0;
    // The group sums of one receptor; the groups are few, so these are
    // sized once for the run.
    static Array<double> olmno2;
    static Array<double> olmno;
    static Array<double, 2> olmchi;
    if (ngrp > 0 &&
        (!olmno2.allocated() || olmno2.extent(1) < ngrp || olmchi.extent(2) < NUMOTYP)) {
        olmno2.allocate(ngrp);
        olmno.allocate(ngrp);
        olmchi.allocate(ngrp, std::max(NUMOTYP, 1));
    }

    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        const int row = RECLOCAL(IREC);
        for (int g = 1; g <= ngrp; ++g) {
            olmno2(g) = olmno(g) = 0.0;
            for (int t = 1; t <= NUMOTYP; ++t) olmchi(g, t) = 0.0;
        }

        for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) {
            const double c = CHI(row, ISRC, 1);
            const double r = NO2_RATIO(ISRC);
            const int g = ngrp > 0 && INOLMGRP(ISRC) ? group_of(ISRC) : 0;
            if (g > 0) {
                olmno2(g) += r * c;
                olmno(g) += (1.0 - r) * no2::NO_PER_NO2 * c;
                for (int t = 1; t <= NUMOTYP; ++t) olmchi(g, t) += CHI(row, ISRC, t);
                continue;
            }
            hand_over_converted(row, no2::olm_fraction(r * c, (1.0 - r) * no2::NO_PER_NO2 * c, c,
                                                       O3CONC, NO2EQUIL));
        }

        for (int g = 1; g <= ngrp; ++g) {
            const double f = no2::olm_fraction(olmno2(g), olmno(g), olmchi(g, 1), O3CONC, NO2EQUIL);
            for (ISRC = 1; ISRC <= NUMSRC; ++ISRC)
                if (OLMMEMB(ISRC, g) == 1) hand_over_converted(row, f);
        }

        for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = KORVAL(t) = 0.0;
    }
}

}  // namespace korvan
