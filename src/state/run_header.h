// RUN_HEADER: titles, run date and time, version label, the 23 option labels
// and the page counters printed in every header.
#pragma once

#include <string>

#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int NMODELOPTS = 23;  // option labels of the page header
inline constexpr int TITLE_LEN = 200;  // characters of a title

// Version label of the build: six characters, right-justified digits.
inline const std::string VERSIONLBL = " 26355";
inline std::string TITLEONE(TITLE_LEN, ' ');  // first title, in the case typed
inline std::string TITLETWO(TITLE_LEN, ' ');  // second title
inline std::string RUNDATE(8, ' ');           // run date "MM/DD/YY"
inline std::string RUNTIME(8, ' ');           // run time "HH:MM:SS"
// MODELOPTS(1..23): option labels of 9 characters, blank until CO FINISHED.
inline TextArray<> MODELOPTS = [] {
    TextArray<> a;
    a.allocate(9, NMODELOPTS);
    return a;
}();
inline int PAGENO = 0;     // pages of the report
inline int PAGENOSUM = 0;  // pages of the summary file

// Restored by reset_model_state().
KORVAN_STATE(run_header, TITLEONE, TITLETWO, RUNDATE, RUNTIME, MODELOPTS, PAGENO, PAGENOSUM);

}  // namespace korvan
