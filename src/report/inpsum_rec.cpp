// The receptor section of the input summary (PRTREC): each grid network with
// its points and its elevation, hill-height and flagpole grids, then the
// discrete Cartesian and polar receptors.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/summary.h"
#include "report/inpsum.h"
#include "report/inpsum_detail.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/report_pages.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {

using inpsum_detail::fmt_write_values;

namespace {

// Slots of the RE keywords in KWCOUNT_RE.
constexpr int RE_DISCCART = 4;
constexpr int RE_DISCPOLR = 5;
constexpr int RE_EVALCART = 8;

// The number must stay even: a page can then change only before a left half, when no half-filled
// line is waiting in the buffer.
constexpr int DISCRETE_PER_PAGE = 90;
// Two halves take 130 of the 132 columns. The wider entry, the polar one, comes to 64 characters
// when its numbers fit their fields.
constexpr std::size_t HALF_LINE = 65;

// Any other network kind is treated as polar by the callers, in the headings as well as in the
// receptor numbering.
bool cartesian(int e) {
    return text_eq(NETKIND(e), "GRIDCART");
}

void network_line(FileUnit& u, int e) {
    fmt_write(u, "(/,34X,'*** NETWORK ID: ',A8,' ;  NETWORK TYPE: ',A8,' ***')", NETID(e),
              NETKIND(e));
}

// Writes points 1 to n of column e of a point table, ten to a line.
void point_list(FileUnit& u, const Array<double, 2>& pts, int n, int e) {
    std::vector<FmtArg> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) v.emplace_back(pts(i, e));
    fmt_write_values(u, "(100(5X,10(F10.1,','),/))", v);
}

// One receptor value of network e laid out as the grid: blocks of 9 columns
// (outer) and 40 rows (inner), each on a page of its own.
void grid_table(FileUnit& u, int e, const Array<double>& value, std::string_view title) {
    const int nx = NETNX(e);
    const int ny = NETNY(e);
    // The page layout is kept in shared variables, so it is set afresh for every table and must
    // not be changed by anything called inside the loops.
    PAGECOLS = 9;
    PAGEROWS = 40;
    // Rounds up without a special case for exact multiples: 18 columns give 17 / 9 + 1 = 2 blocks,
    // and 20 columns give 3, the last holding columns 19 and 20.
    NCOLPAGES = (nx - 1) / PAGECOLS + 1;
    NROWPAGES = (ny - 1) / PAGEROWS + 1;
    const bool cart = cartesian(e);
    std::vector<FmtArg> v;
    for (int c = 1; c <= NCOLPAGES; ++c) {
        const int ix1 = PAGECOLS * (c - 1) + 1;
        const int ix2 = std::min(PAGECOLS * c, nx);
        for (int r = 1; r <= NROWPAGES; ++r) {
            HEADER(UNIT_OUT);
            network_line(u, e);
            fmt_write(u, title);
            v.clear();
            // The x points of this block head its columns. The same bounds ix1 and ix2 pick the
            // values in the rows below, so heading and values stay in step.
            for (int ix = ix1; ix <= ix2; ++ix) v.emplace_back(NETXPT(ix, e));
            if (cart) {
                fmt_write(u, "(3X,' Y-COORD  |',48X,'X-COORD (METERS)')");
                fmt_write_values(u, "(3X,' (METERS) |',1X,9(1X,F12.2,:))", v);
            } else {
                fmt_write(u, "(3X,'DIRECTION |',48X,'DISTANCE (METERS)')");
                fmt_write_values(u, "(3X,'(DEGREES) |',1X,9(1X,F12.2,:))", v);
            }
            fmt_write(u, "(66(' -'),/)");
            const int q2 = std::min(PAGEROWS * r, ny);
            for (int q = PAGEROWS * (r - 1) + 1; q <= q2; ++q) {
                double label;
                int first;  // the receptor of the row's first x point
                if (cart) {
                    // Cartesian rows run from the highest y index down, so that the last y
                    // coordinate is at the top of the page as on a map. With nx = 5, ny = 3 and
                    // NETLAST = 15, row 1 is labelled with y point 3 and starts at receptor 11;
                    // row 3 has y point 1 and starts at receptor 1.
                    label = NETYPT(ny - q + 1, e);
                    first = NETLAST(e) - q * nx + 1;
                } else {
                    // Polar rows follow the stored order of the directions. With NETFIRST = 16 and
                    // nx = 5, row 2 starts at receptor 21.
                    label = NETYPT(q, e);
                    first = NETFIRST(e) + (q - 1) * nx;
                }
                v.clear();
                v.emplace_back(label);
                // ix counts across the whole grid row and not within the block, so the second
                // block goes on with the tenth receptor of the row. The label goes in first
                // because the layout expects it ahead of the values.
                for (int ix = ix1; ix <= ix2; ++ix) v.emplace_back(value(first + ix - 1));
                fmt_write_values(u, "(2X,F10.2,1X,'|',1X,9(1X,F12.2,:))", v);
            }
        }
    }
}

// Prints one summary page with the coordinate lists, then the value grids, which start their own
// pages. A polar network also shows its origin, and its x and y points are then distances and
// directions.
void network(FileUnit& u, int e) {
    HEADER(UNIT_OUT);
    fmt_write(u, "(/,40X,'*** GRIDDED RECEPTOR NETWORK SUMMARY ***')");
    network_line(u, e);
    if (cartesian(e)) {
        fmt_write(u, "(/,42X,'*** X-COORDINATES OF GRID ***',/,52X,'(METERS)',/)");
    } else {
        fmt_write(u,
                  "(/,42X,'*** ORIGIN FOR POLAR NETWORK ***',/,32X,'X-ORIG =',F10.2,' ;   "
                  "Y-ORIG = ',F10.2,'  (METERS)')",
                  NETXORG(e), NETYORG(e));
        fmt_write(u, "(/,42X,'*** DISTANCE RANGES OF NETWORK ***',/,52X,'(METERS)',/)");
    }
    point_list(u, NETXPT, NETNX(e), e);
    if (cartesian(e)) {
        fmt_write(u, "(/,42X,'*** Y-COORDINATES OF GRID *** ',/,52X,'(METERS)',/)");
    } else {
        fmt_write(u, "(/,42X,'*** DIRECTION RADIALS OF NETWORK *** ',/,52X,'(DEGREES)',/)");
    }
    point_list(u, NETYPT, NETNY(e), e);
    // Elevations and hill heights are printed together under ELEV; flagpole heights depend on
    // FLAGPOLE alone, so a flat run can still show them.
    if (ELEV) {
        grid_table(u, e, ZELEV, "(/,48X,'* ELEVATION HEIGHTS IN METERS *',/)");
        grid_table(u, e, ZHILL, "(/,48X,'* HILL HEIGHT SCALES IN METERS *',/)");
    }
    if (FLAGPOLE) grid_table(u, e, ZFLAG, "(/,44X,'* RECEPTOR FLAGPOLE HEIGHTS IN METERS *',/)");
}

// Pairs the half-lines of a discrete table, two receptors to a line of 132
// characters, 90 receptors to a page under the title.
class DiscreteTable {
  public:
    // The title is kept as a view and written again on each page, so its text must outlive the
    // table. Both callers pass string literals.
    DiscreteTable(FileUnit& u, std::string_view title) : u_(u), title_(title) {}

    // Takes the finished text of one receptor. Odd entries fill the left half and wait in the
    // buffer; even ones fill the right half and write the line. The caller must end with finish(),
    // or an odd last entry is lost.
    void add(const std::string& half) {
        if (n_ % DISCRETE_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u_, title_);
        }
        ++n_;
        const std::size_t at = n_ % 2 == 1 ? 0 : HALF_LINE;
        // Removes as many characters as it inserts, so the buffer stays 132 long. An entry over 65
        // characters is cut and cannot run into the other half.
        buf_.replace(at, std::min(half.size(), HALF_LINE), half, 0, HALF_LINE);
        if (n_ % 2 == 0) flush();
    }
    // Writes a line holding one receptor, after the last.
    void finish() {
        // n_ is not changed here, so a second call after an odd count would write a blank line.
        if (n_ % 2 == 1) flush();
    }

  private:
    void flush() {
        fmt_write(u_, "(A132)", buf_);
        // Without the reset, an odd last receptor would be printed beside the right half of the
        // line before it.
        buf_.assign(132, ' ');
    }

    FileUnit& u_;
    std::string_view title_;
    int n_ = 0;
    std::string buf_ = std::string(132, ' ');
};

void discrete_cartesian(FileUnit& u) {
    DiscreteTable table(u,
                        "(/,45X,'*** DISCRETE CARTESIAN RECEPTORS ***',/,43X,'(X-COORD, Y-COORD, "
                        "ZELEV, ZHILL, ZFLAG)',/,45X,'              (METERS)',/)");
    for (int j = 1; j <= NUMREC; ++j) {
        // The loop covers all receptors, those of the networks included; RECKIND picks out the
        // discrete ones.
        if (!text_eq(RECKIND(j), "DC")) continue;
        table.add(
            fmt("(4X,' (',4(F9.1,', '),F9.1,'); ')", XR(j), YR(j), ZELEV(j), ZHILL(j), ZFLAG(j))
                .at(0));
    }
    table.finish();
}

void discrete_polar(FileUnit& u) {
    DiscreteTable table(u,
                        "(/,43X,'      *** DISCRETE POLAR RECEPTORS ***',/,43X,' ORIGIN:    (DIST, "
                        "DIR, ZELEV, ZHILL, ZFLAG)',/,43X,' SRCID:    "
                        "(METERS,DEG,METERS,METERS,METERS)',/)");
    for (int j = 1; j <= NUMREC; ++j) {
        if (!text_eq(RECKIND(j), "DP")) continue;
        // A discrete polar receptor is stored by its absolute coordinates, so distance and
        // direction are worked out again from the source that is its origin.
        const int o = RECSRC(j);
        const double dx = XR(j) - SRCX(o);
        const double dy = YR(j) - SRCY(o);
        const double dist = std::sqrt(dx * dx + dy * dy);
        // With dx as the first argument the angle runs clockwise from north: due east gives 90,
        // and due west gives -90, which becomes 270. Due north gives 0 and is shown as 360, so
        // directions lie above 0 and up to 360.
        double dir = std::atan2(dx, dy) * RAD2DEG;
        if (dir <= 0.0) dir += 360.0;
        table.add(fmt("(1X,A12,': (',F9.1,', ',3(F7.1,', '),F7.1,'); ')", SRCID(o), dist, dir,
                      ZELEV(j), ZHILL(j), ZFLAG(j))
                      .at(0));
    }
    table.finish();
}

}  // namespace

void PRTREC() {
    FileUnit& u = unit(UNIT_OUT);
    for (int e = 1; e <= NNETWK; ++e) network(u, e);
    // Either keyword brings up the Cartesian table, and it then lists every receptor of kind DC,
    // whichever keyword was used.
    if (KWCOUNT_RE(RE_DISCCART) > 0 || KWCOUNT_RE(RE_EVALCART) > 0) discrete_cartesian(u);
    if (KWCOUNT_RE(RE_DISCPOLR) > 0) discrete_polar(u);
}

}  // namespace korvan
