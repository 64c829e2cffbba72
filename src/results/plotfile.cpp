// The PLOTFILE writers of the end of the run: the PERIOD or ANNUAL averages
// (PLTANN) and the ranked high values of each short-term entry (PLOTFL).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "report/output_detail.h"
#include "results/end_of_run.h"
#include "results/ouset_detail.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

// Upper bound on the value columns of a record; it also sizes the argument arrays below.
constexpr int MAX_TYPES = 4;

// The two column records of a plot-file header for NUMOTYP output types:
// `count_heading` names the last columns, `tail` ends the underline record,
// `extra` are the items after the type labels.
void plot_columns(FileUnit& u, std::string_view count_heading, std::string_view tail,
                  std::span<const std::string> extra) {
    // The heading has one group of three 4-character words per output type. The underlines need
    // two more than that, for X and Y: with two types, n is 2 and m is 4. The fixed underlines
    // that follow cover the three heights, AVE, GRP and the two columns named by count_heading.
    const std::string n = std::to_string(NUMOTYP);
    const std::string m = std::to_string(NUMOTYP + 2);
    const std::string layout = "('*',8X,'X',13X,'Y',4X," + n +
                               "(2X,3A4),4X,'ZELEV',4X,'ZHILL',4X,'ZFLAG',4X,'AVE',5X,'GRP'," +
                               std::string(count_heading) + ",/,'*'," + m +
                               "(1X,'____________ '),1X,3(' ______  '),'______  ________  "
                               "________  ________" +
                               std::string(tail) + "')";
    // The format consumes its arguments in order, so the type labels must come first and the extra
    // items after them, where count_heading has its own edit descriptors.
    std::vector<std::string> words = ouset_detail::type_labels();
    words.insert(words.end(), extra.begin(), extra.end());
    const std::vector<FmtArg> args(words.begin(), words.end());
    u.write(fmt_lines(layout, args));
}

// Any one of these options makes PLOTFL hand its entries to PLOTFL_DESIGN instead of writing the
// ranked values itself.
bool design_mode() {
    return PM25_24H || NO2_1HR || SO2_1HR;
}

}  // namespace

// Writes one file entry per selected source group, taking the values from ANNVAL. All receptors of
// a group are formatted into one buffer, written together and then checked for failure.
void PLTANN() {
    constexpr std::string_view MODNAM = "PLTANN";
    if (ISNOTROOT) return;
    // PERIOD takes precedence over ANNUAL. The same choice decides the label, the count column
    // (hours or years) and its heading, so the three must be changed together.
    const std::string_view label = DO_PERIOD ? "PERIOD" : "ANNUAL";
    const int count = DO_PERIOD ? ANN_NHRS : NUMYRS;
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    // Capping the types keeps each record within args: two coordinates, n values, three heights,
    // then label, group, count and network name, which is 9 + n items.
    const int n = std::min(NUMOTYP, MAX_TYPES);
    std::array<FmtArg, 9 + MAX_TYPES> args{FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                           FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                           FmtArg(0), FmtArg(0), FmtArg(0)};
    for (int g = 1; g <= NUMGROUP; ++g) {
        if (PERPLOT_SEL(g) != 1) continue;
        const ResultEntry entry{ResultKind::PERPLOT, g};
        FileUnit* u = result_text(entry);
        if (u == nullptr) continue;
        // The PERIOD/ANNUAL plot file always carries its header block.
        ouset_detail::common_header(*u);
        fmt_write(*u,
                  "('*',9X,'PLOT FILE OF ',A6,' VALUES FOR ','SOURCE GROUP: ',A8,/,'*',9X,"
                  "'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                  label, grpid(g), NUMREC, FMT_POSTFILE);
        plot_columns(*u, DO_PERIOD ? "6X,'NUM HRS',3X,'NET ID'" : "6X,'NUM YRS',3X,'NET ID'", "",
                     {});
        // The buffer belongs to the file unit and is used again, so it is emptied before this
        // group's records are added.
        std::string& buf = u->record_buffer();
        buf.clear();
        for (int i = 1; i <= NUMREC; ++i) {
            // k restarts for each receptor and counts the arguments in use; just those first k are
            // passed to the format, so unused type slots never reach the file.
            std::size_t k = 0;
            args[k++] = XR(i);
            args[k++] = YR(i);
            for (int t = 1; t <= n; ++t) args[k++] = ANNVAL(i, g, t);
            args[k++] = ZELEV(i);
            args[k++] = ZHILL(i);
            args[k++] = ZFLAG(i);
            args[k++] = label;
            args[k++] = grpid(g);
            args[k++] = count;
            args[k++] = netid(i);
            fmt_append(buf, FMT_POSTFILE, std::span<const FmtArg>(args.data(), k));
        }
        u->write_records(buf);
        // Flushing comes before the check so that an error in writing out buffered data can be
        // seen by it. A failure ends the routine, and the later groups are not written.
        u->flush();
        if (result_write_failed(entry, MODNAM, ouset_detail::unit_detail("PLTFL", PERPLOT_UNIT(g))))
            return;
    }
}

// Goes through the entries by period, group and rank, and writes for each selected one the value
// of that rank at every receptor.
void PLOTFL() {
    constexpr std::string_view MODNAM = "PLOTFL";
    if (ISNOTROOT) return;
    // NHIVAL can be raised by the RECTABLE ranks as well, so the loop is also held to the rank
    // extent of PLOTFILE_SEL. With NHIVAL 12 and an extent of 10, ranks 1 to 10 are visited.
    const int nrank = std::min<int>(NHIVAL, static_cast<int>(PLOTFILE_SEL.extent(1)));
    if (design_mode()) {
        for (int a = 1; a <= NUMAVPER; ++a)
            for (int g = 1; g <= NUMGROUP; ++g)
                for (int r = 1; r <= nrank; ++r)
                    if (PLOTFILE_SEL(r, g, a) == 1) {
                        const ResultEntry entry{ResultKind::PLOTFILE, r, g, a};
                        // The returned flag is not used here; the outcome is taken from
                        // result_write_failed after the flush, as in the ordinary mode.
                        PLOTFL_DESIGN(r, g, a);
                        flush_result_file(entry);
                        if (result_write_failed(
                                entry, MODNAM,
                                ouset_detail::unit_detail("PLTFL", PLOTFILE_UNIT(r, g, a))))
                            return;
                    }
        return;
    }
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    const TextArray<>& avelbl = AVELBL;
    const int n = std::min(NUMOTYP, MAX_TYPES);
    // The third label word of the first output type fills the A4 inside the DATE heading.
    const std::string date_word(std::string_view(TYPLABEL(3, 1)));
    // Ten fixed items surround the values here, one more than in PLTANN, because each record ends
    // with a date.
    std::array<FmtArg, 10 + MAX_TYPES> args{FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                            FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                            FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0)};
    for (int a = 1; a <= NUMAVPER; ++a) {
        for (int g = 1; g <= NUMGROUP; ++g) {
            for (int r = 1; r <= nrank; ++r) {
                if (PLOTFILE_SEL(r, g, a) != 1) continue;
                const ResultEntry entry{ResultKind::PLOTFILE, r, g, a};
                FileUnit* u = result_text(entry);
                if (u == nullptr) continue;
                const std::string rank = output_detail::rank_label(r);
                // Only the heading depends on this switch; the data records are written either
                // way.
                if (!NOHEADER_SEL[3]) {
                    ouset_detail::common_header(*u);
                    fmt_write(*u,
                              "('*',9X,'PLOT FILE OF  HIGH ',A5,' HIGH ',A5,' VALUES FOR SOURCE "
                              "GROUP: ',A8,/,'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,"
                              "'FORMAT: ',A)",
                              rank, avelbl(a), grpid(g), NUMREC, FMT_PLOTFILE);
                    const std::string extra[] = {date_word};
                    // The longer tail adds the underline of the date column, which the PLTANN
                    // files do not have.
                    plot_columns(*u, "7X,'RANK',5X,'NET ID',3X,'DATE(',A4,')'", "  ________",
                                 extra);
                }
                std::string& buf = u->record_buffer();
                buf.clear();
                for (int i = 1; i <= NUMREC; ++i) {
                    std::size_t k = 0;
                    args[k++] = XR(i);
                    args[k++] = YR(i);
                    // Each type has its own ranked list, so the values side by side in a record
                    // may come from different times.
                    for (int t = 1; t <= n; ++t) args[k++] = HIVALU(i, r, g, a, t);
                    args[k++] = ZELEV(i);
                    args[k++] = ZHILL(i);
                    args[k++] = ZFLAG(i);
                    args[k++] = avelbl(a);
                    args[k++] = grpid(g);
                    args[k++] = std::string_view(rank);
                    args[k++] = netid(i);
                    // There is a single date column, and it holds the date of the first output
                    // type's value.
                    args[k++] = HIVALU_DATE(i, r, g, a, 1);
                    fmt_append(buf, FMT_PLOTFILE, std::span<const FmtArg>(args.data(), k));
                }
                u->write_records(buf);
                u->flush();
                // The check follows each entry, so a failure stops the whole routine before
                // another rank, group or period is started.
                if (result_write_failed(entry, MODNAM,
                                        ouset_detail::unit_detail("PLTFL", PLOTFILE_UNIT(r, g, a))))
                    return;
            }
        }
    }
}

}  // namespace korvan
