// Helpers shared by the ME pathway's handlers.
#pragma once

#include <string_view>

namespace korvan::meset_detail {

// The pathway of every ME message.
inline constexpr std::string_view ME = "ME";

// The nearest integer (halves away from zero); false beyond the 32-bit range.
bool nint_of(double v, int& out);

// Field i read with STONUM and rounded to the nearest integer; false when it
// is not exactly one legal number or lies beyond the 32-bit range.
bool read_int(int i, int& value);

// A year of one or two digits placed in the two-digit-year window
// (CENTURY, YRPIVOT); longer years are kept.
int expand_year(int y);

// Opens, at FINISHED, the SCIM listings of a SCIMBYHR line that came before
// SURFFILE or PROFFILE (a listing is checked against those files' names).
void open_deferred_listings();

}  // namespace korvan::meset_detail
