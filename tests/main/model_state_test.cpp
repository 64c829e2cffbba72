// The reset of the model state: every variable of the module headers takes
// part, and the reset brings back the initial values of every kind of variable.
#include "state/model_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "main/allocate.h"
#include "model_state_fixture.h"
#include "state/all.h"

namespace korvan {
namespace {

// The variables a header declares: every `inline` definition that is not a
// constant, with line comments left out.
std::vector<std::string> declared_variables(const std::filesystem::path& header) {
    std::ifstream in(header);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string code = std::regex_replace(buf.str(), std::regex("//[^\n]*"), "");
    // The lookahead skips constants, and the type part may not cross a semicolon, equals sign,
    // bracket or brace, so a match stays within one declaration. The captured name is the last
    // word before the initializer or the end: "inline int NSRC = 0;" gives NSRC.
    static const std::regex decl(
        R"(\binline\s+(?!constexpr\b|const\b)[^;=(){}]*?\s+([A-Za-z_]\w*)\s*[=;({])");
    std::vector<std::string> names;
    for (std::sregex_iterator m(code.begin(), code.end(), decl), end; m != end; ++m)
        names.push_back((*m)[1].str());
    return names;
}

TEST(ModelState, EveryModuleVariableIsReset) {
    const auto names = model_state_names();
    // The set drops duplicates, so a size below that of the list means that some name was given
    // twice.
    const std::set<std::string> kept(names.begin(), names.end());
    EXPECT_EQ(kept.size(), names.size()) << "a variable is named on two KORVAN_STATE lines";
    const std::filesystem::path dir =
        std::filesystem::path(KORVAN_TEST_DATA) / ".." / "src" / "state";
    int headers = 0;
    int variables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".h") continue;
        ++headers;
        // The comparison runs one way: a declared variable must be among the reset names, while a
        // reset name without a declaration here goes unnoticed.
        for (const auto& name : declared_variables(entry.path())) {
            ++variables;
            EXPECT_TRUE(kept.count(name) == 1) << name << " of " << entry.path().filename().string()
                                               << " is missing from the header's KORVAN_STATE line";
        }
    }
    // Guards against an empty pass: if the directory or the pattern stopped matching, the loop
    // would check nothing and still succeed.
    EXPECT_GT(headers, 30);
    EXPECT_GT(variables, 600);
}

class ModelStateReset : public testing::ModelStateTest {};

TEST_F(ModelStateReset, InitialValuesComeBack) {
    // Every value set here differs from the initial one checked below; otherwise a reset that did
    // nothing would pass.
    NSRC = 7;
    SOILWPRV = 1.0;
    ELEV = false;
    FLAT = true;
    POLLUTID = "SO2";
    KWORD = fixed("LOCATION", 8);
    DAYSEL.fill(0);
    NOHEADER_SEL[3] = true;
    ASSERT_TRUE(SRCX.allocate(4));
    ASSERT_TRUE(SRCID.allocate(12, 4));
    ASSERT_TRUE(EVALARC[5].allocate(3));
    FLDTXT(2) = "SRCPARAM";
    MODELOPTS(1) = "RegDFAULT";
    ALLOC_FAIL_AT = 3;

    reset_model_state();

    EXPECT_EQ(NSRC, 0);
    // Initial values such as 180.0, true, "undefine" and a day selection of ones show that the
    // reset restores initializers rather than clearing to zero.
    EXPECT_EQ(SOILWPRV, 180.0);
    EXPECT_TRUE(ELEV);
    EXPECT_FALSE(FLAT);
    EXPECT_EQ(POLLUTID, "undefine");
    EXPECT_EQ(KWORD, std::string(8, ' '));
    EXPECT_TRUE(std::all_of(DAYSEL.begin(), DAYSEL.end(), [](int d) { return d == 1; }));
    EXPECT_FALSE(NOHEADER_SEL[3]);
    // These arrays were allocated by the test alone, so the reset has to release them, including a
    // single element of an array of arrays.
    EXPECT_FALSE(SRCX.allocated());
    EXPECT_FALSE(SRCID.allocated());
    EXPECT_FALSE(EVALARC[5].allocated());
    // Arrays allocated where declared keep their allocation, blank again.
    ASSERT_TRUE(FLDTXT.allocated());
    EXPECT_EQ(FLDTXT.size(), static_cast<std::size_t>(MAXFLDS));
    EXPECT_TRUE(is_blank(FLDTXT(2)));
    EXPECT_EQ(FLDTXT(2).size(), static_cast<std::size_t>(FLDLEN));
    EXPECT_TRUE(is_blank(MODELOPTS(1)));
    EXPECT_EQ(ALLOC_FAIL_AT, 0);
}

}  // namespace
}  // namespace korvan
