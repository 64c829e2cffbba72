// RUN_FILES: names and switches of the event, restart and listing files.
#pragma once

namespace korvan {

inline bool DO_INITFILE = false;  // the run resumes from a restart file

}  // namespace korvan
