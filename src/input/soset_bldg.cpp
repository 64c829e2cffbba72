// Building dimensions of point-type sources by 10-degree flow sector:
// BUILDHGT, BUILDWID, BUILDLEN, XBADJ and YBADJ. A source's values may be
// spread over several lines; KEYCOUNT keeps how many each keyword has stored.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "DSBLDG";
constexpr std::size_t ID_LEN = 12;

// The message handler keeps at most 999 error messages, so more reports than
// this of one repeated value would all be dropped.
constexpr int REPORTS_AT_MOST = 1000;

// A building keyword: its array, its KEYCOUNT slot and whether its values
// must not be negative.
struct BuildingKeyword {
    std::string_view word;
    Array<double, 2>* values;
    int slot;
    bool non_negative;
};

const BuildingKeyword* building_keyword() {
    static const BuildingKeyword table[] = {
        {"BUILDHGT", &BUILDHGT, 1, true},  {"BUILDWID", &BUILDWID, 2, true},
        {"BUILDLEN", &BUILDLEN, 11, true}, {"XBADJ", &XBADJ, 12, false},
        {"YBADJ", &YBADJ, 13, false},
    };
    for (const auto& k : table)
        if (text_eq(KWORD, k.word)) return &k;
    return nullptr;
}

// True when the source field names a single source: it has no hyphen, or the
// two ends of its last hyphen are equal (as the range reader cuts them).
bool names_one_source(std::string_view field) {
    const std::size_t hyphen = field.rfind('-');
    if (hyphen == std::string_view::npos) return true;
    return fixed(rtrim(field.substr(0, hyphen)), ID_LEN) ==
           fixed(rtrim(field.substr(hyphen + 1)), ID_LEN);
}

bool point_type(int isrc) {
    return std::string_view(SRCTYP(isrc)).substr(0, 5) == "POINT";
}

}  // namespace

void DSBLDG() {
    if (NFLDS <= 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    const std::string_view field = rtrim(std::string_view(FLDTXT(3)));
    if (names_one_source(field)) {
        // Ends that are equal once cut to 12 characters name one source: the
        // whole field is its identifier, so "A-A" or a field longer than an
        // identifier names no source. The split still reports its own errors.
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
        } else if (point_type(isrc)) {
            DSFILL(isrc);
        } else {
            ERRHDL(PWAY, MODNAM, "W", "233", rtrim(SRCID(isrc)));
        }
        return;
    }
    // A range passes over the sources of other types without a message.
    for_each_named_source(MODNAM, field, SourceField::IdOrRange, [](int isrc) {
        if (point_type(isrc)) DSFILL(isrc);
    });
}

void DSFILL(int isrc) {
    const BuildingKeyword* k = building_keyword();
    if (k == nullptr) return;
    Array<double, 2>& values = *k->values;
    // Sectors the arrays hold: NSEC, or none when no BUILDHGT, BUILDWID or
    // BUILDLEN line made the pre-scan create them.
    const int nsec = values.allocated() && isrc <= values.extent(2)
                         ? static_cast<int>(std::min<std::int64_t>(NSEC, values.extent(1)))
                         : 0;
    int counter = KEYCOUNT(isrc, k->slot);

    for (int i = 4; i <= NFLDS; ++i) {
        double value = 0.0;
        int copies = 0;
        STODBL(FLDTXT(i), FLDLEN, value, copies);
        if (copies < 0) {
            ERRHDL(PWAY, "DSFILL", "E", "208", KWORD);
            continue;
        }
        // Copies that still have a sector, then the ones beyond the last.
        const int fit = std::clamp(nsec - counter, 0, copies);
        for (int c = 0; c < fit; ++c) {
            ++counter;
            values(counter, isrc) = value;
            if (k->non_negative && value < 0.0) ERRHDL(PWAY, "DSFILL", "E", "209", KWORD);
        }
        const int excess = copies - fit;
        for (int c = 0; c < std::min(excess, REPORTS_AT_MOST); ++c)
            ERRHDL(PWAY, "DSFILL", "E", "234", KWORD);
        counter = counter > INT_MAX - excess ? INT_MAX : counter + excess;
    }

    KEYCOUNT(isrc, k->slot) = counter;
}

}  // namespace korvan
