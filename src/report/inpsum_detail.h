// Writing helpers shared by the sections of the input summary.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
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

// Label tables of the varying tables: seasons (6 characters), day types and
// days of the week (8), months (9).
extern const std::array<std::string_view, 4> SEASON_LABELS;
extern const std::array<std::string_view, 3> DAYTYPE_LABELS;
extern const std::array<std::string_view, 7> WEEKDAY_LABELS;
extern const std::array<std::string_view, 12> MONTH_LABELS;

// The 24 pairs (hour h, value(first + h - 1)) by the block layout.
void hour_block(FileUnit& u, std::string_view layout, const std::function<double(int)>& value,
                int first);

// Labels of the source tables, for source i: the emission-unit label (12
// characters), the particle categories (5), the base elevation (8), urban,
// building (3 each) and emission-variation (7) labels.
std::string_view emission_unit_label();
std::string particle_label(int i);
std::string elevation_label(int i);
std::string_view urban_label(int i);
std::string_view building_label(int i);
std::string_view variation_label(int i);

// Sections of the source tables: the area, line and open-pit tables, the NO2
// ratios, the deposition data, the building dimensions and the emission-rate
// scalars.
void area_tables(FileUnit& u);
void no2_ratio_table(FileUnit& u);
void deposition_table(FileUnit& u);
void building_table(FileUnit& u);
void emission_scalar_tables(FileUnit& u);

}  // namespace korvan::inpsum_detail
