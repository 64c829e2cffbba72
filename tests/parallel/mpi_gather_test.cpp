// The result exchanges and the message merge on several processes. The
// MpiExchanges tests start this binary under mpiexec on 3 processes and judge
// each child test by the exit status; run alone, the child tests skip.
#include <gtest/gtest.h>
#include <mpi.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "main/message_fixture.h"
#include "main/messages.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/message_state.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"
#include "temp_dir.h"

namespace korvan {
namespace {

constexpr int PROCS = 3;

class ChildOnSeveralProcesses : public testing::MessageFileTest {
  protected:
    // The state is reset first: the reset would undo the process identity
    // that MPI start-up sets.
    void SetUp() override {
        MessageFileTest::SetUp();
        ::testing::internal::CaptureStdout();
        MPIINITIALIZE(0, nullptr);
        ::testing::internal::GetCapturedStdout();
        if (PROCCOUNT != PROCS) {
            // Started by MpiExchanges, a wrong process count fails.
            if (::getenv("KORVAN_TWO_PROCESSES") != nullptr) FAIL() << "not on " << PROCS;
            GTEST_SKIP() << "runs under " << PROCS << " processes";
        }
    }
    // MPI is shut down at the end of the binary (mpi_env_test.cpp), so that
    // the tests can run one after another in one start of it.
    void deal(int nrec, bool dispatcher) {
        NUMREC = nrec;
        rootDispatcher = dispatcher;
        LASTSPLIT = -1;
        ::testing::internal::CaptureStdout();
        MPIINITIALIZEKORVAN();
        ::testing::internal::GetCapturedStdout();
    }
    static bool owns(int irec) {
        for (int k = 1; k <= NRECPROC; ++k)
            if (RECLIST(k) == irec) return true;
        return false;
    }
};

// The value of receptor r at column c (all other indices together) in hour
// h, negative for every other receptor.
double synthetic(int r, std::int64_t c, int h) {
    const double v = r * 1000.0 + static_cast<double>(c) + h * 0.125;
    return r % 2 == 0 ? v : -v;
}

// Fills the array as one process computing every receptor would: the owner's
// rows with the synthetic values, the rows of other processes' receptors with
// a larger value, as the hour's background would leave them there.
template <int R>
void fill(Array<double, R>& a, int h, bool (*owns)(int)) {
    const std::int64_t rows = a.extent(1);
    const std::int64_t cols = static_cast<std::int64_t>(a.size()) / rows;
    for (std::int64_t c = 0; c < cols; ++c)
        for (int r = 1; r <= rows; ++r)
            a.data()[c * rows + r - 1] = owns(r) ? synthetic(r, c, h) : 5.0e6 + r;
}

// Counts the elements of the root's array that differ from the one-process values.
template <int R>
int wrong_on_root(const Array<double, R>& a, int h) {
    if (!ISROOT) return 0;
    int wrong = 0;
    const std::int64_t rows = a.extent(1);
    const std::int64_t cols = static_cast<std::int64_t>(a.size()) / rows;
    for (std::int64_t c = 0; c < cols; ++c)
        for (int r = 1; r <= rows; ++r)
            if (a.data()[c * rows + r - 1] != synthetic(r, c, h)) ++wrong;
    return wrong;
}

TEST_F(ChildOnSeveralProcesses, GathersGiveTheRootEveryOwnersValues) {
    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher ? "dispatcher" : "no dispatcher");
        // 7 receptors: every process holds some, and with the dispatcher one
        // worker holds fewer than RECCHUNK.
        deal(7, dispatcher);
        NUMGROUP = 2;
        NUMAVPER = 3;
        NUMOTYP = 2;
        ASSERT_TRUE(AVEVAL.allocate(7, 2, 3, 2));
        ASSERT_TRUE(ANNVAL.allocate(7, 2, 2));
        ASSERT_TRUE(SUMANN.allocate(7, 2, 2));
        ASSERT_TRUE(SHVALS.allocate(7, 2, 4, 24, 2));
        ASSERT_TRUE(SUMHNH.allocate(7, 2, 1));

        // Two hours: the buffer made in the first is kept for the second.
        const double* buffer = nullptr;
        for (int h = 1; h <= 2; ++h) {
            fill(AVEVAL, h, owns);
            const Array<double, 4> before = AVEVAL;
            HRSPROC = 718 + h;  // the second hour enters the barrier
            MPIREDUCEHRLOOP();
            EXPECT_EQ(wrong_on_root(AVEVAL, h), 0);
            if (ISNOTROOT) {
                EXPECT_TRUE(std::equal(AVEVAL.begin(), AVEVAL.end(), before.begin()));
            }
            if (h == 1) buffer = AVEBUF.data();
            EXPECT_EQ(AVEBUF.data(), buffer);
        }
        EXPECT_FALSE(RUNERR);

        fill(ANNVAL, 3, owns);
        fill(SUMANN, 4, owns);
        fill(SHVALS, 5, owns);
        // The root's SUMHNH is complete already; the others' copies are not.
        SUMHNH.fill(ISROOT ? -2.5 : 7.0);
        MPIREDUCEOUTPUT();
        EXPECT_EQ(wrong_on_root(ANNVAL, 3), 0);
        EXPECT_EQ(wrong_on_root(SUMANN, 4), 0);
        EXPECT_EQ(wrong_on_root(SHVALS, 5), 0);
        if (ISROOT) {
            EXPECT_EQ(SUMHNH(7, 2, 1), -2.5);
        }

        fill(ANNVAL, 6, owns);
        DO_PERIOD = true;
        MPIREDUCERSDUMP();
        EXPECT_EQ(wrong_on_root(ANNVAL, 6), 0);
        DO_PERIOD = false;

        // Before a dump of an ANNUAL design-value run with SEASONHR: the
        // owners' ANNVAL, SUMANN and SHVALS; the root's complete SUMHNH kept
        // (a maximum would lift its negative values to the others' zeros).
        fill(ANNVAL, 7, owns);
        fill(SUMANN, 8, owns);
        fill(SHVALS, 9, owns);
        SUMHNH.fill(ISROOT ? -2.5 : 0.0);
        DO_ANNUAL = DO_SEASONHR = NO2_1HR = true;
        NHIVAL = 1;
        MPIREDUCERSDUMP();
        EXPECT_EQ(wrong_on_root(ANNVAL, 7), 0);
        EXPECT_EQ(wrong_on_root(SUMANN, 8), 0);
        EXPECT_EQ(wrong_on_root(SHVALS, 9), 0);
        if (ISROOT) {
            EXPECT_EQ(SUMHNH(3, 1, 1), -2.5);
        }
        DO_ANNUAL = DO_SEASONHR = NO2_1HR = false;
        NHIVAL = 0;
        EXPECT_FALSE(RUNERR);
        EXPECT_FALSE(FATAL);
    }
}

// The detail of a message record, trimmed.
std::string detail_of(const std::string& r) {
    return std::string(trim(r.substr(74, 12)));
}

// Process 2 runs twelve agreements ahead of the root (which starts only when
// told so) while process 1 reports an error at agreement 6: process 2 learns
// of the stop later and returns to its state there, so that every process
// ends with the messages, record number, hour count and error flags of
// agreement 6, and the root with the rows of hour 6.
TEST_F(ChildOnSeveralProcesses, ProcessAheadOfAStopReturnsToItsStateThere) {
    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher ? "dispatcher" : "no dispatcher");
        deal(7, dispatcher);
        NUMGROUP = 2;
        NUMAVPER = 3;
        NUMOTYP = 2;
        AVEBUF.deallocate();
        ASSERT_TRUE(AVEVAL.allocate(7, 2, 3, 2));
        MPIHOURSTART();
        int last = -1;
        for (int i = 0; i < 20; ++i) {
            last = i;
            LINENO = 100 + i;
            HRSPROC = i + 1;
            ERRHDL("MX", "HRLOOP", "I", "470", "hour-" + std::to_string(i));
            if (PROCINDEX == 1 && i == 6) ERRHDL("CN", "AREAIN", "E", "406", "Z1");
            fill(AVEVAL, i, owns);
            MPIREDUCEHRLOOP();
            if (ISROOT && i == 0) {
                int token = 0;
                MPI_Recv(&token, 1, MPI_INT, 2, 77, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                EXPECT_EQ(token, 12);
            }
            const bool stop = MPIHOURAGREE(FATAL);
            if (PROCINDEX == 2 && i == 12) {
                ASSERT_FALSE(stop);
                int token = i;
                MPI_Send(&token, 1, MPI_INT, 0, 77, MPI_COMM_WORLD);
            }
            if (stop) break;
        }
        MPIHOUREND();
        if (PROCINDEX == 2) {
            EXPECT_GT(last, 12);
        } else {
            EXPECT_EQ(last, 6);
        }
        EXPECT_EQ(LINENO, 106);
        EXPECT_EQ(HRSPROC, 7);
        EXPECT_EQ(FATAL, PROCINDEX == 1);
        EXPECT_EQ(FATALCOUNT, PROCINDEX == 1 ? 1 : 0);
        const std::vector<std::string> got = records();
        ASSERT_EQ(got.size(), PROCINDEX == 1 ? 8u : 7u);
        EXPECT_EQ(MSGSTAMPS.size(), got.size());
        EXPECT_EQ(detail_of(got[6]), "hour-6");
        EXPECT_EQ(wrong_on_root(AVEVAL, 6), 0);

        // The next loop starts afresh.
        unit(UNIT_MSGTMP).close();
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
        MSGSTAMPS.clear();
        FATAL = false;
        FATALCOUNT = 0;
    }
}

// Reports the messages of a run over receptors 1..nrec: a message of every
// process, a receptor loop with one information message of the same text at
// each odd receptor and a second message at receptor 4, a root-only message,
// a second loop with a message at every third receptor, and a closing
// message. With `all` the loops go over every receptor, as one process would.
void report_messages(int nrec, bool all) {
    auto loop = [&](auto body) {
        if (!all) return MPIRECEPTORLOOP(body);
        MPIBEGINRECEPTORS();
        for (IREC = 1; IREC <= nrec; ++IREC) body();
        MPIENDRECEPTORS();
    };
    ERRHDL("ME", "METEXT", "W", "460", "common-1");
    loop([] {
        if (IREC % 2 == 1) ERRHDL("CN", "PFRACT", "I", "405", "24013001");
        if (IREC == 4) ERRHDL("CN", "PCALC", "W", "410", "rec-" + std::to_string(IREC));
    });
    if (ISROOT) ERRHDL("OU", "MAXFIL", "W", "520", "root-only");
    loop([] {
        if (IREC % 3 == 0) ERRHDL("CN", "PCALC", "W", "410", "rec-" + std::to_string(IREC));
    });
    ERRHDL("ME", "METEXT", "W", "460", "common-2");
}

TEST_F(ChildOnSeveralProcesses, ReceptorMessagesJoinTheRootsSummaryInOrder) {
    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher ? "dispatcher" : "no dispatcher");
        // The one-process sequence of the same run.
        report_messages(8, true);
        const std::vector<std::string> expected = records();
        unit(UNIT_MSGTMP).close();
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
        MSGSTAMPS.clear();

        deal(8, dispatcher);
        report_messages(8, false);
        MPIMERGEMESSAGES();
        // Messages after the merge follow the merged records.
        ERRHDL("MP", "ReducF", "E", "901", "0");
        std::vector<std::string> got = records();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(detail_of(got.back()), "0");
        got.pop_back();
        if (ISROOT) {
            EXPECT_EQ(got, expected);
        } else {
            // The other processes keep their own messages.
            EXPECT_EQ(detail_of(got.front()), "common-1");
            EXPECT_LT(got.size(), expected.size());
        }

        unit(UNIT_MSGTMP).close();
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
        MSGSTAMPS.clear();
        MSGMERGED = false;
        RECSECTION = 0;
        FATAL = false;
    }
}

// The window of run-ahead agreements: the widest for rows of any usual size,
// narrowing so that the kept rows stay within their budget, never below the
// narrowest.
TEST(RunAheadWindow, NarrowsOnlyWhereTheKeptRowsPassTheirBudget) {
    const std::int64_t per_real = sizeof(double);
    const std::int64_t budget_rows = RUN_AHEAD_BYTES / per_real;  // reals in the budget
    struct Case {
        std::int64_t rows;
        int window;
    };
    for (const Case c : {Case{0, RUN_AHEAD_MAX}, Case{1, RUN_AHEAD_MAX},
                         Case{250 * 12, RUN_AHEAD_MAX},
                         Case{budget_rows / RUN_AHEAD_MAX, RUN_AHEAD_MAX},
                         Case{budget_rows / RUN_AHEAD_MAX + 1, RUN_AHEAD_MAX - 1},
                         Case{budget_rows / 100, 100},
                         Case{budget_rows / RUN_AHEAD_MIN, RUN_AHEAD_MIN},
                         Case{budget_rows, RUN_AHEAD_MIN},
                         Case{std::int64_t{1} << 40, RUN_AHEAD_MIN}}) {
        SCOPED_TRACE(c.rows);
        const int w = run_ahead_window(c.rows);
        EXPECT_EQ(w, c.window);
        if (w > RUN_AHEAD_MIN) {
            EXPECT_LE(w * c.rows * per_real, RUN_AHEAD_BYTES);
        }
    }
}

TEST(MpiExchanges, OnThreeProcesses) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const testing::ScopedTempDir tmp;
    const std::string out = tmp.file("mpi.tmp");
    const std::string command = "KORVAN_TWO_PROCESSES=1 " + std::string(KORVAN_MPIEXEC) + " -n " +
                                std::to_string(PROCS) + " " + self +
                                " --gtest_filter='ChildOnSeveralProcesses.*' > " + out + " 2>&1";
    // A process left waiting would hang the run: the test's time limit ends it.
    const int status = std::system(command.c_str());
    std::string text;
    for (const auto& l : testing::file_lines(out)) text += l + "\n";
    // The outputs of the processes interleave: the exit status is what counts.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}

}  // namespace
}  // namespace korvan
