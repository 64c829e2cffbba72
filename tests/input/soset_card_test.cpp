// The SO pathway dispatcher: keyword order and preconditions, the unit
// keywords and the checks at FINISHED.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_types.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

// A pathway with one defined source S1 and the lines given before SRCGROUP.
Lines pathway(const Lines& extra = {}, const Lines& after_groups = {}) {
    Lines l = {"SO STARTING", "SO LOCATION S1 POINT 0 0 0", "SO SRCPARAM S1 1 10 300 5 1"};
    l.insert(l.end(), extra.begin(), extra.end());
    l.push_back("SO SRCGROUP ALL");
    l.insert(l.end(), after_groups.begin(), after_groups.end());
    l.push_back("SO FINISHED");
    return l;
}

// One row of the table below. Both callbacks may be nullptr: before when the default options
// suffice, check when the messages alone decide.
struct Case {
    const char* name;
    std::function<void()> before;  // options of the CO pathway and the pre-scan
    Lines lines;
    // Compared as a whole and in order, so one unexpected message fails the case just as a lacking
    // one does. An empty list demands a run without messages.
    Lines messages;
    std::function<void()> check;
};

// With CONC as the single output type, unit slot 1 belongs to concentration, which the unit
// keyword cases rely on.
void one_type_conc() {
    CONC = true;
    NUMOTYP = 1;
}

// The list is built at the first call and then kept, so it does not depend on the initialisation
// order of globals. Tests refer to its rows by position.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"the smallest correct pathway",
         nullptr,
         pathway(),
         {},
         [] {
             EXPECT_EQ(NUMSRC, 1);
             EXPECT_EQ(KWCOUNT_SO(so_slot::FINISHED), 1);
             // No deposition keyword was given, so none of the deposition or depletion switches
             // may come on by itself.
             EXPECT_FALSE(DDPLETE || WETDPLT || PARTDRYDEP || GASWETDEP);
             EXPECT_TRUE(is_blank(MODELOPTS(1)) && is_blank(MODELOPTS(14)));
         }},
        {"STARTING and FINISHED only: no source, nothing more checked",
         [] {
             // Both options would leave traces at FINISHED if a source existed: DDEP without
             // deposition data gives E244 and DFAULT a label in MODELOPTS(1). Neither appears
             // here, which shows that the checks end with E248.
             DDEP = true;
             DFAULT = true;
         },
         {"SO STARTING", "SO FINISHED"},
         {"SO E 140 2 SOCARD SRCGROUP", "SO E 130 2 SOCARD LOCATION", "SO E 130 2 SOCARD SRCPARAM",
          "SO E 130 2 SOCARD SRCGROUP", "SO E 248 2 SOCARD NUMSRC=0"},
         [] { EXPECT_TRUE(is_blank(MODELOPTS(1))); }},
        {"a LOCATION after the groups is reported and still defines its source",
         nullptr,
         pathway({}, {"SO LOCATION S2 POINT 0 0 0"}),
         {"SO E 140 5 SOCARD SRCGROUP", "SO E 140 6 SOCARD SRCGROUP", "SO E 130 6 SOCARD SRCPARAM",
          "SO W 317 6 SRCQA S2"},  // S2 came after group ALL was made
         [] { EXPECT_EQ(NUMSRC, 2); }},
        {"URBANSRC after the groups: reported on its line and at FINISHED",
         [] { URBANOPT = true; },
         pathway({}, {"SO URBANSRC S1"}),
         // Without urban areas counted no source can be marked urban.
         {"SO E 140 5 SOCARD SRCGROUP", "SO E 140 6 SOCARD SRCGROUP", "SO E 130 6 SRCQA URBANSRC"},
         nullptr},
        {"under PSDCREDIT the PSD groups come last and SRCGROUP is refused",
         [] { PSDCREDIT = true; },
         {"SO STARTING", "SO LOCATION S1 POINT 0 0 0", "SO SRCPARAM S1 1 10 300 5 1",
          "SO PSDGROUP INCRCONS S1", "SO SRCGROUP ALL", "SO EMISFACT S1 ANNUAL 1", "SO FINISHED"},
         // No PSD group counted in this fixture: the group cannot be made, so S1 is in none.
         // ANNUAL is no emission-factor qualifier: E203, and its factor E231.
         {"SO E 281 4 PSDGRP 0", "SO E 105 5 SOCARD SRCGROUP", "SO E 140 6 SOCARD PSDGROUP",
          "SO E 203 6 EMVARY QFLAG", "SO E 231 6 EFFILL QFACT", "SO E 140 7 SOCARD PSDGROUP",
          "SO E 317 7 SRCQA S1"},
         nullptr},
        {"keywords refused without their options",
         [] {
             DFAULT = true;
             DO_GASDEPVD = true;
         },
         pathway({"SO NO2RATIO S1 0.5", "SO OLMGROUP G1 S1", "SO PSDGROUP INCRCONS S1",
                  "SO URBANSRC S1", "SO METHOD_2 S1 0.5 1.0", "SO GASDEPOS S1 1 1 1 1",
                  "SO GRIDCART X"}),
         {"SO E 142 4 SOCARD NO2RATIO", "SO E 144 5 SOCARD OLMGROUP", "SO E 146 6 SOCARD PSDGROUP",
          "SO E 130 7 SOCARD URBANOPT", "SO E 197 8 SOCARD METHOD_2", "SO E 195 9 SOCARD GASDEPOS",
          "SO E 110 10 SOCARD GRIDCART",
          // The refused lines still count: E196 for GASDEPOS under DFAULT;
          // METHOD_2 and GASDEPOS switch deposition and so depletion on, and
          // GASDEPVD with wet depletion is E243.
          "SO E 196 12 SOCARD GASDEPOS", "SO E 243 12 SOCARD GASDEPVD"},
         [] {
             // These switches are on although METHOD_2 and GASDEPOS were both refused with an
             // error.
             EXPECT_TRUE(GASDRYDEP && GASWETDEP && DDPLETE && WETDPLT);
             // DFAULT decides the label even though METHOD_2 was read, which without DFAULT leads
             // to NonDFAULT.
             EXPECT_EQ(rtrim(MODELOPTS(1)), "RegDFAULT");
         }},
        {"a second STARTING and a second FINISHED",
         nullptr,
         [] {
             Lines l = pathway();
             l.insert(l.begin() + 1, "SO STARTING");
             l.push_back("SO FINISHED");
             return l;
         }(),
         {"SO E 135 2 SOCARD STARTING", "SO E 135 7 SOCARD FINISHED", "SO E 140 7 SOCARD SRCGROUP"},
         [] { EXPECT_EQ(KWCOUNT_SO(so_slot::FINISHED), 2); }},
        {"HOUREMIS marks hourly emissions",
         nullptr,
         pathway({"SO HOUREMIS hr.dat S1"}),
         {"SO E 500 4 HREMIS HOUREMIS"},  // the file does not exist
         [] { EXPECT_TRUE(HRLYEMIS); }},

        // Unit keywords.
        {"EMISUNIT with two output types changes nothing; CONCUNIT after it neither",
         [] {
             // Two output types make EMISUNIT fail with E158. The line still counts as given, so
             // the CONCUNIT after it gets E159 and factor 1 stays 0. DDEP without any deposition
             // data adds the two messages at FINISHED.
             CONC = DDEP = true;
             NUMOTYP = 2;
         },
         pathway({"SO EMISUNIT 1.0E6 GRAMS/SEC MICROGRAMS/M**3",
                  "SO CONCUNIT 1.0E3 GRAMS/SEC MILLIGRAMS/M**3"}),
         {"SO E 158 4 SOCARD ", "SO E 159 5 SOCARD CONCUNIT", "SO E 244 7 SOCARD DRYDEP",
          "SO E 242 7 SRCQA S1"},
         [] { EXPECT_EQ(EMIFAC(1), 0.0); }},
        {"EMISUNIT sets the single type; a second one is refused",
         one_type_conc,
         pathway({"SO EMISUNIT 1.0E3 kg/h milligrams/m**3", "SO EMISUNIT 5 X Y"}),
         {"SO E 135 5 SOCARD EMISUNIT"},
         [] {
             // The refused second line, with factor 5 and units X and Y, must leave no trace. A
             // repeated CONCUNIT behaves differently and does overwrite the first.
             EXPECT_EQ(EMIFAC(1), 1.0E3);
             EXPECT_EQ(rtrim(TYPEMISUNITS(1)), "KG/H");
             EXPECT_EQ(rtrim(TYPOUTUNITS(1)), "MILLIGRAMS/M**3");
             EXPECT_EQ(rtrim(TYPPERUNITS(1)), "MILLIGRAMS/M**3");
         }},
        {"EMISUNIT of a deposition type under ANNUAL gives the period label per year",
         [] {
             // The lines for PARTDIAM, MASSFRAX and PARTDENS supply the particle data that a
             // deposition type needs, so that FINISHED has nothing to report and only the unit
             // label is tested.
             DEPOS = DO_ANNUAL = true;
             NUMOTYP = 1;
         },
         pathway({"SO EMISUNIT 1.0 GRAMS/SEC grams/m**2", "SO PARTDIAM S1 1", "SO MASSFRAX S1 1",
                  "SO PARTDENS S1 1"}),
         {},
         [] { EXPECT_EQ(rtrim(TYPPERUNITS(1)), "grams/m**2/YR"); }},
        {"a second CONCUNIT is reported and still applied",
         one_type_conc,
         pathway({"SO CONCUNIT 1.0E6 GRAMS/SEC UG/M3", "SO CONCUNIT 1.0E3 grams/sec mg/m3"}),
         {"SO E 135 5 SOCARD CONCUNIT"},
         [] {
             EXPECT_EQ(EMIFAC(1), 1.0E3);
             EXPECT_EQ(rtrim(TYPEMISUNITS(1)), "GRAMS/SEC");
             EXPECT_EQ(rtrim(TYPPERUNITS(1)), "MG/M3");
         }},
        {"DEPOUNIT with CONC sets the deposition types only",
         [] {
             // The types are numbered in the order CONC, DDEP, WDEP, so deposition has slots 2 and
             // 3. METHOD_2 provides the particle data without which FINISHED would report errors.
             CONC = DDEP = WDEP = true;
             NUMOTYP = 3;
         },
         pathway({"SO DEPOUNIT 3600 GRAMS/SEC GRAMS/M**2", "SO METHOD_2 S1 0.5 1.0"}),
         {},
         [] {
             EXPECT_EQ(EMIFAC(1), 0.0);
             EXPECT_EQ(EMIFAC(2), 3600.0);
             EXPECT_EQ(EMIFAC(3), 3600.0);
             EXPECT_EQ(rtrim(TYPOUTUNITS(3)), "GRAMS/M**2");
             // One METHOD_2 line switches on dry and wet particle deposition, and both depletions
             // follow from them.
             EXPECT_TRUE(PARTDRYDEP && PARTWETDEP && DDPLETE && WETDPLT);
             EXPECT_TRUE(NONDFAULT);
             EXPECT_EQ(rtrim(MODELOPTS(1)), "NonDFAULT");
         }},
        {"DEPOUNIT with DDEP alone sets type 1; under ANNUAL per year, as typed",
         [] {
             // Without CONC the deposition type moves up to slot 1, so DEPOUNIT has to write there
             // instead of starting at slot 2.
             DDEP = DO_ANNUAL = true;
             NUMOTYP = 1;
         },
         pathway({"SO DEPOUNIT 1.0 GRAMS/SEC grams/m**2", "SO METHOD_2 S1 0.5 1.0"}),
         {},
         [] {
             EXPECT_EQ(EMIFAC(1), 1.0);
             // Both labels come from the same field: the output label is put in upper case, while
             // the period label keeps the typed case and gains /YR.
             EXPECT_EQ(rtrim(TYPOUTUNITS(1)), "GRAMS/M**2");
             EXPECT_EQ(rtrim(TYPPERUNITS(1)), "grams/m**2/YR");
         }},
        {"unit keyword field counts and factors",
         one_type_conc,
         pathway({"SO CONCUNIT", "SO CONCUNIT 1.0 A", "SO CONCUNIT 1.0 A B C", "SO CONCUNIT X A B",
                  "SO DEPOUNIT 1.0E5 A B"}),
         {"SO E 200 4 COUNIT CONCUNIT", "SO E 135 5 SOCARD CONCUNIT", "SO E 201 5 COUNIT CONCUNIT",
          "SO E 135 6 SOCARD CONCUNIT", "SO E 202 6 COUNIT CONCUNIT", "SO E 135 7 SOCARD CONCUNIT",
          "SO E 208 7 COUNIT CONCUNIT"},
         [] {
             EXPECT_EQ(EMIFAC(1), 0.0);
             // With CONC on, DEPOUNIT writes from slot 2 onwards, even though NUMOTYP is 1 here.
             EXPECT_EQ(EMIFAC(2), 1.0E5);
         }},
        {"ELEVUNIT after a source is refused and keeps the unit",
         nullptr,
         {"SO STARTING", "SO LOCATION S1 POINT 0 0 0", "SO ELEVUNIT FEET"},
         {"SO E 152 3 SOCARD SO"},
         [] { EXPECT_EQ(SOELEVUNIT, "METERS"); }},
        {"ELEVUNIT words and field counts",
         nullptr,
         {"SO STARTING", "SO ELEVUNIT", "SO ELEVUNIT FEET", "SO ELEVUNIT METERS",
          "SO ELEVUNIT YARDS"},
         {"SO E 200 2 SOELUN ElevUnit", "SO E 135 3 SOCARD ELEVUNIT", "SO E 135 4 SOCARD ELEVUNIT",
          "SO E 135 5 SOCARD ELEVUNIT"},
         [] { EXPECT_EQ(SOELEVUNIT, "METERS"); }},
        {"ELEVUNIT FEET before any source",
         nullptr,
         {"SO STARTING", "SO ELEVUNIT FEET"},
         {},
         [] { EXPECT_TRUE(text_eq(SOELEVUNIT, "FEET")); }},
        {"ELEVUNIT with a wrong word",
         nullptr,
         {"SO STARTING", "SO ELEVUNIT YARDS"},
         {"SO E 203 2 SOELUN SO_ELEV"},
         nullptr},
        {"BACKUNIT without BACKGRND",
         nullptr,
         pathway({"SO BACKUNIT PPB"}),
         {"SO E 193 6 SOCARD SO BACKGRND"},
         [] { EXPECT_EQ(rtrim(BGUNITS), "PPB"); }},
        {"BACKUNIT words, field counts and repeats",
         nullptr,
         pathway({"SO BACKGRND ANNUAL 1", "SO BACKUNIT PPT"}, {}),
         // The fixture counts no BACKGRND values, and no group takes the background.
         {"SO E 260 4 BACK_G NBF =     0", "SO E 203 5 BACK_U BackUnits",
          "SO W 317 7 SRCQA BACKGROUND"},
         [] { EXPECT_TRUE(is_blank(BGUNITS)); }},
        {"particle keywords need a source and values",
         nullptr,
         pathway({"SO PARTDIAM", "SO MASSFRAX S1"}),
         {"SO E 200 4 PARTDE PARTDIAM", "SO E 201 5 PARTDE MASSFRAX"},
         nullptr},

        // Deposition and depletion at FINISHED.
        {"PARTDIAM and MASSFRAX without PARTDENS leave particle deposition off",
         [] {
             // DDEP asks for dry deposition, so the incomplete particle data shows up as errors at
             // FINISHED: E244 for the run and E240 for the source.
             DDEP = true;
             NUMOTYP = 1;
         },
         pathway({"SO PARTDIAM S1 1", "SO MASSFRAX S1 1"}),
         {"SO E 244 7 SOCARD DRYDEP", "SO E 240 7 SRCQA S1"},
         [] { EXPECT_FALSE(PARTDRYDEP || PARTWETDEP || DDPLETE); }},
        {"GASDEPOS without GDSEASON: gas wet deposition and wet depletion only",
         nullptr,
         pathway({"SO GASDEPOS S1 1 1 1 1"}),
         {},
         [] {
             EXPECT_TRUE(GASWETDEP && WETDPLT && NONDFAULT);
             EXPECT_FALSE(GASDRYDEP || DDPLETE);
             // Slot 14 carries the dry depletion label and slot 15 the wet one, so only the latter
             // is filled here.
             EXPECT_TRUE(is_blank(MODELOPTS(14)));
             EXPECT_EQ(rtrim(MODELOPTS(15)), "WETDPLT");
         }},
        {"GASDEPOS with GDSEASON and GDLANUSE gives gas dry deposition",
         [] {
             // The CO pathway is not read in this test, so its keyword counts are set by hand to
             // look as if GDSEASON and GDLANUSE had been given.
             KWCOUNT_CO(18) = KWCOUNT_CO(20) = 1;
             ROMBERG = true;
         },
         pathway({"SO GASDEPOS S1 1 1 1 1"}),
         {},
         [] {
             EXPECT_TRUE(GASDRYDEP && DDPLETE);
             EXPECT_EQ(rtrim(MODELOPTS(14)), "ROMBERG");
         }},
        {"GASDEPVD with wet depletion",
         [] {
             DO_GASDEPVD = true;
             // Wet depletion is requested here without any deposition data, which gives E244 on
             // top of the E243 for its clash with GASDEPVD.
             WETDPLT_SEEN = true;
             AREADPLT = true;
         },
         pathway(),
         {"SO E 243 5 SOCARD GASDEPVD", "SO E 244 5 SOCARD WETDEP"},
         [] {
             // The labels are written even though the run has errors.
             EXPECT_EQ(rtrim(MODELOPTS(14)), "AREADPLT");
             EXPECT_EQ(rtrim(MODELOPTS(15)), "WETDPLT");
         }},
        {"NODRYDPLT and NOWETDPLT labels without deposition, and depletion without inputs",
         [] {
             NODRYDPLT_SEEN = NOWETDPLT_SEEN = true;
             WDEP = true;
         },
         pathway(),
         {"SO E 244 5 SOCARD WETDEP", "SO E 242 5 SRCQA S1"},
         [] {
             EXPECT_EQ(rtrim(MODELOPTS(14)), "NODRYDPLT");
             EXPECT_EQ(rtrim(MODELOPTS(15)), "NOWETDPLT");
         }},
        {"NODRYDPLT keeps dry depletion off with particle deposition",
         [] { NODRYDPLT_SEEN = true; },
         pathway({"SO METHOD_2 S1 0.5 1.0"}),
         {},
         [] {
             // METHOD_2 alone would also turn DDPLETE on, as in the DEPOUNIT case with CONC. Only
             // the dry side is held back, and wet depletion still follows.
             EXPECT_TRUE(PARTDRYDEP && WETDPLT);
             EXPECT_FALSE(DDPLETE);
         }},
    };
    return c;
}

// The parameter is an index into cases(), so inserting a row renumbers the tests after it.
class SoCardCases : public testing::SoTest, public ::testing::WithParamInterface<std::size_t> {
  protected:
    void TearDown() override {
        // The before callbacks set globals that outlive a test. A new case that sets an option
        // cleared neither here nor by the base class would carry it into the following cases.
        CONC = DEPOS = DDEP = WDEP = DFAULT = DO_ANNUAL = URBANOPT = DO_GASDEPVD = false;
        SoTest::TearDown();
    }
};

TEST_P(SoCardCases, RecordsTheExpectedMessagesAndState) {
    const Case& c = cases()[GetParam()];
    // The test name shows only the index, so a failure needs this trace to tell which row it
    // belongs to.
    SCOPED_TRACE(c.name);
    // Options must be in place before the first line is fed, because they decide how the lines are
    // handled. Calling an empty std::function would throw, hence the test for nullptr.
    if (c.before) c.before();
    feed(c.lines);
    // A mismatch does not end the test, so the state is still checked afterwards.
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

// The end of the range is exclusive and taken from the table, so a new row becomes a test without
// a change here.
INSTANTIATE_TEST_SUITE_P(SoPathway, SoCardCases, ::testing::Range<std::size_t>(0, cases().size()));

// A suite of its own is needed because googletest does not allow TEST_F and TEST_P to share a
// fixture class.
class SoCardTest : public testing::SoTest {};

TEST_F(SoCardTest, StartingResetsTheCountsAndTheFirstClearsKeyCounts) {
    // The test owns this table: it allocates it here, fills it with a non-zero value to make a
    // reset visible, and releases it at the end.
    KEYCOUNT.allocate(NSRC, 13);
    KEYCOUNT.fill(3);
    NUMSRC = ISRC = NUMGROUP = NFLATSRC = NURBSRC = NCAPSRC = 4;
    line("SO STARTING");
    // One sum covers six counters set to 4, so a single one that was not reset would give 4
    // instead of 0.
    EXPECT_EQ(NUMSRC + ISRC + NUMGROUP + NFLATSRC + NURBSRC + NCAPSRC, 0);
    // The last element is read to show that the clearing reaches the far end of the table.
    EXPECT_EQ(KEYCOUNT(NSRC, 13), 0);
    // The table is filled again so that a second clearing would show. A repeated STARTING must
    // leave the 3s alone, or it would wipe the value counts gathered since the first one.
    KEYCOUNT.fill(3);
    line("SO STARTING");
    EXPECT_EQ(KEYCOUNT(1, 1), 3);
    KEYCOUNT.deallocate();
}

}  // namespace
}  // namespace korvan
