// The emission-rate scalar tables of the input summary: the EMISFACT factors
// of every source whose rate varies by a fixed pattern, one table per kind.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/summary.h"
#include "report/inpsum_detail.h"
#include "state/model_counts.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan::inpsum_detail {

namespace {

// Prints the emission-rate factors of the sources whose QFLAG names a fixed variation pattern.
// emission_scalar_tables goes through the kinds one after another; for each, each_source scans all
// sources and hands the matching ones to a body that starts pages and writes the factors. Short
// kinds share a page among several sources, while kinds combining hours with seasons, months or
// days start a page for each source. The factors of source i are QFACT(n, i), with n from 1 and
// the hour running fastest, then season or month, then day.
constexpr std::string_view SIX_PAIRS = "(4(5X,6(I3,3X,E10.5,4X),/))";
constexpr std::string_view EIGHT_PAIRS = "(2(3X,8(I2,2X,E9.4,3X),/),3X,8(I2,2X,E9.4,3X))";
// Each heading repeats at the width of its pairs: 14 + 6 = 20 columns here, as in SIX_PAIRS, and
// 13 + 3 = 16 in H8, as in EIGHT_PAIRS.
constexpr std::string_view H6 = "(5X,6('HOUR    SCALAR',6X))";
constexpr std::string_view H8 = "(2X,8('HOUR   SCALAR',3X))";
constexpr std::string_view R1 = "(1X,65('- '),/)";
constexpr std::string_view R2 = "(1X,65('- '))";
// The leading slash sets a source off from what stands above it by an empty line. FORM_B lacks it
// and is used where the source line comes directly under the page title.
constexpr std::string_view FORM_A = "(/,' SOURCE ID = ',A12,' ; SOURCE TYPE = ',A8,' :')";
constexpr std::string_view FORM_B = "(' SOURCE ID = ',A12,' ; SOURCE TYPE = ',A8,' :')";

// n counts from 1 and is not checked, so the caller's number of days must not exceed the length of
// the table it passes.
std::string_view label_of(const std::string_view* labels, int n) {
    return labels[n - 1];
}

// The source's 24 hourly factors from position first on.
void hours(FileUnit& u, std::string_view layout, int i, int first) {
    // Binds the source number, so that hour_block sees a plain sequence of positions and needs to
    // know nothing of sources.
    hour_block(u, layout, [i](int n) { return QFACT(n, i); }, first);
}

void source_line(FileUnit& u, std::string_view form, int i) {
    fmt_write(u, form, SRCID(i), SRCTYP(i));
}

// Calls body(i, count) for each source of the kind, count being the number of
// the kind's sources before it.
template <class Body>
void each_source(std::string_view kind, Body body) {
    int count = 0;
    for (int i = 1; i <= NUMSRC; ++i) {
        // Sources of other kinds leave count alone, so a page fills up with the same number of
        // sources wherever they stand in the list.
        if (!text_eq(QFLAG(i), kind)) continue;
        // count is passed before it is raised: the first source gets 0, which makes every "count %
        // n == 0" test below start a page for it.
        body(i, count);
        ++count;
    }
}

// As the header is written to UNIT_OUT, u must be that unit's file for the heading to land beneath
// it.
void page(FileUnit& u, std::string_view heading) {
    HEADER(UNIT_OUT);
    fmt_write(u, heading);
}

// The diurnal kinds by day: `days` day labels, each with `blocks` blocks of
// `block_labels` (seasons or months) and a heading per page.
void by_day(FileUnit& u, std::string_view kind, std::string_view heading, int days,
            const std::string_view* day_labels, int day_stride) {
    // The count is ignored because every source gets its own page, with all its days on it.
    each_source(kind, [&](int i, int) {
        page(u, heading);
        source_line(u, FORM_B, i);
        fmt_write(u, H8);
        fmt_write(u, R2);
        for (int d = 1; d <= days; ++d) {
            fmt_write(u, "(46X,'DAY OF WEEK = ',A8)", label_of(day_labels, d));
            // With a stride of 24, the third day starts at 49 and ends at 72.
            hours(u, EIGHT_PAIRS, i, day_stride * (d - 1) + 1);
        }
    });
}

void by_day_season(FileUnit& u, std::string_view kind, std::string_view heading, int days,
                   const std::string_view* day_labels) {
    each_source(kind, [&](int i, int) {
        page(u, heading);
        source_line(u, FORM_B, i);
        fmt_write(u, H8);
        fmt_write(u, R2);
        // Days outside and seasons inside follow the order in which the factors are stored, so the
        // blocks are printed with rising positions.
        for (int d = 1; d <= days; ++d) {
            for (int s = 1; s <= 4; ++s) {
                fmt_write(u, "(46X,'SEASON = ',A6,';  DAY OF WEEK = ',A8)",
                          SEASON_LABELS[static_cast<std::size_t>(s - 1)], label_of(day_labels, d));
                // For d = 3 and s = 2 the block starts at 96 * 2 + 24 + 1 = 217 and ends at 240.
                hours(u, EIGHT_PAIRS, i, 96 * (d - 1) + 24 * (s - 1) + 1);
            }
        }
    });
}

void by_day_month(FileUnit& u, std::string_view kind, std::string_view heading, int days,
                  const std::string_view* day_labels) {
    each_source(kind, [&](int i, int) {
        for (int d = 1; d <= days; ++d) {
            // The page starts inside the day loop, so a source takes three or seven pages, and the
            // source line is repeated to identify each.
            page(u, heading);
            source_line(u, FORM_B, i);
            fmt_write(u, H8);
            fmt_write(u, R2);
            for (int m = 1; m <= 12; ++m) {
                fmt_write(u, "(46X,'MONTH = ',A9,';  DAY OF WEEK = ',A8)",
                          MONTH_LABELS[static_cast<std::size_t>(m - 1)], label_of(day_labels, d));
                // The last block of the seven-day kind, d = 7 and m = 12, runs from 1728 + 264 + 1
                // = 1993 to 2016, so QFACT must reach that far for such a source.
                hours(u, EIGHT_PAIRS, i, 288 * (d - 1) + 24 * (m - 1) + 1);
            }
        }
    });
}

}  // namespace

// Tables come out grouped by kind, and by source number within a kind. A source whose flag matches
// none of the kinds is left out.
void emission_scalar_tables(FileUnit& u) {
    std::vector<FmtArg> v;
    each_source("SEASON", [&](int i, int count) {
        // Six sources share a page: counts 0 to 5 stay together and the seventh source, with count
        // 6, opens the next.
        if (count % 6 == 0) {
            page(u,
                 "(/,39X,'* SOURCE EMISSION RATE SCALARS WHICH VARY ','SEASONALLY *',/)");
            fmt_write(u, "(40X,4(A6,9X),/,20X,40('- '),/)", SEASON_LABELS[0], SEASON_LABELS[1],
                      SEASON_LABELS[2], SEASON_LABELS[3]);
        }
        fmt_write(u, "(/,10X,' SOURCE ID = ',A12,' ;  SOURCE TYPE = ',A8,' :')", SRCID(i),
                  SRCTYP(i));
        fmt_write(u, "(38X,4(E10.5,5X))", QFACT(1, i), QFACT(2, i), QFACT(3, i), QFACT(4, i));
    });
    each_source("MONTH", [&](int i, int count) {
        if (count % 6 == 0) {
            page(u, "(/,41X,'* SOURCE EMISSION RATE SCALARS WHICH VARY MONTHLY *',/)");
            fmt_write(u,
                      "(7X,'JANUARY  FEBRUARY   MARCH     APRIL      MAY       ','JUNE      JULY  "
                      "   AUGUST   SEPTEMBER  OCTOBER  NOVEMBER  ','DECEMBER',/)");
            fmt_write(u, R1);
        }
        source_line(u, FORM_A, i);
        // v is shared by all sources, so without this the second source's line would begin with
        // the first one's twelve factors.
        v.clear();
        for (int m = 1; m <= 12; ++m) v.emplace_back(QFACT(m, i));
        fmt_write_values(u, "(5X,12E10.4)", v);
    });
    each_source("HROFDY", [&](int i, int count) {
        // Fewer sources fit here than in the monthly table, because each takes four rows of hours
        // instead of one line.
        if (count % 5 == 0) {
            page(u,
                 "(/,28X,'* SOURCE EMISSION RATE SCALARS WHICH VARY FOR EACH',' HOUR OF THE "
                 "DAY *',/)");
            fmt_write(u, H6);
            fmt_write(u, R1);
        }
        source_line(u, FORM_A, i);
        hours(u, SIX_PAIRS, i, 1);
    });
    each_source("WSPEED", [&](int i, int count) {
        if (count % 3 == 0) {
            page(u,
                 "(/,25X,'* SOURCE EMISSION RATE SCALARS WHICH VARY WITH',' WIND SPEED *',/)");
            fmt_write(u, R1);
        }
        source_line(u, FORM_A, i);
        // The category numbers are passed as values because the layout repeats one text with an I2
        // field six times.
        fmt_write(u, "(/,26X,6('   WIND SPEED'),/,26X,6('   CATEGORY',I2))", 1, 2, 3, 4, 5, 6);
        // Also drops the twelve monthly factors that the MONTH tables may have left in v.
        v.clear();
        for (int n = 1; n <= 6; ++n) v.emplace_back(QFACT(n, i));
        fmt_write_values(u, "(26X,6(1X,E12.5))", v);
    });
    each_source("SEASHR", [&](int i, int) {
        page(u,
             "(/,22X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' SEASONALLY AND DIURNALLY "
             "(SEASHR) *',/)");
        fmt_write(u, H6);
        fmt_write(u, R1);
        source_line(u, FORM_A, i);
        for (int s = 1; s <= 4; ++s) {
            fmt_write(u, "(59X,'SEASON = ',A6)", SEASON_LABELS[static_cast<std::size_t>(s - 1)]);
            // The four seasons use positions 1 to 96; fall, s = 4, starts at 73.
            hours(u, SIX_PAIRS, i, 24 * (s - 1) + 1);
        }
    });
    // The day count and the label table belong together: 3 with the day types, 7 with the
    // weekdays. The same pairing holds in the calls below.
    by_day(u, "HRDOW",
           "(/,19X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' DIURNALLY AND BY DAY OF WEEK "
           "(HRDOW) *',/)",
           3, DAYTYPE_LABELS.data(), 24);
    by_day(u, "HRDOW7",
           "(/,19X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' DIURNALLY AND BY DAY OF WEEK "
           "(HRDOW7) *',/)",
           7, WEEKDAY_LABELS.data(), 24);
    by_day_season(u, "SHRDOW",
                  "(/,17X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' SEASONALLY, DIURNALLY "
                  "AND BY DAY OF WEEK (SHRDOW) *',/)",
                  3, DAYTYPE_LABELS.data());
    by_day_season(u, "SHRDOW7",
                  "(/,17X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' SEASONALLY, DIURNALLY "
                  "AND BY DAY OF WEEK (SHRDOW7) *',/)",
                  7, WEEKDAY_LABELS.data());
    by_day_month(u, "MHRDOW",
                 "(/,18X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' MONTHLY, DIURNALLY AND "
                 "BY DAY OF WEEK (MHRDOW) *',/)",
                 3, DAYTYPE_LABELS.data());
    by_day_month(u, "MHRDOW7",
                 "(/,18X,'* SOURCE EMISSION RATE SCALARS WHICH VARY',' MONTHLY, DIURNALLY AND "
                 "BY DAY OF WEEK (MHRDOW7) *',/)",
                 7, WEEKDAY_LABELS.data());
}

}  // namespace korvan::inpsum_detail
