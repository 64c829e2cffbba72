// The volume of a source's plume between the source and a downwind distance,
// for the NO2 conversion by plume volume: the plume's relative-dispersion
// size stepped along a fixed table of distances.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace korvan {

namespace plumevol {

inline constexpr int NSTEPS = 59;
// The end of each step (m).
inline constexpr std::array<double, NSTEPS> STEP_ENDS{
    10.0,    20.0,    30.0,    40.0,    50.0,    60.0,    70.0,    80.0,     90.0,    100.0,
    120.0,   140.0,   160.0,   180.0,   200.0,   250.0,   300.0,   350.0,    400.0,   450.0,
    500.0,   600.0,   700.0,   800.0,   900.0,   1000.0,  1200.0,  1400.0,   1600.0,  1800.0,
    2000.0,  2500.0,  3000.0,  3500.0,  4000.0,  4500.0,  5000.0,  6000.0,   7000.0,  8000.0,
    9000.0,  10000.0, 12000.0, 14000.0, 16000.0, 18000.0, 20000.0, 25000.0,  30000.0, 35000.0,
    40000.0, 45000.0, 50000.0, 60000.0, 70000.0, 80000.0, 90000.0, 100000.0, 500000.0};

inline constexpr double PI = 3.141592653589793;
inline constexpr double MIN_SIZE = 5.0;  // smallest mean sigma of a step (m)

// The spreads of the merged plume and the hour's values the sum reads.
struct VolumeCase {
    double bvert = 0.0;    // vertical spread of the plume centres (m)
    double bvert3 = 0.0;   // that of the penetrated plumes (m)
    double bhoriz = 0.0;   // lateral spread (m)
    double penfrac = 0.0;  // penetrated fraction of the source's plume
    bool convective = false;
    double zi = 0.0;  // mixing height (m)
};

// The volume (m3) out to xarg: at the end of each step, or at xarg in the
// last one, sigmas(i, x) gives the relative-dispersion sigmas (plume,
// penetrated plume) of step i (1 to 59) at distance x; each step adds its
// cross-section, of the mean sigma of the step, times the step's length.
template <class Sigmas>
double volume(double xarg, const VolumeCase& c, Sigmas&& sigmas) {
    double prev_x = 0.0;
    double prev_s = 0.0;
    double prev_s3 = 0.0;
    double sum = 0.0;
    double sum3 = 0.0;
    for (int i = 1; i <= NSTEPS; ++i) {
        double x = STEP_ENDS[static_cast<std::size_t>(i - 1)];
        const bool last = xarg <= x;
        if (last) x = xarg;
        const double dx = x - prev_x;
        const std::pair<double, double> sg = sigmas(i, x);
        const double s = std::max(MIN_SIZE, 0.5 * (sg.first + prev_s));
        double depth = c.bvert + 8.0 * s;
        double b = c.bvert;
        double sv = s;
        if (c.convective && depth > c.zi) {
            depth = c.zi;
            b = std::max(0.0, c.zi - 8.0 * s);
            if (8.0 * s > c.zi) sv = c.zi / 8.0;
        }
        sum += ((8.0 * b + 16.0 * PI * sv) * s + depth * c.bhoriz) * dx;
        if (c.convective && c.penfrac > 0.0) {
            const double s3 = std::max(MIN_SIZE, 0.5 * (sg.second + prev_s3));
            sum3 +=
                ((16.0 * PI * s3 + 8.0 * c.bvert3) * s3 + c.bhoriz * (8.0 * s3 + c.bvert3)) * dx;
        }
        prev_x = x;
        prev_s = sg.first;
        prev_s3 = sg.second;
        if (last) break;
    }
    return (1.0 - c.penfrac) * sum + c.penfrac * sum3;
}

// Relative-dispersion sigma (m) at distance x of a plume with wind speed u,
// dissipation rate eps and sigma-w sw, mixing height zi.
double relative_sigma(double x, double u, double eps, double sw, double zi);
// The initial size from the initial sigmas.
double initial_size(double szinit, double syinit);

}  // namespace plumevol

// The volume (m3) of source isrc's plume out to XARG (m), spread by BVERT,
// BVERT3 and BHORIZ (m) for the merged plume. Rebuilds the source's plume for
// the hour (ISRC becomes isrc) and leaves its plume values of the last
// distance in the model state.
double PLUME_VOL(double XARG, int isrc, double BVERT, double BVERT3, double BHORIZ);
// Relative-dispersion sigmas (m) of the current plume at XARG: the stable or
// direct convective plume, and the penetrated plume.
void RELDISP(double XARG, double& SIGR, double& SIGR3);

}  // namespace korvan
