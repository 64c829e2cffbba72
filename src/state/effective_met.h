// EFFECTIVE_MET: the meteorology of each plume of the current source at the
// current receptor, seeded by METINI and averaged over the plume's layer by
// IBLVAL.
#pragma once

#include "state/model_state.h"

namespace korvan {

// Stable plume (or a convective-hour release at or above ZI).
inline double UEFF = 0.0;   // wind speed (m/s)
inline double SVEFF = 0.0;  // sigma-v (m/s)
inline double SWEFF = 0.0;  // sigma-w (m/s)
inline double TGEFF = 0.0;  // potential-temperature gradient (K/m)
// Direct convective plume.
inline double UEFFD = 0.0;
inline double SVEFFD = 0.0;
inline double SWEFFD = 0.0;
// Indirect convective plume: copies of the direct values.
inline double UEFFI = 0.0;
inline double SVEFFI = 0.0;
inline double SWEFFI = 0.0;
// Penetrated plume.
inline double UEFF3 = 0.0;
inline double SVEFF3 = 0.0;
inline double SWEFF3 = 0.0;
inline double TGEFFPEN = 0.0;
// Dissipation rates (m2/s3), computed with PVMRM only.
inline double DISSEFF = 0.0;
inline double DISSEFFD = 0.0;
inline double DISSEFF3 = 0.0;
// Sigma-v before the minima (m/s).
inline double SVRAW = 0.0;
inline double SVRAWD = 0.0;
inline double SVRAW3 = 0.0;
inline double ZINTERP = 0.0;  // height at which the initial values were interpolated (m)

// Restored by reset_model_state().
KORVAN_STATE(effective_met, UEFF, SVEFF, SWEFF, TGEFF, UEFFD, SVEFFD, SWEFFD, UEFFI, SVEFFI, SWEFFI,
             UEFF3, SVEFF3, SWEFF3, TGEFFPEN, DISSEFF, DISSEFFD, DISSEFF3, SVRAW, SVRAWD, SVRAW3,
             ZINTERP);

}  // namespace korvan
