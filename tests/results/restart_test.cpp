// The restart file: records written and read back, the refusal of files of
// other counts or cut short, the dump kept when a new one fails, the
// alternation of two names, and the hour after the restart date.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/unformatted.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "parallel/mpiModule.h"
#include "results/restart.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"
#include "temp_dir.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;
using restart_detail::ReadStatus;

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every element of the array a distinct value, from seed on.
template <class T, int R>
void pattern(Array<T, R>& a, int seed) {
    int k = seed;
    for (T& v : a) v = static_cast<T>(k++ % 97 + 1);
}

// Each value v of a pattern as the date key of hour v % 24 + 1 of a day of July.
template <int R>
void as_dates(Array<int, R>& a) {
    for (int& d : a) d = 24070000 + (d % 28 + 1) * 100 + d % 24 + 1;
}

class RestartTest : public testing::MessageFileTest {
  protected:
    // A small result state: 3 receptors, 2 groups, 2 periods, 1 output type,
    // 2 ranks, 3 MAXTABLE entries; the by-year arrays hold 3 ranks and 3
    // years, more than the file holds.
    void make_state(bool design, bool annual) {
        NUMREC = 3;
        NUMGROUP = 2;
        NUMAVPER = 2;
        NUMOTYP = 1;
        NHIVAL = 2;
        NMXVAL = 3;
        NYEARS = 3;
        KURDAT4 = 2024022824;
        HRSPROC = 1416;
        NO2_1HR = design;
        DO_ANNUAL = annual;
        DO_PERIOD = !annual;
        DO_SEASONHR = true;
        HIVALU.allocate(3, 2, 2, 2, 1);
        HIVALU_DATE.allocate(3, 2, 2, 2, 1);
        HIVALU_FLAG.allocate(3, 2, 2, 2, 1);
        MAXTAB_VAL.allocate(3, 2, 2, 1);
        MAXTAB_DATE.allocate(3, 2, 2, 1);
        MAXTAB_REC.allocate(3, 2, 2, 1);
        MAXTAB_FLAG.allocate(3, 2, 2, 1);
        SHVALS.allocate(3, 2, 4, 24, 1);
        ANNVAL.allocate(3, 2, 1);
        SUMANN.allocate(3, 2, 1);
        AMXVAL.allocate(10, 2, 1);
        IMCXLOC.allocate(10, 2, 1);
        SUMHNH.allocate(3, 2, 2);
        DAYMAX_RANKED.allocate(3, 2, 3);
        DAYMAX_RANKDATE.allocate(3, 2, 3);
        DAYMAX_BYYEAR.allocate(3, 2, 3, 3);
        DAYMAX_BYYEARDATE.allocate(3, 2, 3, 3);
    }
    void fill_state() {
        pattern(HIVALU, 1);
        pattern(HIVALU_DATE, 2);
        for (char& c : HIVALU_FLAG) c = "bcm "[(&c - HIVALU_FLAG.data()) % 4];
        pattern(MAXTAB_VAL, 3);
        pattern(MAXTAB_DATE, 4);
        pattern(MAXTAB_REC, 5);
        for (char& c : MAXTAB_FLAG) c = "cm"[(&c - MAXTAB_FLAG.data()) % 2];
        pattern(SHVALS, 6);
        pattern(SHVALS_NHRS, 7);
        pattern(SHVALS_NCALM, 8);
        pattern(ANNVAL, 9);
        pattern(SUMANN, 10);
        pattern(AMXVAL, 11);
        pattern(IMCXLOC, 12);
        pattern(SUMHNH, 13);
        pattern(DAYMAX_RANKED, 14);
        pattern(DAYMAX_RANKDATE, 15);
        pattern(DAYMAX_BYYEAR, 16);
        pattern(DAYMAX_BYYEARDATE, 17);
        // Dates and receptor numbers as a run writes them.
        as_dates(HIVALU_DATE);
        as_dates(MAXTAB_DATE);
        as_dates(DAYMAX_RANKDATE);
        as_dates(DAYMAX_BYYEARDATE);
        for (int& r : MAXTAB_REC) r = r % 3 + 1;
        for (int& r : IMCXLOC) r = r % 3 + 1;
        ANN_NHRS = 700;
        ANN_NCALM = 12;
        ANN_NMISS = 3;
        ANN_NHRSALL = 1416;
        NUMYRS = 2;
    }
    void clear_state() {
        for (auto* a : {&HIVALU, &SHVALS}) a->fill(0.0);
        for (auto* a : {&MAXTAB_VAL}) a->fill(0.0);
        for (auto* a : {&ANNVAL, &SUMANN, &AMXVAL, &SUMHNH, &DAYMAX_RANKED}) a->fill(0.0);
        DAYMAX_BYYEAR.fill(0.0);
        HIVALU_DATE.fill(0);
        MAXTAB_DATE.fill(0);
        MAXTAB_REC.fill(0);
        IMCXLOC.fill(0);
        DAYMAX_RANKDATE.fill(0);
        DAYMAX_BYYEARDATE.fill(0);
        SHVALS_NHRS.fill(0);
        SHVALS_NCALM.fill(0);
        HIVALU_FLAG.fill(' ');
        MAXTAB_FLAG.fill(' ');
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = NUMYRS = 0;
    }
    // Reads the file with the restart reader as the run does at its start.
    void resume_from(const std::string& path) {
        ASSERT_TRUE(unit(UNIT_INIT).open(path, OpenMode::Old));
        RSINIT();
        unit(UNIT_INIT).close();
    }
};

// The state read back writes the same file again, under each mode that adds
// records; the by-year ranks beyond the file's stay untouched.
TEST_F(RestartTest, ReadBackStateWritesTheSameFile) {
    struct Case {
        bool design, annual, scim;
    };
    for (const Case c : {Case{true, true, true}, Case{false, false, false}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.design << c.annual << c.scim);
        make_state(c.design, c.annual);
        SCIM = c.scim;
        fill_state();
        const std::string first = temp_path("first");
        const std::string again = temp_path("again");
        ASSERT_EQ(restart_detail::write_dump(first), restart_detail::DumpStatus::Ok);
        const double unread = DAYMAX_BYYEAR(1, 1, 3, 3);
        clear_state();
        DAYMAX_BYYEAR(1, 1, 3, 3) = -5.0;
        ISDATE = 0;
        resume_from(first);
        EXPECT_FALSE(RUNERR);
        EXPECT_EQ(HRSPROC, 1416);
        EXPECT_EQ(ISDATE, 2024022901);
        EXPECT_EQ(NUMYRS, 2);
        EXPECT_EQ(ANN_NHRSALL, c.scim ? 1416 : 0);
        EXPECT_EQ(DAYMAX_BYYEAR(1, 1, 3, 3), -5.0);
        DAYMAX_BYYEAR(1, 1, 3, 3) = unread;
        ASSERT_EQ(restart_detail::write_dump(again), restart_detail::DumpStatus::Ok);
        EXPECT_EQ(bytes(first), bytes(again));
        EXPECT_FALSE(fs::exists(first + ".korvan-part"));
        fs::remove(first);
        fs::remove(again);
        reset_model_state();
    }
}

// A MULTYEAR PERIOD run resumes with zero PERIOD sums but keeps the earlier
// years' ten highest values and their receptors.
TEST_F(RestartTest, MultiYearPeriodResumeClearsSumsKeepsTopTen) {
    make_state(false, false);
    DO_MULTYEAR = true;
    fill_state();
    const std::string path = temp_path("multi");
    ASSERT_EQ(restart_detail::write_dump(path), restart_detail::DumpStatus::Ok);
    const double top = AMXVAL(3, 2, 1);
    const int where = IMCXLOC(3, 2, 1);
    clear_state();
    pattern(ANNVAL, 40);
    resume_from(path);
    EXPECT_FALSE(RUNERR);
    for (double v : ANNVAL) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(ANN_NHRS, 0);
    EXPECT_EQ(AMXVAL(3, 2, 1), top);
    EXPECT_EQ(IMCXLOC(3, 2, 1), where);
    fs::remove(path);
}

// Files the run cannot take are refused with the run error, and no array is
// filled from a file of other counts.
TEST_F(RestartTest, RefusesShortFilesAndOtherCounts) {
    struct Case {
        const char* what;
        int cut_records;    // records kept of the file (0: all)
        int cut_bytes;      // bytes cut off the end of the file
        int other_numrec;   // NUMREC of the run that wrote the file (0: same)
        int years;          // NUMYRS when the file was written
        const char* code;
    };
    const Case cases[] = {
        {"ends after record 2", 2, 0, 0, 2, "E580"},
        {"last record cut short", 0, 6, 0, 2, "E510"},
        {"other receptor count", 0, 0, 4, 2, "E510"},
        {"more years than the run holds", 0, 0, 0, 4, "E510"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_state(true, true);
        fill_state();
        NUMYRS = c.years;
        if (c.years > 3) {
            // The writing run held more years.
            DAYMAX_BYYEAR.allocate(3, 2, 3, c.years);
            DAYMAX_BYYEARDATE.allocate(3, 2, 3, c.years);
        }
        if (c.other_numrec) {
            NUMREC = c.other_numrec;
            HIVALU.allocate(c.other_numrec, 2, 2, 2, 1);
            HIVALU_DATE.allocate(c.other_numrec, 2, 2, 2, 1);
            HIVALU_FLAG.allocate(c.other_numrec, 2, 2, 2, 1);
            SHVALS.allocate(c.other_numrec, 2, 4, 24, 1);
            ANNVAL.allocate(c.other_numrec, 2, 1);
            SUMANN.allocate(c.other_numrec, 2, 1);
            SUMHNH.allocate(c.other_numrec, 2, 2);
            DAYMAX_RANKED.allocate(c.other_numrec, 2, 3);
            DAYMAX_RANKDATE.allocate(c.other_numrec, 2, 3);
            DAYMAX_BYYEAR.allocate(c.other_numrec, 2, 3, 3);
            DAYMAX_BYYEARDATE.allocate(c.other_numrec, 2, 3, 3);
        }
        fill_state();
        NUMYRS = c.years;
        const std::string path = temp_path("bad");
        {
            RecordWriter w;
            ASSERT_TRUE(w.open(path));
            ASSERT_TRUE(restart_detail::write_records(w));
            w.close();
        }
        if (c.cut_records > 0) {
            RecordReader r;
            ASSERT_TRUE(r.open(path));
            for (int i = 0; i <= c.cut_records; ++i) ASSERT_TRUE(r.next_record());
            const auto keep = r.record_offset();
            r.close();
            fs::resize_file(path, keep);
        }
        if (c.cut_bytes > 0) fs::resize_file(path, fs::file_size(path) - c.cut_bytes);

        reset_model_state();
        make_state(true, true);
        clear_state();
        resume_from(path);
        EXPECT_TRUE(RUNERR);
        const std::vector<std::string> got = codes();
        EXPECT_NE(std::find(got.begin(), got.end(), c.code), got.end());
        if (c.other_numrec) {
            for (double v : HIVALU) EXPECT_EQ(v, 0.0);
        }
        fs::remove(path);
        reset_model_state();
    }
}

// A dump that cannot be made leaves the previous one as it was, with the run
// error; two names alternate 1, 2, 1, one name is replaced each time.
TEST_F(RestartTest, DumpsAlternateAndAFailedDumpKeepsTheOldOne) {
    make_state(false, false);
    fill_state();
    const std::string one = temp_path("one");
    const std::string two = temp_path("two");
    DO_SAVEFILE = true;
    SAVEFILE_NAME1 = one;
    SAVEFILE_NAME2 = two;
    HRSPROC = 24;
    RSDUMP();
    const std::string first = bytes(one);
    EXPECT_FALSE(fs::exists(two));
    HRSPROC = 48;
    RSDUMP();
    EXPECT_EQ(bytes(one), first);
    HRSPROC = 72;
    RSDUMP();
    EXPECT_NE(bytes(one), first);
    EXPECT_NE(bytes(two), bytes(one));
    EXPECT_FALSE(RUNERR);

    // A name that is now a FIFO is refused and left as it is.
    const std::string kept = bytes(one);
    fs::remove(two);
    ASSERT_EQ(::mkfifo(two.c_str(), 0600), 0);
    SAVEFILE_NAME2 = two;
    RSDUMP();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(codes().back(), "E500");
    EXPECT_TRUE(fs::is_fifo(two));
    EXPECT_EQ(bytes(one), kept);
    fs::remove(one);
    fs::remove(two);
}

// The files of a directory but the given ones: what a dump left behind.
std::vector<std::string> other_files(const fs::path& dir, const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
}

// A dump replaces only a regular file: a link keeps pointing at its target,
// which receives the dump; a FIFO or a directory is refused untouched; the
// check at set-up creates and empties nothing.
TEST_F(RestartTest, DumpReplacesOnlyRegularFilesAndFollowsLinks) {
    make_state(false, false);
    fill_state();
    testing::ScopedTempDir dir;
    const std::string target = dir.file("target.sav");
    const std::string link = dir.file("link.sav");
    const std::string fifo = dir.file("fifo.sav");
    const std::string sub = dir.file("sub");
    const std::string absent = dir.file("absent.sav");
    std::ofstream(target) << "earlier dump";
    fs::create_symlink("target.sav", link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(sub);
    const std::vector<std::string> known = {"target.sav", "link.sav", "fifo.sav", "sub"};

    // Set-up: nothing is created or emptied.
    EXPECT_TRUE(restart_detail::save_name_usable(target));
    EXPECT_TRUE(restart_detail::save_name_usable(link));
    EXPECT_TRUE(restart_detail::save_name_usable(absent));
    EXPECT_FALSE(restart_detail::save_name_usable(fifo));
    EXPECT_FALSE(restart_detail::save_name_usable(sub));
    EXPECT_FALSE(restart_detail::save_name_usable(dir.file("nodir/x.sav")));
    EXPECT_EQ(bytes(target), "earlier dump");
    EXPECT_TRUE(other_files(dir.path(), known).empty());

    EXPECT_EQ(restart_detail::write_dump(fifo), restart_detail::DumpStatus::OpenFailed);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(restart_detail::write_dump(sub), restart_detail::DumpStatus::OpenFailed);
    EXPECT_TRUE(fs::is_directory(sub));

    // A device made here (where this process may make one) is refused too.
    const std::string device = dir.file("device.sav");
    if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0) {
        EXPECT_FALSE(restart_detail::save_name_usable(device));
        EXPECT_EQ(restart_detail::write_dump(device), restart_detail::DumpStatus::OpenFailed);
        EXPECT_TRUE(fs::is_character_file(device));
        fs::remove(device);
    }

    ASSERT_EQ(restart_detail::write_dump(link), restart_detail::DumpStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string dump = bytes(target);
    EXPECT_NE(dump, "earlier dump");
    EXPECT_TRUE(other_files(dir.path(), known).empty());
    // The same records as a dump to a new name.
    ASSERT_EQ(restart_detail::write_dump(absent), restart_detail::DumpStatus::Ok);
    EXPECT_EQ(bytes(absent), dump);
}

// A dump whose records cannot all be written (the file size limit stands in
// for a full disk) is a write failure, and the earlier dump stays whole. Run
// in a child process, whose limit ends with it.
TEST_F(RestartTest, DumpThatCannotBeWrittenKeepsTheEarlierOne) {
    make_state(false, false);
    fill_state();
    testing::ScopedTempDir dir;
    const std::string name = dir.file("run.sav");
    std::ofstream(name) << "earlier dump";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto got = restart_detail::write_dump(name);
        ::_exit(got == restart_detail::DumpStatus::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bytes(name), "earlier dump");
    EXPECT_EQ(other_files(dir.path(), {"run.sav"}), std::vector<std::string>{});
}

// A value no run writes is refused before it is used: receptor numbers beyond
// the run's, counts below 0 or beyond any run's, dates that are not dates, a
// restart date whose next hour no date key holds.
TEST_F(RestartTest, RefusesIndicesCountsAndDatesNoRunWrites) {
    struct Case {
        const char* what;
        void (*damage)();
        bool multiyear;
    };
    const Case cases[] = {
        {"MAXTABLE receptor beyond the run", [] { MAXTAB_REC(2, 1, 1, 1) = 100000; }, false},
        {"MAXTABLE receptor below 0", [] { MAXTAB_REC(1, 2, 2, 1) = -1; }, false},
        {"top-ten receptor beyond the run", [] { IMCXLOC(1, 1, 1) = 100000; }, true},
        {"season-hour count below 0", [] { SHVALS_NHRS(2, 5) = -3; }, false},
        {"season-hour count no run reaches", [] { SHVALS_NCALM(1, 1) = 2147483647; }, false},
        {"hours processed below 0", [] { HRSPROC = -2147483647 - 1; }, false},
        {"period hour count below 0", [] { ANN_NHRS = -1; }, false},
        {"ranked value of month 13", [] { HIVALU_DATE(1, 1, 1, 1, 1) = 24130101; }, false},
        {"MAXTABLE date of hour 25", [] { MAXTAB_DATE(1, 1, 1, 1) = 24070125; }, false},
        {"restart date of hour 0", [] { KURDAT4 = 2024070100; }, false},
        {"restart date of 30 February", [] { KURDAT4 = 2024023001; }, false},
        {"restart date of a two-digit year", [] { KURDAT4 = 24070101; }, false},
        {"restart date whose next hour overflows", [] { KURDAT4 = 2147123124; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_state(false, false);
        fill_state();
        DO_MULTYEAR = c.multiyear;
        c.damage();
        const std::string path = temp_path("damaged");
        {
            RecordWriter w;
            ASSERT_TRUE(w.open(path));
            ASSERT_TRUE(restart_detail::write_records(w));
            w.close();
        }
        reset_model_state();
        make_state(false, false);
        DO_MULTYEAR = c.multiyear;
        clear_state();
        resume_from(path);
        EXPECT_TRUE(RUNERR);
        const std::vector<std::string> got = codes();
        EXPECT_NE(std::find(got.begin(), got.end(), "E510"), got.end());
        fs::remove(path);
        reset_model_state();
    }
}

// The hour after the restart date: day, month and year ends, leap years by
// the 4, 100 and 400 rules.
TEST(RestartNextHour, FollowsTheCalendar) {
    const std::pair<int, int> cases[] = {
        {2023022824, 2023030101}, {2024022824, 2024022901}, {2024022924, 2024030101},
        {1900022824, 1900030101}, {2000022824, 2000022901}, {2023123124, 2024010101},
        {2023061523, 2023061524}, {2023063024, 2023070101}, {2023013124, 2023020101},
        {2023010100, 2023010101},
    };
    for (const auto& [date, next] : cases) EXPECT_EQ(restart_detail::next_hour(date), next) << date;
}

// The restart read on three processes: started under mpiexec by
// RestartBroadcast.OnThreeProcesses; run alone, these tests skip.
class ChildRestartOnThreeProcesses : public RestartTest {
  protected:
    void SetUp() override {
        RestartTest::SetUp();
        ::testing::internal::CaptureStdout();
        MPIINITIALIZE(0, nullptr);
        ::testing::internal::GetCapturedStdout();
        if (PROCCOUNT != 3) {
            if (::getenv("KORVAN_TWO_PROCESSES") != nullptr) FAIL() << "not on 3 processes";
            GTEST_SKIP() << "runs under 3 processes";
        }
    }
    // The root writes the file of its state with `numrec` receptors, keeping
    // `records` records of it (0: all); every process then clears its state
    // and reads the file as the run does. On every process the RUNERR after it.
    bool resume_on_all(int numrec, int records) {
        const std::string path = temp_path("init");
        if (ISROOT) {
            NUMREC = numrec;
            RecordWriter w;
            EXPECT_TRUE(w.open(path));
            EXPECT_TRUE(restart_detail::write_records(w));
            w.close();
            NUMREC = 3;
            if (records > 0) {
                RecordReader r;
                EXPECT_TRUE(r.open(path));
                for (int i = 0; i <= records; ++i) EXPECT_TRUE(r.next_record());
                const auto keep = r.record_offset();
                r.close();
                fs::resize_file(path, keep);
            }
            EXPECT_TRUE(unit(UNIT_INIT).open(path, OpenMode::Old));
        }
        clear_state();
        ISDATE = 0;
        HRSPROC = 0;
        ::testing::internal::CaptureStdout();
        RSINIT();
        ::testing::internal::GetCapturedStdout();
        if (ISROOT) {
            unit(UNIT_INIT).close();
            fs::remove(path);
        }
        const bool failed = RUNERR;
        RUNERR = false;
        return failed;
    }
};

TEST_F(ChildRestartOnThreeProcesses, EveryProcessGetsTheRootsStateOrItsRefusal) {
    make_state(true, true);
    SCIM = true;
    fill_state();
    const std::vector<double> hivalu(HIVALU.begin(), HIVALU.end());
    const std::vector<char> flags(HIVALU_FLAG.begin(), HIVALU_FLAG.end());
    const std::vector<double> byyear(DAYMAX_BYYEAR.begin(), DAYMAX_BYYEAR.end());
    const std::vector<double> sumann(SUMANN.begin(), SUMANN.end());
    const int season_hours = SHVALS_NHRS(4, 24);

    EXPECT_FALSE(resume_on_all(3, 0));
    EXPECT_EQ(ISDATE, 2024022901);
    EXPECT_EQ(HRSPROC, 1416);
    EXPECT_EQ(NUMYRS, 2);
    EXPECT_EQ(ANN_NHRS, 700);
    EXPECT_EQ(ANN_NHRSALL, 1416);
    EXPECT_EQ(std::vector<double>(HIVALU.begin(), HIVALU.end()), hivalu);
    EXPECT_EQ(std::vector<char>(HIVALU_FLAG.begin(), HIVALU_FLAG.end()), flags);
    EXPECT_EQ(std::vector<double>(SUMANN.begin(), SUMANN.end()), sumann);
    // The by-year values of the file's years; the others stay cleared.
    EXPECT_EQ(DAYMAX_BYYEAR(2, 1, 1, 2), byyear[static_cast<std::size_t>(1 + 3 * 2 * 3)]);
    EXPECT_EQ(DAYMAX_BYYEAR(2, 1, 1, 3), 0.0);
    EXPECT_EQ(SHVALS_NHRS(4, 24), season_hours);

    // Refused on the root, the file stops every process: the root with the
    // read error, the others with the root's run error.
    struct Case {
        const char* what;
        int numrec, records;
        const char* code;
    };
    for (const Case c : {Case{"ends after record 2", 3, 2, "E580"},
                         Case{"other receptor count", 2, 0, "E510"}}) {
        SCOPED_TRACE(c.what);
        fill_state();
        EXPECT_TRUE(resume_on_all(c.numrec, c.records));
        const std::vector<std::string> got = codes();
        EXPECT_NE(std::find(got.begin(), got.end(), ISROOT ? c.code : "E902"), got.end());
        for (double v : HIVALU) EXPECT_EQ(v, 0.0);
    }
}

TEST(RestartBroadcast, OnThreeProcesses) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const testing::ScopedTempDir tmp;
    const std::string out = tmp.file("mpi.tmp");
    const std::string command = "KORVAN_TWO_PROCESSES=1 " + std::string(KORVAN_MPIEXEC) +
                                " -n 3 " + self +
                                " --gtest_filter='ChildRestartOnThreeProcesses.*' > " + out + " 2>&1";
    // A process left waiting would hang the run: the test's time limit ends it.
    const int status = std::system(command.c_str());
    std::string text;
    for (const auto& l : testing::file_lines(out)) text += l + "\n";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
}

}  // namespace
}  // namespace korvan
