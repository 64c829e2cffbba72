#include "common/units.h"

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace korvan {

bool FileUnit::open(const std::string& path, OpenMode mode) {
    close();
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

bool FileUnit::read(std::string& line) {
    line.clear();
    read_error_ = false;
    if (fp_ == nullptr) return false;
    if (!last_was_read_) {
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
        line.push_back(static_cast<char>(c));
        c = std::fgetc(fp_);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (c == EOF) std::clearerr(fp_);
    return true;
}

void FileUnit::rewind() {
    if (fp_ == nullptr) return;
    std::fflush(fp_);
    std::rewind(fp_);
    last_was_read_ = true;
}

void FileUnit::to_end() {
    if (fp_ == nullptr) return;
    std::fseek(fp_, 0, SEEK_END);
    last_was_read_ = false;
}

void FileUnit::flush() {
    if (fp_ != nullptr) std::fflush(fp_);
}

void FileUnit::close(bool remove_file) {
    if (fp_ == nullptr) return;
    std::fclose(fp_);
    fp_ = nullptr;
    if (remove_file) std::remove(path_.c_str());
    last_was_read_ = false;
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
    if (!slot) slot = std::make_unique<FileUnit>();
    return *slot;
}

void close_all_units() {
    for (auto& u : table())
        if (u) u->close();
}

}  // namespace korvan
