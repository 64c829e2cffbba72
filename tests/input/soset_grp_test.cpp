// Groups and memberships: SRCGROUP, OLMGROUP, PSDGROUP, URBANSRC and NO2RATIO,
// through their message records and the stored membership arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "main/allocate.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/olm_groups.h"
#include "state/psd_groups.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {
namespace {

using testing::Lines;

// Six sources; S1 and S01 have equal identifier parts.
const Lines kSources = {"STK1", "STK2", "STK10", "AREA1", "S1", "S01"};

// The IDs, joined by blanks, of the sources whose entry in column j is 1.
std::string members(const Array<int, 2>& memb, int j) {
    // Sources are walked by number, so the IDs come out in the order of definition, whatever order
    // a group line named them in. A column with no member gives an empty string.
    std::string s;
    for (int isrc = 1; isrc <= NUMSRC; ++isrc)
        if (memb(isrc, j) == 1) {
            if (!s.empty()) s += ' ';
            s += rtrim(std::string_view(SRCID(isrc)));
        }
    return s;
}

// The handler of each keyword, called directly on the split line.
void handle() {
    // The handlers run without SOCARD, so a case needs no SO STARTING or LOCATION line before its
    // group lines. A keyword outside these five does nothing here.
    const std::string_view k = rtrim(KWORD);
    if (k == "SRCGROUP") SOGRP();
    if (k == "OLMGROUP") OLMGRP();
    if (k == "PSDGROUP") PSDGRP();
    if (k == "URBANSRC") URBANS();
    if (k == "NO2RATIO") NO2RAT();
}

// Each test follows one order: reallocate, then define_sources, then run, then the comparisons.
// Sources have to come after reallocate, because it frees the arrays that hold them and sets
// NUMSRC back to 0.
class GroupTest : public testing::SoTest {
  protected:
    // Re-allocates the set-up arrays for the options a case needs.
    void reallocate(const std::function<void()>& options) {
        // The options run between the release and ALLSETUP, because limits such as NGRP and NOLM
        // must have their new values when the arrays are set up again.
        release_model_arrays();
        options();
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        VARINI();
        // The counts are globals that outlive a case. Back at 0, they make the handlers number the
        // groups from 1 again, which the column numbers in the checks rely on.
        NUMSRC = NUMGROUP = NOLMGRPS = NPSDGRPS = 0;
        URBIDX = NURBAREAS = 0;
        // A fresh message file for each case.
        LINENO = 0;
        unit(UNIT_MSGTMP).close(true);
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
    }
    // Limits, counts and switches are globals, so they are cleared before the base fixture cleans
    // up; otherwise the next test would start with the groups and areas of this one.
    void TearDown() override {
        NOLM = NPSD = NURB = 0;
        NUMGROUP = NOLMGRPS = NPSDGRPS = 0;
        MULTURBAN = URBSRCALL = false;
        URBIDX = NURBAREAS = 0;
        SoTest::TearDown();
    }
    // A line must be split before it is handled, since the handler is picked by the KWORD that
    // split leaves. The lines of a case share one set of arrays, so a later line can add to a
    // group that an earlier one opened.
    void run(const Lines& lines) {
        for (const auto& l : lines) {
            split(l);
            handle();
        }
    }
};

// One row of a group table. An expected message gives the pathway, E or W, the message number, the
// input line, the reporting routine and a detail: SO E 203 2 SOGRP GROUPNINE comes from the second
// line of its case.
struct GroupCase {
    const char* name;
    Lines lines;
    Lines messages;
    // Group ID, members, background flag, in order of definition.
    struct Group {
        // Written without padding; the comparison pads it to the eight characters stored.
        const char* id;
        const char* members;
        bool back;
    };
    // Entry g - 1 describes group number g, and the size of the vector is the expected group
    // count.
    std::vector<Group> groups;
};

// A new ID takes the next column of GRPMEMB and a known ID goes back to its own. For the lines G1,
// G2, G1 the columns used are 1, 2, 1, so AREA1 joins STK1 in column 1 and NUMGROUP stays 2.
TEST_F(GroupTest, SourceGroups) {
    // A line without members, or with an ID of nine characters, opens no group. An unknown source
    // or a reversed range still does, and the rest of the line is read: STK10-STK2 AREA1 leaves G1
    // with AREA1. A lone S1 is the range S1 to S1, which S01 also meets, as both have prefix S and
    // number 1.
    const GroupCase cases[] = {
        {"all sources", {"SO SRCGROUP ALL"}, {}, {{"ALL", "STK1 STK2 STK10 AREA1 S1 S01", false}}},
        {"all with background",
         {"SO SRCGROUP ALL BACKGROUND"},
         {},
         {{"ALL", "STK1 STK2 STK10 AREA1 S1 S01", true}}},
        {"a new ALL group looks at field 4 only",
         {"SO SRCGROUP ALL STK1 BACKGROUND"},
         {},
         {{"ALL", "STK1 STK2 STK10 AREA1 S1 S01", false}}},
        {"group without members", {"SO SRCGROUP G1"}, {"SO E 201 1 SOGRP SRCGROUP"}, {}},
        {"no parameters", {"SO SRCGROUP"}, {"SO E 200 1 SOGRP SRCGROUP"}, {}},
        {"continued on the next line",
         {"SO SRCGROUP G1 STK1", "SO SRCGROUP G1 STK2-STK10"},
         {},
         {{"G1", "STK1 STK2 STK10", false}}},
        {"an ID met again later adds to its own group",
         {"SO SRCGROUP G1 STK1", "SO SRCGROUP G2 STK2", "SO SRCGROUP G1 AREA1"},
         {},
         {{"G1", "STK1 AREA1", false}, {"G2", "STK2", false}}},
        {"background anywhere on the line",
         {"SO SRCGROUP G1 STK1 BACKGROUND STK2"},
         {},
         {{"G1", "STK1 STK2", true}}},
        {"background alone", {"SO SRCGROUP G1 BACKGROUND"}, {}, {{"G1", "", true}}},
        {"a single ID is a range of one", {"SO SRCGROUP G1 S1"}, {}, {{"G1", "S1 S01", false}}},
        {"unknown ID adds nothing silently", {"SO SRCGROUP G1 NOSUCH"}, {}, {{"G1", "", false}}},
        {"range out of order",
         {"SO SRCGROUP G1 STK10-STK2 AREA1"},
         {"SO E 203 1 SOGRP SRCRANGE"},
         {{"G1", "AREA1", false}}},
        {"ID longer than eight characters",
         {"SO SRCGROUP GROUPNINE STK1", "SO SRCGROUP GROUPNINE STK2"},
         {"SO E 203 1 SOGRP GROUPNINE", "SO E 203 2 SOGRP GROUPNINE"},
         {}},
        {"eight characters are fine",
         {"SO SRCGROUP GROUPEIG STK1", "SO SRCGROUP GROUPEIG STK2"},
         {},
         {{"GROUPEIG", "STK1 STK2", false}}},
        {"more groups than counted",
         {"SO SRCGROUP G1 STK1", "SO SRCGROUP G2 STK2", "SO SRCGROUP G3 STK10"},
         {"SO E 235 3 SOGRP 2"},
         {{"G1", "STK1", false}, {"G2", "STK2", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for two groups makes G3 in the last row the first one too many: message 235 names
        // the limit 2, and G1 and G2 stay as they were.
        reallocate([] { NGRP = 2; });
        define_sources(kSources);
        run(c.lines);
        EXPECT_EQ(messages(), c.messages);
        // This has to stop the test on a mismatch, because the loop below uses NUMGROUP to index
        // c.groups and a larger count would read past its end.
        ASSERT_EQ(NUMGROUP, static_cast<int>(c.groups.size()));
        for (int g = 1; g <= NUMGROUP; ++g) {
            const auto& want = c.groups[static_cast<std::size_t>(g - 1)];
            // Stored IDs are filled with blanks to eight characters, so the expected one is padded
            // the same way before the comparison.
            EXPECT_EQ(std::string_view(GRPID(g)), fixed(want.id, 8));
            EXPECT_EQ(members(GRPMEMB, g), want.members) << want.id;
            EXPECT_EQ(static_cast<bool>(GRPBACK(g)), want.back) << want.id;
        }
    }
}

// The same table form for OLMGROUP. It has no background, so the rows leave that flag false and
// the loop doesn't compare it.
TEST_F(GroupTest, OlmGroups) {
    const GroupCase cases[] = {
        {"all sources", {"SO OLMGROUP ALL"}, {}, {{"ALL", "STK1 STK2 STK10 AREA1 S1 S01", false}}},
        {"continued and met again",
         {"SO OLMGROUP O1 STK1", "SO OLMGROUP O2 STK2", "SO OLMGROUP O1 S1"},
         {},
         {{"O1", "STK1 S1 S01", false}, {"O2", "STK2", false}}},
        {"group without members", {"SO OLMGROUP O1"}, {"SO E 201 1 OLMGRP OLMGROUP"}, {}},
        {"range out of order",
         {"SO OLMGROUP O1 STK10-STK2"},
         {"SO E 203 1 OLMGRP SRCRANGE"},
         {{"O1", "", false}}},
        {"ID longer than eight characters",
         {"SO OLMGROUP OLMGROUP1 STK1"},
         {"SO E 203 1 OLMGRP OLMGROUP1"},
         {}},
        {"more groups than counted",
         {"SO OLMGROUP O1 STK1", "SO OLMGROUP O2 STK2", "SO OLMGROUP O3 STK10"},
         {"SO E 281 3 OLMGRP 2"},
         {{"O1", "STK1", false}, {"O2", "STK2", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] {
            // OLM is on with room for two groups, so the line for O3 is refused, here with message
            // 281 and not the 235 of SRCGROUP.
            OLM = true;
            NOLM = 2;
        });
        define_sources(kSources);
        run(c.lines);
        EXPECT_EQ(messages(), c.messages);
        ASSERT_EQ(NOLMGRPS, static_cast<int>(c.groups.size()));
        for (int g = 1; g <= NOLMGRPS; ++g) {
            const auto& want = c.groups[static_cast<std::size_t>(g - 1)];
            EXPECT_EQ(std::string_view(OLMGRPID(g)), fixed(want.id, 8));
            EXPECT_EQ(members(OLMMEMB, g), want.members) << want.id;
        }
        // INOLMGRP must agree with the membership columns, so the expected flag is worked out from
        // OLMMEMB. In the last row STK1 and STK2 are flagged, while STK10, named on the refused O3
        // line, must stay unflagged.
        for (int isrc = 1; isrc <= NUMSRC; ++isrc) {
            bool in_some = false;
            for (int g = 1; g <= NOLMGRPS; ++g) in_some = in_some || OLMMEMB(isrc, g) == 1;
            EXPECT_EQ(static_cast<bool>(INOLMGRP(isrc)), in_some) << isrc;
        }
    }
}

TEST_F(GroupTest, OlmGroupAllBeforeTheLastSource) {
    reallocate([] {
        OLM = true;
        NOLM = 2;
    });
    define_sources({"STK1", "STK2"});  // four of the six counted are still to come
    // ALL is settled when its line is read and can't take in sources defined later, so it is
    // refused until every counted source is there.
    split("SO OLMGROUP ALL");
    OLMGRP();
    EXPECT_EQ(messages(), Lines{"SO E 140 1 OLMGRP OLMGROUP ALL"});
    // The refusal must not leave a partial group: the two sources already known stay out of column
    // 1 as well.
    EXPECT_EQ(members(OLMMEMB, 1), "");
}

// Seven lines are read against one set of three PSD groups, so the refused lines also show that
// they leave the accepted groups unchanged.
TEST_F(GroupTest, PsdGroups) {
    reallocate([] {
        OLM = PSDCREDIT = true;
        NPSD = 3;
        NGRP = 2;
    });
    define_sources(kSources);
    run({"SO PSDGROUP INCRCONS STK1 STK2", "SO PSDGROUP RETRBASE STK10",
         "SO PSDGROUP NONRBASE AREA1-AREA1", "SO PSDGROUP INCRCONS STK10-STK2",
         "SO PSDGROUP INCRCONSX S1", "SO PSDGROUP OTHERS S01", "SO PSDGROUP"});
    EXPECT_EQ(messages(), (Lines{"SO E 203 4 PSDGRP PSDRANGE", "SO E 203 5 PSDGRP INCRCONSX",
                                 "SO E 281 6 PSDGRP 3", "SO E 200 7 PSDGRP PSDGROUP"}));
    ASSERT_EQ(NPSDGRPS, 3);
    EXPECT_EQ(members(PSDMEMB, 1), "STK1 STK2");
    EXPECT_EQ(members(PSDMEMB, 2), "STK10");
    EXPECT_EQ(members(PSDMEMB, 3), "AREA1");
    // The type follows from the group: INCRCONS gives IC, RETRBASE gives RB and NONRBASE gives NB.
    // S1 and S01 were named only on refused lines, so their types stay blank.
    const char* types[] = {"IC", "IC", "RB", "NB", "  ", "  "};
    for (int isrc = 1; isrc <= NUMSRC; ++isrc) {
        EXPECT_EQ(std::string_view(PSDTYPE(isrc)), types[isrc - 1]) << isrc;
        EXPECT_EQ(static_cast<bool>(INPSDGRP(isrc)), isrc <= 4) << isrc;
    }
}

// One line with room for three groups, so the count check passes and the class itself is refused,
// with 287 where the full table above gave 281.
TEST_F(GroupTest, PsdGroupOtherThanTheThreeClassesStoresNothing) {
    reallocate([] {
        OLM = PSDCREDIT = true;
        NPSD = 3;
        NGRP = 2;
    });
    define_sources(kSources);
    run({"SO PSDGROUP OTHERS STK1"});
    EXPECT_EQ(messages(), Lines{"SO E 287 1 PSDGRP PSDGROUP"});
    EXPECT_EQ(NPSDGRPS, 1);  // the entry stays counted
    EXPECT_EQ(members(PSDMEMB, 1), "");
    EXPECT_FALSE(INPSDGRP(1));
}

// The urban flags and the members of each area, as "flags | area 1 | area 2".
std::string urban_state() {
    // Two areas are written in every case, matching NURB = 2. With a single area in use the last
    // part is simply empty, as in YNNNNN | STK1 | followed by nothing.
    std::string s;
    for (int isrc = 1; isrc <= NUMSRC; ++isrc) s += URBFLAG(isrc);
    for (int a = 1; a <= 2; ++a) s += " | " + members(URBMEMB, a);
    return s;
}

// With several areas the first field names the area; with one area it is already a source. A lone
// ID must match exactly here, unlike on SRCGROUP: S1 STK2-STK10 gives NYYNYN, where the last N is
// S01.
TEST_F(GroupTest, UrbanSources) {
    const struct {
        const char* name;
        bool multi;
        bool all;
        Lines lines;
        Lines messages;
        std::string state;
    } cases[] = {
        {"one area: IDs and ranges",
         false,
         false,
         {"SO URBANSRC S1 STK2-STK10"},
         {},
         "NYYNYN | STK2 STK10 S1 | "},
        {"one area: unknown ID",
         false,
         false,
         {"SO URBANSRC STK1 NOSUCH"},
         {"SO E 300 1 URBANS URBANSRC"},
         "YNNNNN | STK1 | "},
        {"no parameters",
         false,
         false,
         {"SO URBANSRC"},
         {"SO E 200 1 URBANS URBANSRC"},
         "NNNNNN |  | "},
        {"two areas",
         true,
         false,
         {"SO URBANSRC CITY2 STK1", "SO URBANSRC CITY1 AREA1-AREA1"},
         {},
         "YNNYNN | AREA1 | STK1"},
        {"two areas: unknown area",
         true,
         false,
         {"SO URBANSRC TOWN STK1"},
         {"SO E 301 1 URBANS TOWN"},
         "NNNNNN |  | "},
        {"ALL",
         true,
         true,
         {"SO URBANSRC ALL"},
         {},
         "YYYYYY | STK1 STK2 STK10 AREA1 S1 S01 | STK1 STK2 STK10 AREA1 S1 S01"},
        {"ALL with members",
         true,
         true,
         {"SO URBANSRC ALL STK1"},
         {"SO E 279 1 URBANS URBANSRC ALL"},
         "NNNNNN |  | "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] { NURB = 2; });
        // These are set by hand because the cases hold nothing but URBANSRC lines. With NURBAREAS
        // at 1 the second ID is filled in but not in use.
        MULTURBAN = c.multi;
        URBSRCALL = c.all;
        NURBAREAS = c.multi ? 2 : 1;
        URBID(1) = fixed("CITY1", 8);
        URBID(2) = fixed("CITY2", 8);
        define_sources(kSources);
        run(c.lines);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(urban_state(), c.state);
    }
}

// A readable ratio outside the range is reported and still stored, once for each source the field
// names: 1.2 for STK2-STK10 gives two messages. An unreadable ratio is reported once for the line
// and stores nothing.
TEST_F(GroupTest, No2Ratios) {
    const struct {
        const char* name;
        Lines lines;
        Lines messages;
        // The value -9 marks a source that has no ratio, so it is expected wherever a line was
        // refused or didn't name the source.
        std::vector<double> ratios;  // STK1, STK2, STK10
    } cases[] = {
        {"one source", {"SO NO2RATIO STK1 0.5"}, {}, {0.5, -9, -9}},
        {"out of range is stored",
         {"SO NO2RATIO STK1 1.5"},
         {"SO E 336 1 NO2RAT STK1"},
         {1.5, -9, -9}},
        {"repeat field", {"SO NO2RATIO STK1 2*0.5"}, {"SO E 208 1 NO2RAT NO2RATIO"}, {-9, -9, -9}},
        {"repeat of one", {"SO NO2RATIO STK1 1*0.5"}, {"SO E 208 1 NO2RAT NO2RATIO"}, {-9, -9, -9}},
        {"two ratios", {"SO NO2RATIO STK1 0.5 0.6"}, {"SO E 202 1 NO2RAT NO2RATIO"}, {-9, -9, -9}},
        {"no ratio", {"SO NO2RATIO STK1"}, {"SO E 201 1 NO2RAT NO2RATIO"}, {-9, -9, -9}},
        {"no parameters", {"SO NO2RATIO"}, {"SO E 200 1 NO2RAT NO2RATIO"}, {-9, -9, -9}},
        {"unknown source",
         {"SO NO2RATIO NOSUCH 0.5"},
         {"SO E 300 1 NO2RAT NO2RATIO"},
         {-9, -9, -9}},
        {"range, each checked",
         {"SO NO2RATIO STK2-STK10 1.2"},
         {"SO E 336 1 NO2RAT STK2", "SO E 336 1 NO2RAT STK10"},
         {-9, 1.2, 1.2}},
        {"range, unreadable ratio reported once",
         {"SO NO2RATIO STK2-STK10 X"},
         {"SO E 208 1 NO2RAT NO2RATIO"},
         {-9, -9, -9}},
        {"range out of order",
         {"SO NO2RATIO STK10-STK2 0.5"},
         {"SO E 203 1 NO2RAT SRCRANGE"},
         {-9, -9, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] { OLM = true; });
        define_sources(kSources);
        run(c.lines);
        EXPECT_EQ(messages(), c.messages);
        // Three sources are enough, as no row names a known source beyond STK10.
        for (int isrc = 1; isrc <= 3; ++isrc)
            EXPECT_DOUBLE_EQ(NO2_RATIO(isrc), c.ratios[static_cast<std::size_t>(isrc - 1)]) << isrc;
    }
}

}  // namespace
}  // namespace korvan
