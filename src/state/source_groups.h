// SOURCE_GROUPS: the source groups (NGRP) and their members, allocated by ALLSETUP.
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline Array<int, 2> GRPMEMB;   // (NSRC, NGRP) 1 where the source belongs to the group
inline TextArray<> GRPID;       // (NGRP) group identifier (8 characters)
inline Array<Logical> GRPBACK;  // (NGRP) the group includes the background concentration

// Restored by reset_model_state().
KORVAN_STATE(source_groups, GRPMEMB, GRPID, GRPBACK);

}  // namespace korvan
