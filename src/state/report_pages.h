// The page layout of the report's receptor-grid tables, set by every routine
// that prints a grid before it prints.
#pragma once

#include "state/model_state.h"

namespace korvan {

inline int PAGECOLS = 9;   // grid columns per page (5 where a column holds a value and a date)
inline int PAGEROWS = 40;  // grid rows per page
inline int NCOLPAGES = 0;  // column pages of the grid being printed
inline int NROWPAGES = 0;  // row pages of the grid being printed

// Restored by reset_model_state().
KORVAN_STATE(report_pages, PAGECOLS, PAGEROWS, NCOLPAGES, NROWPAGES);

}  // namespace korvan
