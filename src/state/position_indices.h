// Position indices shared by the whole model: a caller sets the ones a routine
// reads. IREC and ISRC live with the receptor arrays and the current source.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline int IGROUP = 0;  // current source group
inline int IAVPER = 0;  // current averaging period
inline int ITYP = 0;    // current output type

// Restored by reset_model_state().
KORVAN_STATE(position_indices, IGROUP, IAVPER, ITYP);

}  // namespace korvan
