// The PERIOD and ANNUAL tables: every receptor's average per group.

#include "report/output.h"
#include "report/output_detail.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/model_counts.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/run_window.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using namespace output_detail;

// Prints one table per source group from the long-term averages in ANNVAL for output type ITYP.
// PRTANN sets the shared IGROUP, builds that group's source list and hands its length to a table
// object; print_receptor_table then drives the table, which looks up each title and value when
// asked. The object stores neither group nor type, so IGROUP and ITYP must not change while it
// prints.
class AnnualTable final : public ValueTable {
  public:
    AnnualTable(int nsrclist) : ValueTable(TYPPERUNITS), nsrclist_(nsrclist) {}

    void title_block() override {
        const TextArray<2>& label = TYPLABEL;
        const TextArray<>& grpid = GRPID;
        // DO_PERIOD is tested first: its title gives the hours covered, the other the years
        // averaged.
        if (DO_PERIOD) {
            fmt_write(out(),
                      "(/,30X,'*** THE ',A6,' (',I6,' HRS) ',6A4,'VALUES FOR SOURCE GROUP:',1X,"
                      "A8,' ***',/)",
                      "PERIOD", ANN_NHRS, label(1, ITYP), label(2, ITYP), label(3, ITYP),
                      label(4, ITYP), label(5, ITYP), label(6, ITYP), grpid(IGROUP));
        } else {
            fmt_write(out(),
                      "(/,19X,'*** THE ',A6,1X,6A4,' VALUES AVERAGED OVER ',I3,' YEARS FOR "
                      "SOURCE GROUP:',1X,A8,' ***',/)",
                      "ANNUAL", label(1, ITYP), label(2, ITYP), label(3, ITYP), label(4, ITYP),
                      label(5, ITYP), label(6, ITYP), NUMYRS, grpid(IGROUP));
        }
        write_source_list(out(), nsrclist_);
    }

  protected:
    double value(int irec) const override { return ANNVAL(irec, IGROUP, ITYP); }

  private:
    // Only a length: the entries stay in the shared SRCLIST, which the next build_source_list
    // overwrites.
    int nsrclist_;
};

}  // namespace

void PRTANN() {
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        AnnualTable table(build_source_list());
        print_receptor_table(table);
    }
}

}  // namespace korvan
