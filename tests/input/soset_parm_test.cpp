// SRCPARAM: the parameters of stack and volume sources and their range checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

class SrcParam : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        // Needed before the lines below, because POINTCAP and POINTHOR sources are reported as
        // errors without it.
        BETA = true;
        // This order fixes the source numbers the tests use: S1 is 1, C1 is 2, H1 is 3 and V1 is
        // 4.
        feed({"SO STARTING", "SO LOCATION S1 POINT 0 0 0", "SO LOCATION C1 POINTCAP 0 0 0",
              "SO LOCATION H1 POINTHOR 0 0 0", "SO LOCATION V1 VOLUME 0 0 0",
              "SO LOCATION A1 AREA 0 0 0", "SO LOCATION L1 LINE 0 0 1 1 0"});
        LINENO = 0;
    }
    void TearDown() override {
        BETA = false;
        RUNERR = false;
        SoTest::TearDown();
    }
};

// The second line for S1 is refused, so the values of the first must survive. Of the three stack
// types, the capped one alone gets a CAPFACT of 2.
TEST_F(SrcParam, StoresStackParametersOnce) {
    feed({"SO SRCPARAM S1 2.5 35 420 12 1.8", "SO SRCPARAM S1 9 9 9 9 9",
          "SO SRCPARAM C1 1 10 300 5 1", "SO SRCPARAM H1 1 10 300 5 1"});
    EXPECT_EQ(messages(), Lines{"SO E 315 2 SOPARM S1"});
    EXPECT_EQ(QS(1), 2.5);
    EXPECT_EQ(HS(1), 35.0);
    EXPECT_EQ(TS(1), 420.0);
    EXPECT_EQ(VS(1), 12.0);
    EXPECT_EQ(DS(1), 1.8);
    EXPECT_EQ(CAPFACT(1), 1.0);
    EXPECT_EQ(CAPFACT(2), 2.0);
    EXPECT_EQ(CAPFACT(3), 1.0);
    EXPECT_EQ(PARMGIVEN(1), 'Y');
}

TEST_F(SrcParam, RefusedLines) {
    feed({"SO SRCPARAM", "SO SRCPARAM S1", "SO SRCPARAM X9 1 10 300 5 1",
          "SO SRCPARAM S1 1 10 300 5", "SO SRCPARAM S1 1 10 300 5 1",
          "SO SRCPARAM C1 1 10 300 5 1 1", "SO SRCPARAM V1 1 10 2", "SO SRCPARAM A1 1 10",
          "SO SRCPARAM L1 1 10 3 1 1"});
    // A line of the wrong length still marks its source as given.
    EXPECT_EQ(messages(), (Lines{"SO E 200 1 SOPARM SRCPARAM", "SO E 201 2 SOPARM SRCPARAM",
                                 "SO E 300 3 SOPARM SRCPARAM", "SO E 201 4 SOPARM SRCPARAM",
                                 "SO E 315 5 SOPARM S1", "SO E 202 6 SOPARM SRCPARAM",
                                 "SO E 201 7 SOPARM SRCPARAM", "SO E 201 8 SOPARM SRCPARAM",
                                 "SO E 202 9 SOPARM SRCPARAM"}));
    EXPECT_EQ(QS(1), 0.0);
}

// X stands for the rate and Y for the temperature. Each gives its own 208, and the warning on QS
// follows because the rate checked is the 0 left in place.
TEST_F(SrcParam, UnreadableFieldsAreEachReported) {
    feed({"SO SRCPARAM S1 X 10 Y 5 1"});
    // The others are still read and checked; an unreadable rate stays 0.
    EXPECT_EQ(messages(), (Lines{"SO E 208 1 SOPARM SRCPARAM", "SO E 208 1 SOPARM SRCPARAM",
                                 "SO W 320 1 PPARM QS"}));
    EXPECT_EQ(HS(1), 10.0);
    EXPECT_EQ(VS(1), 5.0);
}

// One stack or volume line, the messages it gives and the values stored.
struct Limit {
    // The text after SO SRCPARAM; the first word picks the source.
    const char* line;
    Lines messages;
    double qs, hs, third, fourth, fifth;  // TS VS DS, or SYINIT SZINIT (fifth unused)
    // Expected RUNERR after the line. It is true for one row, the stack temperature of 150.
    bool runerr = false;
};

// Values outside the limits are stored as given, even with an error. Some are replaced: a
// temperature of 0 becomes -1.0E-5, a velocity of 0 or less 1.0E-5 and a diameter of 0 also
// 1.0E-5. A diameter of -1 is an error and stays -1.
TEST_F(SrcParam, StackLimits) {
    const std::vector<Limit> cases = {
        {"S1 0 10 300 5 1", {"SO W 320 1 PPARM QS"}, 0, 10, 300, 5, 1},
        {"S1 1 -1 300 5 1", {"SO E 209 1 PPARM HS"}, 1, -1, 300, 5, 1},
        {"S1 1 700 300 5 1", {"SO W 320 1 PPARM HS"}, 1, 700, 300, 5, 1},
        {"S1 1 3500 300 5 1", {"SO E 324 1 PPARM S1"}, 1, 3500, 300, 5, 1},
        {"S1 1 10 0 5 1", {}, 1, 10, -1.0E-5, 5, 1},
        {"S1 1 10 150 5 1", {"SO E 320 1 PPARM TS"}, 1, 10, 150, 5, 1, true},
        {"S1 1 10 -20 5 1", {}, 1, 10, -20, 5, 1},
        {"S1 1 10 2500 5 1", {"SO W 320 1 PPARM TS"}, 1, 10, 2500, 5, 1},
        {"S1 1 10 300 -3 1", {"SO W 325 1 PPARM S1"}, 1, 10, 300, 1.0E-5, 1},
        {"S1 1 10 300 0 1", {}, 1, 10, 300, 1.0E-5, 1},
        {"S1 1 10 300 60 1", {"SO W 320 1 PPARM VS"}, 1, 10, 300, 60, 1},
        {"S1 1 10 300 5 -1", {"SO E 209 1 PPARM DS"}, 1, 10, 300, 5, -1},
        {"S1 1 10 300 5 0", {}, 1, 10, 300, 5, 1.0E-5},
        {"S1 1 10 300 5 25", {"SO W 320 1 PPARM DS"}, 1, 10, 300, 5, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Every row gives parameters for the same source, so the mark must be cleared or the
        // second row would be refused with 315.
        PARMGIVEN(1) = 'N';
        RUNERR = false;
        // The message file grows over the rows. The count taken before the line lets the
        // comparison below look at the messages of this row alone.
        const std::size_t before = records().size();
        LINENO = 0;
        line(std::string("SO SRCPARAM ") + c.line);
        const Lines all = messages();
        EXPECT_EQ(Lines(all.begin() + static_cast<long>(before), all.end()), c.messages);
        EXPECT_EQ(QS(1), c.qs);
        EXPECT_EQ(HS(1), c.hs);
        EXPECT_EQ(TS(1), c.third);
        EXPECT_EQ(VS(1), c.fourth);
        EXPECT_EQ(DS(1), c.fifth);
        EXPECT_EQ(RUNERR, c.runerr);
    }
}

// A spread of 0 becomes 1.0E-5 with a warning, whereas a stack velocity or diameter of 0 is
// replaced silently. A negative spread is an error and is kept. The height is warned about at 150
// and refused with 324 at 3001.
TEST_F(SrcParam, VolumeLimits) {
    const std::vector<Limit> cases = {
        {"V1 0 10 2 3", {"SO W 320 1 VPARM QS"}, 0, 10, 2, 3, 0},
        {"V1 1 150 2 3", {"SO W 320 1 VPARM HS"}, 1, 150, 2, 3, 0},
        {"V1 1 3001 2 3", {"SO E 324 1 VPARM V1"}, 1, 3001, 2, 3, 0},
        {"V1 1 -5 2 3", {"SO E 209 1 VPARM HS"}, 1, -5, 2, 3, 0},
        {"V1 1 10 0 3", {"SO W 320 1 VPARM SYINIT"}, 1, 10, 1.0E-5, 3, 0},
        {"V1 1 10 -1 3", {"SO E 209 1 VPARM SYINIT"}, 1, 10, -1, 3, 0},
        {"V1 1 10 250 3", {"SO W 320 1 VPARM SYINIT"}, 1, 10, 250, 3, 0},
        {"V1 1 10 2 0", {"SO W 320 1 VPARM SZINIT"}, 1, 10, 2, 1.0E-5, 0},
        {"V1 1 10 2 -1", {"SO E 209 1 VPARM SZINIT"}, 1, 10, 2, -1, 0},
        {"V1 1 10 2 201", {"SO W 320 1 VPARM SZINIT"}, 1, 10, 2, 201, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Source 4 is V1, which each row uses again.
        PARMGIVEN(4) = 'N';
        const std::size_t before = records().size();
        LINENO = 0;
        line(std::string("SO SRCPARAM ") + c.line);
        const Lines all = messages();
        EXPECT_EQ(Lines(all.begin() + static_cast<long>(before), all.end()), c.messages);
        EXPECT_EQ(QS(4), c.qs);
        EXPECT_EQ(HS(4), c.hs);
        EXPECT_EQ(SYINIT(4), c.third);
        EXPECT_EQ(SZINIT(4), c.fourth);
    }
}

}  // namespace
}  // namespace korvan
