// The fixture of every test that touches the model state: the state starts
// and ends at its initial values, so tests run in one process in any order,
// and the test's files go to a temporary directory removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "main/model_state.h"
#include "temp_dir.h"

namespace korvan::testing {

class ModelStateTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_model_state(); }
    void TearDown() override { reset_model_state(); }

    // A file in the test's temporary directory.
    std::string temp_path(const std::string& stem) const { return tmp_.file(stem + ".tmp"); }

  private:
    ScopedTempDir tmp_;
};

}  // namespace korvan::testing
