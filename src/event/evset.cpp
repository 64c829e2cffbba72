// The runstream reader of an event run and its EV and OU keyword handlers.
#include "event/evset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/coset.h"
#include "input/includ.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/meset.h"
#include "results/ouset.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/event_list.h"
#include "state/hourly_emis.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// The pathway table of an event run; the position is PWAYNUM.
constexpr int NPWAY_EV = 6;
constexpr std::array<std::string_view, NPWAY_EV> PWAYTABLE_EV = {"CO", "SO", "ME",
                                                                 "EV", "OU", "**"};

// Slots of the EV and OU keyword counters of an event run.
enum : int { K_STARTING = 1, K_EVENTPER = 2, K_EVENTLOC = 3, K_INCLUDED = 4, K_FINISHED = 50 };
// Slot numbers belong to one pathway's counters: 2 is EVENTPER in KWCOUNT_EV but EVENTOUT in
// KWCOUNT_OU. STARTING and FINISHED use slots 1 and 50 in both.
enum : int { K_EVENTOUT = 2, K_FILEFORM = 13 };

bool field_is(int i, std::string_view text) {
    return text_eq(FLDTXT(i), text);
}

bool kword_is(std::string_view text) {
    return text_eq(KWORD, text);
}

// Brings the field to exactly n characters, so that the name EVPER stores and the name EVLOC looks
// up have the same form.
std::string field_text(int i, std::size_t n) {
    return fixed(std::string_view(FLDTXT(i)).substr(0, n), n);
}

// A field read as a double; false (with E208 under modnam) when illegal.
bool read_double(std::string_view modnam, int i, double& v) {
    int status = 0;
    STODBL(FLDTXT(i), FLDLEN, v, status);
    if (status == -1) {
        ERRHDL(PWAY, modnam, "E", "208", KWORD);
        return false;
    }
    return true;
}

// The slot of the event of this name among the NEVE entries, 0 when absent.
int event_slot(std::string_view name) {
    int pos = 0;
    bool found = false;
    SINDEX(EVNAME, NEVE, name, pos, found);
    return found ? pos : 0;
}

// The ten-digit key YYYYMMDDHH of an end date YYMMDDHH by the century window.
long long full_key(int d) {
    // Two-digit years don't sort across a change of century, so the window is applied before dates
    // are compared. If CENTURY were 19 and YRPIVOT 50, 24030112 would become 2024030112 and
    // 87030112 would become 1987030112.
    const int yy = d / 1000000;
    if (yy < YRPIVOT) return d + (CENTURY + 1) * 100000000LL;
    if (yy <= 99) return d + CENTURY * 100000000LL;
    return d;
}

void ev_finished() {
    if (KWCOUNT_EV(K_EVENTLOC) < KWCOUNT_EV(K_EVENTPER))
        ERRHDL(PWAY, "EVCARD", "E", "130", "EVENTLOC");
    // EVINDEX is the next free slot, so the number of accepted events is one less.
    NEVENTS = EVINDEX - 1;
    ++KWCOUNT_EV(K_FINISHED);
    if (KWCOUNT_EV(K_FINISHED) > 1) {
        ERRHDL(PWAY, "EVCARD", "E", "135", KWORD);
        return;
    }
    // Without an event there is no date to take, and the run window is left as it was.
    if (NEVENTS > 0) {
        long long dmin = full_key(EVENDDATE(1));
        long long dmax = dmin;
        for (int i = 2; i <= NEVENTS; ++i) {
            dmin = std::min(dmin, full_key(EVENDDATE(i)));
            dmax = std::max(dmax, full_key(EVENDDATE(i)));
        }
        // The start drops its hour, so the window opens at hour 00 of the earliest event's day,
        // while the end keeps the latest end hour. For 2024030112, ISDATE becomes 2024030100 and
        // STYR, STMON and STDAY become 2024, 3 and 1. Such keys fit a 32-bit int up to the year
        // 2147.
        ISDATE = static_cast<int>((dmin / 100) * 100);
        IENDDATE = static_cast<int>(dmax);
        STYR = static_cast<int>(dmin / 1000000);
        STMON = static_cast<int>((dmin / 10000) % 100);
        STDAY = static_cast<int>((dmin / 100) % 100);
        ENYR = static_cast<int>(dmax / 1000000);
        ENMON = static_cast<int>((dmax / 10000) % 100);
        ENDAY = static_cast<int>((dmax / 100) % 100);
    }
    if (KWCOUNT_EV(K_STARTING) == 0) ERRHDL(PWAY, "EVCARD", "E", "130", "STARTING");
    if (KWCOUNT_EV(K_EVENTPER) == 0) ERRHDL(PWAY, "EVCARD", "E", "130", "EVENTPER");
    if (KWCOUNT_EV(K_EVENTLOC) == 0) ERRHDL(PWAY, "EVCARD", "E", "130", "EVENTLOC");
}

void OEVENT() {
    if (NFLDS == 2) {
        ERRHDL(PWAY, "OEVENT", "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(PWAY, "OEVENT", "E", "202", KWORD);
    } else {
        const std::string word = field_text(3, 6);
        if (text_eq(word, "SOCONT")) {
            EVSOCONT = true;
        } else if (text_eq(word, "DETAIL")) {
            EVDETAIL = true;
        } else {
            ERRHDL(PWAY, "OEVENT", "E", "203", KWORD);
        }
    }
}

void count_once_ou(int slot) {
    ++KWCOUNT_OU(slot);
    if (KWCOUNT_OU(slot) > 1) ERRHDL(PWAY, "EV_OUCARD", "E", "135", KWORD);
}

void EV_OUCARD() {
    if (kword_is("STARTING")) {
        count_once_ou(K_STARTING);
    } else if (kword_is("EVENTOUT")) {
        OEVENT();
        count_once_ou(K_EVENTOUT);
    } else if (kword_is("FILEFORM")) {
        FILEFORM();
        count_once_ou(K_FILEFORM);
    } else if (kword_is("FINISHED")) {
        ++KWCOUNT_OU(K_FINISHED);
        // A missing keyword can be known only when the pathway closes, so the mandatory ones are
        // checked here.
        if (KWCOUNT_OU(K_STARTING) == 0) ERRHDL(PWAY, "EV_OUCARD", "E", "130", "STARTING");
        if (KWCOUNT_OU(K_EVENTOUT) == 0) ERRHDL(PWAY, "EV_OUCARD", "E", "130", "EVENTOUT");
        if (KWCOUNT_OU(K_FINISHED) != 1) ERRHDL(PWAY, "EV_OUCARD", "E", "135", KWORD);
    } else {
        ERRHDL(PWAY, "EV_OUCARD", "E", "110", KWORD);
    }
}

// The order of the pathways and of their STARTING and FINISHED lines.
void EV_SETORD() {
    pathway_order("EV_SETORD");
}

// The five digits of the FINISHED counters, with leading zeros.
std::string finished_number(long long v) {
    // The zeros keep each digit in its pathway's place: 1011 becomes 01011, which shows that CO
    // and ME were not finished.
    std::string d = std::to_string(v);
    if (d.size() < 5) d.insert(0, 5 - d.size(), '0');
    return d;
}

}  // namespace

void EVCARD() {
    if (kword_is("STARTING")) {
        ++KWCOUNT_EV(K_STARTING);
        if (KWCOUNT_EV(K_STARTING) > 1) ERRHDL(PWAY, "EVCARD", "E", "135", KWORD);
        EVINDEX = 1;
    } else if (kword_is("EVENTPER")) {
        // The first EVENTPER line clears DAYSEL, so that the days selected afterwards are those
        // EVPER marks.
        if (++KWCOUNT_EV(K_EVENTPER) == 1) DAYSEL.fill(0);
        EVPER();
    } else if (kword_is("EVENTLOC")) {
        ++KWCOUNT_EV(K_EVENTLOC);
        EVLOC();
    } else if (kword_is("INCLUDED")) {
        ++KWCOUNT_EV(K_INCLUDED);
        // The line number is put back so that EV_SETUP goes on counting from the INCLUDED line,
        // whatever INCLUD does to it.
        const int kept = LINENO;
        INCLUD();
        LINENO = kept;
    } else if (kword_is("FINISHED")) {
        ev_finished();
    } else {
        ERRHDL(PWAY, "EVCARD", "E", "110", KWORD);
    }
}

void EVPER() {
    constexpr std::string_view MODNAM = "EVPER";
    if (EVINDEX > NEVE) {
        ERRHDL(PWAY, MODNAM, "E", "290", fmt("(I8)", NEVE).front());
        return;
    }
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS < 6) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 7) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const std::string name = field_text(3, 10);
    if (const int dup = event_slot(name); dup > 0) {
        ERRHDL(PWAY, MODNAM, "E", "313", EVNAME(dup));
        return;
    }
    // The slot is filled field by field, but EVINDEX advances only once the date is accepted at
    // the end. A line refused part way therefore leaves its slot to the next EVENTPER line.
    const int i = EVINDEX;
    EVNAME(i) = name;

    float per = 0.0f;
    int status = 0;
    STONUM(FLDTXT(4), FLDLEN, per, status);
    if (status == -1) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    const int period = static_cast<int>(std::lround(per));
    EVPERIOD(i) = period;
    bool listed = false;
    // The period must be among the run's averaging periods, and a listed one above 24 hours gets
    // its own error. Neither this check nor the group check returns, so one line can report a bad
    // period, group and date together.
    for (int a = 1; a <= NUMAVPER; ++a) listed = listed || AVELEN(a) == period;
    if (listed && period > 24) {
        ERRHDL(PWAY, MODNAM, "E", "297", name);
    } else if (!listed) {
        ERRHDL(PWAY, MODNAM, "E", "203", "AVEPER");
    }

    EVGROUPID(i) = field_text(5, 8);
    int g = 0;
    bool found = false;
    SINDEX(GRPID, NGRP, rtrim(EVGROUPID(i)), g, found);
    if (found) {
        EVGROUPIX(i) = g;
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", "GROUPID");
    }

    double dd = 0.0;
    // The date is read as a double because a float holds every whole number exactly only up to
    // 16777216, too few for eight or ten digits.
    if (!read_double(MODNAM, 6, dd)) return;
    long long d = std::llround(dd);
    int year = 0;
    if (d >= 100000000LL) {
        // A four-digit year (YYYYMMDDHH): the met days carry two-digit years
        // placed by the century window, so the year must be one it gives.
        year = static_cast<int>(d / 1000000);
        d %= 100000000LL;
        const int yy = static_cast<int>(d / 1000000);
        const int windowed = yy < YRPIVOT ? 100 * (CENTURY + 1) + yy : 100 * CENTURY + yy;
        if (windowed != year) {
            ERRHDL(PWAY, MODNAM, "E", "203", "EVDATE");
            return;
        }
    }
    EVENDDATE(i) = static_cast<int>(d);
    // Rounding works as truncation here because the digits dropped from a valid date stay below
    // one half. For 24030112, 24.03 gives year 24; 2403.01 gives 2403, so month 3; and 240301.12
    // gives 240301, so day 1.
    const long long yy = std::llround(static_cast<double>(d) / 1.0e6);
    if (year == 0)
        year = static_cast<int>(yy < YRPIVOT ? 100 * (CENTURY + 1) + yy : 100 * CENTURY + yy);
    const long long mmx = std::llround(static_cast<double>(d) / 1.0e4);
    const int month = static_cast<int>(mmx - 100 * yy);
    const int day = static_cast<int>(std::llround(static_cast<double>(d) / 100.0) - 100 * mmx);
    // The event's hours must lie within its end day (a period above 24 hours
    // is refused above), and its end hour be an hour of the day.
    const int hour = static_cast<int>(d % 100);
    // A period of 8 ending at hour 12 covers hours 5 to 12, but one ending at hour 3 would begin
    // on the day before and is refused. Periods above 24 skip the first test, as they have already
    // raised an error.
    if ((period <= 24 && hour < period) || hour > 24) {
        ERRHDL(PWAY, MODNAM, "E", "203", "EVDATE");
        return;
    }
    int jday = 0;
    // The full year is passed because the day number depends on leap years: 1 March is day 61 in
    // 2024 but day 60 in 2023.
    JULIAN(year, month, day, jday);
    if (jday >= 1 && jday <= 366) {
        DAYSEL[static_cast<std::size_t>(jday)] = 1;
        EVJULDAY(i) = jday;
        ++EVINDEX;
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", "Juli Day");
    }
}

void EVLOC() {
    constexpr std::string_view MODNAM = "EVLOC";
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS < 8) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 10) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    // The event must already have been defined, so its EVENTPER line has to come first. The slot
    // found is also the receptor's index, which ties event i to XR(i), YR(i) and the heights.
    const int i = event_slot(field_text(3, 10));
    if (i == 0) {
        ERRHDL(PWAY, MODNAM, "E", "203", "EVNAME");
        return;
    }
    double a = 0.0;
    double b = 0.0;
    // An illegal number has already raised E208; taking zero lets the rest of the line be checked
    // too.
    if (!read_double(MODNAM, 5, a)) a = 0.0;
    if (!read_double(MODNAM, 7, b)) b = 0.0;
    double v = 0.0;
    if (read_double(MODNAM, 8, v)) ZELEV(i) = v;
    // A line without a hill height takes 0, as on the RE pathway.
    if (NFLDS < 9) {
        ZHILL(i) = 0.0;
    } else if (read_double(MODNAM, 9, v)) {
        ZHILL(i) = v;
    }
    if (NFLDS < 10) {
        ZFLAG(i) = 0.0;
    } else if (read_double(MODNAM, 10, v)) {
        ZFLAG(i) = v;
    }
    const std::string w1 = field_text(4, 4);
    const std::string w2 = field_text(6, 4);
    if (text_eq(w1, "XR=") && text_eq(w2, "YR=")) {
        XR(i) = a;
        YR(i) = b;
    } else if (text_eq(w1, "RNG=") && text_eq(w2, "DIR=")) {
        // The direction is in degrees clockwise from north, so the sine gives XR: a range of 100
        // at 90 degrees gives XR 100 and YR 0, apart from rounding.
        const double r = b * std::numbers::pi / 180.0;
        XR(i) = a * std::sin(r);
        YR(i) = a * std::cos(r);
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", "REC-TYPE");
    }
}

void EV_SETUP() {
    PWAY = "  ";
    PWAYPREV = "  ";
    EOFHIT = false;
    LINENO = 0;
    HQLINE = 0;
    std::string line;
    while (!EOFHIT) {
        ++LINENO;
        if (!unit(UNIT_INP).read(line, static_cast<std::size_t>(RUNST_LEN))) {
            EOFHIT = true;
            break;
        }
        RUNST1 = fixed(line, RUNST_LEN);
        split_runstream_line();

        // The echo comes before the tests below, so blank lines and the NO ECHO line itself are
        // still printed.
        if (ECHOON) {
            if (field_is(1, "OU") && field_is(2, "FINISHED")) {
                // The closing line is cut after its keyword: OU FINISHED with one blank takes 11
                // characters, so from column col it ends at col + 10. If it starts beyond column
                // 4, it isn't echoed.
                const int col = FLDBEG(1);
                if (col >= 1 && col <= 4)
                    unit(UNIT_OUT).write(
                        std::string_view(RUNST1).substr(0, static_cast<std::size_t>(col + 10)));
            } else {
                unit(UNIT_OUT).write(rtrim(RUNST1));
            }
        }
        if (BLANKLINE) continue;
        if (field_is(1, "NO") && field_is(2, "ECHO")) {
            ECHOON = false;
            continue;
        }
        int status = -1;
        EXPATH(std::string_view(FLDTXT(1)).substr(0, 2), PWAYTABLE_EV, NPWAY_EV, status);
        // A false result skips the order check, the handler and the update of KWORDPREV.
        if (!runstream_keyword("EV_SETUP", status)) continue;
        EV_SETORD();
        if (text_eq(PWAY, "CO")) {
            COCARD();
        } else if (text_eq(PWAY, "SO")) {
            SOCARD();
        } else if (text_eq(PWAY, "ME")) {
            MECARD();
        } else if (text_eq(PWAY, "EV")) {
            EVCARD();
        } else if (text_eq(PWAY, "OU")) {
            EV_OUCARD();
        }
        KWORDPREV = KWORD;
        // Ends the loop as if the file had ended, so nothing after this line is read.
        if (text_eq(PWAY, "OU") && kword_is("FINISHED")) EOFHIT = true;
    }

    LINENO = 0;
    const long long number = 10000LL * KWCOUNT_CO(50) + 1000LL * KWCOUNT_SO(50) +
                             100LL * KWCOUNT_ME(50) + 10LL * KWCOUNT_EV(50) + KWCOUNT_OU(50);
    // The counters are tested one by one because a count above 9 carries into the next digit of
    // the number: CO 1, SO 0, ME 11, EV 1 and OU 1 also add up to 11111.
    const bool each_once = KWCOUNT_CO(50) == 1 && KWCOUNT_SO(50) == 1 && KWCOUNT_ME(50) == 1 &&
                           KWCOUNT_EV(50) == 1 && KWCOUNT_OU(50) == 1;
    if (!pathways_finished("EV_SETUP", each_once, number, finished_number(number))) return;
    // Reached only when pathways_finished returns true; otherwise DISTLIMIT keeps its earlier
    // value.
    DISTLIMIT = (FASTAREA || FASTALL) ? 80000.0 : 1.0E20;
}

}  // namespace korvan
