// SINDEX for any indexable table of texts (1-based Array or 0-based container).
#pragma once

#include <string_view>

#include "common/text.h"

namespace korvan {

namespace detail {
template <class Table>
auto sindex_entry(const Table& t, int i, int) -> decltype(t(i)) {
    return t(i);  // 1-based model array
}
template <class Table>
auto sindex_entry(const Table& t, int i, long) -> decltype(t[i - 1]) {
    return t[i - 1];  // 0-based container
}
}  // namespace detail

template <class Table>
void SINDEX(const Table& table, int n, std::string_view text, int& pos, bool& found) {
    pos = 0;
    found = false;
    for (int i = 1; i <= n; ++i) {
        if (text_eq(detail::sindex_entry(table, i, 0), text)) {
            pos = i;
            found = true;
            return;
        }
    }
}

}  // namespace korvan
