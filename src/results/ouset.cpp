// The OU pathway: the keyword dispatcher, the summary-file, file-form and
// header options, and the checks made when the pathway is finished.
#include "results/ouset.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "main/messages.h"
#include "parallel/mpiUtils.h"
#include "results/ouset_detail.h"
#include "results/output_names.h"
#include "results/resume_files.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using coset_detail::fmt1;

// Slots of the OU keywords in KWCOUNT_OU.
enum Slot : int {
    // The numbers are positions in KWCOUNT_OU, not just labels. OUTQA loops from K_RECTABLE to
    // K_SUMMFILE, so the output keywords in that range must stay adjacent.
    K_STARTING = 1,
    K_RECTABLE = 2,
    K_MAXTABLE = 3,
    K_DAYTABLE = 4,
    K_MAXIFILE = 5,
    K_POSTFILE = 6,
    K_PLOTFILE = 7,
    K_PLIXFILE = 8,
    K_SEASONHR = 9,
    K_RANKFILE = 10,
    K_EVALFILE = 11,
    K_SUMMFILE = 12,
    K_FILEFORM = 13,
    K_MAXDAILY = 14,
    K_MXDYBYYR = 15,
    K_MAXDCONT = 16,
    K_NOHEADER = 18,
    K_FINISHED = 50,
};

// The file types of NOHEADER_SEL, in order, with their keyword slots.
constexpr std::array<std::string_view, 8> HEADER_KINDS = {
    "MAXIFILE", "POSTFILE", "PLOTFILE", "SEASONHR", "RANKFILE", "MAXDAILY", "MXDYBYYR", "MAXDCONT"};
// The entries run parallel to HEADER_KINDS, and NOHEADER_SEL uses the same order counted from 1. A
// change of order in one has to be made in all, as the file writers test fixed positions.
constexpr std::array<int, 8> HEADER_SLOTS = {K_MAXIFILE, K_POSTFILE, K_PLOTFILE, K_SEASONHR,
                                             K_RANKFILE, K_MAXDAILY, K_MXDYBYYR, K_MAXDCONT};

bool kw(std::string_view word) {
    return text_eq(KWORD, word);
}

// Counts the keyword; E135 when it was given before.
void count_once(int slot) {
    // The count is raised before the test, so the first use gives 1 and passes while a second
    // gives 2. For the table's Once keywords the handler has already run by then.
    ++KWCOUNT_OU(slot);
    if (KWCOUNT_OU(slot) > 1) ERRHDL(PWAY, "OUCARD", "E", "135", KWORD);
}

bool any_special_mode() {
    return PM25_24H || NO2_1HR || SO2_1HR;
}

// MAXDAILY and MXDYBYYR: in the 1-hour NO2 or SO2 mode, for the first 1-hour period.
void daily_keyword(int slot, void (*handler)()) {
    if (!(NO2_1HR || SO2_1HR)) {
        ERRHDL(PWAY, "OUCARD", "E", "162", KWORD);
        return;
    }
    // The result is positive only when a 1-hour period exists; otherwise the handler is not run
    // and the keyword is not counted.
    const int a = ouset_detail::period_of_length(1);
    if (a > 0) {
        // The handler takes no arguments, so the period is handed to it through IAVPER, which must
        // be set first.
        IAVPER = a;
        handler();
        ++KWCOUNT_OU(slot);
    } else if (KWCOUNT_OU(slot) == 0) {
        ERRHDL(PWAY, "OUCARD", "E", "162", KWORD);
    }
}

// MAXDCONT: in a design-value mode, for the first 1- or 24-hour period.
void maxdcont_keyword() {
    if (!any_special_mode()) {
        ERRHDL(PWAY, "OUCARD", "E", "163", KWORD);
        return;
    }
    int a = 0;
    // The search ends at the first match: with periods of 3, 24 and 1 hours it picks the second.
    for (int p = 1; p <= NUMAVPER && a == 0; ++p)
        if (AVELEN(p) == 1 || AVELEN(p) == 24) a = p;
    if (a == 0) {
        ERRHDL(PWAY, "OUCARD", "E", "163", KWORD);
        return;
    }
    IAVPER = a;
    OUMAXD_CONT();
    // The keyword is counted after the handler whatever that reported, but not after the two early
    // returns above.
    ++KWCOUNT_OU(K_MAXDCONT);
}

void seasonhr_keyword() {
    if (SCIM) {
        ERRHDL(PWAY, "OUCARD", "E", "154", KWORD);
        // The refused keyword stays uncounted, so the later checks treat it as not given.
        return;
    }
    OUSEAS();
    ++KWCOUNT_OU(K_SEASONHR);
}

void finished_keyword() {
    count_once(K_FINISHED);
    // The checks look at the whole pathway, so they come after the last keyword has been counted
    // and before the result files are resumed.
    OUTQA();
    RESUME_RESULT_FILES();
}

// How a keyword is counted in KWCOUNT_OU after its handler: every time, once
// (E135 when repeated), or by the handler itself.
enum class Count { Each, Once, ByHandler };

// One row of the dispatch table. For ByHandler rows the handler raises the counter itself and
// OUCARD leaves it alone, because a refused keyword must not be counted.
struct OuKeyword {
    std::string_view word;
    void (*handler)();
    int slot;
    Count count;
};

// STARTING needs no work beyond being counted, and this lets its row have a callable handler like
// the rest.
void no_handler() {}

// The lambdas capture nothing, so they convert to plain function pointers. They bind the slot and
// the real handler for the two keywords that share daily_keyword.
const std::array<OuKeyword, 18> OU_KEYWORDS = {{
    {"STARTING", no_handler, K_STARTING, Count::Once},
    {"RECTABLE", OUHIGH, K_RECTABLE, Count::Each},
    {"MAXTABLE", OUMXVL, K_MAXTABLE, Count::Each},
    {"DAYTABLE", OUDALY, K_DAYTABLE, Count::Once},
    {"MAXIFILE", OUMXFL, K_MAXIFILE, Count::Each},
    {"POSTFILE", OUPOST, K_POSTFILE, Count::Each},
    {"PLOTFILE", OUPLOT, K_PLOTFILE, Count::Each},
    {"PLIXFILE", OUPLIX, K_PLIXFILE, Count::Each},
    {"SEASONHR", seasonhr_keyword, K_SEASONHR, Count::ByHandler},
    {"RANKFILE", OURANK, K_RANKFILE, Count::Each},
    {"EVALFILE", OUEVAL, K_EVALFILE, Count::Each},
    {"SUMMFILE", OUSUMM, K_SUMMFILE, Count::Once},
    {"FILEFORM", FILEFORM, K_FILEFORM, Count::Once},
    {"MAXDAILY", [] { daily_keyword(K_MAXDAILY, OUMAXDLY); }, K_MAXDAILY, Count::ByHandler},
    {"MXDYBYYR", [] { daily_keyword(K_MXDYBYYR, OUMXDLY_BYYR); }, K_MXDYBYYR, Count::ByHandler},
    {"MAXDCONT", maxdcont_keyword, K_MAXDCONT, Count::ByHandler},
    {"NOHEADER", NOHEADER, K_NOHEADER, Count::Once},
    {"FINISHED", finished_keyword, K_FINISHED, Count::ByHandler},
}};

}  // namespace

void OUCARD() {
    for (const OuKeyword& k : OU_KEYWORDS) {
        if (!kw(k.word)) continue;
        // The handler runs before the counting below, so during its own call an Each or Once
        // keyword still sees the count of earlier uses.
        k.handler();
        if (k.count == Count::Each) {
            ++KWCOUNT_OU(k.slot);
        } else if (k.count == Count::Once) {
            count_once(k.slot);
        }
        return;
    }
    // This is reached only when no row of the table matched the word.
    ERRHDL(PWAY, "OUCARD", "E", "110", KWORD);
}

void OUSUMM() {
    constexpr std::string_view MODNAM = "OUSUMM";
    // The flag is set before the fields are checked, so it stays on even when the name is then
    // rejected.
    DO_SUMMFILE = true;
    if (!ouset_detail::field_count(MODNAM, 3, 3)) return;
    // A name that is too long is refused here, since fitting it into 200 columns would alter the
    // path.
    if (coset_detail::field_length(3) > 200) {
        ERRHDL(PWAY, MODNAM, "E", "291", fmt1("(I8)", 200));
        return;
    }
    SUMMFILE_NAME = fixed(coset_detail::raw_field(3), 200);
    const std::string_view name = rtrim(SUMMFILE_NAME);

    // Every process writes its own copy. None may be a file the run reads or
    // writes: the root checks every copy's name, each process its own.
    const int count = PROCCOUNT > 0 ? PROCCOUNT : 1;
    bool clash = output_clash(MPIPROCESSFILENAME(name));
    // The loop condition includes ISROOT, so other processes skip it and keep the result for their
    // own copy. Once a clash is found, the remaining names are not checked.
    for (int rank = 0; ISROOT && rank < count; ++rank)
        clash = clash || output_clash(process_file_name(name, rank, count));
    // The names are noted only after the clash checks, so that this keyword's own copies cannot
    // count as files already in use.
    for (int rank = 0; rank < count; ++rank) note_written_file(process_file_name(name, rank, count));

    FileUnit& u = unit(UNIT_SUMM);
    // A clash is tested first and prevents the open, so an existing file that the run needs is not
    // replaced.
    if (clash || !u.open(MPIPROCESSFILENAME(name), OpenMode::Replace)) {
        u.close();
        ERRHDL(PWAY, MODNAM, "E", "500", "SUMMFILE");
    }
}

void FILEFORM() {
    constexpr std::string_view MODNAM = "FILEFORM";
    if (!ouset_detail::field_count(MODNAM, 3, 3)) return;
    // Only the first three characters are compared, so a longer word beginning with FIX or EXP is
    // accepted too.
    const std::string_view form = std::string_view(FLDTXT(3)).substr(0, 3);
    if (form == "FIX") {
        FILEFORM_OPT = "FIX";
    } else if (form == "EXP") {
        FILEFORM_OPT = "EXP";
        // With several output types the formats were built for them already.
        if (NUMOTYP == 1) {
            FMT_MAXIFILE = fixed(FMT_MAXIFILE_EXP, FMT_LEN);
            FMT_POSTFILE = fixed(FMT_POSTFILE_EXP, FMT_LEN);
            // The plot file has a separate layout in the PM2.5, NO2 and SO2 modes, so the
            // exponential form must be chosen by mode as well.
            FMT_PLOTFILE =
                fixed(any_special_mode() ? FMT_PLOTFILE_DESIGN_EXP : FMT_PLOTFILE_EXP, FMT_LEN);
            FMT_RANKFILE = fixed(FMT_RANKFILE_EXP, FMT_LEN);
            FMT_MAXDAILY = fixed(FMT_MAXDAILY_EXP, FMT_LEN);
        }
    } else {
        ERRHDL(PWAY, MODNAM, "E", "203", " FORMAT ");
    }
}

void NOHEADER() {
    constexpr std::string_view MODNAM = "NOHEADER";
    if (!ouset_detail::field_count(MODNAM, 3, 10)) return;
    auto all = [] {
        // Positions 1 to 8 are set; position 0 has no file type.
        for (std::size_t k = 1; k <= HEADER_KINDS.size(); ++k) NOHEADER_SEL[k] = true;
    };
    if (text_eq(FLDTXT(3), "ALL")) {
        all();
        return;
    }
    for (int i = 3; i <= NFLDS; ++i) {
        if (i > 3 && text_eq(FLDTXT(i), "ALL")) {
            // ALL in a later field sets the remaining types and ends the scan, so fields after it
            // are not checked. Unknown words before it have already been reported.
            all();
            return;
        }
        bool known = false;
        for (std::size_t k = 0; k < HEADER_KINDS.size(); ++k) {
            if (text_eq(FLDTXT(i), HEADER_KINDS[k])) {
                NOHEADER_SEL[k + 1] = true;
                known = true;
            }
        }
        // An unknown word is reported, cut to 12 characters, and the scan goes on, so the valid
        // types on the same card still take effect.
        if (!known) ERRHDL(PWAY, MODNAM, "E", "203", std::string_view(FLDTXT(i)).substr(0, 12));
    }
}

namespace {

bool given(int slot) {
    return KWCOUNT_OU(slot) > 0;
}

// The detail of E555: the group (I4) and the period length (I3).
std::string e555_detail(int g, int a) {
    // The detail keeps eight columns either way: group 12 with 24 hours gives "  12  24", and
    // group 1200 gives "999+  24".
    if (g > 999) return "999+ " + fmt1("(I3)", AVELEN(a));
    return fmt("(I4,1X,I3)", g, AVELEN(a)).front();
}

// Check 11: the short-term plot files against the other per-group files.
void plotfile_conflicts() {
    using ouset_detail::Meeting;
    using ouset_detail::meet;
    if (!PLOTFILE_SEL.allocated()) return;
    // The ranks are held to the array's first extent as well as NHIVAL, so the lookups below stay
    // within bounds.
    const int nrank = std::min<int>(NHIVAL, static_cast<int>(PLOTFILE_SEL.extent(1)));
    for (int a = 1; a <= NUMAVPER; ++a) {
        for (int g = 1; g <= NUMGROUP; ++g) {
            for (int r = 1; r <= nrank; ++r) {
                if (PLOTFILE_SEL(r, g, a) == 0) continue;
                const std::string_view name = PLOTFILE_NAME(r, g, a);
                const int unit = PLOTFILE_UNIT(r, g, a);
                for (int g2 = 1; g2 <= NUMGROUP; ++g2) {
                    for (int a2 = 1; a2 <= NUMAVPER; ++a2) {
                        // Each selected plot file is compared by name and unit with these four,
                        // for every group and period. The message names the group and period of
                        // the other file, not those of the plot file.
                        const std::pair<std::string_view, int> others[] = {
                            {POSTFILE_NAME(g2, a2), POSTFILE_UNIT(g2, a2)},
                            {MAXIFILE_NAME(g2, a2), MAXIFILE_UNIT(g2, a2)},
                            {PERPOST_NAME(g2), PERPOST_UNIT(g2)},
                            {PERPLOT_NAME(g2), PERPLOT_UNIT(g2)}};
                        for (const auto& [oname, ounit] : others)
                            if (meet(name, unit, oname, ounit) == Meeting::Conflict)
                                ERRHDL(PWAY, "OUTQA", "E", "555", e555_detail(g2, a2));
                    }
                }
            }
        }
    }
}

}  // namespace

void OUTQA() {
    constexpr std::string_view MODNAM = "OUTQA";
    // 1. STARTING.
    if (!given(K_STARTING)) ERRHDL(PWAY, MODNAM, "E", "130", "STARTING");

    // 2. Nothing asked for.
    bool any = false;
    // Slots 2 to 12 are searched, so a summary file alone is enough to count as requested output.
    for (int slot = K_RECTABLE; slot <= K_SUMMFILE; ++slot) any = any || given(slot);
    if (!any && !DO_PERIOD && !DO_ANNUAL) ERRHDL(PWAY, MODNAM, "E", "189", "  ");

    // 3. Short-term periods without any table.
    if (RECTABLE_SEL.allocated() && MAXTABLE_ON.allocated() && DAYTABLE_ON.allocated()) {
        const int nval = static_cast<int>(RECTABLE_SEL.extent(1));
        for (int a = 1; a <= NUMAVPER; ++a) {
            bool rank = false;
            // One selected rank is enough, so the search stops there. A 3-hour period without any
            // of the three tables is reported as "003-HR".
            for (int n = 1; n <= nval && !rank; ++n) rank = RECTABLE_SEL(n, a) == 1;
            if (!rank && MAXTABLE_ON(a) == 0 && DAYTABLE_ON(a) == 0)
                ERRHDL(PWAY, MODNAM, "W", "540", fmt("(I3.3,A3)", AVELEN(a), "-HR").front());
        }
    }

    // 4 to 6. Options the restart files cannot carry.
    const bool restart = DO_SAVEFILE || DO_INITFILE;
    // A daily table or an EVALFILE only draws a warning in a run with restart files, while a
    // PLIXFILE is an error.
    if (DO_DAYTABLE && restart) ERRHDL(PWAY, MODNAM, "W", "190", "DAYTABLE");
    if (DO_PLIXFILE && restart) ERRHDL(PWAY, MODNAM, "E", "190", "PLIXFILE");
    if (restart && EVALFILE_SEL.allocated()) {
        for (int s = 1; s <= NUMSRC; ++s) {
            if (EVALFILE_SEL(s)) {
                ERRHDL(PWAY, MODNAM, "W", "190", "EVALFILE");
                // One warning covers all sources, so the search ends at the first with an
                // EVALFILE.
                break;
            }
        }
    }

    // 7. The events of the design-value modes come from the MAXIFILE.
    if (any_special_mode() && DO_EVENTFIL && !DO_MAXIFILE) {
        ERRHDL(PWAY, MODNAM, "W", "191", "EVENTFIL Opt");
        // The option is switched off after the warning, so the run can go on without the event
        // file.
        DO_EVENTFIL = false;
    }

    // 8. EVALFILE needs arc receptors.
    if (given(K_EVALFILE) && NUMARC == 0) ERRHDL(PWAY, MODNAM, "E", "256", "NUMARC=0");

    // 9. EXP without a file it applies to.
    if (given(K_FILEFORM) && text_eq(FILEFORM_OPT, "EXP") &&
        !(DO_MAXIFILE || DO_POSTFILE || DO_PLOTFILE || DO_RANKFILE || DO_PERPOST || DO_PERPLOT ||
          DO_SEASONHR || DO_MAXDAILY || DO_MXDYBYYR || DO_MAXDCONT))
        ERRHDL(PWAY, MODNAM, "W", "399", "FILEFORM");

    // 10. NOHEADER for file types never asked for.
    int named = 0;
    for (std::size_t k = 1; k <= HEADER_KINDS.size(); ++k) named += NOHEADER_SEL[k] ? 1 : 0;
    // When all eight are set, by ALL or one by one, the check is skipped: ALL may cover types the
    // run does not write. With one to seven set, each must have its keyword.
    if (named >= 1 && named <= 7) {
        for (std::size_t k = 0; k < HEADER_KINDS.size(); ++k)
            if (NOHEADER_SEL[k + 1] && !given(HEADER_SLOTS[k]))
                ERRHDL(PWAY, MODNAM, "E", "164", HEADER_KINDS[k]);
    }

    // 11. Plot files against the other per-group files.
    plotfile_conflicts();
}

}  // namespace korvan
