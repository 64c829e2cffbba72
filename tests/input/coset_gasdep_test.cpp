// The CO keywords of gas deposition (GDSEASON, GDLANUSE, GASDEPDF, GASDEPVD)
// and the NO2 ratios (NO2STACK, NO2EQUIL), fed to COCARD line by line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/coset.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/model_options.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

// Adds to the source fixture the tables and ratios these keywords write, with start values that
// let a stored value be told from an untouched one.
class CoDepTest : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        OLM = true;
        NO2_RATIO.allocate(NSRC);
        // No case stores -9.0, so a ratio that still has it was not touched by NO2STACK.
        NO2_RATIO.fill(-9.0);
        // A slot no code was stored in reads 0 in the expected tables.
        GDSEASON.fill(0);
        GDLANUSE.fill(0);
        USERVD = 0.0;
    }
    void TearDown() override {
        // Pairs with the allocate in SetUp, which runs again for the next case.
        NO2_RATIO.deallocate();
        GDSEASON.fill(0);
        GDLANUSE.fill(0);
        USERVD = 0.0;
        // Cases that set a velocity leave this on; the ones that expect a refused GASDEPVD to
        // leave it off depend on the reset.
        DO_GASDEPVD = false;
        SoTest::TearDown();
    }
    // Each line is split before COCARD reads it. Lines count from 1 within a case, so an error on
    // the second one is reported as "CO E 202 2".
    void co(const Lines& lines) {
        for (const auto& l : lines) {
            split(l);
            COCARD();
        }
    }
};

// Copies the table into a vector, so that a test compares it whole and a failure prints its
// contents.
std::vector<int> values(const Array<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

struct Case {
    const char* name;
    Lines lines;
    Lines messages;
    // Null when the messages are the whole result.
    std::function<void()> check;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"GDSEASON 12*3 fills every month",
         {"CO GDSEASON 12*3"},
         {},
         [] { EXPECT_EQ(values(GDSEASON), std::vector<int>(12, 3)); }},
        {"a thirteenth season code is E234 and dropped",
         {"CO GDSEASON 12*3 1"},
         {"CO E 234 1 GDSEAS GDSEASON"},
         [] { EXPECT_EQ(values(GDSEASON), std::vector<int>(12, 3)); }},
        {"thirteen season fields are E202 and nothing is stored",
         {"CO GDSEASON 1 2 3 4 5 1 2 3 4 5 1 2 3"},
         {"CO E 202 1 GDSEAS GDSEASON"},
         [] { EXPECT_EQ(values(GDSEASON), std::vector<int>(12, 0)); }},
        {"GDSEASON without codes",
         {"CO GDSEASON"},
         {"CO E 200 1 GDSEAS GDSEASON"},
         nullptr},
        {"codes round half away from zero; out of range and bad fields keep their slots",
         {"CO GDSEASON 2.6 0.4 X 0*4 4.5 5.5 0.5"},
         {"CO E 380 1 GDSEAS GDSEASON", "CO E 208 1 GDSEAS GDSEASON",
          "CO E 380 1 GDSEAS GDSEASON"},
         [] {
             // 2.6 is stored as 3 in slot 1. 0.4 rounds to 0, is refused and uses up slot 2. X and
             // 0*4 take no slot, so 4.5 goes to slot 3 as 5. 5.5 rounds to 6, is refused and uses
             // up slot 4, and 0.5 gives 1 in slot 5.
             EXPECT_EQ(values(GDSEASON), (std::vector<int>{3, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"GDLANUSE: a sector code 0 keeps the sector's earlier code",
         {"CO GDLANUSE 10*1 0 25*9"},
         {"CO E 380 1 GDLAND GDLANUSE"},
         [] {
             std::vector<int> want(36, 9);
             for (int i = 0; i < 10; ++i) want[static_cast<std::size_t>(i)] = 1;
             // Index 10 is sector 11. The refused 0 uses up that sector, so the 7 stored before
             // the line stays and the 25 nines fill sectors 12 to 36.
             want[10] = 7;
             EXPECT_EQ(values(GDLANUSE), want);
         }},
        {"GDLANUSE: code 9.5 rounds to 10 and a 37th value is E234",
         {"CO GDLANUSE 9.5 36*2"},
         {"CO E 380 1 GDLAND GDLANUSE", "CO E 234 1 GDLAND GDLANUSE"},
         [] {
             // 9.5 rounds to 10, which is refused, so slot 1 keeps its 7. The 36 twos then start
             // at slot 2: 35 of them fit and the last is the 37th value.
             EXPECT_EQ(GDLANUSE(1), 7);
             EXPECT_EQ(GDLANUSE(2), 2);
             EXPECT_EQ(GDLANUSE(36), 2);
         }},
        {"GASDEPDF with three values",
         {"CO GASDEPDF 0.1 0.6 0.3"},
         {},
         [] {
             EXPECT_DOUBLE_EQ(GDREACT, 0.1);
             EXPECT_DOUBLE_EQ(GDFRAC2, 0.6);
             EXPECT_DOUBLE_EQ(GDFRAC5, 0.3);
         }},
        {"GASDEPDF: a fourth value has no effect",
         {"CO GASDEPDF 0.1 0.6 0.3 99"},
         {},
         [] { EXPECT_DOUBLE_EQ(GDFRAC5, 0.3); }},
        {"GASDEPDF with two values is E201 and stores nothing",
         {"CO GASDEPDF 0.1 0.6"},
         {"CO E 201 1 GDDEF GASDEPDF"},
         [] {
             // The number of fields is checked before a value is stored, so the defaults 0.0 and
             // 0.5 are still there.
             EXPECT_DOUBLE_EQ(GDREACT, 0.0);
             EXPECT_DOUBLE_EQ(GDFRAC2, 0.5);
         }},
        {"GASDEPDF with five values",
         {"CO GASDEPDF 0.1 0.6 0.3 1 2"},
         {"CO E 202 1 GDDEF GASDEPDF"},
         [] { EXPECT_DOUBLE_EQ(GDREACT, 0.0); }},
        {"GASDEPDF: the first bad value stops the line, earlier values stay",
         {"CO GASDEPDF 0.1 2*0.6 0.3"},
         {"CO E 208 1 GDDEF GASDEPDF"},
         [] {
             // A repeat count is not accepted here. 0.1 is already stored when 2*0.6 is refused,
             // and the 0.3 after it is not read, which leaves the defaults 0.5 and 0.25.
             EXPECT_DOUBLE_EQ(GDREACT, 0.1);
             EXPECT_DOUBLE_EQ(GDFRAC2, 0.5);
             EXPECT_DOUBLE_EQ(GDFRAC5, 0.25);
         }},
        {"GASDEPVD 0 is E380 and still switches the user velocity on",
         {"CO GASDEPVD 0"},
         {"CO E 380 1 GVSUBD USERVD=0"},
         [] {
             EXPECT_TRUE(DO_GASDEPVD);
             EXPECT_DOUBLE_EQ(USERVD, 0.0);
         }},
        {"GASDEPVD 0.06 is W320 and used",
         {"CO GASDEPVD 0.06"},
         {"CO W 320 1 GVSUBD USERVD"},
         [] {
             // The warning starts above 0.05: 0.06 gives W 320, while 0.05 itself passes silently
             // in the next case.
             EXPECT_TRUE(DO_GASDEPVD);
             EXPECT_DOUBLE_EQ(USERVD, 0.06);
         }},
        {"GASDEPVD 0.05 is accepted silently",
         {"CO GASDEPVD 0.05"},
         {},
         [] { EXPECT_DOUBLE_EQ(USERVD, 0.05); }},
        {"GASDEPVD negative is E209",
         {"CO GASDEPVD -0.01"},
         {"CO E 209 1 GVSUBD USERVD"},
         [] {
             // The error is reported, but the negative value is stored and the switch is on all
             // the same.
             EXPECT_TRUE(DO_GASDEPVD);
             EXPECT_DOUBLE_EQ(USERVD, -0.01);
         }},
        {"GASDEPVD not a number sets nothing",
         {"CO GASDEPVD X"},
         {"CO E 208 1 GVSUBD GASDEPVD"},
         [] { EXPECT_FALSE(DO_GASDEPVD); }},
        {"GASDEPVD with two values",
         {"CO GASDEPVD 0.01 0.02"},
         {"CO E 202 1 GVSUBD GASDEPVD"},
         [] { EXPECT_FALSE(DO_GASDEPVD); }},
        {"NO2STACK 0.5 sets every source's ratio",
         {"CO NO2STACK 0.5"},
         {},
         [] {
             EXPECT_DOUBLE_EQ(NO2STACK, 0.5);
             for (double r : NO2_RATIO) EXPECT_DOUBLE_EQ(r, 0.5);
         }},
        {"NO2STACK 1.5 is E380 and leaves the sources as they were",
         {"CO NO2STACK 1.5"},
         {"CO E 380 1 NO2STK NO2Stack"},
         [] {
             // The value itself is stored in spite of the error; just the copy to the sources is
             // held back.
             EXPECT_DOUBLE_EQ(NO2STACK, 1.5);
             for (double r : NO2_RATIO) EXPECT_DOUBLE_EQ(r, -9.0);
         }},
        {"NO2STACK without a value, and with two",
         {"CO NO2STACK", "CO NO2EQUIL 0.5 0.6"},
         {"CO E 200 1 NO2STK NO2STACK", "CO E 202 2 NO2EQ NO2EQUIL"},
         [] { EXPECT_DOUBLE_EQ(NO2EQUIL, 0.9); }},
        {"NO2STACK not a number",
         {"CO NO2STACK X"},
         {"CO E 208 1 NO2STK NO2STACK"},
         [] { EXPECT_DOUBLE_EQ(NO2STACK, 0.1); }},
        {"NO2EQUIL 0.05 is E380 and stays set",
         {"CO NO2EQUIL 0.05"},
         {"CO E 380 1 NO2EQ NO2Equil"},
         [] { EXPECT_DOUBLE_EQ(NO2EQUIL, 0.05); }},
        {"NO2EQUIL 0.1 is accepted",
         {"CO NO2EQUIL 0.1"},
         {},
         [] { EXPECT_DOUBLE_EQ(NO2EQUIL, 0.1); }},
        {"NO2EQUIL 1.0 is accepted",
         {"CO NO2EQUIL 1.0"},
         {},
         [] { EXPECT_DOUBLE_EQ(NO2EQUIL, 1.0); }},
        {"NO2EQUIL above 1",
         {"CO NO2EQUIL 1.01"},
         {"CO E 380 1 NO2EQ NO2Equil"},
         nullptr},
    };
    return c;
}

class CoDepCases : public CoDepTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CoDepCases, MessagesAndStoredValues) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // An earlier code of sector 11 and slot 1, for the rejected-code cases.
    GDLANUSE(11) = 7;
    // Set after SetUp has cleared the table and before the lines run. The GDLANUSE lines here
    // contain no 7, so a 7 found afterwards is a code that was kept.
    GDLANUSE(1) = 7;
    co(c.lines);
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(Co, CoDepCases, ::testing::Range<std::size_t>(0, cases().size()));

// Repeat counts near the largest integer: the codes beyond the table are each
// E234 up to the limit of 999 error messages, without the count overflowing
// into a slot outside the table.
struct HugeCase {
    const char* line;
    const char* record;  // the E234 record
    // Points to the global table, which is read after the line has been processed.
    Array<int>* codes;
    std::vector<int> want;
};

// Found by GoogleTest through the namespace of HugeCase; without it a failure would print the
// struct as raw bytes, pointers included.
void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.line; }

class CoDepHugeRepeats : public CoDepTest, public ::testing::WithParamInterface<HugeCase> {};

// Two counts of 2000000000 add up to 4000000000, beyond the 2147483647 a 32-bit int holds. The
// table must still hold just the codes that fit, here twelve threes, and the reports must end at
// the limit.
TEST_P(CoDepHugeRepeats, FillTheTableAndReportUpToTheMessageLimit) {
    const HugeCase& c = GetParam();
    co({c.line});
    const Lines m = messages();
    // The limit is reached with 998 records of E 234 and one closing E 999. The assertion is fatal
    // because m.back() below needs a list that is not empty.
    ASSERT_EQ(m.size(), 999u);
    // Stops before the last record, which is the E 999 checked next, and ends at the first
    // mismatch instead of printing hundreds.
    for (std::size_t i = 0; i + 1 < m.size(); ++i) ASSERT_EQ(m[i], c.record) << i;
    EXPECT_EQ(m.back().substr(0, 9), "CO E 999 ");
    EXPECT_EQ(values(*c.codes), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Co, CoDepHugeRepeats,
    ::testing::Values(HugeCase{"CO GDSEASON 2000000000*3 2000000000*4",
                               "CO E 234 1 GDSEAS GDSEASON", &GDSEASON, std::vector<int>(12, 3)},
                      HugeCase{"CO GDLANUSE 2147483646*2 5", "CO E 234 1 GDLAND GDLANUSE",
                               &GDLANUSE, std::vector<int>(36, 2)}),
    // Named by the keyword.
    [](const ::testing::TestParamInfo<HugeCase>& info) {
        // Skips "CO " and takes the eight letters that GDSEASON and GDLANUSE both have. Test names
        // must be unique, so a second row for the same keyword would need another naming.
        return std::string(info.param.line).substr(3, 8);
    });

}  // namespace
}  // namespace korvan
