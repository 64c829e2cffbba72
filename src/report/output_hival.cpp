// The high-value tables: the chosen ranks of every receptor's ranked list, the
// highest value of each rank over all receptors, and the events made from them.
#include <algorithm>
#include <string>
#include <vector>

#include "main/messages.h"
#include "report/output.h"
#include "report/output_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using namespace output_detail;

// Prints the ranked short-term values and reduces them to one maximum per group, period and chosen
// rank. For each period PRTNHI collects the chosen ranks, has SPRTHT print their tables, then
// scans the receptors into the HIVALU_MAX arrays; for output type 1 it also turns each maximum
// into an event. IAVPER, IGROUP, IREC and ITYP are shared state that the tables and the event
// writer read, so they must be set before either runs. The maxima are stored by position in the
// list of chosen ranks, not by rank.
constexpr std::string_view MODNAM = "PRTNHI";

// A ranked entry: value, one-character flag and date.
struct Entry {
    double value;
    // A view of one character in the flag array, not a copy of it.
    std::string_view flag;
    int date;
};

Entry entry_of(int irec, int n) {
    // Bound by reference because the returned view points at this character; a local copy would
    // leave it dangling.
    const char& c = HIVALU_FLAG(irec, n, IGROUP, IAVPER, ITYP);
    return {HIVALU(irec, n, IGROUP, IAVPER, ITYP), std::string_view(&c, 1),
            HIVALU_DATE(irec, n, IGROUP, IAVPER, ITYP)};
}

class HighValueTable final : public ReceptorTable {
  public:
    HighValueTable(int rank, int nsrclist)
        : rank_(rank), label_(rank_label(rank)), nsrclist_(nsrclist) {}

    // Each cell takes 24 characters (13 for the value, 1 for the flag, 10 for the date in
    // brackets). Five of them after the 12-character row label make a line of 132.
    int columns() const override { return 5; }

    void title_block() override {
        const TextArray<2>& label = TYPLABEL;
        const TextArray<>& grpid = GRPID;
        const TextArray<>& avelbl = AVELBL;
        fmt_write(out(),
                  "(/,30X,'*** THE ',A5,' HIGHEST ',A5,1X,6A4,'VALUES FOR SOURCE GROUP:',2X,A8,"
                  "' ***',/)",
                  label_, avelbl(IAVPER), label(1, ITYP), label(2, ITYP), label(3, ITYP),
                  label(4, ITYP), label(5, ITYP), label(6, ITYP), grpid(IGROUP));
        write_source_list(out(), nsrclist_);
    }

    void units_line() override {
        const TextArray<>& units = TYPOUTUNITS;
        write_units_line(out(), 40, units(ITYP));
    }

    void grid_heading(bool polar, std::span<const double> points) override {
        std::vector<FmtArg> args(points.begin(), points.end());
        if (polar) {
            fmt_write(out(), "(1X,'DIRECTION |',50X,'DISTANCE (METERS)')");
            write_values(out(), "(1X,'(DEGREES) |',3X,F13.2,4(11X,F13.2,:))", args);
        } else {
            fmt_write(out(), "(1X,' Y-COORD  |',50X,'X-COORD (METERS)')");
            write_values(out(), "(1X,' (METERS) |',3X,F13.2,4(11X,F13.2,:))", args);
        }
    }

    void grid_row(double label, std::span<const int> receptors) override {
        // The label must come first, since the layout takes one F9.1 before the repeated cells.
        // Each receptor then adds exactly three values, in the order value, flag, date.
        std::vector<FmtArg> args{label};
        for (const int r : receptors) {
            const Entry e = entry_of(r, rank_);
            args.emplace_back(e.value);
            args.emplace_back(e.flag);
            args.emplace_back(e.date);
        }
        write_values(out(), "(1X,F9.1,1X,'|',5(F13.5,A1,'(',I8.8,')',:))", args);
    }

    void cart_heading() override {
        fmt_write(out(),
                  "(6X,'X-COORD (M)  Y-COORD (M)        ',A4,5X,'(YYMMDDHH)',14X,'X-COORD (M)  "
                  "Y-COORD (M)        ',A4,5X,'(YYMMDDHH)',/,66(' -'))",
                  type_word(), type_word());
    }
    std::string cart_entry(int irec) override {
        const Entry e = entry_of(irec, rank_);
        return fmt("(6X,2(F11.2,2X),F13.5,A1,1X,'(',I8.8,')')", XR(irec), YR(irec), e.value,
                   e.flag, e.date)
            .front();
    }
    // A Cartesian entry is 57 characters wide, so it ends short of the second column. A wider
    // layout in cart_entry needs this number and the heading changed with it.
    int cart_second_column() const override { return 66; }

    void polar_heading() override {
        fmt_write(out(),
                  "(4X,'ORIGIN',60X,'ORIGIN',/,5X,'SRCID        DIST (M)  DIR (DEG)       ',A4,"
                  "5X,'(YYMMDDHH)',8X,'SRCID        DIST (M)  DIR (DEG)       ',A4,5X,"
                  "'(YYMMDDHH)',/,65(' -'))",
                  type_word(), type_word());
    }
    std::string polar_entry(int irec, std::string_view origin, double dist, double dir) override {
        const Entry e = entry_of(irec, rank_);
        return fmt("(1X,A12,': ',F11.2,1X,F10.2,1X,F13.5,A1,1X,'(',I8.8,')')", origin, dist, dir,
                   e.value, e.flag, e.date)
            .front();
    }
    // A polar entry is 63 characters wide, which leaves little room before this column.
    int polar_second_column() const override { return 67; }

  private:
    int rank_;
    std::string label_;
    int nsrclist_;
};

// The event of list position l of group IGROUP and period IAVPER, rank n.
void write_event(int l, int n, bool& warned) {
    FileUnit& ev = unit(UNIT_EVTMP);
    // The event name has three digits for the group, so larger numbers are cut to 999 and a
    // warning is given. The caller's flag limits it to one warning per group and period.
    if (IGROUP > 999 && !warned) {
        warned = true;
        const std::vector<std::string> d = fmt("(I2.2,2X,I6.6)", IAVPER, std::min(IGROUP, 999999));
        ERRHDL(PWAY, MODNAM, "W", "235", d.empty() ? std::string_view() : d.front());
    }
    const int len = AVELEN(IAVPER);
    // The name has to fill exactly ten characters: rank 1, 24 hours and group 3 give H001H24003.
    // Hours above 24 are divided by ten to fit two digits, so 720 becomes 72.
    const std::string name =
        fmt("(A1,I3.3,A1,I2.2,I3.3)", "H", std::min(n, 999), "H", len > 24 ? len / 10 : len,
            std::min(IGROUP, 999))
            .front();
    const TextArray<>& grpid = GRPID;
    fmt_write(ev, "(3X,'EVENTPER',1X,A10,1X,I3,2X,A8,3X,I8.8,1X,F17.5)", name, len, grpid(IGROUP),
              HIVALU_MAXDATE(l, IGROUP, IAVPER, ITYP), HIVALU_MAX(l, IGROUP, IAVPER, ITYP));
    // Without a stored receptor the location record is still written, with zeros, so that each
    // event keeps its pair of records under one name.
    const int r = HIVALU_MAXREC(l, IGROUP, IAVPER, ITYP);
    if (r > 0) {
        fmt_write(ev, "(3X,'EVENTLOC',1X,A10,1X,'XR= ',F15.6,' YR= ',F15.6,3(1X,F10.4))", name,
                  XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r));
    } else {
        fmt_write(ev, "(3X,'EVENTLOC',1X,A10,1X,'XR= ',F15.6,' YR= ',F15.6,3(1X,F10.4))", name,
                  0.0, 0.0, 0.0, 0.0, 0.0);
    }
}

}  // namespace

// Uses the shared IGROUP as its own loop counter, so it must not be called from inside a loop over
// IGROUP.
void SPRTHT(int n) {
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        HighValueTable table(n, build_source_list());
        print_receptor_table(table);
    }
}

void PRTNHI() {
    FileUnit& ev = unit(UNIT_EVTMP);
    // The section markers depend on the output type alone, so they appear even if no rank is
    // chosen in any period.
    if (ITYP == 1) fmt_write(ev, "('EV STARTING')");
    std::vector<int> ranks;
    for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER) {
        ranks.clear();
        for (int n = 1; n <= NVAL; ++n)
            if (RECTABLE_SEL(n, IAVPER) == 1) ranks.push_back(n);
        if (ranks.empty()) continue;
        // All tables of the period are printed before the scan below starts its own loop over
        // IGROUP.
        for (const int n : ranks) SPRTHT(n);
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            for (IREC = 1; IREC <= NUMREC; ++IREC) {
                for (std::size_t i = 0; i < ranks.size(); ++i) {
                    // The maxima are filed under the list position: with ranks 1 and 4 chosen,
                    // rank 4 goes to position 2. short_term_summary rebuilds the list in the same
                    // order and relies on this.
                    const int l = static_cast<int>(i) + 1;
                    const int n = ranks[i];
                    const double v = HIVALU(IREC, n, IGROUP, IAVPER, ITYP);
                    // The strict comparison keeps the first receptor when values are equal. Value,
                    // date, flag and receptor are replaced together so that they describe the same
                    // result.
                    if (v > HIVALU_MAX(l, IGROUP, IAVPER, ITYP)) {
                        HIVALU_MAX(l, IGROUP, IAVPER, ITYP) = v;
                        HIVALU_MAXDATE(l, IGROUP, IAVPER, ITYP) =
                            HIVALU_DATE(IREC, n, IGROUP, IAVPER, ITYP);
                        HIVALU_MAXFLAG(l, IGROUP, IAVPER, ITYP) =
                            HIVALU_FLAG(IREC, n, IGROUP, IAVPER, ITYP);
                        HIVALU_MAXREC(l, IGROUP, IAVPER, ITYP) = IREC;
                    }
                }
            }
            // Events come after the receptor scan because write_event reads the finished maxima of
            // this group.
            if (ITYP == 1) {
                bool warned = false;
                for (std::size_t i = 0; i < ranks.size(); ++i)
                    write_event(static_cast<int>(i) + 1, ranks[i], warned);
            }
        }
    }
    if (ITYP == 1) fmt_write(ev, "('EV FINISHED')");
}

}  // namespace korvan
