// The source checks at the end of the SO pathway, on source data set directly
// and on whole SO pathways read through SOCARD.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "main/allocate.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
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

// Three point sources STK1..STK3, all in group ALL, with building sectors,
// 2016 emission factors, 3 particle categories, 12 vertices, 4 background
// values and 2 urban areas allowed.
class SrcqaTest : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        // No options, so the default limits set in reallocate apply.
        reallocate([] {});
    }
    // The limits and switches are globals, and a later fixture that sets up arrays would otherwise
    // work with the sizes and options of this one.
    void TearDown() override {
        NSEC = NQF = NPDMAX = NVMAX = NBF = NURB = NOLM = NPSD = 0;
        NUMGROUP = NOLMGRPS = NPSDGRPS = NURBAREAS = 0;
        DDEP = DO_GASDEPVD = BGRDON = URBANOPT = HRLYEMIS = false;
        SoTest::TearDown();
    }
    void reallocate(const std::function<void()>& options) {
        // The defaults are set first and the options after them, so a test can change one limit
        // and keep the others. Both come before ALLSETUP, which needs the final values.
        release_model_arrays();
        NSEC = 36;
        NQF = 2016;
        NPDMAX = 3;
        NVMAX = 12;
        NBF = 4;
        NURB = 2;
        options();
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        VARINI();
        NUMSRC = NUMGROUP = NOLMGRPS = NPSDGRPS = NURBAREAS = 0;
        define_sources({"STK1", "STK2", "STK3"});
        // With every source in ALL, the membership checks stay quiet, and a test that isn't about
        // groups sees just its own messages.
        NUMGROUP = 1;
        GRPID(1) = fixed("ALL", 8);
        for (int isrc = 1; isrc <= NUMSRC; ++isrc) GRPMEMB(isrc, 1) = 1;
        LINENO = 0;
        unit(UNIT_MSGTMP).close(true);
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
    }
};

// Each row changes as few inputs as its message needs. KEYCOUNT(source, slot) holds how many
// values a keyword has stored: slots 1, 2, 11, 12 and 13 are for building data, 4 for emission
// factors, and 5 to 7 for particle data.
TEST_F(SrcqaTest, CompletenessOfEachSourcesInputs) {
    const struct {
        const char* name;
        std::function<void()> given;  // inputs of source 1
        Lines messages;
    } cases[] = {
        {"no building, factor or particle data", [] {}, {}},
        {"building length, x and y offsets short",
         [] {
             // Slots 1 and 2 have the full 36 sectors, slot 11 has 35, and slots 12 and 13 have
             // none. One building keyword makes all five necessary, so three messages follow.
             KEYCOUNT(1, 1) = KEYCOUNT(1, 2) = 36;
             KEYCOUNT(1, 11) = 35;
         },
         {"SO E 241 0 SRCQA STK1", "SO E 246 0 SRCQA STK1", "SO E 247 0 SRCQA STK1"}},
        {"all five building keywords complete",
         [] {
             for (int slot : {1, 2, 11, 12, 13}) KEYCOUNT(1, slot) = 36;
         },
         {}},
        {"MHRDOW7 one factor short",
         [] {
             // One value below the 2016 factors this flag needs; the next row has exactly 2016 and
             // passes.
             QFLAG(1) = fixed("MHRDOW7", 8);
             KEYCOUNT(1, 4) = 2015;
         },
         {"SO E 239 0 SRCQA STK1"}},
        {"MHRDOW7 complete",
         [] {
             QFLAG(1) = fixed("MHRDOW7", 8);
             KEYCOUNT(1, 4) = 2016;
         },
         {}},
        {"SEASON short",
         [] {
             QFLAG(1) = fixed("SEASON", 8);
             KEYCOUNT(1, 4) = 3;
         },
         {"SO E 239 0 SRCQA STK1"}},
        {"particle counts differ",
         [] {
             // The counts are 3, 2 and 3. The fractions add up to 0.5 + 0.5 = 1, so that the
             // warning about their sum doesn't join the message about the counts.
             KEYCOUNT(1, 5) = KEYCOUNT(1, 7) = 3;
             KEYCOUNT(1, 6) = 2;
             APHI(1, 1) = APHI(2, 1) = 0.5;
         },
         {"SO E 240 0 SRCQA STK1"}},
        {"mass fractions sum to 0.99",
         [] {
             // The sum is 0.3 + 0.3 + 0.39 = 0.99, close enough to 1 to pass. In the next row 0.9
             // is too far off and gives the warning.
             KEYCOUNT(1, 5) = KEYCOUNT(1, 6) = KEYCOUNT(1, 7) = 3;
             APHI(1, 1) = APHI(2, 1) = 0.3;
             APHI(3, 1) = 0.39;
         },
         {}},
        {"mass fractions sum to 0.9",
         [] {
             KEYCOUNT(1, 5) = KEYCOUNT(1, 6) = KEYCOUNT(1, 7) = 3;
             APHI(1, 1) = APHI(2, 1) = APHI(3, 1) = 0.3;
         },
         {"SO W 330 0 SRCQA STK1"}},
        {"more categories than the limit",
         [] { KEYCOUNT(1, 5) = KEYCOUNT(1, 6) = KEYCOUNT(1, 7) = 4; },
         {"SO E 245 0 SRCQA 3"}},
        {"METHOD_2 source with gas data",
         [] {
             // A category count without values in slots 5 to 7 is what a METHOD_2 source looks
             // like here. Such a source can't have gas data as well.
             NPD(1) = 1;
             GASGIVEN(1) = 'Y';
         },
         {"SO E 289 0 SRCQA STK1"}},
        {"deposition without particle or gas data",
         [] {
             // Sources 2 and 3 get particle data so that the message is about source 1 alone.
             DDEP = true;
             NPD(2) = NPD(3) = 1;
         },
         {"SO E 242 0 SRCQA STK1"}},
        {"deposition with a gas velocity for all sources", [] { DDEP = DO_GASDEPVD = true; }, {}},
        {"deposition with gas data",
         [] {
             DDEP = true;
             GASGIVEN(1) = GASGIVEN(2) = GASGIVEN(3) = 'Y';
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] {});
        // The deposition switches are scalars that reallocate doesn't set, so without this one row
        // would pass its deposition on to the next.
        DDEP = DO_GASDEPVD = false;
        c.given();
        SRCQA();
        EXPECT_EQ(messages(), c.messages);
    }
}

// XINIT and YINIT become the side of a square with the area of the polygon. The offset rectangle
// is 20 by 5, which gives an area of 100, a side of 10 and a centroid at 110, 52.5. The direction
// of the vertices must not matter.
TEST_F(SrcqaTest, PolygonSizeAndCentroid) {
    const struct {
        const char* name;
        std::vector<double> x, y;
        // If this is less than the number of vertices, the polygon is incomplete and is reported
        // with 265 instead of being measured.
        int given;  // AREAVERT values stored
        Lines messages;
        double side, cx, cy;
    } cases[] = {
        {"square clockwise", {0, 0, 10, 10}, {0, 10, 10, 0}, 4, {}, 10.0, 5.0, 5.0},
        {"square counter-clockwise", {0, 10, 10, 0}, {0, 0, 10, 10}, 4, {}, 10.0, 5.0, 5.0},
        {"offset rectangle", {100, 120, 120, 100}, {50, 50, 55, 55}, 4, {}, 10.0, 110.0, 52.5},
        {"collinear", {0, 5, 10}, {0, 5, 10}, 3, {"SO E 266 0 SRCQA STK1"}, 0.0, 0.0, 0.0},
        // No SRCPARAM line for the source: no vertex, no area.
        {"no vertices", {}, {}, 0, {"SO E 266 0 SRCQA STK1"}, 0.0, 0.0, 0.0},
        {"a vertex missing",
         {0, 0, 10, 10},
         {0, 10, 10, 0},
         3,
         {"SO E 265 0 SRCQA STK1"},
         -1.0,
         -1.0,
         -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] {});
        SRCTYP(1) = fixed("AREAPOLY", 8);
        const int n = static_cast<int>(c.x.size());
        NVERT(1) = n;
        KEYCOUNT(1, 10) = c.given;
        for (int k = 1; k <= n; ++k) {
            POLYX(k, 1) = c.x[static_cast<std::size_t>(k - 1)];
            POLYY(k, 1) = c.y[static_cast<std::size_t>(k - 1)];
        }
        // The -1 shows whether SRCQA wrote a result: an incomplete polygon leaves it, while one
        // without area gets 0.
        XINIT(1) = YINIT(1) = CENTX(1) = CENTY(1) = -1.0;
        SRCQA();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_DOUBLE_EQ(XINIT(1), c.side);
        EXPECT_DOUBLE_EQ(YINIT(1), c.side);
        EXPECT_DOUBLE_EQ(CENTX(1), c.cx);
        EXPECT_DOUBLE_EQ(CENTY(1), c.cy);
        // The first vertex is repeated after the last, so a square ends with five entries. An
        // incomplete polygon isn't closed and is left out of this check.
        if (c.given == n) {  // the polygon is closed
            EXPECT_EQ(POLYX(n + 1, 1), POLYX(1, 1));
            EXPECT_EQ(POLYY(n + 1, 1), POLYY(1, 1));
        }
    }
}

// One source of each kind is counted, and the three heights cover the lowest interval, one in
// between and the top one.
TEST_F(SrcqaTest, CountsAndReleaseHeightIntervals) {
    SRCTYP(1) = fixed("POINTCAP", 8);
    SRCTYP(2) = fixed("POINTHOR", 8);
    URBFLAG(3) = 'Y';
    HS(1) = 0.0;
    HS(2) = 35.0;
    HS(3) = 750.0;  // above 600 m: the top interval searched
    SRCQA();
    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(NCAPSRC, 1);
    EXPECT_EQ(NHORSRC, 1);
    EXPECT_EQ(NURBSRC, 1);
    EXPECT_EQ(HSGRIDX(1), 1);
    EXPECT_EQ(HSGRIDX(2), 9);
    EXPECT_EQ(HSGRIDX(3), 28);
    // A second pass counts the same.
    SRCQA();
    // SRCQA has to start its counts from zero; adding to the old value would give 2 here.
    EXPECT_EQ(NCAPSRC, 1);
}

// A source or a background that belongs to no group gives 317, and a group with nothing in it
// gives 319.
TEST_F(SrcqaTest, GroupMemberships) {
    const struct {
        const char* name;
        std::function<void()> given;
        Lines messages;
    } cases[] = {
        {"a group of background alone passes, a source in no group is reported",
         [] {
             // Taking STK2 out of ALL leaves it in no group. BG has no source either, but its
             // background flag is enough to keep 319 away.
             GRPMEMB(2, 1) = 0;
             NUMGROUP = 2;
             GRPID(2) = fixed("BG", 8);
             GRPBACK(2) = true;
         },
         {"SO W 317 0 SRCQA STK2"}},
        {"an empty group, background in none",
         [] {
             BGRDON = true;
             // The full number of background values keeps the count check out of the expected
             // messages.
             NBGVAL = NBF;
             NUMGROUP = 2;
             GRPID(2) = fixed("EMPTY", 8);
         },
         {"SO W 319 0 SRCQA EMPTY", "SO W 317 0 SRCQA BACKGROUND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reallocate([] {});
        BGRDON = false;
        c.given();
        SRCQA();
        EXPECT_EQ(messages(), c.messages);
    }
}

// With PSDCREDIT the result groups are made by SRCQA itself: NAAQS and PSDINC take the place of
// the ALL group from the set-up, and NUMGROUP goes from 1 to 2.
TEST_F(SrcqaTest, PsdCreditMakesTheTwoResultGroups) {
    reallocate([] {
        PSDCREDIT = OLM = true;
        NPSD = 3;
    });
    NPSDGRPS = 2;
    PSDMEMB(1, 1) = PSDMEMB(1, 2) = 1;  // STK1 in two PSD groups
    PSDMEMB(3, 2) = 1;                  // STK2 in none
    // Every source gets a ratio, since a source without one would add message 336 under OLM.
    NO2_RATIO.fill(0.1);
    SRCQA();
    // A source in no PSD group is an error here, whereas a source in no source group is only
    // warned about under the same number.
    EXPECT_EQ(messages(), (Lines{"SO E 317 0 SRCQA STK2", "SO E 286 0 SRCQA STK1"}));
    EXPECT_EQ(NUMGROUP, 2);
    EXPECT_EQ(std::string_view(GRPID(1)), "NAAQS   ");
    EXPECT_EQ(std::string_view(GRPID(2)), "PSDINC  ");
}

// Three set-ups, one for each message, with fresh arrays in between so that no membership carries
// over. The first has an area but no urban source at all.
TEST_F(SrcqaTest, UrbanAreasAndSources) {
    URBANOPT = true;
    NURBAREAS = 1;
    SRCQA();
    EXPECT_EQ(messages(), Lines{"SO E 130 0 SRCQA URBANSRC"});

    reallocate([] {});
    URBANOPT = true;
    NURBAREAS = 2;
    URBID(1) = fixed("CITY1", 8);
    URBID(2) = fixed("CITY2", 8);
    URBFLAG(1) = URBFLAG(2) = 'Y';
    // STK2 is in both areas and STK1 in one. Each area has a member, so the only complaint is that
    // STK2 is in two.
    URBMEMB(1, 1) = URBMEMB(2, 1) = URBMEMB(2, 2) = 1;
    SRCQA();
    EXPECT_EQ(messages(), Lines{"SO E 302 0 SRCQA STK2"});

    reallocate([] {});
    URBANOPT = true;
    NURBAREAS = 2;
    URBID(1) = fixed("CITY1", 8);
    URBID(2) = fixed("CITY2", 8);
    URBFLAG(1) = 'Y';
    // CITY2 is left without a source, which is an error even though CITY1 is complete.
    URBMEMB(1, 1) = 1;
    SRCQA();
    EXPECT_EQ(messages(), Lines{"SO E 318 0 SRCQA CITY2"});
}

// Each source breaks a different rule: STK1 is in two OLM groups, STK2 has a negative rate and
// STK3 has no ratio.
TEST_F(SrcqaTest, No2OptionsNeedUniqueOlmGroupsRatesAndRatios) {
    reallocate([] {
        OLM = true;
        NOLM = 2;
    });
    NOLMGRPS = 2;
    OLMMEMB(1, 1) = OLMMEMB(1, 2) = 1;
    QS(2) = -1.0;
    NO2_RATIO(1) = NO2_RATIO(2) = 0.1;  // STK3 keeps "not given"
    SRCQA();
    EXPECT_EQ(messages(),
              (Lines{"SO E 282 0 SRCQA STK1", "SO E 338 0 SRCQA STK2", "SO E 336 0 SRCQA STK3"}));
}

// Without a BACKUNIT line the units follow the pollutant: PPM for CO, PPB for NO2 and SO2, UG/M3
// for PM25. With such a line the units read are kept, so CO stays in PPB. The PM25 row also has 3
// values where 4 are needed.
TEST_F(SrcqaTest, BackgroundValuesAndUnits) {
    const struct {
        const char* pollutant;
        int values;
        bool unit_line;
        Lines messages;
        const char* units;
    } cases[] = {
        {"CO", 4, false, {}, "PPM"},  {"NO2", 4, false, {}, "PPB"},
        {"SO2", 4, false, {}, "PPB"}, {"PM25", 3, false, {"SO E 238 0 SRCQA NBF =     4"}, "UG/M3"},
        {"CO", 4, true, {}, "PPB"},  // BACKUNIT PPB read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pollutant);
        reallocate([] {});
        BGRDON = true;
        // The background is put into ALL, as one that is in no group would add message 317.
        GRPBACK(1) = true;
        NBGVAL = c.values;
        POLLUTID = fixed(c.pollutant, 8);
        // Starting from PPB lets the CO and PM25 rows show that the default really replaces what
        // was there.
        BGUNITS = fixed("PPB", 200);
        KWCOUNT_SO(so_slot::BACKUNIT) = c.unit_line ? 1 : 0;
        SRCQA();
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(BGUNITS, fixed(c.units, 200));
    }
}

// SRCQA reads ahead in the hourly file to check it. The run reads the same file later, so the file
// position and both line counters have to be as they were.
TEST_F(SrcqaTest, HourlySourcesReadTheirFirstRecordsAndTheFileIsRewound) {
    const std::string path = temp_path("houremis");
    {
        // One record for each hourly source, in the order of the source numbers. STK2 isn't hourly
        // and so has no record.
        std::ofstream f(path);
        f << "SO HOUREMIS  16 01 01 01 STK1 1.0 400.0 10.0\n"
          << "SO HOUREMIS  16 01 01 01 STK3 1.0 400.0 10.0\n";
    }
    ASSERT_TRUE(unit(UNIT_HOUREMIS).open(path, OpenMode::Old));
    HRLYEMIS = true;
    QFLAG(1) = QFLAG(3) = fixed("HOURLY", 8);
    // A value that reading two records from a fresh start wouldn't produce, so the check below
    // shows that it was restored.
    LINENO = 42;
    HQLINE = 0;
    SRCQA();
    EXPECT_EQ(LINENO, 42);
    EXPECT_EQ(HQLINE, 0);
    std::string first;
    // The file holds one record for each of the two hourly sources, so a further read finds a
    // record only after a rewind.
    EXPECT_TRUE(unit(UNIT_HOUREMIS).read(first));
    EXPECT_EQ(first.substr(0, 11), "SO HOUREMIS");
    // Closed before the removal, because some systems don't delete an open file.
    unit(UNIT_HOUREMIS).close();
    std::filesystem::remove(path);
}

// Whole SO pathways through SOCARD: group lines, their checks at FINISHED.
class SoGroupRunstream : public testing::SoTest {
  protected:
    void TearDown() override {
        NUMGROUP = 0;
        SoTest::TearDown();
    }
    std::string members(int igrp) {
        std::string s;
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (GRPMEMB(isrc, igrp) == 1)
                s += (s.empty() ? "" : " ") + std::string(rtrim(std::string_view(SRCID(isrc))));
        return s;
    }
};

TEST_F(SoGroupRunstream, GroupsMetAgainAndSourcesInNoGroup) {
    // Must be set before ALLSETUP, so that there is room for G1, G2 and EMPTY.
    NGRP = 3;
    release_model_arrays();
    ALLSETUP();
    ASSERT_FALSE(ALLOCERR);
    feed({"SO STARTING", "SO LOCATION STK1 POINT 0 0 0", "SO LOCATION STK2 POINT 10 0 0",
          "SO LOCATION STK3 POINT 20 0 0", "SO SRCPARAM STK1 1 30 400 10 2",
          "SO SRCPARAM STK2 1 30 400 10 2", "SO SRCPARAM STK3 1 30 400 10 2", "SO SRCGROUP G1 STK1",
          "SO SRCGROUP G2 STK2", "SO SRCGROUP G1 STK3", "SO SRCGROUP LONGGROUP STK1",
          "SO SRCGROUP EMPTY", "SO SRCGROUP EMPTY NOSUCH", "SO FINISHED"});
    EXPECT_EQ(messages(), (Lines{"SO E 203 11 SOGRP LONGGROUP", "SO E 201 12 SOGRP SRCGROUP",
                                 "SO W 319 14 SRCQA EMPTY"}));
    ASSERT_EQ(NUMGROUP, 3);
    EXPECT_EQ(members(1), "STK1 STK3");
    EXPECT_EQ(members(2), "STK2");
    EXPECT_EQ(members(3), "");
}

TEST_F(SoGroupRunstream, OlmGroupAllBeforeTheLastLocation) {
    OLM = true;
    NOLM = 1;
    NSRC = 2;
    release_model_arrays();
    ALLSETUP();
    ASSERT_FALSE(ALLOCERR);
    // Has to follow ALLSETUP, which sets up the array anew. It keeps the ratio check at FINISHED
    // from adding messages.
    NO2_RATIO.fill(0.1);
    feed({"SO STARTING", "SO LOCATION STK1 POINT 0 0 0", "SO OLMGROUP ALL",
          "SO LOCATION STK2 POINT 10 0 0", "SO SRCPARAM STK1 1 30 400 10 2",
          "SO SRCPARAM STK2 1 30 400 10 2", "SO SRCGROUP ALL", "SO FINISHED"});
    EXPECT_EQ(messages(), Lines{"SO E 140 3 OLMGRP OLMGROUP ALL"});
    EXPECT_EQ(members(1), "STK1 STK2");
    // Put back here because the TearDown above clears just NUMGROUP before it calls the base.
    NOLM = 0;
}

}  // namespace
}  // namespace korvan
