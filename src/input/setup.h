// The runstream reader, its field helpers and the defaults of the model state.
#pragma once

#include <string>
#include <string_view>

namespace korvan {

// Reads the whole runstream from UNIT_INP, echoes it and dispatches its lines.
void SETUP();
// Line tools shared by every reader of runstream lines.
void QVRUNST1TORUNST();
void LWRUPR();
void DEFINE();
void GETFLD();
// Pathway field lookup in a table of n entries; status 0 found (or blank), -1 not.
template <class Table>
void EXPATH(std::string_view inpfld, const Table& table, int n, int& status);
void EXKEY(std::string_view inpfld, int& status);
void SETORD();
// The order of the pathways and of their STARTING and FINISHED lines (E115,
// E120 under modnam), checked on the current keyword line.
void pathway_order(std::string_view modnam);

// The steps every reader of runstream lines takes on its current line (RUNST1):
// the line split into its fields, and no more fields than are kept (a line
// with more, E109, goes on with those taken: no handler may look past them).
void split_runstream_line();
// Then, with the status of EXPATH on field 1: E100 under modnam for an
// unknown pathway (PWAY back to the previous one), nothing for a comment line
// ("**"), else EXKEY on field 2 with E105 for an unknown keyword (KWORDPREV
// the keyword). True when the line is a keyword line for its pathway.
bool runstream_keyword(std::string_view modnam, int path_status);
// At the end of a reader's lines, when a pathway was not finished exactly
// once: E125 under modnam with the detail (the FINISHED counts as the reader
// writes them); when none was (number 0), the report's abort line and
// SETUP_ABORTED. False when the reading is to stop there.
bool pathways_finished(std::string_view modnam, bool each_once, long long number,
                       std::string_view detail);

// The defaults of the model state.
void VARINI();

// Number in the control-file syntax from the first n characters of text.
// status: -1 illegal (value unchanged for an illegal character), else the
// repeat count before an asterisk, 1 without one.
void STONUM(std::string_view text, int n, float& value, int& status);
void STODBL(std::string_view text, int n, double& value, int& status);

// Position (1-based) of the text in the first n entries of the table, 0 when absent.
template <class Table>
void SINDEX(const Table& table, int n, std::string_view text, int& pos, bool& found);

// Splits a field at the last delimiter (see the reader's rules for E203/E217).
void FSPLIT(std::string_view pathway, std::string_view keyword, std::string_view field, int n,
            char delimiter, bool& found, std::string& before, std::string& after);

}  // namespace korvan

#include "input/setup_expath.h"
#include "input/setup_sindex.h"
