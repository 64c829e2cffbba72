// PSD_GROUPS: the PSD credit classes and groups (NPSD); allocated by ALLSETUP
// only with PSDCREDIT and PVMRM or OLM.
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline TextArray<> PSDTYPE;      // (NSRC) PSD class "IC", "NB" or "RB" (2 characters)
inline TextArray<> PSDGRPID;     // (NPSD) PSD group identifier (8 characters)
inline Array<Logical> INPSDGRP;  // (NSRC) the source belongs to some PSD group
inline Array<int, 2> PSDMEMB;    // (NSRC, NPSD) 1 where the source belongs to the group

// Restored by reset_model_state().
KORVAN_STATE(psd_groups, PSDTYPE, PSDGRPID, INPSDGRP, PSDMEMB);

}  // namespace korvan
