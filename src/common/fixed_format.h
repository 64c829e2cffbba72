// Fixed-format (edit-descriptor) output and input.
//
// A layout is a parenthesised list of edit descriptors written exactly as the
// record layouts give them, e.g. "(1X,A8,2X,F10.5,I8.8)". Layout texts are parsed
// once and cached by their text (blanks outside quotes and after the closing
// parenthesis are ignored, descriptor letters may be in either case).
//
// Output descriptors: Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, Gw.d, Aw, A, Lw, nX, Tc,
// TLn, TRn, /, n/, :, 'text' or "text" (a doubled quote inside is one quote) and
// n(...) groups. Semantics are those of gfortran: numbers are rounded from the
// exact binary value (ties to even), a field too narrow holds w asterisks, a
// minus sign is kept on a negative value that rounds to zero ("-0.00"), Fw.d
// drops the 0 before the point when the field has no room for it, Ew.d gives
// "0.123457E+03" (0 and minus only with room / when negative; an exponent
// beyond 99 as "+100"), Gw.d uses the fixed form in w-4 columns plus 4 blanks
// when the value rounded to d significant digits lies from 0.1 to below 10**d
// (or is zero), the Ew.d form otherwise. Output stops at the first value
// descriptor without a value or at ':' when no value is left; when the layout
// is used up while values remain a new record begins and output continues from
// the last top-level group (with its repeat count), or from the start when
// there is none. nX and Tc only move: a record ends with the last character
// written. F and E take an integer value as a real; G writes an integer as Iw,
// a text as Aw and a logical as Lw; any other mismatch of value and descriptor
// throws std::invalid_argument.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/units.h"

namespace korvan {

// One output value: an integer, a real, a text or a logical. Built implicitly
// from the usual C++ types; it refers to, and does not copy, a text.
struct FmtArg {
    enum Kind { Int, Real, Text, Logical } kind;
    std::int64_t i = 0;
    double d = 0.0;
    std::string_view s;

    FmtArg(int v) : kind(Int), i(v) {}
    FmtArg(long v) : kind(Int), i(v) {}
    FmtArg(long long v) : kind(Int), i(v) {}
    FmtArg(unsigned v) : kind(Int), i(v) {}
    FmtArg(unsigned long v) : kind(Int), i(static_cast<std::int64_t>(v)) {}
    FmtArg(unsigned long long v) : kind(Int), i(static_cast<std::int64_t>(v)) {}
    FmtArg(float v) : kind(Real), d(v) {}
    FmtArg(double v) : kind(Real), d(v) {}
    FmtArg(bool v) : kind(Logical), i(v ? 1 : 0) {}
    FmtArg(const char* v) : kind(Text), s(v) {}
    FmtArg(std::string_view v) : kind(Text), s(v) {}
    FmtArg(const std::string& v) : kind(Text), s(v) {}
    // A temporary string would be gone before the value is written.
    FmtArg(std::string&&) = delete;
};

// Formats the values by the layout and returns the records it makes (one per
// line; "/" and format reversion start new records). Throws std::invalid_argument
// for a malformed layout: every output layout is the program's own.
std::vector<std::string> fmt_lines(std::string_view layout, std::span<const FmtArg> values);

// Appends the records to out, each followed by '\n'. Allocates nothing once out
// has grown to its working size; for writers of many records.
void fmt_append(std::string& out, std::string_view layout, std::span<const FmtArg> values);

template <class... A>
std::vector<std::string> fmt(std::string_view layout, const A&... values) {
    const FmtArg args[] = {FmtArg(values)..., FmtArg(0)};
    return fmt_lines(layout, std::span<const FmtArg>(args, sizeof...(A)));
}

// Writes the formatted records to a unit, formatted in the unit's own buffer
// (no allocation per record).
template <class... A>
void fmt_write(FileUnit& u, std::string_view layout, const A&... values) {
    const FmtArg args[] = {FmtArg(values)..., FmtArg(0)};
    std::string& buf = u.record_buffer();
    buf.clear();
    fmt_append(buf, layout, std::span<const FmtArg>(args, sizeof...(A)));
    u.write_records(buf);
}

// ---- Input ------------------------------------------------------------------

// One value read by a fixed-format read: the descriptor decides the kind.
struct ReadValue {
    enum Kind { Int, Real, Text } kind = Int;
    std::int64_t i = 0;
    double d = 0.0;
    std::string s;
};

// Result of a fixed-format read.
struct ReadResult {
    bool ok = false;
    std::string error;  // why the layout or the record could not be read
    bool end = false;   // the records ran out (end of file) rather than a bad field
};

// Read semantics (Fortran): blanks in a numeric field are ignored and an
// all-blank field reads 0; a real field without a decimal point takes its last
// d digits as decimals; an exponent is written with E or D (either case) and an
// optional sign, or with a sign alone ("1.5-3"); a field beyond the end of a
// short record reads blanks; Aw takes w characters (blank-padded). A sign or
// point without digits, any other character, an integer beyond 32 bits or a
// real beyond the double range is an unreadable field. The layout text is only
// interpreted here, never handed to a C formatting call.
//
// Checks a read layout that came from outside (a control-file keyword): only
// Iw, Fw.d, Ew.d, Dw.d, nX, Tc and Aw, with repeat counts and groups, and at
// least one value descriptor. Returns ok or the reason.
ReadResult check_read_layout(std::string_view layout);

// Supplies the next record of a file; false at the end of the file.
using RecordSource = std::function<bool(std::string&)>;

// Reads `wanted` values by the layout, taking a first record from `next` and a
// further record whenever the layout reverts (as a formatted read does), into
// values in descriptor order; wanted < 0 reads the layout's descriptors once.
// A malformed layout, an unreadable field or the end of the records gives
// ok = false with the reason (and end = true for the end of the records),
// never a crash or an exception. values holds the values read before a failure.
ReadResult read_fixed(std::string_view layout, const RecordSource& next, int wanted,
                      std::vector<ReadValue>& values);

// The same on one record already read.
ReadResult read_fixed(std::string_view layout, std::string_view record,
                      std::vector<ReadValue>& values);

}  // namespace korvan
