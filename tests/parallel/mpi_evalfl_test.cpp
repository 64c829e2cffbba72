// The evaluation-file merge on three processes: every arc keeps the entry that
// one process computing every receptor keeps, ties included, and a run error
// on one process leaves no process waiting and no records written. The
// MpiEvalFile test starts this binary under mpiexec; run alone, the child
// tests skip.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "main/message_fixture.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "results/evalfile.h"
#include "results/result_files.h"
#include "state/current_source.h"
#include "state/evalfile_arcs.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/model_counts.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/plume_state.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "temp_dir.h"

namespace korvan {
namespace {

constexpr int PROCS = 3;
constexpr int NR = 6;

class ChildEvalOnSeveralProcesses : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        ::testing::internal::CaptureStdout();
        MPIINITIALIZE(0, nullptr);
        ::testing::internal::GetCapturedStdout();
        if (PROCCOUNT != PROCS) {
            if (::getenv("KORVAN_TWO_PROCESSES") != nullptr) FAIL() << "not on " << PROCS;
            GTEST_SKIP() << "runs under " << PROCS << " processes";
        }
        NUMREC = NR;
        rootDispatcher = false;
        LASTSPLIT = -1;
        ::testing::internal::CaptureStdout();
        MPIINITIALIZEKORVAN();
        ::testing::internal::GetCapturedStdout();

        NUMSRC = 2;
        SRCID.allocate(12, 2);
        SRCID(1) = "STK1";
        SRCID(2) = "STK2";
        SRCTYP.allocate(8, 2);
        HS.allocate(2);
        EVALFILE_SEL.allocate(2);
        NUMARC = 2;
        ARCNAME.allocate(8, 2);
        ARCNAME(1) = "ARC1";
        ARCNAME(2) = "ARC2";
        for (int k = 1; k <= NEVALARC; ++k) EVALARC[static_cast<std::size_t>(k)].allocate(2);
        ARCREC.allocate(2);
        // Receptors 3 (rank 2) and 4 (rank 0) tie on arc 1; receptor 2 leads arc 2.
        RECARC.allocate(NR);
        const int arcs[NR] = {2, 2, 1, 1, 2, 0};
        for (int r = 1; r <= NR; ++r) RECARC(r) = arcs[r - 1];
        HRVAL.allocate(1);
        EMIFAC.allocate(1);
        EMIFAC(1) = 1.0;
        QHOUR = 1.0;
        ISRC = 1;
        STABFLG = true;
        ZI = 500.0;
    }
    static double value(int r) {
        const double v[NR] = {3.0, 5.0, 7.0, 7.0, 4.0, 9.0};
        return v[r - 1];
    }
    static void receptor(int r) {
        IREC = r;
        DISTR = 100.0 * r;
        SYTOT = 10.0 * r;
        HRVAL(1) = value(r);
        EVALCK();
    }
    static std::vector<double> arcs() {
        std::vector<double> v;
        for (int a = 1; a <= NUMARC; ++a) {
            for (int k = 1; k <= NEVALARC; ++k) v.push_back(EVALARC[static_cast<std::size_t>(k)](a));
            v.push_back(ARCREC(a));
        }
        return v;
    }
};

TEST_F(ChildEvalOnSeveralProcesses, ArcsAreThoseOfOneProcessTiesIncluded) {
    EVLINI();
    for (int k = 1; k <= NRECPROC; ++k) receptor(RECLIST(k));
    EXPECT_TRUE(MPIREDUCEEVALFL(true));
    if (ISROOT) {
        const std::vector<double> merged = arcs();
        // One process computing every receptor, in receptor order.
        EVLINI();
        for (int r = 1; r <= NR; ++r) receptor(r);
        EXPECT_EQ(merged, arcs());
        EXPECT_EQ(ARCREC(1), 3);
        EXPECT_EQ(EVALARC[ARCDIST](1), 300.0);
        EXPECT_EQ(ARCREC(2), 2);
    }
    // A process that could not complete its receptors makes the root refuse
    // the hour's records; the others learn only their own state.
    EXPECT_EQ(MPIREDUCEEVALFL(PROCINDEX != 1), PROCINDEX != 1 && !ISROOT);
}

TEST_F(ChildEvalOnSeveralProcesses, RunErrorOnOneProcessStillMakesEveryExchange) {
    const testing::ScopedTempDir tmp;
    const std::string path = tmp.file("eval.dat");
    if (ISROOT) {
        ASSERT_TRUE(open_result_file({ResultKind::EVALFILE, 1}, path, true, false, "EVLFL405"));
    }
    EVALFILE_SEL(1) = EVALFILE_SEL(2) = true;
    // A type no driver computes: only the exchanges of the source loop run.
    SRCTYP(1) = "NONE";
    SRCTYP(2) = "NONE";

    // Source 1 computed everywhere but with a run error on rank 2.
    EVLINI();
    for (int k = 1; k <= NRECPROC; ++k) receptor(RECLIST(k));
    RUNERR = PROCINDEX == 2;
    EVALFL();
    // The hour's source loop after that error: rank 2 computes nothing more
    // but joins both sources' exchanges.
    CALC();
    RUNERR = false;
    // All processes are still in step.
    EXPECT_FALSE(MPIANYTRUE(false));

    // Without error the root writes the arcs of one process.
    ISRC = 1;
    EVLINI();
    for (int k = 1; k <= NRECPROC; ++k) receptor(RECLIST(k));
    EVALFL();
    if (ISROOT) {
        close_result_files();
        const std::vector<std::string> l = testing::file_lines(path);
        ASSERT_EQ(l.size(), 10u);
        EXPECT_EQ(l[0].substr(0, 31), " STK1         00000000 ARC1    ");
        EXPECT_EQ(l[0].substr(31, 13), "  7.00000    ");
        EXPECT_EQ(l[1].substr(9, 13), "    300.0    ");
        EXPECT_EQ(l[5].substr(31, 13), "  5.00000    ");
    }
}

TEST(MpiEvalFile, OnThreeProcesses) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const testing::ScopedTempDir tmp;
    const std::string out = tmp.file("mpi.tmp");
    const std::string command = "KORVAN_TWO_PROCESSES=1 " + std::string(KORVAN_MPIEXEC) + " -n " +
                                std::to_string(PROCS) + " " + self +
                                " --gtest_filter='ChildEvalOnSeveralProcesses.*' > " + out + " 2>&1";
    const int status = std::system(command.c_str());
    std::string text;
    for (const auto& l : testing::file_lines(out)) text += l + "\n";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}

}  // namespace
}  // namespace korvan
