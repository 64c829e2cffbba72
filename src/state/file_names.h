// FILE_NAMES: the names of the files the run reads and of the files it
// writes, as given, for the checks that no file written is one the run reads
// or one it already writes.
#pragma once

#include <string>
#include <vector>

#include "state/model_state.h"

namespace korvan {

// Files read: INCLUDED files, meteorological and hourly input files and the
// restart file to resume from, noted by the pre-scan (the control file is
// the one open on UNIT_INP).
inline std::vector<std::string> READ_FILE_NAMES;
// Files written: every name given a file the run writes, on every process
// (the per-process copies of the summary file each under its own name).
inline std::vector<std::string> WRITTEN_FILE_NAMES;

// Restored by reset_model_state().
KORVAN_STATE(file_names, READ_FILE_NAMES, WRITTEN_FILE_NAMES);

}  // namespace korvan
