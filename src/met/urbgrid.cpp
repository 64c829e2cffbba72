// The urban boundary layer of each urban area: its mixing height, heat flux
// and scales from the population, and its turbulence, gradient and potential
// temperature profiles from the rural ones of the hour.
#include <algorithm>
#include <cmath>

#include "met/gridding.h"
#include "state/grid_profiles.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/surface_hour.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr double GRAVITY = 9.80616;  // m/s2
constexpr double KGRAV = 3.922464;   // von Karman constant times gravity
constexpr double NEUTRAL = 0.00001;  // gradient of the mixed urban layer (K/m)

// The areas whose urban layer applies this hour.
bool applies(int a) {
    return STABFLG || UASTAB(a);
}

}  // namespace

void urban_layer(const UrbanHour& h, double pop, double uaz0, UrbanArea& a) {
    const double x = pop / 2000000.0;
    if (h.stable) {
        a.zi = 400.0 * std::pow(x, 0.25);
    } else if (h.urbtrans) {
        a.zi = 400.0 * std::pow(x, 0.25);
        if (h.zicnv > a.zi) {
            a.stab = false;
            return;
        }
        a.stab = true;
    } else {
        // No source uses the urban layer on this hour: nothing is formed.
        return;
    }

    const double heat = (1.0 + 0.1 * std::log(x)) * 0.36 * h.ustar;
    a.conv = std::pow(GRAVITY / h.ta * a.zi * heat, ONETHIRD);

    const double z7 = 7.0 * std::max(uaz0, h.z0);
    const double root = 1.0 - z7 / std::max(a.zi, h.zimch);
    // Seven roughness lengths at or above the layer's top leave no urban
    // friction velocity to form; the rural one stands.
    const double shape = root > 0.0 ? std::sqrt(1.6 * std::pow(z7 / a.zi, 2.0 * ONETHIRD)) /
                                          (1.3 * std::sqrt(root))
                                    : 0.0;
    a.fric = std::max(h.ustar, a.conv * shape);
    if (heat > 0.0) {
        a.mol = -h.ta * a.fric * a.fric * a.fric / (KGRAV * heat);
    } else {
        // u* = 0: no heat flux. The length is the limit of the formula as u*
        // goes to 0, where the friction velocity is conv * shape and the heat
        // flux cancels: -zi shape^3 / 0.4. It is kept at least 1 m long.
        a.mol = -std::max(a.zi * shape * shape * shape / 0.4, 1.0);
    }
}

void urban_profiles(double zi, double conv, LevelsIn gpsv, LevelsIn gpsw, LevelsIn gptg,
                    LevelsOut sv_u, LevelsOut sw_u, LevelsOut tg_u) {
    const double w2 = conv * conv;
    const double s2 = 0.35 * w2;
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        tg_u(k) = z <= zi ? NEUTRAL : gptg(k);

        double swc = 0.0;
        if (z <= 0.1 * zi) {
            swc = std::sqrt(1.6 * std::pow(z / zi, 2.0 * ONETHIRD) * w2);
        } else if (z <= zi) {
            swc = std::sqrt(s2);
        } else {
            swc = std::sqrt(s2 * std::exp(-6.0 * (z - zi) / zi));
        }
        sw_u(k) = std::sqrt(gpsw(k) * gpsw(k) + swc * swc);

        double svc = 0.0;
        if (z <= zi) {
            svc = std::sqrt(s2);
        } else if (z <= 1.2 * zi) {
            svc = std::sqrt(s2 + (z - zi) / (0.2 * zi) * (std::min(s2, 0.25) - s2));
        } else {
            svc = std::min(std::sqrt(s2), 0.5);
        }
        sv_u(k) = std::sqrt(gpsv(k) * gpsv(k) + svc * svc);
    }
}

void URBCALC() {
    RURALFV = FRICVEL;
    RURALMOL = MOLEN;
    const UrbanHour h{STABFLG, URBTRANS, FRICVEL, TA, ROUGHLEN, ZICNV, ZIMCH};
    for (int a = 1; a <= NURBAREAS; ++a) {
        UrbanArea u{UAZI(a), UACONV(a), UAFRIC(a), UAMOL(a), UASTAB(a)};
        urban_layer(h, UAPOP(a), UAZ0(a), u);
        UAZI(a) = u.zi;
        UACONV(a) = u.conv;
        UAFRIC(a) = u.fric;
        UAMOL(a) = u.mol;
        UASTAB(a) = u.stab;
    }
}

void GRDURBAN() {
    for (int k = 1; k <= NGLEVHT; ++k) {
        GPSV_R(k) = GPSV(k);
        GPSW_R(k) = GPSW(k);
        GPTG_R(k) = GPTG(k);
        GPPT_R(k) = GPPT(k);
    }
    for (int a = 1; a <= NURBAREAS; ++a) {
        if (!applies(a)) continue;
        urban_profiles(UAZI(a), UACONV(a), {GPSV.data()}, {GPSW.data()}, {GPTG.data()},
                       {&GPSV_U(1, a)}, {&GPSW_U(1, a)}, {&GPTG_U(1, a)});
    }
}

void GRDPTURB() {
    for (int a = 1; a <= NURBAREAS; ++a) {
        if (!applies(a)) continue;
        grid_pt({&GPTG_U(1, a)}, TA, REFTAHT, BASELEV, {&GPPT_U(1, a)});
    }
}

}  // namespace korvan
