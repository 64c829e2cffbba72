// Wet scavenging of the current source for the hour: a gas by drop absorption
// (the time a falling drop needs to approach equilibrium against its fall
// time through the scavenging layer), particles by the collision efficiency
// of a drop of the hour's mean size (Brownian diffusion, interception and
// inertial impaction).
#pragma once

namespace korvan {

// The scavenging terms of source ISRC for the hour from PRATE, TA and ZSUBP:
// GSCVRT, GSCAVF and GSCAVH for a gas, PSCVRT, PCOLLEFF and PWASHOUT per
// category, with the debug records when DBGMODEL or DEPOSDBG is on. A particle
// source needs VDP's SCHMIDT and VAIRHR of the same hour.
void SCAVRAT();

// The wet flux term of a gas plume of weight ADJ in the hour's rain, written
// out from GSCAVF and GSCAVH as the plume formulas take it (it equals
// ADJ x GSCVRT but for rounding); 0 where the source is not scavenged.
double gas_wet_term(double ADJ);

namespace scav {

// Mean drop radius (cm) at precipitation rate p (mm/h).
double drop_radius(double p);
// Terminal velocity of the drop (m/s).
double drop_velocity(double p);
// Ventilation factor of a drop of radius a (cm).
double ventilation_factor(double a);

struct Gas {
    double gscvrt = 0.0;  // 1/s
    double gscavf = 0.0;  // fraction of equilibrium reached, at most 1
    double gscavh = 0.0;  // phase partition factor
};
struct GasInput {
    double p = 0.0;       // mm/h, > 0
    double ta = 0.0;      // K
    double henry = 0.0;   // Henry's law coefficient (gas/liquid)
    double pdiff = 0.0;   // diffusivity in air (m2/s)
    double pdiffw = 0.0;  // diffusivity in water (m2/s)
    double zsubp = 0.0;   // depth of the scavenging layer (m)
};
Gas gas(const GasInput& g);

struct Particle {
    double pscvrt = 0.0;   // 1/s
    double colleff = 0.0;  // collision efficiency, at most 1
    double washout = 0.0;  // washout coefficient
};
struct ParticleInput {
    double diam_um = 0.0;  // diameter (micrometres)
    double vgrav = 0.0;    // settling velocity (m/s)
    double tstop = 0.0;    // stopping time (s)
    double dens = 0.0;     // density (g/cm3)
    double schmidt = 0.0;  // Schmidt number
};
struct Rain {
    double p = 0.0;      // mm/h, > 0
    double vair = 0.0;   // kinematic viscosity of air (m2/s)
    double zsubp = 0.0;  // m
};
Particle particle(const ParticleInput& c, const Rain& r);

}  // namespace scav
}  // namespace korvan
