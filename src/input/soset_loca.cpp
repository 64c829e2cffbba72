// Source identifiers: the identifier parts that range tests compare, the
// range-membership test and the reading of source fields of per-source
// keywords.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

constexpr std::size_t ID_LEN = 12;  // characters of a source identifier

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of an identifier, prefix and suffix as 12-character texts.
struct IdParts {
    std::string prefix;
    int number = 0;
    std::string suffix;
};

IdParts parts_of(std::string_view id) {
    IdParts p;
    SETIDG(id, p.prefix, p.number, p.suffix);
    return p;
}

// True when the range low..high is in order in every part.
bool range_in_order(std::string_view low, std::string_view high) {
    const IdParts l = parts_of(low);
    const IdParts h = parts_of(high);
    return !(h.prefix < l.prefix || h.number < l.number || h.suffix < l.suffix);
}

// The source types a LOCATION line may give.
constexpr std::string_view SOURCE_TYPES[] = {"POINT",    "POINTCAP", "POINTHOR", "VOLUME", "AREA",
                                             "AREAPOLY", "AREACIRC", "LINE",     "OPENPIT"};

bool known_type(std::string_view type) {
    for (auto t : SOURCE_TYPES)
        if (text_eq(type, t)) return true;
    return false;
}

// Reads field i into value; E208 when it is not one number.
bool read_coordinate(int i, double& value) {
    if (coset_detail::read_double(i, value)) return true;
    ERRHDL(PWAY, "SOLOCA", "E", "208", KWORD);
    return false;
}

// The base elevation of source isrc from field i, when the line has it.
void read_elevation(int isrc, int i) {
    ZS(isrc) = 0.0;
    if (NFLDS < i) {
        if (ELEV) ERRHDL(PWAY, "SOLOCA", "W", "205", "ZS = 0.0");
        return;
    }
    if (FLATSRCS && text_eq(FLDTXT(i), "FLAT")) {
        FLATSRC(isrc) = true;
        ++NFLATSRC;
        return;
    }
    double z = 0.0;
    if (!read_coordinate(i, z)) return;
    ZS(isrc) = z;
    // Every source type, LINE included: a missing elevation is refused and a
    // FEET elevation is converted, so that all sources stand in metres.
    if (z < -9998.99) {
        ERRHDL(PWAY, "SOLOCA", "E", "249", rtrim(SRCID(isrc)));
    } else if (text_eq(SOELEVUNIT, "FEET")) {
        ZS(isrc) = z * 0.3048;
    }
}

}  // namespace

void SOLOCA() {
    // 1. Field count, by the type.
    const bool line = NFLDS >= 4 && text_eq(FLDTXT(4), "LINE");
    const int fewest = line ? 8 : 6;
    const int most = line ? 9 : 7;
    if (NFLDS < 3) {
        ERRHDL(PWAY, "SOLOCA", "E", "200", KWORD);
        return;
    }
    if (NFLDS < fewest) {
        ERRHDL(PWAY, "SOLOCA", "E", "201", KWORD);
        return;
    }
    if (NFLDS > most) {
        ERRHDL(PWAY, "SOLOCA", "E", "202", KWORD);
        return;
    }

    // 2. The identifier: at most 12 characters, not BACKGROUND, not yet defined.
    const std::string_view id = rtrim(FLDTXT(3));
    if (id.size() > ID_LEN || id == "BACKGROUND") {
        ERRHDL(PWAY, "SOLOCA", "E", "230", id.substr(0, ID_LEN));
        return;
    }
    int found_at = 0;
    bool found = false;
    SINDEX(SRCID, NUMSRC, id, found_at, found);
    if (found) {
        ERRHDL(PWAY, "SOLOCA", "E", "310", id);
        return;
    }

    // 3. A slot for the source.
    const int isrc = ISRC + 1;
    if (isrc > NSRC) {
        ERRHDL(PWAY, "SOLOCA", "E", "232", coset_detail::fmt1("(I8)", NSRC));
        return;
    }

    // 4 to 6. The type. A refused type leaves the source undefined and the
    // running index where it was, so no later line is given to this slot.
    std::string type = fixed(rtrim(FLDTXT(4)), 8);
    if (text_eq(type, "OPEN_PIT") || text_eq(type, "OPEN-PIT")) type = fixed("OPENPIT", 8);
    if (!known_type(type)) {
        ERRHDL(PWAY, "SOLOCA", "E", "203", "SRCTYP");
        return;
    }
    ISRC = isrc;
    SRCID(isrc) = fixed(id, ID_LEN);
    SRCTYP(isrc) = type;
    if ((text_eq(type, "POINTCAP") || text_eq(type, "POINTHOR")) && !BETA)
        ERRHDL(PWAY, "SOLOCA", "E", "199", rtrim(type));

    // 7. Coordinates.
    if (line) {
        read_coordinate(5, LINEX1(isrc));
        read_coordinate(6, LINEY1(isrc));
        read_coordinate(7, LINEX2(isrc));
        read_coordinate(8, LINEY2(isrc));
    } else {
        read_coordinate(5, SRCX(isrc));
        read_coordinate(6, SRCY(isrc));
    }

    // 8. Base elevation.
    read_elevation(isrc, line ? 9 : 7);

    // 9. The source is defined.
    ++NUMSRC;
}

void SETIDG(std::string_view id, std::string& prefix, int& number, std::string& suffix) {
    const std::string padded = fixed(id, ID_LEN);
    const std::string_view s = rtrim(padded);
    prefix = fixed("", ID_LEN);
    suffix = fixed("", ID_LEN);
    number = 0;
    const std::size_t len = s.size();
    std::size_t i = 0;
    while (i < len && !is_digit(s[i])) ++i;
    prefix = fixed(s.substr(0, i), ID_LEN);
    if (i == len) return;
    std::size_t end = i;
    while (end < len && is_digit(s[end])) ++end;
    if (end < len) suffix = fixed(s.substr(end), ID_LEN);
    // The number is read from the first eight digits of the run (I8).
    const std::string_view digits = s.substr(i, std::min<std::size_t>(end - i, 8));
    for (char c : digits) number = number * 10 + (c - '0');
}

bool ASNGRP(std::string_view id, std::string_view low, std::string_view high) {
    const IdParts p = parts_of(id);
    const IdParts l = parts_of(low);
    const IdParts h = parts_of(high);
    return l.prefix <= p.prefix && p.prefix <= h.prefix && l.number <= p.number &&
           p.number <= h.number && l.suffix <= p.suffix && p.suffix <= h.suffix;
}

bool for_each_named_source(std::string_view modnam, std::string_view field, SourceField how,
                           const std::function<void(int)>& apply, std::string_view range_detail) {
    bool hyphen = false;
    std::string before;
    std::string after;
    FSPLIT(PWAY, KWORD, field, static_cast<int>(field.size()), '-', hyphen, before, after);
    // A hyphen in the first column leaves no low end: the field names nothing.
    if (hyphen && is_blank(before)) return false;
    const std::string low = fixed(before, ID_LEN);
    const std::string high = fixed(after, ID_LEN);

    const bool single = how == SourceField::HyphenRange ? !hyphen
                        : how == SourceField::IdOrRange ? low == high
                                                        : false;
    if (single) {
        int isrc = 0;
        bool found = false;
        SINDEX(SRCID, NUMSRC, low, isrc, found);
        if (!found) {
            ERRHDL(PWAY, modnam, "E", "300", KWORD);
            return false;
        }
        apply(isrc);
        return true;
    }

    if (!range_in_order(low, high)) {
        ERRHDL(PWAY, modnam, "E", "203", range_detail);
        return false;
    }
    for (int isrc = 1; isrc <= NUMSRC; ++isrc)
        if (ASNGRP(std::string_view(SRCID(isrc)), low, high)) apply(isrc);
    return true;
}

}  // namespace korvan
