// INCLUDED files: the lines of another file read in place of the INCLUDED
// line and handed to the handler of the pathway that named the file.
#include "input/includ.h"

#include <array>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "event/evset.h"
#include "input/reset.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/message_state.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "INCLUD";

// The pathway table of an included file; the position is PWAYNUM.
constexpr int NPWAY_INCL = 7;
constexpr std::array<std::string_view, NPWAY_INCL> PWAYTABLE_INCL = {"CO", "SO", "RE", "ME",
                                                                     "OU", "**", "EV"};

bool field_is(int i, std::string_view text) {
    return text_eq(FLDTXT(i), text);
}

bool kword_is(std::string_view text) {
    return text_eq(KWORD, text);
}

// Reads the next line of the included file into RUNST1 (cut or padded to
// 512 columns). False at the end of the file or on a read error.
bool read_included_line(FileUnit& u) {
    std::string line;
    if (!u.read(line, static_cast<std::size_t>(RUNST_LEN))) return false;
    // Cut or padded character by character: a string copy here (fixed())
    // draws false -Wstringop warnings from g++ 12 under LTO.
    const std::size_t len = static_cast<std::size_t>(RUNST_LEN);
    RUNST1.assign(len, ' ');
    for (std::size_t i = 0; i < len && i < line.size(); ++i) RUNST1[i] = line[i];
    return true;
}

// Hands one line of the pathway that named the file to its handler.
void dispatch(std::string_view pathway) {
    if (text_eq(pathway, "SO")) {
        SOCARD();
    } else if (text_eq(pathway, "RE")) {
        RECARD();
    } else {
        EVCARD();
    }
}

// Reads the open included file to its end.
void read_file(FileUnit& incl, std::string_view own_pathway) {
    while (true) {
        ++LINENO;
        if (!read_included_line(incl)) {
            if (incl.read_error()) {
                ERRHDL(PWAY, MODNAM, "E", "510", "INCLUDED");
                RUNERR = true;
            }
            return;
        }
        split_runstream_line();

        if (BLANKLINE) continue;
        if (field_is(1, "NO") && field_is(2, "ECHO")) continue;

        int status = -1;
        EXPATH(std::string_view(FLDTXT(1)).substr(0, 2), PWAYTABLE_INCL, NPWAY_INCL, status);
        if (!runstream_keyword(MODNAM, status)) continue;

        if (kword_is("STARTING") || kword_is("FINISHED")) {
            ERRHDL(PWAY, MODNAM, "E", "140", KWORD);
        } else {
            SETORD();
            if (kword_is("INCLUDED")) {
                ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
            } else if (text_eq(PWAY, own_pathway)) {
                // Only lines that continue the pathway that named the file
                // are taken; others were reported by SETORD.
                dispatch(own_pathway);
            }
        }
        KWORDPREV = KWORD;
    }
}

}  // namespace

void INCLUD() {
    EOFHIT = false;
    const int runstream_lineno = LINENO;
    const std::string own_pathway(PWAY);

    if (NFLDS < 3) {
        ERRHDL(PWAY, MODNAM, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 3) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    if (FLDEND(3) - FLDBEG(3) + 1 > FLDLEN) {
        MSGDETAIL = fixed("200", 12);
        ERRHDL(PWAY, MODNAM, "E", "291", MSGDETAIL);
        return;
    }
    const std::string_view raw =
        std::string_view(RUNST1).substr(static_cast<std::size_t>(FLDBEG(3) - 1),
                                        static_cast<std::size_t>(FLDEND(3) - FLDBEG(3) + 1));
    INCLFILE = fixed(raw, FLDLEN);

    // Only an existing regular file is read.
    FileUnit& incl = unit(UNIT_INCL);
    if (!incl.open(std::string(rtrim(INCLFILE)), OpenMode::Old)) {
        ERRHDL(PWAY, MODNAM, "E", "500", "INCFILE ");
        return;
    }

    // The included lines are numbered from 1 and keep the runstream's start column.
    LINENO = 0;
    const bool keep = LOCB_KEEP;
    LOCB_KEEP = true;
    read_file(incl, own_pathway);
    LOCB_KEEP = keep;
    LINENO = runstream_lineno;
    EOFHIT = false;
    incl.close();
}

}  // namespace korvan
