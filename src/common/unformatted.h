// Unformatted sequential records (restart file, binary POSTFILE, PLIXFILE).
//
// Framing: each record is a 4-byte little-endian length n, n bytes of data and
// the same 4-byte length again. Items are 4-byte integers, 8-byte reals and
// fixed-length texts, in the order written, all little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

class RecordWriter {
  public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    ~RecordWriter() { close(); }

    // Creates or replaces the file (append = true keeps it and writes after it).
    bool open(const std::string& path, bool append = false);
    // Opens an existing file, keeps its first size bytes, drops the rest and
    // writes after them (a result file resumed from a record boundary that
    // RecordReader::record_offset() gave).
    bool open_truncated(const std::string& path, std::uint64_t size);
    bool is_open() const { return fp_ != nullptr; }

    // Items of the record being built.
    RecordWriter& put(std::int32_t v);
    RecordWriter& put(double v);
    RecordWriter& put(std::span<const std::int32_t> v);
    RecordWriter& put(std::span<const double> v);
    // A text of exactly n characters (padded with blanks or cut).
    RecordWriter& put_text(std::string_view s, std::size_t n);

    // Writes the record built so far with its framing. False on a write error,
    // or when the record is longer than 2^31 - 1 bytes (nothing is written).
    bool end_record();
    // Puts the records written so far on disk; false when a write failed.
    bool flush();
    // Closes the file; false when any write since open failed.
    bool close();
    // True when a write since the open failed.
    bool failed() const { return !ok_ || (fp_ != nullptr && std::ferror(fp_) != 0); }

  private:
    std::FILE* fp_ = nullptr;
    std::vector<unsigned char> buf_;
    bool ok_ = true;
};

class RecordReader {
  public:
    RecordReader() = default;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    ~RecordReader() { close(); }

    bool open(const std::string& path);
    bool is_open() const { return fp_ != nullptr; }

    // Reads the next record. False at the end of the file (at_end() true) or on
    // a truncated or mismatched record (error() tells which; every later call
    // fails too, until rewind()).
    bool next_record();
    bool at_end() const { return at_end_; }

    // Items of the current record, in order. False, with error() set, when the
    // record holds fewer bytes than asked for (nothing is taken).
    bool get(std::int32_t& v);
    bool get(double& v);
    bool get(std::span<std::int32_t> v);
    bool get(std::span<double> v);
    bool get_text(std::string& s, std::size_t n);
    // Bytes of the current record not yet taken.
    std::size_t remaining() const { return rec_.size() - pos_; }

    // The byte offset in the file at which the current record begins; after
    // the end of the file, the length of the file.
    std::uint64_t record_offset() const { return start_; }

    const std::string& error() const { return error_; }
    void rewind();
    void close();

  private:
    bool take(void* dst, std::size_t n);
    bool fail(const char* what);
    std::FILE* fp_ = nullptr;
    std::vector<unsigned char> rec_;
    std::size_t pos_ = 0;
    std::uint64_t offset_ = 0;  // of the next byte to read
    std::uint64_t start_ = 0;
    bool at_end_ = false;
    bool broken_ = false;
    std::string error_;
};

}  // namespace korvan
