// Dry deposition velocities of the current source for the hour.
#include "calc/vdp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "main/messages.h"
#include "state/current_source.h"
#include "state/deposition_hour.h"
#include "state/met_dates.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/point_plume.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace vdp {

namespace {

constexpr double INFINITE = std::numeric_limits<double>::infinity();
constexpr double NO_UPTAKE = 1.0e7;  // a resistance that closes its path (s/m)

// Leaf area index by land use.
constexpr std::array<double, 9> LAI = {1e-5, 6, 5, 7, 3, 4, 1e-5, 1e-5, 3};

// Resistances (s/m) by season, resistance (ri, rclS, rclO, rac, rgsS, rgsO)
// and land use.
constexpr double X = NO_UPTAKE;
constexpr std::array<std::array<std::array<double, 9>, 6>, 5> RES = {{
    {{{X, 60, 120, 100, 200, 150, X, X, 80},
      {X, 2000, 2000, 2000, 2000, 2000, X, X, 2500},
      {X, 1000, 1000, 1000, 2000, 2000, X, X, 1000},
      {100, 200, 100, 2000, 100, 1500, 0, 0, 300},
      {400, 150, 350, 300, 500, 450, 0, 1000, 0},
      {300, 150, 200, 200, 300, 300, 2000, 400, 1000}}},
    {{{X, X, X, 350, X, 700, X, X, X},
      {X, 6500, 6500, 3000, 2000, 2000, X, X, 6500},
      {X, 400, 300, 500, 600, 1000, X, X, 300},
      {100, 150, 100, 1700, 100, 1200, 0, 0, 200},
      {400, 200, 350, 300, 500, 450, 0, 1000, 0},
      {300, 150, 200, 200, 300, 300, 2000, 400, 800}}},
    {{{X, X, X, 500, X, 1000, X, X, X},
      {X, X, 9000, 6000, 2000, 2000, X, X, 9000},
      {X, X, 400, 600, 800, 1600, X, X, 800},
      {100, 0, 100, 1500, 100, 1000, 0, 0, 100},
      {400, 150, 350, 300, 500, 450, 0, 0, 1000},
      {300, 150, 200, 200, 300, 300, 2000, 400, 1000}}},
    {{{X, X, X, 800, X, 1600, X, X, X},
      {X, X, X, 400, X, 800, X, X, 9000},
      {X, 2000, 1000, 600, 2000, 1200, X, X, 800},
      {100, 0, 10, 1500, 100, 1000, 0, 0, 50},
      {100, 100, 100, 100, 200, 200, 0, 1000, 100},
      {600, 3500, 3500, 3500, 500, 500, 2000, 400, 3500}}},
    {{{X, 100, 120, 100, 200, 150, X, X, 80},
      {X, 2000, 2000, 1500, 2000, 2000, X, X, 2000},
      {X, 1000, 250, 350, 500, 700, X, X, 300},
      {100, 50, 80, 1500, 100, 1000, 0, 0, 200},
      {500, 150, 350, 300, 500, 450, 0, 1000, 0},
      {300, 150, 200, 200, 300, 300, 2000, 400, 1000}}},
}};

// 1/r, or 0 where the sum of resistances r is undefined: that happens only
// where its terms grow without bound, so the path's conductance is 0.
double conductance(double r) {
    return std::isnan(r) ? 0.0 : 1.0 / r;
}

}  // namespace

double pressure_kpa(double sfcp) {
    const double p = sfcp / 10.0;
    return p < 10.0 ? 100.0 : p;
}

double clamp_rh(double rh) {
    return std::max(5.0, std::min(100.0, rh));
}

double humidity_deficit(double p, double es, double rh) {
    const double e = rh / 100.0 * es;
    const double dq = 622.0 * es / (p - 0.378 * es) - 622.0 * e / (p - 0.378 * e);
    return dq <= 0.0 ? 0.001 : dq;
}

double aerodynamic_resistance(double z, double z0, double molen, double ustar) {
    if (!(ustar > 0.0)) return INFINITE;
    if (molen >= 0.0) return (std::log(z / z0) + 5.0 * z / molen) / (KARMAN * ustar);
    const double a = std::sqrt(1.0 - 16.0 * z / molen);
    const double b = std::sqrt(1.0 - 16.0 * z0 / molen);
    return std::log((a - 1.0) * (b + 1.0) / ((a + 1.0) * (b - 1.0))) / (KARMAN * ustar);
}

double kinematic_viscosity(double p, double ta) {
    return (p / 101.3) * 1.505e-5 * (1.0 + 0.0132 * (p - 101.3)) * std::pow(ta / 273.16, 1.772);
}

double cunningham(double diam_um) {
    const double d = diam_um * 1.0e-4;  // cm
    return 1.0 + (1.257 + 0.4 * std::exp(-0.55 * d / 6.5e-6)) * 1.3e-5 / d;
}

double particle_schmidt(double diam_um, double ta, double vair) {
    const double diffusivity = 8.09e-14 * ta * cunningham(diam_um) / diam_um;
    return vair / diffusivity;
}

Category method1(const CategoryInput& c, const ParticleAir& a) {
    Category r;
    r.schmidt = particle_schmidt(c.diam_um, a.ta, a.vair);
    const double v = c.vgrav;
    if (!(a.ustar > 0.0)) {
        // Without friction velocity nothing crosses the surface layer but what
        // settles: RA is infinite, and RD too unless convection mixes the
        // deposition layer (m u* grows without bound, so RD goes to 0).
        r.rd = a.wstar > 0.0 ? 0.0 : INFINITE;
        r.vdep = a.vphor + v;
        return r;
    }
    const double st = c.tstop * a.ustar * a.ustar / a.vair;
    const double m = a.wstar <= 0.0 ? 1.0 : 1.0 + 0.24 * a.wstar * a.wstar / (a.ustar * a.ustar);
    r.rd = 1.0 / (a.ustar * (std::pow(r.schmidt, -(2.0 * ONETHIRD)) + std::pow(10.0, -3.0 / st)) * m);
    r.vdep = a.vphor + v + conductance(a.ra + r.rd + a.ra * r.rd * v);
    return r;
}

FineFraction method2(double fine, double diam_um, double molen, const ParticleAir& a) {
    FineFraction r;
    r.schmidt = particle_schmidt(diam_um, a.ta, a.vair);
    if (!(a.ustar > 0.0)) {
        r.rp = INFINITE;
        r.vdep = (1.0 - fine) * 0.002;
        return r;
    }
    r.rp = molen >= 0.0 ? 500.0 / a.ustar : 500.0 / ((1.0 - 300.0 / molen) * a.ustar);
    const double ra = a.ra;
    r.vdep = fine * conductance(ra + r.rp) +
             (1.0 - fine) * (conductance(ra + r.rp + 0.002 * ra * r.rp) + 0.002);
    return r;
}

LandUse land_use(int landuse, int season, double frac2, double frac5) {
    const auto& res = RES[static_cast<std::size_t>(season - 1)];
    const auto l = static_cast<std::size_t>(landuse - 1);
    LandUse u;
    u.ri = res[0][l];
    u.rcls = res[1][l];
    u.rclo = res[2][l];
    u.rac = res[3][l];
    u.rgss = res[4][l];
    u.rgso = res[5][l];
    u.lai = LAI[l];
    u.g = season == 2 ? frac2 : season == 5 ? frac5 : 1.0;
    if (landuse == 4 || landuse == 6) {
        u.c = 30.0;
    } else {
        u.c = 100.0;
        u.g = std::sqrt(u.g);
    }
    return u;
}

int flow_sector(double flowvec) {
    const int i = static_cast<int>(0.1 * flowvec + 0.4999);
    return i == 0 ? 36 : i;
}

GasVelocity gas(const LandUse& lu, const GasHour& h, const GasProperties& p) {
    LandUse u = lu;
    GasVelocity r;
    r.ra = h.ra;
    const double f0 = p.react;
    const double hk = p.henry;

    // 1. Light.
    double light = 0.01;
    if (u.ri != NO_UPTAKE) {
        const double x = h.sfcrnet / u.c;
        light = std::min(1.0, std::max(0.01, (0.01 + x) / (1.0 + x)));
    }
    // 2. Temperature and dew constant.
    const double tdiff = 298.2 - h.ta;
    const double b = h.ccvr <= 2 ? 0.45 : h.ccvr <= 7 ? 0.3 : 0.15;
    // 3. Surface wetness; frozen precipitation on snow leaves it dry.
    if (!(h.season == 5 && h.ipcode > 18 && h.ta < 273.16)) {
        const bool dew = b / h.dq > h.ustar && (h.ihour < 8 || h.ihour > 19);
        const bool rain = h.rain > 0.0;
        if (dew || rain) {
            u.rcls = 50.0;
            u.rgss = 50.0;
            u.rclo = 0.75 * u.rclo;
        }
        if (dew) r.ra = std::max(1000.0, r.ra);
    }
    // 4. Low temperatures.
    const double rlow = 1000.0 * std::exp(269.2 - h.ta);
    // 5. Quasi-laminar resistance.
    const double sc = h.vair / p.pdiff;
    r.rb = h.ustar > 0.0 ? 2.2 * std::pow(sc, 2.0 * ONETHIRD) / (KARMAN * h.ustar) : INFINITE;
    // 6. Stomatal and mesophyll resistances.
    const double vpd = (100.0 - h.rh) / 100.0 * h.satvap;
    const double rs =
        std::min(NO_UPTAKE, u.ri * (2.19e-5 / p.pdiff) /
                                (light * std::max(0.01, 1.0 / (1.0 + 0.1 * std::max(0.0, vpd))) *
                                 h.soilfac * std::max(0.01, 1.0 - 0.0016 * tdiff * tdiff)));
    const double rm = std::min(NO_UPTAKE, 1.0 / (0.034 / hk + 100.0 * f0));
    // 7. Leaf resistance.
    const double rl = 1.0 / (0.001 / ((u.rcls + rlow) * hk) + (f0 * f0 / hk + f0) / (u.rclo + rlow) +
                             1.0 / std::max(100.0, p.rcli / (u.lai * u.g) + rlow));
    // 8. Ground resistance.
    const double rg = std::min(
        NO_UPTAKE, 1.0 / (0.001 / ((u.rgss + rlow) * hk) + (f0 + 0.1 * f0 * f0) / (u.rgso + rlow)));
    // 9. Canopy resistance; without friction velocity the in-canopy
    // resistance is infinite, or 0 where the canopy has none.
    const double rac = h.ustar > 0.0 ? 0.3 * u.rac / h.ustar : u.rac > 0.0 ? INFINITE : 0.0;
    r.rc = 1.0 / (u.g / (rs + rm) + u.g / rl + 1.0 / (rac + rg));
    // 10. The velocity.
    r.vdep = conductance(r.ra + r.rb + r.rc);
    return r;
}

}  // namespace vdp

namespace {

// Debug output is written on the root only, and not while stored hours are
// replayed (by whichever process holds the receptor).
bool debugging() {
    return (DBGMODEL || DEPOSDBG) && !REPLAYHR;
}

// A land-use or season code that the CO pathway never gave (a partial list)
// cannot be looked up: the run stops with the keyword named.
bool code_given(int code, int hi, std::string_view keyword) {
    if (code >= 1 && code <= hi) return true;
    ERRHDL(PWAY, "VDP", "E", "201", keyword);
    RUNERR = true;
    return false;
}

void particle_velocities(double ra) {
    const vdp::ParticleAir a{TA, VAIRHR, FRICVEL, CONVVEL, ra, VDPHOR};
    const bool dbg = debugging();
    if (METH2FLAG(ISRC)) {
        const vdp::FineFraction f = vdp::method2(FINEFRAC(ISRC), CATDIAM(1), MOLEN, a);
        SCHMIDT(1) = f.schmidt;
        VDEPCAT(1) = f.vdep;
        if (dbg && PARTDRYDEP) {
            fmt_write(unit(UNIT_PDEP), "(1X,I8,1X,I6,4X,'-  METHOD_2 ',4(2X,E12.6))", KURDAT, ISRC,
                      ra, f.rp, CATGRAV(1), VDEPCAT(1));
        }
        return;
    }
    for (int i = 1; i <= NPD_CUR; ++i) {
        const vdp::Category c = vdp::method1({CATDIAM(i), CATGRAV(i), CATSTOP(i)}, a);
        SCHMIDT(i) = c.schmidt;
        VDEPCAT(i) = c.vdep;
    }
    if (!dbg) return;
    // The debug records list every category's RD in one record: computed again.
    std::string rd_line = " RD (s/m)    = ";
    std::string vd_line = " VDEP (m/s)  = ";
    char buf[32];
    for (int i = 1; i <= NPD_CUR; ++i) {
        const vdp::Category c = vdp::method1({CATDIAM(i), CATGRAV(i), CATSTOP(i)}, a);
        std::snprintf(buf, sizeof buf, " %.8g", c.rd);
        rd_line += buf;
        std::snprintf(buf, sizeof buf, " %.8g", VDEPCAT(i));
        vd_line += buf;
        if (PARTDRYDEP) {
            fmt_write(unit(UNIT_PDEP), "(1X,I8,1X,I6,2X,I3,'  METHOD_1 ',4(2X,E12.6))", KURDAT,
                      ISRC, i, ra, c.rd, CATGRAV(i), VDEPCAT(i));
        }
    }
    FileUnit& out = unit(UNIT_OUT);
    out.write("");
    std::snprintf(buf, sizeof buf, " %.8g", ra);
    out.write(" RA (s/m)    = " + std::string(buf));
    out.write(rd_line);
    out.write(vd_line);
}

void gas_velocity(double dq, double ra) {
    const int landuse = GDLANUSE(vdp::flow_sector(FLOWVEC));
    const int season = GDSEASON(IMM);
    VDEPGAS = 0.0;
    if (!code_given(landuse, 9, "GDLANUSE") || !code_given(season, 5, "GDSEASON")) return;
    // A source without gas properties (possible only when its velocity is
    // never used) deposits nothing.
    if (!(PDIFF(ISRC) > 0.0 && HENRY(ISRC) > 0.0)) return;
    const vdp::LandUse u = vdp::land_use(landuse, season, GDFRAC2, GDFRAC5);
    vdp::GasHour h;
    h.season = season;
    h.ipcode = IPCODE;
    h.ihour = IHOUR;
    h.ccvr = CCVR;
    h.ta = TA;
    h.sfcrnet = SFCRNET;
    h.rain = PRATE + PRATEPRV1 + PRATEPRV2;
    h.satvap = SATVAP;
    h.rh = RH;
    h.dq = dq;
    h.soilfac = SOILFAC;
    h.ustar = FRICVEL;
    h.ra = ra;
    h.vair = VAIRHR;
    const vdp::GasVelocity g = vdp::gas(u, h, {PDIFF(ISRC), HENRY(ISRC), RCLI(ISRC), GDREACT});
    VDEPGAS = g.vdep;
    if (debugging()) {
        fmt_write(unit(UNIT_GDEP), "(1X,I8,1X,I6,4(2X,E12.6))", KURDAT, ISRC, g.ra, g.rb, g.rc,
                  VDEPGAS);
    }
}

}  // namespace

void VDP() {
    const bool gas = NPD_CUR == 0 && GASDRYDEP;
    if (gas && DO_GASDEPVD) return;
    const double p = vdp::pressure_kpa(SFCP);
    ZRDEP = 1.0 + ROUGHLEN;
    RH = vdp::clamp_rh(RH);
    const double dq = vdp::humidity_deficit(p, SATVAP, RH);
    const double ra = vdp::aerodynamic_resistance(ZRDEP, ROUGHLEN, MOLEN, FRICVEL);
    VAIRHR = vdp::kinematic_viscosity(p, TA);
    if (NPD_CUR > 0) {
        particle_velocities(ra);
    } else if (gas) {
        gas_velocity(dq, ra);
    }
}

void DRYDEP_SETUP() {
    if (NPD_CUR == 0 && DO_GASDEPVD && GASDRYDEP) {
        VDEPGAS = USERVD;
        // The flux is taken at the velocity's reference height, as for every
        // other source of the hour.
        ZRDEP = 1.0 + ROUGHLEN;
    } else if (PARTDRYDEP || (GASDRYDEP && NPD_CUR == 0)) {
        VDP();
    }
}

}  // namespace korvan
