// The RANKFILE writer: for each period with a RANKFILE, the highest values
// of its overall-maximum table per group, leaving out dates already listed.
#include <algorithm>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "results/end_of_run.h"
#include "results/ouset_detail.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

// Writes a ranked list per group for each averaging period that has a RANKFILE, for the output
// type the caller has set in ITYP. Each group's part of the maximum table is walked in stored
// order, and an entry gets the next rank if its date is new to the group. The lines of all groups
// gather in the unit's buffer and go out together, and a failed write ends the routine before
// later periods.
void RANKFL() {
    constexpr std::string_view MODNAM = "RANKFL";
    if (ISNOTROOT) return;
    const int t = ITYP;
    const TextArray<>& grpid = GRPID;
    const std::vector<std::string> words = ouset_detail::type_labels();
    // Each type has three heading words in a row: type 1 starts at index 0, type 2 at index 3.
    const std::size_t w = static_cast<std::size_t>(3 * (t - 1));
    // The dates written so far for the group, one place per table entry.
    std::vector<int> dates(static_cast<std::size_t>(std::max(NMAX, 0)), 0);
    for (int p = 1; p <= NUMAVPER; ++p) {
        if (RANKFILE_SEL(p) != 1) continue;
        const ResultEntry entry{ResultKind::RANKFILE, p};
        FileUnit* u = result_text(entry);
        if (u == nullptr) continue;
        const int wanted = RANKFILE_NUM(p);
        if (!NOHEADER_SEL[5]) {
            ouset_detail::common_header(*u);
            fmt_write(*u,
                      "('*',9X,'RANK-FILE OF UP TO ',I5,' TOP ',A5,' VALUES ','FOR ',I5,' SOURCE "
                      "GROUPS',/,'*',9X,'INCLUDES OVERALL MAXIMUM VALUES WITH DUPLICATE ','DATA "
                      "PERIODS REMOVED',/,'*',9X,'FORMAT: ',A)",
                      wanted, std::string_view(AVELBL(p)), NUMGROUP, FMT_RANKFILE);
            fmt_write(*u,
                      "('*  RANK',2X,3A4,3X,'DATE',10X,'X',13X,'Y',8X,'ZELEV',3X,'ZHILL',3X,"
                      "'ZFLAG',5X,'GRP',/,'*_______',1X,'____________',1X,'________',2(2X,"
                      "'____________'),3(2X,'______'),'  ________')",
                      words[w], words[w + 1], words[w + 2]);
        }
        // The period's own table size is capped by the allocated extent, so j stays inside the
        // array.
        const int entries = std::min<int>(MAXTABLE_NUM(p), static_cast<int>(MAXTAB_VAL.extent(1)));
        std::string& buf = u->record_buffer();
        buf.clear();
        for (int g = 1; g <= NUMGROUP; ++g) {
            // Duplicates count within one group only, so the same date may be listed again for the
            // next group.
            std::fill(dates.begin(), dates.end(), 0);
            int written = 0;
            for (int j = 1; j <= entries; ++j) {
                const int d = MAXTAB_DATE(j, g, p, t);
                // An empty slot (date 0) meets the cleared places and is skipped.
                if (std::find(dates.begin(), dates.end(), d) != dates.end()) continue;
                // With the wanted number reached, the remaining entries pass without effect.
                if (written >= wanted) continue;
                const int r = MAXTAB_REC(j, g, p, t);
                // This test comes before the date is stored, so an entry without a valid receptor
                // uses up no rank and does not block a later entry of the same date.
                if (r < 1 || r > NUMREC) continue;
                // The index is the rank before it is raised, so rank 1 fills place 0. Table dates
                // A, A, B give rank 1 to the first entry and rank 2 to the third.
                dates[static_cast<std::size_t>(written)] = d;
                ++written;
                const FmtArg args[] = {
                    written, MAXTAB_VAL(j, g, p, t), d, XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r),
                    grpid(g)};
                fmt_append(buf, FMT_RANKFILE, args);
            }
        }
        u->write_records(buf);
        // Flushed before the check below, so that it covers this period's lines as well.
        u->flush();
        if (result_write_failed(entry, MODNAM,
                                ouset_detail::unit_detail("RNKFL", RANKFILE_UNIT(p))))
            return;
    }
}

}  // namespace korvan
