// The temporal qualifier table and the hour's emission factor of a source.
#include "met/emfact.h"

#include <string_view>

#include "common/text.h"
#include "main/messages.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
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

void hour_index_error(std::string_view modnam) {
    // One message for the hour: the run ends after it.
    if (RUNERR) return;
    ERRHDL(PWAY, modnam, "E", "510", "SURFFILE");
    RUNERR = true;
}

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
    // Each index the qualifier uses within its range.
    auto in = [](int v, int hi) { return v >= 1 && v <= hi; };
    const Pick p = q->pick;
    const bool hour = p != Pick::Annual && p != Pick::Season && p != Pick::Month &&
                      p != Pick::WindSpeed;
    const bool season = p == Pick::Season || p == Pick::SeasonHour ||
                        p == Pick::ClassSeasonHour || p == Pick::DaySeasonHour;
    const bool month = p == Pick::Month || p == Pick::ClassMonthHour || p == Pick::DayMonthHour;
    const bool dow_class = p == Pick::ClassHour || p == Pick::ClassSeasonHour || p == Pick::ClassMonthHour;
    const bool dow7 = p == Pick::DayHour || p == Pick::DaySeasonHour || p == Pick::DayMonthHour;
    if ((hour && !in(IHOUR, 24)) || (season && !in(SEASNO, 4)) || (month && !in(IMM, 12)) ||
        (dow_class && !in(DOWCLASS, 3)) || (dow7 && !in(DOW7, 7)))
        return 0;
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
    // a slot outside the factors comes from a date of the meteorological
    // data that no check stopped: a read error of the file, the rate 0.
    const int slot = qualifier_slot(flag);
    if (ISRC < 1 || !QFACT.allocated() || ISRC > QFACT.extent(2))
        internal_error("EMFACT", "no emission factors for the source");
    if (slot < 1 || slot > QFACT.extent(1)) {
        hour_index_error("EMFACT");
        QHOUR = 0.0;
        return;
    }
    QHOUR = qarg * QFACT(slot, ISRC);
}

}  // namespace korvan
