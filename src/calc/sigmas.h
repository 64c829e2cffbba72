// Lateral and vertical dispersion coefficients of the plumes of the current
// source at a downwind distance: ambient, buoyancy-induced and initial parts,
// combined by root-sum-square. The drivers read and write the plume state;
// the formulas are pure functions below them.
#pragma once

namespace korvan {

// ---- Formulas (distances and heights in m, speeds in m/s) ------------------

// Ambient sigma-y of a plume at height he: stable plume or penetrated plume.
double sigy_elevated(double x, double sv, double u, double he, double zimch);
// Ambient sigma-y of the convective plume released at hs below zi.
double sigy_convective(double x, double sv, double u, double hs, double zi);
// Ambient sigma-z of the elevated stable plume before the surface blend; tg
// and pt the gradient and potential temperature at the plume height.
double sigz_elevated_stable(double x, double sw, double u, double tg, double pt, double hs,
                            double he, bool urban);
// Surface-layer sigma-z of a stable hour.
double sigz_surface_stable(double x, double ustar, double molen, double u);
// Surface-layer sigma-z of a convective plume whose centre of mass hcom lies
// in the surface layer.
double sigz_surface_convective(double x, double hcom, double zi, double molen, double ustar,
                               double u);
// Ambient sigma-z of the penetrated plume at height hepen.
double sigz_penetrated(double x, double sw, double u, double hepen);
// Buoyancy-induced sigma of a plume risen by `rise`.
double sigma_buoyancy(double rise);

// ---- Drivers on the plume state ---------------------------------------------

// Ambient sigma-y of the hour's plumes at XARG.
void SIGY(double XARG);
// Ambient sigma-z of the hour's plumes at XARG, with the surface-layer term.
void SIGZ(double XARG);
// Buoyancy-induced sigma-y and sigma-z from the plume rises.
void BID();
// Totals of the ambient, buoyancy-induced and initial parts.
void RMSSIG();
// Point source: ambient, buoyancy-induced (unless BIDOFF) and totals.
void PDIS(double XARG);
// PDIS without the sigma-y part: the vertical values and the totals, with the
// lateral ambient values left as they were (their totals are then stale).
void PDIS_SIGZ(double XARG);
// Volume source: ambient, initial dimensions and totals.
void VDIS(double XARG);

}  // namespace korvan
