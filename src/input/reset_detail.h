// Helpers shared by the RE pathway's dispatcher, discrete receptors and
// receptor networks.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/model_counts.h"
#include "state/receptor_arrays.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan::reset_detail {

// Field i of the current line; blank beyond the fields of the line, so that
// text left over from an earlier line is never taken as this line's.
inline std::string_view field(int i) {
    if (i < 1 || i > std::min(NFLDS, MAXFLDS)) return std::string_view();
    return rtrim(FLDTXT(i));
}

inline bool field_is(int i, std::string_view text) {
    return text_eq(field(i), text);
}

// An integer in the layout (I8), as the detail of a message about a limit.
inline std::string i8(long long v) {
    const auto lines = fmt("(I8)", v);
    return lines.empty() ? std::string() : lines.front();
}

// Reads field i as a plain number (no repeat count). Otherwise reports E208
// under modnam with the keyword as detail and leaves the value alone.
inline bool read_plain(int i, double& value, std::string_view modnam) {
    double v = 0.0;
    int status = 0;
    STODBL(field(i), FLDLEN, v, status);
    if (status != 1) {
        ERRHDL(PWAY, modnam, "E", "208", KWORD);
        return false;
    }
    value = v;
    return true;
}

// Position of a defined source (1 to NUMSRC) with this ID; 0 when none.
inline int find_source(std::string_view id) {
    const int n = SRCID.allocated() ? std::min<long long>(NUMSRC, SRCID.extent(1)) : 0;
    int pos = 0;
    bool found = false;
    SINDEX(SRCID, n, id, pos, found);
    return found ? pos : 0;
}

// A direction brought into (0, 360] by one step.
inline double one_turn(double a) {
    if (a > 360.0) return a - 360.0;
    if (a <= 0.0) return a + 360.0;
    return a;
}

// A count of points rounded to the nearest integer, halves away from zero,
// held within the 32-bit range.
inline int point_count(double v) {
    const double r = std::round(v);
    if (!(r > static_cast<double>(INT_MIN))) return INT_MIN;
    if (!(r < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(r);
}

// Adds n to a count, held within the 32-bit range.
inline void add_to(int& count, long long n) {
    const long long s = static_cast<long long>(count) + n;
    count = static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

// Stores a receptor's text attributes.
inline void label_receptor(int k, std::string_view netid, std::string_view kind) {
    RECNETID(k) = fixed(netid, 8);
    RECKIND(k) = fixed(kind, 2);
}

}  // namespace korvan::reset_detail
