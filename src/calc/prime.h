// Building downwash: constants, the wake and cavity description of one
// source-hour, where a point lies relative to the building and its wake, and
// the weight that blends the downwash value with the plain plume value.
//
// Pure functions on an explicit WakeData record: the caller owns the record of
// the current source-hour and passes the meteorology. Nothing here reads or
// writes the model state, allocates or writes a report line.
//
// Coordinates: x downwind, y crosswind, z above the stack base (m). Routines
// that work relative to the building take x from the building's upwind face
// (source distance minus XADJ) and y from its centre line (minus YADJ).
#pragma once

#include <array>

namespace korvan {

// Sets the numerical constants of the downwash model. The constants below are
// fixed at compile time, so there is nothing left to set; the main program
// still calls both at start-up.
void NUMPR1();
// Sets the fixed parameters of the downwash model (after NUMPR1).
void PRIME1();

namespace prime {

// Fixed-length table read from index 1, like the model's other arrays.
template <int N>
struct Table1 {
    std::array<double, N> v{};
    constexpr double& operator()(int i) { return v[static_cast<std::size_t>(i - 1)]; }
    constexpr double operator()(int i) const { return v[static_cast<std::size_t>(i - 1)]; }
    static constexpr int size() { return N; }
};

// Sizes.
inline constexpr int MXWTAB = 50;  // wake, cavity and trajectory tables
inline constexpr int MXNW = 5000;  // integration steps kept by the numerical rise

// Wake-turbulence constants.
inline constexpr double FLOORFAC = 1.3;
inline constexpr double XWAKEMAX = 15.0;
inline constexpr double IZREF = 0.06;
inline constexpr double IYREF = 0.08;
inline constexpr double WFACZ = 1.7;
inline constexpr double WFACY = 1.7;
inline constexpr double DUAMAX = 0.7;
inline constexpr double DECAYEXP = 0.6666666666666666;
inline constexpr double DECAYINV = 1.5;

// Constants of the numerical plume rise. DSTEP and SMAX may be changed for one
// rise through RiseConstants (numrise.h); these are the model's values.
inline constexpr double GRAVITY = 9.80616;
inline constexpr double ZFLOOR = 0.001;
inline constexpr double DSTEP = 1.0;
inline constexpr double SMAX = 5000.0;
inline constexpr double RADCOEF = 9.1e-11;
inline constexpr double ADIABLAPSE = 0.00977;

// Position codes of a point relative to the building.
inline constexpr int POS_BUILDING = 1;  // inside the building
inline constexpr int POS_CAVITY = 2;    // inside the recirculation cavity
inline constexpr int POS_WAKE = 3;      // inside the wake, outside the cavity
inline constexpr int POS_OUTSIDE = 4;   // outside the wake, upwind, or no building

// Building, wake and cavity of the current source and hour.
struct WakeData {
    int NWAK = 1;       // entries in the wake tables
    int NCAV = 1;       // entries in the cavity tables
    double HB = 0.0;    // building height (m); 0 when there is no building
    double WB = 0.0;    // projected width across the wind (m)
    double LB = 0.0;    // length along the wind (m)
    double RSCALE = 0.0;  // wake scale length (m); 0 without a building
    double HR = 0.0;    // maximum cavity height (m)
    double LR = 0.0;    // downwind cavity length from the downwind face (m)
    double LC = 0.0;    // roof cavity length (m)
    double XADJ = 0.0;  // stack to the building's upwind face, along the wind (m)
    double YADJ = 0.0;  // crosswind offset of the building centre line (m)
    double UBLDG = 0.0;   // wind speed at building height (m/s)
    double USTACK = 0.0;  // wind speed at stack height (m/s)
    // Wake table of the primary plume: distance from the stack, sigma-z,
    // sigma-y, growth rate of the plume radius.
    Table1<MXWTAB> XWAK, SZWAK, SYWAK, DRWAK;
    // Table of the cavity source.
    Table1<MXWTAB> XCAV, SZCAV, SYCAV;
    double FQCAV = 0.0;  // fraction of the plume captured in the cavity
    double VSIGY = 0.0, VSIGZ = 0.0;    // virtual-source sigmas, primary plume (m)
    double VSIGYC = 0.0, VSIGZC = 0.0;  // virtual-source sigmas, cavity source (m)
};

// Wake and cavity scales of a building.
struct WakeScales {
    double HB;      // building height as used (0 when there is no building)
    double RSCALE;  // scale length (m)
    double HR;      // maximum cavity height (m)
    double LR;      // downwind cavity length (m)
    double LC;      // roof cavity length (m)
};

// Scales of a building HB high, WB wide and LB long. A building without
// height or width has no wake: all scales 0 except HR, which is HRPREV.
WakeScales WAKE_SCALES(double HB, double WB, double LB, double HRPREV);

// Starts the record of a source-hour: scales, offsets and wind speeds, and
// wake tables of one zero entry. The cavity tables and NCAV are left as they
// are.
void WAKE_INI(WakeData& w, double HB, double WB, double LB, double XADJ, double YADJ,
              double UBLDG, double USTACK);

// Wake height and half-width at x from the upwind face; both 0 at or upwind
// of the face, or without a scale length.
struct WakeDim {
    double HWAKE;
    double WWAKE;
};
WakeDim WAKE_DIM(double x, double HB, double WB, double R);

// Cavity height and half-width at x from the upwind face; 0 outside the
// cavity's length.
struct CavityDim {
    double ZCAV;
    double YCAV;
};
CavityDim CAVITY_HT(const WakeData& w, double x);

// Initial sigmas of the cavity source, for the lateral sigma SYCAPT of the
// plume where it meets the wake.
struct CavitySigmas {
    double SZCAV0;
    double SYCAV0;
};
CavitySigmas WAKE_CAV0(const WakeData& w, double SYCAPT);

// Position code of (x, y, z) relative to the building.
int POSITION(const WakeData& w, double x, double y, double z);

// Distances from the upwind face at which the vertical and lateral wake
// turbulence have decayed to ambient, for a building of length XLB and scale
// RB, with the effective wind speed and turbulence of the plume.
struct WakeDecay {
    double XAZ;
    double XAY;
    double AZ = 0.0;  // ambient vertical and lateral intensities
    double AY = 0.0;
    double FZ = 0.0;  // intensities the wake turbulence decays to
    double FY = 0.0;
};
WakeDecay WAKE_XA2(double XLB, double RB, double UEFF, double SVEFF, double SWEFF);

// Weight (0 to 1) of the downwash value in the blend with the plume value at
// a receptor X downwind and Y across from the upwind face and ZRECBASE above
// the stack base, for the hour's building BH x BW x BL with scale BSCALE.
// BLDGWAKE false, a building without height, width or scale, or X <= 0 give 0.
double GAMCALC(double X, double Y, double ZRECBASE, bool BLDGWAKE, double BH, double BW,
               double BL, double BSCALE, double UEFF, double SVEFF, double SWEFF);

}  // namespace prime
}  // namespace korvan
