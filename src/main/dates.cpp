// Calendar dates, the point-in-polygon test and the check of the surface-file
// latitude.
#include "main/dates.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "state/met_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

// Days of each month, February with 29, and days before each month in a
// non-leap year; index 1 is January.
constexpr int DAYS_IN_MONTH[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int DAYS_BEFORE[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool is_leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

void JULIAN(int year, int month, int day, int& jday) {
    if (month < 1 || month > 12) {
        ERRHDL(PWAY, "JULIAN", "E", "203", "MONTH");
        RUNERR = true;
        jday = 0;
        return;
    }
    if (day > DAYS_IN_MONTH[month]) {
        ERRHDL(PWAY, "JULIAN", "E", "203", "DAY");
        RUNERR = true;
        jday = 0;
        return;
    }
    if (is_leap(year)) {
        jday = DAYS_BEFORE[month] + day + (month > 2 ? 1 : 0);
    } else if (month == 2 && day > 28) {
        ERRHDL(PWAY, "JULIAN", "E", "370", fmt("('YR= ',I4)", year)[0]);
        RUNERR = true;
        jday = 60;
    } else {
        jday = DAYS_BEFORE[month] + day;
    }
}

void GREGOR(int year, int month, int jday, int& day) {
    if (month < 1 || month > 12) {
        ERRHDL(PWAY, "GREGOR", "E", "203", "MONTH");
        return;
    }
    if (jday < 1 || jday > 366) {
        ERRHDL(PWAY, "GREGOR", "E", "203", "Juli Day");
        return;
    }
    day = jday - DAYS_BEFORE[month];
    if (is_leap(year) && month > 2) day -= 1;
}

void PNPOLY(double px, double py, const double* xv, const double* yv, int n, int& inout) {
    if (n < 1) {
        inout = -1;
        return;
    }
    int c = -1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double xi = xv[i] - px, yi = yv[i] - py;
        const double xj = xv[j] - px, yj = yv[j] - py;
        if (xi == 0.0 && yi == 0.0) {
            inout = 0;  // the point is a vertex
            return;
        }
        if (xi == xj && yi == yj) continue;  // a repeated vertex
        if (xi == 0.0 && xj == 0.0 && ((yi >= 0.0) != (yj >= 0.0))) {
            inout = 0;  // on a vertical edge
            return;
        }
        if (yi == 0.0 && yj == 0.0 && ((xi >= 0.0) != (xj >= 0.0))) {
            inout = 0;  // on a horizontal edge
            return;
        }
        // Does the edge cross the ray from the point towards increasing y?
        if ((xi >= 0.0) != (xj >= 0.0) && (yi >= 0.0 || yj >= 0.0)) {
            if (yi >= 0.0 && yj >= 0.0) {
                c = -c;
            } else {
                const double t = (yi * xj - yj * xi) / (xj - xi);
                if (t == 0.0) {
                    inout = 0;
                    return;
                }
                if (t > 0.0) c = -c;
            }
        }
    }
    inout = c;
}

void DCDLAT() {
    const std::string lat = fixed(HDRLAT, 10);
    const std::string detail = lat.substr(2, 8);
    if (lat.find_first_of("Nn") == std::string::npos &&
        lat.find_first_of("Ss") == std::string::npos) {
        ERRHDL("ME", "DCDLAT", "E", "382", detail);
        RUNERR = true;
    }
    // The first 9 characters as F9.1: blanks ignored, one implied decimal.
    std::vector<ReadValue> got;
    if (!read_fixed("(F9.1)", std::string_view(lat).substr(0, 9), got).ok) {
        ERRHDL("ME", "DCDLAT", "E", "382", detail);
        RUNERR = true;
    } else if (got[0].d > 90.0 || got[0].d < 0.0) {
        ERRHDL("ME", "DCDLAT", "E", "381", detail);
        RUNERR = true;
    }
}

}  // namespace korvan
