// The pre-scan: one pass over the control file that counts what every array
// must hold, before the arrays exist and before the file is read in earnest.
//
// It counts exactly by its own simple rules (the counts are printed in the
// array report and enter the storage estimate), follows INCLUDED files, and
// leaves nearly all input checking to the set-up reader.
#include "main/prescan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/messages.h"
#include "results/output_names.h"
#include "state/array_limits.h"
#include "state/file_names.h"
#include "state/message_state.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// Pathways the pre-scan recognises; the position is PWAYNUM.
constexpr int NPRESCANPWAY = 7;
constexpr std::array<std::string_view, NPRESCANPWAY> PRESCAN_PWAYS = {"CO", "SO", "RE", "ME",
                                                                      "OU", "**", "EV"};
constexpr int PW_CO = 1, PW_SO = 2, PW_RE = 3, PW_ME = 4, PW_OU = 5, PW_COMMENT = 6, PW_EV = 7;

// Working state of one pre-scan.
struct PrescanState {
    // The source of the previous AREAVERT or PARTDIAM line (one value shared by
    // both keywords), with a running count of values for each keyword.
    std::string src_id = std::string(12, ' ');
    int vertex_values = 0;
    int partdiam_values = 0;
    // The group of the previous SRCGROUP, OLMGROUP or PSDGROUP line.
    std::string grp_id = std::string(8, ' ');
    // Identifiers of the AREACIRC sources.
    std::unordered_set<std::string> circ_ids;
    // Low-wind options seen on MODELOPT.
    bool lowwind1 = false;
    bool lowwind2 = false;
    // The lines being counted come from an INCLUDED file.
    bool in_include = false;
};

PrescanState ps;

int nfields() {
    return std::min(NFLDS, MAXFLDS);
}
bool field_is(int i, std::string_view text) {
    return text_eq(FLDTXT(i), text);
}
bool kword_is(std::string_view text) {
    return text_eq(KWORD, text);
}

// The value rounded to the nearest integer, halves away from zero; false when
// it does not fit a 32-bit integer.
bool nint(double v, int& out) {
    const double r = std::round(v);
    if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX))) return false;
    out = static_cast<int>(r);
    return true;
}

// A field read as a single-precision or double-precision number; false when
// it is not a legal number.
bool number(int i, float& v) {
    int status = 0;
    v = 0.0f;
    STONUM(FLDTXT(i), FLDLEN, v, status);
    return status != -1;
}
bool number(int i, double& v) {
    int status = 0;
    v = 0.0;
    STODBL(FLDTXT(i), FLDLEN, v, status);
    return status != -1;
}

// Number of values of a temporal qualifier; 0 when the word is not one.
int qualifier_size(std::string_view word, bool annual_allowed) {
    struct Q {
        std::string_view name;
        int size;
    };
    static constexpr std::array<Q, 11> table = {{{"SEASON", 4},
                                                 {"MONTH", 12},
                                                 {"HROFDY", 24},
                                                 {"WSPEED", 6},
                                                 {"SEASHR", 96},
                                                 {"HRDOW", 72},
                                                 {"HRDOW7", 168},
                                                 {"SHRDOW", 288},
                                                 {"SHRDOW7", 672},
                                                 {"MHRDOW", 864},
                                                 {"MHRDOW7", 2016}}};
    if (annual_allowed && text_eq(word, "ANNUAL")) return 1;
    for (const auto& q : table)
        if (text_eq(word, q.name)) return q.size;
    return 0;
}

// Reads the next line of the unit into the runstream state and splits it.
bool read_line(FileUnit& u) {
    std::string line;
    if (!u.read(line, static_cast<std::size_t>(RUNST_LEN))) return false;
    RUNST1 = fixed(line, RUNST_LEN);
    QVRUNST1TORUNST();
    LWRUPR();
    DEFINE();
    GETFLD();
    return true;
}

enum class LineKind { Skip, UnknownKeyword, Keyword };

// Pathway and keyword of the line just read: blank lines, the line that stops
// the echo, unrecognised pathways and comments are skipped without a message.
LineKind classify_line() {
    if (BLANKLINE) return LineKind::Skip;
    if (field_is(1, "NO") && field_is(2, "ECHO")) return LineKind::Skip;
    int status = 0;
    EXPATH(FLDTXT(1), PRESCAN_PWAYS, NPRESCANPWAY, status);
    if (status == -1) {
        PWAY = PWAYPREV;
        return LineKind::Skip;
    }
    if (PWAYNUM == PW_COMMENT) return LineKind::Skip;
    EXKEY(FLDTXT(2), status);
    return status == -1 ? LineKind::UnknownKeyword : LineKind::Keyword;
}

// Adds n to a count; a sum beyond the 32-bit range is left out and false.
bool add_count(int& count, long long n) {
    const long long sum = static_cast<long long>(count) + n;
    if (sum > INT_MAX || sum < INT_MIN) return false;
    count = static_cast<int>(sum);
    return true;
}

void raise_to(int& limit, int value) {
    limit = std::max(limit, value);
}

// ---- CO, ME, OU and EV lines -----------------------------------------------

void count_co() {
    const int nf = nfields();
    if (kword_is("MODELOPT")) {
        for (int i = 3; i <= nf; ++i) {
            if (field_is(i, "CONC") || field_is(i, "DEPOS") || field_is(i, "DDEP") ||
                field_is(i, "WDEP")) {
                ++NTYP;
            } else if (field_is(i, "LOWWIND") || field_is(i, "LOWWIND1")) {
                ps.lowwind1 = true;
            } else if (field_is(i, "LOWWIND2")) {
                ps.lowwind2 = true;
            } else if (field_is(i, "PVMRM")) {
                PVMRM = true;
            } else if (field_is(i, "PSDCREDIT")) {
                PSDCREDIT = true;
            } else if (field_is(i, "OLM")) {
                OLM = true;
            }
        }
    } else if (kword_is("AVERTIME")) {
        for (int i = 3; i <= nf; ++i)
            if (!field_is(i, "PERIOD") && !field_is(i, "ANNUAL")) ++NAVE;
    } else if (kword_is("URBANOPT")) {
        ++NURB;
        if (URBANSEEN) MULTURBAN = true;
        URBANSEEN = true;
    } else if (kword_is("O3VALUES")) {
        raise_to(NO3F, qualifier_size(FLDTXT(3), true));
    } else if (kword_is("LOW_WIND")) {
        if (ps.lowwind1) {
            SVMIN_GIVEN = true;
            if (NFLDS >= 4) WSMIN_GIVEN = true;
        } else if (ps.lowwind2) {
            SVMIN_GIVEN = true;
            if (NFLDS >= 4) WSMIN_GIVEN = true;
            if (NFLDS >= 5) FRANMAX_GIVEN = true;
        }
    }
}

void count_me() {
    if (kword_is("SURFDATA")) {
        SET_WINDOW();
    } else if (kword_is("NUMYEARS") && NFLDS == 3) {
        float v = 0.0f;
        if (number(3, v) && !nint(v, NYEARS)) ERRHDL(PWAY, "PRESET", "E", "380", KWORD);
    }
}

// Rank of one part of a RECTABLE field: a rank word, a number (its fraction
// dropped), or 0.
double rank_of(std::string_view part) {
    static constexpr std::array<std::string_view, 10> words = {
        "FIRST", "SECOND",  "THIRD",  "FOURTH", "FIFTH",
        "SIXTH", "SEVENTH", "EIGHTH", "NINTH",  "TENTH"};
    static constexpr std::array<std::string_view, 10> ordinals = {
        "1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
    for (std::size_t k = 0; k < words.size(); ++k)
        if (text_eq(part, words[k]) || text_eq(part, ordinals[k]))
            return static_cast<double>(k + 1);
    float v = 0.0f;
    int status = 0;
    STONUM(part, static_cast<int>(part.size()), v, status);
    return status == -1 ? 0.0 : std::trunc(static_cast<double>(v));
}

// False when the pre-scan ends with this line.
bool count_ou() {
    const int nf = nfields();
    if (kword_is("RECTABLE")) {
        for (int i = 4; i <= nf; ++i) {
            bool found = false;
            std::string lower, upper_part;
            FSPLIT(PWAY, KWORD, FLDTXT(i), FLDLEN, '-', found, lower, upper_part);
            const double r1 = rank_of(fixed(lower, 8));
            const double r2 = rank_of(fixed(upper_part, 8));
            if (r1 > 999.0 || r2 > 999.0) {
                ERRHDL(PWAY, "PRESET", "E", "203", "HIVALU");
            } else {
                raise_to(NVAL, static_cast<int>(std::max({r1, r2, 0.0})));
            }
        }
    } else if (kword_is("MAXTABLE")) {
        float v = 0.0f;
        if (!number(4, v)) return false;
        int n = 0;
        if (nint(v, n)) {
            raise_to(NMAX, n);
        } else {
            ERRHDL(PWAY, "PRESET", "E", "275", trim(FLDTXT(4)));
        }
    } else if (kword_is("SEASONHR")) {
        DO_SEASONHR = true;
    } else if (kword_is("MAXDCONT")) {
        DO_MAXDCONT = true;
    } else if (kword_is("FILEFORM")) {
        if (std::string_view(FLDTXT(3)).starts_with("EXP")) FILEFORM_OPT = "EXP";
    } else if (kword_is("NOHEADER") && NFLDS >= 3) {
        static constexpr std::array<std::string_view, 8> kinds = {
            "MAXIFILE", "POSTFILE", "PLOTFILE", "SEASONHR",
            "RANKFILE", "MAXDAILY", "MXDYBYYR", "MAXDCONT"};
        for (int i = 3; i <= nf; ++i) {
            if (field_is(i, "ALL")) {
                for (std::size_t k = 1; k <= kinds.size(); ++k) NOHEADER_SEL[k] = true;
                break;
            }
            for (std::size_t k = 0; k < kinds.size(); ++k)
                if (field_is(i, kinds[k])) NOHEADER_SEL[k + 1] = true;
        }
    } else if (kword_is("FINISHED")) {
        return false;
    }
    return true;
}

void count_ev() {
    EVENTRUN = true;
    if (kword_is("EVENTPER")) {
        ++NEVE;
    } else if (kword_is("INCLUDED")) {
        PREINCLUD();
    }
}

// ---- Receptor networks ------------------------------------------------------

// Finds the network of the current grid line and its secondary keyword.
// Returns the field that holds the keyword, or 0 when the line is ignored.
template <std::size_t N>
int find_network(const std::array<std::string_view, N>& subkeys) {
    LINENETID = fixed(FLDTXT(3), 8);
    bool is_subkey = is_blank(FLDTXT(3));
    for (const auto k : subkeys) is_subkey = is_subkey || field_is(3, k);
    if (!NETEXPECTED && is_subkey) {
        LINENETID = OPENNETID;
        NETSUBKEY = fixed(FLDTXT(3), 5);
        return 3;
    }
    if (!NETEXPECTED && LINENETID == OPENNETID) {
        NETSUBKEY = fixed(FLDTXT(4), 5);
        return 4;
    }
    if (NETEXPECTED && !is_blank(LINENETID)) {
        NETEXPECTED = false;
        NETSUBKEY = fixed(FLDTXT(4), 5);
        ++NNET;
        return 4;
    }
    return 0;
}

bool subkey_is(std::string_view k) {
    return text_eq(NETSUBKEY, k);
}

// VALSTART: one past the last field equal to the secondary keyword.
void set_valstart(std::string_view keyword, int keyfield) {
    VALSTART = keyfield + 1;
    for (int i = 3; i <= nfields(); ++i)
        if (field_is(i, keyword)) VALSTART = i + 1;
}

// STA: a network under construction starts.
void network_start() {
    NETSTARTED = true;
    NETEXPECTED = false;
    NETBAD = false;
    CURNX = 0;
    CURNY = 0;
}

// One count per value field from VALSTART on (XPNTS, YPNTS, DIST, DDIR).
void count_points(int& cur, int& limit) {
    const int nf = nfields();
    if (VALSTART > nf) {
        NETBAD = true;
        return;
    }
    for (int i = VALSTART; i <= nf; ++i) {
        // A count beyond the 32-bit range (after a huge XYINC) cannot be followed.
        if (!add_count(cur, 1)) NETBAD = true;
        double v = 0.0;
        if (!number(i, v)) NETBAD = true;
    }
    raise_to(limit, cur);
}

// END: the network's receptors join the count.
void network_end(std::string_view modnam) {
    if (!NETBAD) {
        // A negative number of points generates none: it must not take
        // receptors of other networks off the count.
        const long long points =
            static_cast<long long>(std::max(CURNX, 0)) * static_cast<long long>(std::max(CURNY, 0));
        if (!add_count(NREC, points)) {
            ERRHDL(PWAY, modnam, "E", "219", LINENETID);
            NETBAD = true;
        }
    }
    NETSTARTED = false;
    NETEXPECTED = true;
}

// A number of points of a generated grid; false (with the message) when it
// does not fit a 32-bit integer.
bool point_count(double v, int& out, std::string_view modnam, std::string_view code) {
    if (nint(v, out)) return true;
    ERRHDL(PWAY, modnam, "E", code, LINENETID);
    return false;
}

// ---- SO and RE lines --------------------------------------------------------

void reset_sources() {
    NSRC = NGRP = NOLM = NPSD = NQF = NBF = NSEC = NVMAX = NPDMAX = 0;
    NPOINTSRC = NVOLSRC = NLINESRC = NAREASRC = NPOLYSRC = NCIRCSRC = NPITSRC = 0;
    ps.vertex_values = 0;
    ps.partdiam_values = 0;
    ps.src_id.assign(12, ' ');
    ps.grp_id.assign(8, ' ');
    ps.circ_ids.clear();
}

void count_location() {
    ++NSRC;
    const std::string_view type = FLDTXT(4);
    if (text_eq(type, "POINT")) ++NPOINTSRC;
    if (text_eq(type, "VOLUME")) ++NVOLSRC;
    if (text_eq(type, "LINE")) ++NLINESRC;
    if (type.substr(0, 4) == "AREA") ++NAREASRC;
    if (text_eq(type, "AREAPOLY")) ++NPOLYSRC;
    if (text_eq(type, "AREACIRC")) {
        ++NCIRCSRC;
        ps.circ_ids.insert(fixed(FLDTXT(3), 12));
    }
    if (text_eq(type, "OPENPIT")) ++NPITSRC;
}

// SRCPARAM of an AREACIRC source: room for its vertices.
void count_circle_vertices() {
    const std::string id = fixed(FLDTXT(3), 12);
    if (ps.circ_ids.count(id) == 0) return;
    if (NFLDS < 7) {
        raise_to(NVMAX, 24);
        return;
    }
    double v = 0.0;
    if (!number(7, v)) {
        ERRHDL(PWAY, "SRCSIZ", "E", "208", KWORD);
        return;
    }
    int n = 0;
    if (!nint(v, n) || n > INT_MAX - 4) {
        ERRHDL(PWAY, "SRCSIZ", "E", "406", id);
        return;
    }
    raise_to(NVMAX, n + 4);
}

// AREAVERT and PARTDIAM: running count of the values given for one source.
int running_count(int& count) {
    const std::string id = fixed(FLDTXT(3), 12);
    if (id == ps.src_id) {
        add_count(count, NFLDS - 3);
    } else {
        count = NFLDS - 3;
        ps.src_id = id;
    }
    return count;
}

void count_group(int& count) {
    if (count == 0) ps.grp_id.assign(8, ' ');
    const std::string id = fixed(FLDTXT(3), 8);
    if (id != ps.grp_id) {
        ++count;
        ps.grp_id = id;
    }
}

}  // namespace

void SRCSIZ() {
    if (kword_is("STARTING")) {
        reset_sources();
    } else if (kword_is("LOCATION")) {
        count_location();
    } else if (kword_is("SRCPARAM")) {
        count_circle_vertices();
    } else if (kword_is("AREAVERT")) {
        const int values = running_count(ps.vertex_values);
        // Pairs of values, rounded down.
        const int pairs = values >= 0 ? values / 2 : -((1 - values) / 2);
        raise_to(NVMAX, pairs + 8);
    } else if (kword_is("PARTDIAM")) {
        raise_to(NPDMAX, running_count(ps.partdiam_values));
    } else if (kword_is("BUILDHGT") || kword_is("BUILDWID") || kword_is("BUILDLEN")) {
        NSEC = 36;
    } else if (kword_is("METHOD_2")) {
        raise_to(NPDMAX, 1);
    } else if (kword_is("EMISFACT")) {
        raise_to(NQF, qualifier_size(FLDTXT(4), false));
    } else if (kword_is("BACKGRND")) {
        raise_to(NBF, qualifier_size(FLDTXT(3), true));
    } else if (kword_is("URBANSRC")) {
        if (NFLDS == 3 && field_is(3, "ALL") && URBANSEEN) {
            if (MULTURBAN) {
                ERRHDL(PWAY, "SRCSIZ", "E", "279", "URBANSRC ALL");
            } else {
                URBSRCALL = true;
            }
        }
    } else if (kword_is("SRCGROUP")) {
        count_group(NGRP);
    } else if (kword_is("OLMGROUP")) {
        count_group(NOLM);
    } else if (kword_is("PSDGROUP")) {
        count_group(NPSD);
    } else if (kword_is("INCLUDED") && !ps.in_include) {
        PREINCLUD();
    }
}

void RECSIZ() {
    if (!ps.in_include) EVENTRUN = false;
    if (kword_is("STARTING")) {
        NREC = NNET = IXM = IYM = 0;
        NETSTARTED = false;
        NETBAD = false;
        CURNX = CURNY = VALSTART = 0;
        NETX0 = NETY0 = 0.0;
        LINENETID.assign(8, ' ');
        OPENNETID.assign(8, ' ');
        NETSUBKEY.assign(5, ' ');
    } else if (kword_is("GRIDCART")) {
        PRECART();
    } else if (kword_is("GRIDPOLR")) {
        PREPOLR();
    } else if (kword_is("DISCCART") || kword_is("EVALCART") || kword_is("DISCPOLR")) {
        if (!add_count(NREC, 1)) ERRHDL(PWAY, "RECSIZ", "E", "219", KWORD);
    } else if (kword_is("INCLUDED") && !ps.in_include) {
        PREINCLUD();
    }
}

void PRECART() {
    static constexpr std::array<std::string_view, 7> subkeys = {"XYINC", "XPNTS", "YPNTS", "ELEV",
                                                                "HILL",  "FLAG",  "END"};
    if (NFLDS < 3) return;
    const int keyfield = find_network(subkeys);
    if (keyfield == 0) return;

    const int nf = nfields();
    if (subkey_is("STA")) {
        network_start();
    } else if (subkey_is("XYINC")) {
        set_valstart("XYINC", keyfield);
        if (nf - VALSTART + 1 != 6) {
            NETBAD = true;
        } else {
            // The counts are read in double precision, as the set-up reads
            // them, so that the grid counted is the grid built.
            double x0 = 0.0, nx = 0.0, dx = 0.0, y0 = 0.0, ny = 0.0, dy = 0.0;
            const int v = VALSTART;
            const bool legal = number(v, x0) && number(v + 1, nx) && number(v + 2, dx) &&
                               number(v + 3, y0) && number(v + 4, ny) && number(v + 5, dy);
            if (!legal) {
                NETBAD = true;
            } else if (!point_count(nx, CURNX, "PREGENCAR", "225") ||
                       !point_count(ny, CURNY, "PREGENCAR", "226")) {
                NETBAD = true;
            } else {
                NETX0 = x0;
                NETY0 = y0;
                raise_to(IXM, CURNX);
                raise_to(IYM, CURNY);
            }
        }
    } else if (subkey_is("XPNTS")) {
        set_valstart("XPNTS", keyfield);
        count_points(CURNX, IXM);
    } else if (subkey_is("YPNTS")) {
        set_valstart("YPNTS", keyfield);
        count_points(CURNY, IYM);
    } else if (subkey_is("END")) {
        network_end("PRECART");
    } else if (!subkey_is("ELEV") && !subkey_is("FLAG") && !subkey_is("HILL")) {
        NETBAD = true;
        return;
    }
    OPENNETID = LINENETID;
}

void PREPOLR() {
    static constexpr std::array<std::string_view, 8> subkeys = {"ORIG", "DIST", "DDIR", "ELEV",
                                                                "HILL", "FLAG", "GDIR", "END"};
    if (NFLDS < 3) return;
    const int keyfield = find_network(subkeys);
    if (keyfield == 0) {
        NETBAD = true;
        return;
    }

    const int nf = nfields();
    if (subkey_is("STA")) {
        network_start();
    } else if (subkey_is("DIST")) {
        set_valstart("DIST", keyfield);
        count_points(CURNX, IXM);
    } else if (subkey_is("DDIR")) {
        set_valstart("DDIR", keyfield);
        count_points(CURNY, IYM);
    } else if (subkey_is("GDIR")) {
        set_valstart("GDIR", keyfield);
        if (nf - VALSTART + 1 != 3) {
            NETBAD = true;
        } else {
            double n = 0.0, first = 0.0, step = 0.0;
            const int v = VALSTART;
            if (!(number(v, n) && number(v + 1, first) && number(v + 2, step))) {
                NETBAD = true;
            } else if (!point_count(n, CURNY, "PREGENPOL", "226")) {
                NETBAD = true;
            } else {
                raise_to(IYM, CURNY);
            }
        }
    } else if (subkey_is("END")) {
        network_end("PREPOLR");
    } else if (!subkey_is("ORIG") && !subkey_is("ELEV") && !subkey_is("FLAG") &&
               !subkey_is("HILL")) {
        NETBAD = true;
        return;
    }
    OPENNETID = LINENETID;
}

void SET_WINDOW() {
    float v = 0.0f;
    if (NFLDS < 4 || NFLDS > 7 || !number(4, v)) {
        CENTURY = 19;
        YRPIVOT = 50;
        return;
    }
    int year = 0;
    if (!nint(v, year)) {
        // A year beyond the 32-bit range: far past the last year a date key holds.
        SFSTAYR = v > 0.0f ? INT_MAX : INT_MIN;
        if (v < 0.0f) {
            ERRHDL(PWAY, "SET_WINDOW", "W", "360", KWORD);
            CENTURY = 19;
            YRPIVOT = 50;
        } else {
            ERRHDL(PWAY, "SET_WINDOW", "E", "365", KWORD);
            CENTURY = 21;
            YRPIVOT = 47;
        }
        return;
    }
    SFSTAYR = year;
    if (year < 100) {
        ERRHDL(PWAY, "SET_WINDOW", "W", "360", KWORD);
        CENTURY = 19;
        YRPIVOT = 50;
        return;
    }
    CENTURY = year / 100;
    YRPIVOT = std::max(year % 100 - 1, 0);
    if (CENTURY >= 21 && YRPIVOT >= 48) {
        ERRHDL(PWAY, "SET_WINDOW", "E", "365", KWORD);
        CENTURY = 21;
        YRPIVOT = 47;
    }
}

void PREINCLUD() {
    EOFHIT = false;
    if (NFLDS != 3) return;
    if (FLDEND(3) - FLDBEG(3) + 1 > FLDLEN) {
        MSGDETAIL = fixed("200", 12);
        ERRHDL(PWAY, "PREINCLUD", "E", "291", MSGDETAIL);
        return;
    }
    const std::string name(rtrim(
        std::string_view(RUNST1).substr(static_cast<std::size_t>(FLDBEG(3) - 1),
                                        static_cast<std::size_t>(FLDEND(3) - FLDBEG(3) + 1))));
    FileUnit& incl = unit(UNIT_INCL);
    if (!incl.open(name, OpenMode::Old)) {
        ERRHDL(PWAY, "PREINCLUD", "E", "500", "INCFILE ");
        return;
    }

    // The included lines are numbered from 1 and keep the runstream's start column.
    const int runstream_lineno = LINENO;
    LINENO = 0;
    LOCB_KEEP = true;
    ps.in_include = true;
    while (true) {
        ++LINENO;
        if (!read_line(incl)) {
            if (incl.read_error()) {
                ERRHDL(PWAY, "PREINCLUD", "E", "510", "INCLUDED");
                RUNERR = true;
            }
            break;
        }
        const LineKind kind = classify_line();
        if (kind == LineKind::Skip) continue;
        if (kind == LineKind::Keyword) {
            note_input_files();
            PWAYPREV = PWAY;
            PWAYNUMPREV = PWAYNUM;
            if (PWAYNUM == PW_SO) {
                SRCSIZ();
            } else if (PWAYNUM == PW_RE) {
                RECSIZ();
            } else if (PWAYNUM == PW_EV && kword_is("EVENTPER")) {
                ++NEVE;
            }
        }
        KWORDPREV = KWORD;
    }
    ps.in_include = false;
    LOCB_KEEP = false;
    LINENO = runstream_lineno;
    EOFHIT = false;
    incl.close();
}

void PRESET() {
    PWAY = "  ";
    PWAYPREV = "  ";
    EOFHIT = false;
    NSEC = NPDMAX = NQF = NBF = NURB = NVMAX = 0;
    LINENO = 0;
    PWAYNUM = PWAYNUMPREV = 0;
    MULTURBAN = URBANSEEN = URBSRCALL = false;
    FILEFORM_OPT = "FIX";
    NETSTARTED = false;
    NETEXPECTED = true;
    ps = PrescanState{};
    READ_FILE_NAMES.clear();
    WRITTEN_FILE_NAMES.clear();

    FileUnit& inp = unit(UNIT_INP);
    while (!EOFHIT) {
        ++LINENO;
        if (!read_line(inp)) {
            EOFHIT = true;
            break;
        }
        const LineKind kind = classify_line();
        if (kind == LineKind::Skip) continue;
        if (kind == LineKind::Keyword) {
            if (kword_is("STARTING") && PWAY == PWAYPREV) {
                ERRHDL(PWAY, "PRESET", "E", "115", PWAY);
                // A repeated SO or RE pathway would count its sources or
                // receptors twice: the counting stops here.
                if (PWAYNUM == PW_SO || PWAYNUM == PW_RE) return;
            }
            note_input_files();
            PWAYPREV = PWAY;
            PWAYNUMPREV = PWAYNUM;
            switch (PWAYNUM) {
                case PW_CO:
                    count_co();
                    break;
                case PW_SO:
                    SRCSIZ();
                    break;
                case PW_RE:
                    RECSIZ();
                    break;
                case PW_ME:
                    count_me();
                    break;
                case PW_OU:
                    if (!count_ou()) EOFHIT = true;
                    break;
                case PW_EV:
                    count_ev();
                    break;
                default:
                    break;
            }
        }
        KWORDPREV = KWORD;
    }

    if (PSDCREDIT) NGRP = 2;
    if (NAREASRC == 0 && NLINESRC == 0 && NPITSRC == 0) {
        NVMAX = 0;
    } else if (NPOLYSRC == 0 && NCIRCSRC == 0) {
        NVMAX = 8;
    } else {
        raise_to(NVMAX, 8);
    }
    NVMAX2 = NVMAX <= INT_MAX / 2 ? 2 * NVMAX : INT_MAX;

    inp.rewind();
    LINENO = 0;
    OPENNETID.assign(8, ' ');

    for (int* limit : {&NSRC, &NGRP, &NREC, &NAVE, &NTYP, &NNET, &IXM, &IYM}) raise_to(*limit, 1);
    NARC = NREC;
}

}  // namespace korvan
