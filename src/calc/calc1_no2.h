// The NO2 conversions of the hour's NOx values: the ozone limiting method and
// the plume volume molar ratio method, with the formulas they are built from.
#pragma once

#include <string>
#include <string_view>

#include "calc/areain.h"

namespace korvan {

namespace no2 {

inline constexpr double NO_PER_NO2 = 0.6521739130434783;  // 30/46, mass of NO per mass of NO2
inline constexpr double NO2_PER_O3 = 0.9583333333333334;  // 46/48, mass of NO2 per mass of O3

// The NO2 fraction of one plume by the ozone limiting method: in-stack NO2 a,
// NO (as mass of NO) n and NOx value nox (as NO2) of the plume, with the
// hour's ozone o3conc (ug/m3). Limited by the ozone when the NO moles exceed
// the ozone moles, complete otherwise; never above no2equil.
double olm_fraction(double a, double n, double nox, double o3conc, double no2equil);

// The factor that brings a plume volume at elevation h (m) with potential
// temperature pt (K) there to standard conditions.
double standard_conditions_factor(double h, double pt);
// Moles of ozone in a volume (m3) at the hour's ozone o3conc (ug/m3).
double ozone_moles(double volume, double o3conc);
// Moles of NOx (as NO2) emitted at q (g/s) into the plume over distance x (m)
// at wind speed u (m/s).
double nox_moles(double q, double x, double u);

// The NO2 fraction from the ozone-to-NOx ratios r1 of the dominant plume and r2
// of the merged plume: the plume with the smaller ratio decides, the merged
// one on a tie; each adds its own in-stack ratio. Never above no2equil.
double pvmrm_fraction(double r1, double r2, double ratio_dominant, double ratio_merged,
                      double no2equil);
// The debug line shows the dominant plume's values: its ratio is not above
// the merged one's, or the two are equal to 1e-10 relative.
bool debug_shows_dominant(double r1, double r2);

// One line of the PVMRM debug file.
struct DebugLine {
    bool dominant = true;  // "DOM:" or "SUM:"
    int kurdat = 0;
    int irec = 0;
    std::string_view srcid;  // of the dominant source; its first 8 characters are written
    double distdom = 0.0;
    double maxchi = 0.0;
    int numcont = 0;
    double o3conc = 0.0;
    double o3moles = 0.0;
    double noxmoles = 0.0;
    double bhoriz = 0.0;
    double bvert = 0.0;
    double volume = 0.0;
    double no2frac = 0.0;
};
std::string debug_line(const DebugLine& d);

}  // namespace no2

// Hands source ISRC's values at the receptor of CHI row `row` over, converted
// with NO2 fraction f: to the hour's sums (or the event's), and to the arcs
// of the source's evaluation file.
void hand_over_converted(int row, double f);

// The envelope of the major contributors at the current receptor, in the wind
// frame of its dominant source, and the emission of the sources inside it.
struct Envelope {
    int NUMCONT = 0;
    double ENVXMIN = 1e20, ENVXMAX = -1e20;
    double ENVYMIN = 1e20, ENVYMAX = -1e20;
    double ENVHMIN = 1e10, ENVHMAX = 0.0;
    double ENVHTMIN = 1e10, ENVHTMAX = 0.0;
    double ENVHPMIN = 1e10, ENVHPMAX = 0.0;
    double ENVHPTMIN = 1e10, ENVHPTMAX = 0.0;
    double QSUM = 0.0;    // emission of the sources inside the merged plume (g/s)
    double NO2SUM = 0.0;  // their in-stack NO2 emission (g/s)
};

// Source ISRC at receptor IREC: when its value reaches half the largest value,
// counts it and widens the envelope by its position and plume heights.
void MAJOR_CONT(Envelope& env, double largest);
// Source ISRC: when it lies inside the envelope widened by the tolerances,
// adds its emission to QSUM and NO2SUM.
void MOLES_NOX(Envelope& env, double lateral, double alongwind);
// Positions source ISRC for the current receptor in the wind frame (SINWD,
// COSWD), with its emission rate for the hour in QHOUR; for an area-type or
// pit source fills the extent of its vertices. Returns the emission of the
// source as a whole (g/s).
double PVMRM_POSITION(AreaExtent& extent);

}  // namespace korvan
