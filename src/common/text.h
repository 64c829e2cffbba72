// Helpers for fixed-length, blank-padded character values: comparisons ignore
// trailing blanks, stores pad or cut to the declared length.
#pragma once

#include <string>
#include <string_view>

namespace korvan {

// The text without its trailing blanks.
inline std::string_view rtrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The text without leading and trailing blanks.
inline std::string_view trim(std::string_view s) {
    s = rtrim(s);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Equality of two fixed-length texts: trailing blanks do not count.
inline bool text_eq(std::string_view a, std::string_view b) {
    return rtrim(a) == rtrim(b);
}

// The text padded with blanks or cut to exactly n characters.
inline std::string fixed(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, n < s.size() ? n : s.size()));
    r.resize(n, ' ');
    return r;
}

// Upper-case copy (ASCII letters only).
inline std::string upper(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// True when the text is empty or all blanks.
inline bool is_blank(std::string_view s) {
    return rtrim(s).empty();
}

}  // namespace korvan
