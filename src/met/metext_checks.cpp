// The hour's meteorological checks: the date sequence (CHKDAT), the agreement
// of the surface and profile dates (CMPDAT), calm (CHKCLM) and missing hours
// (CHKMSG), and the range checks and repairs of the surface values (METQA).
#include <cmath>
#include <string>

#include "common/fixed_format.h"
#include "main/messages.h"
#include "met/meset.h"
#include "met/metext.h"
#include "met/metext_detail.h"
#include "state/met_dates.h"
#include "state/model_options.h"
#include "state/profile_hour.h"
#include "state/run_flags.h"
#include "state/surface_hour.h"

namespace korvan {

using metext_detail::MX;

// ---- Formulas ---------------------------------------------------------------------

bool missing_values(double refwspd, double refwdir, double ta, double molen, double zicnv,
                    double zimch, double fricvel, double convvel) {
    // The convective mixing height and velocity scale are tested only for a negative molen, so a
    // stable hour that carries missing codes in both still counts as present. A wind speed of
    // exactly 0 passes: it is the calm case, which METCHK looks for before it calls CHKMSG.
    return refwspd >= 90.0 || refwspd < 0.0 || refwdir > 900.0 || refwdir <= -9.0 || ta > 900.0 ||
           ta <= 0.0 || molen < -99990.0 || (molen < 0.0 && (zicnv > 90000.0 || zicnv < 0.0)) ||
           zimch > 90000.0 || zimch < 0.0 || fricvel < 0.0 || fricvel >= 9.0 ||
           (convvel < 0.0 && molen > -99990.0 && molen < 0.0);
}

namespace {

// No bound is tested here. The longest path through date_sequence, two pairs for a gap of years,
// fills the four slots of msg exactly, so a further message needs a larger array.
void add(SeqResult& r, SeqMsg::Kind kind, int a = 0, int b = 0) {
    r.msg[static_cast<std::size_t>(r.n++)] = SeqMsg{kind, a, b};
}
// A message with the key followed by one with the gap text.
void pair(SeqResult& r, SeqMsg::Kind kind, int a, int b = 0) {
    add(r, SeqMsg::Key);
    add(r, kind, a, b);
}

}  // namespace

// Works on keys with a two-digit year (YYMMDDHH) and returns no messages when the hours follow
// each other. Hours after 1 are judged by the key difference alone, hour 1 by day of the year and
// year.
SeqResult date_sequence(const SeqInput& in) {
    SeqResult r;
    const int k = in.k, p = in.p;
    // Without a positive previous key there is no earlier record to compare with.
    if (p <= 0) return r;
    if (k <= p) {
        // The two-digit year makes the key fall at the turn of a century: 99123124 is followed by
        // 00010101, which is the number 10101. That one drop is in sequence; another key that
        // repeats or goes back is reported.
        if (!(k == 10101 && p == 99123124)) add(r, SeqMsg::Key);
        return r;
    }
    if (in.ihour > 1) {
        // Within a day the key difference is the difference in hours: hour 5 after hour 2 gives d
        // = 3 and a gap of 2 hours. Across days it is at least 78 (hour 2 after hour 24 of the day
        // before is 100 + 2 - 24), so a large d gets the key without a number of hours.
        const int d = k - p;
        if (d == 1) return r;
        if (d <= 22) {
            pair(r, SeqMsg::Hours, d - 1);
        } else {
            add(r, SeqMsg::Key);
        }
        return r;
    }
    if (in.ihour < 1) return r;

    const int days_prev = LEAPYR(in.prvyyyy) ? 366 : 365;
    const int dj = in.jday - in.prvjday;
    // Hour 1 has to follow hour 24. If the last record was hour 20 of day 10 and this one is hour
    // 1 of day 13, the text gives 24 - 20 = 4 hours and 3 - 1 = 2 whole days.
    if (in.prvhour != 24) {
        add(r, SeqMsg::Key);
        if (in.jday > 1 && in.iyyyy == in.prvyyyy && dj > 1) {
            add(r, SeqMsg::HoursDays, 24 - in.prvhour, dj - 1);
        } else if (in.jday == 1 && in.prvjday >= 1 && in.iyyyy == in.prvyyyy + 1) {
            pair(r, SeqMsg::Days, days_prev - in.prvjday);
        }
        return r;
    }
    if (in.jday > 1) {
        if (in.iyyyy == in.prvyyyy && dj == 1) return r;
        if (in.iyyyy == in.prvyyyy && dj > 1) {
            pair(r, SeqMsg::Days, dj - 1);
        } else if (in.iyyyy > in.prvyyyy && dj > 1) {
            // From day 10 of 2020 to day 15 of 2022 this gives 2 years and 4 days.
            pair(r, SeqMsg::YearsDays, in.iyyyy - in.prvyyyy, dj - 1);
        } else if (in.prvjday >= in.jday && in.iyyyy > in.prvyyyy) {
            // Here dj is zero or negative, so one year is taken off and turned into days: day 360
            // of 2021 to day 5 of 2022 has dj = -355 and gives 0 years and -355 + 364 = 9 days.
            pair(r, SeqMsg::YearsDays, in.iyyyy - in.prvyyyy - 1, dj + 364);
        }
        return r;
    }
    if (in.jday < 1) return r;
    if (in.prvjday >= 1 && in.iyyyy == in.prvyyyy + 1) {
        if (in.prvjday < days_prev) pair(r, SeqMsg::Days, days_prev - in.prvjday);
    } else if (in.prvjday >= 1 && in.iyyyy >= in.prvyyyy + 2) {
        // The days missing at the end of the previous year and the whole years between are
        // reported apart. Day 363 of 2019 followed by day 1 of 2022 gives a 2 day gap and a 2 year
        // gap.
        if (in.prvjday < days_prev) pair(r, SeqMsg::Days, days_prev - in.prvjday);
        pair(r, SeqMsg::Years, in.iyyyy - in.prvyyyy - 1);
    }
    return r;
}

// ---- Drivers ----------------------------------------------------------------------

namespace {

std::string key8() {
    // The leading zero is kept, so the key 1010101 prints as 01010101.
    return fmt("(I8.8)", KURDAT).front();
}
std::string key10() {
    return fmt("(I10.10)", KURDAT4).front();
}

std::string gap_text(const SeqMsg& m) {
    switch (m.kind) {
        case SeqMsg::Key:
            return key8();
        case SeqMsg::Hours:
            return fmt("(I3,' hour gap')", m.a).front();
        case SeqMsg::Days:
            return fmt("(I3,' day gap')", m.a).front();
        case SeqMsg::Years:
            return fmt("(I3,' year gap')", m.a).front();
        case SeqMsg::YearsDays:
            return fmt("(I2,' yr;',I3,' dy')", m.a, m.b).front();
        case SeqMsg::HoursDays:
            return fmt("(I2,'hr & ',I3,'dy')", m.a, m.b).front();
    }
    return key8();
}

// A warning in METQA, not repeated while stored hours are replayed.
void qa_warning(const char* code) {
    if (!REPLAYHR) ERRHDL(MX, "METQA", "W", code, key8());
}

}  // namespace

void CHKDAT() {
    // The values enter SeqInput by position, so their order here must follow the order of its
    // fields.
    const SeqResult r =
        date_sequence({KURDAT, PRVKURDAT, IHOUR, PRVHOUR, JDAY, PRVJDAY, IYYYY, PRVYYYY});
    for (int i = 0; i < r.n; ++i) {
        const std::string detail = gap_text(r.msg[static_cast<std::size_t>(i)]);
        // With WARNCHKD a break in the sequence is a warning and the run goes on; otherwise each
        // message is an error and sets RUNERR.
        if (WARNCHKD) {
            if (!REPLAYHR) ERRHDL(MX, "CHKDAT", "W", "450", detail);
        } else {
            ERRHDL(MX, "CHKDAT", "E", "450", detail);
            RUNERR = true;
        }
    }
}

void CMPDAT() {
    // SET_DATES forms both keys from years cut to two digits, so a file with four-digit years can
    // match one with two-digit years.
    if (KURDAT != PRFKEY) {
        ERRHDL(MX, "CMPDAT", "E", "456", key8());
        RUNERR = true;
    }
}

void CHKCLM() {
    if (REFWSPD == 0.0) {
        CALMFLG = true;
        if (!REPLAYHR) ERRHDL(MX, "CHKCLM", "I", "440", key10());
    }
}

void CHKMSG() {
    if (missing_values(REFWSPD, REFWDIR, TA, MOLEN, ZICNV, ZIMCH, FRICVEL, CONVVEL)) MISSFLG = true;
}

void METQA() {
    // North becomes 360 before SET_METDATA rotates the winds. The rotation there skips profile
    // levels that are not above 0, so a level left at 0 would not be turned with the others.
    if (REFWDIR == 0.0) REFWDIR = 360.0;
    for (int i = 1; i <= NPRFLEV; ++i)
        if (PLEVWD(i) == 0.0) PLEVWD(i) = 360.0;

    const bool valid = !CALMFLG && !MISSFLG;
    if (!REPLAYHR) {
        // The ranges stop short of -9 and 900, so the missing codes beyond them draw no range
        // warning.
        if ((REFWDIR > -9.0 && REFWDIR < 0.0) || (REFWDIR > 360.0 && REFWDIR < 900.0))
            qa_warning("410");
        if (REFWSPD > -9.0 && REFWSPD < 0.0) qa_warning("420");
        if (REFWSPD > 30.0 && REFWSPD < 90.0) qa_warning("420");
        if (REFWSHT > 100.0) {
            qa_warning("475");
        } else if (REFWSHT < 0.001 && valid) {
            ERRHDL(MX, "METQA", "E", "474", key8());
            RUNERR = true;
        }
        if ((TA > 0.0 && TA < 220.0) || (TA > 330.0 && TA < 900.0)) qa_warning("430");
        if (FRICVEL > 4.0) qa_warning("432");
    }

    // A zero is raised to 0.001, while a negative value is left as it is.
    if (CONVVEL > 4.0) {
        qa_warning("438");
    } else if (CONVVEL == 0.0) {
        qa_warning("438");
        CONVVEL = 0.001;
    }

    // Lengths under 1 m are moved out to 1 m with their sign kept. A zero has no sign, so the heat
    // flux decides: negative gives the stable 1, otherwise the unstable -1. SET_METDATA relies on
    // that sign for the mixing height and the stability flags.
    if (std::abs(MOLEN) < 1.0) {
        qa_warning("439");
        if (MOLEN < 0.0) {
            MOLEN = -1.0;
        } else if (MOLEN > 0.0) {
            MOLEN = 1.0;
        } else {
            MOLEN = HEATFLX < 0.0 ? 1.0 : -1.0;
        }
    }

    if (ZICNV > 0.0 && MOLEN > -99990.0 && MOLEN < 0.0) {
        // Only the lower bound is enforced; a gradient above 0.1 is reported but kept.
        if (PTGRADZI < 0.005) {
            qa_warning("441");
            PTGRADZI = 0.005;
        } else if (PTGRADZI > 0.1) {
            qa_warning("442");
        }
    }

    if (ROUGHLEN < 0.0001) {
        if (valid) qa_warning("435");
        ROUGHLEN = 0.0001;
    }

    // A rate outside 0 to 900 counts as no precipitation and stays out of the total.
    if (PRATE < 0.0 || PRATE > 900.0) {
        PRATE = 0.0;
    } else {
        PRECTOT += PRATE;
    }
}

void METCHK() {
    // The checks only ever set these flags, so they are cleared first. Calm goes before missing,
    // which keeps a calm hour from being marked missing as well, and METQA comes last because it
    // uses both flags and changes values that the earlier tests must see as read.
    CALMFLG = false;
    MISSFLG = false;
    if (!NOCHKD && !EVENTRUN) CHKDAT();
    CMPDAT();
    CHKCLM();
    if (!CALMFLG) CHKMSG();
    METQA();
}

}  // namespace korvan
