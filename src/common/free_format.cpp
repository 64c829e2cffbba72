/*
 * Turns free-format text into typed variables, and builds free-format output lines.
 * ListReader::read makes a new Scanner for each call; the Scanner pulls records from the caller's
 * source and splits them into items, and store converts each value item for the target it falls
 * on. Null items skip targets, while a slash, the end of the records or a bad item ends the read.
 * The read_list functions run the same path over a single text. free_line stands apart and shares
 * no state with the reading side.
 */
#include "common/free_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace korvan {

namespace {

// A carriage return counts as a blank, so one left at the end of a record does not stick to its
// last item. A newline does not count, so the source has to deliver records without it.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool ends_item(char c) {
    return is_blank(c) || c == ',' || c == '/';
}

std::string quoted(std::string_view v) {
    return "\"" + std::string(v) + "\"";
}

// Walks the items of the records of one read.
class Scanner {
  public:
    enum Kind { Value, Null, Slash, NoMore, Bad };
    struct Item {
        Kind kind = NoMore;
        std::int64_t repeat = 1;
        bool quoted = false;
        std::string text;  // the value, quotes removed
        std::string why;   // the reason of Bad
    };

    // Keeps references, so the source and the record buffer must outlive the scanner. The buffer
    // may still hold the record of an earlier read, which is why first_record() has to run before
    // next().
    Scanner(const ListReader::Source& next, std::string& record) : next_(next), rec_(record) {}

    bool first_record() { return fetch(); }

    // The next item. Record ends count as blanks, so the scan goes on into
    // further records as long as items are asked for.
    void next(Item& it) {
        it.repeat = 1;
        it.quoted = false;
        it.text.clear();
        for (;;) {
            while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
            if (pos_ == rec_.size()) {
                if (!fetch()) {
                    it.kind = NoMore;
                    return;
                }
                continue;
            }
            const char c = rec_[pos_];
            if (c == ',') {
                ++pos_;
                // A comma right after a separator (or at the start of the read)
                // closes a null item; otherwise it is the separator of the value
                // before it.
                if (after_separator_) {
                    // In "1,,2" the first comma follows a value and only sets after_separator_;
                    // the second finds it set and gives a null. The flag stays set, so a third
                    // comma would give another null.
                    it.kind = Null;
                    return;
                }
                after_separator_ = true;
                continue;
            }
            if (c == '/') {
                it.kind = Slash;
                return;
            }
            after_separator_ = false;
            value(it);
            return;
        }
    }

  private:
    bool fetch() {
        if (!next_(rec_)) {
            // With the buffer emptied, whatever the source left in it is not scanned as a record.
            rec_.clear();
            pos_ = 0;
            return false;
        }
        pos_ = 0;
        return true;
    }

    bool at_item_end() const { return pos_ == rec_.size() || ends_item(rec_[pos_]); }

    void bad(Item& it, std::string why) {
        it.kind = Bad;
        it.why = std::move(why);
    }

    void value(Item& it) {
        // A repeat count: digits followed by '*'.
        std::size_t q = pos_;
        while (q < rec_.size() && is_digit(rec_[q])) ++q;
        // Without the star the digits are an ordinary value, and pos_ has not moved yet. "3*7" is
        // the value 7 three times; "3*" alone is three nulls.
        if (q > pos_ && q < rec_.size() && rec_[q] == '*') {
            std::int64_t r = 0;
            for (std::size_t k = pos_; k < q; ++k) {
                // The cap at each step keeps r * 10 well inside 64 bits however many digits there
                // are; "99999999999*" counts as 2147483647.
                r = std::min<std::int64_t>(r * 10 + (rec_[k] - '0'),
                                           std::numeric_limits<std::int32_t>::max());
            }
            const std::string_view count(rec_.data() + pos_, q - pos_ + 1);
            pos_ = q + 1;
            if (r == 0) return bad(it, "zero repeat count " + quoted(count));
            it.repeat = r;
            // after_separator_ is false by now, so in "2*,5" the comma only separates the two
            // nulls from the 5.
            if (at_item_end()) {
                it.kind = Null;
                return;
            }
        }
        it.kind = Value;
        const char c = rec_[pos_];
        // A quote matters only as the first character of a value; in a'b it is plain text.
        if (c != '\'' && c != '"') {
            const std::size_t b = pos_;
            while (!at_item_end()) ++pos_;
            it.text.assign(rec_, b, pos_ - b);
            return;
        }
        // A quoted text; it may go on into the next record.
        it.quoted = true;
        ++pos_;
        for (;;) {
            if (pos_ == rec_.size()) {
                if (!fetch()) {
                    // The records ended inside the quotes: the partial text is not stored, and the
                    // read gives End rather than Error.
                    it.kind = NoMore;
                    return;
                }
                // Nothing is added for the record end: 'ab in one record and cd' in the next give
                // abcd.
                continue;
            }
            const char d = rec_[pos_++];
            if (d != c) {
                it.text.push_back(d);
            } else if (pos_ < rec_.size() && rec_[pos_] == c) {
                // Both quotes of a pair must lie in the same record; a quote that is the last
                // character of its record closes the text.
                it.text.push_back(c);
                ++pos_;
            } else {
                break;
            }
        }
        // The closing quote must be followed by a separator or the record end, so 'a'b is one bad
        // item and not two values.
        if (!at_item_end()) {
            const std::size_t b = pos_;
            while (!at_item_end()) ++pos_;
            bad(it, "text item followed by " + quoted(std::string_view(rec_).substr(b, pos_ - b)));
        }
    }

    const ListReader::Source& next_;
    std::string& rec_;
    std::size_t pos_ = 0;
    bool after_separator_ = true;
};

// Accepts the whole text or nothing; out is written only on success.
bool to_int(std::string_view v, int& out) {
    std::size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) neg = v[i++] == '-';
    if (i == v.size()) return false;
    for (std::size_t k = i; k < v.size(); ++k)
        if (!is_digit(v[k])) return false;
    // Parse the magnitude as a wider type so that the most negative int converts.
    std::int64_t mag = 0;
    for (std::size_t k = i; k < v.size(); ++k) {
        mag = mag * 10 + (v[k] - '0');
        // Checking after each digit keeps mag from overflowing. The limit is one above the largest
        // int, so "-2147483648" gets through, while "2147483648" is turned down once the sign is
        // known.
        if (mag > std::int64_t{std::numeric_limits<int>::max()} + 1) return false;
    }
    const std::int64_t r = neg ? -mag : mag;
    if (r > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(r);
    return true;
}

enum class RealResult { Ok, Bad, Range };

// Converts a real of the list-directed forms to T, rounding once.
template <class T>
RealResult to_real(std::string_view v, T& out) {
    // The text is split by hand into sign, whole digits, fraction and exponent, then put together
    // again for from_chars. "1.5+3" splits into 1, 5 and 3 and becomes "1.5e3".
    std::size_t i = 0;
    const bool neg = i < v.size() && v[i] == '-';
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    const std::size_t ib = i;
    while (i < v.size() && is_digit(v[i])) ++i;
    const std::string_view whole = v.substr(ib, i - ib);
    std::string_view frac;
    if (i < v.size() && v[i] == '.') {
        const std::size_t fb = ++i;
        while (i < v.size() && is_digit(v[i])) ++i;
        frac = v.substr(fb, i - fb);
    }
    // One side of the point must have a digit: "5." and ".5" pass, "." and "-" do not.
    if (whole.empty() && frac.empty()) return RealResult::Bad;

    bool exp_neg = false;
    std::string_view exp_digits;
    if (i < v.size()) {
        const char c = v[i];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D')
            ++i;
        else if (c != '+' && c != '-')
            return RealResult::Bad;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) exp_neg = v[i++] == '-';
        const std::size_t eb = i;
        while (i < v.size() && is_digit(v[i])) ++i;
        exp_digits = v.substr(eb, i - eb);
        if (exp_digits.empty() || i != v.size()) return RealResult::Bad;
    }

    // Rebuilt in the form from_chars takes: no '+', an 'e' exponent; on the
    // stack for the usual short numbers.
    char small[64];
    std::string large;
    // The rebuilt text can gain a leading 0 and an e, as when "-.5+3" becomes "-0.5e3"; the 4
    // extra characters cover both.
    const std::size_t len = v.size() + 4;
    char* s = small;
    if (len > sizeof small) {
        large.resize(len);
        s = large.data();
    }
    char* e = s;
    const auto append = [&e](std::string_view part) {
        part.copy(e, part.size());
        e += part.size();
    };
    if (neg) *e++ = '-';
    if (whole.empty()) *e++ = '0';
    append(whole);
    if (!frac.empty()) {
        *e++ = '.';
        append(frac);
    }
    if (!exp_digits.empty()) {
        *e++ = 'e';
        if (exp_neg) *e++ = '-';
        append(exp_digits);
    }
    T r{};
    const auto res = std::from_chars(s, e, r, std::chars_format::general);
    // Comes before the range test because from_chars also moves ptr past the number when the value
    // is out of range.
    if (res.ptr != e) return RealResult::Bad;
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range either way: tell underflow (read as zero) from overflow by
        // the decimal magnitude of the first significant digit.
        std::int64_t e = 0;
        for (char c : exp_digits) e = std::min<std::int64_t>(e * 10 + (c - '0'), 1'000'000'000);
        if (exp_neg) e = -e;
        // lead ends up as the power of ten for the value written as 0.ddd with a nonzero first
        // digit. "1e400" gives 1 + 400, too large; "0.001e-400" gives 1 - 1 - 2 - 400 = -402, read
        // as zero.
        std::int64_t lead = static_cast<std::int64_t>(whole.size());
        std::size_t k = 0;
        while (k < whole.size() && whole[k] == '0') {
            ++k;
            --lead;
        }
        if (k == whole.size()) {
            for (std::size_t f = 0; f < frac.size() && frac[f] == '0'; ++f) --lead;
        }
        if (lead + e > 0) return RealResult::Range;
        // The sign is kept, so "-1e-400" gives a negative zero.
        out = neg ? -T(0) : T(0);
        return RealResult::Ok;
    }
    if (res.ec != std::errc()) return RealResult::Bad;
    out = r;
    return RealResult::Ok;
}

// Writes through p only on Ok, so a failed conversion leaves the target as it was. p must point to
// a T.
template <class T>
bool store_real(const std::string& v, void* p, std::string& why) {
    T x{};
    switch (to_real(v, x)) {
        case RealResult::Ok:
            *static_cast<T*>(p) = x;
            return true;
        case RealResult::Range:
            why = "real value out of range " + quoted(v);
            return false;
        case RealResult::Bad:
            break;
    }
    why = "bad real value " + quoted(v);
    return false;
}

// A text target takes any value, quoted or not, at its full length; a number target refuses a
// quoted one, so '5' is no integer. The casts rely on kind matching the pointer, as the ListTarget
// constructors set them.
bool store(const ListTarget& t, const Scanner::Item& it, std::string& why) {
    if (t.kind == ListTarget::Text) {
        *static_cast<std::string*>(t.p) = it.text;
        return true;
    }
    if (t.kind == ListTarget::Int) {
        int x = 0;
        if (it.quoted || !to_int(it.text, x)) {
            why = "bad integer value " + quoted(it.text);
            return false;
        }
        *static_cast<int*>(t.p) = x;
        return true;
    }
    if (it.quoted) {
        why = "bad real value " + quoted(it.text);
        return false;
    }
    return t.kind == ListTarget::Float ? store_real<float>(it.text, t.p, why)
                                       : store_real<double>(it.text, t.p, why);
}

}  // namespace

ListStatus ListReader::read(std::span<const ListTarget> targets) {
    error_.clear();
    Scanner scan(next_, record_);
    // The record is fetched before the targets are looked at, so a read with no targets still uses
    // one up.
    if (!scan.first_record()) return ListStatus::End;
    Scanner::Item it;
    std::size_t i = 0;
    while (i < targets.size()) {
        scan.next(it);
        switch (it.kind) {
            case Scanner::NoMore:
                return ListStatus::End;
            case Scanner::Slash:
                return ListStatus::Ok;
            case Scanner::Bad:
                error_ = it.why;
                return ListStatus::Error;
            case Scanner::Null:
                // The count is cut to the targets left, so i cannot pass the end: with two left,
                // "5*" moves it by 2.
                i += static_cast<std::size_t>(std::min<std::int64_t>(
                    it.repeat, static_cast<std::int64_t>(targets.size() - i)));
                break;
            case Scanner::Value:
                // Repeats beyond the last target are dropped: "5*1" with three targets stores
                // three values and gives Ok.
                for (std::int64_t r = 0; r < it.repeat && i < targets.size(); ++r, ++i) {
                    if (!store(targets[i], it, error_)) return ListStatus::Error;
                }
                break;
        }
    }
    return ListStatus::Ok;
}

ListStatus read_list(std::string_view record, std::vector<ListTarget> targets, std::string& error) {
    bool given = false;
    ListReader reader([&](std::string& line) {
        // The text is handed out once; a second request finds no more records, which is how too
        // few items end as End.
        if (given) return false;
        given = true;
        line.assign(record);
        return true;
    });
    const ListStatus st = reader.read(std::move(targets));
    // Assigned whatever the status, so an old message is replaced by an empty one on Ok and End.
    error = reader.error();
    return st;
}

ListStatus read_list(std::string_view record, std::vector<ListTarget> targets) {
    std::string error;
    return read_list(record, std::move(targets), error);
}

std::string free_line(std::initializer_list<FreePiece> pieces) {
    std::string line;
    bool prev_text = false;
    bool first = true;
    for (const FreePiece& p : pieces) {
        // Only a text right after a text goes without the blank: the pieces "N=", "5", true, "x"
        // give " N=5 T x".
        if (first || !(prev_text && p.kind == FreePiece::Text)) line.push_back(' ');
        first = false;
        if (p.kind == FreePiece::Text) {
            line.append(p.s);
        } else {
            line.push_back(p.b ? 'T' : 'F');
        }
        prev_text = p.kind == FreePiece::Text;
    }
    return line;
}

}  // namespace korvan
