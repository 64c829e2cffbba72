// RUNSTREAM_STATE: the control-file line being processed and the reader's state.
#pragma once

#include <string>

namespace korvan {

inline int LINENO = 0;           // current input line number
inline std::string PWAY = "  ";  // current pathway (2 characters)

}  // namespace korvan
