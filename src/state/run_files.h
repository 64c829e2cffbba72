// RUN_FILES: names and switches of the event, restart and listing files.
#pragma once

#include <string>

#include "state/model_state.h"

namespace korvan {

inline bool DO_INITFILE = false;              // the run resumes from a restart file
inline bool DO_EVENTFIL = false;              // an event file is written (CO EVENTFIL)
inline bool DO_SAVEFILE = false;              // restart files are written (CO SAVEFILE)
inline bool DO_MULTYEAR = false;              // multi-year run (CO MULTYEAR)
inline bool DO_ERRORFIL = false;              // an error listing is written (CO ERRORFIL)
inline std::string EVENTFIL_NAME(200, ' ');   // event file name
inline std::string SAVEFILE_NAME1(200, ' ');  // restart file written, first name
inline std::string SAVEFILE_NAME2(200, ' ');  // restart file written, second name
inline std::string INITFILE_NAME(200, ' ');   // restart file read at start
inline std::string ERRORFIL_NAME(200, ' ');   // error listing name
inline int SAVEFILE_DAYS = 1;                 // days between restart dumps
inline int SAVEFILE_NDUMPS = 0;               // restart dumps made so far
inline int SAVEFILE_DAYCNT = 0;               // days since the last restart dump

// Restored by reset_model_state().
KORVAN_STATE(run_files, DO_INITFILE, DO_EVENTFIL, DO_SAVEFILE, DO_MULTYEAR, DO_ERRORFIL,
             EVENTFIL_NAME, SAVEFILE_NAME1, SAVEFILE_NAME2, INITFILE_NAME, ERRORFIL_NAME,
             SAVEFILE_DAYS, SAVEFILE_NDUMPS, SAVEFILE_DAYCNT);

}  // namespace korvan
