// Gridded temperature: the observed potential-temperature gradients, the
// temperature scale of a stable hour, the gradient, potential temperature and
// density on the fixed heights.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "met/gridding.h"
#include "state/grid_profiles.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/profile_hour.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

constexpr double LAPSE = 0.00977;      // dry-adiabatic lapse rate (K/m)
// This is 0.4 x 9.80616, so it must stay in step with GRAVITY and with the 0.4 written out in the
// similarity formulas.
constexpr double KGRAV = 3.922464;     // von Karman constant times gravity
constexpr double GRAVITY = 9.80616;    // m/s2
constexpr double MINGRAD = 0.002;      // smallest gradient of a stable layer (K/m)

struct GradientMember {
    const TempHour& t;
    double advance = -50.0;
    std::string_view line2 = "             construct the gridded profile";
    std::string_view line3 = "             failed on ";

    // Gradients may be negative, so the sign cannot mark a missing value; only those under -50 are
    // rejected.
    bool valid(double v) const { return v >= -50.0; }
    double observed(const double& v) const { return v; }
    double put(double v) const { return v; }
    double ntrp(double z1, double v1, double z2, double v2, double z) const {
        return ntrp_tg(t, z1, v1, z2, v2, z);
    }
    double xtrp(double z1, double v1, double z) const { return xtrp_tg(t, z1, v1, z); }
    // Below the lowest gradient the observation is ignored and the similarity form is used.
    double below(double, double, double z) const { return xtrp_dn(t, z); }
    double fallback(double z) const { return ref_ptg(t, z); }
};

// The similarity gradient theta*/(0.4 z)(1 + 5 z/L).
double similarity_gradient(const TempHour& t, double z) {
    return t.thetstar / (0.4 * z) * (1.0 + 5.0 * z / t.molen);
}

}  // namespace

// Pairs each valid level with the last valid one below it, skipping gaps, and stores the gradient
// at the midpoint. Temperatures of 290 at 2 m, missing at 10 m and 289.8 at 50 m give one
// gradient, -0.2 / 48 + 0.00977 = 0.0056, at 26 m.
int observed_gradients(int n, LevelsIn ht, LevelsIn tt, bool stable, LevelsOut ptg,
                       LevelsOut ptgz) {
    int l = 1;
    int count = 0;
    for (int m = 2; m <= n; ++m) {
        if (tt(l) > 0.0) {
            // A level at the height of the lower level gives no gradient.
            if (tt(m) > 0.0 && ht(m) != ht(l)) {
                ++count;
                ptg(count) = (tt(m) - tt(l)) / (ht(m) - ht(l)) + LAPSE;
                ptgz(count) = (ht(l) + ht(m)) / 2.0;
                l = m;
            }
        } else {
            // The lower level is missing, so the next one is tried; l moves no faster than m and
            // stays below it.
            ++l;
        }
    }
    if (stable && count > 0) {
        for (int i = 1; i <= count; ++i) ptg(i) = std::max(ptg(i), MINGRAD);
        return count;
    }
    // With no gradient formed the count is still 1, and entry 1 keeps what it held before the
    // call.
    return count > 0 ? count : 1;
}

ThetaScale theta_scale(int nptg, LevelsIn ptg, LevelsIn ptgz, double z0, double ustar,
                       double ta, double molen) {
    int found = 0;
    for (int i = 1; i <= nptg && found == 0; ++i)
        if (ptgz(i) > z0) found = i;
    double thetstar = 0.0;
    // Only the first gradient above z0 is considered; if it lies over 100 m, theta* comes from u*
    // instead.
    if (found > 0 && ptgz(found) <= 100.0) {
        const double zn = ptgz(found);
        // Solves the similarity gradient for theta*. A gradient of 0.02 at 10 m with L = 50 gives
        // 0.08 / 2 = 0.04.
        thetstar = 0.4 * zn * ptg(found) / (1.0 + 5.0 * zn / molen);
    } else {
        thetstar = ustar * ustar * ta / (KGRAV * molen);
    }
    // The similarity gradient at 2 m and 100 m, with 0.4 z and 5 z worked out. A theta* of 0.04
    // with L = 50 gives 0.06 and 0.011.
    return {thetstar, thetstar / 0.8 * (1.0 + 10.0 / molen),
            thetstar / 40.0 * (1.0 + 500.0 / molen)};
}

double ref_ptg(const TempHour& t, double z) {
    if (!t.stable) {
        if (z <= t.zi) return 0.0;
        if (z <= t.zi + 500.0) return t.ptgradzi;
        return 0.005;
    }
    double v = 0.0;
    if (z <= 2.0) {
        v = t.tg2m;
    } else if (z <= 100.0) {
        v = similarity_gradient(t, z);
    } else {
        // Decays from the 100 m gradient, so the profile joins there. With zi = 200 the scale is
        // 88 m, and at 188 m about 37% is left.
        const double e = -(z - 100.0) / (0.44 * std::max(100.0, t.zi));
        v = e > EXPFLOOR ? t.tg100m * std::exp(e) : 0.0;
    }
    return std::max(v, MINGRAD);
}

double xtrp_dn(const TempHour& t, double z) {
    return z < 2.0 ? t.tg2m : similarity_gradient(t, z);
}

double ntrp_tg(const TempHour& t, double z1, double v1, double z2, double v2, double z) {
    const double r1 = ref_ptg(t, z1);
    const double r2 = ref_ptg(t, z2);
    double v = 0.0;
    GINTRP(z1, v1, z2, v2, z, v);
    // Nearly equal references carry no shape, so the plain interpolation stands.
    if (std::abs(r2 - r1) <= 0.0001) return v;
    double r = 0.0;
    GINTRP(z1, r1, z2, r2, z, r);
    return ref_ptg(t, z) / r * v;
}

double xtrp_tg(const TempHour& t, double z1, double v1, double z) {
    // Above 100 m the observation itself decays with the height scale of ref_ptg, but without its
    // floor; grid_ptg applies that afterwards.
    if (z1 > 100.0) return v1 * std::exp(-(z - z1) / (0.44 * std::max(100.0, t.zi)));
    const double r1 = ref_ptg(t, z1);
    if (std::abs(r1) < 0.0001) return v1;
    return v1 * ref_ptg(t, z) / r1;
}

void grid_ptg(const TempHour& t, int nptg, LevelsIn ptgz, LevelsIn ptg, LevelsOut gptg,
              int kurdat) {
    if (!t.stable) {
        for (int k = 1; k <= NGLEVHT; ++k) {
            gptg(k) = ref_ptg(t, GLEVHT(k));
            // The floor applies only above zi, so the zero gradient of the mixed layer survives.
            // Observed gradients are not used in this branch.
            if (GLEVHT(k) > t.zi) gptg(k) = std::max(gptg(k), MINGRAD);
        }
        return;
    }
    grid_walk(GradientMember{t}, nptg, ptgz, ptg, gptg, kurdat);
    for (int k = 1; k <= NGLEVHT; ++k) gptg(k) = std::max(gptg(k), MINGRAD);
}

void grid_pt(LevelsIn gptg, double ta, double reftaht, double baselev, LevelsOut gppt) {
    int n = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, reftaht, n);
    // A temperature height below the surface starts from the first interval.
    n = std::max(n, 1);
    // Anchors the profile at the observed temperature, reduced to elevation 0: 290 K at 10 m over
    // a base of 100 m gives 290 + 0.00977 x 110 = 291.07.
    const double theta0 = ta + LAPSE * (baselev + reftaht);
    gppt(n) = theta0 - 0.5 * (gptg(n) + gptg(n + 1)) * (reftaht - GLEVHT(n));
    // Trapezoidal integration outward from level n. Each step uses the neighbour just computed, so
    // this loop must run downward and the next upward.
    for (int k = n - 1; k >= 1; --k)
        gppt(k) = gppt(k + 1) - 0.5 * (gptg(k) + gptg(k + 1)) * (GLEVHT(k + 1) - GLEVHT(k));
    for (int k = n + 1; k <= NGLEVHT; ++k)
        gppt(k) = gppt(k - 1) + 0.5 * (gptg(k - 1) + gptg(k)) * (GLEVHT(k) - GLEVHT(k - 1));
}

void grid_den(LevelsIn gppt, double ta, double baselev, LevelsOut gprho) {
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        // Undoes the reduction made in grid_pt to recover the air temperature; both must use the
        // same baselev.
        const double t = gppt(k) - LAPSE * (baselev + z);
        gprho(k) = 1.2 * (ta / t) * std::exp(-GRAVITY * z / (143.513 * (ta + t)));
    }
}

namespace {
TempHour temp_hour() {
    return {STABFLG, MOLEN, ZI, PTGRADZI, THETSTAR, TG2M, TG100M};
}
}  // namespace

void COMPTG() {
    NPTGLEV = observed_gradients(NPRFLEV, {PLEVHT.data()}, {PLEVTT.data()}, STABFLG,
                                 {PLEVPTG.data()}, {PLEVPTGZ.data()});
}

void TGINIT() {
    // TG100M is left as it was, since ref_ptg reads it only in a stable hour.
    if (!STABFLG) {
        THETSTAR = -9.0;
        TG2M = 0.0;
        return;
    }
    // Uses the gradients and count left by COMPTG, and must itself precede GRDPTG, which reads the
    // scales set here.
    const ThetaScale s = theta_scale(NPTGLEV, {PLEVPTG.data()}, {PLEVPTGZ.data()}, ROUGHLEN,
                                     FRICVEL, TA, MOLEN);
    THETSTAR = s.thetstar;
    TG2M = s.tg2m;
    TG100M = s.tg100m;
}

void GRDPTG() {
    grid_ptg(temp_hour(), NPTGLEV, {PLEVPTGZ.data()}, {PLEVPTG.data()}, {GPTG.data()}, KURDAT);
}

void GRDPT() {
    grid_pt({GPTG.data()}, TA, REFTAHT, BASELEV, {GPPT.data()});
}

void GRDDEN() {
    // Needs GPPT, so the order is GRDPTG, GRDPT, then this.
    grid_den({GPPT.data()}, TA, BASELEV, {GPRHO.data()});
}

}  // namespace korvan
