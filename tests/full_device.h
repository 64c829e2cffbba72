// The system's full device, for tests of writes that fail. A test relies on
// it only when /dev/full is a character device that refuses writes; anything
// else (missing, or replaced by a regular file) skips the test with the reason.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace korvan::testing {

inline constexpr const char* kFullDevice = "/dev/full";

// Empty when `path` is a full device; otherwise why not. Nothing is written
// unless the name is a character device.
inline std::string full_device_unusable(const std::string& path = kFullDevice) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "no " + path;
    if (!S_ISCHR(st.st_mode)) return path + " is not a character device";
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return path + " cannot be opened for writing";
    const char c = 0;
    const ssize_t n = ::write(fd, &c, 1);
    const int err = errno;
    ::close(fd);
    if (n >= 0 || err != ENOSPC) return path + " accepts writes";
    return {};
}

}  // namespace korvan::testing

// Skips the current test unless /dev/full is a full device.
#define KORVAN_REQUIRE_FULL_DEVICE()                                                   \
    do {                                                                               \
        const std::string korvan_full_why = ::korvan::testing::full_device_unusable(); \
        if (!korvan_full_why.empty()) GTEST_SKIP() << korvan_full_why;                 \
    } while (false)
