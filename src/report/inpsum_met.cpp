// The source-receptor check (CHKREC) and the meteorological summary (PRTMET)
// of the input summary.
#include <cmath>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/dates.h"
#include "main/summary.h"
#include "report/inpsum.h"
#include "report/inpsum_detail.h"
#include "state/current_source.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/run_window.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {

using inpsum_detail::fmt_write_values;

namespace {

constexpr int PAIRS_PER_PAGE = 40;
constexpr int PIT_VERTICES = 5;  // the closed outline: vertex 5 repeats vertex 1

// Starts a page of the check before every 40th listed pair.
void next_pair(FileUnit& u, int& count) {
    // The count is tested before it is raised, so the first listed pair opens a page and pairs 41,
    // 81 and so on open the next. A run in which no pair is listed prints neither page nor
    // heading.
    if (count % PAIRS_PER_PAGE == 0) {
        HEADER(UNIT_OUT);
        fmt_write(u,
                  "(/,22X,'* SOURCE-RECEPTOR COMBINATIONS FOR WHICH CALCULATIONS ','MAY NOT BE "
                  "PERFORMED *',/,24X,'LESS THAN 1.0 METER;',' WITHIN OPENPIT; OR BEYOND 80KM "
                  "FOR FASTAREA/FASTALL',/,/,/,30X,'SOURCE',10X,'- - RECEPTOR LOCATION - -',9X,"
                  "'DISTANCE',/,30X,'  ID  ',10X,'XR (METERS)   YR (METERS)',9X,'(METERS)',/,28X,"
                  "31('- '),/)");
    }
    ++count;
}

}  // namespace

// Goes through every receptor for each source and lists a pair for one of two reasons: its
// distance is out of range, or the receptor lies inside an open pit. ISRC and IREC are shared
// indices rather than locals, so a caller must not expect them to keep their values across this
// call.
void CHKREC() {
    FileUnit& u = unit(UNIT_OUT);
    int count = 0;
    for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) {
        const std::string_view type = SRCTYP(ISRC);
        double x0 = 0.0;
        double y0 = 0.0;
        double a = 0.0;  // taken from the distance: the source's own extent
        const bool pit = text_eq(type, "OPENPIT");
        // The prefix test also takes the POINTCAP and POINTHOR types. A point source has no
        // extent, so its distance counts from the stack itself.
        if (type.substr(0, 5) == "POINT") {
            x0 = SRCX(ISRC);
            y0 = SRCY(ISRC);
        } else if (text_eq(type, "VOLUME")) {
            x0 = SRCX(ISRC);
            y0 = SRCY(ISRC);
            // The distance of a volume source counts from its edge. With SYINIT = 10 the extent is
            // 21.5 m, so a receptor 22 m from the centre gets d = 0.5 and is listed, and one
            // inside the volume gets a negative d.
            a = 2.15 * SYINIT(ISRC);
        } else if (type.substr(0, 4) == "AREA" || text_eq(type, "LINE") || pit) {
            x0 = CENTX(ISRC);
            y0 = CENTY(ISRC);
            // A negative extent adds 1 m to the distance from the centre, so d is at least 1 and
            // the lower limit below cannot catch these types. They can still be listed for
            // exceeding DISTLIMIT, and the printed distance includes the added metre.
            a = -1.0;
        } else {
            continue;  // no other source type is defined
        }
        for (IREC = 1; IREC <= NUMREC; ++IREC) {
            const double dx = XR(IREC) - x0;
            const double dy = YR(IREC) - y0;
            const double d = std::sqrt(dx * dx + dy * dy) - a;
            // With 0.99 as the limit, a receptor placed exactly 1 m away is not listed when
            // rounding in the square root leaves d slightly under 1.
            if (d < 0.99 || d > DISTLIMIT) {
                next_pair(u, count);
                fmt_write(u, "(29X,A12,3X,F13.1,1X,F13.1,5X,F12.2)", SRCID(ISRC), XR(IREC),
                          YR(IREC), d);
            } else if (pit) {
                // Only pairs that passed the distance test get here, so a receptor is listed at
                // most once per source. Of the results of PNPOLY, 1 alone leads to a line.
                int inout = -1;
                // PNPOLY receives the address of the first vertex and a count, so the five
                // vertices of one source must lie next to each other in POLYX and POLYY.
                PNPOLY(XR(IREC), YR(IREC), &POLYX(1, ISRC), &POLYY(1, ISRC), PIT_VERTICES, inout);
                if (inout == 1) {
                    next_pair(u, count);
                    fmt_write(u, "(29X,A12,3X,F13.1,1X,F13.1,5X,'     OPENPIT')", SRCID(ISRC),
                              XR(IREC), YR(IREC));
                }
            }
        }
    }
}

void PRTMET(int iounit) {
    FileUnit& u = unit(iounit);
    HEADER(iounit);
    std::vector<FmtArg> days;
    days.reserve(366);
    // All 366 flags are printed whatever the year. The layout puts 50 on a line, which gives seven
    // full lines and a last one of 16. DAYSEL is read from index 1.
    for (int j = 1; j <= 366; ++j) days.emplace_back(DAYSEL[static_cast<std::size_t>(j)]);
    fmt_write_values(u,
                     "(/,44X,'*** METEOROLOGICAL DAYS SELECTED FOR PROCESSING ***',/,63X,'(1=YES; "
                     "0=NO)',/,/,8(11X,5(10I2,2X),/))",
                     days);
    // One end differing from the value tested here is enough to print the line, and it then shows
    // both dates.
    if (ISDATE != 0 || IENDDATE != 2147123124)
        fmt_write(u,
                  "(/,23X,'METEOROLOGICAL DATA PROCESSED BETWEEN START DATE: ',I4,1X,3I3,/,59X,"
                  "'AND END DATE: ',I4,1X,3I3)",
                  STYR, STMON, STDAY, STHR, ENYR, ENMON, ENDAY, ENHR);
    fmt_write(u,
              "(/,16X,'NOTE:  METEOROLOGICAL DATA ACTUALLY PROCESSED WILL',' ALSO DEPEND ON WHAT "
              "IS INCLUDED IN THE DATA FILE.',/)");
    fmt_write(u,
              "(/,/,34X,'*** UPPER BOUND OF FIRST THROUGH FIFTH WIND SPEED',' CATEGORIES ***',/,"
              "60X,'(METERS/SEC)',/,/,46X,5(F7.2,','))",
              UCAT[1], UCAT[2], UCAT[3], UCAT[4], UCAT[5]);
}

}  // namespace korvan
