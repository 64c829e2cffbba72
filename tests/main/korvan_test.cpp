/*
 * Checks the limit test for fixed-format values, the report on array allocation and the closing
 * work after the hour loop. Inputs and results are global options, counts and arrays: a test sets
 * them, calls one function, and reads back the message codes, the output file or the arrays. As
 * the globals outlive a test, the fixture resets them before and after its tests. The layout test
 * needs no fixture; it formats values directly, to tie the limit constants to the fields they
 * protect.
 */
#include "main/korvan.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/source_groups.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::file_lines;

class MainProgramTest : public testing::MessageFileTest {
  protected:
    // The table test also calls this by hand, once for each case, so it must work on a fixture
    // that is already set up.
    void SetUp() override {
        MessageFileTest::SetUp();
        reset_run_options();
        // The limit check warns only in the fixed form, so the W400 expected by the multi-year
        // test depends on this setting.
        FILEFORM_OPT = "FIX";
        out_path_ = temp_path("out");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
    }
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        FILEFORM_OPT = "FIX";
        // The allocation reports print these sizes, and their tests expect 0 for some they do not
        // set, such as NVAL and NTYP.
        NSRC = NGRP = NREC = NSEC = NQF = NBF = NPDMAX = NVMAX = NURB = NOLM = NPSD = NNET = IXM =
            IYM = NAVE = NTYP = NVAL = NMAX = NYEARS = 0;
        NHIVAL = NMXVAL = 0;
        STORAGE_MB = 0.0f;
        reset_run_options();
        MessageFileTest::TearDown();
    }
    static void reset_run_options() {
        DO_ANNUAL = DO_PERIOD = DO_MULTYEAR = DO_SEASONHR = DO_PLOTFILE = DO_MAXDCONT = false;
        PM25_24H = NO2_1HR = SO2_1HR = false;
        CONC = DEPOS = WDEP = WETDPLT = false;
        NUMYRS = HRSREMAIN = HRSPROC = 0;
        NUMREC = NUMGROUP = NUMOTYP = 0;
        PRECTOT = 0.0;
        // Besides giving later tests a clean start, this leaves SUMHNH missing for the
        // internal-error test, which relies on that.
        ANNVAL.deallocate();
        SUMANN.deallocate();
        SUMHNH.deallocate();
    }
    std::vector<std::string> report() {
        // The file is read through its path while the unit is still open, so buffered lines must
        // be written out first.
        unit(UNIT_OUT).flush();
        return file_lines(out_path_);
    }
    std::string out_path_;
};

TEST_F(MainProgramTest, FixedFormatLimitCheck) {
    struct Case {
        const char* fileform;
        double limit;
        double largest;
        bool warned;
    };
    // A field 13 wide with five decimals leaves seven digits before the point: 9999999.99999 fits
    // and 10000000.0 does not. The check looks only at the upper end, so -1.0E12 gives no warning,
    // and the EXP form turns it off.
    const Case cases[] = {
        {"FIX", RESULT_VALUE_LIMIT, 9999999.99999, false},
        {"FIX", RESULT_VALUE_LIMIT, 10000000.0, true},
        {"FIX", RESULT_VALUE_LIMIT, -1.0E12, false},
        {"EXP", RESULT_VALUE_LIMIT, 1.0E12, false},
        // The SEASONHR values have eight decimals: 10000 no longer fits.
        {"FIX", SEASONHR_VALUE_LIMIT, 9999.99999999, false},
        {"FIX", SEASONHR_VALUE_LIMIT, 10000.0, true},
        {"EXP", SEASONHR_VALUE_LIMIT, 10000.0, false},
    };
    // A full set-up and tear-down for each case keeps the messages of one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        SetUp();
        FILEFORM_OPT = c.fileform;
        Array<double, 2> a;
        ASSERT_TRUE(a.allocate(3, 2));
        a.fill(1.0);
        // The value sits inside the second column among ones, so a check that reads only the first
        // element or column misses it.
        a(2, 2) = c.largest;
        check_fixed_format_limit(a, c.limit);
        const std::vector<std::string> want =
            c.warned ? std::vector<std::string>{"W400"} : std::vector<std::string>{};
        EXPECT_EQ(codes(), want);
        if (c.warned) {
            // The message's own text starts at column 75 and is set to the right in 12 characters.
            EXPECT_EQ(records()[0].substr(74), "       = EXP");
        }
        TearDown();
    }

    // An array not allocated, or allocated without elements, gives no warning;
    // several arrays checked together give one warning at most.
    SetUp();
    Array<double, 3> none;
    check_fixed_format_limit(none, RESULT_VALUE_LIMIT);
    // This array is allocated but has no elements, so the check must not take a largest value from
    // it.
    ASSERT_TRUE(none.allocate(0, 4, 2));
    check_fixed_format_limit(none, RESULT_VALUE_LIMIT);
    EXPECT_TRUE(codes().empty());
    Array<double, 2> big;
    ASSERT_TRUE(big.allocate(2, 2));
    big.fill(2.0E7);
    const std::span<const double> both[] = {values_of(big), values_of(none), values_of(big)};
    check_fixed_format_limit(both, RESULT_VALUE_LIMIT);
    EXPECT_EQ(codes(), std::vector<std::string>{"W400"});
}

// The limit of every check is the largest value that the value field of the
// layout writing the values holds: that value is written, the next one up
// (one unit of the last decimal) overflows into stars.
TEST(FixedFormatLimit, IsTheLargestValueOfTheLayoutsField) {
    struct Layout {
        std::string text;
        int values_before;  // numeric arguments before the first value
        double limit;
    };
    const std::string seasonhr =
        "(2(1X,F13.5),1(1X,F13.8),3(1X,F7.2),2X,A8,2X,3(I4,2X),A8)";
    const Layout layouts[] = {
        {std::string(FMT_POSTFILE_FIX), 2, RESULT_VALUE_LIMIT},
        {std::string(FMT_PLOTFILE_FIX), 2, RESULT_VALUE_LIMIT},
        {std::string(FMT_MAXDAILY_FIX), 2, RESULT_VALUE_LIMIT},
        {std::string(FMT_RANKFILE_FIX), 1, RESULT_VALUE_LIMIT},
        {std::string(FMT_MAXIFILE_FIX), 8, RESULT_VALUE_LIMIT},
        {seasonhr, 2, SEASONHR_VALUE_LIMIT},
    };
    const double step5 = 1.0E-5;
    const double step8 = 1.0E-8;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.text);
        // The exact comparison of doubles is sound here because the table holds a copy of the same
        // constant.
        const double step = l.limit == SEASONHR_VALUE_LIMIT ? step8 : step5;
        for (const bool over : {false, true}) {
            const double v = over ? l.limit + step : l.limit;
            // The arguments must match the layout's fields in order and type, so that the value
            // pushed last lands in the value field. Fields after it get no argument.
            std::vector<FmtArg> args;
            if (l.values_before == 8) {  // MAXIFILE: rank, group, date, x, y and heights
                args = {FmtArg(1),   FmtArg(std::string_view("ALL")), FmtArg(24013024),
                        FmtArg(0.0), FmtArg(0.0),
                        FmtArg(0.0), FmtArg(0.0),
                        FmtArg(0.0)};
            } else if (l.values_before == 1) {  // RANKFILE: the rank
                args = {FmtArg(1)};
            } else {
                args = {FmtArg(0.0), FmtArg(0.0)};
            }
            args.push_back(FmtArg(v));
            const std::string line = fmt_lines(l.text, args).front();
            // A limit set too high puts stars in the first pass; one set too low still fits in the
            // second.
            EXPECT_EQ(line.find('*') != std::string::npos, over) << line;
        }
    }
}

TEST_F(MainProgramTest, SetupAllocationReport) {
    NSRC = 3;
    NREC = 144;
    NAVE = 2;
    NMAX = 7;
    ::testing::internal::CaptureStdout();
    write_allocation_report(false);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    const std::vector<std::string> r = report();
    // The lines are indexed below, so a wrong count must stop the test here. The 27 lines are four
    // of heading, 19 parameters and four at the end.
    ASSERT_EQ(r.size(), 27u);
    EXPECT_EQ(r[0], "  ");
    EXPECT_EQ(r[1],
              "   ERROR OCCURRED DURING ALLOCATION OF SETUP ARRAYS! ABORTING MODEL EXECUTION!");
    EXPECT_EQ(r[2], "");
    EXPECT_EQ(r[3], "   ARRAY PARAMETER SETTINGS: ");
    EXPECT_EQ(r[4], "         NSRC   =        3");
    EXPECT_EQ(r[6], "         NREC   =      144");
    EXPECT_EQ(r[18], "         NAVE   =        2");
    EXPECT_EQ(r[20], "         NVAL   =        0");
    EXPECT_EQ(r[21], "         NHIANN =       10");
    EXPECT_EQ(r[22], "         NMAX   =        7");
    EXPECT_EQ(r[23], "");
    EXPECT_EQ(r[24], "");
    EXPECT_EQ(r[25], "   Estimated Storage Requirements of Model =       0.0 MB of RAM.");
    EXPECT_EQ(r[26], "");
    // The screen gets the error and the storage estimate, but not the parameter table.
    EXPECT_EQ(
        screen,
        "  \n   ERROR OCCURRED DURING ALLOCATION OF SETUP ARRAYS! ABORTING MODEL "
        "EXECUTION!\n\n   Estimated Storage Requirements of Model =       0.0 MB of RAM.\n\n");
}

TEST_F(MainProgramTest, ResultAllocationReport) {
    NHIVAL = 2;
    NMXVAL = 50;
    NYEARS = 5;
    STORAGE_MB = 12345.67f;
    ::testing::internal::CaptureStdout();
    // With true, NHIVAL and NMXVAL take the rows of NVAL and NMAX, and NYEARS adds one row, hence
    // 28 lines.
    write_allocation_report(true);
    ::testing::internal::GetCapturedStdout();
    const std::vector<std::string> r = report();
    ASSERT_EQ(r.size(), 28u);
    EXPECT_EQ(r[1], "   ERROR OCCURRED DURING ALLOCATION OF RESULT ARRAYS!");
    EXPECT_EQ(r[19], "         NTYP   =        0");
    EXPECT_EQ(r[20], "         NHIVAL =        2");
    EXPECT_EQ(r[21], "         NHIANN =       10");
    EXPECT_EQ(r[22], "         NMXVAL =       50");
    EXPECT_EQ(r[23], "         NYEARS =        5");
    EXPECT_EQ(r[26], "   Estimated Storage Requirements of Model =   12345.7 MB of RAM.");
}

TEST_F(MainProgramTest, AnnualRunShorterThanAYearIsARunError) {
    DO_ANNUAL = true;
    CONC = true;
    NUMYRS = 0;
    HRSREMAIN = 100;
    HRSPROC = 100;
    // The return value is true even though the run error is set, so it does not tell whether the
    // run succeeded.
    EXPECT_TRUE(end_of_run());
    EXPECT_TRUE(RUNERR);
    // No year was closed, so there is no number of years to divide by: E480. W481 gives the 100
    // hours left over.
    EXPECT_EQ(codes(), (std::vector<std::string>{"E480", "W481"}));
    EXPECT_EQ(records()[0].substr(74), "    NUMYRS=0");
    EXPECT_EQ(records()[1].substr(74), "         100");
}

TEST_F(MainProgramTest, MultiYearDivisionAndPeriodLimitCheck) {
    NO2_1HR = true;
    DO_ANNUAL = true;
    CONC = WDEP = true;  // wet deposition without precipitation: W496
    NUMYRS = 2;
    NUMREC = 2;
    NUMGROUP = 1;
    NUMOTYP = 1;
    NHIVAL = 2;
    HRSPROC = 17520;
    ASSERT_TRUE(SUMHNH.allocate(2, 1, 2));
    ASSERT_TRUE(ANNVAL.allocate(2, 1, 1));
    ASSERT_TRUE(SUMANN.allocate(2, 1, 1));
    // What the result tables read of the groups, labels, receptors and ten highest values.
    ASSERT_TRUE(GRPID.allocate(8, 1) && GRPBACK.allocate(1) && TYPLABEL.allocate(4, 6, 1) &&
                TYPPERUNITS.allocate(40, 1) && AMXVAL.allocate(NHIANN, 1, 1) &&
                IMCXLOC.allocate(NHIANN, 1, 1));
    ASSERT_TRUE(XR.allocate(2) && YR.allocate(2) && ZELEV.allocate(2) && ZHILL.allocate(2) &&
                ZFLAG.allocate(2) && RECKIND.allocate(2, 2) && RECNETID.allocate(8, 2));
    // SUMHNH is divided in place, 3.0 / 2 = 1.5, while the annual averages go from SUMANN into
    // ANNVAL: 5.0 / 2 = 2.5 and 4.0E7 / 2 = 2.0E7.
    SUMHNH.fill(3.0);
    SUMANN(1, 1, 1) = 5.0;
    SUMANN(2, 1, 1) = 4.0E7;  // its average exceeds the fixed-format limit
    EXPECT_TRUE(end_of_run());
    EXPECT_FALSE(RUNERR);
    for (double v : SUMHNH) EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 1), 2.5);
    EXPECT_DOUBLE_EQ(ANNVAL(2, 1, 1), 2.0E7);
    // W496, then one W400 from the period check; the short-term values are small.
    EXPECT_EQ(codes(), (std::vector<std::string>{"W496", "W400"}));
}

// The sums an option implies are there whenever the run gets this far; a
// missing one ends the run as an internal error instead of skipping the sums.
TEST_F(MainProgramTest, MultiYearDivisionWithoutItsArraysIsAnInternalError) {
    // In this style the child process starts the test program again and runs this test up to the
    // death assertion, so the lines before it also set the child's globals.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NUMYRS = 2;
    NUMREC = NUMGROUP = NUMOTYP = NHIVAL = 1;
    NO2_1HR = true;
    EXPECT_DEATH(end_of_run(), "internal error in MAIN: multi-year division without the SUMHNH");
    // The parent lives on with its globals unchanged. This option must go off, or the missing
    // SUMHNH could end the run before the annual arrays are looked at.
    NO2_1HR = false;
    DO_ANNUAL = CONC = true;
    // Only SUMANN is missing now: one absent array of the pair is enough, though the message names
    // both.
    ASSERT_TRUE(ANNVAL.allocate(1, 1, 1));
    EXPECT_DEATH(end_of_run(), "internal error in MAIN: .* without the ANNVAL and SUMANN arrays");
}

}  // namespace
}  // namespace korvan
