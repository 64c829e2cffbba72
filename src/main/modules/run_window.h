// RUN_WINDOW: the run window and the day selection.
#pragma once

#include <array>

namespace korvan {

inline int ISDATE = 0;               // first hour of the window, YYYYMMDDHH
inline int IENDDATE = 2147123124;    // last hour of the window, YYYYMMDDHH
inline bool STARTEND_GIVEN = false;  // the ME pathway had a STARTEND keyword

// DAYSEL(1..366): 1 where the day of year is modelled. Index 0 is unused.
inline std::array<int, 367> DAYSEL = [] {
    std::array<int, 367> a{};
    a.fill(1);
    return a;
}();

}  // namespace korvan
