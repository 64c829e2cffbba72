// Bounded stores of area-source vertices.
#pragma once

#include <string_view>

namespace korvan {

// Stores vertex ivert (from 1) of source isrc in POLYX and POLYY. The vertex
// arrays hold NVMAX vertices per source, as counted by the pre-scan; a vertex
// beyond them (or any vertex when the arrays do not exist) is an input error:
// E406 with the source's ID is reported under modnam, nothing is written and
// the result is false. Callers stop storing the source's vertices at the first
// false. A source index outside the source arrays also gives false, without a
// message (the source count is checked where sources are defined).
bool store_vertex(std::string_view modnam, int isrc, int ivert, double x, double y);

}  // namespace korvan
