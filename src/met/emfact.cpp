// The temporal qualifier table and the hour's emission factor of a source.
#include "met/emfact.h"

#include <string_view>

#include "common/text.h"
#include "main/messages.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

// How a qualifier picks the hour's slot: the hour of the day runs fastest,
// then the season or month, then the day.
enum class Pick { Annual, Season, Month, Hour, WindSpeed, SeasonHour, ClassHour, DayHour,
                  ClassSeasonHour, DaySeasonHour, ClassMonthHour, DayMonthHour };

struct Qualifier {
    std::string_view word;
    int values;
    Pick pick;
    bool day_of_week;
};

constexpr Qualifier TABLE[] = {
    {"ANNUAL", 1, Pick::Annual, false},
    {"SEASON", 4, Pick::Season, false},
    {"MONTH", 12, Pick::Month, false},
    {"HROFDY", 24, Pick::Hour, false},
    {"WSPEED", 6, Pick::WindSpeed, false},
    {"SEASHR", 96, Pick::SeasonHour, false},
    {"HRDOW", 72, Pick::ClassHour, true},
    {"HRDOW7", 168, Pick::DayHour, true},
    {"SHRDOW", 288, Pick::ClassSeasonHour, true},
    {"SHRDOW7", 672, Pick::DaySeasonHour, true},
    {"MHRDOW", 864, Pick::ClassMonthHour, true},
    {"MHRDOW7", 2016, Pick::DayMonthHour, true},
};

const Qualifier* find(std::string_view word) {
    const std::string_view w = rtrim(word.substr(0, 8));
    for (const Qualifier& q : TABLE)
        if (w == q.word) return &q;
    return nullptr;
}

}  // namespace

int qualifier_values(std::string_view qualifier) {
    const Qualifier* q = find(qualifier);
    return q == nullptr ? 0 : q->values;
}

bool day_of_week_qualifier(std::string_view qualifier) {
    const Qualifier* q = find(qualifier);
    return q != nullptr && q->day_of_week;
}

int qualifier_slot(std::string_view qualifier) {
    const Qualifier* q = find(qualifier);
    if (q == nullptr) return 0;
    switch (q->pick) {
        case Pick::Annual: return 1;
        case Pick::Season: return SEASNO;
        case Pick::Month: return IMM;
        case Pick::Hour: return IHOUR;
        case Pick::WindSpeed: return WSCATNO;
        case Pick::SeasonHour: return (SEASNO - 1) * 24 + IHOUR;
        case Pick::ClassHour: return (DOWCLASS - 1) * 24 + IHOUR;
        case Pick::DayHour: return (DOW7 - 1) * 24 + IHOUR;
        case Pick::ClassSeasonHour: return (DOWCLASS - 1) * 96 + (SEASNO - 1) * 24 + IHOUR;
        case Pick::DaySeasonHour: return (DOW7 - 1) * 96 + (SEASNO - 1) * 24 + IHOUR;
        case Pick::ClassMonthHour: return (DOWCLASS - 1) * 288 + (IMM - 1) * 24 + IHOUR;
        case Pick::DayMonthHour: return (DOW7 - 1) * 288 + (IMM - 1) * 24 + IHOUR;
    }
    return 0;
}

void EMFACT(double qarg) {
    const std::string_view flag = rtrim(std::string_view(QFLAG(ISRC)));
    if (flag.empty() || flag == "HOURLY") {
        QHOUR = qarg;
        return;
    }
    // Set-up accepts no other qualifier and no table short of its values, so
    // a slot outside the factors is a fault of the program.
    const int slot = qualifier_slot(flag);
    if (slot < 1 || !QFACT.allocated() || slot > QFACT.extent(1) || ISRC < 1 ||
        ISRC > QFACT.extent(2))
        internal_error("EMFACT", "no emission factor for the hour");
    QHOUR = qarg * QFACT(slot, ISRC);
}

}  // namespace korvan
