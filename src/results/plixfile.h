// The PLIXFILE records written during and after the hour loop.
#pragma once

#include <cstdint>

namespace korvan {

inline constexpr int PLIX_ENTRIES = 100;  // entries per pair of records
inline constexpr int PLIX_MAXREC = 999;   // receptors an identifier can tell apart
inline constexpr int PLIX_MAXGRP = 99;    // groups an identifier can tell apart

// The identifier of an entry: the surface record count, the group and the
// receptor packed as lineno x 100000 + group x 1000 + receptor. It keeps its
// fields apart for receptors below 1000 and groups below 100, and fits the
// file's 4-byte field only up to 2147483647.
std::int64_t plix_identifier(std::int64_t lineno, int group, int receptor);

// After the last hour (root): each chosen period's buffers, padded with
// zeros, as the last pair of records; then each file is closed once. A
// failed write gives E520 and RUNERR.
void PLIXFL_END();

}  // namespace korvan
