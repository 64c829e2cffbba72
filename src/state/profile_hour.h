// PROFILE_HOUR: the hour's observed profile levels, 1 to MXPLVL.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int MXPLVL = 50;  // profile levels of an hour

namespace profile_hour_detail {
template <class T>
Array<T> levels() {
    Array<T> a;
    a.allocate(MXPLVL);
    return a;
}
}  // namespace profile_hour_detail

inline int NPRFLEV = 0;  // levels read for the hour
inline int NPTGLEV = 0;  // observed temperature gradients of the hour

inline Array<double> PLEVHT = profile_hour_detail::levels<double>();   // level height (m)
inline Array<int> PLEVTOP = profile_hour_detail::levels<int>();        // top flag as read
inline Array<double> PLEVWD = profile_hour_detail::levels<double>();   // wind direction (degrees)
inline Array<double> PLEVWS = profile_hour_detail::levels<double>();   // wind speed (m/s)
inline Array<double> PLEVTT = profile_hour_detail::levels<double>();   // temperature (K)
inline Array<double> PLEVSTH = profile_hour_detail::levels<double>();  // sigma-theta (degrees)
inline Array<double> PLEVSW = profile_hour_detail::levels<double>();   // sigma-w (m/s)
inline Array<double> PLEVSV = profile_hour_detail::levels<double>();   // sigma-v (m/s)
inline Array<double> PLEVPTG =
    profile_hour_detail::levels<double>();  // potential-temperature gradient (K/m)
inline Array<double> PLEVPTGZ =
    profile_hour_detail::levels<double>();  // mid-height of the gradient (m)

// Restored by reset_model_state().
KORVAN_STATE(profile_hour, NPRFLEV, NPTGLEV, PLEVHT, PLEVTOP, PLEVWD, PLEVWS, PLEVTT, PLEVSTH,
             PLEVSW, PLEVSV, PLEVPTG, PLEVPTGZ);

}  // namespace korvan
