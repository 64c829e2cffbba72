// The PERIOD and ANNUAL tables: every receptor's average per group.
#include <vector>

#include "report/output.h"
#include "report/output_detail.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/model_counts.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_window.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using namespace output_detail;

class AnnualTable final : public ReceptorTable {
  public:
    AnnualTable(int nsrclist) : nsrclist_(nsrclist) {}

    int columns() const override { return 9; }

    void title_block() override {
        const TextArray<2>& label = TYPLABEL;
        const TextArray<>& grpid = GRPID;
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

    void units_line() override {
        const TextArray<>& units = TYPPERUNITS;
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
        for (const int r : receptors) args.emplace_back(ANNVAL(r, IGROUP, ITYP));
        write_values(out(), "(2X,F10.2,1X,'|',1X,9(F13.5))", args);
    }

    void cart_heading() override {
        fmt_write(out(),
                  "(6X,' X-COORD (M)   Y-COORD (M)        ',A4,22X,' X-COORD (M)   Y-COORD (M) "
                  "       ',A4,/,65(' -'))",
                  type_word(), type_word());
    }
    std::string cart_entry(int irec) override {
        return fmt("(6X,2(F12.2,2X),F13.5)", XR(irec), YR(irec), ANNVAL(irec, IGROUP, ITYP))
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
                   ANNVAL(irec, IGROUP, ITYP))
            .front();
    }
    int polar_second_column() const override { return 66; }

  private:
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
