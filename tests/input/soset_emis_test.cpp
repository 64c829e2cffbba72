// EMISFACT, HOUREMIS and BACKGRND on the SO pathway.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::Lines;

// Sources S1, S2, S3 and V1; tables of up to 12 factors and 4 background values.
class EmisTest : public testing::SoTest {
  protected:
    // The base fixture sets both limits to zero and calls this just before it allocates, so a
    // value assigned any later would not change the size of the tables.
    void set_limits() override {
        NQF = 12;
        NBF = 4;
    }
    void SetUp() override {
        SoTest::SetUp();
        define_sources({"S1", "S2", "S3", "V1"});
        // All sources are defined as POINT, so V1 is changed here to let the range case cover two
        // source types.
        SRCTYP(4) = fixed("VOLUME", 8);
        hourly_ = temp_path("hourly");
        other_ = temp_path("other");
        // The files must exist before a runstream line names them. Each temporary stream closes at
        // the end of its statement, so the content is on disk by then.
        std::ofstream(hourly_) << "\n";
        std::ofstream(other_) << "\n";
    }
    void TearDown() override {
        // The units are global and outlive the fixture. Closing them lets the next case open its
        // file from a clean state.
        for (int u : {UNIT_HOUREMIS, UNIT_BKGRND}) unit(u).close();
        SoTest::TearDown();
    }
    std::string hourly_, other_;
};

TEST_F(EmisTest, EmissionFactors) {
    struct Case {
        std::string name;
        Lines lines;
        Lines messages;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"four factors on one line",
         {"SO EMISFACT S1 SEASON 1 2 3 4"},
         {},
         [] {
             // KEYCOUNT(s, 4) is the number of factors read for source s, and QFACT takes the
             // factor first and the source second.
             EXPECT_EQ(rtrim(QFLAG(1)), "SEASON");
             EXPECT_EQ(KEYCOUNT(1, 4), 4);
             EXPECT_EQ(QFACT(4, 1), 4.0);
         }},
        {"two and two, then a fifth",
         {"SO EMISFACT S1 SEASON 1 2", "SO EMISFACT S1 SEASON 3 4", "SO EMISFACT S1 SEASON 5"},
         {"SO E 231 3 EFFILL QFACT"},
         [] {
             // The second line continues at factor 3. The fifth value has no place in a table of
             // four and is reported, and the earlier ones stay as they were.
             EXPECT_EQ(QFACT(3, 1), 3.0);
             EXPECT_EQ(QFACT(4, 1), 4.0);
         }},
        {"ANNUAL is no emission-factor qualifier",
         {"SO EMISFACT S1 ANNUAL 1 2"},
         {"SO E 203 1 EMVARY QFLAG", "SO E 231 1 EFFILL QFACT", "SO E 231 1 EFFILL QFACT"},
         [] { EXPECT_EQ(rtrim(QFLAG(1)), "ANNUAL"); }},
        {"a repeat fills the months",
         {"SO EMISFACT S2 MONTH 12*1.5"},
         {},
         [] {
             // Twelve factors fill the table exactly to the NQF of 12, so a limit check that was
             // off by one would show here.
             EXPECT_EQ(KEYCOUNT(2, 4), 12);
             for (int m = 1; m <= 12; ++m) EXPECT_EQ(QFACT(m, 2), 1.5);
         }},
        {"a range of any type",
         {"SO EMISFACT S1-V1 WSPEED 1 2 3 4 5 -6"},
         {"SO E 209 1 EFFILL EMISFACT", "SO E 209 1 EFFILL EMISFACT"},
         [] {
             // Prefix S to V and number 1: the POINT S1 and the VOLUME V1.
             EXPECT_TRUE(is_blank(QFLAG(2)));
             EXPECT_TRUE(is_blank(QFLAG(3)));
             // The negative sixth factor is reported once for each matching source and stored all
             // the same.
             for (int s : {1, 4}) {
                 EXPECT_EQ(rtrim(QFLAG(s)), "WSPEED");
                 EXPECT_EQ(QFACT(6, s), -6.0);
             }
         }},
        {"a range out of order",
         {"SO EMISFACT S3-S1 SEASON 4*1"},
         {"SO E 203 1 EMVARY SRCRANGE"},
         [] {
             // A reversed range stops the line before any source, even S3 or S1 themselves,
             // receives the qualifier.
             for (int s = 1; s <= 4; ++s) EXPECT_TRUE(is_blank(QFLAG(s)));
         }},
        {"a day-of-week table larger than the limit",
         {"SO EMISFACT S1 HRDOW 72*1"},
         {"SO E 260 1 EMVARY NQF =    12"},
         [] {
             // The day-of-week flag is set although the table is refused for its size, and none of
             // the 72 factors is counted.
             EXPECT_TRUE(USEDOW);
             EXPECT_EQ(KEYCOUNT(1, 4), 0);
         }},
        {"an undefined source, an illegal factor and too few fields",
         {"SO EMISFACT S9 SEASON 4*1", "SO EMISFACT S1 SEASON 1 x", "SO EMISFACT S1 SEASON"},
         {"SO E 300 1 EMVARY EMISFACT", "SO E 208 2 EFFILL EMISFACT",
          "SO E 201 3 EMVARY EMISFACT"},
         [] { EXPECT_EQ(KEYCOUNT(1, 4), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once for the whole test. Running it again for
        // each case gives new arrays and an empty message list, and it starts by releasing the
        // arrays that are there.
        SetUp();
        // The expected messages carry line numbers counted from the start of the case.
        LINENO = 0;
        for (const auto& l : c.lines) line(l);
        EXPECT_EQ(messages(), c.messages);
        c.check();
        TearDown();
    }
    // The loop ended with a TearDown, so the fixture is built once more for the TearDown the
    // framework runs after the test.
    SetUp();
}

TEST_F(EmisTest, HourlyEmissionSources) {
    struct Case {
        std::string name;
        // The lines are made by a function because they contain the file paths, which SetUp
        // assigns anew before each case.
        std::function<Lines(const std::string&, const std::string&)> lines;
        Lines messages;
        std::vector<std::string> qflags;  // of S1, S2, S3, V1
    };
    // An unknown source such as X9 is passed over without a message, and naming the same file
    // again is allowed.
    const std::vector<Case> cases = {
        {"one source and an undefined one",
         [](auto& f, auto&) { return Lines{"SO HOUREMIS " + f + " S2 X9"}; },
         {},
         {"", "HOURLY", "", ""}},
        {"ALL, and a second line of the same file",
         [](auto& f, auto&) { return Lines{"SO HOUREMIS " + f + " ALL", "SO HOUREMIS " + f + " V1"}; },
         {},
         {"HOURLY", "HOURLY", "HOURLY", "HOURLY"}},
        {"a second file",
         [](auto& f, auto& g) {
             // A different file on a later line is refused, and S2 is not marked as hourly.
             return Lines{"SO HOUREMIS " + f + " S1", "SO HOUREMIS " + g + " S2"};
         },
         {"SO E 500 2 HREMIS HOUREMIS"},
         {"HOURLY", "", "", ""}},
        {"HOUREMIS then EMISFACT, and the other way round",
         [](auto& f, auto&) {
             // The later keyword wins in either order and without a message: S1 ends as SEASON and
             // S2 as HOURLY.
             return Lines{"SO HOUREMIS " + f + " S1", "SO EMISFACT S1 SEASON 4*1",
                          "SO EMISFACT S2 SEASON 4*1", "SO HOUREMIS " + f + " S2"};
         },
         {},
         {"SEASON", "HOURLY", "", ""}},
        {"a range and a bad range",
         [](auto& f, auto&) { return Lines{"SO HOUREMIS " + f + " S1-S2 S3-S1"}; },
         {"SO E 203 1 HREMIS SRCRANGE"},
         {"HOURLY", "HOURLY", "", ""}},
        {"a missing file and too few fields",
         [](auto& f, auto&) { return Lines{"SO HOUREMIS " + f + ".none S1", "SO HOUREMIS " + f}; },
         {"SO E 500 1 HREMIS HOUREMIS", "SO E 201 2 HREMIS HOUREMIS"},
         {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LINENO = 0;
        for (const auto& l : c.lines(hourly_, other_)) line(l);
        EXPECT_EQ(messages(), c.messages);
        // Sources are numbered from 1 and the expected list from 0. The stored flags are padded
        // with blanks, so they are trimmed before the comparison and an empty string means no
        // flag.
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(rtrim(QFLAG(s)), c.qflags[s - 1]) << s;
        TearDown();
    }
    // This rebuilds the fixture both for the checks below and for the framework's final TearDown.
    SetUp();
    line("SO HOUREMIS " + hourly_ + " S1");
    EXPECT_TRUE(HRLYEMIS);
    EXPECT_EQ(rtrim(HOUREMIS_NAME), hourly_);
}

TEST_F(EmisTest, Background) {
    struct Case {
        std::string name;
        std::function<Lines(const std::string&)> lines;
        Lines messages;
        std::function<void()> check;
    };
    // The format cases show which shapes draw warning 292: five integers or two reals do, while
    // four integers are not mentioned. The day-of-week case sets USEDOW even though its table is
    // refused.
    const std::vector<Case> cases = {
        {"a table, then the hourly file",
         [](auto& f) { return Lines{"SO BACKGRND ANNUAL 5", "SO BACKGRND HOURLY " + f}; },
         {},
         [] {
             // A table and an hourly file can be given together, and the second line leaves the
             // annual value in place.
             EXPECT_TRUE(BGRDON);
             EXPECT_TRUE(BGHRLY);
             EXPECT_EQ(NBGVAL, 1);
             EXPECT_EQ(BGTABLE(1), 5.0);
             EXPECT_EQ(rtrim(BGFMT), "FREE");
             EXPECT_TRUE(unit(UNIT_BKGRND).is_open());
         }},
        {"a table over two lines",
         [](auto&) { return Lines{"SO BACKGRND SEASON 1 2", "SO BACKGRND SEASON 2*3 4"}; },
         {"SO E 231 2 BGFILL BACKGRND"},
         [] {
             // The values are 1, 2, 3, 3 and 4. The fifth is refused but still counted, so NBGVAL
             // can be larger than the table of four, whose last entry is 3.
             EXPECT_EQ(NBGVAL, 5);
             EXPECT_EQ(BGTABLE(4), 3.0);
         }},
        {"another qualifier after ANNUAL",
         [](auto&) { return Lines{"SO BACKGRND ANNUAL 5", "SO BACKGRND SEASON 4*1"}; },
         {"SO E 165 2 BACK_G SEASON"},
         [] { EXPECT_EQ(NBGVAL, 1); }},
        {"another qualifier with the hourly file between",
         [](auto& f) {
             // The HOURLY line in between must not make the program forget that ANNUAL was the
             // table's qualifier.
             return Lines{"SO BACKGRND ANNUAL 5", "SO BACKGRND HOURLY " + f,
                          "SO BACKGRND SEASON 4*1"};
         },
         {"SO E 165 3 BACK_G SEASON"},
         nullptr},
        {"the hourly file twice",
         [](auto& f) { return Lines{"SO BACKGRND HOURLY " + f, "SO BACKGRND HOURLY " + f}; },
         {"SO E 166 2 BACK_G SO pathway"},
         nullptr},
        {"a user format of one integer and one real",
         [](auto& f) { return Lines{"SO BACKGRND HOURLY " + f + " (I10,F8.2)"}; },
         {},
         [] { EXPECT_EQ(rtrim(BGFMT), "(I10,F8.2)"); }},
        {"a user format of five integers",
         [](auto& f) { return Lines{"SO BACKGRND HOURLY " + f + " (I2,I2,I2,I2,I2,F8.2)"}; },
         {"SO W 292 1 BACK_G NumInts=   5"},
         nullptr},
        {"a user format of two reals",
         [](auto& f) { return Lines{"SO BACKGRND HOURLY " + f + " (4I2,F8.2,E9.2)"}; },
         {"SO W 292 1 BACK_G NumReal=   2"},
         nullptr},
        {"a table larger than the limit",
         [](auto&) { return Lines{"SO BACKGRND MONTH 12*1"}; },
         {"SO E 260 1 BACK_G NBF =     4"},
         [] { EXPECT_EQ(NBGVAL, 0); }},
        {"a qualifier that is none, too few fields, too many",
         [](auto& f) {
             return Lines{"SO BACKGRND DAILY 1", "SO BACKGRND SEASON",
                          "SO BACKGRND HOURLY " + f + " FREE x"};
         },
         {"SO E 203 1 BACK_G QFLAG", "SO E 201 2 BACK_G BACKGRND", "SO E 202 3 BACK_G BACKGRND"},
         nullptr},
        {"a day-of-week table",
         [](auto&) { return Lines{"SO BACKGRND HRDOW 1"}; },
         {"SO E 260 1 BACK_G NBF =     4"},
         [] { EXPECT_TRUE(USEDOW); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LINENO = 0;
        for (const auto& l : c.lines(hourly_)) line(l);
        EXPECT_EQ(messages(), c.messages);
        // Some cases test messages alone and have no check, and calling an empty std::function
        // would throw.
        if (c.check) c.check();
        TearDown();
    }
    SetUp();
}

}  // namespace
}  // namespace korvan
