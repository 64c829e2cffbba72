// The unit table's files: what an existing file must be, and records cut on reading.
#include "common/units.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace korvan {
namespace {

TEST(FileUnit, OldFileMustBeARegularFile) {
    FileUnit u;
    EXPECT_FALSE(u.open(std::filesystem::temp_directory_path().string(), OpenMode::Old));
    EXPECT_FALSE(u.open("/dev/null", OpenMode::Old));
    EXPECT_FALSE(u.open("/dev/null", OpenMode::OldRW));
    EXPECT_FALSE(u.is_open());
    EXPECT_TRUE(u.open("/dev/null", OpenMode::Append));  // output may go to a device
}

TEST(FileUnit, ReadKeepsAtMostMaxLenCharactersOfARecord) {
    const testing::ScopedTempDir dir;
    const std::string path = dir.file("units.tmp");
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(100000, 'x') << "\nabcd\r\nabc\r\nab\r\n" << std::string(5, '\0');
    }
    FileUnit u;
    ASSERT_TRUE(u.open(path, OpenMode::Old));
    std::vector<std::string> got;
    for (std::string line; u.read(line, 3);) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"xxx", "abc", "abc", "ab", std::string(3, '\0')}));
    u.close(true);
}

}  // namespace
}  // namespace korvan
