// The deposition constants that VDP1 derives from the SO deposition inputs,
// as pure functions.
#pragma once

namespace korvan::deposition {

// Settling of one particle category.
struct Settling {
    double cunningham = 1.0;  // Cunningham slip correction factor
    double vgrav = 0.0;       // gravitational settling velocity (m/s)
    double tstop = 0.0;       // stopping time (s)
};

// The settling of a particle of diameter diam_um (micrometres) and density
// dens (g/cm3): the Stokes velocity with the slip correction for a mean free
// path of air of 6.5e-6 cm, air density 0.0012 g/cm3 and 18 times the dynamic
// viscosity of air 0.003258 g/(cm s). A particle no denser than air does not
// settle. A diameter of 0 or less (an input error, reported where it is
// read) has no settling and no correction.
Settling particle_settling(double diam_um, double dens);

// Gas properties as the deposition calculation takes them.
struct GasSI {
    double pdiff = 0.0;   // diffusivity in air (m2/s)
    double pdiffw = 0.0;  // diffusivity in water (m2/s)
    double rcli = 0.0;    // cuticular resistance (s/m)
};

// The gas properties given in cm2/s, cm2/s and s/cm, in SI units.
GasSI gas_to_si(double pdiff_cm2s, double pdiffw_cm2s, double rcli_scm);

}  // namespace korvan::deposition
