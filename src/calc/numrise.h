// Numerical rise of a point-source plume near a building: the plume's mass,
// momentum and heat equations integrated step by step along the trajectory in
// the hour's gridded profiles, with the wind slowed in the wake, the centre
// line moved by the streamlines over and behind the building and the wake's
// extra entrainment. The rise also builds the wake tables where the plume
// meets the wake and estimates the fraction captured in the cavity.
//
// Pure functions on the caller's WakeData and working storage; no messages and
// no report lines (a step limit that is exceeded comes back as a status).
#pragma once

#include <array>

#include "calc/prime.h"
#include "calc/prise.h"
#include "calc/wake_tables.h"
#include "common/array1.h"

namespace korvan::prime {

// The gridded profiles and options that the ambient values of the rise read.
struct Ambient {
    const Array<double>* GPWS;   // wind speed (m/s)
    const Array<double>* GPSV;   // sigma-v (m/s)
    const Array<double>* GPTG;   // potential-temperature gradient (K/m)
    const Array<double>* GPPT;   // potential temperature (K)
    const Array<double>* GPRHO;  // air density (kg/m3)
    double BASELEV;              // base elevation of the met site (m)
    prise::WindOptions wind;     // minima and wind-speed options
};

// Ambient values at a height above the stack base.
struct AmbientAt {
    double UA;    // wind speed (m/s)
    double RA;    // air density (kg/m3)
    double TA;    // temperature (K)
    double DUDZ;  // wind shear (1/s)
    double DPDZ;  // potential-temperature gradient (K/m)
};
AmbientAt ZMET(const Ambient& a, double Z);

// State of the plume at the current point of the trajectory.
struct Plume {
    double S = 0.0;    // arc length (m)
    double X = 0.0;    // downwind distance from the stack (m)
    double Y = 0.0;    // crosswind displacement (m)
    double Z = 0.0;    // centre-line height without the streamline adjustment (m)
    double R = 0.0;    // radius (m)
    double U = 0.0;    // downwind velocity (m/s)
    double V = 0.0;    // crosswind velocity (m/s), always 0
    double W = 0.0;    // vertical velocity (m/s)
    double USC = 0.0;  // speed along the axis (m/s)
    double PHI = 0.0;  // inclination of the axis (rad)
    double DEN = 0.0;  // density (kg/m3)
    double TP = 0.0;   // temperature (K)
};

// Integration vector: mass flux over pi, excess horizontal momentum, vertical
// momentum, excess heat, Z, X, Y.
using Flux7 = Table1<7>;
Flux7 LUMP(const Plume& p, double UA, double TA);
void UNLUMP(Plume& p, const Flux7& F, double UA, double TA, double RA);
Flux7 RATE(const Plume& p, double UA, double DUDZ, double RA, double DPDZ, double TA,
           double DRDX);

// Slope dz/dx of the streamlines at (x, y, z) relative to the building.
double ZSTREAM(double HB, double WB, double LB, double R, double LR, double HR, double x,
               double y, double z);

// Wind-speed factor in the wake and its vertical gradient (1/m) at (x, y, z)
// relative to the building: exactly 1 and 0 outside the wake, at least 0.01
// inside.
struct WakeFactor {
    double UFAC;
    double DUFAC;
};
WakeFactor WAKE_U(const WakeData& w, double x, double y, double z);

// erf(A) - erf(B), with the tails taken from erfc where the difference of two
// values near 1 would lose its digits.
double ERFDIF(double A, double B);

// The stack and its release.
struct StackRelease {
    double HS;     // stack height (m)
    double RS;     // stack radius (m)
    double TS;     // exit temperature (K)
    double WS;     // exit velocity (m/s)
    bool CAPPED;   // capped stack
    bool HORIZ;    // horizontal release
    double CAPF;   // capped-stack factor
};

// Step length and largest arc length of one rise (m); the model's values
// unless a caller changes them.
struct RiseConstants {
    double DSTEP = prime::DSTEP;
    double SMAX = prime::SMAX;
};

// Working storage of the rise, kept by the caller between source-hours. The
// step arrays are read from index 1; index 0 holds the start point for a rise
// that keeps no step.
struct RiseWork {
    std::array<double, MXNW + 1> XNW, YNW, ZNW, RNW;
    DfsnWork dfsn;
};

// The result of one rise, with the values the debug listing shows.
struct RiseResult {
    int IERR = 0;        // 0, or 1 when more than MXNW steps were kept
    int NN = 0;          // kept steps, including the level extension
    bool INWAKE = false; // the plume met the wake
    int NWAKOUT = 0;     // wake-table entries after the wake was met
    double FB = 0.0;     // buoyancy flux (m4/s3)
    double FM = 0.0;     // momentum flux (m4/s2)
    double XNF = 0.0;    // neutral distance to final rise (m)
    double ZNF = 0.0;    // neutral final rise (m)
    double DS0 = 0.0;    // the entry step (m)
    double DSFIRST = 0.0;  // the first step, shorter than DS0 for a small rise (m)
    double XLOOP = 0.0;  // x at the end of the step loop (m)
    double XEND = 0.0;   // end of the tabulated range (m)
    double XFIN = 0.0, YFIN = 0.0, ZFIN = 0.0, RFIN = 0.0;  // last tabulated point
    double ZCUMUL = 0.0; // cumulative streamline adjustment (m)
    double XI = 0.0;     // where the plume met the wake, from the upwind face (m)
    double SZI = 0.0, SYI = 0.0;  // plume sigmas there (m)
    // Cavity capture.
    double XBSTART = 0.0, XBEND = 0.0, FQCSTEP = 0.0, FRACTZ0 = 0.0, XB85 = 0.0;
    int FQCNSTEP = 0;
    double FQCXMAX = 0.0, FZMAX = 0.0;
    Plume last;          // plume state at the end of the step loop
};

// Values of one integration step for the debug listing: the plume after the
// corrector, the local ambient values used there, the streamline slope along
// the arc last computed, the position code and the adjusted height.
struct StepRow {
    int NN;
    const Plume* p;
    double UA, RA, TA, DUDZ, DPDZ;
    double DZDS;
    int IPOS;
    double ZP;
};
// Where the plume met the wake, for the debug listing.
struct WakeEntry {
    double X, Y, Z, ZADJ;  // position, height without and with the streamline adjustment (m)
    double DS, U, W;       // step (m) and velocities (m/s)
    double XI, PHI;        // distance from the upwind face (m) and inclination (rad)
    double SZI, SYI;       // plume sigmas there (m)
};
// Receiver of the rise's intermediate values for the model debug listing.
// Passed to NUMRISE only when that listing is written; it sees the values and
// changes none.
class RiseDebug {
public:
    virtual void start(const RiseResult& r) = 0;        // fluxes and first step set
    virtual void step(const StepRow& row) = 0;          // each kept step of the loop
    virtual void wake_entry(const WakeEntry& e) = 0;    // the plume met the wake
    // A table build: the first from the wake entry, the second from the
    // finished trajectory.
    virtual void tables(const DfsnInfo& info, const WakeData& w, bool rebuilt) = 0;
    virtual void summary(const RiseResult& r, const WakeData& w) = 0;  // after the capture estimate

protected:
    ~RiseDebug() = default;
};

// Builds the trajectory table from the NN kept steps of the work arrays and
// the last point.
void trajectory_table(const RiseWork& k, int NN, double XFIN, double YFIN, double ZFIN,
                      double RFIN, Trajectory& t);

// The numerical rise of a source-hour. WAKE_INI must have started w. Fills t,
// the wake and cavity tables and FQCAV of w. When more than MXNW steps would
// be kept, returns IERR 1 at once with no table and no capture estimate.
RiseResult NUMRISE(WakeData& w, const Ambient& a, const WakeMet& m, const StackRelease& s,
                   Trajectory& t, RiseWork& k, const RiseConstants& c = {},
                   RiseDebug* dbg = nullptr);

}  // namespace korvan::prime
