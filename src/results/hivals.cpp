// End of a short-term averaging period: the averages, the ranked high values
// per receptor and the overall maximum values.
#include <algorithm>
#include <cmath>

#include "results/calcave.h"
#include "state/averaging_periods.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/short_term_results.h"

namespace korvan {

namespace {

// The calm/missing letter of the current period, or 0 when it held neither.
char period_flag() {
    const bool calm = AVE_NCALM(IAVPER) != 0;
    const bool miss = AVE_NMISS(IAVPER) != 0;
    if (calm && miss) return 'b';
    if (calm) return 'c';
    if (miss) return 'm';
    return 0;
}

bool period_had_gaps() { return AVE_NCALM(IAVPER) != 0 || AVE_NMISS(IAVPER) != 0; }

// The rank that HSETFG and MSETFG set: 1 for INDT = 1, N + 1 for INDT = 0, 0
// for any other INDT.
int flag_rank(int INDT, int N) {
    if (INDT == 1) return 1;
    if (INDT == 0) return N + 1;
    return 0;
}

}  // namespace

// Calm and missing hours count in the divisor only down to three quarters of
// the period's hours.
void AVER() {
    if (AVELEN(IAVPER) == 1) return;  // the one-hour sum is the average
    const int n = AVE_NHRS(IAVPER);
    const int valid = n - AVE_NCALM(IAVPER) - AVE_NMISS(IAVPER);
    const double d = std::max(static_cast<double>(valid), std::round(0.75 * n + 0.4));
    // No hour counted in the period: nothing was summed, and a division by
    // zero would only turn the zero sums into NaN.
    if (d <= 0.0) return;
    for (int g = 1; g <= NUMGROUP; ++g)
        for (int r = 1; r <= NUMREC; ++r) AVEVAL(r, g, IAVPER, 1) /= d;
}

void HIVALS() {
    if (AVELEN(IAVPER) != 1 || HRCALC_DONE) {
        if (RECTABLE_ON(IAVPER) == 1) {
            for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP)
                for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP)
                    for (IREC = 1; IREC <= NUMREC; ++IREC) NHIGH();
        }
        if (MAXTABLE_ON(IAVPER) == 1) {
            for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP)
                for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP)
                    for (IREC = 1; IREC <= NUMREC; ++IREC) MAXVALUE();
        }
    }
    AVE_NMISS(IAVPER) = 0;
    AVE_NHRS(IAVPER) = 0;
    AVE_NCALM(IAVPER) = 0;
}

// The list is sorted from the highest down; a value enters only when strictly
// greater than the lowest entry and goes below every entry >= it.
void NHIGH() {
    const int k = NHIVAL;
    if (k < 1) return;
    const double v = AVEVAL(IREC, IGROUP, IAVPER, ITYP);
    if (!(v > HIVALU(IREC, k, IGROUP, IAVPER, ITYP))) return;
    int j = k - 1;
    while (j >= 1 && HIVALU(IREC, j, IGROUP, IAVPER, ITYP) < v) {
        HIVALU(IREC, j + 1, IGROUP, IAVPER, ITYP) = HIVALU(IREC, j, IGROUP, IAVPER, ITYP);
        HIVALU_DATE(IREC, j + 1, IGROUP, IAVPER, ITYP) = HIVALU_DATE(IREC, j, IGROUP, IAVPER, ITYP);
        HIVALU_FLAG(IREC, j + 1, IGROUP, IAVPER, ITYP) = HIVALU_FLAG(IREC, j, IGROUP, IAVPER, ITYP);
        --j;
    }
    HIVALU(IREC, j + 1, IGROUP, IAVPER, ITYP) = v;
    HIVALU_DATE(IREC, j + 1, IGROUP, IAVPER, ITYP) = KURDAT;
    if (period_had_gaps()) {
        if (j == 0) HSETFG(1, 0);
        else HSETFG(0, j);
    } else {
        HIVALU_FLAG(IREC, j + 1, IGROUP, IAVPER, ITYP) = ' ';
    }
}

// The same insertion over the overall list; receptors come in index order, so
// of equal values the lower receptor keeps the higher rank.
void MAXVALUE() {
    const int k = NMXVAL;
    if (k < 1) return;
    const double v = AVEVAL(IREC, IGROUP, IAVPER, ITYP);
    if (!(v > MAXTAB_VAL(k, IGROUP, IAVPER, ITYP))) return;
    int j = k - 1;
    while (j >= 1 && MAXTAB_VAL(j, IGROUP, IAVPER, ITYP) < v) {
        MAXTAB_VAL(j + 1, IGROUP, IAVPER, ITYP) = MAXTAB_VAL(j, IGROUP, IAVPER, ITYP);
        MAXTAB_DATE(j + 1, IGROUP, IAVPER, ITYP) = MAXTAB_DATE(j, IGROUP, IAVPER, ITYP);
        MAXTAB_FLAG(j + 1, IGROUP, IAVPER, ITYP) = MAXTAB_FLAG(j, IGROUP, IAVPER, ITYP);
        MAXTAB_REC(j + 1, IGROUP, IAVPER, ITYP) = MAXTAB_REC(j, IGROUP, IAVPER, ITYP);
        --j;
    }
    MAXTAB_VAL(j + 1, IGROUP, IAVPER, ITYP) = v;
    MAXTAB_DATE(j + 1, IGROUP, IAVPER, ITYP) = KURDAT;
    MAXTAB_REC(j + 1, IGROUP, IAVPER, ITYP) = IREC;
    if (period_had_gaps()) {
        if (j == 0) MSETFG(1, 0);
        else MSETFG(0, j);
    } else {
        MAXTAB_FLAG(j + 1, IGROUP, IAVPER, ITYP) = ' ';
    }
}

void HSETFG(int INDT, int N) {
    const int rank = flag_rank(INDT, N);
    const char c = period_flag();
    if (c == 0 || rank < 1 || rank > HIVALU_FLAG.extent(2)) return;
    HIVALU_FLAG(IREC, rank, IGROUP, IAVPER, ITYP) = c;
}

void MSETFG(int INDT, int N) {
    const int rank = flag_rank(INDT, N);
    const char c = period_flag();
    if (c == 0 || rank < 1 || rank > MAXTAB_FLAG.extent(1)) return;
    MAXTAB_FLAG(rank, IGROUP, IAVPER, ITYP) = c;
}

}  // namespace korvan
