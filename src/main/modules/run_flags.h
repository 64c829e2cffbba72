// RUN_FLAGS: the state of the run.
#pragma once

namespace korvan {

inline bool FATAL = false;   // an error (type E) was reported
inline bool RUNERR = false;  // an error during the run that ends the hour loop

}  // namespace korvan
