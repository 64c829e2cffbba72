// The meteorology at the release height of the current source (METINI) and
// the layer-averaged meteorology of its plumes at a receptor (IBLVAL), with
// the pure functions they are built from.
#pragma once

#include "common/array1.h"

namespace korvan {

// The release height is searched over the grid levels up to 600 m; a release
// above gets the 550 to 600 m interval and its values are extrapolated along it.
inline constexpr int HS_GRID_TOP = 29;

// The plume formulation of the hour for the current source: a stable plume
// (stable hour, or a convective hour with the release at or above ZI) or the
// convective plumes (release below ZI on a convective hour).
enum class PlumeCase { None, Stable, Convective };
PlumeCase plume_case(bool stable_hour, bool convective_hour, double hs, double zi);
// The same for the current hour and source.
PlumeCase current_plume_case();

// Floors of the wind speed u, sigma-v sv and sigma-w sw taken from the grids.
struct MinimaOptions {
    double svmin = 0.2;     // smallest sigma-v (m/s)
    double wsmin = 0.2828;  // smallest wind speed (m/s)
    bool vectorws = false;  // the speeds are vector means
    bool lowwind = false;   // a low-wind option is on
};
struct WindTurbulence {
    double u;    // wind speed after the floors (m/s)
    double sv;   // sigma-v after the floors (m/s)
    double sw;   // sigma-w after the floor (m/s)
    double sv0;  // sigma-v before the floors (m/s)
};
WindTurbulence met_minima(double u, double sv, double sw, const MinimaOptions& o);
// The floors of the run's options.
MinimaOptions run_minima_options();

// Grid interval (1 to 28, 0 below the ground) of a release height.
int release_height_interval(double hs);
// Value of a gridded profile at height z within interval j of the grid
// heights; level 1 below the grid (j <= 0).
double profile_at(const Array<double>& p, int j, double z);
// The same, the interval found over the whole grid.
double grid_value(const Array<double>& p, double z);
// Wind direction at z within interval j, interpolated the short way round and
// brought into (0, 360]; level 1 below the grid.
double direction_at(const Array<double>& wd, int j, double z);

// Direction toward which the plume travels and its 10-degree sector 1 to 36.
struct FlowSector {
    double flowvec;  // degrees, in [0, 360)
    int ifv;
};
FlowSector flow_sector(double wdir);

// Brunt-Vaisala frequency at the release height, at least 1e-10; only a
// positive gradient above a stable release gives more than the floor.
double stack_bvfreq(double dthdz, double ptstk, bool stable_release);

// Layer between plume and receptor over which the effective values are averaged.
struct Layer {
    double zbot;
    double ztop;
};
// h plume height, s its sigma-z, r the receptor height above the source base.
Layer stable_layer(double h, double s, double r);
Layer penetrated_layer(double h, double s, double r);
Layer direct_layer(double h, double s, double r, double zi);
// Mean of a gridded profile over the layer; the floors of the layer mean
// (bottom 0.5 m, top 0.51 m) are written back into the layer.
double layer_mean(const Array<double>& p, Layer& layer);

// Fills STACK_MET for source ISRC and the hour, seeds EFFECTIVE_MET, sets the
// flow sector IFV and replaces TA by the temperature at the release height.
void METINI();

// Replaces EFFECTIVE_MET by the averages over the layer between each plume and
// the receptor at downwind distance XARG (m).
void IBLVAL(double XARG);

}  // namespace korvan
