// The run window (STARTEND) and the day selection (DAYRANGE) of the ME pathway.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/meset.h"
#include "met/meset_detail.h"
#include "state/averaging_periods.h"
#include "state/met_files.h"
#include "state/output_files.h"
#include "state/run_files.h"
#include "state/run_window.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

using coset_detail::fmt1;
using meset_detail::ME;

// Days of each month as the window and day checks allow them: February has 29.
constexpr int MONTH_DAYS[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The last hour a date key can name.
constexpr int OPEN_END = 2147123124;

// ---- STARTEND -----------------------------------------------------------------

// One end of the window, read from consecutive fields.
struct WindowEnd {
    int& yr;
    int& mon;
    int& day;
    int& hr;
};

// Field f read into var; an unreadable field gives E208 and leaves var alone.
bool read_part(int f, int& var) {
    int v = 0;
    if (!meset_detail::read_int(f, v)) {
        ERRHDL(ME, "STAEND", "E", "208", KWORD);
        return false;
    }
    var = v;
    return true;
}

// Reads year, month, day and, in the eight-parameter form, the hour from field
// f on and checks them; true when the date passed the checks.
bool read_end(int f, const WindowEnd& e, bool with_hour) {
    if (read_part(f, e.yr)) e.yr = meset_detail::expand_year(e.yr);
    bool date_ok = read_part(f + 1, e.mon);
    if (e.mon < 1 || e.mon > 12) {
        if (date_ok) ERRHDL(ME, "STAEND", "E", "203", "MONTH");
        date_ok = false;
        read_part(f + 2, e.day);
    } else if (read_part(f + 2, e.day)) {
        if (e.day < 1 || e.day > MONTH_DAYS[e.mon]) {
            ERRHDL(ME, "STAEND", "E", "203", "DAY");
            date_ok = false;
        }
    } else {
        date_ok = false;
    }
    if (with_hour && read_part(f + 3, e.hr) && (e.hr < 1 || e.hr > 24))
        ERRHDL(ME, "STAEND", "E", "203", "HOUR");
    return date_ok;
}

// The YYYYMMDDHH key of a window end; a year beyond 2147 gives E365 and the
// open end.
int window_key(int yr, int mon, int day, int hr) {
    if (yr > 2147) {
        ERRHDL(ME, "STAEND", "E", "365", KWORD);
        return OPEN_END;
    }
    const long long key = 1000000LL * yr + 10000LL * mon + 100LL * day + hr;
    return static_cast<int>(std::clamp<long long>(key, INT_MIN, INT_MAX));
}

// ---- DAYRANGE -----------------------------------------------------------------

// A day number or a month or day part of a DAYRANGE entry; E208 when it is not
// a legal number.
bool read_day_part(const std::string& text, int& value) {
    float v = 0.0f;
    int status = 0;
    STONUM(text, static_cast<int>(text.size()), v, status);
    if (status != 1 || !meset_detail::nint_of(v, value)) {
        ERRHDL(ME, "DAYRNG", "E", "208", KWORD);
        return false;
    }
    return true;
}

void mark(std::array<int, 367>& table, int j) {
    table[static_cast<std::size_t>(j)] = 1;
}

// Day j of the SURFDATA year's calendar marked in both tables: a common-year
// day from 1 March on is one day later in a leap year.
void mark_date(int j, bool leap) {
    if (leap) {
        mark(DAYSELLP, j);
        mark(DAYSEL, j <= 59 ? j : j - 1);
    } else {
        mark(DAYSEL, j);
        mark(DAYSELLP, j <= 59 ? j : j + 1);
    }
}

// W350 for days outside the window's day numbers.
void window_warning(int j) {
    if (j < STJDAY || j > ENJDAY) ERRHDL(ME, "DAYRNG", "W", "350", fmt1("(I8)", j));
}
void window_warning(int j1, int j2) {
    if (j1 < STJDAY || j1 > ENJDAY || j2 < STJDAY || j2 > ENJDAY)
        ERRHDL(ME, "DAYRNG", "W", "350", fmt("(I3,'-',I3)", j1, j2).front());
}

// A day-of-year entry, one day or a range: the same day numbers in every year.
void day_of_year_entry(const std::string& first, const std::string& last, bool range) {
    int j1 = 0, j2 = 0;
    if (!read_day_part(first, j1)) return;
    if (range && !read_day_part(last, j2)) return;
    if (!range) j2 = j1;
    if (1 <= j1 && j1 <= j2 && j2 <= 366) {
        for (int j = j1; j <= j2; ++j) {
            mark(DAYSEL, j);
            mark(DAYSELLP, j);
        }
    } else {
        ERRHDL(ME, "DAYRNG", "E", "203", "Juli Day");
    }
    if (range) {
        window_warning(j1, j2);
    } else {
        window_warning(j1);
    }
}

// A month/day entry, one date or a range of dates of the SURFDATA year.
void month_day_entry(const std::string& mon1, const std::string& day1, const std::string& mon2,
                     const std::string& day2, bool range) {
    int m1 = 0, d1 = 0, m2 = 0, d2 = 0;
    if (!read_day_part(mon1, m1) || !read_day_part(day1, d1)) return;
    if (range && (!read_day_part(mon2, m2) || !read_day_part(day2, d2))) return;
    // JULIAN checks only the upper day limit: a day below 1 names no date and
    // fails the limits below.
    int j1 = 0, j2 = 0;
    JULIAN(SFSTAYR, m1, d1, j1);
    if (d1 < 1) j1 = 0;
    if (range) {
        JULIAN(SFSTAYR, m2, d2, j2);
        if (d2 < 1) j2 = 0;
    } else {
        j2 = j1;
    }
    const bool leap = LEAPYR(SFSTAYR);
    const int last = leap ? 366 : 365;
    if (1 <= j1 && j1 <= j2 && j2 <= last) {
        for (int j = j1; j <= j2; ++j) mark_date(j, leap);
        // A common-year range across the end of February includes 29 February.
        if (!leap && j1 <= 59 && j2 >= 60) mark(DAYSELLP, 60);
    } else {
        ERRHDL(ME, "DAYRNG", "E", "203", "Juli Day");
    }
    if (range) {
        window_warning(j1, j2);
    } else {
        window_warning(j1);
    }
}

// A part of a split field: 8 characters.
std::string part8(const std::string& s) {
    return std::string(rtrim(fixed(s, 8)));
}

void day_entry(int i) {
    bool range = false;
    std::string first, last;
    FSPLIT(ME, KWORD, FLDTXT(i), FLDLEN, '-', range, first, last);
    first = part8(first);
    last = part8(last);

    bool md = false;
    std::string mon1, day1;
    FSPLIT(ME, KWORD, first, 8, '/', md, mon1, day1);
    if (!md) {
        day_of_year_entry(first, last, range);
        return;
    }
    std::string mon2, day2;
    if (range) {
        bool md_end = false;
        FSPLIT(ME, KWORD, last, 8, '/', md_end, mon2, day2);
        if (!md_end) {
            ERRHDL(ME, "DAYRNG", "E", "203", "DAYRANGE");
            return;
        }
    }
    month_day_entry(part8(mon1), part8(day1), part8(mon2), part8(day2), range);
}

}  // namespace

void STAEND() {
    if (NFLDS < 8) {
        ERRHDL(ME, "STAEND", "E", "201", KWORD);
        return;
    }
    if (NFLDS == 9 || NFLDS > 10) {
        ERRHDL(ME, "STAEND", "E", "202", KWORD);
        return;
    }
    const bool with_hours = NFLDS == 10;
    const bool start_ok = read_end(3, {STYR, STMON, STDAY, STHR}, with_hours);
    const bool end_ok = read_end(with_hours ? 7 : 6, {ENYR, ENMON, ENDAY, ENHR}, with_hours);
    // The days of the year once every field is checked; a date already
    // reported bad is not reported again.
    if (start_ok) JULIAN(STYR, STMON, STDAY, STJDAY);
    if (end_ok) JULIAN(ENYR, ENMON, ENDAY, ENJDAY);
    if (!with_hours) {
        STHR = 1;
        ENHR = 24;
    }

    ISDATE = window_key(STYR, STMON, STDAY, STHR);
    IENDDATE = window_key(ENYR, ENMON, ENDAY, ENHR);

    // Each modelled year ends at the hour before the start.
    if (STHR <= 1) {
        YEHOUR = 24;
        if (STDAY <= 1) {
            YEMON = STMON <= 1 ? 12 : STMON - 1;
            YEDAY = MONTH_DAYS[YEMON >= 1 && YEMON <= 12 ? YEMON : 12];
        } else {
            YEDAY = STDAY - 1;
            YEMON = STMON;
        }
    } else {
        YEHOUR = STHR - 1;
        YEDAY = STDAY;
        YEMON = STMON;
    }

    if (ENYR < STYR) {
        ERRHDL(ME, "STAEND", "E", "203", "END YEAR");
        return;
    }
    // Annual, multi-year and maximum-daily-contribution results need a full year.
    if (!(DO_ANNUAL || DO_MULTYEAR || DO_MAXDCONT)) return;
    bool short_window = false;
    if (ENYR == STYR) {
        short_window =
            !(STMON == 1 && STDAY == 1 && STHR == 1 && ENMON == 12 && ENDAY == 31 && ENHR == 24);
    } else if (static_cast<long long>(ENYR) == static_cast<long long>(STYR) + 1) {
        short_window = ENMON < YEMON || (ENMON == YEMON && ENDAY < YEDAY) ||
                       (ENMON == YEMON && ENDAY == YEDAY && ENHR < YEHOUR);
    }
    if (short_window) ERRHDL(ME, "STAEND", "E", "480", KWORD);
}

void DAYRNG() {
    if (NFLDS < 3) {
        ERRHDL(ME, "DAYRNG", "E", "200", KWORD);
        return;
    }
    for (int i = 3; i <= NFLDS; ++i) day_entry(i);
}

}  // namespace korvan
