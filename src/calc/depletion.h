// Plume depletion: the dry and wet factors by which a depositing plume's
// concentration and deposition are scaled at a downwind distance.
//
// The wet factor is the decay of the scavenging rate over the travel time.
// The dry factor is exp(-vd I), with I the integral from 1 m to the distance
// of the plume's vertical term at the deposition reference height over the
// wind speed; I is taken by a two-point Gauss rule, or by Romberg
// extrapolation of trapezoid sums under ROMBERG. The quadratures and the
// factors are pure functions of an integrand; the model's integrand (F2INT)
// recomputes the current source's plume at each point and so rewrites the
// plume working values: every caller takes the factors before it computes
// the plume at the receptor.
#pragma once

#include <span>

#include "calc/areain.h"

namespace korvan {

// ---- Quadratures and factors (pure) -------------------------------------------

// Two-point Gauss-Legendre integral of f from a to b; f(m + c) first.
double QG2D2(double a, double b, ScalarFn f);

// Integral of f from a to b by trapezoid sums with Romberg extrapolation:
// relative tolerance tol, at most n levels, work holds n values. status 0
// when a test stopped it (or both end values summed to 0), 2 when all n
// levels were used; level the last level reached.
double QATR2(double a, double b, double tol, int n, ScalarFn f, int& status, int& level,
             std::span<double> work);

// The dry factor exp(-E) of the exponent E = vd I, E limited to 0..50: a
// factor stays in exp(-50)..1, and an exponent that is not a number (an
// undefined velocity or integral) depletes nothing.
double dry_depletion(double vd, double integral);
// The wet factor exp(-x rate / u) over the distance x at wind speed u; 1 on a
// dry hour (rate 0) and whenever the exponent is not a positive number.
double wet_depletion(double x, double rate, double u);

// The dry factor of velocity vd at distance XARG: the integral of the
// integrand from 1 m to XARG, by the Romberg rule when romberg is on.
double DEPLETE(double vd, double XARG, bool romberg, ScalarFn integrand);

// The fraction of the way along the path from the source to the receptor at
// distance x of an integral taken to xdepl, for a receptor at distance xeval:
// x over the larger of the two, kept in 0..1. An area source takes its
// depletion at a distance of its own while its receptor lies at the
// centroid's distance, which is 0 at the centroid and negative inside.
double path_fraction(double x, double xeval, double xdepl);

// ---- On the model state ---------------------------------------------------------

// The integrand at distance x: the current source's plume recomputed at x
// and reduced to its vertical term at the deposition reference height over
// the wind speed (s/m2), the terrain taken along the path to the receptor.
double F2INT(double x);

// The dry and wet factors of each particle category of the current source
// at distance XARG (CATDRYDEPL, CATWETDEPL); nothing without categories.
void PDEP(double XARG);
// The dry and wet factors of a gas at distance XARG (GASDRYDEPL, GASWETDEPL).
void PDEPG(double XARG);
// The factors of the current source at distance XARG as every plume path
// takes them: a gas with gas deposition by PDEPG, a particle source with
// particle deposition by PDEP; every other factor 1.
void source_depletion(double XARG);

}  // namespace korvan
