// MET_FILES: meteorological file names, formats and header values.
#pragma once

#include <string>

namespace korvan {

inline std::string HDRLAT = std::string(10, ' ');  // latitude text of the surface-file header

}  // namespace korvan
