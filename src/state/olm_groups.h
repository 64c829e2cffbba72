// OLM_GROUPS: the OLM groups (NOLM); allocated by ALLSETUP only with OLM.
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline TextArray<> OLMGRPID;     // (NOLM) OLM group identifier (8 characters)
inline Array<Logical> INOLMGRP;  // (NSRC) the source belongs to some OLM group
inline Array<int, 2> OLMMEMB;    // (NSRC, NOLM) 1 where the source belongs to the group

// Restored by reset_model_state().
KORVAN_STATE(olm_groups, OLMGRPID, INOLMGRP, OLMMEMB);

}  // namespace korvan
