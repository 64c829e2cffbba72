// The hour loop over the main-road meteorology and the year-end processing.
#include "main/hrloop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/unformatted.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/endyr.h"
#include "main/message_fixture.h"
#include "met/met_run_fixture.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"
#include "temp_dir.h"

namespace korvan {
namespace {

using testing::brief;
using testing::file_lines;

const std::string ROAD = std::string(KORVAN_TEST_DATA) + "/e2e/data/road";

// A fresh run over the main-road files (30 January 2024 hour 1 to 1 February
// hour 24): averaging periods 1, 3, 24 hours and MONTH, one receptor, one group.
class HourLoopTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        testing::fresh_met_run(2024);
        LINENO = 0;
        HRSPROC = HRSREMAIN = NUMYRS = 0;
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = 0;
        CONC = DO_PERIOD = DO_MONTH = true;
        NUMAVPER = 4;
        NUMREC = NUMGROUP = NUMOTYP = 1;
        ASSERT_TRUE(AVELEN.allocate(4));
        const int lengths[] = {1, 3, 24, 720};
        for (int p = 1; p <= 4; ++p) AVELEN(p) = lengths[p - 1];
        NHIVAL = NMXVAL = 1;
        ASSERT_TRUE(AVEVAL.allocate(1, 1, 4, 1));
        ASSERT_TRUE(AVE_NHRS.allocate(4));
        ASSERT_TRUE(AVE_NCALM.allocate(4));
        ASSERT_TRUE(AVE_NMISS.allocate(4));
        ASSERT_TRUE(RECTABLE_ON.allocate(4));
        ASSERT_TRUE(MAXTABLE_ON.allocate(4));
        RECTABLE_ON.fill(1);
        MAXTABLE_ON.fill(1);
        ASSERT_TRUE(HIVALU.allocate(1, 1, 1, 4, 1));
        ASSERT_TRUE(HIVALU_DATE.allocate(1, 1, 1, 4, 1));
        ASSERT_TRUE(HIVALU_FLAG.allocate(1, 1, 1, 4, 1));
        ASSERT_TRUE(MAXTAB_VAL.allocate(1, 1, 4, 1));
        ASSERT_TRUE(MAXTAB_DATE.allocate(1, 1, 4, 1));
        ASSERT_TRUE(MAXTAB_REC.allocate(1, 1, 4, 1));
        ASSERT_TRUE(MAXTAB_FLAG.allocate(1, 1, 4, 1));
        ASSERT_TRUE(TYPNAME.allocate(5, 1));
        TYPNAME(1) = fixed("CONC", 5);
        out_path_ = temp_path("out");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        open(ROAD + ".sfc", ROAD + ".pfl");
    }
    void TearDown() override {
        for (int u : {UNIT_SURF, UNIT_PROF, UNIT_OUT}) unit(u).close();
        std::filesystem::remove(out_path_);
        for (const auto& f : made_) std::filesystem::remove(f);
        for (Array<int>* a :
             {&AVELEN, &AVE_NHRS, &AVE_NCALM, &AVE_NMISS, &RECTABLE_ON, &MAXTABLE_ON})
            a->deallocate();
        for (Array<double, 4>* a : {&AVEVAL, &MAXTAB_VAL}) a->deallocate();
        for (Array<int, 4>* a : {&MAXTAB_DATE, &MAXTAB_REC}) a->deallocate();
        HIVALU.deallocate();
        HIVALU_DATE.deallocate();
        HIVALU_FLAG.deallocate();
        MAXTAB_FLAG.deallocate();
        TYPNAME.deallocate();
        NHIVAL = NMXVAL = 0;
        SCIM = SCIMHOUR = DO_PERIOD = DO_MONTH = DO_ANNUAL = false;
        SFSTAYR = SFSTAID = UASTAID = 0;
        NUMAVPER = NUMREC = NUMGROUP = NUMOTYP = 0;
        HRSPROC = HRSREMAIN = NUMYRS = 0;
        VARINI();
        MessageFileTest::TearDown();
    }
    // Opens the surface file past its header line, as set-up leaves it.
    void open(const std::string& sfc, const std::string& pfl) {
        ASSERT_TRUE(unit(UNIT_SURF).open(sfc, OpenMode::Old));
        std::string header;
        ASSERT_TRUE(unit(UNIT_SURF).read(header));
        ASSERT_TRUE(unit(UNIT_PROF).open(pfl, OpenMode::Old));
    }
    // A copy of the main-road surface file with record `n` replaced.
    std::string surface_with(int n, const std::string& record) {
        const std::vector<std::string> lines = file_lines(ROAD + ".sfc");
        const std::string path = temp_path("sfc");
        std::ofstream f(path);
        for (std::size_t i = 0; i < lines.size(); ++i)
            f << (static_cast<int>(i) == n ? record : lines[i]) << '\n';
        made_.push_back(path);
        return path;
    }
    std::vector<std::string> messages(char type) {
        std::vector<std::string> m;
        for (const auto& r : records())
            if (r[3] == type) m.push_back(brief(r));
        return m;
    }
    void loop() {
        ::testing::internal::CaptureStdout();
        HRLOOP();
        screen_ = ::testing::internal::GetCapturedStdout();
    }

    std::string out_path_;
    std::string screen_;
    std::vector<std::string> made_;
};

// The loop's end by the run window and the data, with the hours counted.
TEST_F(HourLoopTest, WindowEndsAndHoursCounted) {
    struct Case {
        int end;  // IENDDATE
        bool given;
        int hours, last;  // HRSPROC, KURDAT4 at the end
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {2147123124, false, 72, 2024020124, {}},
        {2024013124, true, 48, 2024013124, {}},
        {2024020524, true, 72, 2024020124, {"MX E 580 73 HRLOOP MET-DATA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        SetUp();
        IENDDATE = c.end;
        STARTEND_GIVEN = c.given;
        if (c.given) ISDATE = 2024013001;
        loop();
        EXPECT_EQ(HRSPROC, c.hours);
        EXPECT_EQ(KURDAT4, c.last);
        EXPECT_EQ(messages('E'), c.errors);
        EXPECT_EQ(ANN_NHRS, c.hours);
        EXPECT_EQ(ANN_NCALM, 2);
        EXPECT_EQ(ANN_NMISS, 8);
        EXPECT_NE(screen_.find("Now Processing Output Options"), std::string::npos);
        TearDown();
    }
    SetUp();
}

// Each period's sums are cleared when it closes: a 24-hour period at every
// hour 24, the MONTH period only at the hour that ends January.
TEST_F(HourLoopTest, PeriodsCloseAtTheirEnds) {
    struct Case {
        int end;
        std::vector<double> left;  // AVEVAL of periods 1, 3, 24 h and MONTH after the loop
    };
    const std::vector<Case> cases = {
        {2024013023, {0.0, 0.0, 1.0, 1.0}},
        {2024013024, {0.0, 0.0, 0.0, 1.0}},
        {2024013123, {0.0, 0.0, 0.0, 1.0}},
        {2024013124, {0.0, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        SetUp();
        ISDATE = 2024013001;
        IENDDATE = c.end;
        STARTEND_GIVEN = true;
        AVEVAL.fill(1.0);
        loop();
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(AVEVAL(1, 1, p, 1), c.left[p - 1]) << p;
        TearDown();
    }
    SetUp();
}

// Sampled mode, first sample hour 3 every 4 hours: records 3, 7, ..., 71 are
// modelled; every other hour goes only to the year-end test.
TEST_F(HourLoopTest, SampledHours) {
    SCIM = true;
    SCIMHR1 = 3;
    NREGINT = 4;
    loop();
    EXPECT_EQ(HRSPROC, 72);
    EXPECT_EQ(ANN_NHRSALL, 72);
    EXPECT_EQ(SCIMFIRSTREC, 3);
    EXPECT_EQ(ANN_NHRS, 18);
    EXPECT_EQ(ANN_NCALM, 1);  // record 3 is calm
    EXPECT_EQ(ANN_NMISS, 2);  // records 35 and 39
    EXPECT_EQ(HRSREMAIN, 54);
}

// A dump taken at the year-end hour follows the hour's year end, so the year
// it closes is in the dump: here the year ends at 31 January hour 24, the
// second hour 24 of the run, when the second day of the dump interval ends.
TEST_F(HourLoopTest, DumpAtTheYearEndHourHoldsTheClosedYear) {
    ISDATE = 2024013001;
    IENDDATE = 2024013124;
    STARTEND_GIVEN = true;
    YEMON = 1;
    YEDAY = 31;
    YEHOUR = 24;
    DO_MULTYEAR = true;
    DO_SAVEFILE = true;
    SAVEFILE_DAYS = 2;
    const std::string dump = temp_path("dump");
    SAVEFILE_NAME1 = dump;
    SAVEFILE_NAME2 = dump;
    made_.push_back(dump);
    ASSERT_TRUE(ANNVAL.allocate(1, 1, 1));
    ASSERT_TRUE(AMXVAL.allocate(10, 1, 1));
    ASSERT_TRUE(IMCXLOC.allocate(10, 1, 1));
    loop();
    EXPECT_FALSE(RUNERR);
    EXPECT_EQ(NUMYRS, 1);
    EXPECT_EQ(SAVEFILE_NDUMPS, 1);

    RecordReader r;
    ASSERT_TRUE(r.open(dump));
    std::int32_t date = 0;
    ASSERT_TRUE(r.next_record() && r.get(date));
    EXPECT_EQ(date, 2024013124);
    // Records 2 to 5 and 12 to 15 (one rank, one MAXTABLE entry), then the
    // PERIOD counters with the number of years.
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(r.next_record());
    std::int32_t counts[4] = {};
    ASSERT_TRUE(r.next_record() && r.get(std::span<std::int32_t>(counts)));
    EXPECT_EQ(counts[0], 48);
    EXPECT_EQ(counts[3], 1);
    r.close();
    DO_MULTYEAR = DO_SAVEFILE = false;
    ANNVAL.deallocate();
    AMXVAL.deallocate();
    IMCXLOC.deallocate();
}

// The first hour of a resumed run follows the restart date: when it ends the
// year, the year is closed; the first hour of a run from the start is not tested.
TEST_F(HourLoopTest, FirstHourAfterARestartCanCloseTheYear) {
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed);
        SetUp();
        ISDATE = 2024013024;
        IENDDATE = 2024013101;
        STARTEND_GIVEN = true;
        YEMON = 1;
        YEDAY = 30;
        YEHOUR = 24;
        DO_MULTYEAR = true;
        DO_INITFILE = resumed;
        DO_PERIOD = false;
        loop();
        EXPECT_EQ(NUMYRS, resumed ? 1 : 0);
        EXPECT_EQ(HRSREMAIN, 1);
        DO_MULTYEAR = DO_INITFILE = false;
        TearDown();
    }
    SetUp();
}

// A read error on an hour (after the first day, which the report block reads
// ahead) ends the loop after that hour's read; the hours before it were
// processed. The message names the line of the file (record 30 is line 31).
TEST_F(HourLoopTest, ReadErrorEndsTheLoop) {
    for (int u : {UNIT_SURF, UNIT_PROF}) unit(u).close();
    open(surface_with(30, "24 01 31  31 06 bad"), ROAD + ".pfl");
    loop();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(HRSPROC, 29);
    EXPECT_EQ(KURDAT4, 2024013105);
    EXPECT_EQ(messages('E'), (std::vector<std::string>{"MX E 510 31 METEXT SURFFILE"}));
}

// ---- A run error on one process only ---------------------------------------------

// Run under two processes by RunErrorOnOneProcessEndsTheLoopOnAll (a Child
// suite: not listed to ctest, skipped when run alone): an error that only rank 1 sees must end the loop on both
// processes at the same hour, so that neither waits in an exchange the other
// has left.
class ChildHourLoopOnTwoProcesses : public HourLoopTest {
  protected:
    // The model state is reset first: the reset would undo the process
    // identity that MPI start-up sets.
    void SetUp() override {
        HourLoopTest::SetUp();
        ::testing::internal::CaptureStdout();
        MPIINITIALIZE(0, nullptr);
        ::testing::internal::GetCapturedStdout();
        if (PROCCOUNT != 2) {
            // Started by the two-process test, a wrong process count fails.
            if (::getenv("KORVAN_TWO_PROCESSES") != nullptr) FAIL() << "not on two processes";
            GTEST_SKIP() << "runs under two processes";
        }
    }
    void TearDown() override {
        const bool two = PROCCOUNT == 2;
        HourLoopTest::TearDown();
        if (!two) return;
        ::testing::internal::CaptureStdout();
        MPIFINALIZE();
        ::testing::internal::GetCapturedStdout();
    }
    // The largest and smallest value over the processes.
    static std::pair<int, int> range(int v) {
        int work[2] = {v, -v};
        MPIALLREDUCE_MAXINTEGERARRAY(work, 2);
        return {work[0], -work[1]};
    }
};

TEST_F(ChildHourLoopOnTwoProcesses, ReadErrorOnOneProcess) {
    if (PROCINDEX == 1) {
        for (int u : {UNIT_SURF, UNIT_PROF}) unit(u).close();
        open(surface_with(30, "24 01 31  31 06 bad"), ROAD + ".pfl");
    }
    loop();
    // Both leave after reading record 30, which only rank 1 failed to read.
    EXPECT_EQ(RUNERR, PROCINDEX == 1);
    EXPECT_EQ(range(LINENO), std::make_pair(30, 30));
    EXPECT_EQ(range(HRSPROC), std::make_pair(29, 29));
}

TEST_F(ChildHourLoopOnTwoProcesses, ErrorOnOneProcessEndsTheLoopAfterTheExchange) {
    if (PROCINDEX == 1) FATAL = true;
    loop();
    EXPECT_EQ(range(KURDAT4), std::make_pair(2024013001, 2024013001));
    EXPECT_EQ(range(HRSPROC), std::make_pair(1, 1));
}

TEST(HourLoopMpi, RunErrorOnOneProcessEndsTheLoopOnAll) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* name :
         {"ReadErrorOnOneProcess", "ErrorOnOneProcessEndsTheLoopAfterTheExchange"}) {
        SCOPED_TRACE(name);
        const testing::ScopedTempDir tmp;
        const std::string out = tmp.file("mpi.tmp");
        const std::string command = "KORVAN_TWO_PROCESSES=1 " + std::string(KORVAN_MPIEXEC) +
                                    " -n 2 " + self + " --gtest_filter=ChildHourLoopOnTwoProcesses." +
                                    name + " > " + out + " 2>&1";
        // A process left waiting would hang the run: the test's time limit ends it.
        const int status = std::system(command.c_str());
        std::string text;
        for (const auto& l : file_lines(out)) text += l + "\n";
        std::filesystem::remove(out);
        // Each process fails its test (and so the exit status) when the loop
        // did not end alike on both; the two outputs interleave in the file,
        // so the status is what is checked.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    }
}

// ---- The hour's emissions, background and ozone -----------------------------------

// The date fields "YY MM DD HH" of hour k (0 to 71) of the main-road files.
std::string road_date(int k) {
    const int day = 30 + k / 24;
    const int month = day > 31 ? 2 : 1;
    const int d = day > 31 ? day - 31 : day;
    char buf[32];
    std::snprintf(buf, sizeof buf, "24 %02d %02d %02d", month, d, k % 24 + 1);
    return buf;
}

// The main-road run with hourly inputs: a POINT source S1 and a VOLUME source
// V1 whose records carry their release parameters, a background and an ozone file.
class HourlyInputsTest : public HourLoopTest {
  protected:
    void SetUp() override {
        HourLoopTest::SetUp();
        // The set-up arrays of two sources, as set-up leaves them, so that the
        // hour's calculation runs for them (at no receptor of this process).
        for (Array<int>* a : {&AVELEN, &RECTABLE_ON, &MAXTABLE_ON}) a->deallocate();
        TYPNAME.deallocate();
        NSRC = 2;
        NREC = NGRP = NVAL = NTYP = NMAX = NYEARS = 1;
        NAVE = 4;
        for (int* n : {&NSEC, &NQF, &NBF, &NO3F, &NPDMAX, &NEVE, &NOLM, &NURB, &NPSD, &NVMAX, &NNET,
                       &IXM, &IYM, &NARC})
            *n = 0;
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        const int lengths[] = {1, 3, 24, 720};
        for (int p = 1; p <= 4; ++p) AVELEN(p) = lengths[p - 1];
        RECTABLE_ON.fill(1);
        MAXTABLE_ON.fill(1);
        TYPNAME(1) = fixed("CONC", 5);
        for (Array<double>* a : {&HRVAL, &KORVAL, &PRMVAL}) {
            if (!a->allocated()) {
                ASSERT_TRUE(a->allocate(1));
            }
        }
        EMIFAC(1) = 1.0;
        NRECPROC = 0;
        NUMSRC = 2;
        for (Array<double>* a : {&QS, &TS, &VS, &HS, &SYINIT, &SZINIT, &SRCX, &SRCY, &ZS}) a->fill(0.0);
        DS.fill(1.0);
        SRCID(1) = "S1";
        SRCTYP(1) = "POINT";
        SRCID(2) = "V1";
        SRCTYP(2) = "VOLUME";
        HS(1) = HS(2) = 10.0;
        SYINIT(2) = SZINIT(2) = 1.0;
    }
    void TearDown() override {
        for (int u : {UNIT_HOUREMIS, UNIT_BKGRND, UNIT_OZONE}) unit(u).close();
        NUMSRC = 0;
        release_model_arrays();
        HourLoopTest::TearDown();
    }
  public:
    void file(int number, const std::vector<std::string>& records) {
        const std::string path = temp_path("hourly" + std::to_string(number));
        std::ofstream f(path);
        for (const auto& r : records) f << r << '\n';
        f.close();
        made_.push_back(path);
        ASSERT_TRUE(unit(number).open(path, OpenMode::Old));
    }
    // Hourly emission records of both sources for the first n hours.
    // Hour `late` has a record of S1 dated an hour later.
    void emissions(int n, int late = -1) {
        std::vector<std::string> r;
        for (int k = 0; k < n; ++k) {
            r.push_back("SO HOUREMIS " + road_date(k == late ? k + 1 : k) + " S1 " +
                        std::to_string(k + 1) + " 400 10");
            r.push_back("SO HOUREMIS " + road_date(k) + " V1 2.0 20 3 4");
        }
        r[6] = "SO HOUREMIS " + road_date(3) + " S1";       // hour 4: no rate (W344)
        r[8] = "SO HOUREMIS " + road_date(4) + " S1 -90 400 10";  // hour 5: W341
        file(UNIT_HOUREMIS, r);
        HRLYEMIS = true;
        QFLAG(1) = "HOURLY";
        QFLAG(2) = "HOURLY";
        HRQPARM(2) = true;  // as the set-up read decides from the first record
    }
    // Background records for the first n hours, one of them replaced.
    void background(int n, int replaced = -1, const std::string& record = "") {
        std::vector<std::string> r;
        for (int k = 0; k < n; ++k) r.push_back(road_date(k) + " " + std::to_string(k));
        if (replaced >= 0) r[static_cast<std::size_t>(replaced)] = record;
        file(UNIT_BKGRND, r);
        BGRDON = BGHRLY = true;
        BGFMT = fixed("FREE", 200);
        BGUNITS = fixed("UG/M3", 200);
    }
  protected:
    std::vector<std::string> problems() {
        std::vector<std::string> m = messages('E');
        for (const auto& w : messages('W')) m.push_back(w);
        return m;
    }
};

TEST_F(HourlyInputsTest, EveryHourReadAndMovedIntoTheSources) {
    emissions(72);
    background(72);
    std::vector<std::string> o3;
    for (int k = 0; k < 72; ++k) o3.push_back(road_date(k) + (k == 40 ? " 999" : " 20.0"));
    file(UNIT_OZONE, o3);
    OLM = O3FILEON = true;
    O3FMT = fixed("FREE", 200);
    O3UNITS = fixed("PPB", 200);
    O3BACK = 50.0;
    loop();
    EXPECT_FALSE(RUNERR);
    EXPECT_EQ(HRSPROC, 72);
    EXPECT_EQ(HQLINE, 144);
    EXPECT_EQ(BGLINE, 72);
    EXPECT_EQ(O3LINE, 72);
    EXPECT_EQ(QS(1), 72.0);
    EXPECT_EQ(QS(2), 2.0);
    EXPECT_EQ(HS(2), 20.0);
    EXPECT_EQ(SZINIT(2), 4.0);
    EXPECT_EQ(HS(1), 10.0);  // a point source's height stays its own
    EXPECT_EQ(BGHOUR, 71.0);
    EXPECT_EQ(messages('E'), std::vector<std::string>{});
    EXPECT_EQ(messages('W'), (std::vector<std::string>{"MX W 344 7 HRQREA 2024013004",
                                                       "MX W 341 9 HRQREA 2024013005"}));
    std::vector<std::string> ozone;
    for (const auto& m : messages('I'))
        if (m.find("O3EXT") != std::string::npos) ozone.push_back(m);
    EXPECT_EQ(ozone, (std::vector<std::string>{"MX I 458 41 O3EXT 2024013117"}));
    EXPECT_EQ(LINENO, 73);  // the surface-record number (the end of the data), not a file's counter
}

// The records of every hour are read and their dates checked, also on days
// the run does not model, and a fault there ends the run at that hour.
TEST_F(HourlyInputsTest, SkippedDaysStillChecked) {
    DAYSELLP.fill(1);
    DAYSELLP[31] = 0;  // 31 January is not modelled
    background(72, 28, road_date(29) + " 5.0");
    loop();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(HRSPROC, 24);
    EXPECT_EQ(KURDAT4, 2024013106);
    EXPECT_EQ(problems(), std::vector<std::string>{"MX E 454 29 BGEXT 2024013106"});
}

TEST_F(HourlyInputsTest, EndsOfTheHourlyFiles) {
    struct Case {
        std::string name;
        std::function<void(HourlyInputsTest&)> files;
        int hours, last;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"the emission file ends", [](HourlyInputsTest& t) { t.emissions(10); }, 11,
         2024013011,
         {"MX E 580 11 HRLOOP HOUREMIS", "MX E 580 11 HRLOOP HOUREMIS",
          "MX W 344 7 HRQREA 2024013004", "MX W 341 9 HRQREA 2024013005"}},
        {"an emission record an hour late", [](HourlyInputsTest& t) { t.emissions(72, 2); }, 3,
         2024013004, {"MX E 455 3 HRLOOP 2024013003"}},
        {"the background file ends", [](HourlyInputsTest& t) { t.background(30); }, 31,
         2024013107, {"MX E 454 31 BGEXT 0000000000", "MX E 580 31 HRLOOP HRLYBACKGRND"}},
        {"a background value missing without a table",
         [](HourlyInputsTest& t) { t.background(72, 5, road_date(5) + " 999"); }, 6, 2024013007,
         {"MX E 452 6 BGEXT 2024013006"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.files(*this);
        loop();
        EXPECT_TRUE(RUNERR);
        EXPECT_EQ(HRSPROC, c.hours);
        EXPECT_EQ(KURDAT4, c.last);
        EXPECT_EQ(problems(), c.problems);
        TearDown();
    }
    SetUp();
}

// Run under three processes by HourlyInputsMpi.EarlyEndStopsAllAtOneHour
// (a Child suite: not listed to ctest, skipped when run alone).
class ChildHourlyInputsOnThreeProcesses : public HourlyInputsTest {
  protected:
    void SetUp() override {
        HourlyInputsTest::SetUp();
        ::testing::internal::CaptureStdout();
        MPIINITIALIZE(0, nullptr);
        ::testing::internal::GetCapturedStdout();
        if (PROCCOUNT != 3) {
            if (::getenv("KORVAN_THREE_PROCESSES") != nullptr) FAIL() << "not on three processes";
            GTEST_SKIP() << "runs under three processes";
        }
    }
    void TearDown() override {
        const bool three = PROCCOUNT == 3;
        HourlyInputsTest::TearDown();
        if (!three) return;
        ::testing::internal::CaptureStdout();
        MPIFINALIZE();
        ::testing::internal::GetCapturedStdout();
    }
    static std::pair<int, int> range(int v) {
        int work[2] = {v, -v};
        MPIALLREDUCE_MAXINTEGERARRAY(work, 2);
        return {work[0], -work[1]};
    }
};

// Every process reads a background file that ends after 30 hours: all stop
// after hour 31, without an exchange after the hour of the end.
TEST_F(ChildHourlyInputsOnThreeProcesses, EarlyEnd) {
    background(30);
    loop();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(range(HRSPROC), std::make_pair(31, 31));
    EXPECT_EQ(range(KURDAT4), std::make_pair(2024013107, 2024013107));
}

// Rank 2 alone cannot read its record of hour 20: all stop at that hour.
TEST_F(ChildHourlyInputsOnThreeProcesses, ReadErrorOnOneProcess) {
    if (PROCINDEX == 2) {
        background(72, 19, road_date(19) + " x");
    } else {
        background(72);
    }
    loop();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(range(HRSPROC), std::make_pair(20, 20));
    EXPECT_EQ(range(KURDAT4), std::make_pair(2024013021, 2024013021));
    // Hour 20 went to the hour's exchange on none of them.
    EXPECT_EQ(range(ANN_NHRS), std::make_pair(19, 19));
}

TEST(HourlyInputsMpi, EarlyEndStopsAllAtOneHour) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* name : {"EarlyEnd", "ReadErrorOnOneProcess"}) {
        SCOPED_TRACE(name);
        const testing::ScopedTempDir tmp;
        const std::string out = tmp.file("mpi.tmp");
        const std::string command = "KORVAN_THREE_PROCESSES=1 " + std::string(KORVAN_MPIEXEC) +
                                    " -n 3 " + self + " --gtest_filter=ChildHourlyInputsOnThreeProcesses." +
                                    name + " > " + out + " 2>&1";
        // A process left waiting would hang the run: the test's time limit ends it.
        const int status = std::system(command.c_str());
        std::string text;
        for (const auto& l : file_lines(out)) text += l + "\n";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    }
}

// ---- The year end ---------------------------------------------------------------

TEST(YearEnd, ClosingHourOfTheModelledYear) {
    struct Case {
        int imm, idd, ihour, iyyyy, yemon, yeday, yehour;
        bool closes;
    };
    const std::vector<Case> cases = {
        {12, 31, 24, 2000, 12, 31, 24, true},  {12, 31, 24, 2100, 12, 31, 24, true},
        {12, 31, 23, 2000, 12, 31, 24, false}, {2, 29, 24, 2000, 2, 29, 24, true},
        {2, 28, 24, 2000, 2, 29, 24, false},   {2, 28, 24, 1900, 2, 29, 24, true},
        {2, 28, 24, 2100, 2, 29, 24, true},    {2, 28, 24, 2023, 2, 29, 24, true},
        {2, 28, 24, 2024, 2, 29, 24, false},   {3, 28, 24, 2023, 3, 29, 24, false},
        {1, 29, 24, 2024, 1, 29, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iyyyy) + "-" + std::to_string(c.imm) + "-" +
                     std::to_string(c.idd) + " " + std::to_string(c.ihour));
        EXPECT_EQ(closes_year(c.imm, c.idd, c.ihour, c.iyyyy, c.yemon, c.yeday, c.yehour),
                  c.closes);
    }
}

class YearEndTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        YEMON = 12;
        YEDAY = 31;
        YEHOUR = 24;
        NUMYRS = HRSREMAIN = 0;
        NUMREC = 2;
        NUMGROUP = 1;
        NUMOTYP = 1;
        NUMAVPER = 1;
        PWAY = "MX";
    }
    void TearDown() override {
        NO2_1HR = DO_ANNUAL = DO_MXDYBYYR = false;
        NUMYRS = HRSREMAIN = NUMREC = NUMGROUP = NUMOTYP = NUMAVPER = NVAL = NYEARS = 0;
        for (Array<double, 3>* a : {&ANNVAL, &SUMANN, &AMXVAL, &SUMHNH, &DAYMAX_RANKED})
            a->deallocate();
        IMCXLOC.deallocate();
        DAYMAX_RANKDATE.deallocate();
        DAYMAX_BYYEAR.deallocate();
        DAYMAX_BYYEARDATE.deallocate();
        MessageFileTest::TearDown();
    }
    void hour(int year, int month, int day, int h) {
        IYYYY = year;
        IMM = month;
        IDD = day;
        IHOUR = h;
        CHK_ENDYR();
    }
};

// Six years of 1-hour NO2 with room for five: the sixth year end reports E482
// once for each rank, and its values still reach the sums over years.
TEST_F(YearEndTest, SixYearsOfNo2WithRoomForFive) {
    NO2_1HR = true;
    NVAL = 2;
    NYEARS = 5;
    ASSERT_TRUE(SUMHNH.allocate(2, 1, 2));
    ASSERT_TRUE(DAYMAX_RANKED.allocate(2, 1, 2));
    ASSERT_TRUE(DAYMAX_RANKDATE.allocate(2, 1, 2));
    ASSERT_TRUE(DAYMAX_BYYEAR.allocate(2, 1, 2, 5));
    ASSERT_TRUE(DAYMAX_BYYEARDATE.allocate(2, 1, 2, 5));
    for (int y = 1; y <= 6; ++y) {
        SCOPED_TRACE(y);
        hour(2000 + y, 12, 31, 23);
        EXPECT_EQ(HRSREMAIN, 1);
        DAYMAX_RANKED.fill(static_cast<double>(y));
        DAYMAX_RANKDATE.fill(y * 1000000 + 123124);
        hour(2000 + y, 12, 31, 24);
        EXPECT_EQ(NUMYRS, y);
        EXPECT_EQ(HRSREMAIN, 0);
        EXPECT_EQ(RUNERR, y == 6);
        for (double v : DAYMAX_RANKED) EXPECT_EQ(v, 0.0);
        for (int v : DAYMAX_RANKDATE) EXPECT_EQ(v, 0);
    }
    for (double v : SUMHNH) EXPECT_EQ(v, 21.0);
    for (int y = 1; y <= 5; ++y) {
        EXPECT_EQ(DAYMAX_BYYEAR(2, 1, 2, y), static_cast<double>(y));
        EXPECT_EQ(DAYMAX_BYYEARDATE(1, 1, 1, y), y * 1000000 + 123124);
    }
    std::vector<std::string> recs;
    for (const auto& r : records()) recs.push_back(brief(r));
    EXPECT_EQ(recs, (std::vector<std::string>{"MX E 482 0 CHK_EN NYR=   5",
                                              "MX E 482 0 CHK_EN NYR=   5"}));
}

// An annual run: each year end adds the year's values to SUMANN and starts the
// next year from zero.
TEST_F(YearEndTest, AnnualValuesMoveIntoTheSumOverYears) {
    DO_ANNUAL = true;
    ASSERT_TRUE(ANNVAL.allocate(2, 1, 1));
    ASSERT_TRUE(SUMANN.allocate(2, 1, 1));
    ASSERT_TRUE(AMXVAL.allocate(10, 1, 1));
    ASSERT_TRUE(IMCXLOC.allocate(10, 1, 1));
    for (int y = 1; y <= 3; ++y) {
        ANNVAL.fill(2.0 * y);
        AMXVAL.fill(1.0);
        IMCXLOC.fill(2);
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = 5;
        hour(2020 + y, 12, 31, 24);
    }
    EXPECT_EQ(NUMYRS, 3);
    for (double v : SUMANN) EXPECT_EQ(v, 12.0);
    for (double v : ANNVAL) EXPECT_EQ(v, 0.0);
    for (double v : AMXVAL) EXPECT_EQ(v, 0.0);
    for (int v : IMCXLOC) EXPECT_EQ(v, 0);
    EXPECT_EQ(ANN_NHRS + ANN_NCALM + ANN_NMISS + ANN_NHRSALL, 0);
    EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace korvan
