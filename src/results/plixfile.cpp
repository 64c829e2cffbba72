// The PLIXFILE records of the hour loop: at each end of a chosen period the
// receptors where some group reaches the cut-off, every group's value there,
// buffered and written in pairs of 100-entry records; after the last hour the
// last pair, padded with zeros.
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "results/period_files.h"
#include "results/plixfile.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "PLIXFL";

std::string write_detail(int p) {
    return "PLXFL" + fmt("(I3.3)", PLIXFILE_UNIT(p)).front();
}

// Writes period p's buffers as a pair of records: identifiers, then values.
bool write_pair(RecordWriter& w, int p) {
    std::int32_t ids[PLIX_ENTRIES];
    double vals[PLIX_ENTRIES];
    for (int k = 1; k <= PLIX_ENTRIES; ++k) {
        ids[k - 1] = PLIXFILE_BUFID(p, k);
        vals[k - 1] = PLIXFILE_BUFVAL(p, k);
    }
    const bool a = w.put(std::span<const std::int32_t>(ids, PLIX_ENTRIES)).end_record();
    const bool b = w.put(std::span<const double>(vals, PLIX_ENTRIES)).end_record();
    return a && b && !w.failed();
}

}  // namespace

std::int64_t plix_identifier(std::int64_t lineno, int group, int receptor) {
    return lineno * 100000 + static_cast<std::int64_t>(group) * 1000 + receptor;
}

void PLIXFL() {
    if (!ISROOT) return;
    const int p = IAVPER;
    if (PLIXFILE_SEL(p) != 1) return;
    if (AVELEN(p) == 1 && !HRCALC_DONE) return;
    RecordWriter* w = result_records({ResultKind::PLIXFILE, p});
    if (w == nullptr) return;

    const double threshold = PLIXFILE_CUTOFF(p) * EMIFAC(1);
    for (int r = 1; r <= NUMREC; ++r) {
        bool reached = false;
        for (int g = 1; g <= NUMGROUP && !reached; ++g) reached = AVEVAL(r, g, p, 1) >= threshold;
        if (!reached) continue;
        for (int g = 1; g <= NUMGROUP; ++g) {
            const std::int64_t id = plix_identifier(LINENO, g, r);
            // The file has no room for a larger identifier: the run stops
            // before one is written wrongly.
            if (id > std::numeric_limits<std::int32_t>::max()) {
                ERRHDL("OU", MODNAM, "E", "520", write_detail(p));
                RUNERR = true;
                return;
            }
            const int slot = ++PLIXFILE_BUFCNT(p);
            PLIXFILE_BUFID(p, slot) = static_cast<std::int32_t>(id);
            PLIXFILE_BUFVAL(p, slot) = AVEVAL(r, g, p, 1) / EMIFAC(1);
            if (slot == PLIX_ENTRIES) {
                PLIXFILE_BUFCNT(p) = 0;
                if (!write_pair(*w, p)) {
                    ERRHDL("OU", MODNAM, "E", "520", write_detail(p));
                    RUNERR = true;
                    return;
                }
            }
        }
    }
}

void PLIXFL_END() {
    if (!ISROOT || !DO_PLIXFILE) return;
    bool ok = true;
    for (int p = 1; p <= NUMAVPER; ++p) {
        if (PLIXFILE_SEL(p) != 1) continue;
        RecordWriter* w = result_records({ResultKind::PLIXFILE, p});
        if (w == nullptr || !w->is_open()) continue;
        for (int k = PLIXFILE_BUFCNT(p) + 1; k <= PLIX_ENTRIES; ++k) {
            PLIXFILE_BUFID(p, k) = 0;
            PLIXFILE_BUFVAL(p, k) = 0.0;
        }
        PLIXFILE_BUFCNT(p) = 0;
        if (!write_pair(*w, p)) {
            ERRHDL("OU", MODNAM, "E", "520", write_detail(p));
            ok = false;
        }
    }
    // Closed only when every period has its last pair: periods sharing one
    // file close it once, after the last of them.
    for (int p = 1; p <= NUMAVPER; ++p) {
        if (PLIXFILE_SEL(p) != 1) continue;
        RecordWriter* w = result_records({ResultKind::PLIXFILE, p});
        if (w != nullptr && w->is_open() && !w->close()) {
            ERRHDL("OU", MODNAM, "E", "520", write_detail(p));
            ok = false;
        }
    }
    if (!ok) RUNERR = true;
}

}  // namespace korvan
