// The dealing of receptors to the processes. The dealing exchanges nothing,
// so each process's view is computed here in one process by giving it the
// rank and process count of the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/allocate.h"
#include "model_state_fixture.h"
#include "parallel/mpiKorvan.h"
#include "state/array_limits.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"

namespace korvan {
namespace {

using Lists = std::vector<std::vector<int>>;

struct SplitCase {
    const char* name;
    int nrec;
    int procs;
    bool dispatcher;
    int chunk;
    Lists lists;  // receptors of ranks 0, 1, ...
};

class SplitTest : public testing::ModelStateTest {
  protected:
    // Deals as the process of `rank` and returns its screen lines.
    std::string deal_as(const SplitCase& c, int rank) {
        PROCCOUNT = c.procs;
        PROCINDEX = rank;
        ISROOT = rank == 0;
        ISNOTROOT = !ISROOT;
        rootDispatcher = c.dispatcher;
        NUMREC = c.nrec;
        LASTSPLIT = -1;
        ::testing::internal::CaptureStdout();
        MPIINITIALIZEKORVAN();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(SplitTest, ReceptorsGoRoundTheComputingProcesses) {
    const std::vector<SplitCase> cases = {
        {"10 receptors, 4 processes", 10, 4, false, 3, {{1, 5, 9}, {2, 6, 10}, {3, 7}, {4, 8}}},
        {"10 receptors, 4 processes, dispatcher", 10, 4, true, 4,
         {{}, {1, 4, 7, 10}, {2, 5, 8}, {3, 6, 9}}},
        {"3 receptors, 5 processes", 3, 5, false, 1, {{1}, {2}, {3}, {}, {}}},
        {"no receptors", 0, 3, false, 0, {{}, {}, {}}},
        {"one process", 4, 1, false, 4, {{1, 2, 3, 4}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int rank = 0; rank < c.procs; ++rank) {
            SCOPED_TRACE(rank);
            deal_as(c, rank);
            EXPECT_EQ(RECCHUNK, c.chunk);
            ASSERT_EQ(RECLIST.size(), static_cast<std::size_t>(c.chunk));
            std::vector<int> own(RECLIST.begin(), RECLIST.begin() + NRECPROC);
            EXPECT_EQ(own, c.lists[static_cast<std::size_t>(rank)]);
            for (int k = NRECPROC + 1; k <= RECCHUNK; ++k) EXPECT_EQ(RECLIST(k), 0);
            if (rank != 0) {
                EXPECT_FALSE(PROCNRECS.allocated());
                continue;
            }
            // The root's table holds every process's list.
            Lists table;
            for (int p = 1; p <= c.procs; ++p) {
                std::vector<int> l;
                for (int k = 1; k <= PROCNRECS(p); ++k) l.push_back(PROCRECS(p, k));
                table.push_back(l);
            }
            EXPECT_EQ(table, c.lists);
        }
    }
}

TEST_F(SplitTest, ScreenLinesOfTheRootAndOfAWorker) {
    const SplitCase c{"dispatcher", 10, 3, true, 5, {}};
    EXPECT_EQ(deal_as(c, 0),
              "Process   0 receptors: Count=     0 of Total=    10\n"
              "From Root: Process   0 receptors: Count=     0 of Total=    10\n"
              "From Root: Process   1 receptors: Count=     5 of Total=    10, First=     1, "
              "Last=     9\n"
              "From Root: Process   2 receptors: Count=     5 of Total=    10, First=     2, "
              "Last=    10\n");
    EXPECT_EQ(deal_as(c, 2),
              "Process   2 receptors: Count=     5 of Total=    10, First=     2, Last=    10\n");
}

// A dealing is redone only when NUMREC or the mode changed; single-receptor
// mode gives receptor 1 to every process, the dispatcher root included, and
// leaves the root's table of the last full dealing.
TEST_F(SplitTest, SingleReceptorModeAndUnchangedCounts) {
    const SplitCase c{"dispatcher", 1, 3, true, 1, {}};
    for (int rank : {0, 2}) {
        SCOPED_TRACE(rank);
        deal_as(c, rank);
        EXPECT_EQ(NRECPROC, 0);  // receptor 1 is rank 1's
        ASSERT_TRUE(AVEBUF.allocate(1, 1, 1, 1));

        ::testing::internal::CaptureStdout();
        MPICALCRECEPTORRANGE();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(AVEBUF.allocated());

        SINGLEREC = true;
        ::testing::internal::CaptureStdout();
        MPICALCRECEPTORRANGE();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Process   " + std::to_string(rank) +
                      " receptors: Count=     1 of Total=     1, First=     1, Last=     1\n");
        EXPECT_FALSE(AVEBUF.allocated());
        EXPECT_EQ(RECCHUNK, 1);
        ASSERT_EQ(NRECPROC, 1);
        EXPECT_EQ(RECLIST(1), 1);
        if (rank == 0) {
            EXPECT_EQ(PROCNRECS(2), 1);
        }

        SINGLEREC = false;
        ::testing::internal::CaptureStdout();
        MPICALCRECEPTORRANGE();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(NRECPROC, 0);
    }
}

// The local rows of a process: row k holds its k-th receptor RECLIST(k), and
// RECLOCAL gives each receptor's row, 0 where another process holds it. The
// rows the work arrays are made with before the dealing (from the pre-scan's
// receptor count, here the case's) are the process's receptor count, at
// least 1; a later dealing of fewer receptors, or of receptor 1 alone in
// single-receptor mode, fits them.
TEST_F(SplitTest, LocalRowsMapToTheReceptorsDealt) {
    const std::vector<SplitCase> cases = {
        {"10 receptors, 4 processes", 10, 4, false, 3, {{1, 5, 9}, {2, 6, 10}, {3, 7}, {4, 8}}},
        {"10 receptors, 4 processes, dispatcher", 10, 4, true, 4,
         {{}, {1, 4, 7, 10}, {2, 5, 8}, {3, 6, 9}}},
        {"3 receptors, 5 processes", 3, 5, false, 1, {{1}, {2}, {3}, {}, {}}},
        {"one process", 4, 1, false, 4, {{1, 2, 3, 4}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int rank = 0; rank < c.procs; ++rank) {
            SCOPED_TRACE(rank);
            deal_as(c, rank);
            const std::vector<int>& own = c.lists[static_cast<std::size_t>(rank)];
            const int rows = MPILOCALRECEPTORROWS(c.nrec);
            EXPECT_EQ(rows, std::max<int>(static_cast<int>(own.size()), 1));
            ASSERT_EQ(NRECPROC, static_cast<int>(own.size()));
            ASSERT_EQ(RECLOCAL.size(), static_cast<std::size_t>(c.nrec));
            for (int k = 1; k <= NRECPROC; ++k) {
                EXPECT_EQ(RECLIST(k), own[static_cast<std::size_t>(k - 1)]);
                EXPECT_EQ(RECLOCAL(RECLIST(k)), k);
            }
            int held = 0;
            for (int i = 1; i <= c.nrec; ++i) held += RECLOCAL(i) != 0 ? 1 : 0;
            EXPECT_EQ(held, NRECPROC);

            // Fewer receptors than the pre-scan counted.
            NUMREC = c.nrec - 1;
            ::testing::internal::CaptureStdout();
            MPICALCRECEPTORRANGE();
            ::testing::internal::GetCapturedStdout();
            EXPECT_LE(NRECPROC, rows);
            for (int k = 1; k <= NRECPROC; ++k) EXPECT_EQ(RECLOCAL(RECLIST(k)), k);

            SINGLEREC = true;
            ::testing::internal::CaptureStdout();
            MPICALCRECEPTORRANGE();
            ::testing::internal::GetCapturedStdout();
            ASSERT_EQ(RECLOCAL.size(), static_cast<std::size_t>(NUMREC));
            EXPECT_EQ(RECLOCAL(1), 1);
            EXPECT_LE(NRECPROC, rows);
        }
    }
}

// The work arrays of the NO2 options are made with the local rows, on every
// process the same shape but for the first extent, and the dealing fits them.
TEST_F(SplitTest, No2WorkArraysHoldTheLocalRows) {
    const SplitCase c{"10 receptors, 4 processes", 10, 4, false, 3, {}};
    for (const int rank : {0, 3}) {
        SCOPED_TRACE(rank);
        PROCCOUNT = c.procs;
        PROCINDEX = rank;
        NREC = c.nrec;
        NSRC = 2;
        NTYP = 1;
        PVMRM = PSDCREDIT = true;
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        const int rows = rank == 0 ? 3 : 2;
        EXPECT_EQ(CHI.extent(1), rows);
        EXPECT_EQ(CHI.extent(2), NSRC);
        for (const Array<double, 2>* a : {&HCEN_RS, &HPEN_RS, &UEFF_RS, &UPEN_RS, &FOPT_RS})
            EXPECT_EQ(a->extent(1), rows);
        EXPECT_EQ(PSDCHI_A.extent(1), rows);
        EXPECT_EQ(PSDCHI_B.extent(1), rows);
        EXPECT_EQ(XR.extent(1), NREC);  // receptor arrays keep every receptor
        deal_as(c, rank);
        EXPECT_EQ(NRECPROC, rows);
        release_model_arrays();
    }
}

// The drivers' loop visits this process's receptors in order and leaves its
// position one past the last.
TEST_F(SplitTest, DriverLoopVisitsThisProcessesReceptors) {
    const SplitCase c{"", 10, 4, false, 3, {}};
    deal_as(c, 1);
    std::vector<int> seen;
    MPIRECEPTORLOOP([&] { seen.push_back(IREC * 100 + IRLOOP); });
    EXPECT_EQ(seen, (std::vector<int>{201, 602, 1003}));
    EXPECT_EQ(IRLOOP, 4);
    EXPECT_FALSE(INRECSECTION);
    EXPECT_EQ(RECSECTION, 1);
}

}  // namespace
}  // namespace korvan
