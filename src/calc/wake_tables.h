// Dispersion of the primary plume and the cavity source through a building
// wake: ambient sigmas of the downwash model, wake turbulence and its decay,
// the sigma tables of a source-hour and the sigmas at any distance.
//
// Pure functions on the caller's WakeData (calc/prime.h) and meteorology.
#pragma once

#include <array>

#include "calc/prime.h"
#include "common/array1.h"

namespace korvan::prime {

// The hour's meteorology that the wake dispersion reads.
struct WakeMet {
    bool STABLE;     // stable hour (otherwise convective)
    double UEFF;     // effective wind speed (m/s)
    double SVEFF;    // effective sigma-v (m/s)
    double SWEFF;    // effective sigma-w (m/s)
    double TGEFF;    // effective potential-temperature gradient (K/m)
    double ZI;       // mixing height (m)
    double ZIMCH;    // mechanical mixing height (m)
    double FRICVEL;  // friction velocity (m/s)
    double MOLEN;    // Monin-Obukhov length (m)
    bool URBLAYON;   // urban profiles in use
    const Array<double>* GPPT;  // gridded potential temperature (K), 87 levels
};

// Ambient sigma-z at downwind distance X for a plume at height Z, with its
// parts: the elevated stable sigma before the surface blend and the
// surface-layer term (0 when not used).
struct SigzParts {
    double SZ;
    double SZAMBEL;
    double SZSFC;
};
SigzParts SIGZPR(const WakeMet& m, double X, double Z);
// Ambient sigma-y at downwind distance X for a plume at height Z.
double SIGYPR(const WakeMet& m, double X, double Z);

// Vertical and lateral turbulence intensities in the wake at X from the
// upwind face of a building of length XLB and scale RB.
struct Intensity {
    double TIZ;
    double TIY;
};
Intensity WAKE_TURB(const WakeMet& m, double X, double XLB, double RB);

// WAKE_XA2 of calc/prime.h with each distance capped at XWAKEMAX scale
// lengths beyond the downwind face.
WakeDecay WAKE_XA(const WakeMet& m, double XLB, double RB);

// Growth of the sigmas from XOLD to X (from the upwind face) under intensities
// TIZ, TIY; XD ends the linear-growth range; ZK, YK are the growth
// coefficients, set when the step crosses XD.
struct SigStep {
    double SZ;
    double SY;
    double DSZ;  // d sigma-z / dx over the step
};
SigStep WAKE_SIG(double X, double XD, double XOLD, double TIZ, double TIY, double SZOLD,
                 double SYOLD, double HB, double WB, double RB, double& ZK, double& YK);

// Trajectory table of the numerical rise: distance from the stack, crosswind
// displacement, plume height above the stack base and radius (m).
struct Trajectory {
    int NTR = MXWTAB;
    Table1<MXWTAB> XTR, YTR, ZTR, RTR;
};

// Plume height of the trajectory table at downwind distance X (m).
double NUMGRAD(const Trajectory& t, double X);

// Working storage of the table builders (4999 usable points).
inline constexpr int MXDFSN = 4999;
struct DfsnWork {
    std::array<double, MXDFSN> XW, SZW, SYW, DRW, SZCW, SYCW;
};

// What a table build did, for the caller's debug listing.
struct DfsnInfo {
    WakeDecay xa{};  // decay distances (capped) from the upwind face (m)
    double XI = 0.0;    // where the plume met the wake, from the upwind face (m)
    double XBC = 0.0;   // start of the cavity source from the upwind face (m)
    double XDC = 0.0;   // end of its linear growth (m)
    bool LWAK = false;  // the primary plume is altered by the wake
    bool LCAV = false;  // there is a cavity source
    int NWS = 0;        // leading primary points that only hold initial values
    int NCS = 0;        // same for the cavity source
    int N = 0;          // computed points
};

// Wake and cavity tables for a plume that meets the wake XI from the upwind
// face with sigmas SZI, SYI at plume height ZPLUME.
DfsnInfo WAKE_DFSN(WakeData& w, const WakeMet& m, double XI, double SZI, double SYI,
                   double ZPLUME, DfsnWork& work);
// The same with the plume height taken from the finished trajectory.
DfsnInfo WAKE_DFSN2(WakeData& w, const WakeMet& m, double XI, double SZI, double SYI,
                    const Trajectory& t, DfsnWork& work);

// Growth rate of the plume radius from the wake table at distance X from the
// stack; 0 outside the table.
double WAKE_DRDX(const WakeData& w, double X);

// Sigmas at distance X from the stack of the primary plume at height HS + DH
// (without the buoyancy term DH / 3.5 when NOBID) and of the cavity source.
struct WakeSigmas {
    double SZ;
    double SY;
    double SZC;
    double SYC;
};
WakeSigmas WAKE_XSIG(const WakeData& w, const WakeMet& m, double X, double HS, double DH,
                     bool NOBID);

}  // namespace korvan::prime
