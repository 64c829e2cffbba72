// Terms that every plume calculation takes per receptor: the terrain weight
// between the horizontal and the terrain-following plume (dividing-streamline
// height, fraction of the plume below it), the meander fraction between the
// coherent and the random plume, the lateral terms of the two plumes and the
// decay factor.
//
// Pure functions: the caller passes the source, receptor, hour and option
// values and stores the results; nothing here reads or writes the model
// state, allocates, reports a message or writes a debug record.
//
// Units: m, s, m/s; heights are above the source's base unless stated.
#pragma once

#include <string_view>

#include "common/array1.h"

namespace korvan::terms {

// Gridded profiles on the 87 heights GLEVHT, indexed from 1.
struct TerrainProfiles {
    const Array<double>& GPWS;  // wind speed (m/s)
    const Array<double>& GPPT;  // potential temperature (K)
    const Array<double>& GPTG;  // potential-temperature gradient (K/m)
};

struct CritdsIn {
    double HEARG;     // plume height (m)
    bool FLATSRC;     // the source is modelled as flat
    bool STABLE;      // the hour is stable
    bool ELEV;        // elevated terrain is on
    double RECZELEV;  // receptor ground elevation (m)
    double RECZHILL;  // receptor hill height scale (m)
    double ZS;        // source base elevation (m)
};

// Dividing-streamline height HCRIT (m above the source base): the height
// below which the stable flow lacks the kinetic energy to rise over the
// hill top HTOP = min(RECZHILL - ZS, RECZELEV + HEARG - ZS). 0 for a flat
// source, a convective hour, flat terrain or HTOP <= 0, and when the whole
// column from the ground up clears the top.
//
// Scanning down from HTOP, the balance point taken is the highest one: the
// lower end of the run of levels, contiguous from the top, whose kinetic term
// reaches the stability term; a profile whose balance changes sign twice
// (a low-level jet under a weak wind) therefore gets the streamline under the
// weak layer, not the one below the jet.
double CRITDS(const CritdsIn& in, const TerrainProfiles& p);

// The error function by the rational approximation with six coefficients
// (absolute error below 3e-7); exactly +-1 beyond |x| = 4.
double ERFX(double x);

struct Pfract {
    double PHEE;    // fraction of the plume below the dividing streamline
    bool EXCEEDED;  // the fraction came out above 1.01 and was set to 1 (message I405)
};

// Fraction of the plume of height HEARG and total sigma-z SZTOT below
// min(ZREFSTB, HCRIT), with the ground and the reflecting height ZREFSTB as
// mirrors. 0 unless the hour is stable and HCRIT > 0.
Pfract PFRACT(double HEARG, bool STABLE, double HCRIT, double ZREFSTB, double SZTOT);

// The limit on PHEE: above 1.01 it becomes 1 and is flagged; up to 1.01 it
// stays as computed.
Pfract limit_phee(double PHEE);

// Terrain weight of the horizontal plume state, 0.5 (1 + PHEE).
double FTERM(double PHEE);

struct Meander {
    double FRAN;    // meander fraction, 0 to 1 (at most FRANMAX with LOWWIND2)
    double UMEAN;   // mean transport speed (m/s)
    double TTRAV;   // travel time (s)
    double TRAN;    // time scale (s)
    double TOTKIN;  // total horizontal kinetic energy term UEF^2 (m2/s2)
    double SIGRAN;  // random kinetic energy term (m2/s2)
};

// Meander fraction for the effective wind speed UEF and sigma-v SVEF (m/s) at
// the radial distance DISTR (m); LOWWIND2 and FRANMAX are the options.
Meander MEANDR(double UEF, double SVEF, double DISTR, bool LOWWIND2, double FRANMAX);

// Lateral term (1/m) of the coherent plume with sigma-y SY at the crosswind
// distance YDIST; 0 once the exponent is at or below -50.
double FYPLM(double SY, double YDIST);

// Lateral term (1/m) of the random plume, spread evenly round the circle of
// radius DISTR.
double FYPAN(double DISTR);

struct DecayIn {
    double XARG;                // downwind distance (m)
    bool DFAULT;                // regulatory default option
    bool URBANOPT;              // urban modelling on
    std::string_view POLLUTID;  // pollutant identifier
    char URBFLAG;               // 'Y' for an urban source
    double DCAYCOEF;            // decay coefficient option (1/s)
    bool STABLE;                // the hour is stable
    double HS;                  // release height (m)
    double ZI;                  // mixing height (m)
    double UEFF;                // effective wind speed of the stable plume (m/s)
    double UEFFD;               // effective wind speed of the direct convective plume (m/s)
};

struct Decay {
    double DECAYF;    // decay factor, 0 to 1
    double DCAYCOEF;  // the coefficient used; under DFAULT it replaces the option's value
};

// Decay factor exp(-k x / u), with the exponent held at or above -50. Under
// the default option k is 4.81e-5 1/s for SO2 from an urban source when urban
// modelling is on, else 0.
Decay DECAY(const DecayIn& in);

}  // namespace korvan::terms
