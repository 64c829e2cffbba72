// The files of the design-value modes: each day's maxima (MAXDAILY), each
// year's ranked daily maxima (MXDYBYYR) and the design-value plot files; and
// the entry of each day's maxima into the year's ranked daily maxima.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/dates.h"
#include "main/messages.h"
#include "report/output_detail.h"
#include "results/ouset_detail.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using K = ResultKind;

// Skips the digits of f from position i.
std::size_t skip_digits(std::string_view f, std::size_t i) {
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
    return i;
}

// Enters value v with date d into receptor r's ranked daily maxima of group
// g: only when strictly greater than the lowest entry, below every entry >= v.
void enter_daily(int r, int g, double v, int d) {
    const int k = NRANKDLY;
    if (k < 1 || !(v > DAYMAX_RANKED(r, g, k))) return;
    int j = k - 1;
    while (j >= 1 && DAYMAX_RANKED(r, g, j) < v) {
        DAYMAX_RANKED(r, g, j + 1) = DAYMAX_RANKED(r, g, j);
        DAYMAX_RANKDATE(r, g, j + 1) = DAYMAX_RANKDATE(r, g, j);
        --j;
    }
    DAYMAX_RANKED(r, g, j + 1) = v;
    DAYMAX_RANKDATE(r, g, j + 1) = d;
}

// A failed MAXDAILY or MXDYBYYR write: E520 once for the file, and the end
// of the run.
void daily_write_failed(const ResultEntry& entry, std::string_view modnam, int unit) {
    result_write_failed(entry, modnam, ouset_detail::unit_detail("MXDLY", unit));
    RUNERR = true;
}

// The day of year of a YYMMDDHH key, 0 for an empty entry.
int day_of_year(int d) {
    const int yy = d / 1000000;
    const int mm = d / 10000 % 100;
    const int dd = d / 100 % 100;
    if (mm <= 0 || dd <= 0) return 0;
    const int yyyy = (yy < YRPIVOT ? CENTURY + 1 : CENTURY) * 100 + yy;
    int jday = 0;
    JULIAN(yyyy, mm, dd, jday);
    return jday;
}

}  // namespace

std::string one_value_format(std::string_view format) {
    std::string f(rtrim(format));
    constexpr std::string_view fix = "(1X,F13.5),";
    constexpr std::string_view exp = "(1X,E13.6),";
    const std::size_t lead = skip_digits(f, 1);
    if (f.empty() || f[0] != '(' || lead == 1 || f.compare(lead, fix.size(), fix) != 0)
        return fixed(f, FMT_LEN);
    const std::size_t rest = lead + fix.size();
    const std::size_t count = skip_digits(f, rest);
    if (f.compare(rest, 9, "1X,E13.6,") == 0) return fixed(f, FMT_LEN);  // one value already
    if (count > rest && f.compare(count, exp.size(), exp) == 0) {
        // Exponent form: x and y fixed, then n values; one value stays.
        f.replace(rest, count + exp.size() - rest, "1X,E13.6,");
    } else {
        // Fixed form: x, y and the values in one group of n + 2.
        f.replace(1, lead - 1, "3");
    }
    return fixed(f, FMT_LEN);
}

std::string daily_record_format() {
    return one_value_format(FMT_MAXDAILY);
}

void MXDLYFL() {
    constexpr std::string_view MODNAM = "MXDLYFL";
    if (!ISROOT) return;
    if (!DAYMAX_VAL.allocated() || !DAYMAX_HOUR.allocated()) return;
    const bool ranked = DAYMAX_RANKED.allocated() && DAYMAX_RANKDATE.allocated() &&
                        NRANKDLY >= 1 && NRANKDLY <= DAYMAX_RANKED.extent(3);
    const bool files = DO_MAXDAILY && MAXDAILY_SEL.allocated();
    const std::string layout = files ? daily_record_format() : std::string();
    const int day = (KURDAT / 100) * 100;
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        const int g = IGROUP;
        FileUnit* u = nullptr;
        if (files && MAXDAILY_SEL(g) == 1) u = result_text({K::MAXDAILY, g});
        for (IREC = 1; IREC <= NUMREC; ++IREC) {
            const int r = IREC;
            const int d = day + DAYMAX_HOUR(r, g);
            if (u != nullptr) {
                fmt_write(*u, layout, XR(r), YR(r), DAYMAX_VAL(r, g), ZELEV(r), ZHILL(r), ZFLAG(r),
                          "  1-HR", grpid(g), JDAY, DAYMAX_HOUR(r, g), d, netid(r));
                if (u->failed()) {
                    daily_write_failed({K::MAXDAILY, g}, MODNAM, MAXDAILY_UNIT(g));
                    return;
                }
            }
            if (ranked) enter_daily(r, g, DAYMAX_VAL(r, g), d);
        }
        // The records so far reach the disk before a restart dump is taken.
        if (u != nullptr && DO_SAVEFILE) u->flush();
    }
    DAYMAX_VAL.fill(0.0);
    DAYMAX_HOUR.fill(0);
}

void MXDYBYYR(int rank) {
    constexpr std::string_view MODNAM = "MXDYBYYR";
    if (!ISROOT || !MXDYBYYR_SEL.allocated()) return;
    if (!DAYMAX_RANKED.allocated() || !DAYMAX_RANKDATE.allocated() || rank < 1 ||
        rank > DAYMAX_RANKED.extent(3))
        return;
    const std::string label = output_detail::rank_label(rank);
    const std::string layout = daily_record_format();
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    for (int g = 1; g <= NUMGROUP; ++g) {
        if (MXDYBYYR_SEL(g) != 1) continue;
        FileUnit* u = result_text({K::MXDYBYYR, g});
        if (u == nullptr) continue;
        for (int r = 1; r <= NUMREC; ++r) {
            const int d = DAYMAX_RANKDATE(r, g, rank);
            fmt_write(*u, layout, XR(r), YR(r), DAYMAX_RANKED(r, g, rank), ZELEV(r), ZHILL(r),
                      ZFLAG(r), label, grpid(g), day_of_year(d), d % 100, d, netid(r));
            if (u->failed()) {
                daily_write_failed({K::MXDYBYYR, g}, MODNAM, MXDYBYYR_UNIT(g));
                return;
            }
        }
        // The year's block reaches the disk now, so that a write that fails
        // is found while the run can still report it.
        u->flush();
        if (u->failed()) {
            daily_write_failed({K::MXDYBYYR, g}, MODNAM, MXDYBYYR_UNIT(g));
            return;
        }
    }
}

namespace {

// The design-value plot record format for nyears years.
std::string design_plot_format(int nyears) {
    std::string f(rtrim(one_value_format(FMT_PLOTFILE)));
    // Ten year pairs fit the stored format; more years each get their pair on
    // the same record rather than a record of their own.
    const std::size_t at = f.rfind("10(");
    if (nyears > 10 && at != std::string::npos) f.replace(at, 2, std::to_string(nyears));
    return fixed(f, std::max<std::size_t>(FMT_LEN, f.size()));
}

// The column label of year k: YR1 to YR9, then Y10, Y11, ...
std::string design_year_label(int k) {
    return k <= 9 ? "YR" + std::to_string(k) : "Y" + std::to_string(k);
}

}  // namespace

bool PLOTFL_DESIGN(int ival, int igrp, int iave) {
    if (!ISROOT) return true;
    FileUnit* u = result_text({K::PLOTFILE, ival, igrp, iave});
    if (u == nullptr) return true;
    const int nyears = std::max(0, NUMYRS);
    const int kept = std::min<int>(nyears, DAYMAX_BYYEAR.allocated()
                                               ? static_cast<int>(DAYMAX_BYYEAR.extent(4))
                                               : 0);
    const std::string label = output_detail::rank_label(ival);
    const std::string layout = design_plot_format(nyears);
    const TextArray<>& avelbl = AVELBL;
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    const TextArray<2>& typlabel = TYPLABEL;

    if (!NOHEADER_SEL[3]) {
        ouset_detail::common_header(*u);
        fmt_write(*u,
                  "('*',9X,'PLOT FILE OF ',A5,'-HIGHEST MAX DAILY ',A5,' VALUES AVERAGED OVER ',"
                  "I3,' YEARS FOR SOURCE GROUP: ',A8,/,'*',9X,'FOR A TOTAL OF ',I5,"
                  "' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                  label, avelbl(iave), NUMYRS, grpid(igrp), NUMREC, layout);
        // The year count of the column line takes the digits it needs.
        const std::string y = std::to_string(nyears);
        std::string columns =
            "('*',8X,'X',13X,'Y',4X,(2X,3A4),4X,'ZELEV',4X,'ZHILL',4X,'ZFLAG',4X,'AVE',5X,"
            "'GRP',7X,'RANK',5X,'NET ID',1X";
        if (nyears > 0) columns += "," + y + "(2X,'AVER CONC ',A3,'  DATE ',A3)";
        columns +=
            ",/,'*',3(1X,'____________ '),1X,3(' ______  '),'______  ________  ________  "
            "________'";
        if (nyears > 0) columns += "," + y + "('  _____________  ________')";
        columns += ")";
        std::vector<std::string> years;
        for (int k = 1; k <= nyears; ++k) years.push_back(design_year_label(k));
        std::vector<FmtArg> args{typlabel(1, 1), typlabel(2, 1), typlabel(3, 1)};
        for (const std::string& yl : years) {
            args.emplace_back(yl);
            args.emplace_back(yl);
        }
        u->write(fmt_lines(columns, args));
    }

    std::vector<FmtArg> args;
    args.reserve(static_cast<std::size_t>(10 + 2 * kept));
    std::string& buf = u->record_buffer();
    for (int r = 1; r <= NUMREC; ++r) {
        args.clear();
        for (const FmtArg a : {FmtArg(XR(r)), FmtArg(YR(r)), FmtArg(SUMHNH(r, igrp, ival)),
                               FmtArg(ZELEV(r)), FmtArg(ZHILL(r)), FmtArg(ZFLAG(r)),
                               FmtArg(avelbl(iave)), FmtArg(grpid(igrp)), FmtArg(label),
                               FmtArg(netid(r))})
            args.push_back(a);
        for (int k = 1; k <= kept; ++k) {
            args.emplace_back(DAYMAX_BYYEAR(r, igrp, ival, k));
            args.emplace_back(DAYMAX_BYYEARDATE(r, igrp, ival, k));
        }
        buf.clear();
        fmt_append(buf, layout, args);
        u->write_records(buf);
        if (u->failed()) return false;
    }
    return true;
}

}  // namespace korvan
