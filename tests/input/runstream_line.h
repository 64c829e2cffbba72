// Runstream lines made by hand for the tests of the pathway handlers.
#pragma once

#include <string>
#include <string_view>

#include "common/text.h"
#include "input/setup.h"
#include "state/runstream_state.h"

namespace korvan::testing {

// Splits a text into the fields of the current runstream line, as the reader does.
inline void split_runstream(const std::string& text) {
    RUNST1 = fixed(text, RUNST_LEN);
    QVRUNST1TORUNST();
    LWRUPR();
    DEFINE();
    GETFLD();
}

// Makes a text the next line of the runstream as the reader hands it to the
// handler of a pathway: the line counted, its fields split, PWAY the pathway
// (field 1 when none is given) and KWORD field 2.
inline void next_runstream_line(const std::string& text, std::string_view pathway = {}) {
    ++LINENO;
    split_runstream(text);
    PWAY = pathway.empty() ? fixed(std::string_view(FLDTXT(1)).substr(0, 2), 2)
                           : std::string(pathway);
    KWORD = fixed(std::string_view(FLDTXT(2)).substr(0, 8), 8);
}

}  // namespace korvan::testing
