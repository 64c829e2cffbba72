// Source identifiers: identifier parts, range membership and the reading of
// source fields by the per-source keywords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

// The first run of digits divides the identifier: STACK12A gives STACK, 12 and A. Leading zeros
// vanish in the number, so S1 and S01 have the same parts. Without digits the whole text is the
// prefix and the number is 0; with a leading digit, as in 12B3, the prefix is empty.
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
        {"AB123456789", "AB", 12345678, ""},   // only the first eight digits count
        {"A1234567890X", "A", 12345678, "X"},  // the suffix follows the whole run
        {"K-9", "K-", 9, ""},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        // The starting values can't be right for any row, so a part that SETIDG left unwritten
        // would show, also where the expected part is empty or 0.
        std::string prefix = "junk";
        std::string suffix = "junk";
        int number = -1;
        SETIDG(fixed(c.id, 12), prefix, number, suffix);
        // The parts come back filled with blanks to twelve characters, and so the expected texts
        // are padded too.
        EXPECT_EQ(prefix, fixed(c.prefix, 12)) << c.id;
        EXPECT_EQ(number, c.number) << c.id;
        EXPECT_EQ(suffix, fixed(c.suffix, 12)) << c.id;
    }
}

// Prefix, number and suffix are each tested against their own two ends, and all three must lie
// inside. B9 is not in A1-C5: B lies between A and C, but 9 is above 5. Numbers are compared as
// numbers, so STK05 counts as 5 and STK2 comes before STK10.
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
        // The tests below expect source numbers, which follow this order: STK1 is 1, STK05 is 3,
        // S01 is 5 and STK10 is 6. Adding a source or moving one changes the expected results.
        define_sources({"STK1", "STK2", "STK05", "STKA", "S01", "STK10"});
        // The line supplies the keyword BUILDHGT and the line number 1 for the messages. The field
        // under test is passed to named and not taken from this line.
        split("SO BUILDHGT  X");
    }
    // The sources a field names, and whether it was taken.
    std::vector<int> named(std::string_view field, SourceField how, bool expect_taken = true,
                           std::string_view detail = "SRCRANGE") {
        // The callback collects the source numbers in the order of the calls, so the comparisons
        // check the order as well as the choice.
        std::vector<int> hit;
        const bool taken = for_each_named_source(
            "DSBLDG", field, how, [&](int i) { hit.push_back(i); }, detail);
        EXPECT_EQ(taken, expect_taken) << field;
        return hit;
    }
};

TEST_F(NamedSources, RangesNameTheSourcesInSourceOrder) {
    using V = std::vector<int>;
    // A field with a hyphen means the same in all three modes. STKA (4) is left out because its
    // prefix is STKA and not STK, and S01 (5) because S sorts before STK.
    EXPECT_EQ(named("STK1-STK10", SourceField::IdOrRange), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("STK1-STK10", SourceField::Range), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("STK1-STK10", SourceField::HyphenRange), (V{1, 2, 3, 6}));
    EXPECT_EQ(named("X1-X9", SourceField::Range), V{});  // naming nothing is no error
    EXPECT_TRUE(messages().empty());
}

// The modes differ for a field without a hyphen. Range compares parts, so S1 finds S01. IdOrRange
// and HyphenRange look for the exact identifier, and HyphenRange compares parts once a hyphen is
// there, as in STK5-STK5.
TEST_F(NamedSources, SingleIdentifiers) {
    using V = std::vector<int>;
    // One source by its identifier, or every source with the same parts.
    EXPECT_EQ(named("STK05", SourceField::IdOrRange), V{3});
    EXPECT_EQ(named("S1", SourceField::Range), V{5});
    EXPECT_EQ(named("STK5", SourceField::Range), V{3});
    EXPECT_EQ(named("STK5-STK5", SourceField::HyphenRange), V{3});
    EXPECT_TRUE(messages().empty());
    // The exact search finds neither S1 nor STK5, since the sources are called S01 and STK05. Each
    // miss gives message 300 and a false result.
    EXPECT_EQ(named("S1", SourceField::IdOrRange, false), V{});
    EXPECT_EQ(named("STK5", SourceField::HyphenRange, false), V{});
    EXPECT_EQ(messages(), (Lines{"SO E 300 1 DSBLDG BUILDHGT", "SO E 300 1 DSBLDG BUILDHGT"}));
}

// The ends are out of order in the number, in the prefix and in the suffix, in that order. The
// detail argument replaces SRCRANGE in message 203. The last field has no low end, so FSPLIT
// reports it before there is a range to test.
TEST_F(NamedSources, BadFieldsAreReportedAndNameNothing) {
    using V = std::vector<int>;
    EXPECT_EQ(named("STK10-STK2", SourceField::IdOrRange, false), V{});
    EXPECT_EQ(named("STKB-STKA", SourceField::Range, false, "PSDRANGE"), V{});
    EXPECT_EQ(named("S1B-S1A", SourceField::Range, false), V{});
    EXPECT_EQ(named("-STK5", SourceField::Range, false), V{});
    EXPECT_EQ(messages(), (Lines{"SO E 203 1 DSBLDG SRCRANGE", "SO E 203 1 DSBLDG PSDRANGE",
                                 "SO E 203 1 DSBLDG SRCRANGE", "SO E 203 1 FSPLIT BUILDHGT"}));
}

// Message 217 doesn't refuse the field: it still counts as taken, and names no source because none
// lies between the two ends.
TEST_F(NamedSources, TwoHyphensAreReportedAndSplitAtTheLast) {
    // A-B-C: low end A-B, high end C.
    EXPECT_EQ(named("A-B-C", SourceField::Range), std::vector<int>{});
    EXPECT_EQ(messages(), Lines{"SO E 217 1 FSPLIT BUILDHGT"});
}

TEST_F(NamedSources, EndsAreCutToTwelveCharacters) {
    // The stored identifier has twelve characters and the field below thirteen, so they match only
    // if the last character, M, is dropped before the search.
    SRCID(6) = fixed("ABCDEFGHIJKL", 12);
    EXPECT_EQ(named("ABCDEFGHIJKLM", SourceField::IdOrRange), std::vector<int>{6});
}

// ---- LOCATION ------------------------------------------------------------------

class Location : public testing::SoTest {
  protected:
    // The tests change these option switches in mid-run; they are put back so that the next test
    // starts with elevated terrain and without flat or beta options.
    void TearDown() override {
        ELEV = true;
        FLATSRCS = BETA = false;
        SoTest::TearDown();
    }
    // SO STARTING, then the lines.
    void run(const Lines& lines) {
        line("SO STARTING");
        feed(lines);
    }
};

// Names are stored in capitals, so Stk1 becomes STK1. Both spellings of the open pit give one
// stored type, and AREACIRCLE is held as the eight characters AREACIRC.
TEST_F(Location, StoresIdentifierTypeCoordinatesAndElevation) {
    run({"SO LOCATION Stk1 POINT 10.5 -20 30", "SO LOCATION R1 LINE 1 2 3 4 5",
         "SO LOCATION P1 OPEN-PIT 7 8 9", "SO LOCATION P2 OPEN_PIT 0 0 0",
         "SO LOCATION C1 AREACIRCLE 1 1 1"});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(NUMSRC, 5);
    EXPECT_EQ(ISRC, 5);
    EXPECT_EQ(std::string_view(SRCID(1)), "STK1        ");
    EXPECT_EQ(std::string_view(SRCTYP(1)), "POINT   ");
    EXPECT_EQ(SRCX(1), 10.5);
    EXPECT_EQ(SRCY(1), -20.0);
    EXPECT_EQ(ZS(1), 30.0);
    // A LINE source gives two end points before its elevation: 1 2 and 3 4 are the ends, and 5 is
    // ZS.
    EXPECT_EQ(LINEX1(2), 1.0);
    EXPECT_EQ(LINEY1(2), 2.0);
    EXPECT_EQ(LINEX2(2), 3.0);
    EXPECT_EQ(LINEY2(2), 4.0);
    EXPECT_EQ(ZS(2), 5.0);
    EXPECT_EQ(rtrim(SRCTYP(3)), "OPENPIT");
    EXPECT_EQ(rtrim(SRCTYP(4)), "OPENPIT");
    EXPECT_EQ(rtrim(SRCTYP(5)), "AREACIRC");
}

TEST_F(Location, MissingElevationIsZeroAndWarnedUnderElev) {
    run({"SO LOCATION S1 POINT 0 0"});
    ELEV = false;
    line("SO LOCATION S2 VOLUME 0 0");
    EXPECT_EQ(messages(), Lines{"SO W 205 2 SOLOCA ZS = 0.0"});
    EXPECT_EQ(ZS(1), 0.0);
    EXPECT_EQ(NUMSRC, 2);
}

// Elevations in feet are multiplied by 0.3048, so 100 becomes 30.48. A value of -9999 means no
// elevation and is an error, but the source is still defined. The value -9998.9 is just above that
// mark and is converted like a normal one.
TEST_F(Location, FeetAndMissingElevationsForEveryTypeLineIncluded) {
    run({"SO ELEVUNIT FEET", "SO LOCATION S1 POINT 0 0 100", "SO LOCATION L1 LINE 0 0 1 1 100",
         "SO LOCATION V1 VOLUME 0 0 -9999", "SO LOCATION L2 LINE 0 0 1 1 -9999.0",
         "SO LOCATION S2 POINT 0 0 -9998.9"});
    EXPECT_EQ(messages(), (Lines{"SO E 249 5 SOLOCA V1", "SO E 249 6 SOLOCA L2"}));
    EXPECT_DOUBLE_EQ(ZS(1), 30.48);
    EXPECT_DOUBLE_EQ(ZS(2), 30.48);
    EXPECT_DOUBLE_EQ(ZS(5), -9998.9 * 0.3048);
    EXPECT_EQ(NUMSRC, 5);
}

TEST_F(Location, FlatSourcesOnlyWithFlatAndElevatedTerrain) {
    FLATSRCS = true;
    run({"SO LOCATION S1 POINT 0 0 FLAT", "SO LOCATION S2 POINT 0 0 12"});
    // Once the switch is off, FLAT is read as a number and gives 208. The source is still defined,
    // hence three sources but one flat one.
    FLATSRCS = false;
    line("SO LOCATION S3 POINT 0 0 FLAT");
    EXPECT_EQ(messages(), Lines{"SO E 208 4 SOLOCA LOCATION"});
    EXPECT_TRUE(FLATSRC(1));
    EXPECT_FALSE(FLATSRC(2));
    EXPECT_EQ(NFLATSRC, 1);
    EXPECT_EQ(ZS(1), 0.0);
    EXPECT_EQ(NUMSRC, 3);
}

TEST_F(Location, RefusedLinesDefineNothing) {
    run({"SO LOCATION", "SO LOCATION S1 POINT 0", "SO LOCATION S1 POINT 0 0 0 0",
         "SO LOCATION L1 LINE 0 0 1", "SO LOCATION L1 LINE 0 0 1 1 0 0",
         "SO LOCATION ABCDEFGHIJKLM POINT 0 0 0", "SO LOCATION BACKGROUND POINT 0 0 0",
         "SO LOCATION S1 POINT 1 2 3", "SO LOCATION S1 POINT 4 5 6", "SO LOCATION S2 POINTS 0 0 0",
         "SO LOCATION S3 POINT X 0 0"});
    EXPECT_EQ(messages(), (Lines{"SO E 200 2 SOLOCA LOCATION", "SO E 201 3 SOLOCA LOCATION",
                                 "SO E 202 4 SOLOCA LOCATION", "SO E 201 5 SOLOCA LOCATION",
                                 "SO E 202 6 SOLOCA LOCATION", "SO E 230 7 SOLOCA ABCDEFGHIJKL",
                                 "SO E 230 8 SOLOCA BACKGROUND", "SO E 310 10 SOLOCA S1",
                                 "SO E 203 11 SOLOCA SRCTYP", "SO E 208 12 SOLOCA LOCATION"}));
    // The duplicate leaves the first definition; the bad number still defines S3.
    EXPECT_EQ(NUMSRC, 2);
    EXPECT_EQ(SRCX(1), 1.0);
    EXPECT_EQ(ZS(1), 3.0);
    EXPECT_EQ(rtrim(SRCID(2)), "S3");
}

// The refused S2 must not use up a source number. S3 has to become source 2, with its coordinates
// and its later SRCPARAM values in the same place, and the SRCPARAM line for S2 finds no source.
TEST_F(Location, RefusedTypeLeavesLaterLinesWithTheirOwnSources) {
    run({"SO LOCATION S1 POINT 0 0 0", "SO LOCATION S2 STACK 0 0 0", "SO LOCATION S3 VOLUME 5 6 7",
         "SO SRCPARAM S2 1 10 300 5 1", "SO SRCPARAM S3 1 10 2 2"});
    EXPECT_EQ(messages(), (Lines{"SO E 203 3 SOLOCA SRCTYP", "SO E 300 5 SOPARM SRCPARAM"}));
    EXPECT_EQ(ISRC, NUMSRC);
    EXPECT_EQ(NUMSRC, 2);
    EXPECT_EQ(rtrim(SRCID(2)), "S3");
    EXPECT_EQ(rtrim(SRCTYP(2)), "VOLUME");
    EXPECT_EQ(SRCX(2), 5.0);
    EXPECT_EQ(SYINIT(2), 2.0);
    EXPECT_EQ(PARMGIVEN(1), 'N');
}

// Without BETA the type is reported but the source is kept, so both are counted and later lines
// can still refer to S1.
TEST_F(Location, CappedAndHorizontalStacksNeedBeta) {
    run({"SO LOCATION S1 POINTCAP 0 0 0"});
    BETA = true;
    line("SO LOCATION S2 POINTHOR 0 0 0");
    EXPECT_EQ(messages(), Lines{"SO E 199 2 SOLOCA POINTCAP"});
    EXPECT_EQ(NUMSRC, 2);
}

TEST_F(Location, MoreSourcesThanCountedAreRefused) {
    run({"SO LOCATION S1 POINT 0 0 0", "SO LOCATION S2 POINT 0 0 0", "SO LOCATION S3 POINT 0 0 0",
         "SO LOCATION S4 POINT 0 0 0", "SO LOCATION S5 POINT 0 0 0", "SO LOCATION S6 POINT 0 0 0",
         "SO LOCATION S7 POINT 0 0 0"});
    EXPECT_EQ(messages(), Lines{"SO E 232 8 SOLOCA 6"});
    EXPECT_EQ(NUMSRC, 6);
    EXPECT_EQ(ISRC, 6);
}

}  // namespace
}  // namespace korvan
