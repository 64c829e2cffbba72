// Source identifiers: identifier parts, range membership and the reading of
// source fields by the per-source keywords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"

namespace korvan {
namespace {

using testing::Lines;

TEST(Setidg, SplitsPrefixNumberAndSuffix) {
    const struct {
        const char* id;
        const char* prefix;
        int number;
        const char* suffix;
    } cases[] = {
        {"STACK12A", "STACK", 12, "A"},
        {"P07", "P", 7, ""},
        {"12B3", "", 12, "B3"},
        {"FLARE", "FLARE", 0, ""},
        {"S1", "S", 1, ""},
        {"S01", "S", 1, ""},
        {"AB123456789", "AB", 12345678, ""},    // only the first eight digits count
        {"A1234567890X", "A", 12345678, "X"},  // the suffix follows the whole run
        {"K-9", "K-", 9, ""},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        std::string prefix = "junk";
        std::string suffix = "junk";
        int number = -1;
        SETIDG(fixed(c.id, 12), prefix, number, suffix);
        EXPECT_EQ(prefix, fixed(c.prefix, 12)) << c.id;
        EXPECT_EQ(number, c.number) << c.id;
        EXPECT_EQ(suffix, fixed(c.suffix, 12)) << c.id;
    }
}

TEST(Asngrp, TestsEveryPartInclusively) {
    const struct {
        const char* id;
        const char* low;
        const char* high;
        bool in;
    } cases[] = {
        {"STK2", "STK1", "STK10", true},
        {"STK05", "STK1", "STK10", true},
        {"STK1", "STK1", "STK10", true},
        {"STK10", "STK1", "STK10", true},
        {"STK11", "STK1", "STK10", false},
        {"STKA", "STK1", "STK10", false},  // prefix STKA sorts after STK
        {"B3", "A1", "C5", true},
        {"B9", "A1", "C5", false},
        {"S01", "S1", "S1", true},  // a single identifier matches equal parts
        {"S1A", "S1", "S1", false},
        {"S1A", "S1A", "S1C", true},
        {"S1D", "S1A", "S1C", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ASNGRP(fixed(c.id, 12), fixed(c.low, 12), fixed(c.high, 12)), c.in)
            << c.id << " in " << c.low << "-" << c.high;
}

class NamedSources : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        define_sources({"STK1", "STK2", "STK05", "STKA", "S01", "STK10"});
        split("SO BUILDHGT  X");
    }
    // The sources a field names, and whether it was taken.
    std::vector<int> named(std::string_view field, SourceField how, bool expect_taken = true,
                           std::string_view detail = "SRCRANGE") {
        std::vector<int> hit;
        const bool taken = for_each_named_source(
            "DSBLDG", field, how, [&](int i) { hit.push_back(i); }, detail);
        EXPECT_EQ(taken, expect_taken) << field;
        return hit;
    }
};

TEST_F(NamedSources, RangesNameTheSourcesInSourceOrder) {
    using V = std::vector<int>;
    EXPECT_EQ(named("STK1-STK10", SourceField::IdOrRange), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("STK1-STK10", SourceField::Range), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("STK1-STK10", SourceField::HyphenRange), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("X1-X9", SourceField::Range), V{});  // naming nothing is no error
    EXPECT_TRUE(messages().empty());
}

TEST_F(NamedSources, SingleIdentifiers) {
    using V = std::vector<int>;
    // One source by its identifier, or every source with the same parts.
    EXPECT_EQ(named("STK05", SourceField::IdOrRange), V{3});
    EXPECT_EQ(named("S1", SourceField::Range), V{5});
    EXPECT_EQ(named("STK5", SourceField::Range), V{3});
    EXPECT_EQ(named("STK5-STK5", SourceField::HyphenRange), V{3});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(named("S1", SourceField::IdOrRange, false), V{});
    EXPECT_EQ(named("STK5", SourceField::HyphenRange, false), V{});
    EXPECT_EQ(messages(), (Lines{"SO E 300 1 DSBLDG BUILDHGT", "SO E 300 1 DSBLDG BUILDHGT"}));
}

TEST_F(NamedSources, BadFieldsAreReportedAndNameNothing) {
    using V = std::vector<int>;
    EXPECT_EQ(named("STK10-STK2", SourceField::IdOrRange, false), V{});
    EXPECT_EQ(named("STKB-STKA", SourceField::Range, false, "PSDRANGE"), V{});
    EXPECT_EQ(named("S1B-S1A", SourceField::Range, false), V{});
    EXPECT_EQ(named("-STK5", SourceField::Range, false), V{});
    EXPECT_EQ(messages(), (Lines{"SO E 203 1 DSBLDG SRCRANGE", "SO E 203 1 DSBLDG PSDRANGE",
                                 "SO E 203 1 DSBLDG SRCRANGE", "SO E 203 1 FSPLIT BUILDHGT"}));
}

TEST_F(NamedSources, TwoHyphensAreReportedAndSplitAtTheLast) {
    // A-B-C: low end A-B, high end C.
    EXPECT_EQ(named("A-B-C", SourceField::Range), std::vector<int>{});
    EXPECT_EQ(messages(), Lines{"SO E 217 1 FSPLIT BUILDHGT"});
}

TEST_F(NamedSources, EndsAreCutToTwelveCharacters) {
    SRCID(6) = fixed("ABCDEFGHIJKL", 12);
    EXPECT_EQ(named("ABCDEFGHIJKLM", SourceField::IdOrRange), std::vector<int>{6});
}

}  // namespace
}  // namespace korvan
