// A fresh temporary directory for the files of one test, removed with
// everything in it when the helper goes out of scope.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace korvan::testing {

class ScopedTempDir {
  public:
    // The directory name starts with the current test's name, so a directory
    // left by a crashed run says where it came from.
    ScopedTempDir() {
        std::string name = "korvan";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += "_" + std::string(info->test_suite_name()) + "_" + info->name();
        }
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        std::string pattern =
            (std::filesystem::temp_directory_path() / (name.substr(0, 120) + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory " << pattern;
            return;
        }
        dir_ = pattern;
    }
    ~ScopedTempDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // The path of a file of the given name inside the directory.
    std::string file(std::string_view name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace korvan::testing
