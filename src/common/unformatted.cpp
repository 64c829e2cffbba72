/*
 * Writes and reads files of binary records, each framed by its length: four bytes of length, the
 * data, then the same four bytes again, with numbers in little-endian order on any machine.
 * RecordWriter gathers a record in buf_ through the put calls and writes it in end_record, because
 * the length has to come first. RecordReader goes the other way: next_record loads and checks a
 * whole record, and the get calls take values from it in order. A failed write stays noted in ok_
 * until the next open, a damaged record in broken_ until a rewind, open or close.
 */
#include "common/unformatted.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace korvan {

namespace {

// The reader takes the length as a signed 32-bit number and refuses negative ones, so this is the
// longest record it can accept.
constexpr std::size_t kMaxRecord =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// When true, arrays in memory already have the byte order of the file and are copied whole.
constexpr bool kLittle = std::endian::native == std::endian::little;

void store32(unsigned char* b, std::uint32_t u) {
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}

void store64(unsigned char* b, std::uint64_t u) {
    for (int k = 0; k < 8; ++k) b[k] = static_cast<unsigned char>(u >> (8 * k));
}

std::uint32_t load32(const unsigned char* b) {
    // Each byte is widened before its shift; left as a promoted int, a shift by 24 could run into
    // the sign bit.
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

std::uint64_t load64(const unsigned char* b) {
    std::uint64_t u = 0;
    for (int k = 7; k >= 0; --k) u = u << 8 | b[k];
    return u;
}

}  // namespace

// ---- RecordWriter ----------------------------------------------------------

bool RecordWriter::open(const std::string& path, bool append) {
    close();
    // Set after close(), which may have made it false for the previous file.
    ok_ = true;
    buf_.clear();
    fp_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    return fp_ != nullptr;
}

bool RecordWriter::open_truncated(const std::string& path, std::uint64_t size) {
    close();
    ok_ = true;
    buf_.clear();
    std::error_code ec;
    // A missing file stops here; the append mode below would create it.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t have = std::filesystem::file_size(path, ec);
    // resize_file would lengthen a shorter file, so a larger size is refused. size has to fall
    // between two records, or a reader cannot find those appended after it.
    if (ec || size > have) return false;
    std::filesystem::resize_file(path, size, ec);
    if (ec) return false;
    fp_ = std::fopen(path.c_str(), "ab");
    return fp_ != nullptr;
}

RecordWriter& RecordWriter::put(std::int32_t v) {
    const std::size_t n = buf_.size();
    buf_.resize(n + 4);
    // The address is taken after the resize, which may move the buffer.
    store32(buf_.data() + n, static_cast<std::uint32_t>(v));
    return *this;
}

RecordWriter& RecordWriter::put(double v) {
    const std::size_t n = buf_.size();
    buf_.resize(n + 8);
    store64(buf_.data() + n, std::bit_cast<std::uint64_t>(v));
    return *this;
}

RecordWriter& RecordWriter::put(std::span<const std::int32_t> v) {
    const std::size_t n = buf_.size();
    buf_.resize(n + 4 * v.size());
    unsigned char* b = buf_.data() + n;
    if constexpr (kLittle) {
        // An empty span may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!v.empty()) std::memcpy(b, v.data(), 4 * v.size());
    } else {
        for (std::int32_t x : v) {
            store32(b, static_cast<std::uint32_t>(x));
            b += 4;
        }
    }
    return *this;
}

RecordWriter& RecordWriter::put(std::span<const double> v) {
    const std::size_t n = buf_.size();
    buf_.resize(n + 8 * v.size());
    unsigned char* b = buf_.data() + n;
    if constexpr (kLittle) {
        if (!v.empty()) std::memcpy(b, v.data(), 8 * v.size());
    } else {
        for (double x : v) {
            store64(b, std::bit_cast<std::uint64_t>(x));
            b += 8;
        }
    }
    return *this;
}

RecordWriter& RecordWriter::put_text(std::string_view s, std::size_t n) {
    const std::size_t at = buf_.size();
    const std::size_t k = std::min(s.size(), n);
    // With n = 4, "ab" is stored as ab and two blanks, and "abcdef" as abcd.
    buf_.resize(at + n, static_cast<unsigned char>(' '));
    if (k > 0) std::memcpy(buf_.data() + at, s.data(), k);
    return *this;
}

// Whatever the result, the gathered data is gone afterwards. A record with no data is valid and
// takes 8 bytes.
bool RecordWriter::end_record() {
    if (fp_ == nullptr) {
        buf_.clear();
        return false;
    }
    const std::size_t n = buf_.size();
    if (n > kMaxRecord) {
        // Too long for its length field; release the oversized buffer.
        std::vector<unsigned char>().swap(buf_);
        ok_ = false;
        return false;
    }
    unsigned char len[4];
    store32(len, static_cast<std::uint32_t>(n));
    bool done = std::fwrite(len, 1, 4, fp_) == 4;
    if (done && n > 0) done = std::fwrite(buf_.data(), 1, n, fp_) == n;
    if (done) done = std::fwrite(len, 1, 4, fp_) == 4;
    buf_.clear();  // keeps the capacity for the next record
    if (!done) ok_ = false;
    return done;
}

bool RecordWriter::flush() {
    // ferror also reports an error left on the stream by an earlier write.
    if (fp_ != nullptr && (std::fflush(fp_) != 0 || std::ferror(fp_))) ok_ = false;
    return !failed();
}

bool RecordWriter::close() {
    if (fp_ != nullptr) {
        if (std::fflush(fp_) != 0 || std::ferror(fp_)) ok_ = false;
        if (std::fclose(fp_) != 0) ok_ = false;
        fp_ = nullptr;
    }
    // Values put since the last end_record are discarded, not written.
    buf_.clear();
    return ok_;
}

// ---- RecordReader ----------------------------------------------------------

bool RecordReader::open(const std::string& path) {
    close();
    fp_ = std::fopen(path.c_str(), "rb");
    return fp_ != nullptr;
}

bool RecordReader::fail(const char* what) {
    broken_ = true;
    rec_.clear();
    pos_ = 0;
    // An error of the stream takes the place of what, since a failed read otherwise looks like a
    // file cut short.
    error_ = std::string(fp_ != nullptr && std::ferror(fp_) ? "read error" : what) +
             " in the record at byte " + std::to_string(start_);
    return false;
}

bool RecordReader::next_record() {
    rec_.clear();
    pos_ = 0;
    if (fp_ == nullptr) {
        error_ = "file not open";
        return false;
    }
    // Leaves before error_ is cleared, so the message of the first failure is still there on later
    // calls.
    if (broken_ || at_end_) return false;
    error_.clear();
    start_ = offset_;

    unsigned char len[4];
    const std::size_t got = std::fread(len, 1, 4, fp_);
    if (got == 0 && !std::ferror(fp_)) {
        // The end counts as regular only when not one byte of a new length was read; error_ is
        // empty then, unlike after a damaged record.
        at_end_ = true;
        return false;
    }
    if (got < 4) return fail("truncated record length");
    const auto n = static_cast<std::int32_t>(load32(len));
    if (n < 0) return fail("negative record length");

    // Read in growing steps so that a damaged length cannot make the reader
    // allocate much more than the file holds.
    const auto want = static_cast<std::size_t>(n);
    std::size_t have = 0;
    while (have < want) {
        // Steps start at 1 MiB and then double what is held: a record of 5 MiB is read in steps of
        // 1, 1, 2 and 1 MiB.
        const std::size_t step = std::min(want - have, std::max<std::size_t>(have, 1 << 20));
        rec_.resize(have + step);
        const std::size_t r = std::fread(rec_.data() + have, 1, step, fp_);
        have += r;
        if (r < step) return fail("truncated record data");
    }

    unsigned char trail[4];
    if (std::fread(trail, 1, 4, fp_) < 4) return fail("truncated record trailer");
    if (std::memcmp(trail, len, 4) != 0) return fail("record trailer does not match its length");
    // Moves only past a record that checked out; 12 bytes of data move it by 20.
    offset_ += 8 + want;
    return true;
}

// A failed take moves nothing and leaves broken_ alone, so a shorter get or the next record can
// still follow.
bool RecordReader::take(void* dst, std::size_t n) {
    if (n > remaining()) {
        error_ = "read past the end of the record at byte " + std::to_string(start_);
        return false;
    }
    if (n > 0) std::memcpy(dst, rec_.data() + pos_, n);
    pos_ += n;
    return true;
}

bool RecordReader::get(std::int32_t& v) {
    unsigned char b[4];
    if (!take(b, 4)) return false;
    v = static_cast<std::int32_t>(load32(b));
    return true;
}

bool RecordReader::get(double& v) {
    unsigned char b[8];
    if (!take(b, 8)) return false;
    v = std::bit_cast<double>(load64(b));
    return true;
}

bool RecordReader::get(std::span<std::int32_t> v) {
    // Dividing avoids an overflow of 4 * v.size(). Asking for one byte more than remains makes
    // take set its error and return before it uses the null pointer.
    if (v.size() > remaining() / 4) return take(nullptr, remaining() + 1);
    if constexpr (kLittle) return take(v.data(), 4 * v.size());
    // The check above covers the whole span, so these calls cannot fail and their results are not
    // needed.
    for (std::int32_t& x : v) get(x);
    return true;
}

bool RecordReader::get(std::span<double> v) {
    if (v.size() > remaining() / 8) return take(nullptr, remaining() + 1);
    if constexpr (kLittle) return take(v.data(), 8 * v.size());
    for (double& x : v) get(x);
    return true;
}

bool RecordReader::get_text(std::string& s, std::size_t n) {
    // n is already known to be too large, so take only sets the error, and s keeps its value.
    if (n > remaining()) return take(nullptr, n);
    s.assign(reinterpret_cast<const char*>(rec_.data() + pos_), n);
    pos_ += n;
    return true;
}

void RecordReader::rewind() {
    if (fp_ != nullptr) std::rewind(fp_);
    rec_.clear();
    pos_ = 0;
    offset_ = 0;
    start_ = 0;
    at_end_ = false;
    broken_ = false;
    error_.clear();
}

void RecordReader::close() {
    if (fp_ != nullptr) std::fclose(fp_);
    // Cleared before rewind(), which then resets the state without touching the closed stream.
    fp_ = nullptr;
    rewind();
}

}  // namespace korvan
