// A fixture with a fresh message scratch file and the model state reset, for
// tests of routines that report through ERRHDL.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "model_state_fixture.h"
#include "state/unit_table.h"

namespace korvan::testing {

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

class MessageFileTest : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        msg_path_ = temp_path("msg");
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
    }
    void TearDown() override {
        unit(UNIT_MSGTMP).close(true);
        ModelStateTest::TearDown();
    }

    // The records of the scratch file so far.
    std::vector<std::string> records() {
        unit(UNIT_MSGTMP).flush();
        return file_lines(msg_path_);
    }
    // The records so far, each as brief() gives it.
    std::vector<std::string> messages() {
        std::vector<std::string> m;
        for (const auto& r : records()) m.push_back(brief(r));
        return m;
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
