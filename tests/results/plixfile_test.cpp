// The PLIXFILE: header records from the OU line, the pairs of 100-entry
// records written at period ends and the padded last pair, read back with the
// file's own record framing; the identifier limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/unformatted.h"
#include "common/units.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/message_fixture.h"
#include "results/ouset.h"
#include "results/period_files.h"
#include "results/plixfile.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;

struct Pair {
    std::vector<std::int32_t> ids;
    std::vector<double> values;
};

// A PLIXFILE as read back: the header blocks' records, then the data pairs.
struct PlixFile {
    std::string title;
    std::vector<std::int32_t> head;
    double cutoff = 0.0;
    std::vector<std::int32_t> tail;
    std::vector<Pair> pairs;
    bool ok = true;
};

PlixFile read_plix(const std::string& path, int headers = 1) {
    PlixFile f;
    RecordReader r;
    if (!r.open(path)) {
        f.ok = false;
        return f;
    }
    for (int h = 0; h < headers; ++h) {
        f.head.assign(10, 0);
        f.tail.assign(9, 0);
        f.ok = f.ok && r.next_record() && r.get_text(f.title, 80) && r.remaining() == 0;
        f.ok = f.ok && r.next_record() && r.get(std::span<std::int32_t>(f.head)) && r.remaining() == 0;
        f.ok = f.ok && r.next_record() && r.get(f.cutoff) && r.get(std::span<std::int32_t>(f.tail)) &&
               r.remaining() == 0;
    }
    while (f.ok && r.next_record()) {
        Pair p;
        p.ids.assign(100, -1);
        p.values.assign(100, -1.0);
        f.ok = r.get(std::span<std::int32_t>(p.ids)) && r.remaining() == 0 && r.next_record() &&
               r.get(std::span<double>(p.values)) && r.remaining() == 0;
        f.pairs.push_back(p);
    }
    f.ok = f.ok && r.at_end();
    return f;
}

class PlixFileTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        dir_ = temp_path("dir");
        fs::create_directories(dir_);
        home_ = fs::current_path();
        fs::current_path(dir_);
        NSRC = 1;
        NGRP = 3;
        NREC = 130;
        NAVE = 2;
        NTYP = 1;
        NVAL = 1;
        NMAX = 1;
        ALLSETUP();
        VARINI();
        NUMOTYP = 1;
        NUMGROUP = 3;
        for (int g = 1; g <= NUMGROUP; ++g) GRPID(g) = "G" + std::to_string(g);
        NUMSRC = 1;
        SRCID(1) = "STK1";
        NUMREC = 130;
        NUMAVPER = 2;
        AVELEN(1) = 1;
        AVELEN(2) = 24;
        EMIFAC(1) = 1.0e6;
        TITLEONE = fixed("PLIX test", TITLE_LEN);
        SFSTAYR = 2026;
        NHRSEL = 8760;
        PLIXGRIDTYP = 2;
        PLIXGRIDNX = 13;
        PLIXGRIDNY = 10;
        RUN = true;
        AVEVAL.allocate(NUMREC, NUMGROUP, NUMAVPER, NUMOTYP);
        HRCALC_DONE = true;
    }
    void TearDown() override {
        close_result_files();
        fs::current_path(home_);
        AVEVAL.deallocate();
        release_model_arrays();
        MessageFileTest::TearDown();
    }

    void line(const std::string& text) {
        testing::next_runstream_line(text, "OU");
        OUCARD();
    }
    // Period p ends at surface record `record`: receptors 1..n reach the cut-off
    // in group 2 only; the others stay below it.
    void period_end(int p, int record, int n) {
        AVEVAL.fill(0.0);
        for (int r = 1; r <= NUMREC; ++r)
            for (int g = 1; g <= NUMGROUP; ++g)
                AVEVAL(r, g, p, 1) = (r <= n && g == 2) ? 0.5e6 : 0.1e6 * g + r;
        LINENO = record;
        IAVPER = p;
        PLIXFL();
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    fs::path home_;
};

TEST_F(PlixFileTest, HeaderEntriesAndThePaddedLastPair) {
    line("OU PLIXFILE 24 0.5 t.bin");
    // Not 1 hour: a warning, and the file is made on unit 300 + period index.
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(testing::brief(records()[0]), "OU W 296 1 OUPLIX 24");
    EXPECT_EQ(PLIXFILE_UNIT(2), 302);

    // 84 receptors of three groups: 252 entries, two full pairs at once.
    period_end(2, 7, 84);
    EXPECT_EQ(PLIXFILE_BUFCNT(2), 52);
    PLIXFL_END();
    EXPECT_FALSE(RUNERR);

    const PlixFile f = read_plix(path("t.bin"));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.title, fixed("PLIX test", 80));
    EXPECT_EQ(f.head, (std::vector<std::int32_t>{2026, 3, 130, 365, 2, 13, 10, 0, 0, 0}));
    EXPECT_EQ(f.cutoff, 0.5);
    EXPECT_EQ(f.tail, std::vector<std::int32_t>(9, 0));
    ASSERT_EQ(f.pairs.size(), 3u);
    // Receptor 1's three groups first, whatever their own values; then receptor 2.
    EXPECT_EQ(f.pairs[0].ids[0], 701001);
    EXPECT_EQ(f.pairs[0].ids[1], 702001);
    EXPECT_EQ(f.pairs[0].ids[2], 703001);
    EXPECT_EQ(f.pairs[0].ids[3], 701002);
    EXPECT_DOUBLE_EQ(f.pairs[0].values[0], (0.1e6 + 1) / 1.0e6);
    EXPECT_DOUBLE_EQ(f.pairs[0].values[1], 0.5);
    // Entry 252 is receptor 84, group 3; then 48 empty slots.
    EXPECT_EQ(f.pairs[2].ids[51], 703084);
    EXPECT_EQ(f.pairs[2].ids[52], 0);
    EXPECT_EQ(f.pairs[2].values[99], 0.0);
    EXPECT_EQ(f.pairs[2].ids[99], 0);
}

TEST_F(PlixFileTest, FullBuffersEndWithAPairOfZeros) {
    NUMGROUP = 2;
    line("OU PLIXFILE 1 0.5 t.bin 40");
    // An entry exactly at the cut-off counts; 200 entries in two periods.
    period_end(1, 1, 40);
    period_end(1, 2, 60);
    HRCALC_DONE = false;  // a calm hour adds nothing to a 1-hour file
    period_end(1, 3, 100);
    EXPECT_EQ(PLIXFILE_BUFCNT(1), 0);
    PLIXFL_END();
    const PlixFile f = read_plix(path("t.bin"));
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.pairs.size(), 3u);
    EXPECT_EQ(f.pairs[1].ids[99], 202060);
    EXPECT_EQ(f.pairs[2].ids, std::vector<std::int32_t>(100, 0));
    EXPECT_EQ(f.pairs[2].values, std::vector<double>(100, 0.0));
}

TEST_F(PlixFileTest, TwoPeriodsSharingAFileEachGetTheirLastPair) {
    line("OU PLIXFILE 1 0.5 both.bin 40");
    line("OU PLIXFILE 24 0.5 both.bin 40");
    period_end(1, 5, 1);
    period_end(2, 24, 2);
    PLIXFL_END();
    EXPECT_FALSE(RUNERR);
    EXPECT_TRUE(close_result_files());
    // Two header blocks, then the 1-hour period's last pair and the 24-hour one's.
    const PlixFile f = read_plix(path("both.bin"), 2);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.pairs.size(), 2u);
    EXPECT_EQ(f.pairs[0].ids[0], 501001);
    EXPECT_EQ(f.pairs[0].ids[3], 0);
    EXPECT_EQ(f.pairs[1].ids[5], 2403002);
}

TEST_F(PlixFileTest, IdentifiersThatWouldLeaveTheirRangeStopTheRun) {
    line("OU PLIXFILE 1 0.5 t.bin");
    // 21474 records fit (2147403130 at most), one more does not.
    EXPECT_EQ(plix_identifier(21474, 3, 130), 2147403130);
    period_end(1, 21474, 1);
    EXPECT_FALSE(RUNERR);
    period_end(1, 21475, 1);
    EXPECT_TRUE(RUNERR);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(testing::brief(records()[0]), "OU E 520 21475 PLIXFL PLXFL301");
    EXPECT_EQ(PLIXFILE_BUFCNT(1), 3);
}

TEST_F(PlixFileTest, ReceptorsOrGroupsTheIdentifierCannotHoldAreRefused) {
    NUMREC = 1000;
    line("OU PLIXFILE 1 0.5 a.bin");
    NUMREC = 999;
    NUMGROUP = 100;
    line("OU PLIXFILE 1 0.5 b.bin");
    NUMGROUP = 99;
    line("OU PLIXFILE 1 0.5 c.bin");
    const auto r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(testing::brief(r[0]), "OU E 219 1 OUPLIX 999");
    EXPECT_EQ(testing::brief(r[1]), "OU E 235 2 OUPLIX 99");
    EXPECT_FALSE(fs::exists(dir_ / "a.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "b.bin"));
    EXPECT_TRUE(fs::exists(dir_ / "c.bin"));
}

}  // namespace
}  // namespace korvan
