// The hour's profiles on the fixed heights GLEVHT: wind speed and direction,
// sigma-v and sigma-w, the potential-temperature gradient, potential
// temperature and density, the layer means below the mixing height and the
// urban boundary layer of each urban area.
//
// The physics are pure functions of the hour's values (the *Hour structs
// below); the drivers read and write the model state. Levels are indexed from
// 1 as in the model's arrays.
#pragma once

#include <cmath>
#include <cstddef>
#include <string_view>

#include "met/gridsearch.h"

namespace korvan {

// A run of values read from index 1: a view of 87 grid levels or of the
// observed profile levels.
template <class T>
struct Levels {
    T* p = nullptr;
    T& operator()(int k) const { return p[static_cast<std::ptrdiff_t>(k) - 1]; }
};
using LevelsIn = Levels<const double>;
using LevelsOut = Levels<double>;

// ---- The walk shared by the gridding routines --------------------------------------
//
// Fills each grid level still below -90 from the observations (height ht(i),
// value obs(i), i = 1..n) around it, walking the observations once upward in
// step with the grid. A member M supplies:
//   bool valid(double v); double advance;              (validity, advance threshold)
//   double observed(double& v);                        (value of an observation at the
//                                                       grid height; may rewrite it)
//   double ntrp(z1, v1, z2, v2, z), xtrp(z1, v1, z),   (between, above the top level,
//          below(h, v, z), fallback(z);                 below the lowest, no valid level)
//   std::string_view line2, line3;                     (the notice of a height that
//                                                       cannot be ordered)
// Every value but an observation goes through m.put(). Returns the notices
// written (a level height that is not a number).
template <class M, class Obs>
int grid_walk(const M& m, int n, LevelsIn ht, Obs obs, LevelsOut out, int kurdat);

// The notice of a level height that cannot be compared with the grid height.
void walk_notice(std::string_view line2, std::string_view line3, int kurdat);

// ---- Wind -----------------------------------------------------------------------------

struct WindHour {
    double ustar;   // friction velocity (m/s)
    double molen;   // Monin-Obukhov length (m)
    double z0;      // roughness length (m)
    double refws;   // reference wind speed (m/s)
    double refwsht; // its height (m)
    double zi;      // mixing height (m)
};

// Surface-layer speed (u*/0.4)(ln(s/z0) - psi(s) + psi(z0)).
double surface_layer_speed(const WindHour& w, double s);
// The reference speed at z, by where the reference height lies.
double ref_ws(const WindHour& w, double z);

// Gridded speeds from n observed levels (negative = missing), at least 0.01.
void grid_ws(const WindHour& w, int n, LevelsIn ht, LevelsIn ws, LevelsOut gpws, int kurdat);
// Gridded directions in (0, 360]; an observed direction used at a grid height
// is wrapped in place.
void grid_wd(double refwdir, int n, LevelsIn ht, LevelsOut wd, LevelsOut gpwd, int kurdat);
// A direction wrapped once into (0, 360].
double wrap_direction(double d);

void GRDWS();
void GRDWD();

// ---- Turbulence -----------------------------------------------------------------------

struct TurbHour {
    bool conv;       // convective hour
    double wstar;    // convective velocity (m/s)
    double ustar;    // friction velocity (m/s)
    double zicnv;    // convective mixing height (m)
    double zimch;    // mechanical mixing height (m)
    double zi;       // mixing height (m)
    double swresid;  // residual sigma-w above the mixing height (m/s)
};

double ref_svc(const TurbHour& t, double z);
double ref_svm(const TurbHour& t, double z);
double ref_sv(const TurbHour& t, double z);
double ref_swc(const TurbHour& t, double z);
double ref_swm(const TurbHour& t, double z);
double ref_sw(const TurbHour& t, double z);

void grid_sv(const TurbHour& t, int n, LevelsIn ht, LevelsIn sv, LevelsOut gpsv, int kurdat);
void grid_sw(const TurbHour& t, int n, LevelsIn ht, LevelsIn sw, LevelsOut gpsw, int kurdat);

// Mean observed sigma-w at and above zi, or 0.02 wszi when there is none.
double residual_sw(int n, LevelsIn ht, LevelsIn sw, double zi, double wszi);
// Dissipation rate 0.78 sw^3 / (0.46 zi) at each level.
void grid_eps(LevelsIn gpsw, double zi, LevelsOut gpeps);

void GRDSV();
void GRDSW();
void GRDEPS();

// ---- Temperature ----------------------------------------------------------------------

// Gradients (K/m) between consecutive valid temperatures and their mid-heights;
// a level at the height of the lower level is skipped. On a stable hour with
// gradients they are at least 0.002. Returns NPTGLEV (1 with the entry -99 when
// there is none).
int observed_gradients(int n, LevelsIn ht, LevelsIn tt, bool stable, LevelsOut ptg,
                       LevelsOut ptgz);

struct TempHour {
    bool stable;      // stable hour
    double molen;     // Monin-Obukhov length (m)
    double zi;        // mixing height (m)
    double ptgradzi;  // gradient above the mixing height (K/m)
    double thetstar;  // temperature scale (K)
    double tg2m;      // reference gradient at 2 m (K/m)
    double tg100m;    // reference gradient at 100 m (K/m)
};

struct ThetaScale {
    double thetstar, tg2m, tg100m;
};
// Temperature scale and reference gradients of a stable hour from the first
// observed gradient above z0 (up to 100 m) or from u*, TA and L.
ThetaScale theta_scale(int nptg, LevelsIn ptg, LevelsIn ptgz, double z0, double ustar,
                       double ta, double molen);

double ref_ptg(const TempHour& t, double z);
double xtrp_dn(const TempHour& t, double z);
double ntrp_tg(const TempHour& t, double z1, double v1, double z2, double v2, double z);
double xtrp_tg(const TempHour& t, double z1, double v1, double z);

void grid_ptg(const TempHour& t, int nptg, LevelsIn ptgz, LevelsIn ptg, LevelsOut gptg,
              int kurdat);
// Potential temperature integrated from the gradients by the trapezoid rule,
// from ta measured at reftaht (m) over a station at baselev (m).
void grid_pt(LevelsIn gptg, double ta, double reftaht, double baselev, LevelsOut gppt);
// Density from the potential temperature.
void grid_den(LevelsIn gppt, double ta, double baselev, LevelsOut gprho);

void COMPTG();
void TGINIT();
void GRDPTG();
void GRDPT();
void GRDDEN();

// ---- Layer means ----------------------------------------------------------------------

// Trapezoidal mean of a profile from the surface to zi; ndx is the grid
// interval of zi and valzi the profile's value at zi.
template <class Heights, class Profile>
void ZIAVER(int nlvls, const Heights& hts, const Profile& parray, double zi, int ndx,
            double& value, double valzi) {
    (void)nlvls;
    double sum = 0.0;
    for (int i = 1; i <= ndx - 1; ++i)
        sum += (hts(i + 1) - hts(i)) * 0.5 * (parray(i) + parray(i + 1));
    value = (sum + (zi - hts(ndx)) * 0.5 * (valzi + parray(ndx))) / zi;
}

// ---- Urban boundary layer -------------------------------------------------------------

struct UrbanHour {
    bool stable;    // stable hour
    bool urbtrans;  // urban transition on convective hours
    double ustar;   // rural friction velocity (m/s)
    double ta;      // temperature (K)
    double z0;      // rural roughness length (m)
    double zicnv;   // convective mixing height (m)
    double zimch;   // mechanical mixing height (m)
};

struct UrbanArea {
    double zi = 0.0;    // urban mixing height (m)
    double conv = 0.0;  // convective velocity (m/s)
    double fric = 0.0;  // friction velocity (m/s)
    double mol = 0.0;   // Monin-Obukhov length (m)
    bool stab = false;  // the urban layer applies on a convective hour
};

// One area's boundary layer of the hour from its population and roughness;
// a starts as the area's values of the previous hour.
void urban_layer(const UrbanHour& h, double pop, double uaz0, UrbanArea& a);
// One area's sigma-v, sigma-w and gradient from the rural profiles.
void urban_profiles(double zi, double conv, LevelsIn gpsv, LevelsIn gpsw, LevelsIn gptg,
                    LevelsOut sv_u, LevelsOut sw_u, LevelsOut tg_u);

void URBCALC();
void GRDURBAN();
void GRDPTURB();

// ---- The walk -------------------------------------------------------------------------

template <class M, class Obs>
int grid_walk(const M& m, int n, LevelsIn ht, Obs obs, LevelsOut out, int kurdat) {
    int notices = 0;
    int i = 1;
    double vb = -999.0;
    double zb = 0.0;
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        if (n < 1) {
            // No levels at all: as when none is valid.
            if (out(k) < -90.0) out(k) = m.put(m.fallback(z));
            continue;
        }
        while (out(k) < -90.0) {
            if (i > n) break;
            const int at = i;
            const double h = ht(i);
            auto& v = obs(i);
            bool top_missing = !m.valid(v) && i == n;
            if (m.valid(v)) {
                if (std::abs(h - z) <= 0.1) {
                    out(k) = m.observed(v);
                } else if (h < z) {
                    if (i < n) {
                        vb = v;
                        zb = h;
                    } else {
                        out(k) = m.put(m.xtrp(h, v, z));
                    }
                } else if (h > z) {
                    out(k) = m.put(m.valid(vb) ? m.ntrp(zb, vb, h, v, z) : m.below(h, v, z));
                } else {
                    walk_notice(m.line2, m.line3, kurdat);
                    ++notices;
                    // The top level's height cannot be used: it counts as missing,
                    // so that the search for this grid height ends.
                    top_missing = i == n;
                }
            }
            if (top_missing)
                out(k) = m.put(m.valid(vb) ? m.xtrp(zb, vb, z) : m.fallback(z));
            if (out(k) < m.advance && i < n) ++i;
            // A pass that neither fills the level nor moves on would repeat.
            if (out(k) < -90.0 && i == at) break;
        }
    }
    return notices;
}

}  // namespace korvan
