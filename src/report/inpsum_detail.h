// Writing helpers shared by the sections of the input summary.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/units.h"

namespace korvan::inpsum_detail {

// A free-format line: one blank, then the pieces.
inline void free_rec(FileUnit& u, std::initializer_list<FreePiece> pieces) {
    u.write(free_line(pieces));
}

// The blank line of the summary pages, the record (1X,' ').
inline void blank_rec(FileUnit& u) {
    fmt_write(u, "(1X,' ')");
}

// Writes the records of a layout whose values are gathered at run time.
inline void fmt_write_values(FileUnit& u, std::string_view layout, std::span<const FmtArg> values) {
    std::string& buf = u.record_buffer();
    buf.clear();
    fmt_append(buf, layout, values);
    u.write_records(buf);
}

}  // namespace korvan::inpsum_detail
