// Search, interpolation and layer means on ascending tables, and the fixed
// heights of the gridded profiles. Pure functions: no state, no allocation,
// no messages.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

namespace korvan {

// A constant table read from index 1, like the model's other arrays.
template <int N>
struct FixedTable {
    std::array<double, N> value;
    constexpr double operator()(int k) const { return value[static_cast<std::size_t>(k - 1)]; }
    static constexpr int size() { return N; }
};

// The 87 heights of the gridded profiles (m): 0, 0.5, 1, 2, 4, 8, 14, 20;
// 30 to 100 by 10; 120 to 200 by 20; 250 to 2000 by 50; 2100 to 5000 by 100.
inline constexpr int NGLEVHT = 87;
inline constexpr FixedTable<NGLEVHT> GLEVHT{{
    0.0,    0.5,    1.0,    2.0,    4.0,    8.0,    14.0,   20.0,   30.0,   40.0,   50.0,
    60.0,   70.0,   80.0,   90.0,   100.0,  120.0,  140.0,  160.0,  180.0,  200.0,  250.0,
    300.0,  350.0,  400.0,  450.0,  500.0,  550.0,  600.0,  650.0,  700.0,  750.0,  800.0,
    850.0,  900.0,  950.0,  1000.0, 1050.0, 1100.0, 1150.0, 1200.0, 1250.0, 1300.0, 1350.0,
    1400.0, 1450.0, 1500.0, 1550.0, 1600.0, 1650.0, 1700.0, 1750.0, 1800.0, 1850.0, 1900.0,
    1950.0, 2000.0, 2100.0, 2200.0, 2300.0, 2400.0, 2500.0, 2600.0, 2700.0, 2800.0, 2900.0,
    3000.0, 3100.0, 3200.0, 3300.0, 3400.0, 3500.0, 3600.0, 3700.0, 3800.0, 3900.0, 4000.0,
    4100.0, 4200.0, 4300.0, 4400.0, 4500.0, 4600.0, 4700.0, 4800.0, 4900.0, 5000.0,
}};
static_assert(GLEVHT(1) == 0.0 && GLEVHT(8) == 20.0 && GLEVHT(29) == 600.0 &&
                  GLEVHT(57) == 2000.0 && GLEVHT(NGLEVHT) == 5000.0,
              "grid heights as specified");

// Interval of an ascending table that holds x, by bisection over the indices
// n1..n2: xx(j) <= x < xx(j+1). A value equal to an entry belongs to the
// interval that starts there; j is n1 - 1 below xx(n1) and never above
// n2 - 1, so a value at or above xx(n2) gets the last interval and callers
// extrapolate along it. xx is any table indexed from 1.
template <class Table>
constexpr void LOCATE_BISECT(const Table& xx, int n1, int n2, double x, int& j) {
    int jl = n1 - 1;
    int ju = n2 + 1;
    while (ju - jl > 1) {
        const int jm = (ju + jl) / 2;
        if (x >= xx(jm)) {
            jl = jm;
        } else {
            ju = jm;
        }
    }
    j = jl < n2 - 1 ? jl : n2 - 1;
}

namespace gridsearch_detail {

inline constexpr int GLEVHT_METRES = 5000;  // the top grid height, a whole number of metres

// For each whole metre m below the top, the number of grid heights at or below m.
inline constexpr std::array<unsigned char, GLEVHT_METRES> GLEVHT_AT_METRE = [] {
    std::array<unsigned char, GLEVHT_METRES> t{};
    int c = 0;
    for (int m = 0; m < GLEVHT_METRES; ++m) {
        while (c < NGLEVHT && GLEVHT(c + 1) <= m) ++c;
        t[static_cast<std::size_t>(m)] = static_cast<unsigned char>(c);
    }
    return t;
}();

// The search below takes at most one step past the table: no two grid heights
// lie strictly between two neighbouring whole metres, and the top is one.
constexpr bool at_most_one_height_between_metres() {
    if (GLEVHT(1) != 0.0 || GLEVHT(NGLEVHT) != GLEVHT_METRES) return false;
    for (int k = 2; k <= NGLEVHT; ++k) {
        if (!(GLEVHT(k - 1) < GLEVHT(k))) return false;
        const double metre = static_cast<double>(static_cast<int>(GLEVHT(k)));
        if (GLEVHT(k) != metre && GLEVHT(k - 1) > metre) return false;
    }
    return true;
}
static_assert(at_most_one_height_between_metres(), "grid heights fit the whole-metre search");

}  // namespace gridsearch_detail

// The number of grid heights at or below x: 0 below the ground and for NaN,
// NGLEVHT at or above the top. A whole-metre table and at most one step.
constexpr int glevht_count(double x) {
    using namespace gridsearch_detail;
    if (!(x >= 0.0)) return 0;
    if (x >= GLEVHT_METRES) return NGLEVHT;
    int c = GLEVHT_AT_METRE[static_cast<std::size_t>(static_cast<int>(x))];
    // c < NGLEVHT here: the top height lies above every metre below it.
    if (x >= GLEVHT(c + 1)) ++c;
    return c;
}

// LOCATE of any ascending table read from index 1 (see LOCATE_BISECT). On the
// grid heights searched from the first level it takes the whole-metre search,
// which gives the bisection's interval for every x, NaN included.
template <class Table>
constexpr void LOCATE(const Table& xx, int n1, int n2, double x, int& j) {
    if constexpr (std::is_same_v<Table, FixedTable<NGLEVHT>>) {
        if (&xx == &GLEVHT && n1 == 1 && n2 >= 1 && n2 <= NGLEVHT) {
            const int c = glevht_count(x);
            j = c < n2 - 1 ? c : n2 - 1;
            return;
        }
    }
    LOCATE_BISECT(xx, n1, n2, x, j);
}

// Linear interpolation through (x1, y1) and (x2, y2) at x; outside [x1, x2] it
// extrapolates along the same line. Callers pass x1 != x2.
constexpr void GINTRP(double x1, double y1, double x2, double y2, double x, double& y) {
    y = y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

// Mean of a profile over the layer zbot..ztop by the trapezoid rule. hts are
// the nlvls ascending level heights and parray the values there (both indexed
// from 1). ndxbot is the first level above zbot (LOCATE of zbot plus 1, at
// most nlvls), ndxtop the last level at or below ztop (LOCATE of ztop, at most
// nlvls - 1). A bottom below 0.5 m becomes 0.5 m (ndxbot 2) and a top below
// 0.51 m becomes 0.51 m (ndxtop 2); both floors are written back. Below the
// first level and above the last the profile is held at its end value.
//
// It is taken in two steps: ANYAVG_WEIGHTS forms what depends on the heights
// alone (the floors, the levels, the fractions and widths of the two end
// intervals), ANYAVG_APPLY the mean of one profile from them, so profiles
// averaged over one layer share the first step. The sum over the whole
// intervals between ndxbot and ndxtop comes from interior(ndxbot, ndxtop):
// ANYAVG gives it the loop below (ANYAVG_INTERIOR); a caller that keeps these
// sums passes the same doubles.
template <class Heights, class Profile>
constexpr double ANYAVG_INTERIOR(const Heights& hts, const Profile& parray, int ndxbot,
                                 int ndxtop) {
    double sum = 0.0;
    for (int i = ndxbot + 1; i <= ndxtop; ++i)
        sum += (hts(i) - hts(i - 1)) * 0.5 * (parray(i) + parray(i - 1));
    return sum;
}

// The lowest bottom and top of a layer mean (m).
inline constexpr double LAYER_FLOOR_BOT = 0.5;
inline constexpr double LAYER_FLOOR_TOP = 0.51;

// What a layer mean takes from the heights alone.
struct LayerWeights {
    double zbot = 0.0;
    double ztop = 0.0;
    int ndxbot = 0;
    int ndxtop = 0;
    double fmid = 0.0;   // both ends in one interval: fraction of mid-layer along it
    double fbot = 0.0;   // fraction of zbot along its interval
    double wbot = 0.0;   // weight of the bottom interval's sum
    double ftop = 0.0;   // fraction of ztop along its interval
    double wtop = 0.0;   // weight of the top interval's sum
    double depth = 0.0;  // ztop - zbot
};

// The weights of the layer zbot..ztop with levels ndxbot and ndxtop; the
// floors are written back to all four.
template <class Heights>
constexpr LayerWeights ANYAVG_WEIGHTS(int nlvls, const Heights& hts, double& zbot, int& ndxbot,
                                      double& ztop, int& ndxtop) {
    if (zbot < LAYER_FLOOR_BOT) {
        zbot = LAYER_FLOOR_BOT;
        ndxbot = 2;
    }
    if (ztop < LAYER_FLOOR_TOP) {
        ztop = LAYER_FLOOR_TOP;
        ndxtop = 2;
    }
    LayerWeights w;
    w.zbot = zbot;
    w.ztop = ztop;
    w.ndxbot = ndxbot;
    w.ndxtop = ndxtop;
    // The fractions are those GINTRP forms: (x - x1) / (x2 - x1).
    if (ndxtop < ndxbot) {
        w.fmid = (0.5 * (zbot + ztop) - hts(ndxbot - 1)) / (hts(ndxbot) - hts(ndxbot - 1));
        return w;
    }
    if (ndxbot < 2) {
        w.wbot = hts(1) - zbot;
    } else {
        w.fbot = (zbot - hts(ndxbot - 1)) / (hts(ndxbot) - hts(ndxbot - 1));
        w.wbot = (hts(ndxbot) - zbot) * 0.5;
    }
    if (ndxtop < nlvls) {
        w.ftop = (ztop - hts(ndxtop)) / (hts(ndxtop + 1) - hts(ndxtop));
        w.wtop = (ztop - hts(ndxtop)) * 0.5;
    } else {
        w.wtop = ztop - hts(nlvls);
    }
    w.depth = ztop - zbot;
    return w;
}

// The mean of one profile over the layer of w: the trapezoid sums in the
// order interior, bottom interval, top interval.
template <class Profile, class Interior>
constexpr double ANYAVG_APPLY(int nlvls, const Profile& parray, const LayerWeights& w,
                              Interior&& interior) {
    const int b = w.ndxbot;
    const int t = w.ndxtop;
    if (t < b) return parray(b - 1) + w.fmid * (parray(b) - parray(b - 1));
    double sum = interior(b, t);
    if (b < 2) {
        sum += w.wbot * parray(1);
    } else {
        const double pb = parray(b - 1) + w.fbot * (parray(b) - parray(b - 1));
        sum += w.wbot * (pb + parray(b));
    }
    if (t < nlvls) {
        const double pt = parray(t) + w.ftop * (parray(t + 1) - parray(t));
        sum += w.wtop * (pt + parray(t));
    } else {
        sum += w.wtop * parray(nlvls);
    }
    return sum / w.depth;
}

template <class Heights, class Profile>
constexpr void ANYAVG(int nlvls, const Heights& hts, const Profile& parray, double& zbot,
                      int& ndxbot, double& ztop, int& ndxtop, double& value) {
    value = ANYAVG_APPLY(nlvls, parray, ANYAVG_WEIGHTS(nlvls, hts, zbot, ndxbot, ztop, ndxtop),
                         [&](int b, int t) { return ANYAVG_INTERIOR(hts, parray, b, t); });
}

}  // namespace korvan
