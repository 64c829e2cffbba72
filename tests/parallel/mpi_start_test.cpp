// Start-up, receptor dealing and shut-down of a one-process run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiModule.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/receptor_arrays.h"

namespace korvan {
namespace {

// Puts the global process identity and the receptor dealing back to one-process values after each
// test, since start-up and dealing leave their results there. There is no SetUp, so a test relies
// on this clean-up by the one before it.
class StartTest : public ::testing::Test {
  protected:
    void TearDown() override {
        PROCINDEX = 0;
        PROCCOUNT = 1;
        ISROOT = true;
        ISNOTROOT = false;
        rootDispatcher = false;
        PROCLABEL = std::string(100, ' ');
        WORKERNAME = std::string(127, ' ');
        WORKERNAMELEN = 0;
        STARTTIME = 0.0;
        NUMREC = 0;
        NRECPROC = 0;
        RECCHUNK = 0;
        RECLIST.deallocate();
        PROCNRECS.deallocate();
        PROCRECS.deallocate();
        // No receptor count equals -1, so the next dealing cannot be taken for one already done.
        LASTSPLIT = -1;
        SINGLEREC = false;
    }
};

// Only the exact word turns the dispatcher on, and with one process it is
// refused once per occurrence.
TEST_F(StartTest, IdentityAndDispatcherRefusal) {
    // Two of these match: the exact word and the one with trailing blanks. The wrong case and the
    // longer word do not, so two refusals are expected.
    std::vector<std::string> args = {"korvan",         "rootdispatcher", "rootDispatcherX",
                                     "rootDispatcher", "other",          "rootDispatcher  "};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged while argv is in use;
    // the closing null follows the C convention for argv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    ::testing::internal::CaptureStdout();
    MPIINITIALIZE(static_cast<int>(args.size()), argv.data());
    const std::string screen = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(PROCINDEX, 0);
    EXPECT_EQ(PROCCOUNT, 1);
    EXPECT_TRUE(ISROOT);
    EXPECT_FALSE(ISNOTROOT);
    EXPECT_FALSE(rootDispatcher);
    EXPECT_EQ(PROCLABEL, fixed(" MPI Index 0 of 1", 100));
    EXPECT_EQ(WORKERNAME.size(), 127u);
    EXPECT_GT(WORKERNAMELEN, 0);

    const std::string refusal =
        "Cannot make root MPI process data dispatcher only - not enough processes, MPI count =   "
        "1\n";
    // WORKERNAME is padded with blanks to 127 characters, but the screen line shows it trimmed.
    const std::string expected =
        " MPI: Index=  0, Count=  1, Worker=" + std::string(rtrim(WORKERNAME)) + "\n\n" + refusal +
        refusal;
    EXPECT_EQ(screen, expected);
}

TEST_F(StartTest, OneProcessComputesEveryReceptor) {
    NUMREC = 3;
    ::testing::internal::CaptureStdout();
    MPIINITIALIZEKORVAN();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Process   0 receptors: Count=     3 of Total=     3, First=     1, Last=     3\n"
              "From Root: Process   0 receptors: Count=     3 of Total=     3, First=     1, "
              "Last=     3\n");
    ASSERT_EQ(NRECPROC, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(RECLIST(i), i);

    // The count changes from 3 to 0, so the receptors are dealt again; with none held, the lines
    // leave out First and Last.
    NUMREC = 0;
    ::testing::internal::CaptureStdout();
    MPIINITIALIZEKORVAN();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Process   0 receptors: Count=     0 of Total=     0\n"
              "From Root: Process   0 receptors: Count=     0 of Total=     0\n");
    EXPECT_EQ(NRECPROC, 0);
}

// Shutting down twice and then stopping early must end the process with the
// status asked for, not with an MPI error.
TEST(StopTest, FinalizeIsIdempotentAndStopKeepsStatus) {
    // In this style the child runs the test binary afresh instead of continuing from a fork of a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so shutting down MPI there leaves this process
    // untouched; MPI cannot be started again once finalized. The empty pattern accepts any error
    // output, leaving the exit status to decide.
    EXPECT_EXIT(
        {
            MPIINITIALIZE(0, nullptr);
            MPIFINALIZE();
            MPIFINALIZE();
            MPISTOP(3);
        },
        ::testing::ExitedWithCode(3), "");
    // Here the statement stops without calling MPIINITIALIZE first, and the status must still come
    // through.
    EXPECT_EXIT(MPISTOP(4), ::testing::ExitedWithCode(4), "");
}

}  // namespace
}  // namespace korvan
