// Fixed-format (edit-descriptor) output and input; see fixed_format.h.
//
// A layout text is compiled once into a flat list of items (groups become a
// begin item and an end item) and cached by its text. Output runs the items on
// the output string itself: a record is the tail of the string from the start
// of the current record, positions (nX, Tc) move within it, and a write beyond
// its end pads with blanks, so nothing is written for a trailing nX or Tc.
// Numbers are converted with std::to_chars (correctly rounded from the exact
// binary value, ties to even, locale independent), which is what gfortran's
// output matches; input numbers are assembled into a digit string and
// converted with std::from_chars.

#include "common/fixed_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace korvan {

namespace {

// ---- Compiled layouts ---------------------------------------------------------

enum class Op : std::uint8_t {
    Lit,    // literal text: text offset a, length len
    X,      // move right by w
    T,      // move to column w
    TL,     // move left by w
    TR,     // move right by w
    Slash,  // end the record (r times)
    Colon,  // stop when no value is left
    // The value descriptors, I to Real, follow one another.
    I,      // Iw.m (m = minimum digits, 1 without .m)
    F,      // Fw.d
    E,      // Ew.d or Ew.dEe (m = exponent digits, 0 for the default form)
    G,      // Gw.d
    A,      // Aw, or A alone (w = -1)
    L,      // Lw
    Real,   // input Fw.d, Ew.d, Dw.d
    Begin,  // group of r repetitions, ending at item a
    End,    // end of the group beginning at item a
};

struct Item {
    Op op;
    int r = 1;  // repeat count of a value descriptor, a slash or a group
    int w = 0;
    int d = 0;
    int m = 0;
    int a = 0;
    int len = 0;
};

constexpr int kMaxDepth = 32;       // nesting of groups
constexpr int kMaxNumWidth = 255;   // widths of numeric fields (and decimals)
constexpr int kMaxWidth = 100000;   // widths of text fields, X and T moves
constexpr int kMaxRepeat = 100000;  // repeat counts

// A group being repeated while a layout runs: its Begin item and the
// repetitions still to come.
struct Frame {
    int begin;
    int left;
};

struct Layout {
    std::vector<Item> items;
    std::string text;         // literal texts, one after another
    int reversion = 0;        // item where output continues when values remain
    bool has_value = false;   // holds at least one value descriptor
    bool reverts = false;     // a value descriptor follows the reversion point
    int values_per_pass = 0;  // value descriptors in one pass through the layout
};

// Hashing by text so that a string_view finds a cached string without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

bool is_blank_char(char c) {
    return c == ' ' || c == '\t';
}

char upper_char(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Compiles a layout. On failure returns false and sets error. In input mode
// only Iw, Fw.d, Ew.d, Dw.d, nX, Tc and Aw, repeat counts and groups pass.
class Parser {
  public:
    Parser(std::string_view s, bool input) : s_(s), input_(input) {}

    bool parse(Layout& out, std::string& error) {
        out_ = &out;
        skip_blanks();
        if (!at('(')) return fail(error, "the layout does not begin with '('");
        ++p_;
        if (!list(1)) return fail(error, error_);
        // list() stops at the closing parenthesis.
        ++p_;
        skip_blanks();
        if (p_ != s_.size()) return fail(error, "text after the closing ')'");
        out.reversion = last_top_group_;
        for (std::size_t k = static_cast<std::size_t>(out.reversion); k < out.items.size(); ++k) {
            Op op = out.items[k].op;
            if (op >= Op::I && op <= Op::Real) out.reverts = true;
        }
        return true;
    }

  private:
    bool fail(std::string& error, const std::string& why) {
        error = "malformed layout \"" + std::string(s_) + "\": " + why;
        if (p_ < s_.size())
            error += " (at character " + std::to_string(p_ + 1) + ")";
        else
            error += " (at the end)";
        return false;
    }

    bool bad(const char* why) {
        error_ = why;
        return false;
    }

    void skip_blanks() {
        while (p_ < s_.size() && is_blank_char(s_[p_])) ++p_;
    }

    bool at(char c) {
        skip_blanks();
        return p_ < s_.size() && s_[p_] == c;
    }

    char peek_upper() {
        skip_blanks();
        return p_ < s_.size() ? upper_char(s_[p_]) : '\0';
    }

    // An unsigned number (blanks inside are ignored, as in Fortran formats);
    // -1 when there is none, -2 when it is too large.
    long number() {
        skip_blanks();
        if (p_ >= s_.size() || !is_digit(s_[p_])) return -1;
        long v = 0;
        while (p_ < s_.size() && (is_digit(s_[p_]) || is_blank_char(s_[p_]))) {
            if (is_digit(s_[p_])) {
                v = v * 10 + (s_[p_] - '0');
                if (v > 10L * kMaxWidth) {
                    // Consume the rest of the digits so the error points past it.
                    while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
                    return -2;
                }
            }
            ++p_;
        }
        return v;
    }

    // The list of items up to the matching ')', which is left unread. Items are
    // separated by commas; as in Fortran the comma may be left out before and
    // after '/' and ':'.
    bool list(int depth) {
        bool first = true;         // no item yet
        bool after_comma = false;  // a comma was the last thing read
        bool prev_sc = false;      // the last item was '/' or ':'
        for (;;) {
            skip_blanks();
            if (p_ >= s_.size()) return bad("missing ')'");
            char c = s_[p_];
            if (c == ')') {
                if (after_comma) return bad("comma before ')'");
                return true;
            }
            if (c == ',') {
                if (first || after_comma) return bad("misplaced comma");
                ++p_;
                after_comma = true;
                continue;
            }
            std::size_t start = p_;
            bool cur_sc = false;
            if (!item(depth, cur_sc)) return false;
            if (p_ == start) return bad("unexpected character");
            if (!first && !after_comma && !prev_sc && !cur_sc) {
                p_ = start;
                return bad("comma missing between descriptors");
            }
            first = false;
            after_comma = false;
            prev_sc = cur_sc;
        }
    }

    Item& add(Op op) {
        out_->items.push_back(Item{op});
        return out_->items.back();
    }

    bool item(int depth, bool& slash_or_colon) {
        slash_or_colon = false;
        skip_blanks();
        char c = s_[p_];
        if (c == '\'' || c == '"') {
            if (input_) return bad("literal text is not allowed in a read layout");
            return literal(c);
        }
        if (c == ':') {
            if (input_) return bad("':' is not allowed in a read layout");
            ++p_;
            add(Op::Colon);
            slash_or_colon = true;
            return true;
        }
        if (c == '/') {
            if (input_) return bad("'/' is not allowed in a read layout");
            ++p_;
            add(Op::Slash);
            slash_or_colon = true;
            return true;
        }
        long r = number();
        if (r == -2) return bad("number too large");
        if (r == 0) return bad("a repeat count or width of 0");
        if (r > kMaxRepeat) return bad("repeat count too large");
        skip_blanks();
        if (p_ >= s_.size()) return bad("missing ')'");
        c = s_[p_];
        if (c == '(') {
            if (depth >= kMaxDepth) return bad("groups nested too deeply");
            ++p_;
            int begin = static_cast<int>(out_->items.size());
            Item& b = add(Op::Begin);
            b.r = r < 0 ? 1 : static_cast<int>(r);
            int values_before = out_->values_per_pass;
            if (!list(depth + 1)) return false;
            ++p_;  // the ')'
            int end = static_cast<int>(out_->items.size());
            Item& e = add(Op::End);
            e.a = begin;
            out_->items[begin].a = end;
            long inside = out_->values_per_pass - values_before;
            long total = values_before + inside * out_->items[begin].r;
            if (total > std::numeric_limits<int>::max() / 2) return bad("too many values");
            out_->values_per_pass = static_cast<int>(total);
            if (depth == 1) last_top_group_ = begin;
            return true;
        }
        if (c == '/') {
            if (input_) return bad("'/' is not allowed in a read layout");
            ++p_;
            add(Op::Slash).r = static_cast<int>(r);
            slash_or_colon = true;
            return true;
        }
        if (c == '\'' || c == '"') return bad("a repeat count before literal text");
        char u = upper_char(c);
        ++p_;
        switch (u) {
            case 'X': {
                if (r < 0) {
                    if (input_) return bad("X without a count");
                    r = 1;  // bare X, as gfortran accepts
                }
                if (r > kMaxWidth) return bad("X count too large");
                add(Op::X).w = static_cast<int>(r);
                return true;
            }
            case 'T': {
                if (r >= 0) return bad("a repeat count before T");
                Op op = Op::T;
                char v = peek_upper();
                if (v == 'L' || v == 'R') {
                    if (input_) return bad("TL and TR are not allowed in a read layout");
                    op = v == 'L' ? Op::TL : Op::TR;
                    ++p_;
                }
                long n = number();
                if (n == -2) return bad("T column out of range");
                if (n < 0) return bad("T without a column");
                if (n == 0 || n > kMaxWidth) return bad("T column out of range");
                add(op).w = static_cast<int>(n);
                return true;
            }
            case 'I':
            case 'F':
            case 'E':
            case 'D':
            case 'G':
            case 'A':
            case 'L':
                return value_descriptor(u, r < 0 ? 1 : static_cast<int>(r));
            default:
                --p_;
                return bad("unknown or unsupported edit descriptor");
        }
    }

    bool literal(char q) {
        ++p_;
        int off = static_cast<int>(out_->text.size());
        for (;;) {
            if (p_ >= s_.size()) return bad("unterminated literal text");
            char c = s_[p_++];
            if (c == q) {
                if (p_ < s_.size() && s_[p_] == q) {
                    out_->text.push_back(q);
                    ++p_;
                    continue;
                }
                break;
            }
            out_->text.push_back(c);
        }
        Item& it = add(Op::Lit);
        it.a = off;
        it.len = static_cast<int>(out_->text.size()) - off;
        return true;
    }

    bool value_descriptor(char u, int r) {
        out_->has_value = true;
        long total = static_cast<long>(out_->values_per_pass) + r;
        if (total > std::numeric_limits<int>::max() / 2) return bad("too many values");
        out_->values_per_pass = static_cast<int>(total);
        if (u == 'A') {
            long w = number();
            if (w == -2 || w > kMaxWidth) return bad("A width too large");
            if (w == 0) return bad("A width of 0");
            if (w < 0 && input_) return bad("A without a width in a read layout");
            Item& it = add(Op::A);
            it.r = r;
            it.w = w < 0 ? -1 : static_cast<int>(w);
            return true;
        }
        if (input_ && (u == 'G' || u == 'L')) return bad("descriptor not allowed in a read layout");
        if (!input_ && u == 'D') return bad("D is not supported in an output layout");
        if (u == 'E') {
            char v = peek_upper();
            if (v == 'S' || v == 'N') return bad("ES and EN are not supported");
        }
        long w = number();
        if (w == -2 || w > kMaxNumWidth) return bad("width too large");
        if (w < 0) return bad("descriptor without a width");
        if (w == 0) return bad("width of 0");
        long d = -1;
        long m = 0;
        if (at('.')) {
            ++p_;
            d = number();
            if (d == -2 || d > kMaxNumWidth) return bad("number after '.' too large");
            if (d < 0) return bad("'.' without a number");
        }
        if (u == 'E' && !input_ && peek_upper() == 'E') {
            ++p_;
            m = number();
            if (m <= 0 || m > 9) return bad("bad exponent digit count");
        }
        Item it{Op::I};
        it.r = r;
        it.w = static_cast<int>(w);
        switch (u) {
            case 'I':
                if (input_ && d >= 0) return bad("Iw.m is not allowed in a read layout");
                it.op = Op::I;
                it.m = d < 0 ? 1 : static_cast<int>(d);
                break;
            case 'L':
                if (d >= 0) return bad("Lw takes no '.'");
                it.op = Op::L;
                break;
            case 'F':
            case 'E':
            case 'D':
            case 'G':
                if (d < 0) return bad("descriptor without '.d'");
                if ((u == 'E' || u == 'G') && d == 0 && !input_)
                    return bad("Ew.0 and Gw.0 are not supported");
                it.d = static_cast<int>(d);
                it.m = static_cast<int>(m);
                it.op = input_ ? Op::Real : (u == 'F' ? Op::F : u == 'E' ? Op::E : Op::G);
                break;
            default:
                return bad("unknown descriptor");
        }
        out_->items.push_back(it);
        return true;
    }

    std::string_view s_;
    bool input_;
    std::size_t p_ = 0;
    Layout* out_ = nullptr;
    std::string error_;
    int last_top_group_ = 0;
};

using LayoutCache = std::unordered_map<std::string, Layout, TextHash, std::equal_to<>>;

// The compiled output layout; throws std::invalid_argument when malformed.
const Layout& output_layout(std::string_view text) {
    static LayoutCache cache;
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    Layout layout;
    std::string error;
    if (!Parser(text, false).parse(layout, error)) throw std::invalid_argument(error);
    return cache.emplace(std::string(text), std::move(layout)).first->second;
}

struct InputEntry {
    bool ok = false;
    std::string error;
    Layout layout;
};

const InputEntry& input_layout(std::string_view text) {
    static std::unordered_map<std::string, InputEntry, TextHash, std::equal_to<>> cache;
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    InputEntry e;
    e.ok = Parser(text, true).parse(e.layout, e.error);
    if (e.ok && !e.layout.has_value) {
        e.ok = false;
        e.error = "read layout \"" + std::string(text) + "\" holds no value descriptor";
    }
    return cache.emplace(std::string(text), std::move(e)).first->second;
}

// ---- Number conversion for output --------------------------------------------

constexpr int kBuf = 640;  // enough for F255.255 of any value below 1e255

// A non-finite value as gfortran writes it: "Infinity" (or "Inf" in a narrow
// field) with a minus sign when negative, "NaN"; right-aligned. Returns the
// length, or -1 when it does not fit.
int non_finite(double x, int w, char* buf) {
    const char* t;
    if (std::isnan(x)) {
        t = "NaN";
    } else if (x < 0) {
        t = w >= 9 ? "-Infinity" : "-Inf";
    } else {
        t = w >= 8 ? "Infinity" : "Inf";
    }
    int n = static_cast<int>(std::strlen(t));
    if (n > w) return -1;
    std::memcpy(buf, t, static_cast<std::size_t>(n));
    return n;
}

// Fw.d: the digits of x rounded to d decimals; the 0 before the point is
// dropped when the field has no room for it. -1 when it does not fit.
int fixed_point(double x, int w, int d, char* buf) {
    if (!std::isfinite(x)) return non_finite(x, w, buf);
    if (!(std::fabs(x) < 1e255)) return -1;  // more integer digits than any field
    auto r = std::to_chars(buf, buf + kBuf - 1, x, std::chars_format::fixed, d);
    if (r.ec != std::errc()) return -1;
    int n = static_cast<int>(r.ptr - buf);
    if (d == 0) buf[n++] = '.';
    if (n > w && d > 0) {
        int z = buf[0] == '-' ? 1 : 0;
        if (buf[z] == '0' && buf[z + 1] == '.') {
            std::memmove(buf + z, buf + z + 1, static_cast<std::size_t>(n - z - 1));
            --n;
        }
    }
    return n > w ? -1 : n;
}

// The d significant digits of ax > 0, rounded, and the exponent exp10 of the
// form 0.ddd x 10**exp10. False when the conversion fails.
bool significant_digits(double ax, int d, char* digits, int& exp10) {
    char tmp[kMaxNumWidth + 32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific, d - 1);
    if (r.ec != std::errc()) return false;
    // tmp: "D.DDDDe+XX" (or "De+XX" for d = 1)
    int k = 0;
    const char* q = tmp;
    for (; *q != 'e'; ++q)
        if (*q != '.') digits[k++] = *q;
    ++q;
    std::from_chars(*q == '+' ? q + 1 : q, r.ptr, exp10);
    exp10 += 1;
    return true;
}

// Ew.d (and Ew.dEe with e > 0): [-][0].ddddE+xx, with +xxx instead of E+xx for
// an exponent beyond 99 (up to 999) in the default form.
int exponent_form(double x, int w, int d, int e, char* buf) {
    if (!std::isfinite(x)) return non_finite(x, w, buf);
    char digits[kMaxNumWidth + 2];
    int exp10 = 0;
    if (x == 0) {
        std::memset(digits, '0', static_cast<std::size_t>(d));
    } else if (!significant_digits(std::fabs(x), d, digits, exp10)) {
        return -1;
    }
    char ex[16];
    int en = 0;
    int ae = exp10 < 0 ? -exp10 : exp10;
    char sign = exp10 < 0 ? '-' : '+';
    if (e > 0) {
        int lim = 1;
        for (int i = 0; i < e; ++i) lim *= 10;
        if (ae >= lim) return -1;
        ex[en++] = 'E';
        ex[en++] = sign;
        for (int i = e - 1, v = ae; i >= 0; --i, v /= 10)
            ex[en + i] = static_cast<char>('0' + v % 10);
        en += e;
    } else if (ae <= 99) {
        ex[en++] = 'E';
        ex[en++] = sign;
        ex[en++] = static_cast<char>('0' + ae / 10);
        ex[en++] = static_cast<char>('0' + ae % 10);
    } else if (ae <= 999) {
        ex[en++] = sign;
        ex[en++] = static_cast<char>('0' + ae / 100);
        ex[en++] = static_cast<char>('0' + ae / 10 % 10);
        ex[en++] = static_cast<char>('0' + ae % 10);
    } else {
        return -1;
    }
    bool neg = std::signbit(x);
    int need = (neg ? 1 : 0) + 1 + d + en;
    if (need > w) return -1;
    int n = 0;
    if (neg) buf[n++] = '-';
    if (need < w) buf[n++] = '0';
    buf[n++] = '.';
    std::memcpy(buf + n, digits, static_cast<std::size_t>(d));
    n += d;
    std::memcpy(buf + n, ex, static_cast<std::size_t>(en));
    return n + en;
}

// Iw.m. -1 when it does not fit.
int integer_form(std::int64_t v, int w, int m, char* buf) {
    bool neg = v < 0;
    std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[24];
    int nd = 0;
    while (u != 0) {
        digits[nd++] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    int len = nd > m ? nd : m;
    int need = len + (neg ? 1 : 0);
    if (need > w) return -1;
    int n = 0;
    if (neg) buf[n++] = '-';
    for (int i = nd; i < len; ++i) buf[n++] = '0';
    for (int i = nd - 1; i >= 0; --i) buf[n++] = digits[i];
    return n;
}

// ---- Output engine -----------------------------------------------------------

class Writer {
  public:
    Writer(std::string& out, std::vector<std::string>* lines)
        : s_(out), lines_(lines), rec_(out.size()) {}

    void end_record() {
        if (lines_ != nullptr) {
            lines_->emplace_back(s_, rec_);
            s_.resize(rec_);
        } else {
            s_.push_back('\n');
            rec_ = s_.size();
        }
        pos_ = 0;
    }

    void put(const char* p, std::size_t n) {
        std::size_t at = prepare();
        std::size_t over = n < s_.size() - at ? n : s_.size() - at;
        if (over > 0) std::memcpy(&s_[at], p, over);
        if (n > over) s_.append(p + over, n - over);
        pos_ += n;
    }

    void fill(char c, std::size_t n) {
        std::size_t at = prepare();
        std::size_t over = n < s_.size() - at ? n : s_.size() - at;
        if (over > 0) std::memset(&s_[at], c, over);
        if (n > over) s_.append(n - over, c);
        pos_ += n;
    }

    // A number right-aligned in w columns, or w asterisks when len < 0.
    void field(const char* p, int len, int w) {
        if (len < 0) {
            fill('*', static_cast<std::size_t>(w));
            return;
        }
        if (len < w) fill(' ', static_cast<std::size_t>(w - len));
        put(p, static_cast<std::size_t>(len));
    }

    void move_to(std::size_t pos) { pos_ = pos; }
    std::size_t pos() const { return pos_; }

  private:
    // The absolute index of the current position, padding the record to it.
    std::size_t prepare() {
        std::size_t at = rec_ + pos_;
        if (at > s_.size()) s_.append(at - s_.size(), ' ');
        return at;
    }

    std::string& s_;
    std::vector<std::string>* lines_;
    std::size_t rec_;
    std::size_t pos_ = 0;
};

const char* op_name(Op op) {
    switch (op) {
        case Op::I:
            return "I";
        case Op::F:
            return "F";
        case Op::E:
            return "E";
        case Op::G:
            return "G";
        case Op::A:
            return "A";
        case Op::L:
            return "L";
        default:
            return "?";
    }
}

[[noreturn]] void kind_mismatch(const Item& it, const FmtArg& v) {
    static const char* const kinds[] = {"an integer", "a real", "a text", "a logical"};
    throw std::invalid_argument(std::string("fixed-format output: ") + kinds[v.kind] +
                                " value for a " + op_name(it.op) + " descriptor");
}

// Gw.d: the fixed form in w-4 columns and 4 blanks when the value, rounded to
// d significant digits, lies from 0.1 to below 10**d (or is zero); the
// exponent form otherwise.
void general_form(Writer& out, const Item& it, double x, char* buf) {
    if (!std::isfinite(x)) {
        out.field(buf, non_finite(x, it.w, buf), it.w);
        return;
    }
    int k = 1;  // digits before the point of the rounded value
    if (x != 0) {
        char digits[kMaxNumWidth + 2];
        if (!significant_digits(std::fabs(x), it.d, digits, k) || k < 0 || k > it.d) {
            out.field(buf, exponent_form(x, it.w, it.d, it.m, buf), it.w);
            return;
        }
    }
    const int fw = it.w - 4;
    const int len = fw > 0 ? fixed_point(x, fw, it.d - k, buf) : -1;
    if (len < 0) {
        out.fill('*', static_cast<std::size_t>(it.w));
        return;
    }
    out.field(buf, len, fw);
    out.fill(' ', 4);
}

void write_value(Writer& out, const Item& it, const FmtArg& v) {
    if (it.op == Op::G && v.kind != FmtArg::Real) {
        // Gw.d writes an integer as Iw, a text as Aw and a logical as Lw.
        Item as = it;
        as.op = v.kind == FmtArg::Int ? Op::I : v.kind == FmtArg::Text ? Op::A : Op::L;
        as.m = 1;
        write_value(out, as, v);
        return;
    }
    char buf[kBuf];
    switch (it.op) {
        case Op::I:
            if (v.kind != FmtArg::Int) kind_mismatch(it, v);
            out.field(buf, integer_form(v.i, it.w, it.m, buf), it.w);
            return;
        case Op::F:
        case Op::E:
        case Op::G: {
            if (v.kind != FmtArg::Real && v.kind != FmtArg::Int) kind_mismatch(it, v);
            const double x = v.kind == FmtArg::Real ? v.d : static_cast<double>(v.i);
            if (it.op == Op::F) {
                out.field(buf, fixed_point(x, it.w, it.d, buf), it.w);
            } else if (it.op == Op::E) {
                out.field(buf, exponent_form(x, it.w, it.d, it.m, buf), it.w);
            } else {
                general_form(out, it, x, buf);
            }
            return;
        }
        case Op::A: {
            if (v.kind != FmtArg::Text) kind_mismatch(it, v);
            std::size_t n = v.s.size();
            if (it.w < 0) {
                out.put(v.s.data(), n);
            } else {
                std::size_t w = static_cast<std::size_t>(it.w);
                if (n >= w) {
                    out.put(v.s.data(), w);
                } else {
                    out.fill(' ', w - n);
                    out.put(v.s.data(), n);
                }
            }
            return;
        }
        case Op::L:
            if (v.kind != FmtArg::Logical) kind_mismatch(it, v);
            out.fill(' ', static_cast<std::size_t>(it.w - 1));
            out.fill(v.i != 0 ? 'T' : 'F', 1);
            return;
        default:
            return;
    }
}

void run_output(const Layout& L, Writer& out, std::span<const FmtArg> values) {
    std::array<Frame, kMaxDepth + 1> stack;
    int depth = 0;
    std::size_t vi = 0;
    const std::size_t nv = values.size();
    const int n_items = static_cast<int>(L.items.size());
    int pc = 0;
    for (;;) {
        if (pc == n_items) {
            if (vi >= nv) break;
            if (!L.reverts)
                throw std::invalid_argument(
                    "fixed-format output: values left over and no value descriptor where the "
                    "layout reverts");
            out.end_record();
            pc = L.reversion;
            continue;
        }
        const Item& it = L.items[static_cast<std::size_t>(pc)];
        switch (it.op) {
            case Op::Lit:
                out.put(L.text.data() + it.a, static_cast<std::size_t>(it.len));
                break;
            case Op::X:
            case Op::TR:
                out.move_to(out.pos() + static_cast<std::size_t>(it.w));
                break;
            case Op::TL: {
                std::size_t n = static_cast<std::size_t>(it.w);
                out.move_to(out.pos() > n ? out.pos() - n : 0);
                break;
            }
            case Op::T:
                out.move_to(static_cast<std::size_t>(it.w - 1));
                break;
            case Op::Slash:
                for (int k = 0; k < it.r; ++k) out.end_record();
                break;
            case Op::Colon:
                if (vi >= nv) goto done;
                break;
            case Op::Begin:
                stack[static_cast<std::size_t>(depth++)] = Frame{pc, it.r - 1};
                break;
            case Op::End: {
                Frame& f = stack[static_cast<std::size_t>(depth - 1)];
                if (f.left > 0) {
                    --f.left;
                    pc = f.begin + 1;
                    continue;
                }
                --depth;
                break;
            }
            default:  // value descriptors
                for (int k = 0; k < it.r; ++k) {
                    if (vi >= nv) goto done;
                    write_value(out, it, values[vi++]);
                }
                break;
        }
        ++pc;
    }
done:
    out.end_record();
}

// ---- Input --------------------------------------------------------------------

ReadResult failure(std::string why, bool end = false) {
    ReadResult r;
    r.ok = false;
    r.error = std::move(why);
    r.end = end;
    return r;
}

std::string field_where(int index, std::size_t pos, int w) {
    return "field " + std::to_string(index) + " (columns " + std::to_string(pos + 1) + "-" +
           std::to_string(pos + static_cast<std::size_t>(w)) + ")";
}

// The w characters of the record from pos, blanks beyond its end.
std::string_view field_text(std::string_view rec, std::size_t pos, int w) {
    if (pos >= rec.size()) return {};
    return rec.substr(pos, static_cast<std::size_t>(w));
}

// Iw: blanks ignored, an all-blank field is 0.
bool read_int(std::string_view f, std::int64_t& out, std::string& why) {
    bool neg = false;
    bool sign_seen = false;
    bool digit_seen = false;
    std::int64_t v = 0;
    for (char c : f) {
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
            sign_seen = true;
            neg = c == '-';
            continue;
        }
        if (!is_digit(c)) {
            why = std::string("illegal character '") + c + "' in an integer field";
            return false;
        }
        digit_seen = true;
        v = v * 10 + (c - '0');
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) {
            why = "integer out of range";
            return false;
        }
    }
    if (sign_seen && !digit_seen) {
        why = "a sign without digits in an integer field";
        return false;
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) {
        why = "integer out of range";
        return false;
    }
    out = v;
    return true;
}

// Fw.d, Ew.d, Dw.d: blanks ignored (an all-blank field is 0); without a decimal
// point the last d digits are decimals; an exponent is written with E or D
// (either case) and an optional sign, or with a sign alone.
bool read_real(std::string_view f, int d, double& out, std::string& why) {
    char digits[kMaxNumWidth + 40];
    int nd = 0;     // significant digits kept (leading zeros dropped)
    long frac = 0;  // digits after the point
    bool neg = false;
    bool point = false;
    bool mant_digit = false;
    long exp10 = 0;
    bool exp_neg = false;
    bool exp_digit = false;
    enum { Sign, Mantissa, ExpSign, ExpDigits } state = Sign;
    bool any = false;
    for (char c : f) {
        if (c == ' ') continue;
        any = true;
        char u = upper_char(c);
        switch (state) {
            case Sign:
                state = Mantissa;
                if (c == '+' || c == '-') {
                    neg = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Mantissa:
                if (is_digit(c)) {
                    mant_digit = true;
                    if (point) ++frac;
                    if (nd > 0 || c != '0') digits[nd++] = c;
                    continue;
                }
                if (c == '.' && !point) {
                    point = true;
                    continue;
                }
                if (u == 'E' || u == 'D') {
                    state = ExpSign;
                    continue;
                }
                if (c == '+' || c == '-') {
                    exp_neg = c == '-';
                    state = ExpDigits;
                    continue;
                }
                why = std::string("illegal character '") + c + "' in a real field";
                return false;
            case ExpSign:
                state = ExpDigits;
                if (c == '+' || c == '-') {
                    exp_neg = c == '-';
                    continue;
                }
                [[fallthrough]];
            case ExpDigits:
                if (is_digit(c)) {
                    exp_digit = true;
                    if (exp10 < 100000) exp10 = exp10 * 10 + (c - '0');
                    continue;
                }
                why = std::string("illegal character '") + c + "' in the exponent of a real field";
                return false;
        }
    }
    if (!any) {
        out = 0.0;
        return true;
    }
    if (!mant_digit) {
        why = "a real field without digits";
        return false;
    }
    if (state == ExpSign || (state == ExpDigits && !exp_digit)) {
        why = "an exponent without digits";
        return false;
    }
    if (!point) frac = d;
    long e = (exp_neg ? -exp10 : exp10) - frac;
    if (nd == 0) {
        out = neg ? -0.0 : 0.0;
        return true;
    }
    // Decimal magnitude: the value lies in [10**(nd+e-1), 10**(nd+e)).
    long mag = nd + e;
    if (mag > 400) {
        why = "real value out of range";
        return false;
    }
    if (mag < -400) {
        out = neg ? -0.0 : 0.0;
        return true;
    }
    int n = nd;
    digits[n++] = 'e';
    auto r = std::to_chars(digits + n, digits + sizeof digits, e);
    n = static_cast<int>(r.ptr - digits);
    double v = 0;
    auto res = std::from_chars(digits, digits + n, v);
    if (res.ec == std::errc::result_out_of_range) {
        if (mag > 0) {
            why = "real value out of range";
            return false;
        }
        v = 0.0;
    } else if (res.ec != std::errc() || !std::isfinite(v)) {
        why = "real value out of range";
        return false;
    }
    out = neg ? -v : v;
    return true;
}

ReadResult run_input(const Layout& L, const RecordSource& next, int wanted,
                     std::vector<ReadValue>& values) {
    values.clear();
    // Kept between reads, so that a reader called every hour allocates nothing
    // once the buffer has grown to its records.
    thread_local std::string rec;
    rec.clear();
    if (!next(rec)) return failure("end of the records", true);
    const int target = wanted < 0 ? L.values_per_pass : wanted;
    std::array<Frame, kMaxDepth + 1> stack;
    int depth = 0;
    int vi = 0;
    std::size_t pos = 0;
    int record_no = 1;
    const int n_items = static_cast<int>(L.items.size());
    int pc = 0;
    std::string why;
    for (;;) {
        if (pc == n_items) {
            if (vi >= target) break;
            if (!L.reverts) return failure("no value descriptor where the read layout reverts");
            if (!next(rec))
                return failure("end of the records after " + std::to_string(vi) + " of " +
                                   std::to_string(target) + " values",
                               true);
            ++record_no;
            pos = 0;
            pc = L.reversion;
            continue;
        }
        const Item& it = L.items[static_cast<std::size_t>(pc)];
        switch (it.op) {
            case Op::X:
                pos += static_cast<std::size_t>(it.w);
                break;
            case Op::T:
                pos = static_cast<std::size_t>(it.w - 1);
                break;
            case Op::Begin:
                stack[static_cast<std::size_t>(depth++)] = Frame{pc, it.r - 1};
                break;
            case Op::End: {
                Frame& f = stack[static_cast<std::size_t>(depth - 1)];
                if (f.left > 0) {
                    --f.left;
                    pc = f.begin + 1;
                    continue;
                }
                --depth;
                break;
            }
            case Op::I:
            case Op::Real:
            case Op::A:
                for (int k = 0; k < it.r; ++k) {
                    if (vi >= target) goto done;
                    std::string_view f = field_text(rec, pos, it.w);
                    ReadValue& v = values.emplace_back();
                    bool ok = true;
                    if (it.op == Op::I) {
                        v.kind = ReadValue::Int;
                        ok = read_int(f, v.i, why);
                    } else if (it.op == Op::Real) {
                        v.kind = ReadValue::Real;
                        ok = read_real(f, it.d, v.d, why);
                    } else {
                        v.kind = ReadValue::Text;
                        v.s.assign(f);
                        v.s.resize(static_cast<std::size_t>(it.w), ' ');
                    }
                    if (!ok) {
                        values.pop_back();
                        std::string msg = field_where(vi + 1, pos, it.w);
                        if (record_no > 1) msg += " of record " + std::to_string(record_no);
                        return failure(msg + ": " + why);
                    }
                    pos += static_cast<std::size_t>(it.w);
                    ++vi;
                }
                break;
            default:
                break;
        }
        ++pc;
    }
done:
    ReadResult ok;
    ok.ok = true;
    return ok;
}

}  // namespace

// ---- Public interface ---------------------------------------------------------

std::vector<std::string> fmt_lines(std::string_view layout, std::span<const FmtArg> values) {
    const Layout& L = output_layout(layout);
    std::vector<std::string> lines;
    std::string buf;
    Writer w(buf, &lines);
    run_output(L, w, values);
    return lines;
}

void fmt_append(std::string& out, std::string_view layout, std::span<const FmtArg> values) {
    const Layout& L = output_layout(layout);
    std::size_t start = out.size();
    Writer w(out, nullptr);
    try {
        run_output(L, w, values);
    } catch (...) {
        out.resize(start);  // leave no partial record behind
        throw;
    }
}

ReadResult check_read_layout(std::string_view layout) {
    try {
        const InputEntry& e = input_layout(layout);
        if (!e.ok) return failure(e.error);
        ReadResult r;
        r.ok = true;
        return r;
    } catch (const std::exception& ex) {
        return failure(std::string("read layout: ") + ex.what());
    } catch (...) {
        return failure("read layout: unexpected failure");
    }
}

ReadResult read_fixed(std::string_view layout, const RecordSource& next, int wanted,
                      std::vector<ReadValue>& values) {
    try {
        values.clear();
        const InputEntry& e = input_layout(layout);
        if (!e.ok) return failure(e.error);
        if (!next) return failure("no record source");
        return run_input(e.layout, next, wanted, values);
    } catch (const std::exception& ex) {
        return failure(std::string("fixed-format read: ") + ex.what());
    } catch (...) {
        return failure("fixed-format read: unexpected failure");
    }
}

ReadResult read_fixed(std::string_view layout, std::string_view record,
                      std::vector<ReadValue>& values) {
    bool given = false;
    RecordSource once = [&](std::string& r) {
        if (given) return false;
        given = true;
        r.assign(record);
        return true;
    };
    return read_fixed(layout, once, -1, values);
}

}  // namespace korvan
