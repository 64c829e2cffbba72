// The area, line and open-pit source tables of the input summary.
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/summary.h"
#include "report/inpsum_detail.h"
#include "state/model_counts.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan::inpsum_detail {

namespace {

// Prints a table for each of five source types on the report unit: rectangular, circular and
// polygonal areas, lines and open pits. area_tables calls type_table once per type with a heading
// layout and a row function; type_table scans the sources in index order, picks out the type,
// starts the pages and calls the row function. A type without sources leaves no trace, not even a
// heading. The heading and row layouts are matched by position, so a column changed in one must be
// changed in the other and in the argument list.
constexpr int SOURCES_PER_PAGE = 40;

// Each table's heading continues the emission-unit label, of which it shows
// the first 11 characters, with "/METER**2)" on the next heading line.
std::string_view area_unit_label() {
    // The result views the same characters as the full label, so it is valid only as long as they
    // are. The cut matches the A11 field in the headings.
    return emission_unit_label().substr(0, 11);
}

// Writes a page heading before the 1st, 41st, ... source of the type and one
// line per source.
template <class Line>
void type_table(FileUnit& u, std::string_view type, std::string_view heading, Line line) {
    // Counts the sources of this type only, so page breaks don't depend on how types are mixed in
    // the source list.
    int count = 0;
    for (int i = 1; i <= NUMSRC; ++i) {
        // The match has to be on the whole name: AREA is also the beginning of AREACIRC and
        // AREAPOLY, which have their own tables.
        if (!text_eq(SRCTYP(i), type)) continue;
        // With 41 matching sources, count is 0 at the first and 40 at the last, so both start a
        // page and the second page holds one row.
        if (count % SOURCES_PER_PAGE == 0) {
            // The page header goes to UNIT_OUT whatever u is, so callers must pass the file of
            // that unit, or headers and rows would part.
            HEADER(UNIT_OUT);
            fmt_write(u, heading, area_unit_label());
        }
        ++count;
        line(i);
    }
}

}  // namespace

// The row functions hold u by reference, which is sound because type_table calls them before it
// returns. The order of the calls is the order of the tables in the report.
void area_tables(FileUnit& u) {
    type_table(u, "AREA",
               "(/,/,50X,'*** AREA SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',2X,'COORD (SW "
               "CORNER)',2X,'BASE     RELEASE  X-DIM     Y-DIM    ORIENT.',4X,'INIT.   URBAN  ',"
               "'EMISSION RATE',/,3X,'SOURCE',7X,'PART. ',A11,7X,'X',8X,'Y',6X,'ELEV.    ',"
               "'HEIGHT  OF AREA   OF AREA   OF AREA     SZ     SOURCE ',' SCALAR VARY',/,4X,' "
               "ID         CATS.   /METER**2)  ',1X,2('(METERS) (METERS) '),2('(METERS)',2X),' "
               "(DEG.)  (METERS)',14X,'BY',/,66(' -'),/)",
               [&u](int i) {
                   // 2F10.1 takes the corner coordinates, and 3(1X,F9.2) takes both side lengths
                   // and the angle. The elevation is passed as text for an A8 field, not as a
                   // number.
                   fmt_write(u,
                             "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,3(1X,F9.2),1X,F8.2,5X,A3,3X,"
                             "A7)",
                             SRCID(i), particle_label(i), QS(i), SRCX(i), SRCY(i),
                             elevation_label(i), HS(i), XINIT(i), YINIT(i), ANGLE(i), SZINIT(i),
                             urban_label(i), variation_label(i));
               });
    type_table(u, "AREACIRC",
               "(/,/,48X,'*** AREACIRC SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',4X,"
               "'CENTER OF AREA',3X,'BASE     RELEASE  RADIUS     NUMBER     INIT.',3X,'URBAN  "
               "EMISSION RATE',/,3X,'SOURCE',7X,'PART. ',A11,7X,'X',8X,'Y',6X,'ELEV.    ',"
               "'HEIGHT   OF AREA   OF VERTS.    SZ     SOURCE  SCALAR VARY',/,4X,' ID         "
               "CATS.   /METER**2)  ',1X,2('(METERS) (METERS) '),21X,'(METERS)',14X,'BY',/,"
               "63(' -'),/)",
               [&u](int i) {
                   // The radius and the vertex count stand where AREA has its side lengths and
                   // angle. The count goes to an I4 field, so it must stay an integer argument.
                   fmt_write(u,
                             "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,2X,F9.2,4X,I4,4X,F8.2,5X,A3,"
                             "3X,A7)",
                             SRCID(i), particle_label(i), QS(i), SRCX(i), SRCY(i),
                             elevation_label(i), HS(i), RADIUS(i), NVERT(i), SZINIT(i),
                             urban_label(i), variation_label(i));
               });
    type_table(u, "AREAPOLY",
               "(/,/,48X,'*** AREAPOLY SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',3X,"
               "'LOCATION OF AREA',2X,'BASE     RELEASE  NUMBER      INIT.',3X,'URBAN  EMISSION "
               "RATE',/,3X,'SOURCE',7X,'PART. ',A11,7X,'X',8X,'Y',6X,'ELEV.    ','HEIGHT  OF "
               "VERTS.     SZ     SOURCE  SCALAR VARY',/,4X,' ID         CATS.   /METER**2)  ',"
               "1X,2('(METERS) (METERS) '),11X,'(METERS)              BY',/,63(' -'),/)",
               [&u](int i) {
                   // Of the polygon's shape only the number of vertices is shown; the coordinates
                   // printed are the single point SRCX, SRCY.
                   fmt_write(u,
                             "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,4X,I4,5X,F8.2,5X,A3,3X,A7)",
                             SRCID(i), particle_label(i), QS(i), SRCX(i), SRCY(i),
                             elevation_label(i), HS(i), NVERT(i), SZINIT(i), urban_label(i),
                             variation_label(i));
               });
    type_table(u, "LINE",
               "(/,/,50X,'*** LINE SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',5X,'FIRST "
               "COORD',8X,'SECOND COORD',5X,'BASE    RELEASE    WIDTH    INIT.   URBAN  EMISSION "
               "RATE',/,3X,'SOURCE',7X,'PART. ',A11,8X,'X',7X,'Y',11X,'X',7X,'Y',6X,'ELEV.   ',"
               "'HEIGHT    OF LINE    SZ     SOURCE SCALAR VARY',/,4X,' ID         CATS.   "
               "/METER**2)  ',1X,'(METERS) (METERS) ',2X,'(METERS) (METERS) ',2('(METERS)',1X),"
               "1X,'(METERS) (METERS)',13X,'BY',/,66(' -'),/)",
               [&u](int i) {
                   // Both end points come from the LINEX and LINEY arrays instead of SRCX and
                   // SRCY, and fill the four fields of 4F10.1 as x1, y1, x2, y2.
                   fmt_write(u, "(1X,A12,2X,A5,2X,E11.5,4F10.1,A8,F9.2,1X,F9.2,1X,F8.2,5X,A3,3X,A7)",
                             SRCID(i), particle_label(i), QS(i), LINEX1(i), LINEY1(i), LINEX2(i),
                             LINEY2(i), elevation_label(i), HS(i), LINEWID(i), SZINIT(i),
                             urban_label(i), variation_label(i));
               });
    type_table(u, "OPENPIT",
               "(/,/,50X,'*** OPENPIT SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',2X,'COORD "
               "(SW CORNER)',2X,'BASE     RELEASE  X-DIM     Y-DIM    ORIENT.',4X,'VOLUME',3X,"
               "'URBAN  EMISSION RATE',/,3X,'SOURCE',7X,'PART. ',A11,7X,'X',8X,'Y',6X,'ELEV.    "
               "','HEIGHT  OF PIT    OF PIT    OF PIT     OF PIT   ','SOURCE  SCALAR VARY',/,4X,"
               "' ID         CATS.   /METER**2)  ',1X,2('(METERS) (METERS) '),2('(METERS)',2X),"
               "' (DEG.) ',3X,'(M**3)               BY',/,66(' -'),/)",
               [&u](int i) {
                   // The volume takes the place of the initial SZ column, in exponent form because
                   // cubic metres can outgrow a fixed field. The last column reads QFLAG directly,
                   // cut to the seven characters of A7, where the other tables use
                   // variation_label.
                   fmt_write(u,
                             "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,3(1X,F9.2),3X,E10.5,2X,A3,3X,"
                             "A7)",
                             SRCID(i), particle_label(i), QS(i), SRCX(i), SRCY(i),
                             elevation_label(i), HS(i), XINIT(i), YINIT(i), ANGLE(i), AVOLUM(i),
                             urban_label(i), std::string_view(QFLAG(i)).substr(0, 7));
               });
}

}  // namespace korvan::inpsum_detail
