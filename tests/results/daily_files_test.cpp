// The design-value files (MAXDAILY, MXDYBYYR, the design-value PLOTFILE), the
// ranked daily maxima and the daily tables, on a small model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "full_device.h"
#include "main/messages.h"
#include "report/output_fixture.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/short_term_results.h"

namespace korvan {
namespace {

using K = ResultKind;
using Lines = std::vector<std::string>;

class DailyFilesTest : public testing::OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        groups(2);
        NO2_1HR = true;
        periods({1}, 110, 1);
        MAXDAILY_SEL.allocate(NUMGROUP);
        MAXDAILY_UNIT.allocate(NUMGROUP);
        MXDYBYYR_SEL.allocate(NUMGROUP);
        MXDYBYYR_UNIT.allocate(NUMGROUP);
    }
    void TearDown() override {
        close_result_files();
        OutputTest::TearDown();
    }

    // n discrete receptors at (100 i, 200 i) and the daily arrays with nrank ranks.
    void model(int n, int nrank, int nyears = 2) {
        for (int i = 1; i <= n; ++i) disc_cart(100.0 * i, 200.0 * i);
        NRANKDLY = nrank;
        DAYMAX_VAL.allocate(NUMREC, NUMGROUP);
        DAYMAX_HOUR.allocate(NUMREC, NUMGROUP);
        DAYMAX_RANKED.allocate(NUMREC, NUMGROUP, nrank);
        DAYMAX_RANKDATE.allocate(NUMREC, NUMGROUP, nrank);
        DAYMAX_BYYEAR.allocate(NUMREC, NUMGROUP, nrank, nyears);
        DAYMAX_BYYEARDATE.allocate(NUMREC, NUMGROUP, nrank, nyears);
        SUMHNH.allocate(NUMREC, NUMGROUP, nrank);
    }
    // Opens the file of an entry (the first of a path opens it, later ones share it).
    std::string open(ResultEntry e, const std::string& stem, int u) {
        const std::string path = temp_path(stem);
        const ResultEntry owner{e.kind, 1, e.j, e.k};
        if (e.i > 1 && result_text(owner) != nullptr) {
            share_result_file(e, owner);
        } else {
            EXPECT_TRUE(open_result_file(e, path, true, false, "MXDLY" + std::to_string(u)));
        }
        return path;
    }
    static Lines lines(const std::string& path) {
        close_result_files();
        return testing::file_lines(path);
    }
};

// The day's records, one per receptor and group (zero days included), and
// the entry of the day's maxima into the ranked lists.
TEST_F(DailyFilesTest, DayRecordsAndRankedDailyMaxima) {
    model(3, 2);
    DO_MAXDAILY = true;
    MAXDAILY_SEL(1) = MAXDAILY_SEL(2) = 1;
    MAXDAILY_UNIT(1) = MAXDAILY_UNIT(2) = 501;
    const std::string path = open({K::MAXDAILY, 1}, "md", 501);
    open({K::MAXDAILY, 2}, "md", 501);
    KURDAT = 24013124;
    JDAY = 31;
    DAYMAX_VAL(1, 1) = 5.0;
    DAYMAX_HOUR(1, 1) = 7;
    // Receptor 3's day equals its lowest rank and does not enter.
    DAYMAX_VAL(3, 1) = 3.0;
    DAYMAX_HOUR(3, 1) = 24;
    DAYMAX_RANKED(3, 1, 1) = 4.0;
    DAYMAX_RANKED(3, 1, 2) = 3.0;
    DAYMAX_RANKDATE(3, 1, 1) = 24011002;
    DAYMAX_RANKDATE(3, 1, 2) = 24011203;
    // Group 2: a day above both ranks of receptor 1 moves them down.
    DAYMAX_VAL(1, 2) = 9.0;
    DAYMAX_HOUR(1, 2) = 12;
    DAYMAX_RANKED(1, 2, 1) = 8.0;
    DAYMAX_RANKED(1, 2, 2) = 1.0;
    DAYMAX_RANKDATE(1, 2, 1) = 24012001;
    MXDLYFL();

    EXPECT_EQ(DAYMAX_RANKED(1, 1, 1), 5.0);
    EXPECT_EQ(DAYMAX_RANKDATE(1, 1, 1), 24013107);
    EXPECT_EQ(DAYMAX_RANKED(2, 1, 1), 0.0);  // a zero day enters no empty list
    EXPECT_EQ(DAYMAX_RANKDATE(2, 1, 1), 0);
    EXPECT_EQ(DAYMAX_RANKED(3, 1, 2), 3.0);
    EXPECT_EQ(DAYMAX_RANKDATE(3, 1, 2), 24011203);
    EXPECT_EQ(DAYMAX_RANKED(1, 2, 1), 9.0);
    EXPECT_EQ(DAYMAX_RANKED(1, 2, 2), 8.0);
    EXPECT_EQ(DAYMAX_RANKDATE(1, 2, 2), 24012001);
    EXPECT_EQ(DAYMAX_VAL(1, 1) + DAYMAX_VAL(1, 2), 0.0);
    EXPECT_EQ(DAYMAX_HOUR(1, 2), 0);

    const Lines l = lines(path);
    ASSERT_EQ(l.size(), 6u);  // group 1's receptors, then group 2's
    EXPECT_EQ(l[0], std::string("     100.00000     200.00000       5.00000") +
                        "     0.00     0.00     0.00" + "    1-HR" + "  G1      " + "    31" +
                        "    7" + "  24013107" + std::string(10, ' '));
    EXPECT_EQ(l[1].substr(28, 14), "       0.00000");
    EXPECT_EQ(l[1].substr(93, 15), "    0  24013100");
    EXPECT_EQ(l[3].substr(79, 8), "G2      ");
    for (const std::string& r : l) EXPECT_EQ(r.size(), 118u);
}

// With two output types the stored format has two value columns, but the
// record has one value: it is written in the one-value form, so every field
// keeps its columns.
TEST_F(DailyFilesTest, DayRecordsOfSeveralOutputTypesKeepTheOneValueLayout) {
    types(2);
    model(1, 1);
    FMT_MAXDAILY = fixed("(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)", FMT_LEN);
    DO_MAXDAILY = true;
    MAXDAILY_SEL(1) = 1;
    MAXDAILY_UNIT(1) = 501;
    const std::string path = open({K::MAXDAILY, 1}, "md", 501);
    KURDAT = 24013124;
    JDAY = 31;
    DAYMAX_VAL(1, 1) = 2.5;
    DAYMAX_HOUR(1, 1) = 3;
    MXDLYFL();
    const Lines l = lines(path);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), 118u);
    EXPECT_EQ(l[0].substr(69, 8), "    1-HR");
    EXPECT_EQ(l[0].substr(100, 8), "24013103");
}

TEST(OneValueFormat, KeepsOneValueColumn) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)",
         "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)"},
        {"(2(1X,F13.5),3(1X,E13.6),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)",
         "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)"},
        {"(5(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))",
         "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))"},
        {"(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)",
         "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)"},
        {"(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)",
         "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)"},
    };
    for (const auto& c : cases) {
        const std::string f = one_value_format(c.in);
        EXPECT_EQ(f.size(), static_cast<std::size_t>(FMT_LEN));
        EXPECT_EQ(rtrim(f), c.out);
    }
}

// Each requested rank's block: the rank label after the one blank of its A6
// field; empty entries show 0, day 0, hour 0 and eight zeros.
TEST_F(DailyFilesTest, YearBlocksOfRankedDailyMaxima) {
    model(2, 110);
    DO_MXDYBYYR = true;
    MXDYBYYR_SEL(2) = 1;
    MXDYBYYR_UNIT(2) = 603;
    const std::string path = open({K::MXDYBYYR, 2}, "by", 603);
    DAYMAX_RANKED(1, 2, 12) = 2.5;
    DAYMAX_RANKDATE(1, 2, 12) = 24013105;
    DAYMAX_RANKED(2, 2, 22) = 1.25;
    DAYMAX_RANKDATE(2, 2, 22) = 23123124;
    for (const int n : {12, 22, 110}) MXDYBYYR(n);
    const Lines l = lines(path);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0].substr(28, 14), "       2.50000");
    EXPECT_EQ(l[0].substr(69, 39), std::string("    12TH") + "  G2      " + "    31" + "    5" +
                                       "  24013105");
    EXPECT_EQ(l[1].substr(28, 14), "       0.00000");
    EXPECT_EQ(l[1].substr(69, 39), std::string("    12TH") + "  G2      " + "     0" + "    0" +
                                       "  00000000");
    EXPECT_EQ(l[3].substr(69, 39), std::string("    22ND") + "  G2      " + "   365" + "   24" +
                                       "  23123124");
    EXPECT_EQ(l[4].substr(69, 8), "   110TH");
    for (const std::string& r : l) EXPECT_EQ(r.size(), 118u);
}

// The design-value plot file: header block, then per receptor the average
// and each year's value and date from column 110; with ten or more years the
// column line counts them in two digits, labels Y10 on, one record per receptor.
TEST_F(DailyFilesTest, DesignValuePlotFile) {
    model(200, 2, 12);
    FMT_PLOTFILE =
        fixed("(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))", FMT_LEN);
    TITLEONE = fixed("Design", TITLE_LEN);
    RUNDATE = "01/02/26";
    RUNTIME = "03:04:05";
    RECNETID(1) = "NET1";
    SUMHNH(1, 2, 2) = 3.5;
    for (int k = 1; k <= 12; ++k) {
        DAYMAX_BYYEAR(1, 2, 2, k) = k;
        DAYMAX_BYYEARDATE(1, 2, 2, k) = 24010100 + k;
    }
    const ResultEntry e{K::PLOTFILE, 2, 2, 1};
    for (const int years : {2, 12, 0}) {
        SCOPED_TRACE(years);
        NUMYRS = years;
        const std::string path = open(e, "plot" + std::to_string(years), 502);
        EXPECT_TRUE(PLOTFL_DESIGN(2, 2, 1));
        const Lines l = lines(path);
        ASSERT_EQ(l.size(), 208u);
        EXPECT_EQ(l[3], "*         PLOT FILE OF   2ND-HIGHEST MAX DAILY  1-HR VALUES AVERAGED OVER " +
                            fmt("(I3)", years).front() + " YEARS FOR SOURCE GROUP: G2      ");
        EXPECT_EQ(l[4], "*         FOR A TOTAL OF   200 RECEPTORS.");
        const std::string& rec = l[8];
        EXPECT_EQ(rec.substr(0, 42), "     100.00000     200.00000       3.50000");
        EXPECT_EQ(rec.substr(69, 38), std::string("    1-HR") + "  G2      " + "    2ND" +
                                          "     NET1    ");
        if (years == 2) {
            EXPECT_EQ(l[6].substr(107), "  AVER CONC YR1  DATE YR1  AVER CONC YR2  DATE YR2");
            EXPECT_EQ(l[7].substr(l[7].size() - 50),
                      "  _____________  ________  _____________  ________");
            EXPECT_EQ(rec.substr(109), "      1.00000  24010101        2.00000  24010102");
        } else if (years == 12) {
            EXPECT_NE(l[5].find(",12(F13.5,2X,I8.8,2X:))"), std::string::npos);
            EXPECT_NE(l[6].find("  AVER CONC YR9  DATE YR9  AVER CONC Y10  DATE Y10"),
                      std::string::npos);
            EXPECT_EQ(l[6].substr(l[6].size() - 25), "  AVER CONC Y12  DATE Y12");
            EXPECT_EQ(rec.size(), 109u + 12 * 25 - 2);
            EXPECT_EQ(rec.substr(rec.size() - 23), "     12.00000  24010112");
        } else {
            EXPECT_EQ(l[6].substr(l[6].size() - 6), "NET ID");
            EXPECT_EQ(rec.size(), 107u);
        }
    }
    // NOHEADER PLOTFILE: the records alone.
    NOHEADER_SEL[3] = true;
    NUMYRS = 2;
    const std::string path = open(e, "plain", 502);
    EXPECT_TRUE(PLOTFL_DESIGN(2, 2, 1));
    EXPECT_EQ(lines(path).size(), 200u);
}

// A record that cannot be written ends the writer with false.
TEST_F(DailyFilesTest, DesignValuePlotFileThatCannotBeWritten) {
    KORVAN_REQUIRE_FULL_DEVICE();
    model(200, 1);
    NUMYRS = 2;
    FMT_PLOTFILE =
        fixed("(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))", FMT_LEN);
    ASSERT_TRUE(open_result_file({K::PLOTFILE, 1, 1, 1}, "/dev/full", true, false, "PLTFL411"));
    EXPECT_FALSE(PLOTFL_DESIGN(1, 1, 1));
}

// A MAXDAILY record that cannot be written: E520, the run stops and the day
// is neither ranked nor cleared.
TEST_F(DailyFilesTest, DayRecordThatCannotBeWritten) {
    KORVAN_REQUIRE_FULL_DEVICE();
    model(400, 1);
    DO_MAXDAILY = true;
    MAXDAILY_SEL(1) = 1;
    MAXDAILY_UNIT(1) = 501;
    ASSERT_TRUE(open_result_file({K::MAXDAILY, 1}, "/dev/full", true, false, "MXDLY501"));
    KURDAT = 24013124;
    DAYMAX_VAL.fill(1.0);
    MXDLYFL();
    EXPECT_TRUE(RUNERR);
    ASSERT_FALSE(records().empty());
    EXPECT_EQ(testing::brief(records().front()), "OU E 520 0 MXDLYF MXDLY501");
    EXPECT_EQ(DAYMAX_RANKED(400, 1, 1), 0.0);
    EXPECT_EQ(DAYMAX_VAL(400, 1), 1.0);
}

// A year block of MXDYBYYR that cannot be written (the records still in the
// buffer, as on a full disk): E520 with the file's detail and the run error.
TEST_F(DailyFilesTest, YearBlockThatCannotBeWritten) {
    KORVAN_REQUIRE_FULL_DEVICE();
    const std::string full = testing::kFullDevice;
    model(2, 12);
    DO_MXDYBYYR = true;
    MXDYBYYR_SEL(1) = 1;
    MXDYBYYR_UNIT(1) = 604;
    ASSERT_TRUE(open_result_file({K::MXDYBYYR, 1}, full, true, false, "MXDLY604"));
    MXDYBYYR(12);
    EXPECT_TRUE(RUNERR);
    ASSERT_FALSE(records().empty());
    EXPECT_EQ(testing::brief(records().front()), "OU E 520 0 MXDYBY MXDLY604");
}

// The daily tables: a 20 x 50 grid on 3 column pages by 2 row pages, 81
// discrete Cartesian receptors on two pages, a polar receptor due north.
TEST_F(DailyFilesTest, DailyTablePages) {
    groups(1);
    cart_grid("CAR1", 20, 50, 0.0, 10.0, 0.0, 10.0);
    for (int i = 1; i <= 81; ++i) disc_cart(1.0 * i, -1.0 * i);
    disc_polar(2, 200.0, 500.0);  // due north of STK2
    AVEVAL.allocate(NUMREC, NUMGROUP, NUMAVPER, NUMOTYP);
    AVEVAL(NETLAST(1), 1, 1, 1) = 7.25;  // the highest y, the last x
    AVEVAL(81 + 1000, 1, 1, 1) = 1.5;
    IAVPER = 1;
    ITYP = 1;
    IHOUR = 24;
    JDAY = 31;
    IYYYY = 2024;
    PRTDAY();
    const auto pages = report_pages();
    ASSERT_EQ(pages.size(), 6u + 2u + 1u);
    EXPECT_EQ(pages[0][0], "                    *** CONCURRENT  1-HR AVERAGE CONCENTRATION   VALUES "
                           "ENDING WITH HOUR 24 FOR DAY  31 OF 2024 ***");
    EXPECT_EQ(pages[0][1], "                        FOR SOURCE GROUP: G1      ");
    EXPECT_EQ(pages[0][2], "                        INCLUDING SOURCE(S):     STK1        , STK2        , ");
    // Column page 3 holds x points 19 and 20; its first row page starts at the highest y.
    const Lines& p5 = pages[4];
    auto row = std::find_if(p5.begin(), p5.end(),
                            [](const std::string& l) { return l.starts_with("      490.00 |"); });
    ASSERT_NE(row, p5.end());
    EXPECT_EQ(*row, "      490.00 |       0.00000      7.25000");
    EXPECT_EQ(p5.back().substr(0, 14), "      100.00 |");
    // The discrete pages: 40 full lines, then the 81st receptor alone.
    const auto& last = pages[7];
    EXPECT_EQ(last.back(), std::string(6, ' ') + "       81.00" + "  " + "      -81.00" + "  " +
                               "      1.50000" + std::string(132 - 47, ' '));
    EXPECT_EQ(pages[8].back().substr(0, 55), std::string("  STK2        : ") + "      500.00" +
                                                 "  " + "    360.00" + "  " + "      0.00000");
}

}  // namespace
}  // namespace korvan
