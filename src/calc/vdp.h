// Dry deposition velocities of the current source for the hour: particles by
// a resistance model with gravitational settling (size categories, or a fine
// fraction and a mean diameter), gases by aerodynamic, quasi-laminar and canopy
// resistances from land use, season and the gas's properties.
//
// A friction velocity of 0 is a valid hour: every resistance that divides by
// it is then infinite, and the velocities take their limits: settling plus
// phoretic velocity for a category, (1 - f) 0.002 m/s for a fine-fraction
// source, 0 for a gas.
#pragma once

namespace korvan {

// The velocities of source ISRC for the hour (VDEPCAT and SCHMIDT per
// category, or VDEPGAS), ZRDEP, VAIRHR and RH clamped to 5..100, with their
// debug records when DBGMODEL or DEPOSDBG is on.
void VDP();
// A driver's dry deposition step for source ISRC: a gas source with the one
// user velocity (GASDEPVD) takes it, at the reference height 1 + z0 that VDP
// would give; otherwise VDP runs when particle dry deposition is in use, or
// gas dry deposition for a gas source.
void DRYDEP_SETUP();

namespace vdp {

inline constexpr double KARMAN = 0.4;

// Surface pressure (kPa) from SFCP (mb); 100 kPa when that is below 10 kPa (missing).
double pressure_kpa(double sfcp);
// Relative humidity limited to 5..100 %.
double clamp_rh(double rh);
// Humidity deficit (g/kg) at pressure p (kPa), saturation vapour pressure es
// (kPa) and relative humidity rh (%); 0.001 when saturated or below.
double humidity_deficit(double p, double es, double rh);
// Aerodynamic resistance (s/m) between z0 and z; infinite when ustar is 0.
double aerodynamic_resistance(double z, double z0, double molen, double ustar);
// Kinematic viscosity of air (m2/s) at pressure p (kPa) and temperature ta (K).
double kinematic_viscosity(double p, double ta);
// Cunningham slip correction of a particle of diameter diam_um (micrometres).
double cunningham(double diam_um);
// Schmidt number of a particle: viscosity over its Brownian diffusivity.
double particle_schmidt(double diam_um, double ta, double vair);

// One size category: the deposition-layer resistance and the velocity.
struct Category {
    double schmidt = 0.0;
    double rd = 0.0;    // deposition-layer resistance (s/m)
    double vdep = 0.0;  // m/s
};
struct CategoryInput {
    double diam_um = 0.0;  // diameter (micrometres)
    double vgrav = 0.0;    // settling velocity (m/s)
    double tstop = 0.0;    // stopping time (s)
};
struct ParticleAir {
    double ta = 0.0;     // K
    double vair = 0.0;   // m2/s
    double ustar = 0.0;  // m/s
    double wstar = 0.0;  // m/s
    double ra = 0.0;     // s/m
    double vphor = 0.0;  // phoretic velocity (m/s)
};
Category method1(const CategoryInput& c, const ParticleAir& a);

// A source given by its fine mass fraction: the fine-particle resistance and
// the velocity, with 0.002 m/s as the coarse fraction's settling.
struct FineFraction {
    double schmidt = 0.0;
    double rp = 0.0;    // s/m
    double vdep = 0.0;  // m/s
};
FineFraction method2(double fine, double diam_um, double molen, const ParticleAir& a);

// The resistances and factors of one land use (1..9) in one season (1..5).
struct LandUse {
    double ri = 0.0;    // stomatal
    double rcls = 0.0;  // lower canopy, sulphur-like
    double rclo = 0.0;  // lower canopy, ozone-like
    double rac = 0.0;   // in-canopy aerodynamic
    double rgss = 0.0;  // ground, sulphur-like
    double rgso = 0.0;  // ground, ozone-like
    double lai = 0.0;   // leaf area index
    double g = 0.0;     // seasonal factor
    double c = 0.0;     // light constant
};
LandUse land_use(int landuse, int season, double frac2, double frac5);
// The 10-degree sector (1..36) of a flow direction in 0..360 degrees.
int flow_sector(double flowvec);

struct GasHour {
    int season = 0;        // season code 1..5
    int ipcode = 0;        // precipitation code
    int ihour = 0;         // hour of the day
    int ccvr = 0;          // cloud cover (tenths)
    double ta = 0.0;       // K
    double sfcrnet = 0.0;  // net radiation (W/m2)
    double rain = 0.0;     // precipitation of this and the two previous hours (mm/h)
    double satvap = 0.0;   // kPa
    double rh = 0.0;       // %, clamped
    double dq = 0.0;       // humidity deficit (g/kg)
    double soilfac = 0.0;  // soil-moisture factor
    double ustar = 0.0;    // m/s
    double ra = 0.0;       // aerodynamic resistance (s/m)
    double vair = 0.0;     // m2/s
};
struct GasProperties {
    double pdiff = 0.0;  // diffusivity in air (m2/s)
    double henry = 0.0;  // Henry's law coefficient
    double rcli = 0.0;   // cuticle resistance (s/m)
    double react = 0.0;  // reactivity f0
};
struct GasVelocity {
    double ra = 0.0;    // aerodynamic resistance after the dew rule (s/m)
    double rb = 0.0;    // quasi-laminar resistance (s/m)
    double rc = 0.0;    // canopy resistance (s/m)
    double vdep = 0.0;  // m/s
};
GasVelocity gas(const LandUse& u, const GasHour& h, const GasProperties& p);

}  // namespace vdp
}  // namespace korvan
