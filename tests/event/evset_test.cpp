// The EV pathway of an event run: EVENTPER, EVENTLOC and EV FINISHED.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "event/evset.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/event_list.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

// Fixture that feeds runstream lines one at a time to EVCARD. It provides what the EV pathway
// looks up: room for three events, two source groups and three averaging periods.
class EvSetTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        EVENTRUN = true;
        NEVE = 3;
        EVPERIOD.allocate(NEVE);
        EVENDDATE.allocate(NEVE);
        EVJULDAY.allocate(NEVE);
        EVGROUPIX.allocate(NEVE);
        EVNAME.allocate(10, NEVE);
        EVGROUPID.allocate(8, NEVE);
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG}) a->allocate(NEVE);
        NGRP = NUMGROUP = 2;
        GRPID.allocate(8, NGRP);
        GRPID(1) = "ALL";
        GRPID(2) = "G2";
        NUMAVPER = 3;
        AVELEN.allocate(3);
        AVELEN(1) = 1;
        AVELEN(2) = 24;
        // The 720-hour period is here for the case that expects message 297 instead of the one for
        // an unlisted period.
        AVELEN(3) = 720;
        CENTURY = 19;
        // Years from 50 up belong to 19xx and lower ones to 20xx, so 88 is read as 1988 and 05 as
        // 2005.
        YRPIVOT = 50;
        LOCB_START = 1;
        PWAY = "EV";
        line("EV STARTING");
    }

    // EVCARD works on the line just loaded, so the two calls belong together and in this order.
    void line(const std::string& text) {
        testing::next_runstream_line(text, "EV");
        EVCARD();
    }
};

struct PerCase {
    const char* name;
    Lines lines;
    Lines messages;  // without the line number
    int events;      // events accepted (EVINDEX - 1)
    int last_date;   // EVENDDATE of the last accepted event
};

TEST_F(EvSetTest, EventPerCases) {
    // Two kinds of error are told apart. An unlisted period or an unknown group is reported but
    // the event keeps its slot, while a bad date, a missing field or a repeated name leaves
    // EVINDEX where it was. An end hour equal to the period is allowed, as 24 for 24 hours. The
    // illegal date has a letter O in place of a zero, and 2088 is refused because the two-digit
    // year 88 means 1988.
    const std::vector<PerCase> cases = {
        {"a 24-hour event", {"EV EVENTPER E1 24 ALL 88010124 12.5"}, {}, 1, 88010124},
        {"MONTH among the periods: E297, no E203",
         {"EV EVENTPER E1 720 ALL 88013124"},
         {"E 297 EVPER E1"},
         1,
         88013124},
        {"a period not listed", {"EV EVENTPER E1 3 ALL 88010124"}, {"E 203 EVPER AVEPER"}, 1,
         88010124},
        {"an unknown group", {"EV EVENTPER E1 1 XX 88010101"}, {"E 203 EVPER GROUPID"}, 1,
         88010101},
        {"end hour below the period: refused",
         {"EV EVENTPER E1 24 ALL 88010103"},
         {"E 203 EVPER EVDATE"},
         0,
         0},
        {"end hour 25: refused as hour 00",
         {"EV EVENTPER E1 1 ALL 88010125"},
         {"E 203 EVPER EVDATE"},
         0,
         0},
        {"end hour 99: refused", {"EV EVENTPER E1 24 ALL 88010199"}, {"E 203 EVPER EVDATE"}, 0, 0},
        {"a duplicate name",
         {"EV EVENTPER E1 24 ALL 88010124", "EV EVENTPER E1 1 ALL 88010201"},
         {"E 313 EVPER E1"},
         1,
         88010124},
        {"a four-digit year read as its date", {"EV EVENTPER E1 24 ALL 1988020124"}, {}, 1,
         88020124},
        {"a four-digit year the window cannot give",
         {"EV EVENTPER E1 24 ALL 2088020124"},
         {"E 203 EVPER EVDATE"},
         0,
         0},
        {"too few fields", {"EV EVENTPER E1 24 ALL"}, {"E 201 EVPER EVENTPER"}, 0, 0},
        {"an illegal date", {"EV EVENTPER E1 24 ALL 88O10124"}, {"E 208 EVPER EVENTPER"}, 0, 0},
    };
    for (const PerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& l : c.lines) line(l);
        Lines got;
        for (const auto& m : messages()) {
            // "EV E 203 2 EVPER AVEPER" without the line number.
            const auto a = m.find(' ', 9);
            // Position 9 is where the line number starts, so the search finds the space after it
            // however many digits it has. The first piece, "E 203 ", already ends in a space.
            got.push_back(m.substr(3, 6) + m.substr(a + 1));
        }
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(EVINDEX - 1, c.events);
        if (c.events > 0) {
            EXPECT_EQ(EVENDDATE(c.events), c.last_date);
            // An accepted event must also mark its day of the year in DAYSEL: 88013124 marks day
            // 31.
            EXPECT_EQ(DAYSEL[static_cast<std::size_t>(EVJULDAY(c.events))], 1);
        }
    }
}

TEST_F(EvSetTest, EventLocForms) {
    line("EV EVENTPER E1 24 ALL 88010124");
    line("EV EVENTPER E2 1 G2 88010101");
    line("EV EVENTLOC E1 RNG= 1000 DIR= 90 10.0 25.0 2.0");
    // A direction of 90 degrees points east, so the whole distance goes into x. The conversion
    // uses trigonometric functions, hence the tolerance, which the XR and YR form below does not
    // need.
    EXPECT_NEAR(XR(1), 1000.0, 1e-9);
    EXPECT_NEAR(YR(1), 0.0, 1e-9);
    EXPECT_EQ(ZHILL(1), 25.0);
    EXPECT_EQ(ZFLAG(1), 2.0);
    // Eight fields: no hill height, so 0 rather than the earlier line's.
    line("EV EVENTLOC E1 XR= 5 YR= -7 12.0");
    // A second EVENTLOC for the same event replaces the first location completely, including the
    // flagpole height of 2.0.
    EXPECT_EQ(XR(1), 5.0);
    EXPECT_EQ(YR(1), -7.0);
    EXPECT_EQ(ZELEV(1), 12.0);
    EXPECT_EQ(ZHILL(1), 0.0);
    EXPECT_EQ(ZFLAG(1), 0.0);
    line("EV EVENTLOC E9 XR= 5 YR= -7 12.0 0.0");
    line("EV EVENTLOC E2 AB= 5 YR= -7 12.0 0.0");
    // The line with the unknown keyword AB= is rejected as a whole, so its 5 does not reach XR.
    EXPECT_EQ(XR(2), 0.0);
    EXPECT_EQ(messages(), (Lines{"EV E 203 6 EVLOC EVNAME", "EV E 203 7 EVLOC REC-TYPE"}));
}

TEST_F(EvSetTest, FinishedSetsTheWindowByTheCentury) {
    line("EV EVENTPER E1 24 ALL 88010124");
    line("EV EVENTLOC E1 XR= 0 YR= 0 0 0");
    line("EV EVENTPER E2 1 ALL 88030112");
    line("EV EVENTLOC E2 XR= 0 YR= 0 0 0");
    line("EV FINISHED");
    EXPECT_EQ(NEVENTS, 2);
    // The window opens at hour 00 of the first event's day, not at its end hour 24, and closes at
    // the exact end hour of the last event.
    EXPECT_EQ(ISDATE, 1988010100);
    EXPECT_EQ(IENDDATE, 1988030112);
    EXPECT_EQ(messages(), Lines{});

    TearDown();
    SetUp();
    line("EV EVENTPER E1 24 ALL 88010124");
    // As plain two-digit numbers 05 comes before 88, which would turn the window round. The dates
    // must be given their century before they are compared.
    line("EV EVENTPER E2 1 ALL 05010101");
    line("EV EVENTLOC E2 XR= 0 YR= 0 0 0");
    line("EV FINISHED");
    EXPECT_EQ(ISDATE, 1988010100);
    EXPECT_EQ(IENDDATE, 2005010101);
    EXPECT_EQ(STYR, 1988);
    EXPECT_EQ(ENYR, 2005);
    // E1 has no EVENTLOC. This is reported at the FINISHED line, number 5, and the window is still
    // set from both events.
    EXPECT_EQ(messages(), Lines{"EV E 130 5 EVCARD EVENTLOC"});
}

TEST_F(EvSetTest, EmptySectionMissesItsKeywords) {
    // The start date is saved so the test can show that a section without events leaves it
    // unchanged.
    const int isdate = ISDATE;
    line("EV FINISHED");
    EXPECT_EQ(NEVENTS, 0);
    EXPECT_EQ(ISDATE, isdate);
    EXPECT_EQ(messages(), (Lines{"EV E 130 2 EVCARD EVENTPER", "EV E 130 2 EVCARD EVENTLOC"}));
}

}  // namespace
}  // namespace korvan
