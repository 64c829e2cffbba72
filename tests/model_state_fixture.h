// The fixture of every test that touches the model state: the state starts
// and ends at its initial values, so tests run in one process in any order,
// and the test's files go to a temporary directory removed afterwards. While
// the test runs, TMPDIR names that directory, so the temporary files of its
// child processes (death tests, mpiexec runs) are removed with it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "state/model_state.h"
#include "temp_dir.h"

namespace korvan::testing {

class ModelStateTest : public ::testing::Test {
  protected:
    ModelStateTest() {
        if (const char* t = ::getenv("TMPDIR")) saved_tmpdir_ = t;
        ::setenv("TMPDIR", tmp_.path().c_str(), 1);
    }
    ~ModelStateTest() override {
        if (saved_tmpdir_) {
            ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    void SetUp() override { reset_model_state(); }
    void TearDown() override { reset_model_state(); }

    // A file in the test's temporary directory.
    std::string temp_path(const std::string& stem) const { return tmp_.file(stem + ".tmp"); }

  private:
    ScopedTempDir tmp_;
    std::optional<std::string> saved_tmpdir_;
};

}  // namespace korvan::testing
