// SRCPARAM of the surface source types (AREA, AREAPOLY, AREACIRC, OPENPIT,
// LINE) and the AREAVERT vertices of polygon sources. The shapes are built by
// the pure functions below; every vertex reaches the vertex arrays through the
// bounded vertex store, so no input writes outside its source's column.
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "main/vertex_store.h"
#include "state/array_limits.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

constexpr double FLOOR = 1.0E-5;           // smallest side and initial vertical size
constexpr double AREA_ASPECT = 100.00001;  // longest side over shortest side of an AREA
constexpr double PIT_ASPECT = 10.0;        // the same for an OPENPIT
constexpr double PIT_SZ_DIVISOR = 4.3;     // pit depth over the initial vertical size
constexpr int KC_AREAVERT = 10;            // KEYCOUNT slot of AREAVERT

// ---- Shapes ------------------------------------------------------------------

struct Point {
    double x;
    double y;
};

using Corners = std::array<Point, 4>;

// The rectangle of sides xside (east at angle 0) and yside (north at angle 0)
// turned clockwise by angle degrees about its first corner; corners in order
// from the first, which is the south-west corner at angle 0.
Corners rotated_rectangle(Point first, double xside, double yside, double angle) {
    const double a = angle * DEG2RAD;
    const double s = std::sin(a);
    const double c = std::cos(a);
    return {{{first.x, first.y},
             {first.x + yside * s, first.y + yside * c},
             {first.x + yside * s + xside * c, first.y + yside * c - xside * s},
             {first.x + xside * c, first.y - xside * s}}};
}

// The rectangle of the given width centred on the line from a to b, with the
// line's direction (degrees clockwise from north) and length.
struct LineShape {
    double angle;
    double length;
    Corners corner;
};

LineShape line_rectangle(Point a, Point b, double width) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    LineShape shape{};
    shape.length = std::sqrt(dx * dx + dy * dy);
    shape.angle = std::atan2(dx, dy) * RAD2DEG;
    const double r = shape.angle * DEG2RAD;
    const double s = std::sin(r);
    const double c = std::cos(r);
    const double l = shape.length;
    Point p{a.x - width * c / 2.0, a.y + width * s / 2.0};
    shape.corner[0] = p;
    p = {p.x + l * s, p.y + l * c};
    shape.corner[1] = p;
    p = {p.x + width * c, p.y - width * s};
    shape.corner[2] = p;
    p = {p.x - l * s, p.y - l * c};
    shape.corner[3] = p;
    return shape;
}

Point mean_of(const Corners& corner) {
    Point m{0.0, 0.0};
    for (const Point& p : corner) {
        m.x += p.x / 4.0;
        m.y += p.y / 4.0;
    }
    return m;
}

// The regular polygon of n vertices (n >= 3) around the centre whose area is
// the given one, vertex 1 due north of the centre, the others clockwise. The
// angle grows by one step per vertex, added up vertex by vertex.
std::vector<Point> regular_polygon(Point centre, double area, int n) {
    const double step = 360.0 / n;
    const double half = step / 2.0 * DEG2RAD;
    const double radius = std::sqrt(std::tan(half) * area / n) / std::sin(half);
    std::vector<Point> vertex;
    vertex.reserve(static_cast<std::size_t>(n));
    vertex.push_back({centre.x, centre.y + radius});
    double t = 0.0;
    for (int k = 2; k <= n; ++k) {
        t += step;
        vertex.push_back(
            {centre.x + radius * std::sin(t * DEG2RAD), centre.y + radius * std::cos(t * DEG2RAD)});
    }
    return vertex;
}

// ---- Storing -----------------------------------------------------------------

std::string source_id(int isrc) {
    return std::string(rtrim(SRCID(isrc)));
}

// True when the line gave parameter k (parameter 1 is field 4).
bool given(int k) {
    return NFLDS >= k + 3;
}

// The parameter rounded to the nearest integer, halves away from zero; beyond
// the integer range the nearest end of it.
int rounded(double v) {
    const double r = std::round(v);
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// True when the shape arrays (sides, rotation, vertex count, centre, pit
// values, radius) exist for the source; they exist only when the pre-scan
// found a source of a surface type.
bool shape_arrays(int isrc) {
    for (const Array<double>* a :
         {&XINIT, &YINIT, &ANGLE, &PITROT, &PITDEEP, &AVOLUM, &RADIUS, &CENTX, &CENTY})
        if (!a->allocated() || isrc > a->extent(1)) return false;
    return NVERT.allocated() && isrc <= NVERT.extent(1);
}

// Vertices the vertex arrays hold per source.
int vertex_room(int isrc) {
    if (!POLYX.allocated() || isrc > POLYX.extent(2)) return 0;
    return static_cast<int>(POLYX.extent(1));
}

// Stores the polygon's vertices and the copy of vertex 1 after the last; stops
// at the first vertex the vertex arrays cannot hold (reported E406).
bool store_polygon(std::string_view modnam, int isrc, const Point* vertex, int n) {
    for (int k = 1; k <= n; ++k)
        if (!store_vertex(modnam, isrc, k, vertex[k - 1].x, vertex[k - 1].y)) return false;
    return store_vertex(modnam, isrc, n + 1, vertex[0].x, vertex[0].y);
}

// The sides, rotation, corners and centre of a four-cornered source. Without
// the shape arrays the vertex store reports E406 and nothing is kept.
void store_corners(std::string_view modnam, int isrc, double xside, double yside, double angle,
                   const Corners& corner) {
    if (!shape_arrays(isrc)) {
        store_vertex(modnam, isrc, 1, corner[0].x, corner[0].y);
        return;
    }
    XINIT(isrc) = xside;
    YINIT(isrc) = yside;
    ANGLE(isrc) = angle;
    NVERT(isrc) = 4;
    store_polygon(modnam, isrc, corner.data(), 4);
    const Point m = mean_of(corner);
    CENTX(isrc) = m.x;
    CENTY(isrc) = m.y;
}

// ---- Checks ------------------------------------------------------------------

void check_rate(std::string_view modnam, int isrc) {
    if (QS(isrc) == 0.0) ERRHDL(PWAY, modnam, "W", "320", " QS ");
}

// The release height: below 0 an error, above 3000 m an error (when tested),
// above warn_above doubtful.
void check_height(std::string_view modnam, int isrc, double warn_above, bool test_3000 = true) {
    if (HS(isrc) < 0.0) {
        ERRHDL(PWAY, modnam, "E", "209", " HS ");
    } else if (test_3000 && HS(isrc) > 3000.0) {
        ERRHDL(PWAY, modnam, "E", "324", source_id(isrc));
    } else if (HS(isrc) > warn_above) {
        ERRHDL(PWAY, modnam, "W", "320", " HS ");
    }
}

// A side of a rectangle: below 0 an error, below the floor raised with a
// warning, above 2000 m doubtful.
void check_side(std::string_view modnam, double& side, std::string_view detail) {
    if (side < 0.0) {
        ERRHDL(PWAY, modnam, "E", "209", detail);
    } else if (side < FLOOR) {
        ERRHDL(PWAY, modnam, "W", "320", detail);
        side = FLOOR;
    } else if (side > 2000.0) {
        ERRHDL(PWAY, modnam, "W", "320", detail);
    }
}

void check_angle(std::string_view modnam, double angle) {
    if (std::fabs(angle) > 180.0) ERRHDL(PWAY, modnam, "W", "320", " ANGLE ");
}

// The initial vertical size: below 0 an error, below the floor raised without
// a message, above 200 m doubtful.
void check_szinit(std::string_view modnam, int isrc) {
    if (SZINIT(isrc) < 0.0) {
        ERRHDL(PWAY, modnam, "E", "209", " SZINIT ");
    } else if (SZINIT(isrc) < FLOOR) {
        SZINIT(isrc) = FLOOR;
    } else if (SZINIT(isrc) > 200.0) {
        ERRHDL(PWAY, modnam, "W", "320", " SZINIT ");
    }
}

bool elongated(double xside, double yside, double limit) {
    return yside / xside > limit || xside / yside > limit;
}

}  // namespace

void APARM(int isrc, const SourceParams& p) {
    constexpr std::string_view M = "APARM";
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    double xside = p(3);
    double yside = given(4) ? p(4) : xside;
    const double angle = given(5) ? p(5) : 0.0;
    SZINIT(isrc) = given(6) ? p(6) : 0.0;

    check_rate(M, isrc);
    check_height(M, isrc, 100.0);
    check_side(M, xside, " XINIT ");
    check_side(M, yside, " YINIT ");
    check_angle(M, angle);
    check_szinit(M, isrc);
    if (elongated(xside, yside, AREA_ASPECT)) ERRHDL(PWAY, M, "W", "391", source_id(isrc));

    store_corners(M, isrc, xside, yside, angle,
                  rotated_rectangle({SRCX(isrc), SRCY(isrc)}, xside, yside, angle));
}

void OPARM(int isrc, const SourceParams& p) {
    constexpr std::string_view M = "OPARM";
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    double xside = p(3);
    double yside = p(4);
    const double volume = p(5);
    const double angle = given(6) ? p(6) : 0.0;

    check_rate(M, isrc);
    check_height(M, isrc, 200.0);
    check_side(M, xside, " XINIT ");
    check_side(M, yside, " YINIT ");
    check_angle(M, angle);
    if (volume <= 0.0) ERRHDL(PWAY, M, "E", "209", " AVOLUM ");
    if (elongated(xside, yside, PIT_ASPECT)) ERRHDL(PWAY, M, "W", "392", source_id(isrc));
    const double depth = volume / (xside * yside);
    if (HS(isrc) > depth) ERRHDL(PWAY, M, "E", "322", source_id(isrc));

    SZINIT(isrc) = depth / PIT_SZ_DIVISOR;
    store_corners(M, isrc, xside, yside, angle,
                  rotated_rectangle({SRCX(isrc), SRCY(isrc)}, xside, yside, angle));
    if (!shape_arrays(isrc)) return;
    AVOLUM(isrc) = volume;
    PITDEEP(isrc) = depth;
    // The pit's long side runs along the rotated y axis.
    PITROT(isrc) = xside <= yside ? angle : angle + 90.0;
}

void LPARM(int isrc, const SourceParams& p) {
    constexpr std::string_view M = "LPARM";
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    LINEWID(isrc) = p(3);
    SZINIT(isrc) = given(4) ? p(4) : 0.0;

    check_rate(M, isrc);
    check_height(M, isrc, 100.0, false);
    check_szinit(M, isrc);
    if (LINEWID(isrc) < 1.0) ERRHDL(PWAY, M, "E", "320", " WIDTH ");

    const LineShape line =
        line_rectangle({LINEX1(isrc), LINEY1(isrc)}, {LINEX2(isrc), LINEY2(isrc)}, LINEWID(isrc));
    store_corners(M, isrc, LINEWID(isrc), line.length, line.angle, line.corner);
}

void APPARM(int isrc, const SourceParams& p) {
    constexpr std::string_view M = "APPARM";
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    const int nvert = rounded(p(3));
    SZINIT(isrc) = given(4) ? p(4) : 0.0;
    if (shape_arrays(isrc)) NVERT(isrc) = nvert;

    check_rate(M, isrc);
    check_height(M, isrc, 100.0);
    check_szinit(M, isrc);
    if (nvert < 3) {
        ERRHDL(PWAY, M, "E", "380", " NVERT ");
    } else if (nvert > NVMAX - 8) {
        ERRHDL(PWAY, M, "E", "406", source_id(isrc));
    }
}

void ACPARM(int isrc, const SourceParams& p) {
    constexpr std::string_view M = "ACPARM";
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    const double radius = p(3);
    const int nvert = given(4) ? rounded(p(4)) : 20;
    SZINIT(isrc) = given(5) ? p(5) : 0.0;
    const bool stored = shape_arrays(isrc);
    if (stored) {
        RADIUS(isrc) = radius;
        NVERT(isrc) = nvert;
    }

    check_rate(M, isrc);
    check_height(M, isrc, 100.0);
    if (radius < 0.0) {
        ERRHDL(PWAY, M, "E", "209", " RADIUS ");
    } else if (radius <= 0.5) {
        ERRHDL(PWAY, M, "E", "203", " RADIUS ");
    } else if (radius > 10000.0) {
        ERRHDL(PWAY, M, "W", "320", " RADIUS ");
    }
    check_szinit(M, isrc);
    if (nvert < 3) {
        ERRHDL(PWAY, M, "E", "380", " NVERT ");
        return;
    }
    if (nvert > NVMAX - 4 || !stored) {  // no vertex arrays: NVMAX is 0
        ERRHDL(PWAY, M, "E", "406", source_id(isrc));
        return;
    }
    GENCIR(isrc);
}

void GENCIR(int isrc) {
    constexpr std::string_view M = "GENCIR";
    if (!shape_arrays(isrc)) return;
    const int n = NVERT(isrc);
    if (n < 3) return;  // no polygon: reported by ACPARM
    if (n >= vertex_room(isrc)) {
        // Vertex n + 1 closes the polygon; the store reports E406.
        store_vertex(M, isrc, n + 1, SRCX(isrc), SRCY(isrc));
        return;
    }
    const double area = CPI * RADIUS(isrc) * RADIUS(isrc);
    const std::vector<Point> vertex = regular_polygon({SRCX(isrc), SRCY(isrc)}, area, n);
    store_polygon(M, isrc, vertex.data(), n);
    XINIT(isrc) = std::sqrt(area);
    YINIT(isrc) = std::sqrt(area);
    CENTX(isrc) = SRCX(isrc);
    CENTY(isrc) = SRCY(isrc);
}

void ARVERT() {
    constexpr std::string_view M = "ARVERT";
    // 1. The source, named by its identifier alone.
    const std::string_view id = NFLDS >= 3 ? rtrim(FLDTXT(3)) : std::string_view();
    if (id.size() > 12 || id == "BACKGROUND") {
        ERRHDL(PWAY, M, "E", "230", id.substr(0, 12));
        return;
    }
    int isrc = 0;
    bool found = false;
    SINDEX(SRCID, NUMSRC, id, isrc, found);
    if (!found) {
        ERRHDL(PWAY, M, "E", "300", KWORD);
        return;
    }

    // 2. Vertices continue from earlier lines. Only a polygon source takes
    // them, up to its vertex count; the vertex store bounds them further by
    // the vertex arrays, reporting the first vertex beyond them (E406) and
    // keeping none after it.
    int count = KEYCOUNT(isrc, KC_AREAVERT);
    const int limit = text_eq(SRCTYP(isrc), "AREAPOLY") && shape_arrays(isrc) ? NVERT(isrc) : 0;
    const int room = vertex_room(isrc);

    // 3 to 5. The x, y pairs; a last unpaired value is ignored.
    for (int i = 4; i <= NFLDS - 1; i += 2) {
        double x = 0.0;
        double y = 0.0;
        const bool x_read = coset_detail::read_double(i, x);
        if (!x_read) ERRHDL(PWAY, M, "E", "208", KWORD);
        const bool y_read = coset_detail::read_double(i + 1, y);
        if (!y_read) ERRHDL(PWAY, M, "E", "208", KWORD);
        if (!x_read || !y_read) continue;

        ++count;
        if (count == 1) {
            if (x != SRCX(isrc)) ERRHDL(PWAY, M, "E", "262", source_id(isrc));
            if (y != SRCY(isrc)) ERRHDL(PWAY, M, "E", "262", source_id(isrc));
        }
        if (count > limit) {
            ERRHDL(PWAY, M, "E", "264", source_id(isrc));
        } else if (count <= room + 1) {
            store_vertex(M, isrc, count, x, y);
        }
    }

    // 6. The count for the next line and the end-of-pathway checks.
    KEYCOUNT(isrc, KC_AREAVERT) = count;
}

}  // namespace korvan
