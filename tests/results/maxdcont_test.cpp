// The MAXDCONT file: the block of a rank with its titles by mode and
// threshold, the column lines, the data lines in fixed and exponent form and
// NOHEADER; written for every receptor of the run while the pass computes
// one receptor at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "full_device.h"
#include "report/output_fixture.h"
#include "results/maxdcont.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/maxdaily_results.h"
#include "state/maxdcont_results.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

class MaxdcontFileTest : public testing::OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        groups(3);
        types(1);
        periods({1}, 120, 1);
        NO2_1HR = true;
        NUMYRS = 2;
        MAXDCONT_THRESH.allocate(3);
        MAXDCONT_UNIT.allocate(3);
        MAXDCONT_UNIT(1) = 703;
        disc_cart(100.0, 200.0);
        disc_cart(-5.5, 7.25);
        RECNETID(1) = "NET1";
        SUMHNH.allocate(2, 3, 120);
        MXDC_SAVEX.allocate(2);
        MXDC_SAVEY.allocate(2);
        MXDC_SAVEZELEV.allocate(2);
        MXDC_SAVEZHILL.allocate(2);
        MXDC_SAVEZFLAG.allocate(2);
        MXDC_CONT.allocate(3, 2);
        for (int i = 1; i <= 2; ++i) {
            MXDC_SAVEX(i) = XR(i);
            MXDC_SAVEY(i) = YR(i);
            MXDC_SAVEZELEV(i) = 10.0 * i;
        }
        for (const int r : {8, 12, 112}) SUMHNH(1, 1, r) = 3.5;
        MXDC_CONT(1, 1) = 3.5;
        MXDC_CONT(2, 1) = -1.25;
        MXDC_CONT(3, 1) = 2.25;
        // The pass computes one receptor at a time; the file has them all.
        MXDC_NUMREC = 2;
        NUMREC = 1;
        path_ = temp_path("mc");
        EXPECT_TRUE(open_result_file({ResultKind::MAXDCONT, 1}, path_, true, false, "MXDCN703"));
    }
    void TearDown() override {
        close_result_files();
        OutputTest::TearDown();
    }
    Lines lines() {
        close_result_files();
        return testing::file_lines(path_);
    }

    std::string path_;
};

const std::string kTotal =
    "*         FOR A TOTAL OF      2 RECEPTORS AND    3 SOURCE GROUPS;  WITH CONTRIBUTIONS FROM "
    "OTHER SOURCE GROUPS PAIRED IN TIME & SPACE";

// Fixed form, rank 8: the titles, the format, the column lines and one data
// line per receptor with every group's contribution, 13 columns two apart.
TEST_F(MaxdcontFileTest, FixedBlockOfARank) {
    MAXDCNT_FILE(1, 8);
    const Lines l = lines();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0].substr(0, 10), "* KORVAN (");
    EXPECT_EQ(l[3], "*         MAXDCONT FILE OF   8TH-HIGHEST MAX DAILY  1-HR VALUES AVERAGED OVER   "
                    "2 YEARS FOR SOURCE GROUP: G1      ");
    EXPECT_EQ(l[4], kTotal);
    EXPECT_EQ(rtrim(l[5]), "*         FORMAT: (3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,   "
                           "3(F13.5,2X:))");
    EXPECT_EQ(l[5].size(), 118u);
    EXPECT_EQ(rtrim(l[6]), "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE"
                           "     GRP       RANK     NET ID   CONT G1        CONT G2        CONT G3");
    EXPECT_EQ(l[7], "* ____________  ____________  ____________   ______   ______   ______  ______"
                    "  ________  ________  ________  _____________  _____________  _____________");
    EXPECT_EQ(rtrim(l[8]), "     100.00000     200.00000       3.50000    10.00     0.00     0.00"
                           "    1-HR  G1          8TH     NET1            3.50000       -1.25000"
                           "        2.25000");
    EXPECT_EQ(rtrim(l[9]), "      -5.50000       7.25000       0.00000    20.00     0.00     0.00"
                           "    1-HR  G1          8TH                     0.00000        0.00000"
                           "        0.00000");
}

// Exponent form: the design value and the contributions in E13.6, x and y fixed.
TEST_F(MaxdcontFileTest, ExponentDataLines) {
    FILEFORM_OPT = "EXP";
    MAXDCNT_FILE(1, 8);
    const Lines l = lines();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_NE(l[5].find("(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,   3(E13.6,2X:))"),
              std::string::npos);
    EXPECT_EQ(rtrim(l[8]), "     100.00000     200.00000  0.350000E+01    10.00     0.00     0.00"
                           "    1-HR  G1          8TH     NET1       0.350000E+01  -0.125000E+01"
                           "   0.225000E+01");
}

// The rank labels of 12 and 112, the threshold titles of both modes, and
// NOHEADER: one bare block per rank.
TEST_F(MaxdcontFileTest, TitlesLabelsAndNoHeader) {
    MAXDCONT_THRESH(1) = 2.5;
    MAXDCNT_FILE(1, 12);
    NO2_1HR = false;
    PM25_24H = true;
    AVELBL(1) = "24-HR";
    MAXDCNT_FILE(1, 112);
    MAXDCONT_THRESH(1) = 0.0;
    MAXDCNT_FILE(1, 8);
    NOHEADER_SEL[8] = true;
    MAXDCNT_FILE(1, 8);
    MAXDCNT_FILE(1, 12);
    const Lines l = lines();
    ASSERT_EQ(l.size(), 34u);
    EXPECT_EQ(l[3], "*         MAXDCONT FILE OF  12TH-HIGHEST MAX DAILY  1-HR VALUES AVERAGED OVER   "
                    "2 YEARS FOR SOURCE GROUP: G1       ; ABOVE THRESH =       2.50000");
    EXPECT_EQ(l[4], kTotal);
    EXPECT_EQ(l[8].substr(87, 7), "   12TH");
    EXPECT_EQ(l[13], "*         MAXDCONT FILE OF 112TH-HIGHEST 24-HR VALUES AVERAGED OVER   2 YEARS "
                     "FOR SOURCE GROUP: G1       ; ABOVE THRESH =       2.50000");
    EXPECT_EQ(l[18].substr(69, 25), "   24-HR  G1        112TH");
    EXPECT_EQ(l[23], "*         MAXDCONT FILE OF   8TH-HIGHEST 24-HR VALUES AVERAGED OVER   2 YEARS "
                     "FOR SOURCE GROUP: G1      ");
    EXPECT_EQ(l[30].substr(0, 14), "     100.00000");
    EXPECT_EQ(l[30].substr(87, 7), "    8TH");
    EXPECT_EQ(l[32].substr(87, 7), "   12TH");
    EXPECT_EQ(l[33].substr(0, 14), "      -5.50000");
}

// A block that cannot be written: E520 with the file's detail, once, and the
// run error, so that the run does not end as a success.
TEST_F(MaxdcontFileTest, BlockThatCannotBeWritten) {
    KORVAN_REQUIRE_FULL_DEVICE();
    close_result_files();
    ASSERT_TRUE(open_result_file({ResultKind::MAXDCONT, 1}, "/dev/full", true, false, "MXDCN703"));
    MAXDCNT_FILE(1, 8);
    MAXDCNT_FILE(1, 12);
    Lines m;
    for (const auto& r : records()) m.push_back(testing::brief(r));
    EXPECT_EQ(m, Lines{"OU E 520 0 MAXDCN MXDCN703"});
    EXPECT_TRUE(RUNERR);
}

// A modelled year from 15 January 2024 (a leap year): walking its hours as
// the hour loop keeps them, every hour finds its own slot, 29 February
// included, and the last hour of 14 January 2025 is slot 8784.
class MaxdcontHourSlot : public testing::ModelStateTest {};

TEST_F(MaxdcontHourSlot, LeapYearFromFifteenthOfJanuary) {
    STYR = 2024;
    STMON = 1;
    STDAY = 15;
    STHR = 1;
    int days[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 2024, m = 1, d = 15, slot = 0;
    bool feb29 = false;
    while (!(y == 2025 && m == 1 && d == 15)) {
        for (int h = 1; h <= 24; ++h) {
            ++slot;
            ASSERT_EQ(maxdcont_hour_slot(y, m, d, h), slot) << y << "-" << m << "-" << d << " " << h;
        }
        feb29 = feb29 || (m == 2 && d == 29);
        if (++d > days[m] - (m == 2 && y % 4 != 0 ? 1 : 0)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    EXPECT_TRUE(feb29);
    EXPECT_EQ(slot, 8784);
    EXPECT_EQ(maxdcont_hour_slot(2025, 1, 14, 24), 8784);
    EXPECT_EQ(maxdcont_hour_slot(2024, 3, 1, 1), 24 * (17 + 29) + 1);
}

// The qualifying receptors are dealt in receptor order over every process,
// the root included; the others go to none.
TEST(MaxdcontDealing, QualifyingReceptorsGoRoundTheProcesses) {
    const std::vector<bool> ten(10, true);
    EXPECT_EQ(maxdcont_owners(ten, 4), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(maxdcont_owners(ten, 1), std::vector<int>(10, 0));
    const std::vector<bool> some{false, true, true, false, true, false, false, true};
    EXPECT_EQ(maxdcont_owners(some, 2), (std::vector<int>{-1, 0, 1, -1, 0, -1, -1, 1}));
    EXPECT_EQ(maxdcont_owners(some, 4), (std::vector<int>{-1, 0, 1, -1, 2, -1, -1, 3}));
}

}  // namespace
}  // namespace korvan
