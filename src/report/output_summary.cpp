// The result summaries, on the report and on the summary file: the ten highest
// PERIOD/ANNUAL values of each group, the highest value of each chosen rank of
// each short-term period, and the ten highest multi-year design values.
#include <algorithm>
#include <string>
#include <vector>

#include "main/summary.h"
#include "report/output.h"
#include "report/output_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

using namespace output_detail;

// The heading of the top-ten summaries.
void top_ten_heading(FileUnit& u) {
    // Only the first three words of the type label are used here, unlike the six in the table
    // titles.
    const TextArray<2>& label = TYPLABEL;
    fmt_write(u,
              "(109X,'NETWORK',/,'GROUP ID',23X,3A4,16X,'RECEPTOR  (XR, YR, ZELEV, ZHILL, "
              "ZFLAG)',2X,'OF TYPE',2X,'GRID-ID',/,60('- '))",
              label(1, ITYP), label(2, ITYP), label(3, ITYP));
}

// Entry k of a top-ten list of group IGROUP: value v at receptor r (0 = none).
void top_ten_entry(FileUnit& u, int k, double v, int r) {
    const TextArray<>& grpid = GRPID;
    const TextArray<>& kind = RECKIND;
    const TextArray<>& netid = RECNETID;
    const std::string label = rank_label(k);
    // The first entry opens the group with a blank line and the group name. Later entries put
    // eight blanks in place of the A8 name, so the columns stay aligned.
    if (k == 1 && r > 0) {
        fmt_write(u,
                  "(/,A8,A5,' HIGHEST VALUE IS',F14.5,' AT ','(',2(F11.2,', '),2(F8.2,', '),F7.2,"
                  "')',2X,A2,2X,A8)",
                  grpid(IGROUP), label, v, XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r), kind(r),
                  netid(r));
    } else if (k == 1) {
        // With r = 0 no receptor array may be indexed, so the coordinates are printed as zeros and
        // the kind and grid name are left out.
        fmt_write(u,
                  "(/,A8,A5,' HIGHEST VALUE IS',F14.5,' AT ','(',2(F11.2,', '),2(F8.2,', '),F7.2,"
                  "')')",
                  grpid(IGROUP), label, v, 0.0, 0.0, 0.0, 0.0, 0.0);
    } else if (r > 0) {
        fmt_write(u,
                  "(8X,A5,' HIGHEST VALUE IS',F14.5,' AT ','(',2(F11.2,', '),2(F8.2,', '),F7.2,"
                  "')',2X,A2,2X,A8)",
                  label, v, XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r), kind(r), netid(r));
    } else {
        fmt_write(u,
                  "(8X,A5,' HIGHEST VALUE IS',F14.5,' AT ','(',2(F11.2,', '),2(F8.2,', '),F7.2,"
                  "')')",
                  label, v, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
}

// Prints the AMXVAL lists with the receptors in IMCXLOC. It works through the shared IGROUP
// because top_ten_entry takes the group name from there.
void period_summary(int iounit) {
    FileUnit& u = unit(iounit);
    const TextArray<>& units = TYPPERUNITS;
    const char* word = DO_PERIOD ? "PERIOD" : "ANNUAL";
    for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
        // A new page starts at groups 1, 5, 9 and so on.
        if ((IGROUP - 1) % 4 == 0) {
            HEADER(iounit);
            // The combined case must be tested before DO_PERIOD alone, or the line about the years
            // would never be printed. The last branch serves annual averages and gives no hours.
            if (DO_PERIOD && DO_MULTYEAR) {
                fmt_write(u,
                          "(/,40X,'*** THE SUMMARY OF MAXIMUM ',A6,' (',I6,' HRS) RESULTS ***',/,"
                          "40X,'***    ACROSS ',I6,' YEARS WITH THE MULTYEAR OPTION    ***',/)",
                          word, ANN_NHRS, NUMYRS);
            } else if (DO_PERIOD) {
                fmt_write(u, "(/,40X,'*** THE SUMMARY OF MAXIMUM ',A6,' (',I6,' HRS) RESULTS ***',/)",
                          word, ANN_NHRS);
            } else {
                fmt_write(u,
                          "(/,35X,'*** THE SUMMARY OF MAXIMUM ',A6,' RESULTS ','AVERAGED OVER ',I3,"
                          "' YEARS ***',/)",
                          word, NUMYRS);
            }
            write_units_line(u, 36, units(ITYP));
            top_ten_heading(u);
        }
        for (int k = 1; k <= NHIANN; ++k)
            top_ten_entry(u, k, AMXVAL(k, IGROUP, ITYP), IMCXLOC(k, IGROUP, ITYP));
    }
    // Written once, after the last group, not on every page.
    write_summary_legend(u);
}

// The highest value of list position l of period IAVPER and group IGROUP.
void rank_maximum_line(FileUnit& u, int l, int n) {
    const TextArray<>& grpid = GRPID;
    const TextArray<>& kind = RECKIND;
    const TextArray<>& netid = RECNETID;
    // The label comes from the rank n, but all stored values come from the list position l. If
    // ranks 1 and 4 are chosen, the line for rank 4 is labelled 4TH and reads position 2.
    const std::string label = rank_label(n);
    const double v = HIVALU_MAX(l, IGROUP, IAVPER, ITYP);
    const char& c = HIVALU_MAXFLAG(l, IGROUP, IAVPER, ITYP);
    const std::string_view flag(&c, 1);
    const int date = HIVALU_MAXDATE(l, IGROUP, IAVPER, ITYP);
    const int r = HIVALU_MAXREC(l, IGROUP, IAVPER, ITYP);
    // Position 1 carries the group name, whatever its rank is. The other lines indent by the same
    // eight columns.
    if (l == 1 && r > 0) {
        fmt_write(u,
                  "(A8,' HIGH ',A5,' HIGH VALUE IS',F14.5,A1,' ON ',I8.8,': AT ','(',2(F11.2,', '),"
                  "2(F8.2,', '),F7.2,')',2X,A2,2X,A8)",
                  grpid(IGROUP), label, v, flag, date, XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r),
                  kind(r), netid(r));
    } else if (l == 1) {
        // The layout still ends with the kind and grid fields, but no values are passed for them
        // because there is no receptor to look up.
        fmt_write(u,
                  "(A8,' HIGH ',A5,' HIGH VALUE IS',F14.5,A1,' ON ',I8.8,': AT ','(',2(F11.2,', '),"
                  "2(F8.2,', '),F7.2,')',2X,A2,2X,A8)",
                  grpid(IGROUP), label, v, flag, date, 0.0, 0.0, 0.0, 0.0, 0.0);
    } else if (r > 0) {
        fmt_write(u,
                  "(8X,' HIGH ',A5,' HIGH VALUE IS',F14.5,A1,' ON ',I8.8,': AT ','(',2(F11.2,', '),"
                  "2(F8.2,', '),F7.2,')',2X,A2,2X,A8)",
                  label, v, flag, date, XR(r), YR(r), ZELEV(r), ZHILL(r), ZFLAG(r), kind(r),
                  netid(r));
    } else {
        fmt_write(u,
                  "(8X,' HIGH ',A5,' HIGH VALUE IS',F14.5,A1,' ON ',I8.8,': AT ','(',2(F11.2,', '),"
                  "2(F8.2,', '),F7.2,')',2X,A2,2X,A8)",
                  label, v, flag, date, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
}

// Prints the maxima that PRTNHI stored for this ITYP, so PRTNHI has to run first. It changes only
// the shared counters IAVPER and IGROUP.
void short_term_summary(int iounit) {
    FileUnit& u = unit(iounit);
    const TextArray<>& units = TYPOUTUNITS;
    const TextArray<>& avelbl = AVELBL;
    std::vector<int> ranks;
    for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER) {
        ranks.clear();
        // Collects the ranks in ascending order, exactly as PRTNHI does. A different order or
        // filter here would put the wrong rank label on a stored maximum.
        for (int n = 1; n <= NVAL; ++n)
            if (RECTABLE_SEL(n, IAVPER) == 1) ranks.push_back(n);
        const int nranks = static_cast<int>(ranks.size());
        if (nranks == 0) continue;
        // A group takes one blank line plus a line per rank, and a page has room for about 50 such
        // lines. Three ranks give 50 / 4 = 12 groups to a page. With 50 or more ranks the division
        // gives 0, and the lower limit of 1 keeps the remainder below from dividing by zero.
        const int per_page = std::max(1, 50 / (nranks + 1));
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            if ((IGROUP - 1) % per_page == 0) {
                HEADER(iounit);
                if (DO_MULTYEAR) {
                    fmt_write(u,
                              "(/,48X,'*** THE SUMMARY OF HIGHEST ',A5,' RESULTS ***',/,44X,"
                              "'*** ACROSS ',I6,' YEARS WITH THE MULTYEAR OPTION ***',/)",
                              avelbl(IAVPER), NUMYRS);
                } else {
                    fmt_write(u, "(/,48X,'*** THE SUMMARY OF HIGHEST ',A5,' RESULTS ***',/)",
                              avelbl(IAVPER));
                }
                write_units_line(u, 36, units(ITYP));
                const TextArray<2>& label = TYPLABEL;
                fmt_write(u,
                          "(54X,'DATE',68X,'NETWORK',/,'GROUP ID',26X,3A4,5X,'(YYMMDDHH)',13X,"
                          "'RECEPTOR  (XR, YR, ZELEV, ZHILL, ZFLAG)',4X,'OF TYPE',2X,'GRID-ID',/,"
                          "66('- '))",
                          label(1, ITYP), label(2, ITYP), label(3, ITYP));
            }
            fmt_write(u, "(1X)");
            // l counts from 1 as the stored positions do, while the vector counts from 0, hence
            // the l - 1.
            for (int l = 1; l <= nranks; ++l)
                rank_maximum_line(u, l, ranks[static_cast<std::size_t>(l - 1)]);
        }
        // One legend closes each period that has chosen ranks; periods without any were skipped
        // above.
        write_summary_legend(u);
    }
}

}  // namespace

void PRTSUM(int iounit) {
    if (DO_PERIOD || DO_ANNUAL) period_summary(iounit);
    // With any of these flags set, the short-term part is left out after the PERIOD or ANNUAL part
    // has been printed. The multi-year values have their own summary in PRTPM25SUM.
    if (PM25_24H || NO2_1HR || SO2_1HR) return;
    short_term_summary(iounit);
}

// Prints the lists that MAXPM25 fills, so that pass has to come first. Unlike the short-term
// maxima, these are read by the rank n itself, not by its position among the chosen ranks.
void PRTPM25SUM(int iounit) {
    // The selection and the period label below are read for period 1 only, so a run with more or
    // fewer periods prints nothing here.
    if (NUMAVPER != 1) return;
    FileUnit& u = unit(iounit);
    const TextArray<>& units = TYPOUTUNITS;
    const TextArray<>& avelbl = AVELBL;
    for (int n = 1; n <= NVAL; ++n) {
        if (RECTABLE_SEL(n, 1) != 1) continue;
        const std::string label = rank_label(n);
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            // The page count starts again for each rank, because the title names the rank. Four
            // groups of ten entries, each group with its leading blank line, fill 44 lines.
            if ((IGROUP - 1) % 4 == 0) {
                HEADER(iounit);
                // The two titles differ in wording only: the second adds MAX DAILY before the
                // period label. The values below them come from the same arrays.
                if (PM25_24H) {
                    fmt_write(u,
                              "(/,27X,'*** THE SUMMARY OF MAXIMUM ',A5,'-HIGHEST ',A5,' RESULTS "
                              "AVERAGED OVER ',I3,' YEARS ***',/)",
                              label, avelbl(1), NUMYRS);
                } else {
                    fmt_write(u,
                              "(/,22X,'*** THE SUMMARY OF MAXIMUM ',A5,'-HIGHEST ','MAX DAILY ',A5,"
                              "' RESULTS AVERAGED OVER ',I3,' YEARS ***',/)",
                              label, avelbl(1), NUMYRS);
                }
                write_units_line(u, 36, units(ITYP));
                top_ten_heading(u);
            }
            for (int k = 1; k <= 10; ++k)
                top_ten_entry(u, k, SUMHNH_TOP(k, IGROUP, n), SUMHNH_TOPREC(k, IGROUP, n));
        }
    }
    // Written once after all ranks and groups, and also when no rank was chosen.
    write_summary_legend(u);
}

}  // namespace korvan
