// Building dimensions of point-type sources: 36 sectors over lines and source
// ranges, and the messages of refused lines and values.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

// SRC1 and SRC3 are point sources, SRC2 a volume between them.
class Building : public testing::SoTest {
  protected:
    void set_limits() override { NSEC = 36; }
    void SetUp() override {
        SoTest::SetUp();
        feed({"SO STARTING", "SO LOCATION SRC1 POINT 0 0 0", "SO LOCATION SRC2 VOLUME 0 0 0",
              "SO LOCATION SRC3 POINT 0 0 0"});
        LINENO = 0;
    }
    void TearDown() override {
        NSEC = 0;
        SoTest::TearDown();
    }
    static std::vector<double> sectors(const Array<double, 2>& a, int isrc) {
        std::vector<double> v;
        for (int k = 1; k <= 36; ++k) v.push_back(a(k, isrc));
        return v;
    }
};

TEST_F(Building, RepeatedValueFillsAllSectorsAndOneMoreIsRefused) {
    feed({"SO BUILDHGT SRC1 36*10.0", "SO BUILDHGT SRC1 12.0"});
    EXPECT_EQ(messages(), Lines{"SO E 234 2 DSFILL BUILDHGT"});
    EXPECT_EQ(sectors(BUILDHGT, 1), std::vector<double>(36, 10.0));
    EXPECT_EQ(KEYCOUNT(1, 1), 37);
}

TEST_F(Building, ValuesContinueOverLines) {
    std::string first = "SO BUILDWID SRC1";
    std::string second = "SO BUILDWID SRC1";
    std::vector<double> want;
    for (int k = 1; k <= 36; ++k) {
        (k <= 18 ? first : second) += " " + std::to_string(k);
        want.push_back(k);
    }
    feed({first, second, "SO BUILDLEN SRC1 2*5 0*7 8"});
    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(sectors(BUILDWID, 1), want);
    EXPECT_EQ(KEYCOUNT(1, 2), 36);
    // A count of 0 stands for no value.
    EXPECT_EQ(BUILDLEN(3, 1), 8.0);
    EXPECT_EQ(KEYCOUNT(1, 11), 3);
}

TEST_F(Building, RangesTakeOnlyPointSources) {
    feed({"SO XBADJ    SRC1-SRC3 -5 6", "SO YBADJ    SRC2 1 2", "SO YBADJ    SRC2-SRC2 1",
          "SO BUILDHGT SRC3-SRC1 1", "SO BUILDHGT SRC9 1"});
    EXPECT_EQ(messages(), (Lines{"SO W 233 2 DSBLDG SRC2", "SO E 300 3 DSBLDG YBADJ",
                                 "SO E 203 4 DSBLDG SRCRANGE", "SO E 300 5 DSBLDG BUILDHGT"}));
    for (int isrc : {1, 3}) {
        EXPECT_EQ(XBADJ(1, isrc), -5.0);  // offsets may be negative
        EXPECT_EQ(XBADJ(2, isrc), 6.0);
        EXPECT_EQ(KEYCOUNT(isrc, 12), 2);
    }
    EXPECT_EQ(XBADJ(1, 2), 0.0);
    EXPECT_EQ(KEYCOUNT(2, 12), 0);
    EXPECT_EQ(KEYCOUNT(2, 13), 0);
}

TEST_F(Building, OneSourceIsNamedByTheWholeField) {
    // Ends equal once cut to 12 characters name one source, whose identifier
    // is the whole field.
    feed({"SO LOCATION STACK1234567 POINT 0 0 0"});
    const struct {
        const char* field;
        Lines messages;
        int stored;  // BUILDHGT values of source 4 afterwards
    } cases[] = {
        {"STACK1234567", {}, 1},
        {"STACK12345678", {"SO E 300 1 DSBLDG BUILDHGT"}, 1},
        {"SRC1-SRC1", {"SO E 300 1 DSBLDG BUILDHGT"}, 1},
        {"STACK12345678-STACK12345679", {"SO E 300 1 DSBLDG BUILDHGT"}, 1},
        {"-", {"SO E 203 1 FSPLIT BUILDHGT", "SO E 300 1 DSBLDG BUILDHGT"}, 1},
        {"STACK1234567-STACK1234567", {"SO E 300 1 DSBLDG BUILDHGT"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::size_t before = messages().size();
        LINENO = 0;
        feed({std::string("SO BUILDHGT ") + c.field + " 5"});
        const Lines all = messages();
        EXPECT_EQ(Lines(all.begin() + static_cast<long>(before), all.end()), c.messages);
        EXPECT_EQ(KEYCOUNT(4, 1), c.stored);
    }
    EXPECT_EQ(KEYCOUNT(1, 1), 0);
    EXPECT_EQ(BUILDHGT(1, 4), 5.0);
}

TEST_F(Building, RefusedLinesAndValues) {
    feed({"SO BUILDHGT", "SO BUILDHGT SRC1", "SO BUILDWID SRC1 1 -2 3", "SO BUILDLEN SRC1 1 1O 3",
          "SO YBADJ    SRC1 -4"});
    EXPECT_EQ(messages(), (Lines{"SO E 200 1 DSBLDG BUILDHGT", "SO E 201 2 DSBLDG BUILDHGT",
                                 "SO E 209 3 DSFILL BUILDWID", "SO E 208 4 DSFILL BUILDLEN"}));
    // A negative width is kept; the unreadable field is skipped, the next read.
    EXPECT_EQ(BUILDWID(2, 1), -2.0);
    EXPECT_EQ(BUILDWID(3, 1), 3.0);
    EXPECT_EQ(BUILDLEN(1, 1), 1.0);
    EXPECT_EQ(BUILDLEN(2, 1), 3.0);
    EXPECT_EQ(KEYCOUNT(1, 11), 2);
    EXPECT_EQ(YBADJ(1, 1), -4.0);
}

TEST_F(Building, HugeRepeatCountsNeitherHangNorOverflow) {
    feed({"SO BUILDHGT SRC1 2000000000*1", "SO BUILDHGT SRC1 2000000000*1"});
    EXPECT_EQ(sectors(BUILDHGT, 1), std::vector<double>(36, 1.0));
    EXPECT_EQ(KEYCOUNT(1, 1), INT_MAX);
    // Errors up to the message handler's limit, then its limit message.
    const Lines m = messages();
    ASSERT_EQ(m.size(), 999u);
    EXPECT_EQ(m.front(), "SO E 234 1 DSFILL BUILDHGT");
    EXPECT_EQ(m.back().substr(0, 8), "SO E 999");
}

// Offsets without any height, width or length: the pre-scan creates no
// sector arrays, so every value is one too many.
using BuildingWithoutSectors = testing::SoTest;

TEST_F(BuildingWithoutSectors, EveryValueIsRefused) {
    feed({"SO STARTING", "SO LOCATION SRC1 POINT 0 0 0"});
    LINENO = 0;
    feed({"SO XBADJ    SRC1 1 2*3"});
    EXPECT_EQ(messages(), Lines(3, "SO E 234 1 DSFILL XBADJ"));
    EXPECT_EQ(KEYCOUNT(1, 12), 3);
    EXPECT_FALSE(XBADJ.allocated());
}

}  // namespace
}  // namespace korvan
