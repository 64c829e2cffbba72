// Integration of an area element's plume over an area source polygon.
#include "calc/areain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace korvan {

namespace {

constexpr double XCLIP = 1.01;      // the polygon is integrated from 1.01 m upwind of the receptor
constexpr double YCUT = 3.9;        // beyond 3.9 sigma-y the CDF is taken as 0 or 1
constexpr double XSIDEMIN = 0.01;   // sides shorter than this along the wind add nothing (m)
constexpr double ROOT_TOL = 1.0;    // tolerance of the crossing points of +-3.9 sigma-y (m)
constexpr double GAUSS2 = 0.2886751;  // half the distance of the two Gauss points, per unit length
constexpr int QATR3_DIM = 12;       // most levels of the standard integral

// Normal CDF at z = (k - 40)/10 for k = 1 to 79; entry 80 is never read.
constexpr std::array<double, 80> CDF_TABLE = {
    0.0000, 0.0001, 0.0001, 0.0002, 0.0002, 0.0003, 0.0005, 0.0007,  //
    0.0010, 0.0013, 0.0019, 0.0026, 0.0035, 0.0047, 0.0062, 0.0082,  //
    0.0107, 0.0139, 0.0179, 0.0227, 0.0287, 0.0359, 0.0446, 0.0548,  //
    0.0668, 0.0808, 0.0968, 0.1151, 0.1357, 0.1587, 0.1841, 0.2119,  //
    0.2420, 0.2742, 0.3085, 0.3445, 0.3821, 0.4207, 0.4602, 0.5000,  //
    0.5398, 0.5793, 0.6179, 0.6555, 0.6915, 0.7258, 0.7580, 0.7881,  //
    0.8159, 0.8413, 0.8643, 0.8849, 0.9032, 0.9192, 0.9332, 0.9452,  //
    0.9554, 0.9641, 0.9713, 0.9773, 0.9821, 0.9861, 0.9893, 0.9918,  //
    0.9938, 0.9953, 0.9965, 0.9974, 0.9981, 0.9987, 0.9990, 0.9993,  //
    0.9995, 0.9997, 0.9998, 0.9998, 0.9999, 0.9999, 1.0000, 0.0};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The integral of one interval of a side or of the merged segments: the
// standard Romberg form, or in the fast form the two-point rule when the
// interval is short against its distance.
double interval(AreaPlume& plume, AreaWork& w, double a, double b, bool fast) {
    auto f = [&](double x) { return PLUMEF(plume, w, x); };
    int ier = 0;
    int icount = 0;
    if (!fast) return QATR3(f, a, b, 0.01, 1.0e-5, 12, 5, ier, icount, w.aux);
    if (5.0 * std::min(a, b) > std::abs(b - a)) return QG2(f, a, b);
    return QATR3(f, a, b, 0.02, 1.0e-5, 10, 4, ier, icount, w.aux);
}

void record_segment(AreaWork& w, double a, double b) {
    // One segment per side at most, and the side count is below the capacity.
    if (w.nseg >= static_cast<int>(w.segstart.size())) return;
    w.segstart[at(w.nseg)] = a;
    w.segend[at(w.nseg)] = b;
    ++w.nseg;
}

double side(AreaPlume& plume, AreaWork& w, double x1, double x2, bool fast) {
    const double vn1 = w.clipyn[at(w.iside)];
    const double vn2 = w.clipyn[at(w.iside + 1)];
    const int ku = (vn1 > YCUT ? 1 : 0) + (vn2 > YCUT ? 2 : 0);
    const int kd = (vn1 < -YCUT ? 1 : 0) + (vn2 < -YCUT ? 2 : 0);
    double xu = -1.0;
    double xd = -1.0;
    // y / sigma-y along the side; the plume is not asked at distance 0.
    auto vn = [&](double x) {
        const double y = XWIDTH(w, x);
        const double sy = x == 0.0 ? 1.0 : plume.sigma_y(x);
        return y / sy;
    };
    if (ku == 1 || ku == 2) ZBRENT(+1, x1, x2, vn1, vn2, ROOT_TOL, xu, vn);
    if (kd == 1 || kd == 2) ZBRENT(-1, x1, x2, vn1, vn2, ROOT_TOL, xd, vn);

    switch (ku) {
        case 0:
            switch (kd) {
                case 0: return interval(plume, w, x1, x2, fast);
                case 1: return interval(plume, w, xd, x2, fast);
                case 2: return interval(plume, w, x1, xd, fast);
                default: return 0.0;
            }
        case 1:
            record_segment(w, x1, xu);
            if (kd == 0) return interval(plume, w, xu, x2, fast);
            if (kd == 2) return interval(plume, w, xu, xd, fast);
            return 0.0;
        case 2:
            record_segment(w, xu, x2);
            if (kd == 0) return interval(plume, w, x1, xu, fast);
            if (kd == 1) return interval(plume, w, xd, xu, fast);
            return 0.0;
        case 3:
            if (kd == 0) record_segment(w, x1, x2);
            return 0.0;
        default: return 0.0;
    }
}

double merged_segments(AreaPlume& plume, AreaWork& w, bool fast) {
    const int nseg = w.nseg;
    const int nend = 2 * nseg;
    for (int k = 0; k < nseg; ++k) {
        w.ends[at(2 * k)] = w.segstart[at(k)];
        w.ends[at(2 * k + 1)] = w.segend[at(k)];
    }
    HPSORT(std::span<double>(w.ends.data(), at(nend)));
    for (int k = 0; k < nseg; ++k) {
        double& s = w.segstart[at(k)];
        double& e = w.segend[at(k)];
        if (s > e) {
            std::swap(s, e);
            w.segdir[at(k)] = -1;
        } else {
            w.segdir[at(k)] = s == e ? 0 : 1;
        }
    }
    // Elementary intervals between neighbouring end values, weighted by the
    // directions of the segments covering them; opposite segments cancel.
    int kept = 0;
    for (int i = 0; i + 1 < nend; ++i) {
        const double e1 = w.ends[at(i)];
        const double e2 = w.ends[at(i + 1)];
        if (e1 == e2) continue;
        int weight = 0;
        for (int k = 0; k < nseg; ++k) {
            if (w.segstart[at(k)] <= e1 && e2 <= w.segend[at(k)]) weight += w.segdir[at(k)];
        }
        if (weight == 0) continue;
        w.mstart[at(kept)] = e1;
        w.mend[at(kept)] = e2;
        w.mweight[at(kept)] = weight;
        ++kept;
    }
    // Adjoining intervals of the same weight are integrated as one.
    for (int k = 0; k + 1 < kept; ++k) {
        if (w.mstart[at(k + 1)] == w.mend[at(k)] && w.mweight[at(k)] == w.mweight[at(k + 1)]) {
            w.mweight[at(k)] = 0;
            w.mstart[at(k + 1)] = w.mstart[at(k)];
        }
    }
    w.nseg = kept;
    double value = 0.0;
    for (int k = 0; k < kept; ++k) {
        const int weight = w.mweight[at(k)];
        if (weight == 0) continue;
        value += weight * interval(plume, w, w.mstart[at(k)], w.mend[at(k)], fast);
    }
    return value;
}

}  // namespace

double NCDFTAB(int k) { return CDF_TABLE[at(k - 1)]; }

double area_cdf(double v) {
    const double l = 10.0 * v + 40.0;
    // K = trunc(L): K >= 79 exactly when L >= 79, K <= 0 exactly when L < 1.
    if (l >= 79.0) return 1.0;
    if (l < 1.0) return 0.0;
    if (!(l == l)) return l;  // a NaN stays visible
    const int k = static_cast<int>(l);
    return NCDFTAB(k) + (l - k) * (NCDFTAB(k + 1) - NCDFTAB(k));
}

void HPSORT(std::span<double> ra) {
    const std::size_t n = ra.size();
    if (n < 2) return;
    auto a = [&](std::size_t i) -> double& { return ra[i - 1]; };
    std::size_t l = n / 2 + 1;
    std::size_t ir = n;
    for (;;) {
        double rra = 0.0;
        if (l > 1) {
            rra = a(--l);
        } else {
            rra = a(ir);
            a(ir) = a(1);
            if (--ir == 1) {
                a(1) = rra;
                return;
            }
        }
        std::size_t i = l;
        std::size_t j = l + l;
        while (j <= ir) {
            if (j < ir && a(j) < a(j + 1)) ++j;
            if (rra < a(j)) {
                a(i) = a(j);
                i = j;
                j += j;
            } else {
                j = ir + 1;
            }
        }
        a(i) = rra;
    }
}

void ZBRENT(int iflag, double x1, double x2, double vn1, double vn2, double tol, double& root,
            ScalarFn fn) {
    constexpr int ITMAX = 10;
    const double target = YCUT * iflag;
    double a = x1;
    double b = x2;
    double c = x2;
    double fa = vn1 - target;
    double fb = vn2 - target;
    if (fa * fb > 0.0) return;
    double fc = fb;
    double d = 0.0;
    double e = 0.0;
    for (int iter = 1; iter <= ITMAX; ++iter) {
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::abs(fc) < std::abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 0.5 * tol + 0.002 * std::abs(b);
        const double xm = 0.5 * (c - b);
        if (std::abs(xm) <= tol1 || fb == 0.0) {
            root = b;
            return;
        }
        if (std::abs(e) >= tol1 && std::abs(fa) > std::abs(fb)) {
            const double s = fb / fa;
            double p = 0.0;
            double q = 0.0;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::abs(p);
            if (2.0 * p < std::min(3.0 * xm * q - std::abs(tol1 * q), std::abs(e - q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::abs(d) > tol1) {
            b += d;
        } else {
            b += xm >= 0.0 ? tol1 : -tol1;
        }
        fb = fn(b) - target;
    }
    root = b;
}

double QATR3(ScalarFn f, double a, double b, double eps, double delta, int ndim, int nmin,
             int& ier, int& icount, std::span<double> aux) {
    std::fill(aux.begin(), aux.begin() + ndim, 0.0);
    const double fa = f(a);
    const double fb = f(b);
    const double h = b - a;
    aux[0] = 0.5 * (fa + fb);
    ier = 0;
    icount = 1;
    if (h == 0.0 || aux[0] == 0.0) return 0.0;
    for (int i = 2; i <= ndim; ++i) {
        const double e = std::ldexp(1.0, -(i - 1));  // 0.5^(i-1)
        const double step = h * e;                   // spacing of this level's points
        const long nnew = 1L << (i - 2);
        double sum = 0.0;
        for (long k = 1; k <= nnew; ++k) sum += f(a + static_cast<double>(2 * k - 1) * step);
        aux[at(i - 1)] = 0.5 * aux[at(i - 2)] + e * sum;
        const double previous = aux[0];
        double q = 1.0;
        for (int j = 1; j <= i - 1; ++j) {
            q *= 4.0;
            aux[at(i - j - 1)] = aux[at(i - j)] + (aux[at(i - j)] - aux[at(i - j - 1)]) / (q - 1.0);
        }
        if (i >= nmin && (std::abs(aux[0]) < delta ||
                          eps * std::abs(aux[0]) >= std::abs(aux[0] - previous) ||
                          std::abs(step) < 1.0)) {
            icount = i;
            return h * aux[0];
        }
    }
    ier = 2;
    icount = ndim + 1;
    return h * aux[0];
}

double QG2(ScalarFn f, double a, double b) {
    const double h = GAUSS2 * (b - a);
    const double m = 0.5 * (a + b);
    const double f1 = f(m + h);
    const double f2 = f(m - h);
    return 0.5 * (b - a) * (f1 + f2);
}

void AreaWork::resize(int nvmax) {
    const std::size_t points = 2 * static_cast<std::size_t>(std::max(nvmax, 0)) + 1;
    for (auto* v : {&clipx, &clipy, &clipyn, &clipcdf, &segstart, &segend}) v->assign(points, 0.0);
    segdir.assign(points, 0);
    for (auto* v : {&ends, &mstart, &mend}) v->assign(2 * points, 0.0);
    mweight.assign(2 * points, 0);
    aux.assign(QATR3_DIM, 0.0);
    nclip = iside = nseg = 0;
    segmode = false;
}

void AreaWork::limit_points(int points) {
    const std::size_t n = static_cast<std::size_t>(std::max(points, 0));
    for (auto* v : {&clipx, &clipy, &clipyn, &clipcdf})
        if (v->size() > n) v->resize(n);
}

double XWIDTH(const AreaWork& w, double x) {
    const double x1 = w.clipx[at(w.iside)];
    const double y1 = w.clipy[at(w.iside)];
    const double x2 = w.clipx[at(w.iside + 1)];
    const double y2 = w.clipy[at(w.iside + 1)];
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void PWIDTH(AreaPlume& plume, double x, double y, double& vn, double& f) {
    vn = y / plume.sigma_y(x);
    f = area_cdf(vn);
}

double PLUMEF(AreaPlume& plume, const AreaWork& w, double x) {
    plume.at_distance(x);
    double fyc = 1.0;
    if (!w.segmode) {
        double vn = 0.0;
        PWIDTH(plume, x, XWIDTH(w, x), vn, fyc);
    }
    return plume.element(x, fyc);
}

double PSIDE(AreaPlume& plume, AreaWork& w, double x1, double x2) {
    return side(plume, w, x1, x2, false);
}
double PSIDE_TOX(AreaPlume& plume, AreaWork& w, double x1, double x2) {
    return side(plume, w, x1, x2, true);
}
double PSIDE2(AreaPlume& plume, AreaWork& w) { return merged_segments(plume, w, false); }
double PSIDE2_TOX(AreaPlume& plume, AreaWork& w) { return merged_segments(plume, w, true); }

AreaStatus AREAIN(std::span<const double> vx, std::span<const double> vy, int nvert, bool fast,
                  AreaPlume& plume, AreaWork& w, double& value) {
    value = 0.0;
    const int cap = w.capacity();
    int n = 0;
    auto append = [&](double x, double y) {
        if (n >= cap) return false;
        w.clipx[at(n)] = x;
        w.clipy[at(n)] = y;
        ++n;
        return true;
    };
    // Clip at 1.01 m upwind of the receptor: each side keeps its start when
    // upwind enough and adds its crossing of the line.
    for (int i = 0; i < nvert; ++i) {
        const double x1 = vx[at(i)];
        const double y1 = vy[at(i)];
        const double x2 = vx[at(i + 1)];
        const double y2 = vy[at(i + 1)];
        if (x1 >= XCLIP && !append(x1, y1)) return AreaStatus::TooManyVertices;
        if ((x1 >= XCLIP && x2 < XCLIP) || (x1 < XCLIP && x2 >= XCLIP)) {
            if (!append(XCLIP, y1 + (y2 - y1) * (XCLIP - x1) / (x2 - x1))) {
                return AreaStatus::TooManyVertices;
            }
        }
    }
    w.nclip = n;
    if (n < 2) return AreaStatus::Ok;

    double vmin = YCUT;
    double vmax = -YCUT;
    for (int j = 0; j < n; ++j) {
        const double vn = w.clipy[at(j)] / plume.sigma_y(w.clipx[at(j)]);
        w.clipyn[at(j)] = vn;
        w.clipcdf[at(j)] = area_cdf(vn);
        vmin = std::min(vmin, vn);
        vmax = std::max(vmax, vn);
    }
    // The plume misses the clipped polygon.
    if (vmin >= YCUT || vmax <= -YCUT) return AreaStatus::Ok;

    if (n + 1 > cap) return AreaStatus::TooManyVertices;
    w.clipx[at(n)] = w.clipx[0];
    w.clipy[at(n)] = w.clipy[0];
    w.clipyn[at(n)] = w.clipyn[0];
    w.clipcdf[at(n)] = w.clipcdf[0];
    w.nseg = 0;
    w.segmode = false;
    double sum = 0.0;
    for (w.iside = 0; w.iside < n; ++w.iside) {
        const double x1 = w.clipx[at(w.iside)];
        const double x2 = w.clipx[at(w.iside + 1)];
        if (std::abs(x1 - x2) < XSIDEMIN) continue;
        sum += side(plume, w, x1, x2, fast);
    }
    if (w.nseg > 0) {
        w.segmode = true;
        sum += merged_segments(plume, w, fast);
    }
    value = std::abs(sum);
    return AreaStatus::Ok;
}

AreaExtent ARDIST(double recx, double recy, std::span<const double> polyx,
                  std::span<const double> polyy, int nvert, double centx, double centy,
                  double sinwd, double coswd, std::span<double> vx, std::span<double> vy) {
    double max1 = -9999999.0;
    double min1 = 9999999.0;
    double max2 = -9999999.0;
    double min2 = 9999999.0;
    for (int i = 0; i <= nvert; ++i) {
        const double dx = recx - polyx[at(i)];
        const double dy = recy - polyy[at(i)];
        const double x = -(dx * sinwd + dy * coswd);
        const double y = dx * coswd - dy * sinwd;
        vx[at(i)] = x;
        vy[at(i)] = y;
        max1 = std::max(max1, x);
        min1 = std::min(min1, x);
        max2 = std::max(max2, y);
        min2 = std::min(min2, y);
    }
    AreaExtent e;
    e.xmaxvert = max1;
    e.awidth = max2 - min2;
    e.alength = max1 - min1;
    const double x3 = min1 >= 0.0 ? min1 + (max1 - min1) / 3.0 : max1 / 3.0;
    e.xdeparea = std::max(1.0, x3);
    const double dx = recx - centx;
    const double dy = recy - centy;
    e.xdist = -(dx * sinwd + dy * coswd);
    e.ydist = dx * coswd - dy * sinwd;
    e.distr = std::sqrt(e.xdist * e.xdist + e.ydist * e.ydist);
    return e;
}

}  // namespace korvan
