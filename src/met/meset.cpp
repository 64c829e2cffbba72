// The ME pathway: the keyword dispatcher, the file, station, rotation, base,
// category and year handlers and the checks made when the pathway is finished.
#include "met/meset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "met/meset_detail.h"
#include "state/array_limits.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace meset_detail {

bool nint_of(double v, int& out) {
    const double r = std::round(v);
    // The test is written as a negated "in range" so that NaN, which fails every comparison, is
    // refused too. It has to come before the cast, which is undefined for a value that does not
    // fit an int; out keeps its old value on refusal.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    out = static_cast<int>(r);
    return true;
}

bool read_int(int i, int& value) {
    float v = 0.0f;
    int status = 0;
    STONUM(FLDTXT(i), FLDLEN, v, status);
    // The status is tested first, so value is written only on success and callers can keep what
    // they had.
    return status == 1 && nint_of(v, value);
}

// With CENTURY 19 and YRPIVOT 50, for example, 49 becomes 100 * 19 + 100 + 49 = 2049, 50 becomes
// 1950, and 1985 passes through unchanged.
int expand_year(int y) {
    long long year = y;
    if (y < YRPIVOT) {
        year = 100LL * CENTURY + 100 + y;
    } else if (y <= 99) {
        year = 100LL * CENTURY + y;
    }
    // The sum is formed in long long and clamped here, so an extreme year typed by the user cannot
    // overflow the int.
    return static_cast<int>(std::clamp<long long>(year, INT_MIN, INT_MAX));
}

}  // namespace meset_detail

namespace {

using coset_detail::fmt1;
using meset_detail::ME;

bool kw(std::string_view word) {
    return text_eq(KWORD, word);
}

// Counts the keyword; on a second use reports E135 and returns false.
bool first_use(int slot) {
    // Counting comes before any parsing, so a keyword whose handler then reports an error still
    // counts as present when finish_pathway looks for the mandatory ones.
    ++KWCOUNT_ME(slot);
    if (KWCOUNT_ME(slot) > 1) {
        ERRHDL(ME, "MECARD", "E", "135", KWORD);
        return false;
    }
    return true;
}

// SURFFILE and PROFFILE: the file name as typed, and an optional format word
// that is never used (both files are read free-format).
void file_keyword(std::string_view modnam, std::string& name) {
    // NFLDS includes the pathway and the keyword, so the first parameter is field 3.
    if (NFLDS < 3) {
        ERRHDL(ME, modnam, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 4) {
        ERRHDL(ME, modnam, "E", "202", KWORD);
        return;
    }
    if (coset_detail::field_length(3) > 200) {
        // An overlong name leaves the stored name as it was, and the format word is still checked.
        ERRHDL(ME, modnam, "E", "291", fmt1("(I8)", 200));
    } else {
        name = fixed(coset_detail::raw_field(3), 200);
    }
    if (NFLDS == 4 && !text_eq(FLDTXT(4), "FREE")) ERRHDL(ME, modnam, "W", "293", "format");
}

void SURFIL() {
    file_keyword("SURFIL", SFCFILNAM);
}

void PROFIL() {
    file_keyword("PROFIL", PRFFILNAM);
}

// The station keywords. The on-site station keeps its identifier and year on
// an unreadable field and its year as typed.
struct Station {
    std::string_view modnam;
    // The references bind to the run's own station variables, so station() writes straight into
    // them and one routine serves all three keywords.
    int& id;
    int& year;
    std::string& name;
    double& x;
    double& y;
    bool onsite;
};

// Identifier and year are required, the name is optional, and the coordinates are read only when
// both are there. An error in one field does not stop the reading of the others.
void station(const Station& s) {
    if (NFLDS == 2) {
        ERRHDL(ME, s.modnam, "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(ME, s.modnam, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 7) {
        ERRHDL(ME, s.modnam, "E", "202", KWORD);
        return;
    }
    int v = 0;
    if (meset_detail::read_int(3, v)) {
        s.id = v;
    } else {
        ERRHDL(ME, s.modnam, "E", "208", KWORD);
        if (!s.onsite) s.id = 0;
    }
    if (meset_detail::read_int(4, v)) {
        s.year = s.onsite ? v : meset_detail::expand_year(v);
    } else {
        ERRHDL(ME, s.modnam, "E", "208", KWORD);
        if (!s.onsite) s.year = 0;
    }
    s.name = NFLDS >= 5 ? fixed(FLDTXT(5), 40) : fixed("UNKNOWN", 40);
    if (NFLDS == 7) {
        if (!coset_detail::read_double(6, s.x)) ERRHDL(ME, s.modnam, "E", "208", KWORD);
        if (!coset_detail::read_double(7, s.y)) ERRHDL(ME, s.modnam, "E", "208", KWORD);
    }
}

void UADATA() {
    station({"UADATA", UASTAID, UASTAYR, UASTANAM, UASTAX, UASTAY, false});
}

void ONDATA() {
    station({"ONDATA", OSSTAID, OSSTAYR, OSSTANAM, OSSTAX, OSSTAY, true});
}

// WDROTATE: the wind-direction rotation; an unreadable or out-of-range angle
// leaves no rotation.
void WDROTA() {
    // The reset comes first so that each error branch below can simply report and leave.
    ROTANG = 0.0;
    if (NFLDS < 3) {
        ERRHDL(ME, "WDROTA", "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(ME, "WDROTA", "E", "202", KWORD);
    } else {
        double angle = 0.0;
        if (!coset_detail::read_double(3, angle)) {
            ERRHDL(ME, "WDROTA", "E", "208", KWORD);
        } else if (std::fabs(angle) > 180.0) {
            ERRHDL(ME, "WDROTA", "E", "380", "ROTANG");
        } else {
            ROTANG = angle;
        }
    }
}

// PROFBASE: the base elevation of the profiles, which is also the elevation of
// every flat source and, in flat terrain, of every receptor.
void PRBASE() {
    if (NFLDS == 3 || NFLDS == 4) {
        double v = BASELEV;
        if (!coset_detail::read_double(3, v)) {
            ERRHDL(ME, "PRBASE", "E", "208", KWORD);
            // Leaves before the elevations below are touched, so BASELEV and the source and
            // receptor heights stay as they were.
            return;
        }
        BASELEV = v;
        if (NFLDS == 4) {
            if (text_eq(FLDTXT(4), "FEET")) {
                // The base elevation is kept in metres: 1000 FEET is stored as 304.8. An unknown
                // unit word only draws a warning and the number is taken as metres.
                BASELEV *= 0.3048;
            } else if (!text_eq(FLDTXT(4), "METERS")) {
                ERRHDL(ME, "PRBASE", "W", "203", "ZRUNIT");
            }
        }
        if (BASELEV < 0.0) ERRHDL(ME, "PRBASE", "W", "340", KWORD);
    } else if (NFLDS < 3) {
        ERRHDL(ME, "PRBASE", "E", "200", KWORD);
    } else {
        ERRHDL(ME, "PRBASE", "E", "202", KWORD);
    }

    if (!FLAT) return;
    // Number of elements that may be written: the smaller of the entity count and the array size,
    // or 0 while the array is not allocated. A count of 500 against an array of 400 gives 400, so
    // the loops below stay within bounds.
    const auto count = [](const auto& a, int n) {
        return a.allocated() ? std::min<long long>(n, static_cast<long long>(a.size())) : 0LL;
    };
    if (FLATSRCS) {
        const long long n = std::min(count(ZS, NUMSRC), count(FLATSRC, NUMSRC));
        for (long long i = 1; i <= n; ++i)
            if (FLATSRC(i)) ZS(i) = BASELEV;
        // With flat and elevated sources mixed, only the flagged sources take the base elevation;
        // returning here keeps the receptors' own elevations and hill heights.
        return;
    }
    for (long long i = 1, n = count(ZS, NUMSRC); i <= n; ++i) ZS(i) = BASELEV;
    for (long long i = 1, n = count(ZELEV, NUMREC); i <= n; ++i) ZELEV(i) = BASELEV;
    for (long long i = 1, n = count(ZHILL, NUMREC); i <= n; ++i) ZHILL(i) = BASELEV;
}

// WINDCATS: the upper bounds of the five lower wind-speed categories.
void WSCATS() {
    if (NFLDS < 7) {
        ERRHDL(ME, "WSCATS", "E", "200", KWORD);
        return;
    }
    if (NFLDS > 7) {
        ERRHDL(ME, "WSCATS", "E", "202", KWORD);
        return;
    }
    for (int k = 1; k <= 5; ++k) {
        double v = 0.0;
        if (!coset_detail::read_double(k + 2, v)) {
            ERRHDL(ME, "WSCATS", "E", "208", KWORD);
            // A refused bound keeps its earlier value in UCAT, and the remaining fields are still
            // read so that their errors are reported in the same pass.
            continue;
        }
        if (v < 1.0 || v > 20.0) {
            ERRHDL(ME, "WSCATS", "E", "380", "UCAT");
            continue;
        }
        const auto idx = static_cast<std::size_t>(k);
        UCAT[idx] = v;
        // The bounds must rise strictly, so 3.0 after 3.0 is reported. The comparison uses the
        // stored lower bound, which is the earlier value if its own field was refused.
        if (k >= 2 && !(UCAT[idx - 1] < UCAT[idx])) ERRHDL(ME, "WSCATS", "E", "203", "UCAT");
    }
}

// NUMYEARS: the number of years of a multi-year run, a whole number.
void NUMYR() {
    if (NFLDS < 3) {
        ERRHDL(ME, "NUMYR", "E", "200", KWORD);
        return;
    }
    if (NFLDS > 3) {
        ERRHDL(ME, "NUMYR", "E", "202", KWORD);
        return;
    }
    // Read here rather than through read_int because the unrounded value is needed for the
    // whole-number test below.
    float v = 0.0f;
    int status = 0;
    STONUM(FLDTXT(3), FLDLEN, v, status);
    int n = 0;
    if (status != 1 || !meset_detail::nint_of(v, n)) {
        ERRHDL(ME, "NUMYR", "E", "208", KWORD);
        return;
    }
    NYEARS = n;
    // For 2.4, n is 2 and the difference of 0.4 is reported; the small tolerance absorbs rounding.
    if (std::fabs(static_cast<double>(v) - n) > 0.00001) ERRHDL(ME, "NUMYR", "E", "208", KWORD);
}

// The checks at the first FINISHED line.
void finish_pathway() {
    constexpr struct {
        int slot;
        std::string_view word;
    } mandatory[] = {{ME_STARTING, "STARTING"}, {ME_SURFFILE, "SURFFILE"},
                     {ME_PROFFILE, "PROFFILE"}, {ME_SURFDATA, "SURFDATA"},
                     {ME_UAIRDATA, "UAIRDATA"}, {ME_PROFBASE, "PROFBASE"}};
    for (const auto& m : mandatory)
        if (KWCOUNT_ME(m.slot) == 0) ERRHDL(ME, "MECARD", "E", "130", m.word);
    // Mandatory only in a SCIM run, the only kind in which MECARD accepts the keyword.
    if (SCIM && KWCOUNT_ME(ME_SCIMBYHR) == 0) ERRHDL(ME, "MECARD", "E", "130", "SCIMBYHR");

    meset_detail::open_deferred_listings();
    // Opening waits until the pathway is complete because the header check compares the file with
    // the station identifiers, which may be given after SURFFILE. Both names must have been given.
    if (KWCOUNT_ME(ME_SURFFILE) > 0 && KWCOUNT_ME(ME_PROFFILE) > 0) MEOPEN();

    // The surface station's year decides which day table is counted. An unreadable year was stored
    // as 0, which LEAPYR takes as leap because it divides by 400.
    const bool leap = LEAPYR(SFSTAYR);
    if (DO_MULTYEAR) SAVEFILE_DAYS = leap ? 366 : 365;
    const auto& table = leap ? DAYSELLP : DAYSEL;
    const int last = leap ? 366 : 365;
    int days = 0;
    // Entries are indexed by day number from 1, and day 366 is counted only for a leap year. Sixty
    // selected days give NHRSEL = 1440.
    for (int j = 1; j <= last; ++j) days += table[static_cast<std::size_t>(j)] == 1 ? 1 : 0;
    NHRSEL = 24 * days;
}

}  // namespace

void SFDATA() {
    station({"SFDATA", SFSTAID, SFSTAYR, SFSTANAM, SFSTAX, SFSTAY, false});
}

// Dispatches on KWORD. A keyword that does not apply to the kind of run (STARTEND or DAYRANGE in
// an event run, SCIMBYHR without SCIM) fails its condition and falls through to E110 like an
// unknown word.
void MECARD() {
    const bool ev = EVENTRUN;
    if (kw("STARTING")) {
        first_use(ME_STARTING);
    } else if (kw("SURFFILE")) {
        if (first_use(ME_SURFFILE)) SURFIL();
    } else if (kw("PROFFILE")) {
        if (first_use(ME_PROFFILE)) PROFIL();
    } else if (kw("SURFDATA")) {
        if (first_use(ME_SURFDATA)) SFDATA();
    } else if (kw("UAIRDATA")) {
        if (first_use(ME_UAIRDATA)) UADATA();
    } else if (kw("STARTEND") && !ev) {
        ++KWCOUNT_ME(ME_STARTEND);
        // Set even when the line is then refused.
        STARTEND_GIVEN = true;
        if (SCIM) {
            ERRHDL(ME, "MECARD", "E", "154", KWORD);
        } else if (KWCOUNT_ME(ME_STARTEND) > 1) {
            ERRHDL(ME, "MECARD", "E", "135", KWORD);
        } else {
            STAEND();
        }
    } else if (kw("DAYRANGE") && !ev) {
        ++KWCOUNT_ME(ME_DAYRANGE);
        if (SCIM) {
            ERRHDL(ME, "MECARD", "E", "154", KWORD);
        } else {
            // DAYRANGE may be repeated. The first line clears whatever selection the tables held,
            // and later lines add to it, so the clearing must not happen again. Both tables are
            // cleared because the year decides later which one is used.
            if (KWCOUNT_ME(ME_DAYRANGE) == 1) {
                DAYSEL.fill(0);
                DAYSELLP.fill(0);
            }
            DAYRNG();
        }
    } else if (kw("WDROTATE")) {
        if (first_use(ME_WDROTATE)) WDROTA();
    } else if (kw("SITEDATA")) {
        if (first_use(ME_SITEDATA)) ONDATA();
    } else if (kw("PROFBASE")) {
        if (first_use(ME_PROFBASE)) PRBASE();
    } else if (kw("WINDCATS")) {
        if (first_use(ME_WINDCATS)) WSCATS();
    } else if (kw("SCIMBYHR") && SCIM) {
        if (first_use(ME_SCIMBYHR)) SCIMIT();
    } else if (kw("NUMYEARS")) {
        if (first_use(ME_NUMYEARS)) NUMYR();
    } else if (kw("FINISHED")) {
        // A second FINISHED is only reported, so the files are not opened twice.
        if (first_use(ME_FINISHED)) finish_pathway();
    } else {
        ERRHDL(ME, "MECARD", "E", "110", KWORD);
    }
}

bool LEAPYR(int year) {
    // 2024 and 2000 are leap years, 1900 and 2023 are not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool DAYSELECTED(int year, int jday) {
    // Checked before the day is used as an index into the tables.
    if (jday < 1 || jday > 366) return false;
    const auto j = static_cast<std::size_t>(jday);
    // An event run marks its event days by their own day numbers in DAYSEL.
    if (!EVENTRUN && LEAPYR(year)) return DAYSELLP[j] == 1;
    return DAYSEL[j] == 1;
}

}  // namespace korvan
