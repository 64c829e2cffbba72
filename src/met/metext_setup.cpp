// The hour's meteorological set-up (SET_METDATA): date keys and calendar
// classes, the checks, the mixing height, the wind rotation, the stability
// flags, the gridded profiles of a modelled hour, the wind-speed category and
// the stability class.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "common/fixed_format.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/gridding.h"
#include "met/meset.h"
#include "met/metext.h"
#include "met/metext_detail.h"
#include "state/averaging_periods.h"
#include "state/grid_profiles.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/profile_hour.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/surface_hour.h"
#include "state/urban_bl.h"

namespace korvan {

using metext_detail::MX;

namespace {

// The largest key YYYYMMDDHH: a year beyond 2147 does not fit 32 bits.
constexpr int LAST_KEY = 2147123124;
// A key of this year still fits, as 2147123124 is below 2147483647.
constexpr long long LAST_YEAR = 2147;

// A value out of range is held at the nearest limit, where a plain cast would not keep it.
int to_int(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The profiles of a modelled hour on the fixed heights, their values at and
// below the mixing height and the urban boundary layers.
void grid_hour() {
    // Heights that the gridding does not fill then show -99 and not the values of the hour before.
    for (auto* p : {&GPWS, &GPWD, &GPSV, &GPSW, &GPTG, &GPPT}) p->fill(-99.0);
    if (URBANOPT) {
        for (auto* p : {&GPSV_R, &GPSW_R, &GPTG_R, &GPPT_R}) p->fill(-99.0);
        for (auto* p : {&GPSV_U, &GPSW_U, &GPTG_U, &GPPT_U})
            if (p->allocated()) p->fill(-99.0);
    }

    // ZIGLEV has to be known first: the values at ZI are interpolated between levels k and k + 1.
    LOCATE(GLEVHT, 1, NGLEVHT, ZI, ZIGLEV);
    const int k = ZIGLEV;
    const auto at_zi = [k](const Array<double>& p) {
        double v = 0.0;
        GINTRP(GLEVHT(k), p(k), GLEVHT(k + 1), p(k + 1), ZI, v);
        return v;
    };

    TGINIT();
    GRDWS();
    GRDWD();
    GRDPTG();
    GRDPT();
    GRDDEN();
    // The order matters from here on. WSZI needs the gridded wind and is passed to residual_sw,
    // and SWRESID is set before GRDSW grids the vertical turbulence.
    WSZI = at_zi(GPWS);
    PTZI = at_zi(GPPT);

    GRDSV();
    SWRESID = residual_sw(NPRFLEV, {PLEVHT.data()}, {PLEVSW.data()}, ZI, WSZI);
    GRDSW();
    SVZI = at_zi(GPSV);
    SWZI = at_zi(GPSW);

    // The averages take the values at ZI as their last argument, so these are formed beforehand.
    ZIAVER(NGLEVHT, GLEVHT, GPSV, ZI, k, SVBLZI, SVZI);
    ZIAVER(NGLEVHT, GLEVHT, GPSW, ZI, k, SWBLZI, SWZI);
    ZIAVER(NGLEVHT, GLEVHT, GPWS, ZI, k, WSBLZI, WSZI);

    if (PVMRM) GRDEPS();
    if (URBANOPT) {
        URBCALC();
        GRDURBAN();
        GRDPTURB();
    }
}

}  // namespace

// ---- Formulas ---------------------------------------------------------------------

long long widen_year(long long iyy, int century, int pivot) {
    // With century 19 and pivot 50, year 24 becomes 24 + 1900 + 100 = 2024 and year 75 becomes
    // 1975. A year above 99 that is not below the pivot is taken as complete.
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
    // January and February count as months 11 and 12 of the year before, which puts the leap day
    // at the end of the counted year. For 1 January 2024, y = 2023 and m = 11, the sum is 1 + 2023
    // + 505 - 20 + 5 + 28 = 2542, and the remainder by 7 is 1, a Monday.
    const long long a = (14 - month) / 12;
    const long long y = year - a;
    const long long m = month + 12 * a - 2;
    return static_cast<int>((day + y + y / 4 - y / 100 + y / 400 + (31 * m) / 12) % 7);
}

bool month_end(int imm, int jday, bool leap) {
    static constexpr int LAST_DAY[13] = {0,   31,  59,  90,  120, 151, 181,
                                         212, 243, 273, 304, 334, 365};
    if (imm < 1 || imm > 12) return false;
    // In a leap year the ends from February on move by one day, so February closes on day 60 and
    // January still on day 31.
    return jday == LAST_DAY[imm] + ((leap && imm > 1) ? 1 : 0);
}

double rotate_direction(double wd, double rotang) {
    // Direction 10 with rotation 30 gives -20 and so 340; direction 350 with rotation -30 gives
    // 380 and so 20. A result of exactly 0 becomes 360. One step of 360 is enough as long as the
    // rotation is within -360 to 360.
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
    // A speed equal to a bound belongs to the lower category. Element 0 of ucat is not used.
    for (int k = 1; k <= 5; ++k)
        if (refwspd <= ucat[static_cast<std::size_t>(k)]) return k;
    return 6;
}

int pg_class(double molen, double roughlen) {
    // The clamp keeps l at or below ln 0.5, about -0.69, so the divisors below stay negative and
    // the class bounds positive. At roughness 0.1 the unstable bounds are about 10.5, 30.4 and
    // 104, so a length of -20 is class 2; the stable bounds are about 112 and 27, so 50 is class
    // 5.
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
        // The full year is taken before IYY is cut to two digits, as the cut loses the century.
        const long long year = widen_year(IYY, CENTURY, YRPIVOT);
        if (IYY > 99) IYY %= 100;
        IYYYY = to_int(year);
        LEAPYRFLG = LEAPYR(IYYYY);
        // The old day must be saved before JULIAN overwrites JDAY; CHKDAT compares the two.
        PRVJDAY = JDAY >= 1 ? JDAY : 0;
        JULIAN(IYYYY, IMM, IDD, JDAY);
        KURDAT = to_int(date_key(IYY, IMM, IDD, IHOUR));
        if (year > LAST_YEAR) {
            ERRHDL(MX, "SET_DATES", "E", "365", "YR= " + fmt("(I4)", year).front());
            RUNERR = true;
            // The key is held at the last one that fits, so later comparisons with KURDAT4 still
            // have a usable number.
            KURDAT4 = LAST_KEY;
        } else {
            KURDAT4 = to_int(date_key(year, IMM, IDD, IHOUR));
        }
        if (PRFYY > 99) PRFYY %= 100;
        PRFKEY = to_int(date_key(PRFYY, PRFMM, PRFDD, PRFHH));
    }

    SEASNO = season_of(IMM);

    // DOWCLASS is 1 for weekdays, 2 for Saturday and 3 for Sunday, while DOW7 runs from Monday 1
    // to Sunday 7. Without USEDOW both stay 1.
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
    // Negative heights are left alone so that missing_values can still recognise them.
    if (ZICNV >= 0.0) ZICNV = std::max(ZICNV, 1.0);
    if (ZIMCH >= 0.0) ZIMCH = std::max(ZIMCH, 1.0);

    SET_DATES();

    // This follows SET_DATES, which sets the JDAY of the new hour.
    if (DO_MONTH && IHOUR == 24 && month_end(IMM, JDAY, LEAPYR(IYYYY))) MONTHEND = true;

    if (!REPLAYHR) METCHK();

    // The cap comes after the checks: applied earlier, it would turn a missing code above 90000
    // into a plausible 4000 m.
    ZICNV = std::min(ZICNV, 4000.0);
    ZIMCH = std::min(ZIMCH, 4000.0);
    if (MISSFLG || CALMFLG) {
        ZI = -999.0;
    } else {
        // An unstable hour takes the larger of the two heights, a stable hour the mechanical one
        // alone.
        ZI = MOLEN < 0.0 ? std::max(ZICNV, ZIMCH) : ZIMCH;
    }
    if (ZI >= 0.0 && ZI < 1.0) ZI = 1.0;
    if (URBANOPT) RURALZI = ZI;

    if (!REPLAYHR) {
        if (std::abs(ROTANG) > 1e-7) {
            REFWDIR = rotate_direction(REFWDIR, ROTANG);
            // Levels without a direction, such as the -99 of an empty level, are not rotated.
            for (int i = 1; i <= NPRFLEV; ++i)
                if (PLEVWD(i) > 0.0) PLEVWD(i) = rotate_direction(PLEVWD(i), ROTANG);
        }
        URBLAYON = false;

        if (!RUNERR && !CALMFLG && !MISSFLG) {
            // METQA has replaced a zero length by 1 or -1, so the sign settles the case and
            // exactly one of the two flags is true.
            STABFLG = MOLEN > 0.0;
            CONVFLG = !STABFLG;
            // Profiles only for an hour that is modelled: in the window, on a
            // selected day.
            if (KURDAT4 >= ISDATE && DAYSELECTED(IYYYY, JDAY)) grid_hour();
        }
    }

    WSCATNO = wind_category(REFWSPD, UCAT);

    if (FASTAREA) {
        LTOPG(PGCLASS);
    } else {
        PGCLASS = 4;
    }

    if (!REPLAYHR && MISSFLG) {
        // With MISSPROC a missing hour is only noted; without it the hour is an error and sets
        // RUNERR.
        if (MISSPROC) {
            ERRHDL(MX, "SET_METDATA", "I", "460", fmt("(I10.10)", KURDAT4).front());
        } else {
            ERRHDL(MX, "SET_METDATA", "E", "460", fmt("(I10.10)", KURDAT4).front());
            RUNERR = true;
        }
    }
}

}  // namespace korvan
