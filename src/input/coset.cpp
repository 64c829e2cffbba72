// The CO (control) pathway: the keyword dispatcher, its small inline handlers
// and the checks made when the pathway is finished.
#include "input/coset.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/urban_areas.h"

namespace korvan {

namespace coset_detail {

std::string raw_field(int i) {
    const int b = FLDBEG(i);
    const int e = FLDEND(i);
    if (b < 1 || e < b) return std::string();
    return std::string(std::string_view(RUNST1).substr(static_cast<std::size_t>(b - 1),
                                                       static_cast<std::size_t>(e - b + 1)));
}

int field_length(int i) {
    return FLDEND(i) - FLDBEG(i) + 1;
}

bool read_double(int i, double& value) {
    int status = 0;
    STODBL(FLDTXT(i), FLDLEN, value, status);
    return status == 1;
}

void check_read_format(std::string_view modnam, std::string_view format) {
    int ints = 0;
    int reals = 0;
    for (const char c : rtrim(format)) {
        const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (u == 'I') ++ints;
        if (u == 'D' || u == 'E' || u == 'F') ++reals;
    }
    if (ints < 1 || ints > 4) ERRHDL(PWAY, modnam, "W", "292", "NumInts= " + fmt1("(I3)", ints));
    if (reals != 1) ERRHDL(PWAY, modnam, "W", "292", "NumReal= " + fmt1("(I3)", reals));
}

}  // namespace coset_detail

namespace {

using coset_detail::fmt1;

// Slots of the CO keywords in KWCOUNT_CO.
enum Slot : int {
    K_STARTING = 1,
    K_TITLEONE = 2,
    K_TITLETWO = 3,
    K_MODELOPT = 4,
    K_AVERTIME = 5,
    K_POLLUTID = 6,
    K_HALFLIFE = 7,
    K_DCAYCOEF = 8,
    K_FLAGPOLE = 11,
    K_RUNORNOT = 12,
    K_EVENTFIL = 13,
    K_SAVEFILE = 14,
    K_INITFILE = 15,
    K_MULTYEAR = 16,
    K_ERRORFIL = 17,
    K_GDSEASON = 18,
    K_GASDEPDF = 19,
    K_GDLANUSE = 20,
    K_GASDEPVD = 21,
    K_DEBUGOPT = 22,
    K_URBANOPT = 23,
    K_OZONEVAL = 24,
    K_O3VALUES = 25,
    K_OZONEFIL = 26,
    K_OZONUNIT = 27,
    K_NO2STACK = 28,
    K_NO2EQUIL = 29,
    K_LOW_WIND = 30,
    K_FINISHED = 50,
};

bool given(int slot) {
    return KWCOUNT_CO(slot) > 0;
}

bool kw(std::string_view word) {
    return text_eq(KWORD, word);
}

// Counts the keyword; on a second use reports E135 and returns false.
bool first_use(int slot) {
    ++KWCOUNT_CO(slot);
    if (KWCOUNT_CO(slot) > 1) {
        ERRHDL(PWAY, "COCARD", "E", "135", KWORD);
        return false;
    }
    return true;
}

// ---- Inline handlers --------------------------------------------------------

// POLLUTID: the pollutant, first 8 characters.
void POLLID() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, "POLLID", "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(PWAY, "POLLID", "E", "202", KWORD);
    } else {
        POLLUTID = fixed(FLDTXT(3), 8);
    }
}

// FLAGPOLE: flagpole receptors, with an optional default height for all.
void FLAGDF() {
    FLAGPOLE = true;
    if (NFLDS == 2) {
        ERRHDL(PWAY, "FLAGDF", "W", "205", "ZFLAG=0.");
    } else if (NFLDS == 3) {
        double height = 0.0;
        if (!coset_detail::read_double(3, height)) {
            ERRHDL(PWAY, "FLAGDF", "E", "208", KWORD);
            ERRHDL(PWAY, "FLAGDF", "E", "203", KWORD);
        } else if (height >= 0.0) {
            if (ZFLAG.allocated()) ZFLAG.fill(height);
        } else {
            ERRHDL(PWAY, "FLAGDF", "E", "209", "ZFLAG");
        }
    } else {
        ERRHDL(PWAY, "FLAGDF", "E", "202", KWORD);
    }
}

// RUNORNOT: "RUN" runs the model, "NOT" sets up only.
void RUNNOT() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, "RUNNOT", "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(PWAY, "RUNNOT", "E", "202", KWORD);
    } else if (text_eq(FLDTXT(3), "RUN")) {
        RUN = true;
    } else if (text_eq(FLDTXT(3), "NOT")) {
        RUN = false;
    } else {
        ERRHDL(PWAY, "RUNNOT", "E", "203", KWORD);
    }
}

// A file named on the line as typed, or the default name without a parameter.
void file_keyword(std::string_view modnam, bool& flag, std::string& name,
                  std::string_view default_name) {
    if (NFLDS == 3) {
        flag = true;
        if (coset_detail::field_length(3) > 200) {
            ERRHDL(PWAY, modnam, "E", "291", fmt1("(I8)", 200));
        } else {
            name = fixed(coset_detail::raw_field(3), 200);
        }
    } else if (NFLDS < 3) {
        ERRHDL(PWAY, modnam, "W", "207", KWORD);
        flag = true;
        name = fixed(default_name, 200);
    } else {
        ERRHDL(PWAY, modnam, "E", "202", KWORD);
    }
}

// INITFILE: the restart file read at start; not with MULTYEAR.
void INITFL() {
    if (DO_MULTYEAR) {
        ERRHDL(PWAY, "INITFL", "E", "145", KWORD);
        return;
    }
    file_keyword("INITFL", DO_INITFILE, INITFILE_NAME, "SAVE.FIL");
}

// ERRORFIL: the error listing.
void ERRFIL() {
    file_keyword("ERRFIL", DO_ERRORFIL, ERRORFIL_NAME, "ERRORS.LST");
}

// ---- Finishing checks -------------------------------------------------------

constexpr std::string_view FINMOD = "COCARD";

// The label of slot i of the page header's option list.
void set_label(int i, std::string_view label) {
    MODELOPTS(i) = label;
}

void option_labels() {
    MODELOPTS.fill("");
    if (DFAULT) {
        set_label(1, "RegDFAULT");
    } else if (NONDFAULT) {
        set_label(1, "NonDFAULT");
    }
    if (CONC) set_label(2, "CONC");
    if (DEPOS) set_label(3, "DEPOS");
    if (DDEP) set_label(4, "DDEP");
    if (WDEP) set_label(5, "WDEP");
    if (FLATSRCS) {
        set_label(6, "FLAT and ");
        set_label(7, "ELEV");
    } else if (FLAT) {
        set_label(6, "FLAT");
    } else {
        set_label(7, "ELEV");
    }
    if (FLAGPOLE) set_label(8, "FLGPOL");
    if (NOSTD) set_label(9, "NOSTD");
    if (NOCHKD) {
        set_label(10, "NOCHKD");
    } else if (WARNCHKD) {
        set_label(10, "WARNCHKD");
    }
    if (FASTALL) {
        set_label(11, "FASTALL");
    } else if (FASTAREA) {
        set_label(11, "FASTAREA");
    } else if (NOWARN) {
        set_label(11, "NOWARN");
    }
    if (SCREEN) set_label(12, "SCREEN");
    if (DO_MULTYEAR) set_label(13, "MULTYR");
    if (AREADPLT) {
        set_label(14, "AREADPLT");
    } else if (ROMBERG) {
        set_label(14, "ROMBERG");
    } else if (DDPLETE) {
        set_label(14, "DRYDPLT");
    } else {
        set_label(14, "NODRYDPLT");
    }
    set_label(15, WETDPLT ? "WETDPLT" : "NOWETDPLT");
    if (SCIM) set_label(16, "SCIM");
    if (PVMRM) {
        set_label(17, "PVMRM");
    } else if (OLM) {
        set_label(17, "OLM");
    }
    if (PSDCREDIT) set_label(18, "PSDCREDIT");
    if (BETA && !DFAULT) set_label(19, "BETA");
    if (!URBTRANS) set_label(20, "NoUrbTran");
    if (LOWWIND1) set_label(21, (SVMIN_GIVEN || WSMIN_GIVEN) ? "LW1w/Mods" : "LW1");
    if (LOWWIND2) {
        std::string label(std::string_view(MODELOPTS(21)));
        label.replace(0, 3, "LW2");
        if (SVMIN_GIVEN || WSMIN_GIVEN || FRANMAX_GIVEN) label.replace(3, 6, "w/Mods");
        MODELOPTS(21) = label;
    }
    if (VECTORWS) set_label(22, "VectorWS");
    if (ADJ_U) set_label(23, "ADJ_U*");
}

// The detail of a message about short-term period i, e.g. " 24-hr Ave".
std::string period_detail(int i) {
    return fmt1("(I3,'-hr Ave')", AVELEN(i));
}

bool single_period_of(int hours) {
    return NUMAVPER == 1 && AVELEN(1) == hours;
}

// The reason the date checks are off, for W362 and W363.
std::string_view checks_detail() {
    return NOCHKD ? "NOCHKD" : "WARNCHKD";
}

// W362 for every short-term period other than 1 hour.
void w362_other_periods() {
    for (int i = 1; i <= NUMAVPER; ++i)
        if (AVELEN(i) != 1) ERRHDL(PWAY, FINMOD, "W", "362", period_detail(i));
}

void pm25_processing() {
    if (NOCHKD || WARNCHKD || EVENTRUN) {
        if (!(SCREEN || EVENTRUN)) ERRHDL(PWAY, FINMOD, "W", "363", checks_detail());
        PM25_24H = false;
        return;
    }
    PM25_24H = true;
    if (NUMAVPER > 1 || (NUMAVPER == 1 && AVELEN(1) != 24)) {
        for (int i = 1; i <= NUMAVPER; ++i)
            if (AVELEN(i) != 24) ERRHDL(PWAY, FINMOD, "E", "363", period_detail(i));
        PM25_24H = false;
    }
    if (DO_PERIOD) {
        ERRHDL(PWAY, FINMOD, "E", "363", "PERIOD Ave");
        PM25_24H = false;
    }
}

// The 1-hour processing of NO2 (no2 true) or SO2.
bool one_hour_processing(bool no2) {
    const bool p = DO_PERIOD || DO_ANNUAL;
    const bool m = DO_MULTYEAR;
    if (NOCHKD || WARNCHKD || EVENTRUN) {
        if (!(SCREEN || EVENTRUN) && single_period_of(1) && !(DO_ANNUAL && m && !DO_PERIOD))
            ERRHDL(PWAY, FINMOD, "W", "362", checks_detail());
        return false;
    }
    if (single_period_of(1)) {
        if (!p || (DO_PERIOD && m)) return true;
        if (!m) {
            ERRHDL(PWAY, FINMOD, "W", "361", "MULTYEAR Opt");
            return true;
        }
        return false;  // ANNUAL with MULTYEAR, without PERIOD
    }
    bool has_1hr = false;
    for (int i = 1; i <= NUMAVPER; ++i) has_1hr = has_1hr || AVELEN(i) == 1;
    const bool warn = no2 ? NUMAVPER >= 1 : (NUMAVPER > 1 && has_1hr);
    if (warn) {
        if (p && !m) ERRHDL(PWAY, FINMOD, "W", "361", "MULTYEAR Opt");
        w362_other_periods();
    }
    return false;
}

void special_processing() {
    const std::string_view pid = rtrim(POLLUTID);
    if (pid == "PM25" || pid == "PM-2.5" || pid == "PM-25" || pid == "PM2.5") pm25_processing();
    if (pid == "NO2") NO2_1HR = one_hour_processing(true);
    if (pid == "SO2") SO2_1HR = one_hour_processing(false);
}

// SCIM samples hours: no short-term or PERIOD averages and no total deposition.
void scim_checks() {
    if (NUMAVPER > 0) ERRHDL(PWAY, FINMOD, "E", "154", "ST AVES");
    if (DO_PERIOD) ERRHDL(PWAY, FINMOD, "E", "154", "PERIOD");
    if (DEPOS) {
        ERRHDL(PWAY, FINMOD, "W", "156", " DEPOS ");
        DEPOS = false;
        // The dropped type leaves the tables and the record formats, so the
        // remaining types keep their own entries and columns.
        if (NUMOTYP <= NTYP) coset_detail::remove_output_type(CONC ? 2 : 1, NUMOTYP);
        NUMOTYP -= 1;
        coset_detail::set_result_formats();
    }
}

// The plot-file record with up to ten value and date pairs, one leading value
// column per output type.
std::string special_plot_format() {
    const int n = NUMOTYP >= 2 ? NUMOTYP + 2 : 3;
    return fixed("(" + std::to_string(n) +
                     "(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))",
                 FMT_LEN);
}

void finish_pathway() {
    // 1. Mandatory keywords.
    constexpr struct {
        int slot;
        std::string_view word;
    } mandatory[] = {{K_STARTING, "STARTING"}, {K_TITLEONE, "TITLEONE"}, {K_MODELOPT, "MODELOPT"},
                     {K_AVERTIME, "AVERTIME"}, {K_POLLUTID, "POLLUTID"}, {K_RUNORNOT, "RUNORNOT"}};
    for (const auto& m : mandatory)
        if (!given(m.slot)) ERRHDL(PWAY, FINMOD, "E", "130", m.word);

    // 2. Ozone and in-stack ratios of the NO2 options.
    if (OLM || PVMRM) {
        if (given(K_OZONEVAL) && given(K_O3VALUES))
            ERRHDL(PWAY, FINMOD, "W", "148", OLM ? "for OLM" : "for PVMRM");
        if (!given(K_OZONEVAL) && !given(K_O3VALUES) && !given(K_OZONEFIL))
            ERRHDL(PWAY, FINMOD, "E", "283", OLM ? "  OLM" : " PVMRM");
        if (!given(K_NO2STACK) && NO2_RATIO.allocated()) NO2_RATIO.fill(-9.0);
        if (!given(K_O3VALUES) && given(K_OZONUNIT))
            ERRHDL(PWAY, FINMOD, "E", "193", "CO O3VALUES");
    }

    // 3. The restart files, on the root process.
    if (!coset_detail::open_restart_files()) return;
    coset_detail::open_error_listing();

    // 4. SCREEN allows a single 1-hour period only; without any short-term
    // period there is none to run.
    if (SCREEN) {
        if (!single_period_of(1)) ERRHDL(PWAY, FINMOD, "E", "295", " 1h Only");
        if (DO_PERIOD) ERRHDL(PWAY, FINMOD, "E", "295", " 1h Only");
    }

    // 5. Gas deposition keywords are non-default options.
    constexpr struct {
        int slot;
        std::string_view word;
    } gasdep[] = {{K_GDSEASON, "GDSEASON"},
                  {K_GASDEPDF, "GASDEPDF"},
                  {K_GDLANUSE, "GDLANUSE"},
                  {K_GASDEPVD, "GASDEPVD"}};
    for (const auto& g : gasdep) {
        if (!given(g.slot)) continue;
        if (DFAULT) {
            ERRHDL(PWAY, FINMOD, "E", "196", g.word);
        } else {
            NONDFAULT = true;
        }
    }

    // 6. A user deposition velocity excludes wet deposition and the other
    // gas deposition keywords.
    if (DO_GASDEPVD) {
        if (DEPOS || WDEP || WETDPLT) ERRHDL(PWAY, FINMOD, "E", "243", "GASDEPVD");
        for (int i = 0; i < 3; ++i)
            if (given(gasdep[i].slot)) ERRHDL(PWAY, FINMOD, "E", "195", gasdep[i].word);
    }

    // 7. The option labels of the page header.
    option_labels();

    // 8. SCIM.
    if (SCIM) scim_checks();

    // 9. ANNUAL deposition is given per year.
    if (DO_ANNUAL && TYPPERUNITS.allocated()) {
        const int last = std::min<int>(NUMOTYP, static_cast<int>(TYPPERUNITS.extent(1)));
        for (int t = CONC ? 2 : 1; t <= last; ++t) TYPPERUNITS(t) = fixed("GRAMS/M**2/YR", 40);
    }

    // 10. The O3VALUES table.
    if (USEO3VAL) {
        if (NO3VAL < NO3F) ERRHDL(PWAY, FINMOD, "E", "261", "NO3F=" + fmt1("(I6)", NO3F));
        if (!given(K_OZONUNIT)) O3VUNITS = fixed("PPB", 200);
    }

    // 11. Special processing of the pollutant.
    special_processing();

    // 12. The NO2 options model NO2 only; special processing writes the
    // ranked values with their dates to the plot file.
    if ((OLM || PVMRM) && !text_eq(POLLUTID, "NO2")) ERRHDL(PWAY, FINMOD, "E", "284", " NO2 ");
    if (PM25_24H || NO2_1HR || SO2_1HR) FMT_PLOTFILE = special_plot_format();
}

// A keyword that needs OLM or PVMRM.
void no2_keyword(void (*handler)()) {
    if (OLM || PVMRM) {
        handler();
    } else {
        ERRHDL(PWAY, "COCARD", "E", "142", KWORD);
    }
}

// HALFLIFE and DCAYCOEF: one decay keyword only, after MODELOPT and POLLUTID.
void decay_keyword(int slot, int other) {
    if (given(other)) {
        ERRHDL(PWAY, "COCARD", "W", "155", KWORD);
        return;
    }
    if (!first_use(slot)) return;
    if (KWCOUNT_CO(K_MODELOPT) != 1 || KWCOUNT_CO(K_POLLUTID) != 1)
        ERRHDL(PWAY, "COCARD", "E", "140", KWORD);
    EDECAY();
}

}  // namespace

void COCARD() {
    const bool ev = EVENTRUN;
    if (kw("STARTING")) {
        first_use(K_STARTING);
        URBIDX = 0;
        PWAYOPEN = true;
    } else if (kw("TITLEONE")) {
        if (first_use(K_TITLEONE)) TITLES();
    } else if (kw("TITLETWO")) {
        if (first_use(K_TITLETWO)) TITLES();
    } else if (kw("MODELOPT")) {
        if (first_use(K_MODELOPT)) MODOPT();
    } else if (kw("AVERTIME")) {
        if (first_use(K_AVERTIME)) AVETIM();
    } else if (kw("POLLUTID")) {
        if (first_use(K_POLLUTID)) POLLID();
    } else if (kw("HALFLIFE")) {
        decay_keyword(K_HALFLIFE, K_DCAYCOEF);
    } else if (kw("DCAYCOEF")) {
        decay_keyword(K_DCAYCOEF, K_HALFLIFE);
    } else if (kw("FLAGPOLE")) {
        if (first_use(K_FLAGPOLE)) FLAGDF();
    } else if (kw("RUNORNOT")) {
        if (first_use(K_RUNORNOT)) RUNNOT();
    } else if (kw("EVENTFIL") && !ev) {
        if (first_use(K_EVENTFIL)) {
            if (PSDCREDIT) ERRHDL(PWAY, "COCARD", "W", "147", KWORD);
            EVNTFL();
        }
    } else if (kw("SAVEFILE") && !ev) {
        if (first_use(K_SAVEFILE)) SAVEFL();
    } else if (kw("INITFILE") && !ev) {
        if (first_use(K_INITFILE)) INITFL();
    } else if (kw("MULTYEAR") && !ev) {
        if (first_use(K_MULTYEAR)) MYEAR();
    } else if (kw("ERRORFIL")) {
        if (first_use(K_ERRORFIL)) ERRFIL();
    } else if (kw("GDSEASON")) {
        if (first_use(K_GDSEASON)) GDSEAS();
    } else if (kw("GASDEPDF")) {
        if (first_use(K_GASDEPDF)) GDDEF();
    } else if (kw("GDLANUSE")) {
        if (first_use(K_GDLANUSE)) GDLAND();
    } else if (kw("GASDEPVD")) {
        if (first_use(K_GASDEPVD)) GVSUBD();
    } else if (kw("DEBUGOPT")) {
        if (first_use(K_DEBUGOPT)) DEBOPT();
    } else if (kw("URBANOPT")) {
        ++KWCOUNT_CO(K_URBANOPT);
        if (KWCOUNT_CO(K_MODELOPT) != 1) ERRHDL(PWAY, "COCARD", "E", "140", KWORD);
        URBOPT();
    } else if (kw("OZONEVAL")) {
        if (first_use(K_OZONEVAL)) no2_keyword(O3VAL);
    } else if (kw("O3VALUES")) {
        ++KWCOUNT_CO(K_O3VALUES);
        no2_keyword(O3VALS);
    } else if (kw("OZONEFIL")) {
        if (first_use(K_OZONEFIL)) no2_keyword(O3FIL);
    } else if (kw("OZONUNIT")) {
        if (first_use(K_OZONUNIT)) no2_keyword(OZON_UNIT);
    } else if (kw("NO2STACK")) {
        if (first_use(K_NO2STACK)) no2_keyword(NO2STK);
    } else if (kw("NO2EQUIL")) {
        if (first_use(K_NO2EQUIL)) no2_keyword(NO2EQ);
    } else if (kw("LOW_WIND")) {
        if (first_use(K_LOW_WIND)) {
            if (LOWWIND1 || LOWWIND2) {
                LOW_WND();
            } else {
                ERRHDL(PWAY, "COCARD", "E", "111", KWORD);
            }
        }
    } else if (kw("FINISHED")) {
        const bool first = first_use(K_FINISHED);
        PWAYDONE = true;
        if (first) finish_pathway();
    } else {
        ERRHDL(PWAY, "COCARD", "E", "110", KWORD);
    }
}

}  // namespace korvan
