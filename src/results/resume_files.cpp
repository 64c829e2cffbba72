#include "results/resume_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/unformatted.h"
#include "common/units.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_tables.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace resume_detail {

namespace {

// The integer in a fixed field read as I8: blanks count for nothing; false
// when anything else than digits (and a leading sign) is there.
bool read_i8(std::string_view field, int& value) {
    long long v = 0;
    bool negative = false;
    bool digits = false;
    for (char c : field) {
        if (c == ' ') continue;
        if ((c == '-' || c == '+') && !digits) {
            negative = c == '-';
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
        digits = true;
        v = v * 10 + (c - '0');
        if (v > 99999999) return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// The first column (0-based) and the date field of a data record.
std::string_view date_field(const std::string& line, std::size_t at) {
    if (line.size() <= at) return {};
    return std::string_view(line).substr(at, 8);
}

}  // namespace

long long widen(int key, int century, int pivot) {
    const int yy = key / 1000000;
    const long long c = yy < pivot ? century + 1 : century;
    return c * 100000000LL + key;
}

Cut search_text(const std::string& path, ResultKind kind, long long restart, int ntyp,
                long long year_records, int century, int pivot) {
    Cut cut;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        cut.ok = false;
        return cut;
    }
    std::size_t at = 100;
    if (kind == ResultKind::MAXIFILE) at = 14;
    if (kind == ResultKind::POSTFILE) at = static_cast<std::size_t>(75 + 14 * ntyp);
    std::uint64_t offset = 0;
    long long data = 0;
    std::string line;
    while (std::getline(in, line)) {
        const std::uint64_t next = offset + line.size() + (in.eof() ? 0 : 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '*') {
            if (kind == ResultKind::POSTFILE && data > 0) break;
            offset = next;
            continue;
        }
        int key = 0;
        if (!read_i8(date_field(line, at), key)) {
            cut.ok = false;
            return cut;
        }
        if (kind == ResultKind::MAXDAILY) key = key / 100 * 100;
        const bool later = kind == ResultKind::MXDYBYYR ? data >= year_records
                                                         : widen(key, century, pivot) > restart;
        if (later) {
            cut.dropped_key = key;
            break;
        }
        ++data;
        offset = next;
    }
    if (in.bad()) cut.ok = false;
    cut.keep = offset;
    return cut;
}

Cut search_records(const std::string& path, long long restart, int century, int pivot) {
    Cut cut;
    RecordReader r;
    if (!r.open(path)) {
        cut.ok = false;
        return cut;
    }
    // A file shared with a PERIOD/ANNUAL POSTFILE holds, after the records of
    // the last hour of an earlier run, that run's period records. A record of
    // the short-term entries has the group and the hours of one of them, once
    // per date; any other record is a period record, which begins the block
    // that the earlier run wrote at its end: it is dropped with what follows.
    std::vector<std::pair<std::string, int>> short_term;
    bool period_shared = false;
    for (const ResultEntry& e : result_file_entries(path)) {
        if (e.kind == ResultKind::PERPOST) period_shared = true;
        if (e.kind == ResultKind::POSTFILE && GRPID.allocated() && AVELEN.allocated())
            short_term.emplace_back(fixed(GRPID(e.i), 8), AVELEN(e.j));
    }
    std::vector<std::pair<std::string, int>> seen;  // of the current date
    std::int32_t seen_date = 0;
    while (r.next_record()) {
        std::int32_t key = 0;
        if (!r.get(key)) {
            cut.ok = false;
            return cut;
        }
        if (widen(key, century, pivot) > restart) {
            cut.dropped_key = key;
            cut.keep = r.record_offset();
            return cut;
        }
        if (!period_shared) continue;
        std::int32_t hours = 0;
        std::string group;
        if (!r.get(hours) || !r.get_text(group, 8)) {
            cut.ok = false;
            return cut;
        }
        if (key != seen_date) seen.clear();
        seen_date = key;
        const std::pair<std::string, int> id{group, hours};
        const bool entry = std::find(short_term.begin(), short_term.end(), id) != short_term.end();
        const bool repeated = std::find(seen.begin(), seen.end(), id) != seen.end();
        if (!entry || repeated) {
            cut.keep = r.record_offset();
            return cut;
        }
        seen.push_back(id);
    }
    if (!r.error().empty()) cut.ok = false;
    cut.keep = r.record_offset();
    return cut;
}

}  // namespace resume_detail

namespace {

// The restart date and the years the INITFILE holds (0 when it holds none).
bool restart_file_dates(long long& restart, int& years) {
    RecordReader r;
    std::int32_t date = 0;
    years = 0;
    if (!r.open(std::string(unit(UNIT_INIT).path())) || !r.next_record() || !r.get(date))
        return false;
    restart = date;
    // Record 6 holds the years of the design-value runs, whose files keep
    // daily maxima by year.
    std::int32_t counts[6] = {};
    if (!r.next_record() || !r.get(std::span<std::int32_t>(counts))) return true;
    if (counts[0] <= 0) return true;
    for (int k = 0; k < 3; ++k)
        if (!r.next_record()) return true;
    std::int32_t y = 0;
    if (r.next_record() && r.get(y)) years = y;
    return true;
}

// Ranks written into a MXDYBYYR file at each year end.
int ranks_by_year() {
    int n = 0;
    if (!RECTABLE_SEL.allocated()) return 0;
    for (int r = 1; r <= NVAL && r <= RECTABLE_SEL.extent(1); ++r)
        if (RECTABLE_SEL(r, 1) == 1) ++n;
    return n;
}

}  // namespace

void RESUME_RESULT_FILES() {
    if (!ISROOT || !DO_INITFILE) return;
    const std::vector<PendingResultFile> files = pending_result_files();
    if (files.empty()) return;
    long long restart = 0;
    int years = 0;
    const bool dated = restart_file_dates(restart, years);
    for (const PendingResultFile& f : files) {
        if (f.entries == 0) {
            // Only entries that write a new file at the end of the run.
            plan_result_file_cut(f.path, 0);
            continue;
        }
        if (!dated) {
            ERRHDL(PWAY, f.modnam, "E", "510", "INITFILE");
            continue;
        }
        const long long year_records =
            static_cast<long long>(years) * f.entries * ranks_by_year() * NUMREC;
        const resume_detail::Cut c =
            f.formatted ? resume_detail::search_text(f.path, f.kind, restart, NUMOTYP,
                                                     year_records, CENTURY, YRPIVOT)
                        : resume_detail::search_records(f.path, restart, CENTURY, YRPIVOT);
        if (!c.ok) {
            ERRHDL(PWAY, f.modnam, "E", "510", f.keyword);
            continue;
        }
        if (DO_MULTYEAR && c.dropped_key >= 0) {
            const char* code = f.kind == ResultKind::MAXIFILE ? "592" : "593";
            ERRHDL(PWAY, f.modnam, "E", code, fmt("(I8.8)", c.dropped_key).front());
            continue;
        }
        plan_result_file_cut(f.path, c.keep);
    }
}

void CUT_RESUMED_RESULT_FILES() {
    if (!ISROOT || !DO_INITFILE) return;
    for (const PlannedResultFileCut& c : planned_result_file_cuts()) {
        if (cut_result_file(c.file.path, c.keep) || c.file.entries == 0) continue;
        ERRHDL(PWAY, c.file.modnam, "E", "510", c.file.keyword);
        RUNERR = true;
    }
}

}  // namespace korvan
