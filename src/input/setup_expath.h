// EXPATH for any indexable table of pathway texts (1-based Array or 0-based
// container), included from setup.h.
#pragma once

#include <string>
#include <string_view>

#include "common/text.h"
#include "input/setup_sindex.h"
#include "state/runstream_state.h"

namespace korvan {

// Pathway field lookup. A non-blank field becomes PWAY and is
// searched from the table's first entry: found, PWAYNUM is its position and the
// status 0; not found, the status stays -1 and PWAY keeps the unrecognised text.
// A blank field continues the previous pathway: PWAY = PWAYPREV,
// PWAYNUM = PWAYNUMPREV, status 0.
template <class Table>
void EXPATH(std::string_view inpfld, const Table& table, int n, int& status) {
    status = -1;
    if (is_blank(inpfld)) {
        PWAY = PWAYPREV;
        PWAYNUM = PWAYNUMPREV;
        status = 0;
        return;
    }
    PWAY = fixed(inpfld, 2);
    for (int i = 1; i <= n; ++i) {
        if (text_eq(detail::sindex_entry(table, i, 0), PWAY)) {
            PWAYNUM = i;
            status = 0;
            return;
        }
    }
}

}  // namespace korvan
