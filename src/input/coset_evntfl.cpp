// EVENTFIL, SAVEFILE, MULTYEAR and DEBUGOPT: the event, restart and debug files
// of a run, and the creation of the restart files when the CO pathway ends.
//
// Only the root process writes files: EVENTFIL does nothing on the others and
// the debug switches are true on the root alone. SAVEFILE and MULTYEAR set the
// same names on every process; the root creates the files at CO FINISHED.
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/file_identity.h"
#include "common/text.h"
#include "common/units.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "results/output_names.h"
#include "results/restart.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/run_files.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// A file name field longer than the 200 characters a name holds.
bool name_too_long(int i) {
    return coset_detail::field_length(i) > 200;
}

void report_too_long(std::string_view modnam) {
    ERRHDL(PWAY, modnam, "E", "291", coset_detail::fmt1("(I8)", 200));
}

std::string name_of(int i) {
    return fixed(coset_detail::raw_field(i), 200);
}

// Field i compared on its first 8 characters.
bool field_word(int i, std::string_view word) {
    return text_eq(std::string_view(FLDTXT(i)).substr(0, 8), word);
}

}  // namespace

void EVNTFL() {
    constexpr std::string_view MODNAM = "EVNTFL";
    // The event file is the root's alone: the line has no effect elsewhere.
    if (ISNOTROOT) return;

    const int nparm = NFLDS - 2;
    if (nparm > 2) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    DO_EVENTFIL = true;
    if (nparm == 0) {
        ERRHDL(PWAY, MODNAM, "W", "207", KWORD);
        EVENTFIL_NAME = fixed("EVENTS.INP", 200);
        EVENTDETAIL = "DETAIL";
    } else {
        if (name_too_long(3)) {
            report_too_long(MODNAM);
            return;
        }
        EVENTFIL_NAME = name_of(3);
        EVENTDETAIL = nparm == 2 ? fixed(std::string_view(FLDTXT(4)), 6) : std::string("DETAIL");
    }
    if (!text_eq(EVENTDETAIL, "SOCONT") && !text_eq(EVENTDETAIL, "DETAIL"))
        ERRHDL(PWAY, MODNAM, "W", "203", "EVPARM");

    // Created now, written at the end of the run. A file that cannot be
    // created fails the set-up instead of leaving a run without its event file.
    if (!claim_output_name(EVENTFIL_NAME) ||
        !unit(UNIT_EVFILE).open(std::string(rtrim(EVENTFIL_NAME)), OpenMode::Replace)) {
        ERRHDL(PWAY, MODNAM, "E", "500", KWORD);
        DO_EVENTFIL = false;
    }
}

void SAVEFL() {
    constexpr std::string_view MODNAM = "SAVEFL";
    // MULTYEAR names the save file itself.
    if (DO_MULTYEAR) {
        ERRHDL(PWAY, MODNAM, "E", "145", KWORD);
        return;
    }
    const int nparm = NFLDS - 2;
    if (nparm > 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    DO_SAVEFILE = true;
    if (nparm == 0) {
        ERRHDL(PWAY, MODNAM, "W", "207", KWORD);
        SAVEFILE_NAME1 = fixed("SAVE.FIL", 200);
        SAVEFILE_NAME2 = SAVEFILE_NAME1;
        SAVEFILE_DAYS = 1;
        return;
    }
    if (name_too_long(3)) {
        report_too_long(MODNAM);
        return;
    }
    SAVEFILE_NAME1 = name_of(3);
    if (nparm < 3) SAVEFILE_NAME2 = SAVEFILE_NAME1;
    SAVEFILE_DAYS = 1;

    if (nparm >= 2) {
        // Days between dumps, rounded to the nearest integer (halves away
        // from zero); a value no integer can hold is as illegal as a bad field.
        float value = 0.0f;
        int status = 0;
        STONUM(FLDTXT(4), FLDLEN, value, status);
        if (status == 1 && std::fabs(value) < 2147483647.0f) {
            SAVEFILE_DAYS = static_cast<int>(std::lround(value));
        } else {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        }
    }
    if (nparm == 3) {
        if (name_too_long(5)) {
            report_too_long(MODNAM);
        } else {
            SAVEFILE_NAME2 = name_of(5);
        }
    }
}

void MYEAR() {
    constexpr std::string_view MODNAM = "MYEAR";
    if (DO_SAVEFILE || DO_INITFILE) {
        ERRHDL(PWAY, MODNAM, "E", "145", KWORD);
        return;
    }
    // The pollutants with multi-year processing; POLLUTID must come first.
    bool pollutant_ok = false;
    for (std::string_view p :
         {"PM10", "PM-10", "NO2", "SO2", "LEAD", "OTHER", "PM25", "PM-2.5", "PM-25", "PM2.5"})
        pollutant_ok = pollutant_ok || text_eq(POLLUTID, p);
    if (!pollutant_ok) {
        ERRHDL(PWAY, MODNAM, "E", "150", KWORD);
        return;
    }

    const int nparm = NFLDS - 2;
    if (nparm == 0) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    // The older form puts the word H6H before the names.
    const bool h6h = text_eq(FLDTXT(3), "H6H");
    if (h6h && nparm == 1) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    if (h6h) ERRHDL(PWAY, MODNAM, "W", "352", "Keyword");
    const int first = h6h ? 4 : 3;
    const int nnames = NFLDS - first + 1;
    if (nnames > 2) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }

    DO_MULTYEAR = true;
    DO_SAVEFILE = true;
    if (name_too_long(first)) {
        report_too_long(MODNAM);
        return;
    }
    SAVEFILE_NAME1 = name_of(first);
    SAVEFILE_NAME2 = SAVEFILE_NAME1;
    if (nnames == 2) {
        DO_INITFILE = true;
        if (name_too_long(first + 1)) {
            report_too_long(MODNAM);
        } else {
            INITFILE_NAME = name_of(first + 1);
        }
    }
}

void DEBOPT() {
    constexpr std::string_view MODNAM = "DEBOPT";
    // 1. Parameter count; the words present are processed in any case.
    if (NFLDS == 2) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
    } else if (NFLDS > 9) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
    }

    // 2. The switches, true on the root only, and the last position of each word.
    int at_model = 0;
    int at_meteor = 0;
    int at_pvmrm = 0;
    int at_depos = 0;
    for (int i = 3; i <= NFLDS; ++i) {
        if (field_word(i, "MODEL")) {
            DBGMODEL = ISROOT;
            at_model = i;
        } else if (field_word(i, "METEOR")) {
            DBGMETEOR = ISROOT;
            at_meteor = i;
        } else if (field_word(i, "PVMRM")) {
            PVMRMDBG = ISROOT;
            at_pvmrm = i;
        } else if (field_word(i, "DEPOS")) {
            DEPOSDBG = ISROOT;
            at_depos = i;
        }
    }

    // 3. PVMRM and deposition listings need their options.
    if (PVMRMDBG && !PVMRM) ERRHDL(PWAY, MODNAM, "E", "194", "PVMRMDBG");
    if (DEPOSDBG && !(DEPOS || DDEP || WDEP)) ERRHDL(PWAY, MODNAM, "E", "194", "DEPOSDBG");

    // 4. File names: the parameter after the word, unless it is another word.
    auto name_after = [](int at, std::string_view a, std::string_view b,
                         std::string_view c) -> int {
        if (at >= NFLDS) return 0;
        const int next = at + 1;
        return field_word(next, a) || field_word(next, b) || field_word(next, c) ? 0 : next;
    };
    auto set_name = [&](bool& flag, int at, std::string& name, std::string_view dflt,
                        std::string_view a, std::string_view b, std::string_view c) {
        if (!flag) return;
        const int i = name_after(at, a, b, c);
        if (i == 0) {
            name = fixed(dflt, 200);
        } else if (name_too_long(i)) {
            // A name that cannot be held gives no listing at all.
            report_too_long(MODNAM);
            flag = false;
        } else {
            name = name_of(i);
        }
    };
    set_name(DBGMODEL, at_model, MODELDBGFILE, "MODEL.DBG", "METEOR", "PVMRM", "DEPOS");
    set_name(DBGMETEOR, at_meteor, METEORDBGFILE, "METEOR.DBG", "MODEL", "PVMRM", "DEPOS");
    set_name(PVMRMDBG, at_pvmrm, PVMRMDBGFILE, "PVMRM.DBG", "MODEL", "METEOR", "DEPOS");
    // The deposition listings have fixed names.
    if (DEPOSDBG && name_after(at_depos, "MODEL", "METEOR", "PVMRM") != 0)
        ERRHDL(PWAY, MODNAM, "W", "203", "DEPOSDBG");

    // 5. The model and meteorology listings are created now; the PVMRM and
    // deposition listings after set-up.
    if (DBGMODEL &&
        (!claim_output_name(MODELDBGFILE) ||
         !unit(UNIT_MODDBG).open(std::string(rtrim(MODELDBGFILE)), OpenMode::Replace))) {
        ERRHDL(PWAY, MODNAM, "E", "500", "DBGFIL");
        return;
    }
    if (DBGMETEOR &&
        (!claim_output_name(METEORDBGFILE) ||
         !unit(UNIT_METDBG).open(std::string(rtrim(METEORDBGFILE)), OpenMode::Replace)))
        ERRHDL(PWAY, MODNAM, "E", "500", "DBMFIL");
}

namespace coset_detail {

bool open_restart_files() {
    if (!ISROOT) return true;
    const std::string init(rtrim(INITFILE_NAME));
    const std::string save1(rtrim(SAVEFILE_NAME1));
    const std::string save2(rtrim(SAVEFILE_NAME2));
    const bool two_saves = !same_file(save2, save1);

    // The initial file must not be one the run replaces: the clash is found
    // before anything is created, so the file to resume from stays intact.
    if (DO_INITFILE && DO_SAVEFILE && !init.empty() &&
        (same_file(init, save1) || (two_saves && same_file(init, save2)))) {
        ERRHDL(PWAY, "COCARD", "E", "590", "");
        return true;
    }
    // Whether the initial file exists is decided first, as it always was.
    std::error_code ec;
    const bool init_found = DO_INITFILE && std::filesystem::is_regular_file(init, ec);

    // The save files are only checked: an earlier dump stays as it is until
    // the first dump of this run replaces it.
    auto usable = [](const std::string& name) {
        return claim_output_name(name) && restart_detail::save_name_usable(name);
    };
    if (DO_SAVEFILE) {
        if (!usable(save1) || (two_saves && !usable(save2))) {
            ERRHDL(PWAY, "COCARD", "E", "500", "SAVEFILE");
            DO_SAVEFILE = false;
            return false;
        }
    }
    if (DO_INITFILE) {
        // Left open for the restart reader.
        if (!init_found || !unit(UNIT_INIT).open(init, OpenMode::Old)) {
            ERRHDL(PWAY, "COCARD", "E", "500", "INITFILE");
            DO_INITFILE = false;
            return false;
        }
    }
    return true;
}

bool open_error_listing() {
    if (!ISROOT || !DO_ERRORFIL) return true;
    // Created now, so that a listing that cannot be created fails the set-up
    // with its message, and no later file can take its name.
    if (!claim_output_name(ERRORFIL_NAME) ||
        !unit(UNIT_ERRLST).open(std::string(trim(ERRORFIL_NAME)), OpenMode::Replace)) {
        ERRHDL(PWAY, "COCARD", "E", "500", "ERRORFIL");
        DO_ERRORFIL = false;
        return false;
    }
    return true;
}

}  // namespace coset_detail

}  // namespace korvan
