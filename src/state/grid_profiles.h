// GRID_PROFILES: the hour's profiles on the 87 fixed heights GLEVHT and the
// values derived from them. -99 marks a level not yet filled while an hour is
// gridded; on hours that are not gridded the profiles keep their last values.
#pragma once

#include "common/array1.h"
#include "met/gridsearch.h"
#include "state/model_state.h"

namespace korvan {

namespace grid_profiles_detail {
template <class T = double>
Array<T> levels() {
    Array<T> a;
    a.allocate(NGLEVHT);
    return a;
}
}  // namespace grid_profiles_detail

inline Array<double> GPWS = grid_profiles_detail::levels();   // wind speed (m/s), at least 0.01
inline Array<double> GPWD = grid_profiles_detail::levels();   // wind direction (degrees), (0, 360]
inline Array<double> GPSV = grid_profiles_detail::levels();   // sigma-v (m/s)
inline Array<double> GPSW = grid_profiles_detail::levels();   // sigma-w (m/s)
inline Array<double> GPTG = grid_profiles_detail::levels();   // potential-temperature gradient (K/m)
inline Array<double> GPPT = grid_profiles_detail::levels();   // potential temperature (K)
inline Array<double> GPRHO = grid_profiles_detail::levels();  // air density (kg/m3)
inline Array<double> GPEPS = grid_profiles_detail::levels();  // dissipation rate (m2/s3), PVMRM only
// Rural copies kept while urban profiles are swapped in.
inline Array<double> GPSV_R = grid_profiles_detail::levels();
inline Array<double> GPSW_R = grid_profiles_detail::levels();
inline Array<double> GPTG_R = grid_profiles_detail::levels();
inline Array<double> GPPT_R = grid_profiles_detail::levels();

inline int ZIGLEV = 0;         // k with GLEVHT(k) <= ZI < GLEVHT(k+1)
inline double THETSTAR = 0.0;  // temperature scale of a stable hour (K)
inline double TG2M = 0.0;      // reference gradient at 2 m (K/m)
inline double TG100M = 0.0;    // reference gradient at 100 m (K/m)
inline double WSZI = 0.0;      // GPWS at ZI (m/s)
inline double SVZI = 0.0;      // GPSV at ZI (m/s)
inline double SWZI = 0.0;      // GPSW at ZI (m/s)
inline double PTZI = 0.0;      // GPPT at ZI (K)
inline double SWRESID = 0.0;   // residual sigma-w above the mixing height (m/s)
inline double WSBLZI = 0.0;    // mean of GPWS from the surface to ZI (m/s)
inline double SVBLZI = 0.0;    // mean of GPSV from the surface to ZI (m/s)
inline double SWBLZI = 0.0;    // mean of GPSW from the surface to ZI (m/s)

// Restored by reset_model_state().
KORVAN_STATE(grid_profiles, GPWS, GPWD, GPSV, GPSW, GPTG, GPPT, GPRHO, GPEPS, GPSV_R, GPSW_R,
             GPTG_R, GPPT_R, ZIGLEV, THETSTAR, TG2M, TG100M, WSZI, SVZI, SWZI, PTZI, SWRESID,
             WSBLZI, SVBLZI, SWBLZI);

}  // namespace korvan
