// Gridded turbulence: sigma-v and sigma-w on the fixed heights from the
// observed turbulence, shaped by convective and mechanical reference profiles;
// the residual sigma-w above the mixing height and the dissipation rate.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "met/gridding.h"
#include "state/grid_profiles.h"
#include "state/met_dates.h"
#include "state/model_constants.h"
#include "state/profile_hour.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

// One policy serves both sigmas: grid_sv and grid_sw differ only in the ref function they pass. It
// holds the hour by reference, so the TurbHour must outlive the walk.
struct SigmaMember {
    const TurbHour& t;
    double (*ref)(const TurbHour&, double);
    double advance = 0.0;
    std::string_view line2 = "             construct the gridded ";
    std::string_view line3 = "             profile failed on ";

    // A negative value counts as missing; an observed 0 is kept.
    bool valid(double v) const { return v >= 0.0; }
    double observed(const double& v) const { return v; }
    double put(double v) const { return v; }

    // A reference value of 0 at the observation (sigma-v of a stable hour with
    // u* = 0) leaves no shape: the observation is carried unscaled.
    static double ratio(double num, double den) { return den > 0.0 ? num / den : 1.0; }

    // Interpolates the observation and the reference between the same two heights, then multiplies
    // by true over interpolated reference to put the profile's curvature back. With ref(z) 0.6, r
    // 0.5 and v 0.4 the result is 0.48.
    double ntrp(double z1, double v1, double z2, double v2, double z) const {
        double r = 0.0;
        double v = 0.0;
        GINTRP(z1, ref(t, z1), z2, ref(t, z2), z, r);
        GINTRP(z1, v1, z2, v2, z, v);
        return ratio(ref(t, z), r) * v;
    }
    double xtrp(double z1, double v1, double z) const { return ratio(ref(t, z), ref(t, z1)) * v1; }
    double below(double h, double v, double z) const { return xtrp(h, v, z); }
    double fallback(double z) const { return ref(t, z); }
};

constexpr double SWFLOOR = 0.00001;

}  // namespace

// The variance, not sigma, is interpolated between zc and 1.2 zc. For w* = 2, s2 is 1.4: sigma is
// 1.18 up to zc and 0.5 above 1.2 zc. An s2 under 0.25 gives one value at all heights.
double ref_svc(const TurbHour& t, double z) {
    const double s2 = 0.35 * t.wstar * t.wstar;
    const double zc = t.zicnv;
    if (z <= zc) return std::sqrt(s2);
    if (z <= 1.2 * zc) {
        double v = 0.0;
        GINTRP(zc, s2, 1.2 * zc, std::min(s2, 0.25), z, v);
        return std::sqrt(v);
    }
    return std::min(std::sqrt(s2), 0.5);
}

double ref_svm(const TurbHour& t, double z) {
    const double m2 = 3.6 * t.ustar * t.ustar;
    const double zm = t.zimch;
    if (z <= zm) {
        double v = 0.0;
        GINTRP(0.0, m2, zm, std::min(m2, 0.25), z, v);
        return std::sqrt(v);
    }
    return std::sqrt(std::min(m2, 0.25));
}

double ref_sv(const TurbHour& t, double z) {
    const double svm = ref_svm(t, z);
    if (!t.conv) return svm;
    const double svc = ref_svc(t, z);
    return std::sqrt(svc * svc + svm * svm);
}

double ref_swm(const TurbHour& t, double z) {
    // The height test keeps the root's argument from going negative above zi, where only the
    // residual term is left.
    const double a = z < t.zi ? 1.3 * t.ustar * std::sqrt(1.0 - z / t.zi) : 0.0;
    const double b = std::min(1.0, z / t.zi) * t.swresid;
    return std::sqrt(a * a + b * b);
}

double ref_swc(const TurbHour& t, double z) {
    const double w2 = t.wstar * t.wstar;
    const double zc = t.zicnv;
    if (z <= 0.1 * zc) return std::sqrt(1.6 * std::pow(z / zc, 2.0 * ONETHIRD) * w2);
    if (z <= zc) return std::sqrt(0.35 * w2);
    const double e = -6.0 * (z - zc) / zc;
    // At 1.5 zc, e is -3 and the variance is about 5% of its value at zc. An exponent at or below
    // EXPFLOOR gives 0 without calling exp.
    return e > EXPFLOOR ? std::sqrt(0.35 * w2 * std::exp(e)) : 0.0;
}

double ref_sw(const TurbHour& t, double z) {
    // The floor keeps the sigma-w reference above 0, so ratio() divides and the observation is
    // shaped, not carried unscaled.
    const double swm = std::max(ref_swm(t, z), SWFLOOR);
    if (!t.conv) return swm;
    const double swc = std::max(ref_swc(t, z), SWFLOOR);
    return std::sqrt(swc * swc + swm * swm);
}

void grid_sv(const TurbHour& t, int n, LevelsIn ht, LevelsIn sv, LevelsOut gpsv, int kurdat) {
    grid_walk(SigmaMember{t, ref_sv}, n, ht, sv, gpsv, kurdat);
}

void grid_sw(const TurbHour& t, int n, LevelsIn ht, LevelsIn sw, LevelsOut gpsw, int kurdat) {
    grid_walk(SigmaMember{t, ref_sw}, n, ht, sw, gpsw, kurdat);
}

double residual_sw(int n, LevelsIn ht, LevelsIn sw, double zi, double wszi) {
    double sum = 0.0;
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        if (ht(i) >= zi && sw(i) >= 0.0) {
            sum += sw(i);
            ++count;
        }
    }
    // Valid sigmas of 0.2 and 0.4 at or above zi give 0.3; with none there, a wszi of 5 gives 0.1.
    return count > 0 ? sum / count : 0.02 * wszi;
}

void grid_eps(LevelsIn gpsw, double zi, LevelsOut gpeps) {
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double sw = gpsw(k);
        // Needs a nonzero zi. A sigma-w of 0.5 with zi = 500 gives 0.0975 / 230, about 0.00042.
        gpeps(k) = 0.78 * sw * sw * sw / (0.46 * zi);
    }
}

namespace {
TurbHour turb_hour() {
    // The values are matched to TurbHour's fields by position, so their order must follow its
    // declaration.
    return {CONVFLG, CONVVEL, FRICVEL, ZICNV, ZIMCH, ZI, SWRESID};
}
}  // namespace

void GRDSV() {
    grid_sv(turb_hour(), NPRFLEV, {PLEVHT.data()}, {PLEVSV.data()}, {GPSV.data()}, KURDAT);
}

void GRDSW() {
    grid_sw(turb_hour(), NPRFLEV, {PLEVHT.data()}, {PLEVSW.data()}, {GPSW.data()}, KURDAT);
}

void GRDEPS() {
    // Reads the gridded sigma-w, so GRDSW must already have run for the hour.
    grid_eps({GPSW.data()}, ZI, {GPEPS.data()});
}

}  // namespace korvan
