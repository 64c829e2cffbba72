// The table of open files, addressed by the fixed unit numbers of the model.
//
// A unit is a sequential formatted file: records are lines. Reading and writing
// share one position as in any sequential file, except that a write after reads
// goes to the end of the file, which is how every reader of the model's scratch
// files leaves them ("positioned after the last record").
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

enum class OpenMode {
    Replace,  // create, or truncate an existing file; read and write
    Old,      // the file must exist as a regular file; read only
    OldRW,    // the file must exist as a regular file; read and write, writes appended
    Append,   // create if missing, keep contents; writes appended
};

class FileUnit {
  public:
    FileUnit() = default;
    FileUnit(const FileUnit&) = delete;
    FileUnit& operator=(const FileUnit&) = delete;
    ~FileUnit() { close(); }

    // Opens the file; false when it cannot be opened (the unit stays closed).
    bool open(const std::string& path, OpenMode mode);
    bool is_open() const { return fp_ != nullptr; }
    const std::string& path() const { return path_; }

    // Writes one record (a line) or several. No-op on a closed unit.
    void write(std::string_view record);
    void write(const std::vector<std::string>& records);
    // Writes text that holds whole records, each ending in '\n'.
    void write_records(std::string_view text);
    // A buffer kept with the unit for formatting its records: a writer called
    // every hour allocates nothing once the buffer has grown to its records.
    std::string& record_buffer() { return buffer_; }

    // Reads the next record into line, without its line end. False at the end
    // of the file or on a closed unit. Characters beyond the first max_len of a
    // record are read past but not kept.
    bool read(std::string& line, std::size_t max_len = std::string::npos);
    // True when the last failed read was a read error rather than the end.
    bool read_error() const { return read_error_; }
    // Records read since the file was opened or rewound: the line number of
    // the record last read.
    long long records_read() const { return records_read_; }

    void rewind();
    // Positions after the last record, so the next write appends.
    void to_end();
    void flush();
    // The length in bytes of what has been written to the file, buffered
    // records included; -1 on a closed unit. The position is kept.
    long long written_length();
    // Cuts the file back to its first `length` bytes, as written before, and
    // positions after them. False when that failed or the unit is closed.
    bool cut_to(long long length);
    // True when a write to the unit has failed since it was opened (a full
    // disk, a file removed under the run); buffered records not yet on disk
    // are only judged by close().
    bool failed() const;
    // Closes the unit; with remove_file the file is deleted as well. False
    // when a write since the open failed, including the last records put on
    // disk by the close itself.
    bool close(bool remove_file = false);

  private:
    std::FILE* fp_ = nullptr;
    std::string path_;
    std::string buffer_;
    bool last_was_read_ = false;
    bool read_error_ = false;
    long long records_read_ = 0;
};

// The unit with this number (0 to 99). Units are created closed on first use.
FileUnit& unit(int number);

// Closes every open unit.
void close_all_units();

}  // namespace korvan
