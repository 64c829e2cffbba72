#include "results/output_names.h"

#include <algorithm>
#include <string>

#include "common/file_identity.h"
#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "parallel/mpiUtils.h"
#include "state/file_names.h"
#include "state/met_files.h"
#include "state/mpivars.h"
#include "state/run_files.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

bool kword_is(std::string_view word) {
    return text_eq(KWORD, word);
}

// Field i as typed, when the line has it and it fits a name.
void note_field(int i) {
    if (i < 3 || i > std::min(NFLDS, MAXFLDS)) return;
    if (coset_detail::field_length(i) > 200) return;
    note_read_file(coset_detail::raw_field(i));
}

// The files every process keeps under its own name.
constexpr std::string_view PROCESS_FILES[] = {"korvan.out", "ERRMSG.TMP", "EVENT.TMP"};

}  // namespace

void note_input_files() {
    const std::string_view pw = rtrim(PWAY);
    const int nf = std::min(NFLDS, MAXFLDS);
    if (kword_is("INCLUDED")) {
        note_field(3);
    } else if (pw == "CO" && (kword_is("OZONEFIL") || kword_is("INITFILE"))) {
        // An ozone file may follow a sector word.
        note_field(std::string_view(FLDTXT(3)).starts_with("SECT") ? 4 : 3);
    } else if (pw == "CO" && kword_is("MULTYEAR")) {
        // The restart file read is the second name (after the word H6H of the older form).
        const int first = text_eq(FLDTXT(3), "H6H") ? 4 : 3;
        if (nf == first + 1) note_field(first + 1);
    } else if (pw == "SO" && kword_is("HOUREMIS")) {
        note_field(3);
    } else if (pw == "SO" && kword_is("BACKGRND")) {
        for (int i = 3; i < nf; ++i)
            if (text_eq(FLDTXT(i), "HOURLY")) note_field(i + 1);
    } else if (pw == "ME" && (kword_is("SURFFILE") || kword_is("PROFFILE"))) {
        note_field(3);
    }
}

void note_read_file(std::string_view name) {
    name = trim(name);
    if (!name.empty()) READ_FILE_NAMES.emplace_back(name);
}

void note_written_file(std::string_view name) {
    name = trim(name);
    if (!name.empty()) WRITTEN_FILE_NAMES.emplace_back(name);
}

bool output_clash(std::string_view name) {
    name = trim(name);
    if (name.empty()) return false;
    const std::string& input = unit(UNIT_INP).path();
    if (!input.empty() && same_file(name, input)) return true;
    for (const std::string& f : READ_FILE_NAMES)
        if (same_file(name, f)) return true;
    // The names as the pathways took them, for lines the pre-scan did not see
    // (an INCLUDED file of the CO or ME pathway).
    for (const std::string_view f : {std::string_view(SFCFILNAM), std::string_view(PRFFILNAM)})
        if (same_file(name, f)) return true;
    if (DO_INITFILE && same_file(name, INITFILE_NAME)) return true;
    const int count = std::max(PROCCOUNT, 1);
    for (int rank = 0; rank < count; ++rank)
        for (const std::string_view f : PROCESS_FILES)
            if (same_file(name, process_file_name(f, rank, count))) return true;
    for (const std::string& f : WRITTEN_FILE_NAMES)
        if (same_file(name, f)) return true;
    return false;
}

bool claim_output_name(std::string_view name) {
    if (output_clash(name)) return false;
    note_written_file(name);
    return true;
}

}  // namespace korvan
