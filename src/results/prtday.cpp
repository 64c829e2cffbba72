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
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using namespace output_detail;

class DailyTable final : public ReceptorTable {
  public:
    explicit DailyTable(int nsrclist) : nsrclist_(nsrclist) {}

    int columns() const override { return 9; }

    void title_block() override {
        const TextArray<>& avelbl = AVELBL;
        const TextArray<2>& label = TYPLABEL;
        const TextArray<>& grpid = GRPID;
        const TextArray<>& list = SRCLIST;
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

    void units_line() override {
        const TextArray<>& units = TYPOUTUNITS;
        write_units_line(out(), 40, units(ITYP));
    }

    void grid_heading(bool polar, std::span<const double> points) override {
        std::vector<FmtArg> args(points.begin(), points.end());
        if (polar) {
            fmt_write(out(), "(3X,'DIRECTION |',48X,'DISTANCE (METERS)')");
            write_values(out(), "(3X,'(DEGREES) |',1X,9(1X,F12.2,:))", args);
        } else {
            fmt_write(out(), "(3X,' Y-COORD  |',48X,'X-COORD (METERS)')");
            write_values(out(), "(3X,' (METERS) |',1X,9(1X,F12.2,:))", args);
        }
    }

    void grid_row(double label, std::span<const int> receptors) override {
        std::vector<FmtArg> args{label};
        for (const int r : receptors) args.emplace_back(AVEVAL(r, IGROUP, IAVPER, ITYP));
        write_values(out(), "(2X,F10.2,1X,'|',1X,9(F13.5))", args);
    }

    void cart_heading() override {
        fmt_write(out(),
                  "(6X,' X-COORD (M)   Y-COORD (M)        ',A4,22X,' X-COORD (M)   Y-COORD (M) "
                  "       ',A4,/,65(' -'))",
                  type_word(), type_word());
    }
    std::string cart_entry(int irec) override {
        return fmt("(6X,2(F12.2,2X),F13.5)", XR(irec), YR(irec), AVEVAL(irec, IGROUP, IAVPER, ITYP))
            .front();
    }
    int cart_second_column() const override { return 61; }

    void polar_heading() override {
        fmt_write(out(),
                  "(5X,'ORIGIN',59X,'ORIGIN',/,5X,' SRCID         DIST (M)   DIR (DEG)        ',"
                  "A4,18X,' SRCID         DIST (M)   DIR (DEG)        ',A4,/,65(' -'))",
                  type_word(), type_word());
    }
    std::string polar_entry(int irec, std::string_view origin, double dist, double dir) override {
        return fmt("(2X,A12,': ',F12.2,2X,F10.2,2X,F13.5)", origin, dist, dir,
                   AVEVAL(irec, IGROUP, IAVPER, ITYP))
            .front();
    }
    int polar_second_column() const override { return 66; }

  private:
    int nsrclist_;
};

}  // namespace

void PRTDAY() {
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        DailyTable table(build_source_list());
        print_receptor_table(table);
    }
    ISRC = NUMSRC + 1;
}

}  // namespace korvan
