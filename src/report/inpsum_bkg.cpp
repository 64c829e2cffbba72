// The ozone and background tables of the input summary (PRTO3VALS, PRTBKG):
// the O3VALUES and non-hourly BACKGRND values laid out by their variation key.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/summary.h"
#include "report/inpsum.h"
#include "report/inpsum_detail.h"
#include "state/background_o3.h"
#include "state/unit_table.h"

namespace korvan {

using inpsum_detail::fmt_write_values;

namespace inpsum_detail {

// Lays out the ozone and background values as tables whose shape depends on a variation key.
// PRTO3VALS and PRTBKG each pass their headings, title function, value array, key and unit to
// varying_table, which picks the layout and prints on the report unit. The values lie in one
// 1-based sequence in which the hour runs fastest, then the season or month, then the day, and
// each 24-hour stretch goes through hour_block. The label tables and hour_block also serve the
// emission-rate scalar tables.
const std::array<std::string_view, 4> SEASON_LABELS = {"WINTER", "SPRING", "SUMMER", " FALL "};
// Padded to the eight characters of the A8 field. The order is that of the day blocks in the data:
// weekday values first, then Saturday, then Sunday.
const std::array<std::string_view, 3> DAYTYPE_LABELS = {"WEEKDAY ", "SATURDAY", "SUNDAY  "};
// Monday comes first because the first day block of the seven-day keys is labelled with entry 0.
// Wednesday is shortened to fit eight characters.
const std::array<std::string_view, 7> WEEKDAY_LABELS = {"MONDAY  ", "TUESDAY ", "WEDNESDY",
                                                        "THURSDAY", "FRIDAY  ", "SATURDAY",
                                                        "SUNDAY  "};
// Padded to nine characters, the length of SEPTEMBER, so the text after the A9 field stays
// aligned.
const std::array<std::string_view, 12> MONTH_LABELS = {
    "JANUARY  ", "FEBRUARY ", "MARCH    ", "APRIL    ", "MAY      ", "JUNE     ",
    "JULY     ", "AUGUST   ", "SEPTEMBER", "OCTOBER  ", "NOVEMBER ", "DECEMBER "};

// The values are fetched through a function, so the same block can print a plain array or one
// source's column of a two-dimensional one. With first = 25, hour 1 shows value 25 and hour 24
// shows value 48.
void hour_block(FileUnit& u, std::string_view layout, const std::function<double(int)>& value,
                int first) {
    std::vector<FmtArg> v;
    v.reserve(48);
    for (int h = 1; h <= 24; ++h) {
        // The printed hour restarts at 1 in every block; only the position passed to value moves
        // with first.
        v.emplace_back(h);
        v.emplace_back(value(first + h - 1));
    }
    // The layout must take 24 pairs of an integer and a real, in that order, as the three rows of
    // eight and the four rows of six do.
    fmt_write_values(u, layout, v);
}

}  // namespace inpsum_detail

namespace {

using namespace inpsum_detail;

// One table's texts: the column label's heading and the titles by key.
struct VaryingTable {
    // Heading over blocks with eight hour-value pairs to a row, used by the keys with a day of the
    // week.
    std::string_view h8;
    // Heading over blocks with six pairs to a row, used by HROFDY and SEASHR.
    std::string_view h6;
    // Maps the trimmed key to a title layout, which must hold exactly one A5 field for the unit.
    std::string_view (*title)(std::string_view key);
};

// The key must already be trimmed, since the comparisons are exact. The layouts returned are
// string literals, so the views never expire.
std::string_view o3_title(std::string_view key) {
    if (key == "ANNUAL")
        return "(/,39X,'* ANNUAL (NON-VARYING) OZONE CONCENTRATION',' (',A5,') *',/)";
    if (key == "SEASON")
        return "(/,39X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY ','SEASONALLY *',/)";
    if (key == "MONTH")
        return "(/,41X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY ','MONTHLY *',/)";
    if (key == "HROFDY")
        return "(/,28X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY ','FOR EACH HOUR OF "
               "THE DAY *',/)";
    if (key == "SEASHR")
        return "(/,22X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' SEASONALLY AND "
               "DIURNALLY (SEASHR) *',/)";
    if (key == "HRDOW")
        return "(/,19X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' DIURNALLY AND BY "
               "DAY OF WEEK (HRDOW) *',/)";
    if (key == "HRDOW7")
        return "(/,19X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' DIURNALLY AND BY "
               "DAY OF WEEK (HRDOW7) *',/)";
    if (key == "SHRDOW")
        return "(/,17X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' SEASONALLY, "
               "DIURNALLY AND BY DAY OF WEEK (SHRDOW) *',/)";
    if (key == "SHRDOW7")
        return "(/,17X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' SEASONALLY, "
               "DIURNALLY AND BY DAY OF WEEK (SHRDOW7) *',/)";
    if (key == "MHRDOW")
        return "(/,18X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' MONTHLY, "
               "DIURNALLY AND BY DAY OF WEEK (MHRDOW) *',/)";
    // Reached by MHRDOW7, the one key left: varying_table asks for a title only inside the
    // branches of the keys it knows.
    return "(/,18X,'* BACKGROUND O3 CONCENTRATIONS (',A5,') WHICH VARY',' MONTHLY, DIURNALLY "
           "AND BY DAY OF WEEK (MHRDOW7) *',/)";
}

// Keeps the same keys and the same fallback as o3_title; a new key needs an entry in both and a
// branch in varying_table.
std::string_view bg_title(std::string_view key) {
    if (key == "ANNUAL")
        return "(/,35X,'* ANNUAL (NON-VARYING) BACKGROUND CONCENTRATION',' (',A5,') *',/)";
    if (key == "SEASON")
        return "(/,35X,'* BACKGROUND CONCENTRATIONS WHICH VARY SEASONALLY',' (',A5,') *',/)";
    if (key == "MONTH")
        return "(/,37X,'* BACKGROUND CONCENTRATIONS WHICH VARY MONTHLY',' (',A5,') *',/)";
    if (key == "HROFDY")
        return "(/,24X,'* BACKGROUND CONCENTRATIONS WHICH VARY FOR EACH',' HOUR OF THE DAY (',"
               "A5,') *',/)";
    if (key == "SEASHR")
        return "(/,18X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' SEASONALLY AND DIURNALLY "
               "(SEASHR) (',A5,') *',/)";
    if (key == "HRDOW")
        return "(/,15X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' DIURNALLY AND BY DAY OF WEEK "
               "(HRDOW)',' (',A5,') *',/)";
    if (key == "HRDOW7")
        return "(/,15X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' DIURNALLY AND BY DAY OF WEEK "
               "(HRDOW7)',' (',A5,') *',/)";
    if (key == "SHRDOW")
        return "(/,13X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' SEASONALLY, DIURNALLY AND BY "
               "DAY OF WEEK (SHRDOW)',' (',A5,') *',/)";
    if (key == "SHRDOW7")
        return "(/,13X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' SEASONALLY, DIURNALLY AND BY "
               "DAY OF WEEK (SHRDOW7)',' (',A5,') *',/)";
    if (key == "MHRDOW")
        return "(/,14X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' MONTHLY, DIURNALLY AND BY DAY "
               "OF WEEK (MHRDOW)',' (',A5,') *',/)";
    return "(/,14X,'* BACKGROUND CONCENTRATIONS WHICH VARY',' MONTHLY, DIURNALLY AND BY DAY OF "
           "WEEK (MHRDOW7)',' (',A5,') *',/)";
}

// Two rows end with a slash and the third does not, so the next label follows directly. V6 ends
// all four of its rows with one, which leaves an empty line after each block.
constexpr std::string_view V8 = "(2(3X,8(I2,2X,E9.4,3X),/),3X,8(I2,2X,E9.4,3X))";
constexpr std::string_view V6 = "(4(5X,6(I3,3X,E10.5,4X),/))";
// DB differs only in its closing slash, which puts an empty line under the rule.
constexpr std::string_view D = "(1X,65('- '))";
constexpr std::string_view DB = "(1X,65('- '),/)";

// The table of `values` (1-based) by its key, units shown by their first five
// characters.
void varying_table(const VaryingTable& t, const Array<double>& values, std::string_view key_text,
                   std::string_view units) {
    FileUnit& u = unit(UNIT_OUT);
    // Trailing blanks are removed so that a padded key equals the bare names below. A key that
    // matches none of them prints nothing, not even a page header.
    const std::string key(rtrim(key_text));
    const std::string_view unit5 = std::string_view(units).substr(0, 5);
    const auto value = [&values](int k) { return values(k); };
    // Called inside each branch and not once up front, because the month-by-day tables need a new
    // page for every day.
    const auto page = [&] {
        HEADER(UNIT_OUT);
        fmt_write(u, t.title(key), unit5);
    };
    std::vector<FmtArg> v;
    if (key == "ANNUAL") {
        page();
        // The layout has room for four values but gets one; output stops when the values run out.
        fmt_write(u, "(38X,4(E10.5,5X))", values(1));
    } else if (key == "SEASON") {
        page();
        fmt_write(u, "(40X,4(A6,9X),/,20X,40('- '),/)", SEASON_LABELS[0], SEASON_LABELS[1],
                  SEASON_LABELS[2], SEASON_LABELS[3]);
        // Labels and values both advance 15 columns (A6,9X and E10.5,5X), which keeps each value
        // under its season.
        fmt_write(u, "(38X,4(E10.5,5X))", values(1), values(2), values(3), values(4));
    } else if (key == "MONTH") {
        page();
        fmt_write(u,
                  "(7X,'JANUARY  FEBRUARY   MARCH     APRIL      MAY       ','JUNE      JULY     "
                  "AUGUST   SEPTEMBER  OCTOBER  NOVEMBER  ','DECEMBER',/)");
        fmt_write(u, DB);
        for (int m = 1; m <= 12; ++m) v.emplace_back(values(m));
        // The twelve fields of ten characters follow each other without a gap, giving a line of
        // 125 characters.
        fmt_write_values(u, "(5X,12E10.4)", v);
    } else if (key == "HROFDY") {
        page();
        fmt_write(u, t.h6);
        fmt_write(u, DB);
        hour_block(u, V6, value, 1);
    } else if (key == "SEASHR") {
        page();
        fmt_write(u, t.h6);
        fmt_write(u, DB);
        for (int s = 1; s <= 4; ++s) {
            fmt_write(u, "(59X,'SEASON = ',A6)", SEASON_LABELS[static_cast<std::size_t>(s - 1)]);
            // Season 3 starts at 24 * 2 + 1 = 49 and ends at 72.
            hour_block(u, V6, value, 24 * (s - 1) + 1);
        }
    } else if (key == "HRDOW" || key == "HRDOW7") {
        page();
        fmt_write(u, t.h8);
        fmt_write(u, D);
        const int days = key == "HRDOW" ? 3 : 7;
        for (int d = 1; d <= days; ++d) {
            // The number of days selects the label table, so d - 1 stays within its three or seven
            // entries.
            const std::string_view label = days == 3 ? DAYTYPE_LABELS[static_cast<std::size_t>(d - 1)]
                                                     : WEEKDAY_LABELS[static_cast<std::size_t>(d - 1)];
            fmt_write(u, "(46X,'DAY OF WEEK = ',A8)", label);
            // For Saturday, d is 2 under HRDOW and 6 under HRDOW7, so its hours start at 25 or at
            // 121.
            hour_block(u, V8, value, 24 * (d - 1) + 1);
        }
    } else if (key == "SHRDOW" || key == "SHRDOW7") {
        page();
        fmt_write(u, t.h8);
        fmt_write(u, D);
        const int days = key == "SHRDOW" ? 3 : 7;
        for (int d = 1; d <= days; ++d) {
            const std::string_view label = days == 3 ? DAYTYPE_LABELS[static_cast<std::size_t>(d - 1)]
                                                     : WEEKDAY_LABELS[static_cast<std::size_t>(d - 1)];
            for (int s = 1; s <= 4; ++s) {
                fmt_write(u, "(46X,'SEASON = ',A6,';  DAY OF WEEK = ',A8)",
                          SEASON_LABELS[static_cast<std::size_t>(s - 1)], label);
                // A day spans 4 seasons of 24 hours, hence 96. Saturday in summer under SHRDOW (d
                // = 2, s = 3) starts at 96 + 48 + 1 = 145.
                hour_block(u, V8, value, 96 * (d - 1) + 24 * (s - 1) + 1);
            }
        }
    } else if (key == "MHRDOW" || key == "MHRDOW7") {
        const int days = key == "MHRDOW" ? 3 : 7;
        for (int d = 1; d <= days; ++d) {
            const std::string_view label = days == 3 ? DAYTYPE_LABELS[static_cast<std::size_t>(d - 1)]
                                                     : WEEKDAY_LABELS[static_cast<std::size_t>(d - 1)];
            // Twelve labelled blocks of three rows fill a page, so each day gets its own, with
            // title and column heading repeated.
            page();
            fmt_write(u, t.h8);
            fmt_write(u, D);
            for (int m = 1; m <= 12; ++m) {
                fmt_write(u, "(46X,'MONTH = ',A9,';  DAY OF WEEK = ',A8)",
                          MONTH_LABELS[static_cast<std::size_t>(m - 1)], label);
                // A day spans 12 months of 24 hours, hence 288. For d = 2 and m = 3 the block is
                // 337 to 360.
                hour_block(u, V8, value, 288 * (d - 1) + 24 * (m - 1) + 1);
            }
        }
    }
}

}  // namespace

void PRTO3VALS() {
    // The headings keep the pitch of the blocks: 13 characters and 3 blanks make the 16 columns of
    // a pair in V8, and 14 and 6 make the 20 of a pair in V6.
    const VaryingTable t{"(2X,8('HOUR   O3VALS',3X))", "(5X,6('HOUR    O3VALS',6X))", o3_title};
    varying_table(t, O3TABLE, O3VARTYP, O3VUNITS);
}

void PRTBKG() {
    // BKGRND has six letters like O3VALS, so the same pitch holds.
    const VaryingTable t{"(2X,8('HOUR   BKGRND',3X))", "(5X,6('HOUR    BKGRND',6X))", bg_title};
    varying_table(t, BGTABLE, BGVARTYP, BGUNITS);
}

}  // namespace korvan
