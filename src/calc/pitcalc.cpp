// Open-pit escape fractions and the effective pit.
#include "calc/pitcalc.h"

#include <cmath>
#include <cstddef>

#include "main/dates.h"
#include "state/model_constants.h"

namespace korvan {

namespace {

constexpr double ESCAPE_COEF = 0.029;  // settling velocity scale per unit 10 m wind speed
constexpr double DEEP_PIT = 0.2;       // relative depth from which the effective area is fixed
constexpr double DEEP_PIT_FRACTION = 0.08;
constexpr double UPWIND_TIE = 1.0e-5;  // corners nearer than this along the wind tie (m)

}  // namespace

double ESCAPE(double vgrav, double u10) {
    // A particle that does not settle always escapes; in a calm pit one that
    // settles never does (the formula would divide by zero).
    if (vgrav == 0.0) return 1.0;
    if (u10 <= 0.0) return 0.0;
    return 1.0 / (1.0 + vgrav / (ESCAPE_COEF * u10));
}

double ADJEMI(double qs, double escfrac, double catfrac, double& qtot) {
    const double q = qs * escfrac * catfrac;
    qtot += q;
    return q;
}

void AMFRAC(std::span<const double> qcatadj, double qtot, std::span<double> catfrac) {
    if (qtot == 0.0) return;  // nothing escapes: the caller skips the pit
    for (std::size_t i = 0; i < qcatadj.size() && i < catfrac.size(); ++i) {
        catfrac[i] = qcatadj[i] / qtot;
    }
}

double CTHETA(double a, double b) {
    double c = a - b;
    if (std::abs(c) <= 90.0) return std::abs(c);
    if (a > b) {
        c = a - 180.0 - b;
        if (c > 90.0) c = a - 360.0 - b;
        if (c > 90.0) c = a - 540.0 - b;
    } else {
        c = 180.0 + a - b;
        if (c < -90.0) c = 360.0 + a - b;
        if (c < -90.0) c = 540.0 + a - b;
    }
    c = std::abs(c);
    // Directions more than 630 degrees apart: fold the rest of the way.
    if (c > 90.0) {
        c = std::fmod(c, 180.0);
        if (c > 90.0) c = 180.0 - c;
    }
    return c;
}

PitWind LWIND(double flowvec, double pitrot, double pitlong, double pitshort) {
    PitWind w;
    w.theta = CTHETA(flowvec, pitrot);
    w.alw = (1.0 - w.theta / 90.0) * pitlong + (w.theta / 90.0) * pitshort;
    return w;
}

double PDEPTH(double pitdeep, double pitrelh, double pitalw) {
    return (pitdeep - pitrelh) / pitalw;
}

double PTFRAC(double pitreld) {
    if (pitreld >= DEEP_PIT) return DEEP_PIT_FRACTION;
    // A release above the effective depth is treated as a shallow pit: the
    // whole pit emits (the power of a negative depth is undefined).
    if (pitreld <= 0.0) return 1.0;
    return std::sqrt(1.0 - 1.7 * std::pow(pitreld, ONETHIRD));
}

double PITEMI(double qtot, double pitfra) { return qtot / pitfra; }

void AVERTS(std::span<const double> x, std::span<const double> y, std::span<double> xr,
            std::span<double> yr, double sinwd, double coswd) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        xr[i] = -(x[i] * sinwd + y[i] * coswd);
        yr[i] = x[i] * coswd - y[i] * sinwd;
    }
}

bool pit_skips_receptor(double recx, double recy, const PitShape& pit) {
    int inout = 0;
    PNPOLY(recx, recy, pit.polyx.data(), pit.polyy.data(), 5, inout);
    return inout == 1;
}

PitEffective PITEFF(const PitShape& pit, double pitfra, double pittheta, double sinwd,
                    double coswd) {
    std::array<double, 5> along{};
    std::array<double, 5> across{};
    AVERTS(pit.polyx, pit.polyy, along, across, sinwd, coswd);

    PitEffective e;
    // Most upwind corner; a near-tie keeps the lower-numbered corner.
    double best = 1.0e20;
    e.iup = 1;
    for (int i = 1; i <= 4; ++i) {
        const double b = along[static_cast<std::size_t>(i - 1)];
        if (b < best - UPWIND_TIE) {
            best = b;
            e.iup = i;
        }
    }
    e.effang = pit.angle + 90.0 * (e.iup - 1);
    const double ct = std::cos(pittheta * DEG2RAD);
    const double c2 = ct * ct;
    e.efflen = std::pow(pitfra, c2) * pit.pitlong;
    e.effwid = std::pow(pitfra, 1.0 - c2) * pit.pitshort;
    const bool odd_corner = e.iup == 1 || e.iup == 3;
    const bool long_y = pit.yinit >= pit.xinit;
    if (odd_corner == long_y) {
        e.effx = e.effwid;
        e.effy = e.efflen;
    } else {
        e.effx = e.efflen;
        e.effy = e.effwid;
    }
    const double s = std::sin(e.effang * DEG2RAD);
    const double c = std::cos(e.effang * DEG2RAD);
    const auto up = static_cast<std::size_t>(e.iup - 1);
    e.polyx[0] = pit.polyx[up];
    e.polyy[0] = pit.polyy[up];
    e.polyx[1] = e.polyx[0] + e.effy * s;
    e.polyy[1] = e.polyy[0] + e.effy * c;
    e.polyx[2] = e.polyx[1] + e.effx * c;
    e.polyy[2] = e.polyy[1] - e.effx * s;
    e.polyx[3] = e.polyx[2] - e.effy * s;
    e.polyy[3] = e.polyy[2] - e.effy * c;
    e.polyx[4] = e.polyx[0];
    e.polyy[4] = e.polyy[0];
    e.centx = (e.polyx[0] + e.polyx[1] + e.polyx[2] + e.polyx[3]) / 4.0;
    e.centy = (e.polyy[0] + e.polyy[1] + e.polyy[2] + e.polyy[3]) / 4.0;
    return e;
}

}  // namespace korvan
