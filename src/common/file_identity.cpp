/*
 * Compares two file names in order of cost: trimmed text, then resolved paths, then the file
 * system's own identity.
 */
#include "common/file_identity.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/text.h"

namespace korvan {

bool same_file(std::string_view a, std::string_view b) {
    a = rtrim(a);
    b = rtrim(b);
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    namespace fs = std::filesystem;
    std::error_code ea;
    std::error_code eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(fs::path(a), ea), ea);
    const fs::path pb = fs::weakly_canonical(fs::absolute(fs::path(b), eb), eb);
    if (!ea && !eb && pa == pb) return true;
    std::error_code ec;
    // Hard links keep different resolved paths, so only this test matches them; an error, as when
    // neither file exists, yields false.
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

}  // namespace korvan
