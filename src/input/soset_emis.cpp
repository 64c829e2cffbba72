// Emission factors (EMISFACT), hourly-emission sources (HOUREMIS) and
// background concentrations (BACKGRND) of the SO pathway.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "met/emfact.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::size_t ID_LEN = 12;
constexpr int KC_EMISFACT = 4;  // KEYCOUNT slot of the emission factors

// The message handler keeps at most 999 error messages, so more reports than
// this of one repeated value would all be dropped.
constexpr int REPORTS_AT_MOST = 1000;
// A value count kept no higher than this cannot overflow when lines add to it.
constexpr long long COUNT_CAP = INT_MAX / 2;

using coset_detail::fmt1;

// Field i's first 8 characters, as qualifiers are compared.
std::string word8(int i) {
    return fixed(rtrim(std::string_view(FLDTXT(i)).substr(0, 8)), 8);
}

// True when the source field names a single source: it has no hyphen, or the
// two ends of its last hyphen are equal (as the range reader cuts them).
bool names_one_source(std::string_view field) {
    const std::size_t hyphen = field.rfind('-');
    if (hyphen == std::string_view::npos) return true;
    return fixed(rtrim(field.substr(0, hyphen)), ID_LEN) ==
           fixed(rtrim(field.substr(hyphen + 1)), ID_LEN);
}

// The values of fields 4 (first) to NFLDS appended to a table from its count:
// an illegal number is E208 and skipped, each repeat copy counts one, a value
// beyond `size` is E231 (detail `over`) and dropped, a negative one E209 and
// kept. Returns the new count.
template <class Store>
int fill_values(std::string_view modnam, int first, int count, int size, std::string_view over,
                Store store) {
    long long n = count;
    for (int i = first; i <= NFLDS; ++i) {
        double value = 0.0;
        int copies = 0;
        STODBL(FLDTXT(i), FLDLEN, value, copies);
        if (copies < 0) {
            ERRHDL(PWAY, modnam, "E", "208", KWORD);
            continue;
        }
        const long long fit = std::clamp<long long>(size - n, 0, copies);
        for (long long c = 0; c < fit; ++c) {
            ++n;
            store(static_cast<int>(n), value);
            if (value < 0.0) ERRHDL(PWAY, modnam, "E", "209", KWORD);
        }
        const long long beyond = copies - fit;
        for (long long c = 0; c < std::min<long long>(beyond, REPORTS_AT_MOST); ++c)
            ERRHDL(PWAY, modnam, "E", "231", over);
        n = std::min(n + beyond, COUNT_CAP);
    }
    return static_cast<int>(n);
}

// The factors of the line for one source (EFFILL), continuing its count.
void EFFILL(int isrc, int size) {
    const bool stored = QFACT.allocated() && isrc <= QFACT.extent(2);
    const int limit = stored ? std::min<int>(size, static_cast<int>(QFACT.extent(1))) : 0;
    KEYCOUNT(isrc, KC_EMISFACT) =
        fill_values("EFFILL", 5, KEYCOUNT(isrc, KC_EMISFACT), limit, "QFACT",
                    [isrc](int k, double v) { QFACT(k, isrc) = v; });
}

// Steps 5 to 7 of EMISFACT for one source.
void emission_factors(int isrc) {
    const std::string q = word8(4);
    QFLAG(isrc) = q;
    int size = text_eq(q, "ANNUAL") ? 0 : qualifier_values(q);
    if (size > 0 && day_of_week_qualifier(q)) USEDOW = true;
    if (size == 0) ERRHDL(PWAY, "EMVARY", "E", "203", "QFLAG");
    if (NQF < size) {
        ERRHDL(PWAY, "EMVARY", "E", "260", "NQF =" + fmt1("(I6)", NQF));
        return;
    }
    EFFILL(isrc, size);
}

// Opens an hourly input file of the SO pathway for reading; false with E500
// when another file holds the unit or the file cannot be opened. A file
// already open under the same name is kept.
bool open_hourly_file(int number, std::string_view name, std::string_view modnam) {
    FileUnit& u = unit(number);
    const std::string path(rtrim(name));
    if (u.is_open() && u.path() == path) return true;
    if (u.is_open() || !u.open(path, OpenMode::Old)) {
        ERRHDL(PWAY, modnam, "E", "500", KWORD);
        return false;
    }
    return true;
}

}  // namespace

void EMVARY() {
    constexpr std::string_view MODNAM = "EMVARY";
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS <= 4) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    const std::string_view field = rtrim(std::string_view(FLDTXT(3)));
    if (names_one_source(field)) {
        // Equal ends name the source of the whole field; the split still
        // reports its own errors.
        if (field.find('-') != std::string_view::npos) {
            bool hyphen = false;
            std::string before;
            std::string after;
            FSPLIT(PWAY, KWORD, field, static_cast<int>(field.size()), '-', hyphen, before, after);
        }
        int isrc = 0;
        bool found = false;
        SINDEX(SRCID, NUMSRC, field, isrc, found);
        if (!found) {
            ERRHDL(PWAY, MODNAM, "E", "300", KWORD);
            return;
        }
        emission_factors(isrc);
        return;
    }
    for_each_named_source(MODNAM, field, SourceField::IdOrRange, emission_factors);
}

void HREMIS() {
    constexpr std::string_view MODNAM = "HREMIS";
    if (NFLDS < 4) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (coset_detail::field_length(3) > 200) {
        ERRHDL(PWAY, MODNAM, "E", "291", fmt1("(I8)", 200));
        return;
    }
    HOUREMIS_NAME = fixed(coset_detail::raw_field(3), 200);
    if (!open_hourly_file(UNIT_HOUREMIS, HOUREMIS_NAME, MODNAM)) return;

    const auto hourly = [](int isrc) { QFLAG(isrc) = "HOURLY"; };
    if (text_eq(std::string_view(FLDTXT(4)).substr(0, 12), "ALL")) {
        for (int isrc = 1; isrc <= NUMSRC; ++isrc) hourly(isrc);
        return;
    }
    for (int i = 4; i <= NFLDS; ++i)
        for_each_named_source(MODNAM, rtrim(std::string_view(FLDTXT(i))), SourceField::Range,
                              hourly);
}

void BACK_GRND() {
    constexpr std::string_view MODNAM = "BACK_GRND";
    BGRDON = true;
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }

    // One qualifier for every table line; the hourly file goes with any.
    const std::string q = word8(3);
    const bool hourly = text_eq(q, "HOURLY");
    const bool prev_table = !is_blank(BGPREVTYP) && !text_eq(BGPREVTYP, "HOURLY");
    if ((prev_table && !hourly && q != BGPREVTYP) ||
        (!is_blank(BGVARTYP) && !hourly && q != BGVARTYP)) {
        ERRHDL(PWAY, MODNAM, "E", "165", rtrim(std::string_view(FLDTXT(3))));
        return;
    }
    BGPREVTYP = q;

    if (hourly) {
        if (BGHRLY) {
            ERRHDL(PWAY, MODNAM, "E", "166", "SO pathway");
            return;
        }
        BGHRLY = true;
        if (coset_detail::field_length(4) > 200) {
            ERRHDL(PWAY, MODNAM, "E", "291", fmt1("(I8)", 200));
            return;
        }
        BGFILE_NAME = fixed(coset_detail::raw_field(4), 200);
        if (!open_hourly_file(UNIT_BKGRND, BGFILE_NAME, MODNAM)) return;
        if (NFLDS == 4) {
            BGFMT = fixed("FREE", 200);
        } else if (NFLDS == 5) {
            const int len = coset_detail::field_length(5);
            if (len > 200) {
                ERRHDL(PWAY, MODNAM, "E", "292", "LEN=" + fmt1("(I6)", len));
            } else {
                BGFMT = fixed(coset_detail::raw_field(5), 200);
                coset_detail::check_read_format(MODNAM, BGFMT);
            }
        } else {
            ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        }
        return;
    }

    BGVARTYP = q;
    const int size = qualifier_values(q);
    if (size == 0) {
        ERRHDL(PWAY, MODNAM, "E", "203", "QFLAG");
        return;
    }
    if (day_of_week_qualifier(q)) USEDOW = true;
    if (NBF < size) {
        ERRHDL(PWAY, MODNAM, "E", "260", "NBF =" + fmt1("(I6)", NBF));
        return;
    }
    const int limit = BGTABLE.allocated() ? std::min<int>(size, static_cast<int>(BGTABLE.extent(1))) : 0;
    NBGVAL = fill_values("BGFILL", 4, NBGVAL, limit, "BACKGRND",
                         [](int k, double v) { BGTABLE(k) = v; });
}

}  // namespace korvan
