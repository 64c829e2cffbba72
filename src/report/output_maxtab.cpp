// The overall maximum tables: the highest period values over all receptors,
// two ranks to a line, 80 to a page.
#include <algorithm>
#include <string>

#include "main/summary.h"
#include "report/output.h"
#include "report/output_detail.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using namespace output_detail;

// The items of entry k: rank, value, flag, date, x, y and receptor kind.
struct MaxEntry {
    int rank;
    double value;
    // Points into MAXTAB_FLAG, so it is valid only while that array stays in place.
    std::string_view flag;
    int date;
    double x;
    double y;
    std::string_view kind;
};

// Gathers entry k from the MAXTAB arrays at the current group, period and type. An entry without a
// receptor keeps zero coordinates and a blank kind, so it can be printed like the others.
MaxEntry max_entry(int k) {
    const char& c = MAXTAB_FLAG(k, IGROUP, IAVPER, ITYP);
    MaxEntry e{k, MAXTAB_VAL(k, IGROUP, IAVPER, ITYP), std::string_view(&c, 1),
               MAXTAB_DATE(k, IGROUP, IAVPER, ITYP), 0.0, 0.0, "  "};
    const int r = MAXTAB_REC(k, IGROUP, IAVPER, ITYP);
    if (r > 0) {
        const TextArray<>& kind = RECKIND;
        e.x = XR(r);
        e.y = YR(r);
        e.kind = kind(r);
    }
    return e;
}

// Uses the same layout as the left half of write_two, so an unpaired entry lines up under the left
// column.
void write_one(int k) {
    const MaxEntry a = max_entry(k);
    fmt_write(out(), "(1X,I4,'.',1X,F13.5,A1,'(',I8.8,') AT',1X,'(',F10.2,', ',F10.2,')  ',A2)",
              a.rank, a.value, a.flag, a.date, a.x, a.y, a.kind);
}

void write_two(int k1, int k2) {
    const MaxEntry a = max_entry(k1);
    const MaxEntry b = max_entry(k2);
    fmt_write(out(),
              "(1X,I4,'.',1X,F13.5,A1,'(',I8.8,') AT',1X,'(',F10.2,', ',F10.2,')  ',A2,5X,I4,'.',"
              "1X,F13.5,A1,'(',I8.8,') AT',1X,'(',F10.2,', ',F10.2,')  ',A2)",
              a.rank, a.value, a.flag, a.date, a.x, a.y, a.kind, b.rank, b.value, b.flag, b.date,
              b.x, b.y, b.kind);
}

// The title shows the n it is given. PRTMAX passes the requested count, which may be larger than
// the number of entries printed.
void start_page(int n, int nsrclist) {
    const TextArray<2>& label = TYPLABEL;
    const TextArray<>& grpid = GRPID;
    const TextArray<>& avelbl = AVELBL;
    const TextArray<>& units = TYPOUTUNITS;
    HEADER(UNIT_OUT);
    fmt_write(out(),
              "(/,30X,'*** THE MAXIMUM ',I4,2X,A5,1X,6A4,'VALUES FOR SOURCE GROUP:',2X,A8,' ***',"
              "/)",
              n, avelbl(IAVPER), label(1, ITYP), label(2, ITYP), label(3, ITYP), label(4, ITYP),
              label(5, ITYP), label(6, ITYP), grpid(IGROUP));
    write_source_list(out(), nsrclist);
    write_units_line(out(), 40, units(ITYP));
    fmt_write(out(),
              "(1X,'RANK',8X,A4,4X,'(YYMMDDHH) AT',6X,'RECEPTOR (XR,YR) OF TYPE ',3X,'RANK',8X,A4,"
              "4X,'(YYMMDDHH) AT',6X,'RECEPTOR (XR,YR) OF TYPE ',/,66(' -'))",
              type_word(), type_word());
}

}  // namespace

void PRTMAX() {
    for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER) {
        if (MAXTABLE_ON(IAVPER) != 1) continue;
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            // Built once per group and used again for every page of its table.
            const int nsrclist = build_source_list();
            // The lists hold NMXVAL entries; a count beyond them has nothing to show.
            const int n = std::min<int>(MAXTABLE_NUM(IAVPER),
                                        static_cast<int>(MAXTAB_VAL.extent(1)));
            // With no entries the page still gets its title and headings; a single entry has no
            // partner and is written alone.
            if (n < 2) {
                start_page(MAXTABLE_NUM(IAVPER), nsrclist);
                if (n == 1) write_one(1);
            } else {
                // The number of full pages before the last one. Subtracting 1 keeps 80 entries on
                // one page (m = 0), while 81 need a second (m = 1).
                const int m = (n - 1) / 80;
                for (int j = 1; j <= m + 1; ++j) {
                    const int s = 80 * (j - 1) + 1;
                    const bool last = j == m + 1;
                    // Ranks run down the left column and then down the right. For n = 85 the last
                    // page starts at s = 81 with rows = 2 and odd = 1, so the pairs are 81 with 84
                    // and 82 with 85. The odd step leaves rank 83 for the line after the loop.
                    const int rows = last ? (n - 80 * m) / 2 : 40;
                    const int odd = last && n % 2 == 1 ? 1 : 0;
                    start_page(MAXTABLE_NUM(IAVPER), nsrclist);
                    for (int t = 0; t < rows; ++t) write_two(s + t, s + t + rows + odd);
                }
                // The last entry of the longer left column. For n = 85 this is 42 + 40 + 1 = 83;
                // for n = 5 it is 2 + 0 + 1 = 3.
                if (n % 2 == 1) write_one(n / 2 + 40 * m + 1);
            }
            write_maximum_legend(out());
        }
    }
}

}  // namespace korvan
