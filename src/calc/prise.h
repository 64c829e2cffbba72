// Stack fluxes and plume rise of point sources: buoyancy and momentum fluxes,
// stack-tip downwash, the final (distance-independent) rise with the distance
// where it is reached, and the rise at a downwind distance on stable and
// convective hours.
//
// Pure functions: the caller passes the working source's parameters, the
// stack-height meteorology and the gridded profiles, and stores the results in
// its own records. Nothing here reads or writes the model state, allocates,
// reports a message or writes a debug record; the stable-rise iteration hands
// back its passes so that the caller can list them.
//
// Units: m, s, K, m/s; buoyancy flux m4/s3, momentum flux m4/s2, Brunt-Vaisala
// frequencies 1/s, potential-temperature gradients K/m.
#pragma once

#include <array>
#include <string_view>

#include "common/array1.h"

namespace korvan::prise {

inline constexpr double GRAV = 9.80616;  // gravity (m/s2) of the rise formulas

// Buoyancy and momentum fluxes of a stack.
struct Fluxes {
    double TS;     // absolute exit temperature (K), at least TA
    double FB;     // buoyancy flux (m4/s3), at least 1e-10
    double FM;     // momentum flux (m4/s2), at least 1e-10
    double VSTIP;  // exit velocity that stack-tip downwash uses (m/s)
};

// TS: the exit temperature as stored (K; negative is an excess over ambient,
// an input of 0 is stored as -1e-5); VS exit velocity (m/s); DS diameter (m);
// TA ambient temperature (K); SRCTYP the source type. A capped or horizontal
// stack ("POINTCAP", "POINTHOR") keeps its buoyancy flux and gets the momentum
// flux of a 0.001 m/s exit through the equivalent diameter.
Fluxes FLUXES(double TS, double VS, double DS, double TA, std::string_view SRCTYP);

// Release height (m) after stack-tip downwash for wind speed US and exit
// velocity VS (m/s), stack height HS and diameter DS (m); never below 0.
double HSPRIM(double US, double VS, double HS, double DS);

// The meteorology that stable rise uses (the rise fields of the stack-height
// record).
struct RiseMet {
    double URISE;    // wind speed (m/s)
    double TGRISE;   // potential-temperature gradient (K/m)
    double BVFREQ;   // Brunt-Vaisala frequency (1/s), at least 1e-10
    double BVFRISE;  // 0.7 BVFREQ (1/s)
};

// The rise meteorology at stack height from the stack-height wind speed USCAL,
// gradient DTHDZ and potential temperature PTSTK. A gradient at or below 0
// gives the frequency floor 1e-10.
RiseMet stack_rise_met(double USCAL, double DTHDZ, double PTSTK);

// Gridded profiles on the 87 heights GLEVHT, indexed from 1.
struct RiseProfiles {
    const Array<double>& GPWS;  // wind speed (m/s)
    const Array<double>& GPSV;  // sigma-v (m/s)
    const Array<double>& GPTG;  // potential-temperature gradient (K/m)
    const Array<double>& GPPT;  // potential temperature (K)
};

// The wind-speed minima options.
struct WindOptions {
    double SVMIN;  // minimum sigma-v (m/s)
    double WSMIN;  // minimum wind speed (m/s)
    bool VECTORWS;
    bool LOWWIND1;
    bool LOWWIND2;
};

// One pass of a stable-rise iteration: the rise meteorology averaged between
// stack height and the plume's mid-height ZPLM (m). Both stable iterations
// (the final rise of the source-hour and the rise at a distance) use it.
RiseMet rise_met_at(double ZPLM, double USCAL, double DTHDZ, double PTSTK, const RiseProfiles& p,
                    const WindOptions& o);

// Convergence test of the stable-rise iterations: the new estimate DHNEW is
// within 1 % of the previous one DHOLD. Equal estimates have converged, so a
// rise of 0 (the urban cap) ends the iteration instead of giving 0/0.
bool rise_converged(double DHOLD, double DHNEW);

// Direct (neutral) rise at distance X (m) by the two-thirds law with momentum,
// for fluxes FB, FM and wind speed URISE.
double CBLPRD(double X, double FB, double FM, double URISE);

// The part of a convective-hour plume released below ZI that penetrates the
// inversion above it: the buoyancy ratio of flux FB to the inversion strength
// (potential temperature PTZI and gradient PTGRADZI above ZI, wind URISE, depth
// ZI - HSTIP), the equilibrium-height ratio and the fraction 0 to 1.
struct Penetration {
    double BUOYRATIO;
    double EQRATIO;
    double PENFRAC;
};
Penetration PENFCT(double FB, double PTZI, double PTGRADZI, double URISE, double ZI, double HSTIP);
// The penetrated fraction for an equilibrium-height ratio: 0 below 2/3, 1 above 2.
double penetrated_fraction(double EQRATIO);

// Rise of the penetrated plume above HSTIP (m) for penetration fraction
// PENFRAC, equilibrium ratio EQRATIO and mixing height ZI (m).
double CBLPR3(double PENFRAC, double EQRATIO, double ZI, double HSTIP);

// Stable rise at distance X (m) with the rise meteorology URISE, BVFREQ,
// BVFRISE, at most DHFINAL.
double SBLRIS(double X, double FB, double FM, double URISE, double BVFREQ, double BVFRISE,
              double DHFINAL);

struct DistfIn {
    bool STABLE;     // the hour is stable (otherwise convective)
    double HS;       // stack height (m)
    double ZI;       // mixing height (m)
    double FB;       // buoyancy flux (m4/s3)
    double FM;       // momentum flux (m4/s2)
    double HSTIP;    // release height after stack-tip downwash (m)
    RiseMet met;     // current rise meteorology (BVFREQ, BVFRISE, URISE are read)
    double FRICVEL;  // friction velocity (m/s)
    bool URBLAYON;   // the urban boundary layer is in use for the source
};

struct FinalRise {
    double DHFINAL;  // final plume rise (m)
    double XFINAL;   // distance to final rise (m)
    double RISEDIR;  // the neutral rise evaluated on the way (m)
};

// Final rise and its distance. Stable hours and releases at or above ZI take
// the least of the stable, neutral-stable, neutral and calm limits (and the
// urban cap 1.25 ZI - HSTIP, 0 when HSTIP is already at or above 1.25 ZI);
// convective hours with HS < ZI take the direct rise at 3.5 x*.
FinalRise DISTF(const DistfIn& in);

// Rise at a distance. Fields that the hour's branch does not set keep the
// values the caller passes in.
struct Rise {
    double RISESTB;  // stable plume, or release at or above ZI (m)
    double RISEDIR;  // direct convective rise (m)
    double RISEIND;  // indirect convective rise term (m)
    double RISEPEN;  // penetrated-plume rise above HSTIP (m)
};

struct DeltahIn {
    double X;        // downwind distance (m)
    bool STABLE;     // the hour is stable (otherwise convective)
    double HS;       // stack height (m)
    double ZI;       // mixing height (m)
    double FB;       // buoyancy flux (m4/s3)
    double FM;       // momentum flux (m4/s2)
    double HSTIP;    // release height after stack-tip downwash (m)
    double DHFINAL;  // final rise (m)
    double XFINAL;   // distance to final rise (m)
    double USCAL;    // stack-height wind speed (m/s)
    double DTHDZ;    // stack-height potential-temperature gradient (K/m)
    double PTSTK;    // stack-height potential temperature (K)
    RiseMet met;     // current rise meteorology
    double CONVVEL;  // convective velocity scale (m/s)
    double PENFRAC;  // penetration fraction
    double EQRATIO;  // ratio of equilibrium rise to ZI - HSTIP
    Rise rise;       // the rise values before the call
};

// One pass of the stable iteration, for the caller's debug listing.
struct RisePass {
    double DHOLD;    // previous estimate (m)
    double RISESTB;  // new estimate (m)
    double ZPLM;     // height of the rise meteorology (m)
    double URISE;    // wind speed of the pass (m/s)
    double TGRISE;   // gradient of the pass (K/m)
};

struct Deltah {
    Rise rise;    // the rise values after the call
    RiseMet met;  // rise meteorology after the call (stack-height values after a stable iteration)
    int passes;   // passes of the stable iteration (0 when none ran)
    // False when five passes did not converge and the mean of the last two was taken.
    bool converged;
    // The iterated rise before the neutral and final caps (m); RISESTB when no iteration ran.
    double RISEITER;
    std::array<RisePass, 5> pass;
};

// Plume rise at distance X. Stable hour or release at or above ZI: DHFINAL
// from XFINAL on; before it the stable rise iterated on the meteorology at
// the plume's mid-height (at most five passes), then capped by the neutral
// rise with USCAL and by DHFINAL. Convective hour with HS < ZI: direct,
// indirect and (PENFRAC > 0) penetrated rise, with no cap at XFINAL.
Deltah DELTAH(const DeltahIn& in, const RiseProfiles& p, const WindOptions& o);

}  // namespace korvan::prise
