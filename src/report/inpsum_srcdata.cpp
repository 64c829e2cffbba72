// The other source data of the input summary: in-stack NO2 ratios, particle
// and gas deposition data and the direction-specific building dimensions.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "main/summary.h"
#include "report/inpsum_detail.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan::inpsum_detail {

namespace {

constexpr int NO2_LINES_PER_PAGE = 40;
// With 40 lines to a page, one page holds 160 sources. The layout and the heading both repeat four
// times and must change together with this value.
constexpr int NO2_PER_LINE = 4;
constexpr int DEPOSITION_PER_PAGE = 3;
constexpr int BUILDINGS_PER_PAGE = 4;

// A category list of the deposition table, ten values a line.
void category_values(FileUnit& u, std::string_view layout, int npd,
                     double (*value)(int k, int i), int i) {
    std::vector<FmtArg> v;
    // The accessor is a plain function pointer, so the lambdas passed in cannot capture anything;
    // the source index is handed on through i instead.
    for (int k = 1; k <= npd; ++k) v.emplace_back(value(k, i));
    fmt_write_values(u, layout, v);
}

constexpr std::string_view DIAMETER =
    "(/,8X,'PARTICLE DIAMETER (MICRONS) =',/,4(:,10X,10(:,F9.5,', '),/))";
constexpr std::string_view DENSITY =
    "(/,8X,'PARTICLE DENSITY (G/CM**3)  =',/,4(:,10X,10(:,F9.5,', '),/))";

// A source with particle categories is always listed. For those without, the run-wide gas options
// decide, so either all of them are listed or none.
bool deposition_printed(int i) {
    if (NPD(i) != 0) return true;
    return GASWETDEP || (GASDRYDEP && !DO_GASDEPVD);
}

}  // namespace

void no2_ratio_table(FileUnit& u) {
    std::vector<FmtArg> v;
    int line = 0;
    // Each pass prints one line of up to four sources. With 10 sources the lines start at 1, 5 and
    // 9, and the last holds sources 9 and 10 only.
    for (int first = 1; first <= NUMSRC; first += NO2_PER_LINE) {
        if (line % NO2_LINES_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u,
                      "(/,/,39X,'*** IN-STACK NO2 RATIOS FOR OLM/PVMRM OPTIONS ***',/,/,/,1X,"
                      "4('SOURCE_ID',4X,'NO2_RATIO',6X),/)");
        }
        ++line;
        v.clear();
        for (int i = first; i <= std::min(NUMSRC, first + NO2_PER_LINE - 1); ++i) {
            // ID and ratio must alternate, as the layout repeats a text field followed by a
            // number.
            v.emplace_back(SRCID(i));
            v.emplace_back(NO2_RATIO(i));
        }
        fmt_write_values(u, "(1X,4(A12,2X,F7.3,7X))", v);
    }
}

// Prints a title line for each qualifying source, then either its particle data or its gas data.
// Skipped sources are not counted, so each page but the last holds three listed sources.
void deposition_table(FileUnit& u) {
    int count = 0;
    for (int i = 1; i <= NUMSRC; ++i) {
        if (!deposition_printed(i)) continue;
        if (count % DEPOSITION_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u, "(/,48X,'*** SOURCE PARTICULATE/GAS DATA ***',/,/)");
        }
        ++count;
        fmt_write(u, "(/,/,8X,'*** SOURCE ID = ',A12,'; SOURCE TYPE = ',A8,' ***')", SRCID(i),
                  SRCTYP(i));
        const int npd = NPD(i);
        // Particle data take precedence: a source with categories shows no gas values, even when
        // GASDRYDEP is set.
        if (npd > 0) {
            if (METH2FLAG(i)) {
                // A METHOD_2 source has one fine fraction and not one per category, so the
                // accessor ignores k and gives the same value for each of the npd entries.
                category_values(u,
                                "(/,8X,'FINE PARTICLE MASS FRACTION =',/,4(:,10X,10(:,F9.5,', '),"
                                "/))",
                                npd, [](int, int s) { return FINEFRAC(s); }, i);
            } else {
                category_values(u, "(/,8X,'MASS FRACTION =',/,4(:,10X,10(:,F9.5,', '),/))", npd,
                                [](int k, int s) { return APHI(k, s); }, i);
            }
            // Diameter and density are printed for both kinds of particle source, one value per
            // category.
            category_values(u, DIAMETER, npd, [](int k, int s) { return APDIAM(k, s); }, i);
            category_values(u, DENSITY, npd, [](int k, int s) { return APDENS(k, s); }, i);
        } else if (GASDRYDEP) {
            // Reached only without particle categories and with dry gas deposition on.
            fmt_write(u, "(/,10X,'DIFF IN AIR (M**2/SEC)     =',2X,E9.2)", PDIFF(i));
            fmt_write(u, "(/,10X,'DIFF IN WATER (M**2/SEC)   =',2X,E9.2)", PDIFFW(i));
            fmt_write(u, "(/,10X,'LEAF LIPID RESIST (SEC/M)  =',2X,E9.2)", RCLI(i));
            fmt_write(u, "(/,10X,'HENRY`S LAW COEFFICIENT    =',2X,E9.2)", HENRY(i));
        }
    }
}

void building_table(FileUnit& u) {
    int count = 0;
    std::vector<FmtArg> v;
    for (int i = 1; i <= NUMSRC; ++i) {
        // Uses the same test as the source tables, so the sources listed here are those marked YES
        // in the building column there.
        if (building_label(i) != "YES") continue;
        if (count % BUILDINGS_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u, "(/,42X,'*** DIRECTION SPECIFIC BUILDING DIMENSIONS ***',/)");
        }
        ++count;
        v.clear();
        v.emplace_back(SRCID(i));
        // Every sector is printed, even one with zero dimensions, because the list is complete as
        // soon as one sector has a building. Each sector adds six values in the order of the
        // heading, two sectors to a line; the layout has room for 36.
        for (int k = 1; k <= NSEC; ++k) {
            v.emplace_back(k);
            // The absolute height: a height may be stored negative.
            v.emplace_back(std::abs(BUILDHGT(k, i)));
            v.emplace_back(BUILDWID(k, i));
            v.emplace_back(BUILDLEN(k, i));
            v.emplace_back(XBADJ(k, i));
            v.emplace_back(YBADJ(k, i));
        }
        fmt_write_values(u,
                         "(/,' SOURCE ID: ',A12,/,2('  IFV    BH      BW      BL     XADJ    "
                         "YADJ',3X),/,18(2(2X,I3,5(F7.1,','),2X),/))",
                         v);
    }
}

}  // namespace korvan::inpsum_detail
