// OUTPUT_TABLES: the printed-table selections.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline bool DO_DAYTABLE = false;  // OU DAYTABLE given

// Printed-table selections, allocated by ALLSETUP; 1 where the option is set.
inline Array<int, 2> RECTABLE_SEL;  // (NVAL, NAVE) ranks of the high-value tables
inline Array<int> MAXTABLE_ON;      // (NAVE) maximum-value table wanted
inline Array<int> MAXTABLE_NUM;     // (NAVE) values of the maximum-value table
inline Array<int> DAYTABLE_ON;      // (NAVE) daily table wanted
inline Array<int> RECTABLE_ON;      // (NAVE) some rank of the high-value tables wanted

// Restored by reset_model_state().
KORVAN_STATE(output_tables, DO_DAYTABLE, RECTABLE_SEL, MAXTABLE_ON, MAXTABLE_NUM, DAYTABLE_ON,
             RECTABLE_ON);

}  // namespace korvan
