// INCLUDED files: SO and RE lines read from another file in place of the
// INCLUDED line.
#include "input/includ.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "input/re_fixture.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "state/receptor_arrays.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::Lines;

class IncludTest : public testing::ReTest {
  protected:
    void SetUp() override {
        ReTest::SetUp();
        allocate();
    }
    void TearDown() override {
        for (const auto& p : files_) std::filesystem::remove_all(p);
        unit(UNIT_INCL).close();
        ReTest::TearDown();
    }
    // Writes an included file and returns its name.
    std::string file(const std::string& stem, const Lines& lines) {
        const std::string path = temp_path(stem);
        std::ofstream f(path);
        for (const auto& l : lines) f << l << '\n';
        files_.push_back(path);
        return path;
    }
    std::vector<std::string> files_;
};

TEST_F(IncludTest, LinesCountInTheIncludedFileAndTheRunstreamGoesOn) {
    const std::string inc =
        file("inc", {"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 2 10 0 1 10", "RE DISCCART 1",
                     "RE GRIDCART G1 END", "** a comment", "", "RE DISCCART 5 5"});
    feed({"RE STARTING", "RE DISCCART 9 9", "RE INCLUDED " + inc, "RE DISCCART 1", "RE FINISHED"});
    EXPECT_EQ(messages(), (Lines{"RE E 200 3 DISCAR DISCCART", "RE E 200 4 DISCAR DISCCART"}));
    EXPECT_EQ(receptors(),
              (Lines{"9 9 0 0 0  DC", "0 0 0 0 0 G1 GC", "10 0 0 0 0 G1 GC", "5 5 0 0 0  DC"}));
    EXPECT_EQ(LINENO, 5);
    EXPECT_EQ(KWCOUNT_RE(11), 1);
    EXPECT_EQ(KWCOUNT_RE(2), 3);
    EXPECT_EQ(rtrim(INCLFILE), inc);
    EXPECT_FALSE(unit(UNIT_INCL).is_open());
}

TEST_F(IncludTest, IncludedFileKeepsTheRunstreamStartColumn) {
    // The runstream's first line fixes column 3; the included file's first
    // line, which begins in column 1, does not fix it again.
    const std::string inc = file("inc", {"RE DISCCART 1 1", "  RE DISCCART 2 2"});
    feed({"  RE STARTING", "  RE INCLUDED " + inc, "  RE FINISHED"});
    EXPECT_EQ(messages(), (Lines{"RE E 100 1 INCLUD D"}));
    EXPECT_EQ(receptors(), (Lines{"2 2 0 0 0  DC"}));
    EXPECT_EQ(LOCB_START, 3);
    EXPECT_FALSE(LOCB_KEEP);
}

TEST_F(IncludTest, IncludedLineErrorsReadNoFile) {
    const std::string dir = temp_path("dir");
    std::filesystem::create_directory(dir);
    files_.push_back(dir);
    feed({"RE STARTING", "RE INCLUDED", "RE INCLUDED a b", "RE INCLUDED no-such-file.inc",
          "RE INCLUDED " + dir, "RE INCLUDED " + std::string(201, 'x'), "RE DISCCART 0 0",
          "RE FINISHED"});
    EXPECT_EQ(messages(), (Lines{"RE E 200 2 INCLUD INCLUDED", "RE E 202 3 INCLUD INCLUDED",
                                 "RE E 500 4 INCLUD INCFILE", "RE E 500 5 INCLUD INCFILE",
                                 "RE E 291 6 INCLUD 200"}));
    EXPECT_EQ(NUMREC, 1);
    EXPECT_EQ(LINENO, 8);
}

// Lines the included file may not hold are reported and not dispatched;
// reading goes on with the next line.
TEST_F(IncludTest, FrameLinesNestingAndUnknownWordsAreRefused) {
    const std::string nested = file("nested", {"RE DISCCART 7 7"});
    const std::string inc = file("inc", {"RE STARTING", "RE INCLUDED " + nested, "XX DISCCART 1 1",
                                         "RE DISCCRT 1 1", "RE FINISHED", "RE DISCCART 3 3"});
    feed({"RE STARTING", "RE INCLUDED " + inc, "RE FINISHED"});
    EXPECT_EQ(messages(), (Lines{"RE E 140 1 INCLUD STARTING", "RE E 135 2 INCLUD INCLUDED",
                                 "RE E 100 3 INCLUD XX", "RE E 105 4 INCLUD DISCCRT",
                                 "RE E 140 5 INCLUD FINISHED"}));
    EXPECT_EQ(receptors(), (Lines{"3 3 0 0 0  DC"}));
    EXPECT_EQ(KWCOUNT_RE(1), 1);
    EXPECT_EQ(KWCOUNT_RE(50), 1);
}

// An included file continues the pathway that names it: lines of other
// pathways (EV among them, which has no handler yet) are out of order.
TEST_F(IncludTest, LinesOfAnotherPathwayAreOutOfOrderAndNotDispatched) {
    const std::string inc =
        file("inc", {"RE DISCCART 1 1", "EV EVENTPER E1 1 ALL 24010101", "SO SRCGROUP ALL"});
    PWAYPREV = "SO";
    PWAYNUMPREV = 2;
    LINENO = 12;
    testing::split_runstream("SO INCLUDED " + inc);
    PWAY = "SO";
    KWORD = fixed("INCLUDED", 8);
    INCLUD();
    // The SO line is still dispatched after its order error; this fixture
    // leaves no room for groups, so SRCGROUP reports E235.
    EXPECT_EQ(messages(), (Lines{"SO E 120 1 SETORD RE", "RE E 120 2 SETORD EV",
                                 "EV E 120 3 SETORD SO", "SO E 235 3 SOGRP 0"}));
    EXPECT_EQ(XRCOUNT, 0);
    EXPECT_EQ(KWCOUNT_RE(4), 0);
    EXPECT_EQ(LINENO, 12);
    EXPECT_TRUE(text_eq(PWAYPREV, "SO"));
}

TEST_F(IncludTest, IncludedLinesAreCutAt512Columns) {
    // The field beyond column 512 would be a flagpole height too many (W229).
    const std::string inc = file("inc", {fixed("RE DISCCART 1 2", 515) + "99"});
    feed({"RE STARTING", "RE INCLUDED " + inc, "RE FINISHED"});
    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(receptors(), (Lines{"1 2 0 0 0  DC"}));
}

}  // namespace
}  // namespace korvan
