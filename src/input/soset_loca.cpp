// Source identifiers: the identifier parts that range tests compare, the
// range-membership test and the reading of source fields of per-source
// keywords.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "main/modules.h"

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

}  // namespace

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
                           const std::function<void(int)>& apply,
                           std::string_view range_detail) {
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
