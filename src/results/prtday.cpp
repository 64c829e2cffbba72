// The daily tables: at the end of a period named by DAYTABLE, every
// receptor's value of that period, per group, in the report.
#include <vector>

#include "common/fixed_format.h"
#include "report/output_detail.h"
#include "results/period_files.h"
#include "state/averaging_periods.h"
#include "state/current_source.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using namespace output_detail;

// Prints one table per source group of the current averaging period's values. PRTDAY steps the
// shared index IGROUP through the groups, and the table's title and values read it back from that
// state together with IAVPER and ITYP. The caller must therefore have set those two, and the table
// object itself holds just the length of the source list.
class DailyTable final : public ValueTable {
  public:
    explicit DailyTable(int nsrclist) : ValueTable(TYPOUTUNITS), nsrclist_(nsrclist) {}

    void title_block() override {
        const TextArray<>& avelbl = AVELBL;
        const TextArray<2>& label = TYPLABEL;
        const TextArray<>& grpid = GRPID;
        const TextArray<>& list = SRCLIST;
        // The order must follow the format: period label, six label words, hour, day, year, group,
        // then the sources. The format has places for 5 + 8 + 8 + 8 = 29 sources, and each colon
        // ends the output once the list runs out.
        std::vector<FmtArg> args{avelbl(IAVPER)};
        for (int w = 1; w <= 6; ++w) args.emplace_back(label(w, ITYP));
        args.insert(args.end(), {FmtArg(IHOUR), FmtArg(JDAY), FmtArg(IYYYY), FmtArg(grpid(IGROUP))});
        for (int i = 1; i <= nsrclist_; ++i) args.emplace_back(list(i));
        write_values(out(),
                     "(20X,'*** CONCURRENT ',A5,1X,6A4,'VALUES',' ENDING WITH HOUR ',I2,"
                     "' FOR DAY ',I3,' OF ',I4,' ***',/,24X,'FOR SOURCE GROUP:',1X,A8,/,24X,"
                     "'INCLUDING SOURCE(S):     ',5(A12,', ',:),/,17X,8(A12,', ',:),/,17X,"
                     "8(A12,', ',:),/,17X,8(A12,', ',:))",
                     args);
    }

  protected:
    double value(int irec) const override { return AVEVAL(irec, IGROUP, IAVPER, ITYP); }

  private:
    int nsrclist_;
};

}  // namespace

void PRTDAY() {
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        DailyTable table(build_source_list());
        print_receptor_table(table);
    }
    // Leaves ISRC one past the last source, as a completed loop over the sources would.
    ISRC = NUMSRC + 1;
}

}  // namespace korvan
