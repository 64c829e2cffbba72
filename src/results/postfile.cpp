// The POSTFILE writers: the concurrent values of every receptor at each end
// of an averaging period (POSTFL) and the PERIOD or ANNUAL averages at the end
// of the run (PSTANN), as text lines (PLOT) or one binary record (UNFORM).
#include <array>
#include <cstdint>
#include <string>

#include "common/fixed_format.h"
#include "results/end_of_run.h"
#include "results/ouset_detail.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

constexpr int MAX_TYPES = 4;

// The column records of the PERIOD and ANNUAL headers, with the count heading.
constexpr std::string_view PERIOD_COLUMNS =
    "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',  4X,''ZHILL'',4X,''ZFLAG'',"
    "4X,''AVE'',5X,''GRP'',6X,''NUM HRS'',  3X,''NET ID'',/,''*'',',I1,'(1X,''____________ ''),"
    "1X, 3('' ______  ''),''______  ________  ________  ________'')')";
constexpr std::string_view ANNUAL_COLUMNS =
    "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',  4X,''ZHILL'',4X,''ZFLAG'',"
    "4X,''AVE'',5X,''GRP'',6X,''NUM YRS'',  3X,''NET ID'',/,''*'',',I1,'(1X,''____________ ''),"
    "1X, 3('' ______  ''),''______  ________  ________  ________'')')";

// Appends the PLOT lines of every receptor for one group: the receptor's
// position, `value(i, t)` for each output type, its heights, the label, the
// group, the date or count and the network ID.
template <class Value>
void plot_lines(std::string& buf, std::string_view label, std::string_view grp, int key,
                Value value) {
    const int n = NUMOTYP < MAX_TYPES ? NUMOTYP : MAX_TYPES;
    std::array<FmtArg, 9 + MAX_TYPES> args{FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                           FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                           FmtArg(0), FmtArg(0), FmtArg(0)};
    const TextArray<>& netid = RECNETID;
    const std::size_t count = static_cast<std::size_t>(9 + n);
    for (int i = 1; i <= NUMREC; ++i) {
        std::size_t k = 0;
        args[k++] = XR(i);
        args[k++] = YR(i);
        for (int t = 1; t <= n; ++t) args[k++] = value(i, t);
        args[k++] = ZELEV(i);
        args[k++] = ZHILL(i);
        args[k++] = ZFLAG(i);
        args[k++] = label;
        args[k++] = grp;
        args[k++] = key;
        args[k++] = netid(i);
        fmt_append(buf, FMT_POSTFILE, std::span<const FmtArg>(args.data(), count));
    }
}

// One UNFORM record: the date, the count, the group and the values of every
// receptor, type by type.
template <class Value>
void binary_record(RecordWriter& w, int date, int count, std::string_view grp, Value value) {
    w.put(static_cast<std::int32_t>(date)).put(static_cast<std::int32_t>(count)).put_text(grp, 8);
    for (int t = 1; t <= NUMOTYP; ++t)
        for (int i = 1; i <= NUMREC; ++i) w.put(value(i, t));
    w.end_record();
}

}  // namespace

void POSTFL() {
    constexpr std::string_view MODNAM = "POSTFL";
    if (ISNOTROOT) return;
    const int a = IAVPER;
    const TextArray<>& grpid = GRPID;
    const std::string_view label = std::string_view(AVELBL(a));
    auto value = [a](int i, int t) { return AVEVAL(i, IGROUP, a, t); };
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        const int g = IGROUP;
        if (POSTFILE_SEL(g, a) != 1) continue;
        const ResultEntry entry{ResultKind::POSTFILE, g, a};
        if (POSTFILE_FORM(g, a) == 1) {
            FileUnit* u = result_text(entry);
            if (u == nullptr) continue;
            std::string& buf = u->record_buffer();
            buf.clear();
            plot_lines(buf, label, grpid(g), KURDAT, value);
            u->write_records(buf);
        } else {
            RecordWriter* w = result_records(entry);
            if (w == nullptr) continue;
            binary_record(*w, KURDAT, AVELEN(a), grpid(g), value);
        }
        if (DO_SAVEFILE) flush_result_file(entry);
        if (result_write_failed(entry, MODNAM,
                                ouset_detail::unit_detail("PSTFL", POSTFILE_UNIT(g, a)))) {
            RUNERR = true;
            return;
        }
    }
}

void PSTANN() {
    constexpr std::string_view MODNAM = "PSTANN";
    if (ISNOTROOT) return;
    const std::string_view label = DO_PERIOD ? "PERIOD" : "ANNUAL";
    const int count = DO_PERIOD ? ANN_NHRS : NUMYRS;
    const TextArray<>& grpid = GRPID;
    auto value = [](int i, int t) { return ANNVAL(i, IGROUP, t); };
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        const int g = IGROUP;
        if (PERPOST_SEL(g) != 1) continue;
        const ResultEntry entry{ResultKind::PERPOST, g};
        if (PERPOST_FORM(g) == 1) {
            FileUnit* u = result_text(entry);
            if (u == nullptr) continue;
            // The PERIOD/ANNUAL file always carries its header block.
            ouset_detail::common_header(*u);
            fmt_write(*u,
                      "('*',9X,'POST/PLOT FILE OF ',A6,' VALUES FOR ','SOURCE GROUP: ',A8,/,"
                      "'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                      label, grpid(g), NUMREC, FMT_POSTFILE);
            ouset_detail::type_columns(*u, DO_PERIOD ? PERIOD_COLUMNS : ANNUAL_COLUMNS);
            std::string& buf = u->record_buffer();
            buf.clear();
            plot_lines(buf, label, grpid(g), count, value);
            u->write_records(buf);
        } else {
            RecordWriter* w = result_records(entry);
            if (w == nullptr) continue;
            binary_record(*w, KURDAT, count, grpid(g), value);
        }
        flush_result_file(entry);
        if (result_write_failed(entry, MODNAM, ouset_detail::unit_detail("PSTFL", PERPOST_UNIT(g))))
            return;
    }
}

}  // namespace korvan
