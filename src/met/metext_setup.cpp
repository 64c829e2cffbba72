// The hour's meteorological set-up (SET_METDATA): date keys and calendar
// classes, the checks, the mixing height, the wind rotation, the stability
// flags, the wind-speed category and the stability class.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "common/fixed_format.h"
#include "main/dates.h"
#include "main/messages.h"
#include "main/modules.h"
#include "met/meset.h"
#include "met/metext.h"
#include "met/metext_detail.h"

namespace korvan {

using metext_detail::MX;

namespace {

// The largest key YYYYMMDDHH: a year beyond 2147 does not fit 32 bits.
constexpr int LAST_KEY = 2147123124;
constexpr long long LAST_YEAR = 2147;

int to_int(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

// ---- Formulas ---------------------------------------------------------------------

long long widen_year(long long iyy, int century, int pivot) {
    if (iyy < pivot) return iyy + 100LL * century + 100;
    if (iyy > 99) return iyy;
    return iyy + 100LL * century;
}

long long date_key(long long y, long long m, long long d, long long h) {
    return y * 1000000 + m * 10000 + d * 100 + h;
}

int season_of(int month) {
    if (month == 12 || month <= 2) return 1;
    if (month <= 5) return 2;
    if (month <= 8) return 3;
    return 4;
}

int day_of_week(int year, int month, int day) {
    const long long a = (14 - month) / 12;
    const long long y = year - a;
    const long long m = month + 12 * a - 2;
    return static_cast<int>((day + y + y / 4 - y / 100 + y / 400 + (31 * m) / 12) % 7);
}

bool month_end(int imm, int jday, bool leap) {
    static constexpr int LAST_DAY[13] = {0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};
    if (imm < 1 || imm > 12) return false;
    return jday == LAST_DAY[imm] + ((leap && imm > 1) ? 1 : 0);
}

double rotate_direction(double wd, double rotang) {
    double r = wd - rotang;
    if (r <= 0.0) {
        r += 360.0;
    } else if (r > 360.0 && wd <= 360.0) {
        // Only a direction in range is wrapped down; a missing code (above
        // 900) stays missing.
        r -= 360.0;
    }
    return r;
}

int wind_category(double refwspd, const std::array<double, 6>& ucat) {
    for (int k = 1; k <= 5; ++k)
        if (refwspd <= ucat[static_cast<std::size_t>(k)]) return k;
    return 6;
}

int pg_class(double molen, double roughlen) {
    const double l = std::log(std::clamp(roughlen, 0.01, 0.5));
    if (molen < 0.0) {
        const double x = -molen;
        if (x <= -70.0 / (l - 4.35)) return 1;
        if (x <= -85.2 / (l - 0.502)) return 2;
        if (x <= -245.0 / (l - 0.05)) return 3;
        return 4;
    }
    if (molen >= -327.0 / (l - 0.627)) return 4;
    if (molen >= -70.0 / (l - 0.295)) return 5;
    return 6;
}

// ---- Drivers ----------------------------------------------------------------------

void LTOPG(int& kst) {
    kst = pg_class(MOLEN, ROUGHLEN);
}

void SET_DATES() {
    if (!REPLAYHR) {
        const long long year = widen_year(IYY, CENTURY, YRPIVOT);
        if (IYY > 99) IYY %= 100;
        IYYYY = to_int(year);
        LEAPYRFLG = LEAPYR(IYYYY);
        PRVJDAY = JDAY >= 1 ? JDAY : 0;
        JULIAN(IYYYY, IMM, IDD, JDAY);
        KURDAT = to_int(date_key(IYY, IMM, IDD, IHOUR));
        if (year > LAST_YEAR) {
            ERRHDL(MX, "SET_DATES", "E", "365", "YR= " + fmt("(I4)", year).front());
            RUNERR = true;
            KURDAT4 = LAST_KEY;
        } else {
            KURDAT4 = to_int(date_key(year, IMM, IDD, IHOUR));
        }
        if (PRFYY > 99) PRFYY %= 100;
        PRFKEY = to_int(date_key(PRFYY, PRFMM, PRFDD, PRFHH));
    }

    SEASNO = season_of(IMM);

    DOWCLASS = DOW7 = 1;
    if (USEDOW) {
        const int d = day_of_week(IYYYY, IMM, IDD);
        if (d == 0) {
            DOWCLASS = 3;
            DOW7 = 7;
        } else if (d == 6) {
            DOWCLASS = 2;
            DOW7 = 6;
        } else {
            DOWCLASS = 1;
            DOW7 = d;
        }
    }
}

void SET_METDATA() {
    if (ZICNV >= 0.0) ZICNV = std::max(ZICNV, 1.0);
    if (ZIMCH >= 0.0) ZIMCH = std::max(ZIMCH, 1.0);

    SET_DATES();

    if (DO_MONTH && IHOUR == 24 && month_end(IMM, JDAY, LEAPYR(IYYYY))) MONTHEND = true;

    if (!REPLAYHR) METCHK();

    ZICNV = std::min(ZICNV, 4000.0);
    ZIMCH = std::min(ZIMCH, 4000.0);
    if (MISSFLG || CALMFLG) {
        ZI = -999.0;
    } else {
        ZI = MOLEN < 0.0 ? std::max(ZICNV, ZIMCH) : ZIMCH;
    }
    if (ZI >= 0.0 && ZI < 1.0) ZI = 1.0;
    if (URBANOPT) RURALZI = ZI;

    if (!REPLAYHR) {
        if (std::abs(ROTANG) > 1e-7) {
            REFWDIR = rotate_direction(REFWDIR, ROTANG);
            for (int i = 1; i <= NPRFLEV; ++i)
                if (PLEVWD(i) > 0.0) PLEVWD(i) = rotate_direction(PLEVWD(i), ROTANG);
        }
        URBLAYON = false;

        // The gridded profiles of a modelled hour are built by the gridding
        // routines after the stability flags.
        if (!RUNERR && !CALMFLG && !MISSFLG) {
            STABFLG = MOLEN > 0.0;
            CONVFLG = !STABFLG;
        }
    }

    WSCATNO = wind_category(REFWSPD, UCAT);

    if (FASTAREA) {
        LTOPG(PGCLASS);
    } else {
        PGCLASS = 4;
    }

    if (!REPLAYHR && MISSFLG) {
        if (MISSPROC) {
            ERRHDL(MX, "SET_METDATA", "I", "460", fmt("(I10.10)", KURDAT4).front());
        } else {
            ERRHDL(MX, "SET_METDATA", "E", "460", fmt("(I10.10)", KURDAT4).front());
            RUNERR = true;
        }
    }
}

}  // namespace korvan
