// Number fields of the control file and the split of a field at a delimiter.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/setup.h"
#include "main/messages.h"

namespace korvan {

namespace {

// The number scan shared by STONUM and STODBL. All arithmetic is done in T so
// that the single-precision reader gives the same value as its own digit-by-
// digit accumulation; no library conversion is used.
template <class T>
void scan_number(std::string_view text, int n, bool allow_d, T& value, int& status) {
    bool started = false, plus = false, minus = false, point = false;
    bool exponent = false, repeat = false;
    T v = 0;
    T s = 1;
    T m = 0;
    status = 1;

    const std::size_t len = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), text.size());
    for (std::size_t i = 0; i < len; ++i) {
        const char c = text[i];
        if (c == ' ') {
            if (started) break;
            continue;
        }
        started = true;
        if (c >= '0' && c <= '9') {
            const T d = static_cast<T>(c - '0');
            if (point) {
                s = s / T(10);
                v = v + d * s;
            } else {
                v = v * T(10) + d;
            }
        } else if ((c == 'E' || (allow_d && c == 'D')) && point && !exponent) {
            m = minus ? -v : v;
            minus = false;
            v = 0;
            exponent = true;
            point = false;
        } else if (c == '+' && !plus) {
            plus = true;
        } else if (c == '-' && !minus) {
            minus = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == '*' && !repeat && !minus) {
            // A count that cannot be held as an integer is as illegal as a
            // bad character (rounding it would be undefined).
            if (!(std::fabs(v) < T(2147483647.0))) {
                status = -1;
                return;
            }
            status = static_cast<int>(std::lround(v));
            v = 0;
            repeat = true;
        } else {
            status = -1;
            return;
        }
    }
    if (minus) v = -v;

    T result;
    if (!exponent) {
        result = v;
    } else if (std::fabs(v) <= T(30)) {
        result = m * std::pow(T(10), v);
    } else if (v < T(-30)) {
        result = 0;
        status = -1;
    } else {
        result = m * static_cast<T>(1.0E30);
        status = -1;
    }
    // Too many digits overflow the precision to infinity: illegal, not stored.
    if (!std::isfinite(result)) {
        status = -1;
        return;
    }
    value = result;
}

}  // namespace

void STONUM(std::string_view text, int n, float& value, int& status) {
    scan_number<float>(text, n, false, value, status);
}

void STODBL(std::string_view text, int n, double& value, int& status) {
    scan_number<double>(text, n, true, value, status);
}

void FSPLIT(std::string_view pathway, std::string_view keyword, std::string_view field, int n,
            char delimiter, bool& found, std::string& before, std::string& after) {
    before.clear();
    after.clear();
    found = false;

    // Characters beyond the text are blanks, which the scan skips at the end.
    const std::size_t len = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), field.size());
    const std::string_view f = field.substr(0, len);

    std::size_t delim = 0;  // 1-based position of the last delimiter
    bool nonblank = false;
    for (std::size_t i = len; i >= 1; --i) {
        const char c = f[i - 1];
        if (c == ' ') {
            if (nonblank) break;
            continue;
        }
        nonblank = true;
        if (c != delimiter) continue;
        if (!found) {
            found = true;
            delim = i;
            after = std::string(rtrim(f.substr(i)));
            if (i == 1) {
                ERRHDL(pathway, "FSPLIT", "E", "203", keyword);
                return;
            }
        } else {
            ERRHDL(pathway, "FSPLIT", "E", "217", keyword);
        }
    }

    if (found) {
        before = std::string(rtrim(f.substr(0, delim - 1)));
    } else {
        before = std::string(rtrim(field));
        after = before;
    }
}

}  // namespace korvan
