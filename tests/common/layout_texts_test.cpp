// Every record layout written in the sources parses: a malformed layout would
// otherwise throw only when its record is first written, perhaps after hours
// of computing. The sources are scanned, so layouts added later are covered.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"

namespace {

struct Layout {
    std::string text;
    std::string where;  // file and line
    bool read = false;  // handed to a read (read_fixed, check_read_layout)
};

// A minimal C++ tokenizer: comments are skipped, adjacent string literals are
// joined, and a joined literal counts as a layout when its text is enclosed in
// parentheses and it stands as a whole argument or initialiser (not a piece of
// a concatenation or a message text).
class LayoutScanner {
  public:
    LayoutScanner(std::string code, std::string file)
        : c_(std::move(code)), file_(std::move(file)) {}

    void scan(std::vector<Layout>& out) {
        std::vector<std::string> calls;  // the name before each open '('
        std::string prev;                // the token before the current one
        std::string last_ident;
        while (skip_space_and_comments()) {
            const char ch = c_[p_];
            if (ch == '"' || (ch == 'R' && p_ + 1 < c_.size() && c_[p_ + 1] == '"')) {
                const int line = line_;
                std::string text = string_literal();
                while (skip_space_and_comments() && c_[p_] == '"') text += string_literal();
                const std::string next = p_ < c_.size() ? std::string(1, c_[p_]) : "";
                if (is_layout(text) && is_whole(prev) && is_whole_end(next)) {
                    const std::string call = calls.empty() ? "" : calls.back();
                    out.push_back({text, file_ + ":" + std::to_string(line),
                                   call == "read_fixed" || call == "check_read_layout"});
                }
                prev = "\"";
            } else if (ch == '\'') {
                char_literal();
                prev = "'";
            } else if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
                std::string id;
                while (p_ < c_.size() &&
                       (std::isalnum(static_cast<unsigned char>(c_[p_])) || c_[p_] == '_'))
                    id += c_[p_++];
                last_ident = prev = id;
            } else if (std::string_view("+-*/%=<>!&|^").find(ch) != std::string_view::npos) {
                std::string op;
                while (p_ < c_.size() &&
                       std::string_view("+-*/%=<>!&|^").find(c_[p_]) != std::string_view::npos)
                    op += c_[p_++];
                prev = op;
            } else {
                if (ch == '(') calls.push_back(prev == last_ident ? last_ident : "");
                if (ch == ')' && !calls.empty()) calls.pop_back();
                prev = std::string(1, ch);
                ++p_;
            }
        }
    }

  private:
    static bool is_layout(std::string_view t) {
        const auto b = t.find_first_not_of(' ');
        const auto e = t.find_last_not_of(' ');
        return b != std::string_view::npos && t[b] == '(' && t[e] == ')';
    }
    static bool is_whole(const std::string& prev) {
        return prev == "(" || prev == "," || prev == "=" || prev == "{";
    }
    static bool is_whole_end(const std::string& next) {
        return next == "," || next == ")" || next == ";" || next == "}";
    }

    void advance() {
        if (c_[p_] == '\n') ++line_;
        ++p_;
    }
    // Moves to the next token; false at the end.
    bool skip_space_and_comments() {
        while (p_ < c_.size()) {
            if (std::isspace(static_cast<unsigned char>(c_[p_]))) {
                advance();
            } else if (c_.compare(p_, 2, "//") == 0) {
                while (p_ < c_.size() && c_[p_] != '\n') advance();
            } else if (c_.compare(p_, 2, "/*") == 0) {
                p_ += 2;
                while (p_ < c_.size() && c_.compare(p_, 2, "*/") != 0) advance();
                p_ += 2;
            } else if (c_[p_] == '#') {  // a preprocessor line
                while (p_ < c_.size() && c_[p_] != '\n') advance();
            } else {
                return true;
            }
        }
        return false;
    }
    std::string string_literal() {
        std::string text;
        if (c_[p_] == 'R') {  // R"delim( ... )delim"
            p_ += 2;
            std::string delim;
            while (p_ < c_.size() && c_[p_] != '(') delim += c_[p_++];
            ++p_;
            const std::string close = ")" + delim + "\"";
            while (p_ < c_.size() && c_.compare(p_, close.size(), close) != 0) {
                text += c_[p_];
                advance();
            }
            p_ += close.size();
            return text;
        }
        ++p_;
        while (p_ < c_.size() && c_[p_] != '"') {
            if (c_[p_] == '\\' && p_ + 1 < c_.size()) ++p_;
            text += c_[p_];
            advance();
        }
        ++p_;
        return text;
    }
    void char_literal() {
        ++p_;
        while (p_ < c_.size() && c_[p_] != '\'') {
            if (c_[p_] == '\\') ++p_;
            ++p_;
        }
        ++p_;
    }

    std::string c_;
    std::string file_;
    std::size_t p_ = 0;
    int line_ = 1;
};

std::vector<Layout> layouts_in_sources() {
    std::vector<Layout> layouts;
    const std::filesystem::path src = std::filesystem::path(KORVAN_TEST_DATA) / ".." / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream buf;
        buf << in.rdbuf();
        LayoutScanner(buf.str(), std::filesystem::relative(entry.path(), src).string())
            .scan(layouts);
    }
    return layouts;
}

TEST(LayoutTexts, EveryLayoutInTheSourcesParses) {
    const std::vector<Layout> layouts = layouts_in_sources();
    int reads = 0;
    for (const Layout& l : layouts) {
        if (l.read) {
            ++reads;
            const korvan::ReadResult r = korvan::check_read_layout(l.text);
            EXPECT_TRUE(r.ok) << l.where << ": read layout " << l.text << ": " << r.error;
        } else {
            // No values: the whole layout is parsed, and output stops at the
            // first value descriptor.
            EXPECT_NO_THROW(korvan::fmt_lines(l.text, {})) << l.where << ": " << l.text;
        }
    }
    // The scan itself still finds the layouts (the report, messages and files).
    EXPECT_GT(layouts.size(), 60u);
    EXPECT_GE(reads, 1);
}

// The scanner picks layouts from calls, initialisers and joined literals, and
// leaves out texts that merely look like one.
TEST(LayoutTexts, ScannerFindsWholeLiteralsOnly) {
    const std::string code = R"code(
        // fmt("(I5)") in a comment
        auto a = fmt("(I3,1X,A)", n);
        constexpr std::string_view B =
            "(1X,'one',"   // a joined literal
            "'two')";
        std::string c = "(" + std::to_string(n) + "(1X,F13.5))";
        error += "(at the end)";
        read_fixed("(F9.1)", record, values);
        char q = '"';
        auto d = f(x, "(I8)");
    )code";
    std::vector<Layout> found;
    LayoutScanner(code, "x.cpp").scan(found);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].text, "(I3,1X,A)");
    EXPECT_EQ(found[1].text, "(1X,'one','two')");
    EXPECT_EQ(found[1].where, "x.cpp:5");
    EXPECT_EQ(found[2].text, "(F9.1)");
    EXPECT_TRUE(found[2].read);
    EXPECT_FALSE(found[0].read);
    EXPECT_EQ(found[3].text, "(I8)");
}

}  // namespace
