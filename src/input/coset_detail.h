// Helpers shared by the CO pathway's handlers and its finishing checks.
#pragma once

#include <string>
#include <string_view>

#include "common/fixed_format.h"

namespace korvan::coset_detail {

// Sets FMT_PLOTFILE, FMT_POSTFILE and FMT_MAXDAILY for NUMOTYP output types:
// the fixed-point defaults, with one value column per type for two or more.
void set_result_formats();

// Removes output type ityp from the output-type tables of numotyp types,
// moving the later types down by one (NUMOTYP is the caller's to change).
void remove_output_type(int ityp, int numotyp);

// The text of field i as typed (RUNST1 from FLDBEG to FLDEND).
std::string raw_field(int i);

// The field's length in columns, as typed.
int field_length(int i);

// Reads field i with STODBL; true when it holds exactly one number. The value
// is left alone for an illegal character.
bool read_double(int i, double& value);

// The check of a user read layout of an hourly file (a date of up to four
// integers and one value), which is kept whatever it finds: W292 "NumInts= "
// when the letters I count 0 or more than 4 (an empty layout counts 0), W292
// "NumReal= " when the letters D, E and F do not count exactly 1.
void check_read_format(std::string_view modnam, std::string_view format);

// CO FINISHED on the root process: creates the save files empty and opens the
// initial file on UNIT_INIT for the restart reader. An initial file that is one
// of the save files gives E590 and nothing is created or opened. False when a
// file cannot be created or opened (E500): the finishing checks end there.
// True at once on the other processes.
bool open_restart_files();

// CO FINISHED on the root process, with ERRORFIL: creates the error listing on
// UNIT_ERRLST, written at the end of the run. A name that leads to a file the
// run reads or writes, or a listing that cannot be created, gives E500
// "ERRORFIL" and clears DO_ERRORFIL; false then.
bool open_error_listing();

// The single record a one-item layout writes, e.g. "(I8)" or "(F6.4)".
template <class T>
std::string fmt1(std::string_view layout, const T& value) {
    const auto lines = fmt(layout, value);
    return lines.empty() ? std::string() : lines.front();
}

}  // namespace korvan::coset_detail
