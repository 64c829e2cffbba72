// Combination of the error states on a one-process run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/message_fixture.h"
#include "parallel/mpiKorvan.h"
#include "state/mpivars.h"
#include "state/run_flags.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

// Runs the error reductions as the root of a one-process run. Message records go to the base
// fixture's file and report lines to a temporary file on UNIT_OUT, so a test can check both, and
// the captured screen, separately.
class ReduceTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        // The base set-up resets the state, so it must come before the process identity is set.
        MessageFileTest::SetUp();
        PROCINDEX = 0;
        PROCCOUNT = 1;
        ISROOT = true;
        ISNOTROOT = false;
        out_path_ = temp_path("out");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
    }
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        FATAL = false;
        RUNERR = false;
        MessageFileTest::TearDown();
    }
    std::vector<std::string> report() {
        // The file is read back through its path, so lines still buffered in the unit must be
        // written out first.
        unit(UNIT_OUT).flush();
        return testing::file_lines(out_path_);
    }
    std::string out_path_;
};

TEST_F(ReduceTest, OwnFatalErrorIsNamed) {
    FATAL = true;
    ::testing::internal::CaptureStdout();
    // The flag stays set, and the error is told in three places: a message record, the output file
    // and the screen.
    MPIREDUCEFATAL();
    const std::string screen = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(FATAL);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].substr(0, 2), "MP");
    EXPECT_EQ(recs[0].substr(3, 4), "E901");
    EXPECT_EQ(recs[0].substr(16, 6), "ReducF");
    // The detail field closes the record with the rank of the failing process, right-justified in
    // 12 characters.
    EXPECT_EQ(recs[0].substr(recs[0].size() - 12), "           0");
    const std::vector<std::string> expected = {" *** Fatal Error Occurred in MPI Process    0"};
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(screen, expected[0] + "\n");
}

TEST_F(ReduceTest, NoErrorNothingReported) {
    ::testing::internal::CaptureStdout();
    MPIREDUCEFATAL();
    MPIREDUCERUNERR();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(FATAL);
    EXPECT_FALSE(RUNERR);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(report().empty());
}

TEST_F(ReduceTest, OwnRunErrorIsNotReportedAgain) {
    // Unlike a fatal error, a run error of the process itself adds no E901 record and does not
    // raise FATAL.
    RUNERR = true;
    ::testing::internal::CaptureStdout();
    MPIREDUCERUNERR();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(RUNERR);
    EXPECT_FALSE(FATAL);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(report().empty());
}

}  // namespace
}  // namespace korvan
