// The MAXIFILE writer: at each end of an averaging period, one record per
// receptor whose average reaches the entry's threshold.
#include <string>

#include "common/fixed_format.h"
#include "results/ouset_detail.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

void MAXFIL() {
    constexpr std::string_view MODNAM = "MAXFIL";
    if (ISNOTROOT) return;
    const int a = IAVPER;
    // A 1-hour period of an hour that was not computed has nothing to list.
    if (!HRCALC_DONE && AVELEN(a) == 1) return;
    const TextArray<>& grpid = GRPID;
    for (int g = 1; g <= NUMGROUP; ++g) {
        IGROUP = g;
        if (MAXIFILE_SEL(g, a) != 1) continue;
        const ResultEntry entry{ResultKind::MAXIFILE, g, a};
        FileUnit* u = result_text(entry);
        if (u == nullptr) continue;
        const double thresh = MAXIFILE_THRESH(g, a);
        std::string& buf = u->record_buffer();
        buf.clear();
        for (int i = 1; i <= NUMREC; ++i) {
            IREC = i;
            const double v = AVEVAL(i, g, a, 1);
            if (!(v >= thresh)) continue;
            const FmtArg args[] = {AVELEN(a), grpid(g), KURDAT,   XR(i), YR(i),
                                   ZELEV(i),  ZHILL(i), ZFLAG(i), v};
            fmt_append(buf, FMT_MAXIFILE, args);
        }
        u->write_records(buf);
        if (DO_SAVEFILE) flush_result_file(entry);
        if (result_write_failed(entry, MODNAM,
                                ouset_detail::unit_detail("MAXFL", MAXIFILE_UNIT(g, a)))) {
            RUNERR = true;
            return;
        }
    }
}

}  // namespace korvan
