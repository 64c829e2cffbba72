// The message handler, the message scratch file and its readers.
#pragma once

#include <string_view>

namespace korvan {

// Records one message on the message scratch file (unit UNIT_MSGTMP) with the
// current line number LINENO. An error (type "E") sets FATAL.
void ERRHDL(std::string_view pathway, std::string_view modnam, std::string_view type,
            std::string_view code, std::string_view detail);

// Counts the scratch file's records by type and the calm and missing hours.
void TERRST();

// Writes the error listing on unit UNIT_ERRLST from the scratch file.
void MSGWRT();

// Ends the run on every process at once, with the module and the reason on
// the error stream: a state the program's own logic rules out, such as an
// array missing that its option implies. Never a user's input error.
[[noreturn]] void internal_error(std::string_view modnam, std::string_view what);

// The message text of a code ("SYSTEM ERROR: ..." when the code is unknown),
// 50 characters.
std::string_view message_text(std::string_view code);

}  // namespace korvan
