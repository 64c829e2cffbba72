/*
 * Checks day-of-year conversion in both directions, a point-in-polygon test and the reading of a
 * latitude from header text. Results come back through reference arguments or global state, so
 * output variables start with values such as -5 or 99 that a correct call must replace, or must
 * leave alone on an error. The message record is compared by fixed columns: pathway at 0, code at
 * 3, routine name from 16, detail from 74.
 */
#include "main/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "main/message_fixture.h"
#include "state/met_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"

namespace korvan {
namespace {

using Dates = testing::MessageFileTest;

TEST_F(Dates, JulianCaseTable) {
    struct Case {
        int year, month, day, jday;
        const char* message;  // "" for none, else type, code and detail
    };
    // 29 February in a common year is reported but still counted, 31 + 29 = 60, whereas a bad
    // month or a day past the month's end gives 0. Year 12345 does not fit the four-character year
    // field, hence the asterisks.
    const Case cases[] = {
        {2000, 2, 29, 60, ""},
        {2000, 3, 1, 61, ""},
        {2001, 3, 1, 60, ""},
        {2001, 12, 31, 365, ""},
        {2004, 12, 31, 366, ""},
        {2000, 1, 1, 1, ""},
        {1900, 2, 29, 60, "E370    YR= 1900"},
        {2001, 2, 29, 60, "E370    YR= 2001"},
        {12345, 2, 29, 60, "E370    YR= ****"},
        {2001, 13, 1, 0, "E203       MONTH"},
        {2001, 0, 1, 0, "E203       MONTH"},
        {2001, 4, 31, 0, "E203         DAY"},
        {2001, 2, 30, 0, "E203         DAY"},
        {2001, 1, 0, 0, ""},  // a day below 1 passes unchecked
    };
    for (const auto& c : cases) {
        // Each row needs an empty message file and a cleared RUNERR; the last row expects no error
        // straight after rows that raise one. The framework also calls SetUp and TearDown around
        // the body, so both must tolerate repeated calls.
        SetUp();
        PWAY = "ME";
        int jday = -5;
        JULIAN(c.year, c.month, c.day, jday);
        const std::string what =
            std::to_string(c.year) + "/" + std::to_string(c.month) + "/" + std::to_string(c.day);
        EXPECT_EQ(jday, c.jday) << what;
        const auto r = records();
        if (*c.message == '\0') {
            EXPECT_TRUE(r.empty()) << what;
            EXPECT_FALSE(RUNERR) << what;
        } else {
            ASSERT_EQ(r.size(), 1u) << what;
            EXPECT_EQ(r[0].substr(0, 23), "ME " + std::string(c.message, 4) + "       0 JULIAN:");
            EXPECT_EQ(r[0].substr(74), std::string(c.message + 4));
            EXPECT_TRUE(RUNERR) << what;
        }
        TearDown();
    }
}

TEST_F(Dates, Gregor) {
    int day = -5;
    GREGOR(2001, 3, 60, day);
    EXPECT_EQ(day, 1);
    // In a leap year 60 days end with February: 60 - (31 + 29) = 0.
    GREGOR(2000, 3, 60, day);
    EXPECT_EQ(day, 0);  // the caller passes the month
    GREGOR(2000, 2, 60, day);
    EXPECT_EQ(day, 29);
    GREGOR(2004, 12, 366, day);
    EXPECT_EQ(day, 31);
    EXPECT_TRUE(records().empty());

    day = -5;
    GREGOR(2001, 13, 60, day);
    GREGOR(2001, 3, 0, day);
    GREGOR(2001, 3, 367, day);
    // Unlike JULIAN, which writes 0 on a bad month, GREGOR leaves its output alone and does not
    // raise RUNERR.
    EXPECT_EQ(day, -5);  // left unchanged
    EXPECT_FALSE(RUNERR);
    std::vector<std::string> details;
    for (const auto& r : records()) details.push_back(r.substr(3, 4) + r.substr(74));
    EXPECT_EQ(details, (std::vector<std::string>{"E203       MONTH", "E203    Juli Day",
                                                 "E203    Juli Day"}));
}

TEST(Pnpoly, UnitSquareAndTriangle) {
    const double sx[] = {0, 1, 1, 0}, sy[] = {0, 0, 1, 1};
    struct Case {
        double x, y;
        int inout;
    };
    // Expected values are 1 inside, 0 on an edge or vertex, -1 outside. The vertex list is not
    // closed, so (0, 0.5) tests the implied edge from last to first. (1, 2) lies in line with the
    // right edge but beyond its end.
    const Case square[] = {
        {0.5, 0.5, 1},   {1.5, 0.5, -1}, {1.0, 0.5, 0}, {0.0, 0.0, 0},
        {0.5, 0.0, 0},   {0.5, 1.0, 0},  {0.0, 0.5, 0}, {-0.5, 0.5, -1},
        {0.5, -1.0, -1}, {0.5, 2.0, -1}, {1.0, 1.0, 0}, {1.0, 2.0, -1},
    };
    for (const auto& c : square) {
        int inout = 99;
        PNPOLY(c.x, c.y, sx, sy, 4, inout);
        EXPECT_EQ(inout, c.inout) << c.x << "," << c.y;
    }
    // A triangle with a repeated vertex; its slanted edge is hit at t = 0.
    const double tx[] = {0, 4, 4, 0}, ty[] = {0, 0, 0, 4};
    // The slanted edge is x + y = 4, so (3, 2) is outside and (2, 2) on it.
    const Case tri[] = {{1, 1, 1}, {3, 2, -1}, {2, 2, 0}, {2, 0, 0}};
    for (const auto& c : tri) {
        int inout = 99;
        PNPOLY(c.x, c.y, tx, ty, 4, inout);
        EXPECT_EQ(inout, c.inout) << c.x << "," << c.y;
    }
    // With no vertices, any point counts as outside.
    int inout = 99;
    PNPOLY(0.5, 0.5, sx, sy, 0, inout);
    EXPECT_EQ(inout, -1);
}

TEST_F(Dates, DcdlatCaseTable) {
    struct Case {
        const char* hdrlat;
        std::vector<std::string> messages;
    };
    // The last character is the hemisphere, and its check does not stop the range check: 95.0E
    // gives both codes. Without a decimal point the last digit is tenths, so 900 passes as 90.0
    // and 951 fails as 95.1.
    const Case cases[] = {
        {"     38.2N", {}},       {"     38.2S", {}},
        {"     38.2n", {}},       {"      382N", {}},  // implied decimal: 38.2
        {"  3 8 . 2N", {}},                            // blanks ignored
        {"     90.0N", {}},       {"      900N", {}},
        {"     95.0N", {"E381"}}, {"     -1.0S", {"E381"}},
        {"      951N", {"E381"}}, {"     38.2 ", {"E382"}},
        {"     38.2W", {"E382"}}, {"    38.2XN", {"E382"}},  // not a number
        {"   38.2.1N", {"E382"}}, {"     95.0E", {"E382", "E381"}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Set to another pathway to show that the records carry ME regardless.
        PWAY = "CO";
        HDRLAT = c.hdrlat;
        DCDLAT();
        EXPECT_EQ(codes(), c.messages) << c.hdrlat;
        EXPECT_EQ(RUNERR, !c.messages.empty()) << c.hdrlat;
        for (const auto& r : records()) {
            EXPECT_EQ(r.substr(0, 2), "ME");
            EXPECT_EQ(r.substr(16, 7), "DCDLAT:");
            // The detail is characters 3 to 10, right-justified.
            const std::string d(rtrim(std::string(c.hdrlat).substr(2, 8)));
            // With a blank hemisphere the trimmed text has 7 characters, so 5 blanks fill the 12
            // columns instead of 4.
            EXPECT_EQ(r.substr(74), std::string(12 - d.size(), ' ') + d);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace korvan
