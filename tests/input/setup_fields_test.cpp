/*
 * Checks how runstream text becomes usable values: numbers in single and double precision, the
 * position of a text in a list, and the two halves of a field split at a delimiter. STONUM and
 * STODBL return a value and a status, which is the repeat count of a form like 3*2.5, 1 for a
 * plain number and -1 for an illegal one. Outputs are mostly preset to something no case expects,
 * so a routine that fails to set them is noticed. The split test also reads back the recorded
 * messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/setup.h"
#include "main/message_fixture.h"

namespace korvan {
namespace {

constexpr float kKeptF = -777.0f;  // what the caller held before an illegal text
constexpr double kKeptD = -777.0;

// Both precisions have their own expectations because they can disagree on the same text: 2.D2 is
// illegal for STONUM but 200 for STODBL.
struct NumberCase {
    const char* text;
    // The kept value marks texts that leave the output alone. Status -1 does not always mean that:
    // 1.5E31 is capped and 1.5E-31 gives 0.
    float fvalue;  // STONUM
    int fstatus;
    double dvalue;  // STODBL
    int dstatus;
};

// Values are the exact results of the digit-by-digit accumulation in each
// precision, not the nearest representation of the decimal text.
const NumberCase kNumbers[] = {
    {"12.5", 12.5f, 1, 12.5, 1},
    {"+12.5", 12.5f, 1, 12.5, 1},
    {"-0.5", -0.5f, 1, -0.5, 1},
    {".5", 0.5f, 1, 0.5, 1},
    {"5.", 5.0f, 1, 5.0, 1},
    {"1.5E3", 1500.0f, 1, 1500.0, 1},
    {"1.5E+3", 1500.0f, 1, 1500.0, 1},
    {"1.5E-3", 0.0015f, 1, 0.0015, 1},
    {"2.D2", kKeptF, -1, 200.0, 1},
    {"1E5", kKeptF, -1, kKeptD, -1},
    {"1.5E31", 1.5f * 1.0E30f, -1, 1.5 * 1.0E30, -1},  // capped at m x 1.0E30
    {"1.5E-31", 0.0f, -1, 0.0, -1},
    {"1.5E3E2", kKeptF, -1, kKeptD, -1},
    {"3*2.5", 2.5f, 3, 2.5, 3},
    {"3*-2.5", -2.5f, 3, -2.5, 3},
    {"-3*2.5", kKeptF, -1, kKeptD, -1},
    {"2.6*1.0", kKeptF, -1, kKeptD, -1},
    {"2.5*3", 0.03f, 3, 0.03, 3},  // count rounds away from zero; "3" is a fraction digit
    {"0*4", 4.0f, 0, 4.0, 0},
    {"3*4*5", kKeptF, -1, kKeptD, -1},
    {"12,5", kKeptF, -1, kKeptD, -1},
    {"1-2", -12.0f, 1, -12.0, 1},
    {"++1", kKeptF, -1, kKeptD, -1},
    {"1.2.3", kKeptF, -1, kKeptD, -1},
    {"12 34", 12.0f, 1, 12.0, 1},
    {"   7", 7.0f, 1, 7.0, 1},
    {"    ", 0.0f, 1, 0.0, 1},
    {"1.e2", kKeptF, -1, kKeptD, -1},  // lower-case exponent letter
    {"0.3", 0.3f, 1, 0.30000000000000004, 1},
    {"100.15", 100.15f, 1, 100.14999999999999, 1},
    {"0.9", 0.900000036f, 1, 0.9, 1},
    {"3.14159", 3.14158964f, 1, 3.1415900000000003, 1},
    {"99999999999*1", kKeptF, -1, kKeptD, -1},  // count beyond the integer range
};

TEST(Numbers, CaseTable) {
    for (const auto& c : kNumbers) {
        const std::string t = c.text;
        // Set anew for each text, so a result left over from the previous one cannot pass.
        float f = kKeptF;
        double d = kKeptD;
        int fs = 99, ds = 99;
        STONUM(t, static_cast<int>(t.size()), f, fs);
        STODBL(t, static_cast<int>(t.size()), d, ds);
        EXPECT_EQ(fs, c.fstatus) << t;
        // Exact comparison is intended: 0.3 must come out as 0.30000000000000004 in double, a
        // difference that a tolerant comparison would hide.
        EXPECT_EQ(f, c.fvalue) << t;
        EXPECT_EQ(ds, c.dstatus) << t;
        EXPECT_EQ(d, c.dvalue) << t;
    }
}

TEST(Numbers, ScansOnlyTheGivenLength) {
    float f = 0;
    double d = 0;
    int s = 0;
    // Length 4 ends the scan before the x, which would otherwise be read as part of the number.
    STONUM("12.5xyz", 4, f, s);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(f, 12.5f);
    STODBL("2001010105  ", 12, d, s);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(d, 2001010105.0);
}

TEST(Numbers, ExponentWithItsOwnSignAndPoint) {
    float f = 0;
    int s = 0;
    STONUM("1.E-2", 5, f, s);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(f, 0.01f);
    double d = 0;
    // The exponent is itself a number with a fraction, 2.5, so the result is about 316.23. The
    // comparison allows a few units in the last place.
    STODBL("1.E2.5", 6, d, s);
    EXPECT_EQ(s, 1);
    EXPECT_DOUBLE_EQ(d, std::pow(10.0, 2.5));
}

TEST(Numbers, DigitsBeyondThePrecisionAreIllegal) {
    // 40 digits overflow a float to infinity; a double holds them.
    const std::string t = "1" + std::string(39, '0');
    float f = kKeptF;
    int s = 0;
    STONUM(t, static_cast<int>(t.size()), f, s);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(f, kKeptF);
    double d = 0;
    STODBL(t, static_cast<int>(t.size()), d, s);
    EXPECT_EQ(s, 1);
    EXPECT_DOUBLE_EQ(d, 1.0e39);
}

TEST(Sindex, FindsTheFirstEqualEntryIgnoringTrailingBlanks) {
    const std::vector<std::string> table = {"CONC    ", "DEPOS", "DDEP", "DEPOS"};
    int pos = -1;
    bool found = false;
    // Positions count from 1, and the earlier of the two DEPOS entries wins. A failed search
    // returns 0.
    SINDEX(table, 4, "DEPOS   ", pos, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 2);
    SINDEX(table, 4, "CONC", pos, found);
    EXPECT_EQ(pos, 1);
    SINDEX(table, 4, "WDEP", pos, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 0);
    SINDEX(table, 2, "DDEP", pos, found);  // only the first n entries count
    EXPECT_EQ(pos, 0);
}

using FsplitTest = testing::MessageFileTest;

TEST_F(FsplitTest, CaseTable) {
    struct Case {
        const char* field;
        bool found;
        const char* before;
        const char* after;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"STACK1-STACK5", true, "STACK1", "STACK5", {}},
        {"STACK1-STACK5   ", true, "STACK1", "STACK5", {}},
        {"-STACK5", true, "", "STACK5", {"E203"}},
        {"A-B-C", true, "A-B", "C", {"E217"}},
        {"-A-B", true, "-A", "B", {"E217"}},  // only the last delimiter can be E203
        {"STACK1", false, "STACK1", "STACK1", {}},
        {"X1 A-B", true, "X1 A", "B", {}},  // the scan stops at the blank
    };
    for (const auto& c : cases) {
        // Prepares the fixture for each case, so codes() returns the records of this case alone.
        SetUp();
        const std::string field = c.field;
        // Starts as the opposite of the expected answer, so it must really be assigned.
        bool found = !c.found;
        std::string before = "junk", after = "junk";
        FSPLIT("SO", "SRCGROUP", field, static_cast<int>(field.size()), '-', found, before, after);
        EXPECT_EQ(found, c.found) << field;
        EXPECT_EQ(before, c.before) << field;
        EXPECT_EQ(after, c.after) << field;
        EXPECT_EQ(codes(), c.messages) << field;
        for (const auto& r : records()) {
            EXPECT_EQ(r.substr(0, 2), "SO");
            EXPECT_EQ(r.substr(16, 7), "FSPLIT:");
            // Records have fixed columns; the detail is right-aligned in the last 12.
            EXPECT_EQ(r.substr(74), "    SRCGROUP");
        }
        TearDown();
    }
}

}  // namespace
}  // namespace korvan
