// Gridded wind speed and direction: the observed levels of the hour placed on
// the fixed heights, shaped by the similarity profile of the surface values.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/console.h"
#include "common/fixed_format.h"
#include "met/gridding.h"
#include "state/grid_profiles.h"
#include "state/met_dates.h"
#include "state/profile_hour.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

constexpr std::string_view LINE2 = "             construct the gridded profile";

// psi of the unstable surface layer without its constant pi/2, which cancels
// between the two heights.
double psi_unstable(double s, double molen) {
    const double x = std::pow(1.0 - 16.0 * s / molen, 0.25);
    return 2.0 * std::log((1.0 + x) / 2.0) + std::log((1.0 + x * x) / 2.0) - 2.0 * std::atan(x);
}

// The bracket of the stable surface layer, -psi(s) + psi(z0).
double stblu(double s, double z0, double molen) {
    return 17.0 * (1.0 - std::exp(-0.29 * s / molen)) - 17.0 * (1.0 - std::exp(-0.29 * z0 / molen));
}

// The bracket of the unstable surface layer, -psi(s) + psi(z0).
double unstu(double s, double z0, double molen) {
    return -psi_unstable(s, molen) + psi_unstable(z0, molen);
}

struct SpeedMember {
    const WindHour& w;
    double advance = 0.0;
    std::string_view line2 = LINE2;
    std::string_view line3 = "    of speed failed on ";

    bool valid(double v) const { return v >= 0.0; }
    double observed(const double& v) const { return v; }
    double put(double v) const { return v; }

    // A friction velocity of 0 leaves the similarity profile without shape (it
    // vanishes wherever the surface-layer law applies): the observations are
    // then carried unscaled. A zero reference value at an observation height
    // is treated alike.
    double ratio(double num, double den) const {
        return w.ustar > 0.0 && den > 0.0 ? num / den : 1.0;
    }
    double ref(double z) const { return ref_ws(w, z); }

    double ntrp(double z1, double v1, double z2, double v2, double z) const {
        double r = 0.0;
        double v = 0.0;
        GINTRP(z1, ref(z1), z2, ref(z2), z, r);
        GINTRP(z1, v1, z2, v2, z, v);
        return ratio(ref(z), r) * v;
    }
    double xtrp(double z1, double v1, double z) const { return ratio(ref(z), ref(z1)) * v1; }
    double below(double h, double v, double z) const { return xtrp(h, v, z); }
    double fallback(double z) const { return w.refws * ratio(ref(z), ref(w.refwsht)); }
};

struct DirectionMember {
    double refwdir;
    double advance = 0.0;
    std::string_view line2 = LINE2;
    std::string_view line3 = "      of WDIR failed on ";

    bool valid(double v) const { return v >= 0.0; }
    double observed(double& v) const {
        v = wrap_direction(v);
        return v;
    }
    double put(double v) const { return wrap_direction(v); }

    // Linear in height, through the shorter way round from the lower direction.
    double ntrp(double z1, double v1, double z2, double v2, double z) const {
        const double d = v2 - v1;
        double upper = v2;
        if (d < -180.0) {
            upper = v2 + 360.0;
        } else if (d > 180.0) {
            upper = v2 - 360.0;
        }
        double v = 0.0;
        GINTRP(z1, v1, z2, upper, z, v);
        return v;
    }
    double xtrp(double, double v1, double) const { return v1; }
    double below(double, double v, double) const { return v; }
    double fallback(double) const { return refwdir; }
};

}  // namespace

void walk_notice(std::string_view line2, std::string_view line3, int kurdat) {
    console_write({" ---> ERROR: The search for data to", std::string(line2),
                   std::string(line3) + fmt("(I8.8)", kurdat).front()});
}

double surface_layer_speed(const WindHour& w, double s) {
    const double bracket =
        w.molen >= 0.0 ? stblu(s, w.z0, w.molen) : unstu(s, w.z0, w.molen);
    return w.ustar / 0.4 * (std::log(s / w.z0) + bracket);
}

double ref_ws(const WindHour& w, double z) {
    const double z7 = 7.0 * w.z0;
    const double zr = w.refwsht;
    if (zr > w.zi) {
        if (z < z7) return surface_layer_speed(w, z7);
        if (z > w.zi) return w.refws;
        return surface_layer_speed(w, z);
    }
    if (zr <= z7) {
        if (z <= z7) return w.refws * z / zr;
        if (z <= w.zi) return surface_layer_speed(w, z);
        return surface_layer_speed(w, w.zi);
    }
    if (z <= z7) return surface_layer_speed(w, z7) * z / z7;
    if (z <= w.zi) return surface_layer_speed(w, z);
    return surface_layer_speed(w, w.zi);
}

double wrap_direction(double d) {
    if (d > 360.0) return d - 360.0;
    if (d <= 0.0) return d + 360.0;
    return d;
}

void grid_ws(const WindHour& w, int n, LevelsIn ht, LevelsIn ws, LevelsOut gpws, int kurdat) {
    grid_walk(SpeedMember{w}, n, ht, ws, gpws, kurdat);
    for (int k = 1; k <= NGLEVHT; ++k) gpws(k) = std::max(0.01, gpws(k));
}

void grid_wd(double refwdir, int n, LevelsIn ht, LevelsOut wd, LevelsOut gpwd, int kurdat) {
    grid_walk(DirectionMember{refwdir}, n, ht, wd, gpwd, kurdat);
}

void GRDWS() {
    const WindHour w{FRICVEL, MOLEN, ROUGHLEN, REFWSPD, REFWSHT, ZI};
    grid_ws(w, NPRFLEV, {PLEVHT.data()}, {PLEVWS.data()}, {GPWS.data()}, KURDAT);
}

void GRDWD() {
    grid_wd(REFWDIR, NPRFLEV, {PLEVHT.data()}, {PLEVWD.data()}, {GPWD.data()}, KURDAT);
}

}  // namespace korvan
