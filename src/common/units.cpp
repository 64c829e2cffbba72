/*
 * Keeps up to 100 sequential text files in a table indexed by unit number, each wrapped around one
 * C stream. Reads and writes share the stream's position, and last_was_read_ records which
 * direction was used last, so that a switch repositions the stream before the other kind of call.
 * Units are created closed on first use, and a closed unit ignores writes and fails reads. Write
 * errors are not reported by the write calls but through failed() and close().
 */
#include "common/units.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace korvan {

bool FileUnit::open(const std::string& path, OpenMode mode) {
    close();
    // A file that must exist is read as a file of records: a directory, a
    // device or a pipe in its place (which may never end, or block the open
    // itself) is refused like a missing file.
    if (mode == OpenMode::Old || mode == OpenMode::OldRW) {
        // The error_code overload does not throw: a path that cannot be examined gives false and
        // is refused too.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return false;
    }
    const char* how = "r";
    switch (mode) {
        case OpenMode::Replace:
            how = "w+";
            break;
        case OpenMode::Old:
            how = "r";
            break;
        case OpenMode::OldRW:
            how = "r+";
            break;
        case OpenMode::Append:
            how = "a+";
            break;
    }
    fp_ = std::fopen(path.c_str(), how);
    if (fp_ == nullptr) return false;
    path_ = path;
    last_was_read_ = false;
    read_error_ = false;
    records_read_ = 0;
    return true;
}

void FileUnit::write(std::string_view record) {
    if (fp_ == nullptr) return;
    if (last_was_read_) {
        std::fseek(fp_, 0, SEEK_END);
        last_was_read_ = false;
    }
    std::fwrite(record.data(), 1, record.size(), fp_);
    std::fputc('\n', fp_);
}

void FileUnit::write(const std::vector<std::string>& records) {
    for (const auto& r : records) write(r);
}

void FileUnit::write_records(std::string_view text) {
    if (fp_ == nullptr) return;
    if (last_was_read_) {
        std::fseek(fp_, 0, SEEK_END);
        last_was_read_ = false;
    }
    std::fwrite(text.data(), 1, text.size(), fp_);
}

bool FileUnit::read(std::string& line, std::size_t max_len) {
    line.clear();
    // One character more than asked for is kept, so that the line end's
    // carriage return of a record of exactly max_len characters is recognised.
    const std::size_t keep = max_len < std::string::npos ? max_len + 1 : max_len;
    // The guard above matters because npos + 1 would wrap to 0 and keep no characters at all. With
    // max_len 80, 81 characters are kept: 80 of data and a possible carriage return.
    read_error_ = false;
    if (fp_ == nullptr) return false;
    if (!last_was_read_) {
        // C requires a flush or a reposition between output and input on one stream; the zero seek
        // leaves the position where it was.
        std::fflush(fp_);
        std::fseek(fp_, 0, SEEK_CUR);
        last_was_read_ = true;
    }
    int c = std::fgetc(fp_);
    if (c == EOF) {
        read_error_ = std::ferror(fp_) != 0;
        std::clearerr(fp_);
        return false;
    }
    while (c != EOF && c != '\n') {
        if (line.size() < keep) line.push_back(static_cast<char>(c));
        c = std::fgetc(fp_);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > max_len) line.resize(max_len);
    // A last line without a newline still counts as a record; the next call reports the end.
    if (c == EOF) std::clearerr(fp_);
    ++records_read_;
    return true;
}

void FileUnit::rewind() {
    if (fp_ == nullptr) return;
    std::fflush(fp_);
    std::rewind(fp_);
    // Marked as reading so that a write straight after the rewind goes to the end instead of over
    // the first record.
    last_was_read_ = true;
    records_read_ = 0;
}

void FileUnit::to_end() {
    if (fp_ == nullptr) return;
    std::fseek(fp_, 0, SEEK_END);
    last_was_read_ = false;
}

void FileUnit::flush() {
    if (fp_ != nullptr) std::fflush(fp_);
}

long long FileUnit::written_length() {
    if (fp_ == nullptr) return -1;
    if (!last_was_read_) return std::ftell(fp_);
    // The position may lie inside the file after reads, so it is saved and restored for the next
    // read to continue there.
    const long at = std::ftell(fp_);
    std::fseek(fp_, 0, SEEK_END);
    const long end = std::ftell(fp_);
    std::fseek(fp_, at, SEEK_SET);
    return end;
}

bool FileUnit::cut_to(long long length) {
    if (fp_ == nullptr || length < 0) return false;
    // ftruncate acts on the descriptor, so buffered records must reach the file first or they
    // would land after the cut.
    if (std::fflush(fp_) != 0) return false;
    const bool cut = ftruncate(fileno(fp_), static_cast<off_t>(length)) == 0;
    std::fseek(fp_, 0, SEEK_END);
    last_was_read_ = false;
    return cut;
}

bool FileUnit::failed() const {
    return fp_ != nullptr && std::ferror(fp_) != 0;
}

bool FileUnit::close(bool remove_file) {
    if (fp_ == nullptr) return true;
    const bool ok = std::ferror(fp_) == 0 && std::fflush(fp_) == 0;
    // Closed even when the flush failed, so the stream is released in every case.
    const bool closed = std::fclose(fp_) == 0;
    fp_ = nullptr;
    if (remove_file) std::remove(path_.c_str());
    last_was_read_ = false;
    return ok && closed;
}

namespace {
std::array<std::unique_ptr<FileUnit>, 100>& table() {
    static std::array<std::unique_ptr<FileUnit>, 100> units;
    return units;
}
}  // namespace

FileUnit& unit(int number) {
    if (number < 0 || number >= 100) throw std::out_of_range("unit number");
    auto& slot = table()[static_cast<std::size_t>(number)];
    // Slots are never emptied, so a returned reference stays valid after the unit is closed or
    // reopened.
    if (!slot) slot = std::make_unique<FileUnit>();
    return *slot;
}

void close_all_units() {
    for (auto& u : table())
        if (u) u->close();
}

}  // namespace korvan
