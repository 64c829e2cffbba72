// The runstream reader: SETUP and the line tools shared by every
// reader of runstream lines, and the keyword table.
#include "input/setup.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "input/coset.h"
#include "input/reset.h"
#include "input/soset.h"
#include "main/messages.h"
#include "met/meset.h"
#include "results/ouset.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
#include "state/message_state.h"
#include "state/model_options.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

// The keyword table, in table order; every entry is 8 characters, blank-padded.
const TextArray<> KWTABLE = [] {
    static constexpr std::array<std::string_view, NKWTAB> words = {
        "STARTING", "FINISHED", "TITLEONE", "TITLETWO", "MODELOPT", "AVERTIME", "POLLUTID",
        "HALFLIFE", "DCAYCOEF", "DEBUGOPT", "ELEVUNIT", "FLAGPOLE", "RUNORNOT", "EVENTFIL",
        "SAVEFILE", "INITFILE", "MULTYEAR", "ERRORFIL", "GASDEPDF", "GDSEASON", "GDLANUSE",
        "GASDEPVD", "URBANOPT", "NO2EQUIL", "NO2STACK", "OZONEVAL", "OZONEFIL", "O3VALUES",
        "OZONUNIT", "LOW_WIND", "LOCATION", "SRCPARAM", "BUILDHGT", "BUILDWID", "BUILDLEN",
        "XBADJ",    "YBADJ",    "EMISFACT", "EMISUNIT", "PARTDIAM", "MASSFRAX", "PARTDENS",
        "METHOD_2", "CONCUNIT", "DEPOUNIT", "GASDEPOS", "HOUREMIS", "NO2RATIO", "AREAVERT",
        "URBANSRC", "SRCGROUP", "OLMGROUP", "PSDGROUP", "BACKGRND", "BACKUNIT", "INCLUDED",
        "EVENTPER", "EVENTLOC", "GRIDCART", "GRIDPOLR", "DISCCART", "DISCPOLR", "EVALCART",
        "SURFFILE", "PROFFILE", "PROFBASE", "SURFDATA", "UAIRDATA", "SITEDATA", "STARTEND",
        "DAYRANGE", "SCIMBYHR", "WDROTATE", "WINDCATS", "NUMYEARS", "RECTABLE", "MAXTABLE",
        "DAYTABLE", "SUMMFILE", "MAXIFILE", "POSTFILE", "PLOTFILE", "PLIXFILE", "SEASONHR",
        "EVENTOUT", "RANKFILE", "EVALFILE", "FILEFORM", "MAXDAILY", "MXDYBYYR", "MAXDCONT",
        "NOHEADER"};
    TextArray<> t;
    t.allocate(8, NKWTAB);
    for (int i = 1; i <= NKWTAB; ++i) t(i) = words[static_cast<std::size_t>(i - 1)];
    return t;
}();

namespace {

// The pathway table of SETUP: the position of a pathway is its order number;
// "**" marks a comment line.
constexpr int NPWAY = 6;
constexpr std::array<std::string_view, NPWAY> PWAYTABLE = {"CO", "SO", "RE", "ME", "OU", "**"};

// Field i of the line as a fixed text compared without trailing blanks.
bool field_is(int i, std::string_view text) {
    return text_eq(FLDTXT(i), text);
}

bool kword_is(std::string_view text) {
    return text_eq(KWORD, text);
}

// The raw line in the case typed, without trailing blanks.
std::string_view trimmed_runst1() {
    return rtrim(RUNST1);
}

// Copies the current line to the event runstream scratch file.
void copy_to_evtmp() {
    unit(UNIT_EVTMP).write(trimmed_runst1());
}

// The blank line written after a FINISHED line (a free-format empty record: one blank).
void blank_to_evtmp() {
    unit(UNIT_EVTMP).write(" ");
}

// An integer in n digits with leading zeros; asterisks when it does not fit.
std::string zero_padded(long long v, std::size_t n) {
    std::string d = std::to_string(v);
    if (v < 0 || d.size() > n) return std::string(n, '*');
    return std::string(n - d.size(), '0') + d;
}

// Reads the next runstream line into RUNST1 (cut or padded to 512 columns).
// False at the end of the file. A read error other than the end of the file is
// taken as the end of the file: reading stops, and the FINISHED check that
// follows reports the pathways that were not completed (E125).
bool read_runstream_line() {
    std::string line;
    if (!unit(UNIT_INP).read(line, static_cast<std::size_t>(RUNST_LEN))) return false;
    RUNST1 = fixed(line, RUNST_LEN);
    return true;
}

}  // namespace

void QVRUNST1TORUNST() {
    RUNST.assign(RUNST_LEN, ' ');
    if (RUNST1.size() != static_cast<std::size_t>(RUNST_LEN)) RUNST1 = fixed(RUNST1, RUNST_LEN);
    RUNSTLEN = static_cast<int>(rtrim(RUNST1).size());
    RUNST.replace(0, static_cast<std::size_t>(RUNSTLEN), RUNST1, 0,
                  static_cast<std::size_t>(RUNSTLEN));
}

void LWRUPR() {
    for (auto& c : RUNST)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void DEFINE() {
    // Columns are counted from 1; col(c) is the character of column c of RUNST.
    auto col = [](int c) { return RUNST[static_cast<std::size_t>(c - 1)]; };

    if (LINENO == 1 && !LOCB_KEEP) {
        LOCB_START = 1;
        if (col(1) != ' ') {
            LOCB_START = 1;
        } else if (col(2) != ' ') {
            LOCB_START = 2;
        } else if (col(3) != ' ') {
            LOCB_START = 3;
        } else if (col(4) != ' ') {
            LOCB_START = 4;
        }
    }
    const int a = LOCB_START;
    FLDBEG(1) = a;
    FLDEND(1) = a + 1;
    FLDBEG(2) = a + 3;
    FLDEND(2) = a + 10;

    BLANKLINE = true;
    for (int c = a; c <= a + 11; ++c) {
        if (col(c) != ' ') {
            BLANKLINE = false;
            break;
        }
    }
    NFLDS = 2;
    OPENFLD = false;

    bool in_field = false;
    bool quoted = false;
    for (int c = a + 12; c <= RUNST_LEN; ++c) {
        const char ch = col(c);
        if (!in_field) {
            if (ch == ' ') continue;
            if (NFLDS + 1 > MAXFLDS) {
                NFLDS = MAXFLDS + 1;
                OPENFLD = true;
                BLANKLINE = false;
                MSGDETAIL = fixed("150", 12);
                ERRHDL(PWAYPREV, "DEFINE", "E", "109", MSGDETAIL);
                return;
            }
            ++NFLDS;
            BLANKLINE = false;
            in_field = true;
            quoted = (ch == '"');
            FLDBEG(NFLDS) = quoted ? c + 1 : c;
        } else if (quoted ? ch == '"' : ch == ' ') {
            FLDEND(NFLDS) = c - 1;
            in_field = false;
        }
    }
    if (in_field) FLDEND(NFLDS) = RUNST_LEN;
    OPENFLD = in_field;
}

void GETFLD() {
    const int n = std::min(NFLDS, MAXFLDS);
    for (int i = 1; i <= n; ++i) {
        const int b = FLDBEG(i);
        const int e = std::min(FLDEND(i), b + FLDLEN - 1);
        if (e < b) {
            FLDTXT(i) = "";
        } else {
            FLDTXT(i) = std::string_view(RUNST).substr(static_cast<std::size_t>(b - 1),
                                                       static_cast<std::size_t>(e - b + 1));
        }
    }
}

void EXKEY(std::string_view inpfld, int& status) {
    if (is_blank(inpfld)) {
        KWORD = KWORDPREV;
        status = 0;
        return;
    }
    KWORD = fixed(inpfld, 8);
    status = -1;
    for (int i = 1; i <= NKWTAB; ++i) {
        if (KWTABLE(i) == KWORD) {
            status = 0;
            return;
        }
    }
}

void split_runstream_line() {
    QVRUNST1TORUNST();
    LWRUPR();
    DEFINE();
    GETFLD();
    NFLDS = std::min(NFLDS, MAXFLDS);
}

bool runstream_keyword(std::string_view modnam, int path_status) {
    if (path_status == -1) {
        ERRHDL(PWAYPREV, modnam, "E", "100", PWAY);
        PWAY = PWAYPREV;
        return false;
    }
    if (text_eq(PWAY, "**")) return false;
    int status = -1;
    EXKEY(std::string_view(FLDTXT(2)).substr(0, 8), status);
    if (status == -1) {
        ERRHDL(PWAY, modnam, "E", "105", KWORD);
        KWORDPREV = KWORD;
        return false;
    }
    return true;
}

bool pathways_finished(std::string_view modnam, bool each_once, long long number,
                       std::string_view detail) {
    if (each_once) return true;
    MSGDETAIL = fixed(detail, 12);
    ERRHDL(PWAY, modnam, "E", "125", MSGDETAIL);
    if (number != 0) return true;
    FileUnit& out = unit(UNIT_OUT);
    out.write("");
    out.write(" All KORVAN input pathways missing! Processing aborted!!!");
    out.flush();
    // The process must stop now; the main program ends it on this flag.
    SETUP_ABORTED = true;
    return false;
}

void pathway_order(std::string_view modnam) {
    auto report = [&](const char* code) { ERRHDL(PWAYPREV, modnam, "E", code, PWAY); };
    if (kword_is("STARTING")) {
        if (PWAYOPEN || !PWAYDONE) {
            report("115");
        } else if (PWAYNUM != PWAYNUMPREV + 1) {
            report("120");
        }
        PWAYOPEN = true;
        PWAYDONE = false;
    } else if (kword_is("FINISHED")) {
        if (PWAYDONE || !PWAYOPEN) {
            report("115");
        } else if (!text_eq(PWAY, PWAYPREV)) {
            report("120");
        }
        PWAYOPEN = false;
        PWAYDONE = true;
    } else {
        if (!PWAYOPEN || PWAYDONE) {
            report("115");
        } else if (!text_eq(PWAY, PWAYPREV)) {
            report("120");
        }
    }
    PWAYPREV = PWAY;
    PWAYNUMPREV = PWAYNUM;
}

void SETORD() {
    pathway_order("SETORD");
}

void SETUP() {
    // 1. Start of reading.
    PWAY = "  ";
    PWAYPREV = "  ";
    EOFHIT = false;
    SETUP_ABORTED = false;
    LINENO = 0;
    HQLINE = 0;
    BGLINE = 0;
    O3LINE = 0;
    HOURSLOT = 0;
    YEARSLOT = 0;

    // 2. Every line up to the end of the file or "OU FINISHED".
    while (!EOFHIT) {
        ++LINENO;
        if (!read_runstream_line()) {
            EOFHIT = true;
            break;
        }
        split_runstream_line();

        // Echo to the report; the OU FINISHED line only up to the keyword columns.
        if (ECHOON) {
            if (field_is(1, "OU") && field_is(2, "FINISHED")) {
                unit(UNIT_OUT).write(
                    std::string_view(RUNST1).substr(0, static_cast<std::size_t>(LOCB_START + 10)));
            } else {
                unit(UNIT_OUT).write(trimmed_runst1());
            }
        }

        if (BLANKLINE) continue;
        if (field_is(1, "NO") && field_is(2, "ECHO")) {
            ECHOON = false;
            continue;
        }

        int status = -1;
        EXPATH(std::string_view(FLDTXT(1)).substr(0, 2), PWAYTABLE, NPWAY, status);
        if (!runstream_keyword("SETUP", status)) continue;

        SETORD();

        if (text_eq(PWAY, "CO")) {
            COCARD();
            if (!kword_is("EVENTFIL") && !kword_is("SAVEFILE") && !kword_is("INITFILE") &&
                !kword_is("MULTYEAR"))
                copy_to_evtmp();
            if (kword_is("FINISHED")) blank_to_evtmp();
        } else if (text_eq(PWAY, "SO")) {
            copy_to_evtmp();
            SOCARD();
            if (kword_is("FINISHED")) blank_to_evtmp();
        } else if (text_eq(PWAY, "RE")) {
            RECARD();
        } else if (text_eq(PWAY, "ME")) {
            MECARD();
            if (!kword_is("STARTEND") && !kword_is("DAYRANGE")) copy_to_evtmp();
            if (kword_is("FINISHED")) blank_to_evtmp();
        } else if (text_eq(PWAY, "OU")) {
            OUCARD();
        }

        KWORDPREV = KWORD;
        if (text_eq(PWAY, "OU") && kword_is("FINISHED")) EOFHIT = true;
    }

    // 3. Every pathway must have been finished exactly once.
    LINENO = 0;
    const long long number = 10000LL * KWCOUNT_CO(50) + 1000LL * KWCOUNT_SO(50) +
                             100LL * KWCOUNT_RE(50) + 10LL * KWCOUNT_ME(50) + KWCOUNT_OU(50);
    const bool each_once = KWCOUNT_CO(50) == 1 && KWCOUNT_SO(50) == 1 && KWCOUNT_RE(50) == 1 &&
                           KWCOUNT_ME(50) == 1 && KWCOUNT_OU(50) == 1;
    if (!pathways_finished("SETUP", each_once, number, zero_padded(number, 5))) return;

    // 4. The distance limit of the fast area options.
    DISTLIMIT = (FASTAREA || FASTALL) ? 80000.0 : 1.0E20;
}

}  // namespace korvan
