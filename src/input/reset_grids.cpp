// Receptor networks of the RE pathway: Cartesian grids (GRIDCART) and polar
// grids (GRIDPOLR), built line by line from STA to END, with the rows of
// terrain elevations, hill heights and flagpole heights they may carry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "input/reset.h"
#include "input/reset_detail.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

using reset_detail::add_to;
using reset_detail::field;
using reset_detail::field_is;
using reset_detail::i8;

constexpr std::string_view STA_DETAIL = "  STA   ";

// The two network kinds: handler name, generation name, receptor kind and
// the secondary keywords that may stand in field 3 of a line without an ID.
struct NetKind {
    std::string_view modnam;
    std::string_view genname;
    std::string_view netkind;
    std::string_view reckind;
    bool polar;
};
constexpr NetKind CART{"RECART", "SETCAR", "GRIDCART", "GC", false};
constexpr NetKind POLR{"REPOLR", "SETPOL", "GRIDPOLR", "GP", true};

constexpr std::array<std::string_view, 7> CART_NOID = {"XYINC", "XPNTS", "YPNTS", "ELEV",
                                                       "HILL",  "FLAG",  "END"};
constexpr std::array<std::string_view, 8> POLR_NOID = {"ORIG", "DIST", "DDIR", "ELEV",
                                                       "HILL", "FLAG", "GDIR", "END"};

bool subkey_is(std::string_view k) {
    return text_eq(NETSUBKEY, k);
}

// The network tables can take an entry for the network under construction.
bool network_slot() {
    return NNETWK >= 1 && NNETWK <= NNET && NETID.allocated();
}

// One past the last field equal to the keyword; after the keyword's own field
// when none equals it in full (a keyword recognised from its first five
// characters).
int values_start(std::string_view keyword, int keyfield) {
    int start = keyfield + 1;
    for (int i = 3; i <= NFLDS; ++i)
        if (field_is(i, keyword)) start = i + 1;
    return start;
}

// Finds the network of the line and its secondary keyword. Returns the field
// of the secondary keyword (3 on a line without ID, else 4), or 0 when the
// line ends here (E224 or E170).
template <std::size_t N>
int find_network(const NetKind& k, const std::array<std::string_view, N>& noid) {
    LINENETID = fixed(field(3), 8);
    bool no_id = is_blank(field(3));
    for (const auto s : noid) no_id = no_id || field_is(3, s);

    if (!NETEXPECTED && no_id) {
        LINENETID = OPENNETID;
        NETSUBKEY = fixed(field(3), 5);
        return 3;
    }
    if (!NETEXPECTED && LINENETID == OPENNETID) {
        NETSUBKEY = fixed(field(4), 5);
        return 4;
    }
    if (NETEXPECTED && !is_blank(LINENETID)) {
        NETEXPECTED = false;
        NETSUBKEY = fixed(field(4), 5);
        ++NNETWK;
        if (NNETWK > NNET) {
            ERRHDL(PWAY, k.modnam, "E", "224", i8(NNET));
            NETBAD = true;
            return 0;
        }
        NXYINCLN = NXYPNTSLN = NORIGLN = NDISTLN = NDDIRLN = NGDIRLN = 0;
        NELEVLN = NHILLLN = NFLAGLN = 0;
        return 4;
    }
    ERRHDL(PWAY, k.modnam, "E", "170", OPENNETID);
    NETBAD = true;
    return 0;
}

// STA: a network starts; an ID used before is reported and built all the same.
void network_start(const NetKind& k) {
    NETBASEREC = XRCOUNT;
    NETSTARTED = true;
    NETEXPECTED = false;
    NETBAD = false;
    CURNX = CURNY = 0;
    NELEVVALS = NHILLVALS = NFLAGVALS = 0;
    const int earlier = std::min(NNETWK - 1, NETID.allocated() ? NNET : 0);
    for (int i = 1; i <= earlier; ++i)
        if (text_eq(NETID(i), LINENETID)) ERRHDL(PWAY, k.modnam, "W", "252", rtrim(NETID(i)));
}

// A list of points from the value fields (XPNTS, YPNTS, DIST, DDIR), appended
// to column NNETWK of pts. A value that does not fit the limit is not stored.
void point_list(std::string_view modnam, int keyfield, int& count, int limit, Array<double, 2>& pts,
                std::string_view limit_code, bool directions) {
    const int start = values_start(rtrim(NETSUBKEY), keyfield);
    if (start > NFLDS) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        NETBAD = true;
        return;
    }
    for (int i = start; i <= NFLDS; ++i) {
        double v = 0.0;
        const bool good = reset_detail::read_plain(i, v, modnam);
        if (!good) NETBAD = true;
        add_to(count, 1);
        // A negative count left by XYINC or GDIR (already reported) has no
        // slot for the value.
        if (count < 1) {
            NETBAD = true;
            continue;
        }
        if (count > limit) {
            ERRHDL(PWAY, modnam, "E", limit_code, i8(limit));
            NETBAD = true;
            continue;
        }
        if (!network_slot()) {
            NETBAD = true;
            continue;
        }
        if (good) {
            for (int j = 1; j < count; ++j)
                if (pts(j, NNETWK) == v) ERRHDL(PWAY, modnam, "W", "250", LINENETID);
        }
        pts(count, NNETWK) = directions ? reset_detail::one_turn(v) : v;
    }
}

// XYINC: nx x coordinates from x0 by dx and ny y coordinates from y0 by dy.
void GENCAR(int keyfield) {
    constexpr std::string_view mod = "GENCAR";
    const int start = values_start("XYINC", keyfield);
    const int nvals = NFLDS - start + 1;
    if (nvals <= 0 || nvals != 6) {
        if (nvals <= 0) {
            ERRHDL(PWAY, mod, "E", "200", KWORD);
        } else {
            ERRHDL(PWAY, mod, "E", nvals > 6 ? "202" : "201", NETSUBKEY);
        }
        NETBAD = true;
        return;
    }
    std::array<double, 6> v{};
    bool good = true;
    for (int i = 0; i < 6; ++i)
        if (!reset_detail::read_plain(start + i, v[static_cast<std::size_t>(i)], mod)) good = false;
    if (!good) {
        NETBAD = true;
        return;
    }
    const auto [x0, nx, dx, y0, ny, dy] = v;
    CURNX = reset_detail::point_count(nx);
    CURNY = reset_detail::point_count(ny);
    NETX0 = x0;
    NETY0 = y0;
    // A negative number of points is no grid: it would take receptors off
    // the count of the others.
    if (CURNX < 0 || CURNY < 0) {
        ERRHDL(PWAY, mod, "E", "209", NETSUBKEY);
        NETBAD = true;
        return;
    }
    if (CURNX > IXM) {
        ERRHDL(PWAY, mod, "E", "225", i8(IXM));
        NETBAD = true;
    } else if (network_slot()) {
        for (int i = 1; i <= CURNX; ++i) NETXPT(i, NNETWK) = x0 + (i - 1) * dx;
    }
    if (CURNY > IYM) {
        ERRHDL(PWAY, mod, "E", "226", i8(IYM));
        NETBAD = true;
    } else if (network_slot()) {
        for (int j = 1; j <= CURNY; ++j) NETYPT(j, NNETWK) = y0 + (j - 1) * dy;
    }
}

// ORIG: the origin of a polar grid, a point or a defined source.
void POLORG(int keyfield) {
    constexpr std::string_view mod = "POLORG";
    const int start = values_start("ORIG", keyfield);
    const int nvals = NFLDS - start + 1;
    if (nvals <= 0) {
        ERRHDL(PWAY, mod, "E", "200", KWORD);
        NETBAD = true;
    } else if (nvals > 2) {
        ERRHDL(PWAY, mod, "E", "202", NETSUBKEY);
        NETBAD = true;
    } else if (nvals == 1) {
        const std::string_view id = field(start);
        if (id.size() > 12) {
            ERRHDL(PWAY, mod, "E", "230", id.substr(0, 12));
            NETBAD = true;
        } else if (const int s = reset_detail::find_source(id); s > 0) {
            NETX0 = SRCX(s);
            NETY0 = SRCY(s);
        } else {
            ERRHDL(PWAY, mod, "E", "300", KWORD);
            NETBAD = true;
        }
    } else {
        if (!reset_detail::read_plain(start, NETX0, mod)) NETBAD = true;
        if (!reset_detail::read_plain(start + 1, NETY0, mod)) NETBAD = true;
    }
}

// GDIR: count directions from first in steps of step.
void GENPOL(int keyfield) {
    constexpr std::string_view mod = "GENPOL";
    const int start = values_start("GDIR", keyfield);
    const int nvals = NFLDS - start + 1;
    if (nvals != 3) {
        if (nvals <= 0) {
            ERRHDL(PWAY, mod, "E", "200", KWORD);
        } else {
            ERRHDL(PWAY, mod, "E", nvals > 3 ? "202" : "201", NETSUBKEY);
        }
        NETBAD = true;
        return;
    }
    std::array<double, 3> v{};
    bool good = true;
    for (int i = 0; i < 3; ++i)
        if (!reset_detail::read_plain(start + i, v[static_cast<std::size_t>(i)], mod)) good = false;
    if (!good) {
        NETBAD = true;
        return;
    }
    const auto [count, first, step] = v;
    CURNY = reset_detail::point_count(count);
    if (CURNY < 0) {
        ERRHDL(PWAY, mod, "E", "209", NETSUBKEY);
        NETBAD = true;
        return;
    }
    if (CURNY > IYM) {
        ERRHDL(PWAY, mod, "E", "226", i8(IYM));
        NETBAD = true;
        return;
    }
    if (!network_slot()) return;
    for (int j = 1; j <= CURNY; ++j)
        NETYPT(j, NNETWK) = reset_detail::one_turn(first + (j - 1) * step);
}

// One row line (ELEV, HILL or FLAG): the row number and its values, each
// value appended to the row buffer with the row number as key.
void row_line(std::string_view modnam, int keyfield, Array<double>& keys, Array<double>& vals,
              int& nvals) {
    const int start = values_start(rtrim(NETSUBKEY), keyfield);
    if (start > NFLDS) {
        ERRHDL(PWAY, modnam, "E", "223", NETSUBKEY);
        NETBAD = true;
        return;
    }
    if (start == NFLDS) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        NETBAD = true;
        return;
    }
    double row = 0.0;
    if (!reset_detail::read_plain(start, row, modnam)) NETBAD = true;
    const int room =
        keys.allocated() ? static_cast<int>(std::min<long long>(NREC, keys.extent(1))) : 0;
    for (int i = start + 1; i <= NFLDS; ++i) {
        double v = 0.0;
        int status = 0;
        STODBL(field(i), FLDLEN, v, status);
        if (status == -1) {
            ERRHDL(PWAY, modnam, "E", "208", KWORD);
            NETBAD = true;
            continue;
        }
        // Copies beyond the buffer are counted but not stored.
        for (int n = 0; n < status && nvals + n < room; ++n) {
            keys(nvals + n + 1) = row;
            vals(nvals + n + 1) = v;
        }
        add_to(nvals, status);
    }
}

// ELEV, HILL and FLAG lines.
void rows(int keyfield) {
    if (subkey_is("ELEV")) {
        row_line("TERHGT", keyfield, ELEVROWKEY, ELEVROWVAL, NELEVVALS);
        ++NELEVLN;
    } else if (subkey_is("HILL")) {
        row_line("HILHGT", keyfield, HILLROWKEY, HILLROWVAL, NHILLVALS);
        ++NHILLLN;
    } else {
        row_line("FLGHGT", keyfield, FLAGROWKEY, FLAGROWVAL, NFLAGVALS);
        ++NFLAGLN;
    }
}

// Stores the sorted row values of one kind from entry count + 1 on. False
// (with E219) when they run past the receptor arrays.
bool store_rows(std::string_view genname, Array<double>& keys, Array<double>& vals, int nvals,
                Array<double>& target, int& count) {
    if (nvals <= 0) return true;
    const int held =
        static_cast<int>(std::min<long long>(nvals, keys.allocated() ? keys.extent(1) : 0));
    SBYVAL(keys, vals, held);
    for (int v = 1; v <= nvals; ++v) {
        if (count + 1 > NREC || v > held) {
            ERRHDL(PWAY, genname, "E", "219", i8(NREC));
            return false;
        }
        ++count;
        target(count) = vals(v);
    }
    return true;
}

// The receptors of the network: every x with every y (Cartesian, rows
// outer), every distance in every direction (polar, directions outer), then
// the row values. False when the generation ended early (E219, E225, E226).
bool generate_receptors(const NetKind& k) {
    const std::string_view gen = k.genname;
    if (CURNX != 0 && CURNY != 0 && network_slot()) {
        NETFIRST(NNETWK) = XRCOUNT + 1;
        for (int j = 1; j <= CURNY; ++j) {
            for (int i = 1; i <= CURNX; ++i) {
                const int rec = XRCOUNT + 1;
                if (rec > NREC) {
                    ERRHDL(PWAY, gen, "E", "219", i8(NREC));
                    return false;
                }
                if (CURNX > IXM) {
                    ERRHDL(PWAY, gen, "E", "225", i8(IXM));
                    return false;
                }
                if (CURNY > IYM) {
                    ERRHDL(PWAY, gen, "E", "226", i8(IYM));
                    return false;
                }
                if (k.polar) {
                    const double theta = NETYPT(j, NNETWK) * DEG2RAD;
                    XR(rec) = NETX0 + NETXPT(i, NNETWK) * std::sin(theta);
                    YR(rec) = NETY0 + NETXPT(i, NNETWK) * std::cos(theta);
                } else {
                    XR(rec) = NETXPT(i, NNETWK);
                    YR(rec) = NETYPT(j, NNETWK);
                }
                ++XRCOUNT;
                ++YRCOUNT;
            }
        }
        if (k.polar) {
            NETXORG(NNETWK) = NETX0;
            NETYORG(NNETWK) = NETY0;
        }
        NETLAST(NNETWK) = XRCOUNT;
        NETNX(NNETWK) = CURNX;
        NETNY(NNETWK) = CURNY;
        NETID(NNETWK) = fixed(LINENETID, 8);
        NETKIND(NNETWK) = fixed(k.netkind, 8);
        if (PLIXGRIDTYP < 0) {
            PLIXGRIDTYP = k.polar ? 1 : 2;
            PLIXGRIDNX = CURNX;
            PLIXGRIDNY = CURNY;
        } else {
            PLIXGRIDTYP = 0;
        }
    }

    return store_rows(gen, ELEVROWKEY, ELEVROWVAL, NELEVVALS, ZELEV, ZELEVCOUNT) &&
           store_rows(gen, HILLROWKEY, HILLROWVAL, NHILLVALS, ZHILL, ZHILLCOUNT) &&
           store_rows(gen, FLAGROWKEY, FLAGROWVAL, NFLAGVALS, ZFLAG, ZFLAGCOUNT);
}

void generate(const NetKind& k) {
    const int first = XRCOUNT + 1;
    generate_receptors(k);
    // The receptors generated here, and only they, belong to the network
    // (a discrete receptor defined between STA and END stays discrete).
    for (int rec = first; rec <= XRCOUNT; ++rec)
        reset_detail::label_receptor(rec, LINENETID, k.reckind);
}

// Brings a height count level with XRCOUNT. Row values stored beyond the
// receptors are cleared back to 0, so that they do not become the heights of
// the receptors defined next.
void level_heights(Array<double>& heights, int& count) {
    for (int i = XRCOUNT + 1; i <= std::min(count, NREC); ++i) heights(i) = 0.0;
    count = XRCOUNT;
}

// The elevation and flagpole checks that close every network.
void height_checks(const NetKind& k) {
    const long long points = static_cast<long long>(CURNX) * static_cast<long long>(CURNY);
    if (!ELEV || (NELEVLN > 0 && NHILLLN > 0)) {
        if (FLAT) {
            if (NELEVLN > 0) ERRHDL(PWAY, k.modnam, "W", "213", LINENETID);
            level_heights(ZELEV, ZELEVCOUNT);
            level_heights(ZHILL, ZHILLCOUNT);
        }
    } else {
        ERRHDL(PWAY, k.modnam, "W", "214", LINENETID);
        level_heights(ZELEV, ZELEVCOUNT);
        level_heights(ZHILL, ZHILLCOUNT);
    }
    if (!FLAGPOLE) {
        if (NFLAGLN > 0) ERRHDL(PWAY, k.modnam, "W", "215", LINENETID);
        ZFLAGCOUNT = XRCOUNT;
    } else if (NFLAGLN == 0) {
        ERRHDL(PWAY, k.modnam, "W", "216", LINENETID);
        ZFLAGCOUNT = XRCOUNT;
    }
    if (ELEV && NELEVLN > 0) {
        if (points != NELEVVALS) ERRHDL(PWAY, k.modnam, "E", "218", "ELEV");
        if (points != NHILLVALS) ERRHDL(PWAY, k.modnam, "E", "218", "ZHILL");
    }
    if (FLAGPOLE && NFLAGLN > 0 && points != NFLAGVALS) ERRHDL(PWAY, k.modnam, "E", "218", "FLAG");
}

// END of a Cartesian network.
void cart_end() {
    if (!NETSTARTED) {
        ERRHDL(PWAY, CART.modnam, "E", "200", STA_DETAIL);
    } else if (!NETBAD) {
        generate(CART);
    }
    NETSTARTED = false;
    NETEXPECTED = true;
    if (NXYPNTSLN == 0 && NXYINCLN == 0) ERRHDL(PWAY, CART.modnam, "E", "212", LINENETID);
    height_checks(CART);
}

// END of a polar network.
void polar_end() {
    if (!NETSTARTED) {
        ERRHDL(PWAY, POLR.modnam, "E", "200", STA_DETAIL);
    } else {
        if (NORIGLN == 0) NETX0 = NETY0 = 0.0;
        if (!NETBAD) generate(POLR);
    }
    NETSTARTED = false;
    NETEXPECTED = true;
    if (NORIGLN == 0) {
        ERRHDL(PWAY, POLR.modnam, "W", "220", LINENETID);
        NETX0 = NETY0 = 0.0;
    }
    if (NDISTLN == 0) ERRHDL(PWAY, POLR.modnam, "E", "221", LINENETID);
    if (NGDIRLN == 0 && NDDIRLN == 0) ERRHDL(PWAY, POLR.modnam, "E", "222", LINENETID);
    height_checks(POLR);
}

// The secondary keywords other than STA and END need a started network.
void need_started(const NetKind& k) {
    if (!subkey_is("STA") && !subkey_is("END") && !NETSTARTED)
        ERRHDL(PWAY, k.modnam, "E", "200", STA_DETAIL);
}

}  // namespace

void SBYVAL(Array<double>& key, Array<double>& value, int n) {
    if (n < 2) return;
    // Selection sort: each position in turn takes the first smallest key of
    // the rest by a swap. The smallest is found in a tree of minima over the
    // positions not yet placed (ties keep the earlier position), so that the
    // row lists of large grids take n log n steps instead of n squared.
    std::size_t size = 1;
    while (size < static_cast<std::size_t>(n)) size *= 2;
    // Position of each subtree's minimum; 0 for none.
    std::vector<int> tree(2 * size, 0);
    const auto first_min = [&key](int a, int b) {  // a lies before b
        if (a == 0 || b == 0) return a == 0 ? b : a;
        return key(b) < key(a) ? b : a;
    };
    const auto set_leaf = [&](int pos, int entry) {
        std::size_t t = size + static_cast<std::size_t>(pos) - 1;
        tree[t] = entry;
        for (t /= 2; t >= 1; t /= 2) tree[t] = first_min(tree[2 * t], tree[2 * t + 1]);
    };
    for (int p = 1; p <= n; ++p) tree[size + static_cast<std::size_t>(p) - 1] = p;
    for (std::size_t t = size - 1; t >= 1; --t) tree[t] = first_min(tree[2 * t], tree[2 * t + 1]);
    for (int i = 1; i <= n; ++i) {
        const int jmin = tree[1];
        if (jmin != i) {
            std::swap(key(i), key(jmin));
            std::swap(value(i), value(jmin));
            set_leaf(jmin, jmin);
        }
        set_leaf(i, 0);
    }
}

void RECART() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, CART.modnam, "E", "200", KWORD);
        return;
    }
    const int keyfield = find_network(CART, CART_NOID);
    if (keyfield == 0) return;
    need_started(CART);

    if (subkey_is("STA")) {
        network_start(CART);
    } else if (subkey_is("XYINC")) {
        if (NXYPNTSLN > 0) ERRHDL(PWAY, CART.modnam, "E", "180", LINENETID);
        GENCAR(keyfield);
        ++NXYINCLN;
    } else if (subkey_is("XPNTS") || subkey_is("YPNTS")) {
        if (NXYINCLN > 0) ERRHDL(PWAY, CART.modnam, "E", "180", LINENETID);
        if (subkey_is("XPNTS")) {
            point_list("XYPNTS", keyfield, CURNX, IXM, NETXPT, "225", false);
        } else {
            point_list("XYPNTS", keyfield, CURNY, IYM, NETYPT, "226", false);
        }
        ++NXYPNTSLN;
    } else if (subkey_is("ELEV") || subkey_is("HILL") || subkey_is("FLAG")) {
        rows(keyfield);
    } else if (subkey_is("END")) {
        cart_end();
    } else {
        ERRHDL(PWAY, CART.modnam, "E", "170", LINENETID);
        NETBAD = true;
        return;
    }
    OPENNETID = LINENETID;
}

void REPOLR() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, POLR.modnam, "E", "200", KWORD);
        return;
    }
    const int keyfield = find_network(POLR, POLR_NOID);
    if (keyfield == 0) return;
    need_started(POLR);

    if (subkey_is("STA")) {
        network_start(POLR);
    } else if (subkey_is("ORIG")) {
        if (NORIGLN > 0) ERRHDL(PWAY, POLR.modnam, "E", "160", LINENETID);
        POLORG(keyfield);
        ++NORIGLN;
    } else if (subkey_is("DIST")) {
        point_list("POLDST", keyfield, CURNX, IXM, NETXPT, "225", false);
        ++NDISTLN;
    } else if (subkey_is("GDIR")) {
        if (NDDIRLN > 0) ERRHDL(PWAY, POLR.modnam, "E", "180", LINENETID);
        GENPOL(keyfield);
        ++NGDIRLN;
    } else if (subkey_is("DDIR")) {
        if (NGDIRLN > 0) ERRHDL(PWAY, POLR.modnam, "E", "180", LINENETID);
        point_list("RADRNG", keyfield, CURNY, IYM, NETYPT, "226", true);
        ++NDDIRLN;
    } else if (subkey_is("ELEV") || subkey_is("HILL") || subkey_is("FLAG")) {
        rows(keyfield);
    } else if (subkey_is("END")) {
        polar_end();
    } else {
        ERRHDL(PWAY, POLR.modnam, "E", "170", LINENETID);
        NETBAD = true;
        return;
    }
    OPENNETID = LINENETID;
}

}  // namespace korvan
