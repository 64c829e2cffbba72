// The full-device check of the write-failure tests: only a character device
// that refuses writes passes, and a look-alike is left as it was.
#include "full_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace korvan::testing {
namespace {

TEST(FullDevice, OnlyACharacterDeviceThatRefusesWritesPasses) {
    ScopedTempDir dir;
    const std::string file = dir.file("full");
    std::ofstream(file) << "kept";
    EXPECT_EQ(full_device_unusable(file), file + " is not a character device");
    EXPECT_EQ(std::filesystem::file_size(file), 4u);

    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(full_device_unusable(fifo), fifo + " is not a character device");

    EXPECT_EQ(full_device_unusable(dir.file("missing")), "no " + dir.file("missing"));
    EXPECT_EQ(full_device_unusable("/dev/null"), "/dev/null accepts writes");
}

}  // namespace
}  // namespace korvan::testing
