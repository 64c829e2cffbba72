// MESSAGE_STATE: message counters. The message table itself lives with the
// message handler (main/message_table.h).
#pragma once

#include <string>

#include "state/model_state.h"

namespace korvan {

inline int FATALCOUNT = 0;                            // error messages reported so far
inline int ERRCOUNT = 0;                              // type E records counted in the scratch file
inline int WRNCOUNT = 0;                              // type W records
inline int INFCOUNT = 0;                              // type I records
inline int CALMCOUNT = 0;                             // calm hours (code 440)
inline int MISSCOUNT = 0;                             // missing hours (code 460)
inline std::string MSGDETAIL = std::string(12, ' ');  // scratch detail text

// Restored by reset_model_state().
KORVAN_STATE(message_state, FATALCOUNT, ERRCOUNT, WRNCOUNT, INFCOUNT, CALMCOUNT, MISSCOUNT,
             MSGDETAIL);

}  // namespace korvan
