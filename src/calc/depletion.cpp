// Plume depletion: quadratures, factors and the model's integrand.
#include "calc/depletion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/sigmas.h"
#include "met/iblval.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/model_options.h"
#include "state/plume_depletion.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

constexpr double GAUSS_POINT = 0.2886751;  // half the Gauss points' spacing over the interval
constexpr double EXPONENT_LIMIT = 50.0;    // a dry factor never falls below exp(-50)
constexpr double ROMBERG_TOL = 0.05;       // relative tolerance of the Romberg integral
constexpr int ROMBERG_LEVELS = 12;         // its most levels: 2049 points
constexpr double ROMBERG_SMALL = 1.0e-10;  // an estimate below this stops the refinement
constexpr double MIN_HALF_STEP = 1.0;      // nor is the path sampled finer than 1 m
constexpr double PATH_START = 1.0;         // the integral starts 1 m from the source

// The Romberg table, kept between calls.
std::array<double, ROMBERG_LEVELS> romberg_table{};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// ---- Quadratures and factors -------------------------------------------------------

double QG2D2(double a, double b, ScalarFn f) {
    const double m = 0.5 * (a + b);
    const double c = GAUSS_POINT * (b - a);
    const double fp = f(m + c);
    const double fm = f(m - c);
    return 0.5 * (b - a) * (fp + fm);
}

double QATR2(double a, double b, double tol, int n, ScalarFn f, int& status, int& level,
             std::span<double> work) {
    const double h = b - a;
    const double fa = f(a);
    const double fb = f(b);
    work[0] = 0.5 * (fa + fb);
    status = 0;
    level = 1;
    if (h == 0.0 || work[0] == 0.0) return 0.0;
    double d = h;  // spacing of the previous level's points
    for (int k = 2; k <= n; ++k) {
        level = k;
        const double s = 0.5 * d;
        const long npoints = 1L << (k - 2);
        double sum = 0.0;
        for (long i = 0; i < npoints; ++i) sum += f(a + s + static_cast<double>(i) * d);
        work[at(k - 1)] = 0.5 * work[at(k - 2)] + sum / std::ldexp(1.0, k - 1);
        const double previous = work[0];
        double q = 1.0;
        for (int j = 1; j <= k - 1; ++j) {
            q *= 4.0;
            work[at(k - j - 1)] =
                work[at(k - j)] + (work[at(k - j)] - work[at(k - j - 1)]) / (q - 1.0);
        }
        if (k >= 3 && (work[0] < ROMBERG_SMALL ||
                       std::abs(work[0] - previous) <= tol * std::abs(work[0]) ||
                       s < MIN_HALF_STEP)) {
            return h * work[0];
        }
        d = s;
    }
    status = 2;
    return h * work[0];
}

double dry_depletion(double vd, double integral) {
    double e = vd * integral;
    // A negative exponent (an integral taken backwards) would make the factor
    // exceed 1, and one that is not a number would reach the sums as such.
    if (!(e > 0.0)) e = 0.0;
    e = std::min(e, EXPONENT_LIMIT);
    return std::exp(-e);
}

double wet_depletion(double x, double rate, double u) {
    const double e = x * rate / u;
    if (!(e > 0.0)) return 1.0;
    return std::exp(-e);
}

double DEPLETE(double vd, double XARG, bool romberg, ScalarFn integrand) {
    double integral = 0.0;
    if (romberg) {
        int status = 0;
        int level = 0;
        integral = QATR2(PATH_START, XARG, ROMBERG_TOL, ROMBERG_LEVELS, integrand, status, level,
                         romberg_table);
    } else {
        integral = QG2D2(PATH_START, XARG, integrand);
    }
    return dry_depletion(vd, integral);
}

double path_fraction(double x, double xeval, double xdepl) {
    const double d = std::max(xeval, xdepl);
    if (!(d > 0.0)) return 1.0;
    return std::clamp(x / d, 0.0, 1.0);
}

// ---- The model's integrand ---------------------------------------------------------

namespace {

bool is_point_type(std::string_view type) { return type.substr(0, 5) == "POINT"; }

// The plume's vertical term over the wind speed at ZEVAL = z.
double vertical_over_speed(double z, bool convective) {
    VERTICAL_TERMS(z, convective);
    if (!convective) return FZPLUME / UEFF;
    return (1.0 - PENFRAC) * (FZDIR / UEFFD + FZIND / UEFFI) + PENFRAC * FZPEN / UEFF3;
}

}  // namespace

double F2INT(double x) {
    const bool convective = current_plume_case() == PlumeCase::Convective;

    // The effective meteorology starts again from the stack-height values.
    stack_effective_met(convective);

    // The terrain along the path, in proportion to the way to the receptor.
    const double zelev = RECZELEV;
    const double zhill = RECZHILL;
    const double f = path_fraction(x, XEVAL, XDEPL);
    RECZELEV = ZS_CUR + (zelev - ZS_CUR) * f;
    RECZHILL = HS_CUR + (zhill - HS_CUR) * f;

    CENTROID(std::max(x, 1.0));
    if (is_point_type(SRCTYP(ISRC))) DELTAH(x);
    EFFECTIVE_PLUME(x, convective);
    PDIS(x);

    ZSETTLE = x / USCAL * VSETL;
    SETTLED_PLUME(x, convective, convective && PENFRAC > 0.0, SZBUOY, 0.0, SZBUOY3);

    const double a = FOPT == 0.0 ? 0.0 : vertical_over_speed(ZRDEP + ZRECBASE, convective);
    double b = 0.0;
    if (ZRECBASE == 0.0) {
        b = a;
    } else if (FOPT != 1.0) {
        b = vertical_over_speed(ZRDEP, convective);
    }

    RECZELEV = zelev;
    RECZHILL = zhill;
    return FOPT * a + (1.0 - FOPT) * b;
}

void PDEP(double XARG) {
    if (NPD_CUR <= 0) return;
    XDEPL = XARG;
    auto integrand = [](double x) { return F2INT(x); };
    for (int i = 1; i <= NPD_CUR; ++i) {
        CATDRYDEPL(i) = CATWETDEPL(i) = 1.0;
        if (DDPLETE) {
            VSETL = CATGRAV(i);
            CATDRYDEPL(i) = DEPLETE(VDEPCAT(i), XARG, ROMBERG, integrand);
        }
        if (WETDPLT && PSCVRT(i) > 0.0) CATWETDEPL(i) = wet_depletion(XARG, PSCVRT(i), USCAL);
    }
}

void PDEPG(double XARG) {
    XDEPL = XARG;
    GASDRYDEPL = GASWETDEPL = 1.0;
    if (DDPLETE) {
        VSETL = 0.0;
        auto integrand = [](double x) { return F2INT(x); };
        GASDRYDEPL = DEPLETE(VDEPGAS, XARG, ROMBERG, integrand);
    }
    if (WETDPLT && GSCVRT > 0.0) GASWETDEPL = wet_depletion(XARG, GSCVRT, USCAL);
}

void source_depletion(double XARG) {
    if (NPD_CUR == 0) {
        if (GASDRYDEP || GASWETDEP) {
            PDEPG(XARG);
        } else {
            GASDRYDEPL = GASWETDEPL = 1.0;
        }
        return;
    }
    GASDRYDEPL = GASWETDEPL = 1.0;
    if (PARTDRYDEP || PARTWETDEP) {
        PDEP(XARG);
    } else {
        for (int i = 1; i <= NPD_CUR; ++i) CATDRYDEPL(i) = CATWETDEPL(i) = 1.0;
    }
}

}  // namespace korvan
