// The plume of a point or volume source at the current receptor, and the
// record-reading forms of the plume-rise and terrain/meander/decay formulas
// that the drivers and the plume evaluation call.
#pragma once

#include <span>

#include "common/units.h"

namespace korvan {

// ---- Plume rise on the working source's records ----------------------------

// Buoyancy and momentum fluxes FB, FM and the absolute exit temperature of the
// working source; returns the exit velocity that stack-tip downwash uses.
double FLUXES();
// Final rise DHFINAL and its distance XFINAL from the current rise meteorology.
void DISTF();
// Plume rise at distance X: RISESTB, or RISEDIR, RISEIND and RISEPEN.
void DELTAH(double X);

// ---- Terrain, meander and decay on the receptor's records ------------------

// Dividing-streamline height HCRIT for the plume height HEARG.
void CRITDS(double HEARG);
// PHEE for the plume height HEARG; I405 when it exceeds 1.01 (not on replay).
void PFRACT(double HEARG);
// FOPT from PHEE.
void FTERM();
// Meander fraction at DISTR for the effective wind UEF and sigma-v SVEF.
void MEANDR(double UEF, double SVEF, double& FRAN);
// Lateral term of the coherent plume of sigma-y SY at YDIST.
void FYPLM(double SY, double& FYOUT);
// Lateral term of the random plume at DISTR.
void FYPAN(double& FYOUT);
// Decay factor DECAYF at distance XARG; under DFAULT the coefficient used is
// stored in DCAYCOEF.
void DECAY(double XARG);

// ---- The plume at a receptor ------------------------------------------------

// The effective meteorology of a point plume back at the stack-height values:
// a plume evaluation starts from them. With `convective`, also the direct,
// indirect and penetrated plumes'.
void stack_effective_met(bool convective);

// Values per output type (CONC, DEPOS, DDEP, WDEP of the selected types) of
// the working source at the current receptor, evaluated at distance XARG as
// the coherent (COHERENT true) or the random plume. KOROUT holds NUMOTYP
// elements.
void KORCALC(double XARG, bool COHERENT, std::span<double> KOROUT);
// The same for a volume source: no plume rise, the initial size in the
// dispersion, nothing inside the exclusion radius VOLEXCL around the source.
void VOLCALC(double XARG, bool COHERENT, std::span<double> KOROUT);
// The values of an area source taken as a point plume of no rise at its
// centroid, from the plume state and lateral terms the caller prepared.
void AREA_POINT_VALUES(double XARG, std::span<double> KOROUT);
// Values per output type from the plume state the caller prepared; ADJ the
// factor on every output, VDINP the dry deposition velocity, KITER the
// particle category (0 for a gas).
void KOR_PCHI(double XARG, double ADJ, double VDINP, int KITER, std::span<double> KOROUT);
// The model debug listing of one plume evaluation at the current receptor;
// CHIVAL is the evaluation's value of the first output type.
void DEBOUT(double CHIVAL);
// Model debug records of the stable-rise iteration: one pass, and the mean
// rise taken when five passes do not converge.
void debug_rise_pass(FileUnit& u, int pass, double dhold, double dhnew, double zplm, double urise,
                     double tgrise);
void debug_rise_failed(FileUnit& u, double dh);
// The plumes' heights and effective meteorology at XARG: the effective heights
// (on a convective hour with the distribution of the stack values), the
// values averaged over the layer to the receptor (IBLVAL), and on a
// convective hour the distribution and heights again from those values.
void EFFECTIVE_PLUME(double XARG, bool convective);
// The settled plume heights HESETL (and HEPSETL of a penetrated plume) for
// the settling ZSETTLE, their reflecting heights at XARG with the release's
// sigma-z terms SZB1, SZB2 (and SZBPEN of the penetrated plume), and the
// terrain weight FOPT at HESETL.
void SETTLED_PLUME(double XARG, bool convective, bool penetrated, double SZB1, double SZB2,
                   double SZBPEN);
// The plumes' vertical terms at ZARG above the source base (ZEVAL): FZPLUME of
// the stable plume, or FZDIR, FZIND and FZPEN of a convective hour's plumes.
void VERTICAL_TERMS(double ZARG, bool convective);
// Plume value at ZARG above the source base, before the unit factor.
void CPLUME(double ZARG, double& COUT);
// Effective plume heights at distance XARG.
void HEFF(double XARG);
// Centre-of-mass height HCOM, ZINTERP and SFCPLUME at distance XARG.
void CENTROID(double XARG);
// Reflecting height of the stable plume of height HEARG at XARG, with the
// further sigma-z parts SZB1 and SZB2; also stores the surface term in SZSFC.
void REFL_HT(double HEARG, double XARG, double SZB1, double SZB2, double& HSBLOUT);

}  // namespace korvan
