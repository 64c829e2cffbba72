// The design-value tables: every receptor's multi-year average of the chosen
// ranks of the daily maxima, and the ten highest of them per group and rank.

#include "report/output.h"
#include "report/output_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using namespace output_detail;

// Prints the multi-year averages in SUMHNH by group and rank, and picks the ten highest of them
// into SUMHNH_TOP and SUMHNH_TOPREC. PRTPM25 only reads SUMHNH, so it does not depend on MAXPM25
// having run. The group travels through the shared IGROUP, while the rank is kept in the table
// object. Both arrays are indexed by the rank itself, not by its position among the chosen ranks.
class DesignTable final : public ValueTable {
  public:
    DesignTable(int rank, int nsrclist)
        : ValueTable(TYPPERUNITS), rank_(rank), label_(rank_label(rank)), nsrclist_(nsrclist) {}

    void title_block() override {
        const TextArray<2>& l = TYPLABEL;
        const TextArray<>& grpid = GRPID;
        const TextArray<>& avelbl = AVELBL;
        if (NO2_1HR || SO2_1HR) {
            fmt_write(out(),
                      "(/,4X,'*** THE ',A5,'-HIGHEST MAX DAILY 1-HR ',6A4,' VALUES ',"
                      "'AVERAGED OVER ',I3,' YEARS FOR SOURCE GROUP:',1X,A8,' ***',/)",
                      label_, l(1, ITYP), l(2, ITYP), l(3, ITYP), l(4, ITYP), l(5, ITYP),
                      l(6, ITYP), NUMYRS, grpid(IGROUP));
        } else {
            fmt_write(out(),
                      "(/,13X,'*** THE ',A5,'-HIGHEST ',A5,1X,6A4,' VALUES ','AVERAGED OVER ',"
                      "I3,' YEARS FOR SOURCE GROUP:',1X,A8,' ***',/)",
                      label_, avelbl(1), l(1, ITYP), l(2, ITYP), l(3, ITYP), l(4, ITYP),
                      l(5, ITYP), l(6, ITYP), NUMYRS, grpid(IGROUP));
        }
        write_source_list(out(), nsrclist_);
    }

  protected:
    double value(int irec) const override { return SUMHNH(irec, IGROUP, rank_); }

  private:
    int rank_;
    std::string label_;
    int nsrclist_;
};

// The ranks chosen for the first averaging period that the design values hold.
bool chosen_rank(int n) {
    // The extent is tested before the element is read, so a rank beyond the selection table is
    // refused without indexing it. Both arrays must be allocated, which the callers check first.
    return n <= RECTABLE_SEL.extent(1) && RECTABLE_SEL(n, 1) == 1 && n <= SUMHNH.extent(3);
}

}  // namespace

void PRTPM25() {
    // The two event markers are written even when the arrays are missing or no rank is chosen,
    // which leaves an empty but closed section.
    if (ITYP == 1) fmt_write(unit(UNIT_EVTMP), "('EV STARTING')");
    if (RECTABLE_SEL.allocated() && SUMHNH.allocated()) {
        for (int n = 1; n <= NVAL; ++n) {
            if (!chosen_rank(n)) continue;
            for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
                DesignTable table(n, build_source_list());
                print_receptor_table(table);
            }
        }
    }
    if (ITYP == 1) fmt_write(unit(UNIT_EVTMP), "('EV FINISHED')");
}

// The ten highest design values of each group and chosen rank, highest
// first; of equal values the lower receptor index first.
void MAXPM25() {
    // The top lists are not cleared here; the pass builds on whatever they already hold.
    if (!RECTABLE_SEL.allocated() || !SUMHNH.allocated() || !SUMHNH_TOP.allocated() ||
        !SUMHNH_TOPREC.allocated())
        return;
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        const int g = IGROUP;
        for (int n = 1; n <= NVAL; ++n) {
            if (!chosen_rank(n) || n > SUMHNH_TOP.extent(3)) continue;
            for (IREC = 1; IREC <= NUMREC; ++IREC) {
                const double x = SUMHNH(IREC, g, n);
                // Written as a negated comparison so that a NaN is skipped too, along with values
                // that only equal the tenth.
                if (!(x > SUMHNH_TOP(10, g, n))) continue;
                // A value not above the ninth replaces the tenth directly, with nothing to shift.
                if (!(x > SUMHNH_TOP(9, g, n))) {
                    SUMHNH_TOP(10, g, n) = x;
                    SUMHNH_TOPREC(10, g, n) = IREC;
                    continue;
                }
                // Moves entries down from the ninth until the one above is at least x. With 9, 8,
                // 6, 5 at the head and x = 7, the entries from 6 on move down and 7 takes slot 3.
                // Stopping on an equal value keeps the earlier receptor ahead.
                for (int i = 9; i >= 1; --i) {
                    SUMHNH_TOP(i + 1, g, n) = SUMHNH_TOP(i, g, n);
                    SUMHNH_TOPREC(i + 1, g, n) = SUMHNH_TOPREC(i, g, n);
                    if (i == 1 || SUMHNH_TOP(i - 1, g, n) >= x) {
                        SUMHNH_TOP(i, g, n) = x;
                        SUMHNH_TOPREC(i, g, n) = IREC;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace korvan
