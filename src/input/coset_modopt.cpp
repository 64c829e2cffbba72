// MODELOPT: the model options, the low-wind limits, the output types and the
// result-file record formats.
#include <array>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

// Turns the words of one option line, from field 3 on, into global flags, low-wind limits,
// output-type tables and record formats. MODOPT first scans the whole line for the default,
// terrain and BETA words, because option_word consults DFAULT and BETA and must give the same
// answer wherever those words stand. The main pass then takes the words in order, counting
// selected output types in NUMOTYP. Only after that count is final are the tables filled and the
// formats widened. Errors are reported through ERRHDL and processing goes on, so one line can
// yield several messages.
constexpr std::string_view MODNAM = "MODOPT";

// One output type of the fixed order CONC, DEPOS, DDEP, WDEP.
struct OutputType {
    std::string_view name;
    std::string_view label;  // 24 characters, leading blanks included
    // Factor from the GRAMS/SEC emission unit to outunits; for CONC, 1.0E6 turns grams into
    // micrograms.
    double emifac;
    std::string_view outunits;
};

constexpr std::array<OutputType, 4> OUTPUT_TYPE_TABLE = {{
    {"CONC", "AVERAGE CONCENTRATION", 1.0E6, "MICROGRAMS/M**3"},
    {"DEPOS", "  TOTAL DEPOSITION", 3600.0, "GRAMS/M**2"},
    {"DDEP", "    DRY DEPOSITION", 3600.0, "GRAMS/M**2"},
    {"WDEP", "    WET DEPOSITION", 3600.0, "GRAMS/M**2"},
}};

// Fills slot ityp in all six parallel tables. The label is padded to 24 characters and cut into
// six pieces of four, so CONC gives "AVER", "AGE ", "CONC", "ENTR", "ATIO", "N   ". The padding
// matters: "  TOTAL DEPOSITION" has 18 characters, and the sixth piece starts at offset 20, where
// substr would throw.
void set_output_type(int ityp, const OutputType& t) {
    TYPNAME(ityp) = fixed(t.name, 5);
    const std::string label = fixed(t.label, 24);
    for (int w = 1; w <= 6; ++w)
        TYPLABEL(w, ityp) = label.substr(static_cast<std::size_t>(4 * (w - 1)), 4);
    EMIFAC(ityp) = t.emifac;
    TYPEMISUNITS(ityp) = fixed("GRAMS/SEC", 40);
    TYPOUTUNITS(ityp) = fixed(t.outunits, 40);
    TYPPERUNITS(ityp) = fixed(t.outunits, 40);
}

// All six tables must be allocated with ntypes slots. TYPLABEL is measured on its second
// dimension, as the first holds the label pieces.
bool output_tables_hold(int ntypes) {
    return TYPNAME.allocated() && TYPLABEL.allocated() && EMIFAC.allocated() &&
           TYPEMISUNITS.allocated() && TYPOUTUNITS.allocated() && TYPPERUNITS.allocated() &&
           static_cast<int>(TYPNAME.extent(1)) >= ntypes &&
           static_cast<int>(TYPLABEL.extent(2)) >= ntypes &&
           static_cast<int>(EMIFAC.extent(1)) >= ntypes &&
           static_cast<int>(TYPEMISUNITS.extent(1)) >= ntypes &&
           static_cast<int>(TYPOUTUNITS.extent(1)) >= ntypes &&
           static_cast<int>(TYPPERUNITS.extent(1)) >= ntypes;
}

// Numbers the selected types in the fixed order and fills their tables.
void fill_output_types() {
    // Slots follow the table order, not the order of the words: "WDEP CONC" puts CONC in slot 1
    // and WDEP in slot 2. The number of flags set here must equal NUMOTYP, since the capacity
    // check uses that count.
    const bool selected[4] = {CONC, DEPOS, DDEP, WDEP};
    if (!output_tables_hold(NUMOTYP))
        internal_error(MODNAM, "the output-type tables do not hold the selected types");
    int ityp = 0;
    for (int k = 0; k < 4; ++k)
        if (selected[k]) set_output_type(++ityp, OUTPUT_TYPE_TABLE[static_cast<std::size_t>(k)]);
}

// The leading x, y and value group of the record formats, for n columns.
std::string with_columns(std::string_view format, int n) {
    // Overwrites the single character after the opening parenthesis, so the format must carry a
    // one-digit column count there. Two output types give n = 4: x, y and two values.
    std::string f(format);
    f.replace(1, 1, std::to_string(n));
    return fixed(f, FMT_LEN);
}

// The same for FILEFORM EXP: x and y fixed, the n - 2 values in exponent form.
std::string with_exp_columns(std::string_view format, int n) {
    std::string f(format);
    // The eleven characters replaced are a whole group such as "3(1X,F13.5)". With n = 4 they
    // become "2(1X,F13.5),2(1X,E13.6)"; a base format with a longer or shorter group would be
    // spoiled.
    f.replace(1, 11, "2(1X,F13.5)," + std::to_string(n - 2) + "(1X,E13.6)");
    return fixed(f, FMT_LEN);
}

// The first nine characters of field i: option words are compared on these.
std::string word9(int i) {
    // A longer word is cut before the comparison, so NOURBTRANS is taken as NOURBTRAN.
    return std::string(rtrim(std::string_view(FLDTXT(i)).substr(0, 9)));
}

bool any_word(std::string_view w1, std::string_view w2 = {}) {
    for (int i = 3; i <= NFLDS; ++i) {
        const std::string w = word9(i);
        if (w == w1 || (!w2.empty() && w == w2)) return true;
    }
    return false;
}

// Step 4: the regulatory default mode, before any other word.
void set_default_mode() {
    // Clears the non-default flags before the main pass, which then refuses or overrides their
    // words because DFAULT is set. FLAT gets its warning here, since option_word passes over
    // terrain words without a message.
    DFAULT = true;
    ELEV = MISSPROC = URBTRANS = true;
    FLAT = FLATSRCS = NOSTD = NOCHKD = SCREEN = SCIM = PVMRM = PSDCREDIT = OLM = false;
    BETA = FASTAREA = FASTALL = EFFSIGY = LOWWIND1 = LOWWIND2 = ADJ_U = NONDFAULT = false;
    for (int i = 3; i <= NFLDS; ++i)
        if (word9(i) == "FLAT") ERRHDL(PWAY, MODNAM, "W", "206", word9(i));
}

void select_type(bool& flag) {
    // A repeated word counts once, which keeps NUMOTYP equal to the number of table slots needed.
    if (!flag) {
        flag = true;
        ++NUMOTYP;
    }
}

// A non-default option word: E204 under DFAULT, else the effect.
template <class F>
void nondefault(const std::string& w, F effect) {
    if (DFAULT) {
        ERRHDL(PWAY, MODNAM, "E", "204", w);
    } else {
        effect();
    }
}

// An option that DFAULT overrides with a warning.
template <class F>
void overridden(const std::string& w, F effect) {
    if (DFAULT) {
        ERRHDL(PWAY, MODNAM, "W", "206", w);
    } else {
        effect();
    }
}

// Step 7: one word of the main pass.
void option_word(const std::string& w) {
    // The pre-pass has already found this word, so DFAULT also governs the words standing before
    // it.
    if (w == "DFAULT" || w == "DEFAULT") {
        DFAULT = true;
    } else if (w == "CONC") {
        select_type(CONC);
    } else if (w == "DEPOS") {
        select_type(DEPOS);
    } else if (w == "DDEP") {
        select_type(DDEP);
    } else if (w == "WDEP") {
        select_type(WDEP);
    } else if (w == "FLAT" || w == "ELEV") {
        // terrain words are taken by the pre-passes
    } else if (w == "DRYDPLT") {
        // The _SEEN flags record the word itself, because ROMBERG and AREADPLT also set DDPLETE.
        // Of two opposing words the first stands and the second gets E149.
        if (NODRYDPLT_SEEN) {
            ERRHDL(PWAY, MODNAM, "E", "149", w);
        } else {
            DDPLETE = true;
            DRYDPLT_SEEN = true;
        }
    } else if (w == "NODRYDPLT") {
        if (DRYDPLT_SEEN) {
            ERRHDL(PWAY, MODNAM, "E", "149", w);
        } else {
            DDPLETE = false;
            NODRYDPLT_SEEN = true;
        }
    } else if (w == "ROMBERG") {
        ROMBERG = true;
        DDPLETE = true;
    } else if (w == "AREADPLT") {
        nondefault(w, [] { AREADPLT = DDPLETE = true; });
    } else if (w == "WETDPLT") {
        if (NOWETDPLT_SEEN) {
            ERRHDL(PWAY, MODNAM, "E", "149", w);
        } else {
            WETDPLT = true;
            WETDPLT_SEEN = true;
        }
    } else if (w == "NOWETDPLT") {
        if (WETDPLT_SEEN) {
            ERRHDL(PWAY, MODNAM, "E", "149", w);
        } else {
            WETDPLT = false;
            NOWETDPLT_SEEN = true;
        }
    } else if (w == "NOSTD") {
        overridden(w, [] { NOSTD = true; });
    } else if (w == "NOWARN") {
        NOWARN = true;
    } else if (w == "NOCHKD") {
        overridden(w, [&w] {
            if (WARNCHKD) {
                ERRHDL(PWAY, MODNAM, "E", "149", w);
            } else {
                NOCHKD = true;
            }
        });
    } else if (w == "WARNCHKD") {
        // NOCHKD may also come from an earlier SCREEN, which then conflicts in the same way. Under
        // DFAULT neither word sets it, so WARNCHKD is accepted.
        if (NOCHKD) {
            ERRHDL(PWAY, MODNAM, "E", "149", w);
        } else {
            WARNCHKD = true;
        }
    } else if (w == "SCREEN") {
        overridden(w, [] { SCREEN = NOCHKD = true; });
    } else if (w == "SCIM") {
        nondefault(w, [] { SCIM = true; });
    } else if (w == "TOXICS") {
        // The source counts must be known before this line is handled; with none of these sources,
        // TOXICS has no effect beyond its messages.
        const bool areas = NAREASRC + NLINESRC + NPITSRC > 0;
        ERRHDL(PWAY, MODNAM, "W", "198", areas ? "FASTAREA" : "");
        nondefault(w, [areas] {
            if (areas) FASTAREA = true;
        });
    } else if (w == "PVMRM") {
        nondefault(w, [] { PVMRM = true; });
    } else if (w == "OLM") {
        nondefault(w, [] { OLM = true; });
    } else if (w == "PSDCREDIT") {
        nondefault(w, [&w] {
            // BETA was set by the pre-pass, so PSDCREDIT may stand before it on the line.
            if (!BETA) {
                ERRHDL(PWAY, MODNAM, "E", "199", w);
            } else {
                PSDCREDIT = true;
            }
        });
    } else if (w == "BETA") {
        nondefault(w, [] { BETA = true; });
    } else if (w == "FASTAREA") {
        nondefault(w, [] {
            if (FASTALL) ERRHDL(PWAY, MODNAM, "W", "192", "");
            FASTAREA = true;
        });
    } else if (w == "FASTALL") {
        nondefault(w, [] {
            // FASTALL includes FASTAREA, so the pair draws a warning in either order and both
            // flags end up set.
            if (FASTAREA) ERRHDL(PWAY, MODNAM, "W", "192", "");
            FASTAREA = FASTALL = EFFSIGY = true;
        });
    } else if (w == "NOURBTRAN") {
        nondefault(w, [] {
            ERRHDL(PWAY, MODNAM, "W", "151", "Keyword");
            URBTRANS = false;
        });
    } else if (w == "VECTORWS") {
        VECTORWS = true;
        ERRHDL(PWAY, MODNAM, "W", "116", w);
    } else if (w == "LOWWIND" || w == "LOWWIND1") {
        // This test also covers DFAULT, under which BETA stays false. The two low-wind options
        // exclude each other, and the first one accepted stands.
        if (!BETA) {
            ERRHDL(PWAY, MODNAM, "E", "204", w);
        } else if (LOWWIND2) {
            ERRHDL(PWAY, MODNAM, "E", "136", w);
        } else {
            LOWWIND1 = true;
            SVMIN = 0.5;
            WSMIN = 0.2828;
            ERRHDL(PWAY, MODNAM, "W", "121", "Non-DFAULT");
            // SVMIN_GIVEN holds back only the message; the limit is set regardless. A user value
            // therefore has to be stored after this line, as LOW_WND does. FRANMAX keeps the 1.0
            // of the base model here.
            if (!SVMIN_GIVEN) ERRHDL(PWAY, MODNAM, "W", "131", "0.5 m/s");
        }
    } else if (w == "LOWWIND2") {
        if (!BETA) {
            ERRHDL(PWAY, MODNAM, "E", "204", w);
        } else if (LOWWIND1) {
            ERRHDL(PWAY, MODNAM, "E", "136", w);
        } else {
            LOWWIND2 = true;
            SVMIN = 0.3;
            FRANMAX = 0.95;
            WSMIN = 0.2828;
            ERRHDL(PWAY, MODNAM, "W", "122", "Non-DFAULT");
            if (!SVMIN_GIVEN) ERRHDL(PWAY, MODNAM, "W", "132", "0.3 m/s");
            if (!FRANMAX_GIVEN) ERRHDL(PWAY, MODNAM, "W", "133", "0.95");
        }
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", w);
    }
}

}  // namespace

namespace coset_detail {

void set_result_formats() {
    if (NUMOTYP >= 2) {
        // Two columns for x and y plus one per type. With at most four types n is at most 6, which
        // fits the one-digit count.
        const int n = NUMOTYP + 2;
        // The pre-scan has set the form from an OU FILEFORM line.
        const auto columns = text_eq(FILEFORM_OPT, "EXP") ? with_exp_columns : with_columns;
        FMT_PLOTFILE = columns(FMT_PLOTFILE_FIX, n);
        FMT_POSTFILE = columns(FMT_POSTFILE_FIX, n);
        FMT_MAXDAILY = columns(FMT_MAXDAILY_FIX, n);
    } else {
        // MODOPT calls this only for two or more types; this branch gives any other caller the
        // unwidened formats, whatever FILEFORM_OPT says.
        FMT_PLOTFILE = fixed(FMT_PLOTFILE_FIX, FMT_LEN);
        FMT_POSTFILE = fixed(FMT_POSTFILE_FIX, FMT_LEN);
        FMT_MAXDAILY = fixed(FMT_MAXDAILY_FIX, FMT_LEN);
    }
}

void remove_output_type(int ityp, int numotyp) {
    // Closes the gap by moving later slots down: removing slot 2 of 3 copies slot 3 into slot 2.
    // numotyp is the count before the removal, and slot numotyp keeps its old contents. NUMOTYP,
    // the selection flags and the record formats are left to the caller.
    if (ityp < 1 || !output_tables_hold(numotyp)) return;
    for (int t = ityp; t < numotyp; ++t) {
        TYPNAME(t) = TYPNAME(t + 1);
        for (int w = 1; w <= 6; ++w) TYPLABEL(w, t) = TYPLABEL(w, t + 1);
        EMIFAC(t) = EMIFAC(t + 1);
        TYPEMISUNITS(t) = TYPEMISUNITS(t + 1);
        TYPOUTUNITS(t) = TYPOUTUNITS(t + 1);
        TYPPERUNITS(t) = TYPPERUNITS(t + 1);
    }
}

}  // namespace coset_detail

void MODOPT() {
    // 1. Field count. Processing goes on either way: without words the limits
    // and the concentration type still get their values.
    if (NFLDS < 3) ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
    if (NFLDS > 14) ERRHDL(PWAY, MODNAM, "W", "202", KWORD);

    // 2. Low-wind limits of the base model.
    SVMIN = 0.2;
    WSMIN = 0.2828;
    FRANMAX = 1.0;

    // 4 to 6. The default, terrain and BETA pre-passes.
    if (any_word("DFAULT", "DEFAULT")) {
        set_default_mode();
    } else {
        // Word order is irrelevant here: FLAT alone turns ELEV off, while FLAT with ELEV leaves
        // both on and sets FLATSRCS as well.
        if (any_word("FLAT")) {
            FLAT = true;
            ELEV = false;
            if (any_word("ELEV")) {
                ELEV = true;
                FLATSRCS = true;
            }
        }
        if (any_word("BETA")) BETA = true;
    }

    // 7. The words in order.
    NUMOTYP = 0;
    for (int i = 3; i <= NFLDS; ++i) option_word(word9(i));

    // 8. Conflicts between the options.
    if (OLM && PVMRM) ERRHDL(PWAY, MODNAM, "E", "141", "");
    // These checks wait for the full pass, since PVMRM may follow PSDCREDIT. They only report; the
    // flags stay set.
    if (PSDCREDIT && !PVMRM) ERRHDL(PWAY, MODNAM, "E", "143", "PSDCREDIT");
    if (PSDCREDIT && EVENTRUN) ERRHDL(PWAY, MODNAM, "E", "147", " EVENTS ");

    // 9. Any non-default option in use.
    if (!DFAULT &&
        (FLAT || FLATSRCS || AREADPLT || NOSTD || NOCHKD || SCREEN || SCIM || PVMRM || OLM ||
         PSDCREDIT || BETA || FASTAREA || FASTALL || LOWWIND1 || LOWWIND2 || !URBTRANS))
        NONDFAULT = true;

    // 10. The output types.
    if (NUMOTYP > NTYP) {
        // The tables are left unfilled here, as they may have too few slots.
        ERRHDL(PWAY, MODNAM, "E", "280", coset_detail::fmt1("(I4)", NTYP));
    } else {
        if (NUMOTYP == 0) {
            ERRHDL(PWAY, MODNAM, "W", "205", "CONC");
            CONC = true;
            NUMOTYP = 1;
        }
        fill_output_types();
    }

    // 11. One value column per output type in the result-file records.
    if (NUMOTYP >= 2) coset_detail::set_result_formats();
}

}  // namespace korvan
