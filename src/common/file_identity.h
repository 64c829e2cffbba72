// Whether two file names lead to one file.
#pragma once

#include <string_view>

namespace korvan {

// True when the two names (trailing blanks ignored) denote one file: the same
// text, the same path once made absolute with "." and ".." and the links of
// its existing part resolved ("./a" and "a", "d/../a"), or one existing file
// under two names (a hard or symbolic link). A blank name is never the same
// file as another.
bool same_file(std::string_view a, std::string_view b);

}  // namespace korvan
