// A fixture with a fresh message scratch file and the message and run state
// reset, for tests of routines that report through ERRHDL.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "main/modules.h"

namespace korvan::testing {

// A per-process temporary path (the tests run as concurrent processes).
inline std::string temp_path(const std::string& stem) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return (std::filesystem::temp_directory_path() /
            (stem + "_" + safe + "_" + std::to_string(::getpid()) + ".tmp"))
        .string();
}

// The lines of a file.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// A message record as "PW T CODE LINE MODULE DETAIL" with the columns trimmed.
inline std::string brief(const std::string& r) {
    EXPECT_EQ(r.size(), 86u) << r;
    if (r.size() < 86) return r;
    return r.substr(0, 2) + " " + r.substr(3, 1) + " " + r.substr(4, 3) + " " +
           std::string(trim(r.substr(7, 8))) + " " + std::string(trim(r.substr(16, 6))) + " " +
           std::string(trim(r.substr(74, 12)));
}

class MessageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FATAL = false;
        RUNERR = false;
        FATALCOUNT = ERRCOUNT = WRNCOUNT = INFCOUNT = CALMCOUNT = MISSCOUNT = 0;
        MSGDETAIL = std::string(12, ' ');
        LINENO = 0;
        PWAY = "  ";
        ISDATE = 0;
        IENDDATE = 2147123124;
        STARTEND_GIVEN = false;
        DO_INITFILE = false;
        DAYSEL.fill(1);
        DAYSELLP.fill(1);
        HDRLAT = std::string(10, ' ');
        msg_path_ = temp_path("msg");
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
    }
    void TearDown() override { unit(UNIT_MSGTMP).close(true); }

    // The records of the scratch file so far.
    std::vector<std::string> records() {
        unit(UNIT_MSGTMP).flush();
        return file_lines(msg_path_);
    }
    // The code fields (type and code, e.g. "E203") of the records so far.
    std::vector<std::string> codes() {
        std::vector<std::string> c;
        for (const auto& r : records()) c.push_back(r.substr(3, 4));
        return c;
    }

    std::string msg_path_;
};

}  // namespace korvan::testing
