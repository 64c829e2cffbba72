// The meteorology at the release height of the current source (METINI) and
// the layer-averaged meteorology of its plumes at a receptor (IBLVAL), with
// the pure functions they are built from.
#pragma once

#include <array>

#include "common/array1.h"
#include "met/gridsearch.h"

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

// The sums over whole grid intervals of the layer means of one profile, kept
// while the profile stays as it is: row b holds the running sums that the
// layer-mean loop forms from level b upward, each formed once by the same
// additions in the same order, so every value is the loop's own double.
class LayerSums {
  public:
    // Forgets every sum; to be called whenever the profile changes.
    void clear() { filled_.fill(0); }
    // The sum over the intervals from level b to level t (1 <= b <= t <= NGLEVHT)
    // of profile p, the one summed since the last clear.
    double interior(const Array<double>& p, int b, int t) {
        auto& row = sum_[static_cast<std::size_t>(b)];
        int& f = filled_[static_cast<std::size_t>(b)];
        if (f == 0) {
            row[static_cast<std::size_t>(b)] = 0.0;
            f = b;
        }
        for (; f < t; ++f) {
            const int i = f + 1;
            row[static_cast<std::size_t>(i)] =
                row[static_cast<std::size_t>(f)] +
                (GLEVHT(i) - GLEVHT(i - 1)) * 0.5 * (p(i) + p(i - 1));
        }
        return row[static_cast<std::size_t>(t)];
    }

  private:
    std::array<int, NGLEVHT + 1> filled_{};  // last level summed in row b; 0 for none
    std::array<std::array<double, NGLEVHT + 1>, NGLEVHT + 1> sum_{};
};
// layer_mean with the whole-interval sums taken from (and added to) sums,
// which hold sums of p alone: the same double as layer_mean(p, layer).
double layer_mean(const Array<double>& p, Layer& layer, LayerSums& sums);
// The weights of the layer's mean, its floors written back into the layer, and
// the mean of p over it: with the same sums, the same double as
// layer_mean(p, layer, sums). Profiles averaged over one layer share the weights.
LayerWeights layer_weights(Layer& layer);
double layer_mean(const Array<double>& p, const LayerWeights& w, LayerSums& sums);

// Fills STACK_MET for source ISRC and the hour, seeds EFFECTIVE_MET, sets the
// flow sector IFV and replaces TA by the temperature at the release height.
// It also forgets the layer sums IBLVAL keeps: the profiles are those of the
// source and hour from here on until the next METINI.
void METINI();

// The number of the current source-hour, new at every METINI: values taken
// from the profiles and kept while it stays the same are those of the
// current profiles.
unsigned long source_hour_serial();

// Replaces EFFECTIVE_MET by the averages over the layer between each plume and
// the receptor at downwind distance XARG (m).
void IBLVAL(double XARG);

}  // namespace korvan
