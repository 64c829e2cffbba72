// The result-file writers: MAXIFILE and POSTFILE at the end of each period,
// the PERIOD/ANNUAL POSTFILE and PLOTFILE, the short-term PLOTFILE, RANKFILE
// and SEASONHR at the end of the run. The files are opened by the OU lines as
// in a run; their records are checked column by column.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "full_device.h"
#include "input/coset_detail.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/message_fixture.h"
#include "results/end_of_run.h"
#include "results/ouset.h"
#include "results/period_files.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Every test runs inside its own temporary directory, so the plain file names on the OU lines end
// up there. The model state is global: SetUp builds a small run by hand, a test fills the result
// arrays and sets the period, and then calls a writer. TearDown has to undo all of it, or the next
// test would start from what this one left.
class ResultWritersTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        dir_ = temp_path("dir");
        fs::create_directories(dir_);
        home_ = fs::current_path();
        fs::current_path(dir_);
        std::ofstream("korvan.inp") << "CO STARTING\n";
        ASSERT_TRUE(unit(UNIT_INP).open("korvan.inp", OpenMode::Old));
        // Two groups, three receptors, periods of 1 and 24 hours and a month.
        NSRC = 1;
        // The limits are set before ALLSETUP, while the actual counts and options follow VARINI,
        // so that nothing VARINI sets can replace them.
        NGRP = 2;
        NREC = 3;
        NAVE = 3;
        NTYP = 3;
        NVAL = 2;
        NMAX = 4;
        ALLSETUP();
        VARINI();
        LOCB_START = 1;
        LOCB_KEEP = false;
        NUMSRC = 1;
        SRCID(1) = "STK1";
        NUMGROUP = 2;
        GRPID(1) = "ALL";
        GRPID(2) = "G2";
        NUMAVPER = 3;
        DO_MONTH = true;
        DO_PERIOD = true;
        // Period 3 is the month. It carries the label MONTH but a length of 720 hours, and
        // MAXIFILE records show that length.
        const int lengths[] = {1, 24, 720};
        const char* labels[] = {" 1-HR", "24-HR", "MONTH"};
        for (int a = 1; a <= 3; ++a) {
            AVELEN(a) = lengths[a - 1];
            AVELBL(a) = labels[a - 1];
        }
        const char* types[] = {"AVERAGE CONC            ", "TOTAL DEPOSITION        ",
                               "DRY DEPOSITION          "};
        // A type label is kept as six pieces of four characters, so each text above must be
        // exactly 24 long. "AVERAGE CONC" becomes "AVER", "AGE ", "CONC" and three blank pieces.
        for (int t = 1; t <= 3; ++t)
            for (int w = 1; w <= 6; ++w)
                TYPLABEL(w, t) = std::string_view(types[t - 1]).substr(4 * (w - 1), 4);
        NUMREC = 3;
        // The coordinates identify the receptor in a record: receptor 2 is at 200, -100 and
        // receptor 3 at 300, -150. Receptor 3 has no network name, so its NET ID column must come
        // out blank.
        for (int r = 1; r <= 3; ++r) {
            XR(r) = 100.0 * r;
            YR(r) = -50.0 * r;
            ZELEV(r) = 10.5;
            ZHILL(r) = 20.25;
            ZFLAG(r) = 1.5;
            RECNETID(r) = r < 3 ? "CAR1" : "";
        }
        TITLEONE = fixed("Writer test", TITLE_LEN);
        RUNDATE = "01/02/26";
        RUNTIME = "10:11:12";
        PWAY = "OU";
        RUN = true;
        NHIVAL = 2;
        NMXVAL = 4;
        // This comes last because types_ sizes the arrays from NUMREC, NUMGROUP, NUMAVPER, NHIVAL
        // and NMXVAL, which have to hold their values by then.
        types_(1);
    }
    void TearDown() override {
        // The steps run in the reverse order of SetUp: files are closed while their directory is
        // still current, and the base class is torn down after the arrays are released.
        close_result_files();
        unit(UNIT_INP).close();
        fs::current_path(home_);
        release_model_arrays();
        MessageFileTest::TearDown();
    }

    // n output types, with the result arrays allocated for them.
    void types_(int n) {
        // The type count is set ahead of set_result_formats because the record layout depends on
        // it: each further type adds a value column. A test that needs more than one type calls
        // types_ again before its OU lines.
        NUMOTYP = n;
        coset_detail::set_result_formats();
        AVEVAL.allocate(NUMREC, NUMGROUP, NUMAVPER, n);
        HIVALU.allocate(NUMREC, NHIVAL, NUMGROUP, NUMAVPER, n);
        HIVALU_DATE.allocate(NUMREC, NHIVAL, NUMGROUP, NUMAVPER, n);
        MAXTAB_VAL.allocate(NMXVAL, NUMGROUP, NUMAVPER, n);
        MAXTAB_DATE.allocate(NMXVAL, NUMGROUP, NUMAVPER, n);
        MAXTAB_REC.allocate(NMXVAL, NUMGROUP, NUMAVPER, n);
        ANNVAL.allocate(NUMREC, NUMGROUP, n);
        // The last three dimensions are season (4), hour of the day (24) and output type.
        SHVALS.allocate(NUMREC, NUMGROUP, 4, 24, n);
    }

    // Hands one OU line to the card processing as if it had just been read from the runstream.
    // This opens the file it names, so options that affect the file must be given in earlier
    // calls.
    void line(const std::string& text) {
        testing::next_runstream_line(text, "OU");
        OUCARD();
    }
    // The records of a file without its header records (those beginning with "*").
    static Lines data(const std::string& name) {
        // An empty line counts as data here, so a stray blank record would show up in the size
        // checks.
        Lines d;
        for (const auto& l : testing::file_lines(name))
            if (l.empty() || l[0] != '*') d.push_back(l);
        return d;
    }
    // The order of the file is kept, so tests can pick a header line by its index, such as 3 for
    // the line describing the values.
    static Lines headers(const std::string& name) {
        Lines h;
        for (const auto& l : testing::file_lines(name))
            if (!l.empty() && l[0] == '*') h.push_back(l);
        return h;
    }
    // Ends the period `a` of the hour: the writers of the hour loop.
    static void period_end(int a, int kurdat, bool computed) {
        // The writers take no arguments. They read the period, its end date and the calm flag from
        // these globals, which must therefore be set before the calls.
        IAVPER = a;
        KURDAT = kurdat;
        HRCALC_DONE = computed;
        MAXFIL();
        POSTFL();
    }

    // dir_ is the test's own directory and home_ the one to go back to in TearDown.
    fs::path dir_;
    fs::path home_;
};

// ---- MAXIFILE ---------------------------------------------------------------

TEST_F(ResultWritersTest, MaxiFileRecordLayout) {
    line("OU MAXIFILE 24 ALL 123.456 m.dat");
    // The loop gives 123.456, 246.912 and 370.368. The next two lines then put receptor 1 exactly
    // on the threshold and receptor 2 just 0.0001 under it, so the records left are those of
    // receptors 1 and 3.
    for (int r = 1; r <= 3; ++r) AVEVAL(r, 1, 2, 1) = 123.456 * r;
    AVEVAL(1, 1, 2, 1) = 123.456;  // equal to the threshold: written
    AVEVAL(2, 1, 2, 1) = 123.4559;
    period_end(2, 24013124, false);  // a 24-hour period is written whatever its last hour
    close_result_files();
    const Lines d = data("m.dat");
    ASSERT_EQ(d.size(), 2u);
    const std::string& l = d[0];
    // The fields add up to 88: 5 for the period, 8 for the group, a blank, 8 for the date, 28 for
    // X and Y, 24 for the three heights and 14 for the value.
    ASSERT_EQ(l.size(), 88u);
    EXPECT_EQ(l.substr(0, 5), "  24 ");
    EXPECT_EQ(l.substr(5, 8), "ALL     ");
    EXPECT_EQ(l.substr(14, 8), "24013124");
    EXPECT_EQ(l.substr(22, 14), "     100.00000");
    EXPECT_EQ(l.substr(36, 14), "     -50.00000");
    EXPECT_EQ(l.substr(50, 24), "   10.50   20.25    1.50");
    EXPECT_EQ(l.substr(74, 14), "     123.45600");
    // The second record has X = 300, which shows that receptor 2 was skipped and not written with
    // a low value.
    EXPECT_EQ(d[1].substr(22, 14), "     300.00000");
    EXPECT_EQ(messages(), Lines{});
}

TEST_F(ResultWritersTest, MaxiFileExponentFormAndThresholdHeader) {
    // FILEFORM comes ahead of the MAXIFILE line, so the exponent form is already chosen when the
    // file is set up.
    line("OU FILEFORM EXP");
    line("OU MAXIFILE 24 ALL 123.456 m.dat");
    AVEVAL(1, 1, 2, 1) = 123.456;
    period_end(2, 24013124, true);
    close_result_files();
    const Lines d = data("m.dat");
    ASSERT_EQ(d.size(), 1u);  // receptors 2 and 3 hold 0, below the threshold
    EXPECT_EQ(d[0].substr(74), "  0.123456E+03");
    // The header shows the threshold to one decimal, 123.5, while the comparison uses the full
    // 123.456. An average of 123.456 is still written although it is below the printed figure.
    EXPECT_EQ(headers("m.dat")[3],
              "*         MAXI-FILE FOR 24-HR VALUES >= A THRESHOLD OF    123.5    ");
}

// One row of the table in MaxiFileCases. The file name is not stored separately: it is the last
// word of the OU line, so that line must not end with a unit number.
struct MaxiCase {
    const char* name;
    const char* keyword;  // the OU line
    int group;
    int period;
    bool computed;
    std::vector<double> values;  // receptors 1 to 3
    Lines dates;                 // columns 1 to 22 of the records written
};

TEST_F(ResultWritersTest, MaxiFileCases) {
    const std::vector<MaxiCase> cases = {
        {"threshold 0 writes every receptor, zero averages too",
         "OU MAXIFILE 1 ALL 0.0 c1.dat",
         1,
         1,
         true,
         {0.0, 0.0, 5.0},
         {"   1 ALL      26010101", "   1 ALL      26010101", "   1 ALL      26010101"}},
        {"a calm 1-hour period writes nothing",
         "OU MAXIFILE 1 ALL 0.0 c2.dat",
         1,
         1,
         false,
         {1.0, 2.0, 3.0},
         {}},
        {"a month is written as 720 hours",
         "OU MAXIFILE MONTH G2 2.0 c3.dat",
         2,
         3,
         false,
         {1.0, 2.0, 3.0},
         {" 720 G2       26010101", " 720 G2       26010101"}},
    };
    for (const MaxiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run in one fixture, so the previous row's file is closed and its selection,
        // name and unit are cleared. The first two rows name the same period and group, and the
        // second would otherwise meet the entry of the first.
        close_result_files();
        MAXIFILE_SEL.fill(0);
        MAXIFILE_NAME.fill("");
        MAXIFILE_UNIT.fill(0);
        line(c.keyword);
        for (int r = 1; r <= 3; ++r)
            AVEVAL(r, c.group, c.period, 1) = c.values[static_cast<std::size_t>(r - 1)];
        // The third row passes false for the calm flag and still expects records: as with the
        // 24-hour period, the flag holds back 1-hour values, not those of a month. With threshold
        // 2.0 the averages 2.0 and 3.0 remain.
        period_end(c.period, 26010101, c.computed);
        close_result_files();
        Lines got;
        // Takes what follows the last blank, for example "c3.dat" from "OU MAXIFILE MONTH G2 2.0
        // c3.dat".
        const std::string name =
            std::string(c.keyword).substr(std::string(c.keyword).rfind(' ') + 1);
        for (const auto& l : data(name)) got.push_back(l.substr(0, 22));
        EXPECT_EQ(got, c.dates);
    }
    EXPECT_EQ(messages(), Lines{});
}

// Two groups sharing one file: one header block each at set-up, and each
// group's records after the other's at every period end.
TEST_F(ResultWritersTest, SharedMaxiFileHoldsTheGroupsInOrder) {
    // G2 is named first on purpose. The records still come out with ALL first at each hour, so the
    // order follows the group number and not the order of the OU lines. Both lines give the same
    // name and the same unit, 60.
    line("OU MAXIFILE 1 G2 0.0 s.dat 60");
    line("OU MAXIFILE 1 ALL 0.0 s.dat 60");
    period_end(1, 26010101, true);
    period_end(1, 26010102, true);
    close_result_files();
    // Two header blocks of 8 lines each, one per group.
    EXPECT_EQ(headers("s.dat").size(), 16u);
    Lines keys;
    // Columns 6 to 22 hold the group, a blank and the date: 8 + 1 + 8 = 17 characters. The period
    // length in front is the same in all records and is left out.
    for (const auto& l : data("s.dat")) keys.push_back(l.substr(5, 17));
    EXPECT_EQ(keys, (Lines{"ALL      26010101", "ALL      26010101", "ALL      26010101",
                           "G2       26010101", "G2       26010101", "G2       26010101",
                           "ALL      26010102", "ALL      26010102", "ALL      26010102",
                           "G2       26010102", "G2       26010102", "G2       26010102"}));
}

// A record that cannot be written ends the run: E520 under the writer's name.
TEST_F(ResultWritersTest, MaxiFileThatCannotBeWrittenEndsTheRun) {
    // The test depends on /dev/full, a Linux device that can be opened but refuses every write for
    // lack of space.
    KORVAN_REQUIRE_FULL_DEVICE();
    DO_SAVEFILE = true;  // each period's records are put on disk
    line("OU MAXIFILE 1 ALL 0.0 /dev/full 60");
    period_end(1, 26010101, true);
    EXPECT_TRUE(RUNERR);
    // The last word names the file by its unit: 60 on the OU line becomes MAXFL060.
    EXPECT_EQ(messages(), Lines{"OU E 520 1 MAXFIL MAXFL060"});
    // The hour's check does not report the file a second time.
    EXPECT_FALSE(check_result_files());
    EXPECT_EQ(messages().size(), 1u);
}

// ---- POSTFILE ---------------------------------------------------------------

// Three output types: lines of 135 columns, the date in 118 to 125; the
// PERIOD block shares the file and keeps its header under NOHEADER POSTFILE.
TEST_F(ResultWritersTest, PostFilePlotLinesAndPeriodBlock) {
    types_(3);
    // NOHEADER has to precede the POSTFILE lines, as a header is written when the file is set up.
    // It takes effect for the 24-hour records only.
    line("OU NOHEADER POSTFILE");
    line("OU POSTFILE 24 ALL PLOT p.dat 70");
    line("OU POSTFILE PERIOD ALL PLOT p.dat 70");
    for (int t = 1; t <= 3; ++t) {
        AVEVAL(2, 1, 2, t) = 1.25 * t;
        ANNVAL(2, 1, t) = 10.0 * t;
    }
    period_end(2, 26010124, true);
    ANN_NHRS = 8760;
    PSTANN();
    close_result_files();
    const Lines all = testing::file_lines("p.dat");
    ASSERT_EQ(all.size(), 3u + 8u + 3u);
    const std::string& l = all[1];
    // The parts are 28 for X and Y, 3 x 14 for the values, 27 for the heights, 8 for the period,
    // 10 for the group, 2 blanks, 8 for the date and 10 for the network name, 135 in all.
    ASSERT_EQ(l.size(), 135u);
    EXPECT_EQ(l.substr(0, 28), "     200.00000    -100.00000");
    EXPECT_EQ(l.substr(28, 42), "       1.25000       2.50000       3.75000");
    EXPECT_EQ(l.substr(70, 27), "    10.50    20.25     1.50");
    EXPECT_EQ(l.substr(97, 8), "   24-HR");
    EXPECT_EQ(l.substr(105, 10), "  ALL     ");
    EXPECT_EQ(l.substr(117, 8), "26010124");
    EXPECT_EQ(l.substr(125), "  CAR1    ");
    EXPECT_EQ(all[2].substr(125), "          ");  // a discrete receptor
    // The PERIOD block: its own header, then the averages and the hours.
    EXPECT_EQ(all[3].substr(0, 10), "* KORVAN (");
    EXPECT_EQ(all[6], "*         POST/PLOT FILE OF PERIOD VALUES FOR SOURCE GROUP: ALL     ");
    EXPECT_NE(all[9].find("NUM HRS"), std::string::npos);
    EXPECT_EQ(all[12].substr(28, 42), "      10.00000      20.00000      30.00000");
    // The PERIOD block has the number of hours where the 24-hour records have the date, padded
    // with zeros to 8 digits.
    EXPECT_EQ(all[12].substr(97, 28), "  PERIOD  ALL       00008760");
    EXPECT_EQ(messages(), Lines{});
}

// The UNFORM form read back by a reader of its framing: per record a 4-byte
// length, the date, the period length, the group and the values of every
// receptor, receptor fastest, and the length again.
TEST_F(ResultWritersTest, UnformattedPostFileReadsBack) {
    types_(2);
    line("OU POSTFILE 1 G2 UNFORM u.bin");
    line("OU POSTFILE PERIOD G2 UNFORM a.bin");
    for (int h = 1; h <= 2; ++h) {
        // Each value spells out where it belongs: 100 per hour, 10 per type and 1 per receptor.
        // 212 is hour 2, type 1, receptor 2, so a wrong order in the file is seen at once.
        for (int r = 1; r <= 3; ++r)
            for (int t = 1; t <= 2; ++t) AVEVAL(r, 2, 1, t) = 100.0 * h + 10.0 * t + r;
        // Hour 2 is passed as calm, yet two records are expected below. POSTFILE keeps calm hours,
        // whereas MAXIFILE drops 1-hour periods that are calm.
        period_end(1, 26010100 + h, h == 1);
    }
    // Type 2 is left at zero, which gives the three zeros at the end of the expected PERIOD
    // record.
    for (int r = 1; r <= 3; ++r) ANNVAL(r, 2, 1) = 0.5 * r;
    ANN_NHRS = 2;
    PSTANN();
    close_result_files();

    struct Record {
        std::int32_t date, count;
        std::string grp;
        std::vector<double> values;
    };
    // Reads records until no further length can be read, which is the normal end of the file. The
    // leading length must be 4 + 4 + 8 + 48 = 64 bytes and must be repeated after the values, so a
    // record of the wrong size is caught at either end.
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::vector<Record> recs;
        auto i32 = [&](std::int32_t& v) {
            return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), 4));
        };
        for (std::int32_t len = 0; i32(len);) {
            EXPECT_EQ(len, 4 + 4 + 8 + 8 * 3 * 2);
            Record rec;
            i32(rec.date);
            // This field depends on the file: the period length for a 1-hour record, the number of
            // hours in the run (ANN_NHRS, here 2) for a PERIOD record.
            i32(rec.count);
            rec.grp.resize(8);
            in.read(rec.grp.data(), 8);
            rec.values.resize(6);
            in.read(reinterpret_cast<char*>(rec.values.data()), 48);
            std::int32_t tail = 0;
            i32(tail);
            EXPECT_EQ(tail, len);
            recs.push_back(rec);
        }
        return recs;
    };
    const std::vector<Record> u = read("u.bin");
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[1].date, 26010102);
    EXPECT_EQ(u[1].count, 1);
    EXPECT_EQ(u[1].grp, "G2      ");
    // Receptors vary fastest: 211 to 213 are the three receptors for type 1, then 221 to 223 for
    // type 2.
    EXPECT_EQ(u[1].values, (std::vector<double>{211, 212, 213, 221, 222, 223}));
    const std::vector<Record> a = read("a.bin");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].count, 2);
    EXPECT_EQ(a[0].values, (std::vector<double>{0.5, 1.0, 1.5, 0, 0, 0}));
}

// ---- PLOTFILE ---------------------------------------------------------------

TEST_F(ResultWritersTest, PlotFilesOfRanksAndOfThePeriod) {
    // Rank 2 of period 2 is selected before the PLOTFILE line that asks for the 24-hour 2ND value.
    RECTABLE_SEL(2, 2) = 1;
    line("OU NOHEADER PLOTFILE");
    line("OU PLOTFILE 24 G2 2ND h.plt");
    line("OU PLOTFILE PERIOD ALL a.plt");
    // The indices are receptor 1, rank 2, group 2, period 2, type 1, matching the "24 G2 2ND" of
    // the OU line.
    HIVALU(1, 2, 2, 2, 1) = 7.5;
    HIVALU_DATE(1, 2, 2, 2, 1) = 1010124;  // 2001: no leading zero in I8
    ANNVAL(3, 1, 1) = 2.0;
    ANN_NHRS = 8760;
    PLTANN();
    PLOTFL();
    close_result_files();

    const Lines h = testing::file_lines("h.plt");  // no header under NOHEADER PLOTFILE
    ASSERT_EQ(h.size(), 3u);
    ASSERT_EQ(h[0].size(), 117u);
    EXPECT_EQ(h[0].substr(28, 14), "       7.50000");
    EXPECT_EQ(h[0].substr(69, 49), "   24-HR  G2          2ND     CAR1       1010124");
    const Lines a = testing::file_lines("a.plt");
    ASSERT_EQ(a.size(), 3u + 5u + 3u);
    EXPECT_EQ(a[3], "*         PLOT FILE OF PERIOD VALUES FOR SOURCE GROUP: ALL     ");
    EXPECT_EQ(a[4], "*         FOR A TOTAL OF     3 RECEPTORS.");
    EXPECT_EQ(a[6],
              "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     "
              "GRP      NUM HRS   NET ID");
    EXPECT_EQ(a[7],
              "* ____________  ____________  ____________   ______   ______   ______  ______  "
              "________  ________  ________");
    EXPECT_EQ(a[10].substr(28, 14), "       2.00000");
    EXPECT_EQ(a[10].substr(69), "  PERIOD  ALL       00008760          ");
}

TEST_F(ResultWritersTest, PlotFileHeaderOfARank) {
    // The rank may be given as a word: FIRST selects the same rank as 1ST, and the header prints
    // it as 1ST.
    RECTABLE_SEL(1, 2) = 1;
    line("OU PLOTFILE 24 ALL FIRST f.plt");
    PLOTFL();
    close_result_files();
    const Lines f = testing::file_lines("f.plt");
    ASSERT_EQ(f.size(), 3u + 5u + 3u);
    EXPECT_EQ(f[3],
              "*         PLOT FILE OF  HIGH   1ST HIGH 24-HR VALUES FOR SOURCE GROUP: ALL     ");
    EXPECT_EQ(f[6],
              "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     "
              "GRP       RANK     NET ID   DATE(CONC)");
    EXPECT_EQ(f[7].substr(f[7].size() - 10), "  ________");
    // No high value was stored, but a plot file still lists every receptor. The missing date is
    // written as a plain 0 at the right edge of its column.
    EXPECT_EQ(f[8].substr(f[8].size() - 10), "         0");
}

// ---- RANKFILE ---------------------------------------------------------------

TEST_F(ResultWritersTest, RankFileDropsRepeatedDatesAndEmptySlots) {
    // The table of maximum values for period 2 is switched on with four entries before the
    // RANKFILE line, which asks for three of them.
    MAXTABLE_ON(2) = 1;
    MAXTABLE_NUM(2) = 4;
    line("OU RANKFILE 24 3 r.dat");
    // Three values of one day, then another day; group 2 has one entry.
    const double v[] = {9.0, 8.0, 7.0, 6.0};
    // Read with the values above: 9 on the 24th hour of 01-01 is rank 1, 8 has the same date and
    // is dropped, 7 is a new date and becomes rank 2, and 6 repeats the first date. The repeat
    // need not be next to the entry it repeats.
    const int d[] = {26010124, 26010124, 26010224, 26010124};
    const int rec[] = {1, 2, 3, 2};
    for (int j = 1; j <= 4; ++j) {
        MAXTAB_VAL(j, 1, 2, 1) = v[j - 1];
        MAXTAB_DATE(j, 1, 2, 1) = d[j - 1];
        MAXTAB_REC(j, 1, 2, 1) = rec[j - 1];
    }
    MAXTAB_VAL(1, 2, 2, 1) = 1.0;
    MAXTAB_DATE(1, 2, 2, 1) = 26010324;
    MAXTAB_REC(1, 2, 2, 1) = 3;
    ITYP = 1;
    RANKFL();
    close_result_files();
    const Lines h = headers("r.dat");
    ASSERT_EQ(h.size(), 8u);
    EXPECT_EQ(h[3], "*         RANK-FILE OF UP TO     3 TOP 24-HR VALUES FOR     2 SOURCE GROUPS");
    EXPECT_EQ(h[6].substr(0, 30), "*  RANK  AVERAGE CONC   DATE  ");
    const Lines r = data("r.dat");
    // Two records remain for ALL and one for G2. Ranks are counted over the records written, so
    // 7.0 is rank 2 although it is third in the table, and the count starts again at 1 for G2.
    ASSERT_EQ(r.size(), 3u);
    ASSERT_EQ(r[0].size(), 92u);
    EXPECT_EQ(r[0].substr(0, 30), "      1       9.00000 26010124");
    EXPECT_EQ(r[0].substr(30, 28), "     100.00000     -50.00000");
    EXPECT_EQ(r[0].substr(58), "   10.50   20.25    1.50  ALL     ");
    EXPECT_EQ(r[1].substr(0, 30), "      2       7.00000 26010224");
    EXPECT_EQ(r[2].substr(0, 30), "      1       1.00000 26010324");
    EXPECT_EQ(r[2].substr(84), "G2      ");
}

TEST_F(ResultWritersTest, RankFileOfRankValueZeroHoldsOnlyItsHeader) {
    MAXTABLE_ON(1) = 1;
    MAXTABLE_NUM(1) = 4;
    line("OU RANKFILE 1 0 z.dat");
    // The table does hold a value, so the lack of records comes from the requested count of 0 and
    // not from an empty table.
    MAXTAB_VAL(1, 1, 1, 1) = 5.0;
    MAXTAB_DATE(1, 1, 1, 1) = 26010101;
    MAXTAB_REC(1, 1, 1, 1) = 1;
    ITYP = 1;
    RANKFL();
    close_result_files();
    EXPECT_EQ(data("z.dat"), Lines{});
    EXPECT_EQ(headers("z.dat").size(), 8u);
}

// ---- SEASONHR ---------------------------------------------------------------

// Concentration averages over the valid hours, deposition kept as totals, a
// season-hour without valid hours written as 0, and a value too wide for F13.8.
TEST_F(ResultWritersTest, SeasonHourAveragesAndRecords) {
    types_(2);
    line("OU SEASONHR ALL sh.dat");
    // The OU line gives no unit number, so one is assigned.
    EXPECT_EQ(SEASONHR_UNIT(1), 312);
    // Valid hours are the hours less the calms, 90 - 10 = 80. The concentration 160 becomes 160 /
    // 80 = 2, while the same number as deposition stays 160.
    SHVALS_NHRS(1, 1) = 90;
    SHVALS_NCALM(1, 1) = 10;
    SHVALS(1, 1, 1, 1, 1) = 160.0;
    SHVALS(1, 1, 1, 1, 2) = 160.0;
    SHVALS(2, 1, 1, 1, 1) = 800000.0;  // an average of 10000
    SHVALS(1, 1, 2, 5, 1) = 3.0;       // no hours counted in spring at hour 5
    // SHAVE replaces the sums in SHVALS by averages, so it has to run once and before SHOUT. A
    // second call would divide again.
    SHAVE();
    EXPECT_EQ(SHVALS(1, 1, 1, 1, 1), 2.0);
    EXPECT_EQ(SHVALS(1, 1, 1, 1, 2), 160.0);
    EXPECT_EQ(SHVALS(1, 1, 2, 5, 1), 0.0);
    SHOUT();
    close_result_files();
    const Lines h = headers("sh.dat");
    ASSERT_EQ(h.size(), 8u);
    EXPECT_EQ(h[5], "*         FORMAT: " +
                        fixed("(2(1X,F13.5),2(1X,F13.8),3(1X,F7.2),2X,A8,2X,3(I4,2X),A8)", 80));
    EXPECT_EQ(h[6],
              "*        X             Y      AVERAGE CONC  TOTAL DEPOSI   ZELEV   ZHILL   ZFLAG    "
              "GRP     NHRS  SEAS  HOUR   NET ID");
    EXPECT_EQ(h[7],
              "* ____________  ____________  ____________  ____________  ______  ______  ______  "
              "________  ____  ____  ____  ________");
    const Lines r = data("sh.dat");
    // Four seasons of 24 hours give 96 blocks of three receptors. Hours vary faster than seasons,
    // so spring at hour 5 starts after 24 + 4 blocks, at record 84.
    ASSERT_EQ(r.size(), 96u * 3u);
    EXPECT_EQ(r[0].substr(28, 28), "    2.00000000  160.00000000");
    EXPECT_EQ(r[0].substr(56), "   10.50   20.25    1.50  ALL         80     1     1  CAR1    ");
    // 10000.00000000 needs 14 characters and the field has 13, so it is filled with asterisks, as
    // Fortran does.
    EXPECT_EQ(r[1].substr(28, 14), " *************");
    EXPECT_EQ(r[3 * (24 + 4)].substr(28, 14), "    0.00000000");  // spring, hour 5
    EXPECT_EQ(r[3 * (24 + 4)].substr(90, 18), "     0     2     5");
}

TEST_F(ResultWritersTest, SeasonHourExponentFormWithoutHeader) {
    // The option is set directly, after SetUp has already chosen the formats through types_. It
    // must therefore be picked up later, by the OU line or by SHOUT.
    FILEFORM_OPT = "EXP";
    line("OU NOHEADER SEASONHR");
    line("OU SEASONHR G2 sh.dat");
    // This value would overflow the fixed form, as in the test above, but fits in exponent form.
    // SHAVE is not called, so it is written unchanged.
    SHVALS(1, 2, 1, 1, 1) = 10000.0;
    SHOUT();
    close_result_files();
    const Lines all = testing::file_lines("sh.dat");
    ASSERT_EQ(all.size(), 96u * 3u);
    EXPECT_EQ(all[0].substr(28, 14), "  0.100000E+05");
}

// A file of the end of the run that cannot be written: E520 under the
// writer's name, the writer stops before its next file, and the run goes on
// (no run error).
struct FullCase {
    // The OU line that directs the writer to /dev/full; its unit number reappears at the end of
    // the expected message.
    const char* line;
    const char* next;  // an entry the writer reaches after the failing one
    void (*writer)();
    const char* message;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of FullCase. Failures
// then show the OU line instead of the raw bytes of the struct.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.line; }

class EndOfRunFullFile : public ResultWritersTest,
                         public ::testing::WithParamInterface<FullCase> {};

TEST_P(EndOfRunFullFile, IsReportedUnderTheWritersName) {
    KORVAN_REQUIRE_FULL_DEVICE();
    // One preparation serves all four writers: the RANKFILE lines need the tables of periods 2 and
    // 3, the PLOTFILE lines of a rank need the 1ST value of period 2.
    for (int a = 2; a <= 3; ++a) {
        MAXTABLE_ON(a) = 1;
        MAXTABLE_NUM(a) = 4;
    }
    RECTABLE_SEL(1, 2) = 1;
    line(GetParam().line);
    line(GetParam().next);
    ITYP = 1;
    GetParam().writer();
    // Here a failed write leaves RUNERR unset, in contrast to MAXFIL in the hour loop, which sets
    // it.
    EXPECT_FALSE(RUNERR);
    EXPECT_EQ(messages(), Lines{GetParam().message});
    close_result_files();
    // The next file was opened by its OU line but holds nothing, not even a header, which proves
    // that the writer stopped at the failure.
    EXPECT_EQ(testing::file_lines("next.dat"), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, EndOfRunFullFile,
    ::testing::Values(FullCase{"OU PLOTFILE PERIOD ALL /dev/full 61",
                               "OU PLOTFILE PERIOD G2 next.dat", PLTANN,
                               "OU E 520 2 PLTANN PLTFL061"},
                      FullCase{"OU SEASONHR ALL /dev/full 62", "OU SEASONHR G2 next.dat", SHOUT,
                               "OU E 520 2 SHOUT SHFIL062"},
                      FullCase{"OU PLOTFILE 24 ALL 1ST /dev/full 64",
                               "OU PLOTFILE 24 G2 1ST next.dat", PLOTFL,
                               "OU E 520 2 PLOTFL PLTFL064"},
                      FullCase{"OU RANKFILE 24 2 /dev/full 63", "OU RANKFILE MONTH 2 next.dat",
                               RANKFL, "OU E 520 2 RANKFL RNKFL063"}),
    // Named by the writer, the fifth word of the message.
    [](const ::testing::TestParamInfo<FullCase>& info) {
        // Cuts out the word before the last one: "OU E 520 2 PLTANN PLTFL061" gives "PLTANN".
        // GoogleTest needs these names to be unique and free of blanks and punctuation, so two
        // cases for the same writer would clash.
        const std::string m = info.param.message;
        const std::size_t at = m.rfind(' ', m.rfind(' ') - 1) + 1;
        return m.substr(at, m.rfind(' ') - at);
    });

// ---- Event file -------------------------------------------------------------

class EventFileTest : public ResultWritersTest {
  protected:
    // The base SetUp must run first, since both files are opened by relative names in the test's
    // directory. EVEFIL reads the scratch runstream from UNIT_EVTMP and writes the event file to
    // UNIT_EVFILE.
    void SetUp() override {
        ResultWritersTest::SetUp();
        ASSERT_TRUE(unit(UNIT_EVTMP).open("EVENT.TMP", OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_EVFILE).open("ev.inp", OpenMode::Replace));
        DO_EVENTFIL = true;
        EVENTDETAIL = "SOCONT";
    }
    void TearDown() override {
        unit(UNIT_EVTMP).close(true);
        unit(UNIT_EVFILE).close();
        ResultWritersTest::TearDown();
    }
    // Puts lines straight into the scratch runstream, in place of what a run would have written
    // there. It must be called before EVEFIL.
    static void tmp(const Lines& lines) {
        for (const auto& l : lines) unit(UNIT_EVTMP).write(l);
    }
};

// The scratch runstream of a run: copied lines, then an event section with a
// kept event, a MONTH event, an event without a value and an unreadable one.
const Lines kScratch = {
    "CO STARTING",
    "   TITLEONE  A test   ",
    "CO FINISHED",
    " ",
    "EV STARTING",
    "   EVENTPER H001H24001  24  ALL        26010224           2.50000",
    "   EVENTLOC H001H24001 XR=      100.000000 YR=      -50.000000    10.5000    20.2500     1.5000",
    "   EVENTPER H001H72002 720  G2         26013124           3.00000",
    "   EVENTLOC H001H72002 XR=        0.000000 YR=        0.000000     0.0000     0.0000     0.0000",
    "   EVENTPER H002H24002  24  G2         26010224           0.00000",
    "   EVENTLOC H002H24002 XR=        0.000000 YR=        0.000000     0.0000     0.0000     0.0000",
    "   EVENTPER H001H24002  24  G2         26010224     ***********",
    "   EVENTLOC H001H24002 XR=      200.000000 YR=     -100.000000    10.5000    20.2500     1.5000",
    "EV FINISHED",
};

TEST_F(EventFileTest, FiltersTheEventsAndAddsThresholdEventsAndTheOuSection) {
    line("OU MAXIFILE 1 ALL 2.0 m1.dat");
    line("OU MAXIFILE 24 G2 0.0 m24.dat");
    for (int r = 1; r <= 3; ++r) AVEVAL(r, 1, 1, 1) = r;
    period_end(1, 26010101, true);  // receptors 2 and 3 reach the threshold
    // The averages stay in the array between periods. Receptor 2 still holds 2.0, equal to the
    // threshold, so resetting receptor 3 leaves exactly one record for the second hour.
    AVEVAL(3, 1, 1, 1) = 0.0;
    period_end(1, 26010102, true);  // receptor 2
    AVEVAL(1, 2, 2, 1) = 7.25;
    IAVPER = 2;
    KURDAT = 26010124;
    // MAXFIL is called alone. The threshold is 0, so receptors 2 and 3 are written with their zero
    // averages and later become events of value 0.00000.
    MAXFIL();  // G2, 24 hours: every receptor
    tmp(kScratch);
    EVEFIL();
    // The 720-hour event and the one with value 0 are gone, while the one with asterisks is kept.
    // Threshold events are named TH, the hours in two digits and a six-digit number that restarts
    // for each period length. They may have a zero value, as the filter applies only to the copied
    // events. Trailing blanks of copied lines are dropped.
    const Lines want = {
        "CO STARTING",
        "   TITLEONE  A test",
        "CO FINISHED",
        "",
        "EV STARTING",
        kScratch[5],
        kScratch[6],
        kScratch[11],
        kScratch[12],
        "   EVENTPER TH01000001   1  ALL        26010101           2.00000",
        "   EVENTLOC TH01000001 XR=      200.000000 YR=     -100.000000    10.5000    20.2500     1.5000",
        "   EVENTPER TH01000002   1  ALL        26010101           3.00000",
        "   EVENTLOC TH01000002 XR=      300.000000 YR=     -150.000000    10.5000    20.2500     1.5000",
        "   EVENTPER TH01000003   1  ALL        26010102           2.00000",
        "   EVENTLOC TH01000003 XR=      200.000000 YR=     -100.000000    10.5000    20.2500     1.5000",
        "   EVENTPER TH24000001  24  G2         26010124           7.25000",
        "   EVENTLOC TH24000001 XR=      100.000000 YR=      -50.000000    10.5000    20.2500     1.5000",
        "   EVENTPER TH24000002  24  G2         26010124           0.00000",
        "   EVENTLOC TH24000002 XR=      200.000000 YR=     -100.000000    10.5000    20.2500     1.5000",
        "   EVENTPER TH24000003  24  G2         26010124           0.00000",
        "   EVENTLOC TH24000003 XR=      300.000000 YR=     -150.000000    10.5000    20.2500     1.5000",
        "EV FINISHED",
        "",
        "OU STARTING",
        "   EVENTOUT  SOCONT",
        "OU FINISHED",
    };
    EXPECT_EQ(testing::file_lines("ev.inp"), want);
    // EVEFIL closes the finished event file itself.
    EXPECT_FALSE(unit(UNIT_EVFILE).is_open());
    // The unreadable value gives only a warning. The event name H001H24002 is cut to its first 8
    // characters in the message.
    EXPECT_EQ(messages(), Lines{"OU W 570 2 EVEFIL H001H240"});
}

// With the runstream starting in column 4 every EV and OU line, and every
// event keyword, moves right by 3; copied lines stay as they were.
TEST_F(EventFileTest, StartColumnFourShiftsTheEventAndOuLines) {
    LOCB_START = 4;
    // With MAXIFILE off, the only events expected are those of the scratch runstream.
    DO_MAXIFILE = false;
    tmp({"   CO STARTING", "EV STARTING", kScratch[5], kScratch[6], "EV FINISHED"});
    EVEFIL();
    const Lines want = {"   CO STARTING",
                        "   EV STARTING",
                        "   " + kScratch[5],
                        "   " + kScratch[6],
                        "   EV FINISHED",
                        "",
                        "   OU STARTING",
                        "      EVENTOUT  SOCONT",
                        "   OU FINISHED"};
    EXPECT_EQ(testing::file_lines("ev.inp"), want);
}

// An unreadable MAXIFILE record ends the threshold events with E510; the
// event file is still completed.
TEST_F(EventFileTest, UnreadableMaxiFileRecordGivesE510) {
    line("OU MAXIFILE 1 ALL 0.0 bad.dat 60");
    // Writes a broken record, with a letter in the date, directly into the open MAXIFILE. No
    // period end is run, so it is the first record EVEFIL meets after the header.
    result_text({ResultKind::MAXIFILE, 1, 1})->write("   1 ALL      2601x101 bad");
    tmp({"EV STARTING", "EV FINISHED"});
    EVEFIL();
    EXPECT_EQ(testing::file_lines("ev.inp"),
              (Lines{"EV STARTING", "EV FINISHED", "", "OU STARTING", "   EVENTOUT  SOCONT",
                     "OU FINISHED"}));
    // The error carries the name MXEVNT, not EVEFIL, and identifies the file by its unit 60. The
    // expected lines above show an event section with no threshold events, followed by a complete
    // OU section.
    EXPECT_EQ(messages(), Lines{"OU E 510 1 MXEVNT MAXFL060"});
}

}  // namespace
}  // namespace korvan
