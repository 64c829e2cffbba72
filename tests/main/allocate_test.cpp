// Allocation of the set-up and result arrays, their defaults, the storage
// estimate and the bounded vertex store.
#include "main/allocate.h"

#include <gtest/gtest.h>
#include <mpi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "main/vertex_store.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/evalfile_arcs.h"
#include "state/event_list.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/olm_groups.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/psd_groups.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"
#include "temp_dir.h"

namespace korvan {
namespace {

using testing::file_lines;

class Allocation : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        release_model_arrays();
        ALLOC_FAIL_AT = 0;
        out_path_ = temp_path("out");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        // Small limits, every conditional one off.
        for (int* n : {&NSRC, &NREC, &NGRP, &NAVE, &NVAL, &NTYP, &NMAX, &NNET, &IXM, &IYM, &NARC})
            *n = 2;
        for (int* n : {&NSEC, &NQF, &NBF, &NO3F, &NPDMAX, &NEVE, &NOLM, &NURB, &NPSD, &NVMAX,
                       &NPOINTSRC, &NVOLSRC, &NRANKDLY, &NUMSRC, &NUMARC})
            *n = 0;
        NYEARS = 5;
        NUMREC = NUMGROUP = NUMAVPER = NUMOTYP = NHIVAL = NMXVAL = 1;
        for (bool* b : {&EVENTRUN, &PVMRM, &OLM, &PSDCREDIT, &DO_PERIOD, &DO_ANNUAL, &DO_SEASONHR,
                        &DO_MAXDCONT, &PM25_24H, &NO2_1HR, &SO2_1HR, &BGRDON, &HRLYEMIS,
                        &PARTDRYDEP, &PARTWETDEP, &GASDRYDEP, &GASWETDEP, &ALLOCERR})
            *b = false;
        PWAY = "OU";
    }
    void TearDown() override {
        ALLOC_FAIL_AT = 0;
        release_model_arrays();
        unit(UNIT_OUT).close(true);
        MessageFileTest::TearDown();
    }
    std::vector<std::string> report() {
        unit(UNIT_OUT).flush();
        return file_lines(out_path_);
    }
    // Type, code, module and detail of a message record.
    static std::string brief(const std::string& r) {
        return r.substr(0, 2) + " " + r.substr(3, 4) + " " + r.substr(16, 6) + " " +
               std::string(trim(r.substr(74)));
    }

    std::string out_path_;
};

TEST_F(Allocation, SetupArraysFollowTheLimitsAndOptions) {
    ALLSETUP();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_EQ(SRCX.size(), 2u);
    EXPECT_EQ(GRPMEMB.extent(1), 2);
    EXPECT_EQ(TYPLABEL.extent(1), 6);
    EXPECT_EQ(SRCLIST.size(), 3u);
    EXPECT_EQ(NETXPT.extent(1), IXM);
    EXPECT_TRUE(ELEVROWKEY.allocated());
    // Limits of 0 leave their statements out; no NO2 option, no NO2 arrays.
    for (bool a :
         {BUILDHGT.allocated(), QFACT.allocated(), APDIAM.allocated(), CATDRYDEPL.allocated(),
          POLYX.allocated(), POLYX_CUR.allocated(), URBMEMB.allocated(), UAZI.allocated(),
          NO2_RATIO.allocated(), CHI.allocated(), DAYHRQ.allocated(), EVNAME.allocated()})
        EXPECT_FALSE(a);
    // A limit of 0 in an unconditional statement gives an empty array.
    EXPECT_TRUE(O3TABLE.allocated());
    EXPECT_EQ(O3TABLE.size(), 0u);

    release_model_arrays();
    NSEC = 36;
    NQF = 4;
    NPDMAX = 3;
    NVMAX = 8;
    NURB = 2;
    NOLM = 1;
    NPSD = 2;
    OLM = PSDCREDIT = true;
    ALLSETUP();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_EQ(BUILDHGT.extent(1), 36);
    EXPECT_EQ(QFACT.extent(1), 4);
    EXPECT_EQ(APDIAM.extent(1), 3);
    EXPECT_EQ(CUNFAC.size(), 3u);
    EXPECT_EQ(POLYX.extent(1), 8);
    EXPECT_EQ(POLYX_CUR.extent(1), 8);
    EXPECT_EQ(GPSW_U.extent(1), 87);
    EXPECT_EQ(URBMEMB.extent(2), 2);
    EXPECT_EQ(CHI.extent(3), NTYP);
    EXPECT_EQ(OLMMEMB.extent(2), 1);
    EXPECT_EQ(PSDMEMB.extent(2), 2);
    EXPECT_EQ(PSDCHI_A.extent(2), NTYP);
    EXPECT_FALSE(HCEN_RS.allocated());  // PVMRM only

    // The defaults of the set-up arrays.
    SRCID(1) = "S1";
    NO2_RATIO(2) = 0.5;
    VARINI();
    EXPECT_EQ(SRCID(1), std::string(12, ' '));
    EXPECT_EQ(GRPID(2), std::string(8, ' '));
    EXPECT_EQ(MAXIFILE_NAME(2, 2), std::string(200, ' '));
    EXPECT_EQ(OLMGRPID(1), std::string(8, ' '));
    EXPECT_EQ(PARMGIVEN(2), 'N');
    EXPECT_EQ(URBFLAG(1), 'N');
    EXPECT_EQ(NO2_RATIO(2), -9.0);
    EXPECT_EQ(CATDRYDEPL(3), 1.0);
    EXPECT_EQ(CATWETDEPL(1), 1.0);
    EXPECT_FALSE(GRPBACK(1));
}

TEST_F(Allocation, NoNo2ArraysWithPsdCreditAlone) {
    PSDCREDIT = true;
    ALLSETUP();
    EXPECT_FALSE(PSDMEMB.allocated());
    EXPECT_FALSE(PSDCHI_A.allocated());
    EXPECT_FALSE(CHI.allocated());
}

TEST_F(Allocation, EventRunSetupArrays) {
    EVENTRUN = true;
    NEVE = 3;
    ALLSETUP();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_EQ(XR.size(), 3u);
    EXPECT_EQ(EVNAME.size(), 3u);
    EXPECT_EQ(DAYHRQ.extent(2), 24);
    for (bool a : {NETID.allocated(), RECKIND.allocated(), ELEVROWKEY.allocated()}) EXPECT_FALSE(a);
}

TEST_F(Allocation, FailedSetupRequestEndsItsStatementAndIsReported) {
    ALLOC_FAIL_AT = 5;  // SRCX, the first request of the basic source arrays
    ALLSETUP();
    EXPECT_TRUE(ALLOCERR);
    EXPECT_TRUE(FATAL);
    const auto r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].substr(23, 50), fixed("Error Allocating Storage for Setup Arrays!", 50));
    EXPECT_EQ(brief(r[0]), "OU E298 ALLSET 1");
    EXPECT_EQ(report(), std::vector<std::string>{
                            "   Error Occurred During Allocation of Basic Source Arrays!"});
    EXPECT_FALSE(SRCX.allocated());
    EXPECT_FALSE(GRPBACK.allocated());  // the rest of the statement is left out
    EXPECT_TRUE(AVELEN.allocated());
    EXPECT_TRUE(PDIFF.allocated());  // later statements still run
    EXPECT_TRUE(KEYCOUNT.allocated());
}

TEST_F(Allocation, FailureOfTheFirstSetupStatementWritesNoReportLine) {
    ALLOC_FAIL_AT = 1;
    ALLSETUP();
    EXPECT_TRUE(ALLOCERR);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(brief(records()[0]), "OU E298 ALLSET 1");
    EXPECT_TRUE(report().empty());
    EXPECT_FALSE(AVELEN.allocated());
    EXPECT_FALSE(TYPNAME.allocated());
    EXPECT_TRUE(SRCX.allocated());
}

// The names of ten million plot files (2 GB of text) under an address-space
// limit of 1 GB more than the process holds: the refusal is reported (E298 and
// the report line), not a crash. Runs in a child process of its own.
TEST(AllocationLimit, TextArrayBeyondTheMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs an address space beyond any limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto refused_and_reported = [] {
        bool ok = false;
        {
            const testing::ScopedTempDir dir;
            reset_model_state();
            const std::string msg = dir.file("msg.tmp");
            const std::string out = dir.file("out.tmp");
            if (!unit(UNIT_MSGTMP).open(msg, OpenMode::Replace) ||
                !unit(UNIT_OUT).open(out, OpenMode::Replace))
                return false;
            for (int* n : {&NSRC, &NREC, &NNET, &IXM, &IYM, &NTYP, &NMAX}) *n = 1;
            NVAL = 999;
            NGRP = 7;
            NAVE = 1460;  // 999 x 7 x 1460 = 10.2 million names of 200 characters
            PWAY = "OU";
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (1u << 30);
            const rlimit lim{limit, limit};
            if (::setrlimit(RLIMIT_AS, &lim) != 0) return false;
            ALLSETUP();
            unit(UNIT_MSGTMP).close();
            unit(UNIT_OUT).close();
            const auto msgs = testing::file_lines(msg);
            const auto report = testing::file_lines(out);
            ok = ALLOCERR && !PLOTFILE_NAME.allocated() && PLOTFILE_SEL.allocated() &&
                 msgs.size() == 1 && msgs[0].substr(3, 4) == "E298" && report.size() == 1 &&
                 report[0] == "   Error Occurred During Allocation of Output Option Arrays!";
            if (!ok) {
                std::fprintf(stderr, "ALLOCERR %d, PLOTFILE_SEL %d, PLOTFILE_NAME %d\n", ALLOCERR,
                             PLOTFILE_SEL.allocated(), PLOTFILE_NAME.allocated());
                for (const auto& m : msgs) std::fprintf(stderr, "message: %s\n", m.c_str());
                for (const auto& r : report) std::fprintf(stderr, "report: %s\n", r.c_str());
            }
            release_model_arrays();
            reset_model_state();
        }
        return ok;
    };
    EXPECT_EXIT(std::exit(refused_and_reported() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(Allocation, OrdinaryRunResultArrays) {
    NARC = 5;  // as the pre-scan counted; no arc was defined
    NUMARC = 0;
    NUMREC = 4;
    NUMGROUP = 2;
    NUMAVPER = 3;
    NUMOTYP = 1;
    NHIVAL = 2;
    NMXVAL = 6;
    DO_PERIOD = true;
    ALLRESULT();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_EQ(NARC, 0);
    EXPECT_FALSE(EVALARC[1].allocated());
    EXPECT_EQ(HRVAL.size(), 1u);
    EXPECT_EQ(AVEVAL.size(), 24u);
    EXPECT_EQ(HIVALU.extent(2), 2);
    EXPECT_EQ(HIVALU_FLAG(4, 2, 2, 3, 1), ' ');
    EXPECT_EQ(MAXTAB_VAL.extent(1), 6);
    EXPECT_EQ(AMXVAL.extent(1), 10);
    EXPECT_FALSE(SUMANN.allocated());  // ANNUAL only
    EXPECT_FALSE(SHVALS.allocated());
    EXPECT_EQ(NRANKDLY, 0);
    EXPECT_FALSE(DAYMAX_VAL.allocated());
    EXPECT_FALSE(HEATFLX_HRS.allocated());

    release_model_arrays();
    SO2_1HR = true;
    NUMARC = 2;
    ALLRESULT();
    EXPECT_EQ(NARC, 2);
    EXPECT_EQ(EVALARC[NEVALARC].size(), 2u);
    EXPECT_EQ(NRANKDLY, NHIVAL);
    EXPECT_EQ(DAYMAX_BYYEAR.extent(4), NYEARS);
    EXPECT_EQ(SUMHNH_TOP.extent(1), 10);
}

TEST_F(Allocation, EventRunResultArrays) {
    EVENTRUN = true;
    NSRC = 3;
    NUMARC = 1;
    ALLRESULT();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_EQ(STORAGE_MB, 0.0f);
    EXPECT_EQ(HEATFLX_HRS.extent(1), 24);
    EXPECT_EQ(HEATFLX_HRS.extent(2), 1);
    EXPECT_EQ(QS_HRS.extent(3), 3);
    EXPECT_EQ(PLEVHT_HRS.extent(2), 50);
    EXPECT_EQ(EV_HRSRCVAL.extent(2), 3);
    EXPECT_TRUE(EVALARC[1].allocated());
    EXPECT_FALSE(AVEVAL.allocated());
    EXPECT_FALSE(GPWD_HRS.allocated());
}

TEST_F(Allocation, MaxdcontHourStores) {
    NSRC = 2;
    ALLSETUP();
    NUMSRC = 2;
    SRCTYP(1) = fixed("VOLUME", 8);
    SRCTYP(2) = fixed("POINTCAP", 8);
    DO_MAXDCONT = true;
    HRLYEMIS = true;
    NO2_1HR = true;
    // Both NO2 methods (an input error of its own) must not turn into an
    // allocation failure: the ozone store is made once.
    PVMRM = OLM = true;
    ALLRESULT();
    EXPECT_FALSE(ALLOCERR);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(HEATFLX_HRS.size(), 43920u);
    EXPECT_EQ(GPWD_HRS.extent(2), 87);
    EXPECT_EQ(O3CONC_HRS.size(), 43920u);
    EXPECT_TRUE(GPEPS_HRS.allocated());
    EXPECT_FALSE(BGHOUR_HRS.allocated());
    EXPECT_FALSE(BOWEN_HRS.allocated());
    EXPECT_EQ(QS_HRS.extent(3), 2);
    EXPECT_TRUE(VS_HRS.allocated());       // POINTCAP is a stack too
    EXPECT_FALSE(SYINIT_HRS.allocated());  // NVOLSRC and NVMAX are 0
    EXPECT_FALSE(UAZI_HRS.allocated());
}

TEST_F(Allocation, ResultFailuresAreReportedWithTheirGroupText) {
    ALLOC_FAIL_AT = 1;  // HRVAL: reported with the group text of the short-term arrays
    ALLRESULT();
    EXPECT_TRUE(ALLOCERR);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(brief(records()[0]), "OU E299 ALLRES 1");
    EXPECT_EQ(records()[0].substr(23, 50),
              fixed("Error Allocating Storage for Result Arrays!", 50));
    EXPECT_EQ(
        report(),
        (std::vector<std::string>{
            "  ", "   Error Occurred During Allocation of Short Term Average Results Arrays!"}));
    EXPECT_FALSE(HRVAL.allocated());
    EXPECT_TRUE(AVEVAL.allocated());  // the chain's later statements still run

    // Requests: 3 values of the hour, 6 short-term, 6 overall maximum, 6 daily
    // maxima, 3 flags; the 25th is SUMHNH.
    release_model_arrays();
    NO2_1HR = true;
    ALLOC_FAIL_AT = 25;
    ALLRESULT();
    EXPECT_TRUE(ALLOCERR);
    EXPECT_EQ(report().back(), "   Error Occurred During Allocation of NO2 1-hr Results Arrays!");
    EXPECT_TRUE(DAYMAX_VAL.allocated());
    EXPECT_FALSE(SUMHNH.allocated());
    EXPECT_FALSE(SUMHNH_TOP.allocated());
}

TEST_F(Allocation, StorageEstimate) {
    // W = NGRP(NTYP(NAVE(2.25 NMXVAL + 3 NHIVAL) + 15) + 11) = 29
    //   + 20(NUMARC + NVMAX) = 0 + NAVE(NGRP(3 NHIVAL + 8) + 212) = 223
    //   + NREC(NTYP(NGRP(1.75 NAVE NHIVAL + NAVE) + 2 NGRP) + NGRP + 9) = 14.75
    //   + 38 NTYP = 38 + NNET(IXM + IYM + 9) = 11 + 14 NPDMAX = 0
    //   + NSRC(5(NPDMAX + NSEC) + NQF + 54 + 2 NVMAX + 0.5(NURB + NGRP)) = 54.5
    for (int* n : {&NSRC, &NREC, &NGRP, &NAVE, &NTYP, &NNET, &IXM, &IYM, &NHIVAL}) *n = 1;
    NMXVAL = 0;
    EXPECT_FLOAT_EQ(storage_estimate(), 370.25f * 8.0f / 1048576.0f + 3.5f);

    // 100000 receptors and 30000 sources under PVMRM: NREC x NSRC x NTYP alone
    // (3.0E9) is past the 32-bit integer range. With the terms above for these
    // counts, W = 301 + 1475000 + 1635000 + (3.0E9 + 30000) + (1.5E10 + 30000).
    NREC = 100000;
    NSRC = 30000;
    PVMRM = true;
    ALLRESULT();
    EXPECT_NEAR(STORAGE_MB, 18003170301.0 * 8.0 / 1048576.0 + 3.5, 0.2);
}

TEST_F(Allocation, VertexWritesAreBoundedByTheVertexLimit) {
    NVMAX = 4;
    ALLSETUP();
    SRCID(2) = fixed("AREA2", 12);
    PWAY = "SO";
    EXPECT_TRUE(store_vertex("ARVERT", 2, 4, 10.0, 20.0));
    EXPECT_EQ(POLYX(4, 2), 10.0);
    EXPECT_EQ(POLYY(4, 2), 20.0);
    EXPECT_FALSE(store_vertex("ARVERT", 2, 5, 1.0, 1.0));
    EXPECT_FALSE(store_vertex("ARVERT", 2, 0, 1.0, 1.0));
    EXPECT_FALSE(store_vertex("ARVERT", 3, 1, 1.0, 1.0));  // no such source: no message
    EXPECT_EQ(POLYX(1, 2), 0.0);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(brief(records()[0]), "SO E406 ARVERT AREA2");
    EXPECT_TRUE(FATAL);

    // Without area sources the vertex arrays do not exist at all.
    release_model_arrays();
    NVMAX = 0;
    ALLSETUP();
    SRCID(1) = fixed("PT1", 12);
    EXPECT_FALSE(store_vertex("SRCQA", 1, 1, 1.0, 1.0));
    EXPECT_EQ(brief(records().back()), "SO E406  SRCQA PT1");
}

// Run under mpiexec by the test below: a request fails on the second process
// only, and both processes must come out of ALLSETUP with ALLOCERR set.
void allocation_failure_on_one_process() {
    MPI_Comm_rank(MPI_COMM_WORLD, &PROCINDEX);
    MPI_Comm_size(MPI_COMM_WORLD, &PROCCOUNT);
    for (int* n : {&NSRC, &NREC, &NGRP, &NAVE, &NVAL, &NTYP, &NNET, &IXM, &IYM}) *n = 1;
    ALLOC_FAIL_AT = PROCINDEX == 1 ? 5 : 0;
    ALLSETUP();
    EXPECT_EQ(PROCCOUNT, 2);
    EXPECT_TRUE(ALLOCERR) << "process " << PROCINDEX;
    EXPECT_EQ(SRCX.allocated(), PROCINDEX != 1);
    ALLOC_FAIL_AT = 0;
    release_model_arrays();
}

TEST(AllocationMpi, FailureOnOneProcessIsAgreedByAll) {
    if (std::getenv("KORVAN_ALLOC_CHILD") != nullptr) {
        allocation_failure_on_one_process();
        return;
    }
    const testing::ScopedTempDir dir;
    const std::string log = dir.file("mpi_log.tmp");
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string cmd = "KORVAN_ALLOC_CHILD=1 timeout 120 " + std::string(KORVAN_MPIEXEC) +
                            " -n 2 " + self.string() + " --gtest_filter=AllocationMpi.* > " + log +
                            " 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << [&] {
        std::string text;
        for (const auto& l : file_lines(log)) text += l + "\n";
        return text;
    }();
}

}  // namespace
}  // namespace korvan
