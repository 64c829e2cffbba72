// The checks that no file the run writes is a file it reads or a file it
// already writes, by file identity: another spelling of a path or a link to a
// file is the same file.
#pragma once

#include <string_view>

namespace korvan {

// Pre-scan: notes the names of the files read by the current line (fields in
// RUNSTREAM_STATE): INCLUDED, CO OZONEFIL, INITFILE and the second name of
// MULTYEAR, SO HOUREMIS and BACKGRND HOURLY, ME SURFFILE and PROFFILE.
void note_input_files();

// Notes a file the run reads.
void note_read_file(std::string_view name);

// Notes a file the run writes.
void note_written_file(std::string_view name);

// True when a file written under this name would be one the run reads (the
// control file and the files noted as read), the report or a scratch file of
// any process, or a file noted as written.
bool output_clash(std::string_view name);

// output_clash, and when there is none the name is noted as written: the
// check of a file about to be created.
bool claim_output_name(std::string_view name);

}  // namespace korvan
