// The CO pathway: dispatcher, finishing checks and the keyword handlers for
// model options, titles, averaging periods, decay, urban areas and low wind.
#include "input/coset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "main/summary.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {
namespace {

using testing::file_lines;

using Lines = std::vector<std::string>;

using testing::brief;

// CO lines fed one by one to COCARD, with the model state of a fresh run:
// limits of NSRC 3, NREC 4, NAVE 4, NTYP 4, NURB 2, NO3F 4 and their arrays.
class CoTest : public testing::MessageFileTest {
  protected:
    // Tests that walk a table of rows call SetUp and TearDown by hand between the rows, so
    // whatever a row depends on has to be put in place here and not inherited from the row before.
    // The base class part runs first here and last in TearDown.
    void SetUp() override {
        MessageFileTest::SetUp();
        LOCB_START = 1;
        LOCB_KEEP = false;
        // The counts are how the pathway remembers which keywords came before. Left over from an
        // earlier row, they would make the first TITLEONE or MODELOPT of the next row look like a
        // repeat.
        KWCOUNT_CO.fill(0);
        // Pre-scan decisions.
        EVENTRUN = OLM = PVMRM = PSDCREDIT = false;
        MULTURBAN = URBANSEEN = URBSRCALL = false;
        SVMIN_GIVEN = WSMIN_GIVEN = FRANMAX_GIVEN = false;
        NAREASRC = NLINESRC = NPITSRC = 0;
        FILEFORM_OPT = "FIX";
        // The limits come before the allocations because the arrays take their sizes from them.
        // Several cases rely on these small numbers: a fifth averaging period, a third urban area
        // or a fifth ozone value is one too many.
        NSRC = 3;
        NREC = 4;
        NAVE = 4;
        NTYP = 4;
        NURB = 2;
        NO3F = 4;
        AVELEN.allocate(NAVE);
        AVELBL.allocate(5, NAVE);
        TYPLABEL.allocate(4, 6, NTYP);
        TYPNAME.allocate(5, NTYP);
        TYPEMISUNITS.allocate(40, NTYP);
        TYPOUTUNITS.allocate(40, NTYP);
        TYPPERUNITS.allocate(40, NTYP);
        EMIFAC.allocate(NTYP);
        URBID.allocate(8, NURB);
        UANAME.allocate(200, NURB);
        UAPOP.allocate(NURB);
        UAZ0.allocate(NURB);
        ZFLAG.allocate(NREC);
        NO2_RATIO.allocate(NSRC);
        O3TABLE.allocate(NO3F);
        // VARINI runs once the arrays exist and before the assignments below, which overwrite
        // whatever it put in those variables. Moving it further down could undo them.
        VARINI();
        // Values the defaults leave to their keywords.
        NUMAVPER = NUMOTYP = 0;
        HALFLIFE = 0.0;
        FLATSRCS = ROMBERG = false;
        URBIDX = NURBAREAS = 0;
        // These three are the low-wind values expected wherever no option or keyword changes them.
        // For example LOW_WIND 0.4 under LOWWIND1 changes SVMIN and leaves WSMIN at 0.2828 and
        // FRANMAX at 1.0.
        SVMIN = 0.2;
        WSMIN = 0.2828;
        FRANMAX = 1.0;
        NO3VAL = 0;
        O3VUNITS.assign(200, ' ');
        INITFILE_NAME.assign(200, ' ');
        MODELOPTS.fill("");
    }
    // The pre-scan flags are cleared here as well as in SetUp because they are shared by the whole
    // test program, and a test of another fixture may run next.
    void TearDown() override {
        for (auto* a :
             {&AVELBL, &TYPNAME, &TYPEMISUNITS, &TYPOUTUNITS, &TYPPERUNITS, &URBID, &UANAME})
            a->deallocate();
        TYPLABEL.deallocate();
        AVELEN.deallocate();
        for (auto* a : {&EMIFAC, &UAPOP, &UAZ0, &ZFLAG, &NO2_RATIO, &O3TABLE}) a->deallocate();
        NSRC = NREC = NAVE = NTYP = NURB = NO3F = 0;
        EVENTRUN = OLM = PVMRM = PSDCREDIT = false;
        MULTURBAN = URBANSEEN = URBSRCALL = false;
        SVMIN_GIVEN = WSMIN_GIVEN = FRANMAX_GIVEN = false;
        NAREASRC = 0;
        DO_GASDEPVD = USEO3VAL = DO_MULTYEAR = false;
        MessageFileTest::TearDown();
    }

    // Splits one line and hands it to COCARD as the next line of the runstream.
    void line(const std::string& text) {
        testing::next_runstream_line(text, "CO");
        COCARD();
    }
    void feed(const Lines& lines) {
        for (const auto& l : lines) line(l);
    }
};

// A CO pathway with the mandatory keywords (lines 1 to 6), the extra lines
// from line 7 on, and FINISHED.
Lines pathway(const std::string& modelopt, const std::string& avertime, const std::string& pollut,
              const Lines& extra = {}) {
    Lines l = {"CO STARTING",
               "CO TITLEONE A title",
               "CO MODELOPT " + modelopt,
               "CO AVERTIME " + avertime,
               "CO POLLUTID " + pollut,
               "CO RUNORNOT RUN"};
    l.insert(l.end(), extra.begin(), extra.end());
    l.push_back("CO FINISHED");
    return l;
}

// ---- Dispatcher and finishing checks -----------------------------------------

struct Case {
    // The name is shown through SCOPED_TRACE when a case fails, since the gtest name holds just an
    // index.
    const char* name;
    std::function<void()> before;  // pre-scan decisions of the runstream
    Lines lines;
    // The list is compared as a whole, so the order and number of messages count, and an empty
    // list means that no message may appear. An entry reads pathway, type, code, line, routine and
    // detail, as in "CO E 135 7 COCARD TITLEONE".
    Lines messages;
    std::function<void()> check;  // the stored settings
};

// The table is built on the first call and then kept, so the instantiation that asks for its size
// and the test body that takes a row by index see the same data whichever comes first.
const std::vector<Case>& dispatch_cases() {
    static const std::vector<Case> c = {
        {"only STARTING and FINISHED: five E130 in order",
         nullptr,
         {"CO STARTING", "CO FINISHED"},
         {"CO E 130 2 COCARD TITLEONE", "CO E 130 2 COCARD MODELOPT", "CO E 130 2 COCARD AVERTIME",
          "CO E 130 2 COCARD POLLUTID", "CO E 130 2 COCARD RUNORNOT"},
         nullptr},
        {"the smallest correct pathway",
         nullptr,
         pathway("CONC FLAT", "1 PERIOD", "OTHER"),
         {},
         [] {
             EXPECT_TRUE(RUN);
             // The pollutant name is held in a field of eight characters, so OTHER is compared
             // with three trailing blanks.
             EXPECT_EQ(POLLUTID, "OTHER   ");
             // Slot 50 counts FINISHED. The repeated FINISHED case at the end of the table expects
             // 2 there, which shows that a line refused with E 135 is counted too.
             EXPECT_EQ(KWCOUNT_CO(50), 1);
             EXPECT_TRUE(PWAYDONE);
             EXPECT_TRUE(PWAYOPEN);
         }},
        {"a second TITLEONE is refused and the first title kept",
         nullptr,
         pathway("CONC", "1", "OTHER", {"CO TITLEONE Another"}),
         {"CO E 135 7 COCARD TITLEONE"},
         [] { EXPECT_EQ(rtrim(TITLEONE), "A title"); }},
        {"URBANOPT and O3VALUES repeat without E135",
         [] {
             // Both flags are needed. MULTURBAN makes the first field of URBANOPT an area name, so
             // U1 and U2 become two areas, and OLM admits O3VALUES, which otherwise ends in E 142.
             // The two lines of two values then fill the four places of the ozone table exactly.
             MULTURBAN = true;
             OLM = true;
         },
         pathway("CONC", "1", "NO2",
                 {"CO URBANOPT U1 50000", "CO URBANOPT U2 60000", "CO O3VALUES SEASON 40 40",
                  "CO O3VALUES SEASON 40 40"}),
         {},
         [] {
             EXPECT_EQ(NURBAREAS, 2);
             EXPECT_EQ(KWCOUNT_CO(23), 2);
             EXPECT_EQ(KWCOUNT_CO(25), 2);
         }},
        {"DCAYCOEF after HALFLIFE is ignored",
         nullptr,
         pathway("CONC", "1", "OTHER", {"CO HALFLIFE 14400", "CO DCAYCOEF 0.5"}),
         {"CO W 155 8 COCARD DCAYCOEF"},
         [] {
             // The coefficient is 0.693 divided by the half-life: 0.693 / 14400 is about 4.81E-05.
             // The later value 0.5 must not replace it, and the ignored DCAYCOEF line leaves its
             // count at 0.
             EXPECT_DOUBLE_EQ(DCAYCOEF, 0.693 / 14400.0);
             EXPECT_EQ(KWCOUNT_CO(8), 0);
         }},
        {"HALFLIFE before POLLUTID gives E140 and is still processed",
         nullptr,
         {"CO STARTING", "CO MODELOPT CONC", "CO HALFLIFE 100"},
         {"CO E 140 3 COCARD HALFLIFE"},
         [] { EXPECT_DOUBLE_EQ(DCAYCOEF, 0.00693); }},
        {"a second HALFLIFE is E135",
         nullptr,
         {"CO STARTING", "CO MODELOPT CONC", "CO POLLUTID OTHER", "CO HALFLIFE 100",
          "CO HALFLIFE 200"},
         {"CO E 135 5 COCARD HALFLIFE"},
         [] { EXPECT_EQ(HALFLIFE, 100.0); }},
        {"URBANOPT before MODELOPT gives E140 and is still processed",
         nullptr,
         {"CO STARTING", "CO URBANOPT 50000"},
         {"CO E 140 2 COCARD URBANOPT"},
         [] { EXPECT_EQ(UAPOP(1), 50000.0); }},
        {"restart keywords are not CO keywords in an event run",
         [] { EVENTRUN = true; },
         {"CO STARTING", "CO SAVEFILE", "CO EVENTFIL", "CO INITFILE", "CO MULTYEAR X"},
         {"CO E 110 2 COCARD SAVEFILE", "CO E 110 3 COCARD EVENTFIL", "CO E 110 4 COCARD INITFILE",
          "CO E 110 5 COCARD MULTYEAR"},
         [] {
             // In an event run these keywords are turned away with E 110 as if unknown, so the
             // count stays 0 and the restart flag stays off.
             EXPECT_EQ(KWCOUNT_CO(14), 0);
             EXPECT_FALSE(DO_INITFILE);
         }},
        {"EVENTFIL with PSDCREDIT",
         [] { PSDCREDIT = true; },
         {"CO EVENTFIL too many parameters"},
         {"CO W 147 1 COCARD EVENTFIL", "CO E 202 1 EVNTFL EVENTFIL"},
         nullptr},
        {"an unknown keyword",
         nullptr,
         {"CO STARTING", "CO ELEVUNIT METERS"},
         {"CO E 110 2 COCARD ELEVUNIT"},
         nullptr},
        {"FLAGPOLE with a height sets every receptor",
         nullptr,
         {"CO FLAGPOLE 2.5"},
         {},
         [] {
             EXPECT_TRUE(FLAGPOLE);
             // One height on the line is spread over the whole receptor array, here NREC = 4
             // values of 2.5.
             for (double z : ZFLAG) EXPECT_EQ(z, 2.5);
         }},
        {"FLAGPOLE alone",
         nullptr,
         {"CO FLAGPOLE"},
         {"CO W 205 1 FLAGDF ZFLAG=0."},
         [] {
             EXPECT_TRUE(FLAGPOLE);
             for (double z : ZFLAG) EXPECT_EQ(z, 0.0);
         }},
        {"FLAGPOLE negative",
         nullptr,
         {"CO FLAGPOLE -1"},
         {"CO E 209 1 FLAGDF ZFLAG"},
         [] { EXPECT_EQ(ZFLAG(1), 0.0); }},
        {"FLAGPOLE not a number",
         nullptr,
         {"CO FLAGPOLE X"},
         {"CO E 208 1 FLAGDF FLAGPOLE", "CO E 203 1 FLAGDF FLAGPOLE"},
         nullptr},
        {"FLAGPOLE with two heights",
         nullptr,
         {"CO FLAGPOLE 1 2"},
         {"CO E 202 1 FLAGDF FLAGPOLE"},
         nullptr},
        {"POLLUTID keeps eight characters",
         nullptr,
         {"CO POLLUTID pm2.5xyzw"},
         {},
         [] { EXPECT_EQ(POLLUTID, "PM2.5XYZ"); }},
        {"POLLUTID without and with too many",
         nullptr,
         {"CO POLLUTID", "CO TITLETWO", "CO POLLUTID"},
         {"CO E 200 1 POLLID POLLUTID", "CO W 200 2 TITLES TITLETWO", "CO E 135 3 COCARD POLLUTID"},
         nullptr},
        {"INITFILE without a name reads SAVE.FIL",
         nullptr,
         {"CO INITFILE"},
         {"CO W 207 1 INITFL INITFILE"},
         [] {
             // A bare INITFILE is a warning and not an error: the restart is switched on and the
             // file name falls back to SAVE.FIL.
             EXPECT_TRUE(DO_INITFILE);
             EXPECT_EQ(rtrim(INITFILE_NAME), "SAVE.FIL");
         }},
        {"INITFILE keeps the name as typed",
         nullptr,
         {"CO INITFILE Run1/Init.Fil"},
         {},
         [] { EXPECT_EQ(rtrim(INITFILE_NAME), "Run1/Init.Fil"); }},
        {"INITFILE after MULTYEAR",
         [] { DO_MULTYEAR = true; },
         {"CO INITFILE x.fil"},
         {"CO E 145 1 INITFL INITFILE"},
         [] { EXPECT_FALSE(DO_INITFILE); }},
        {"a file name over 200 characters",
         nullptr,
         {"CO ERRORFIL " + std::string(201, 'f')},
         {"CO E 291 1 ERRFIL 200"},
         [] {
             // The name is 201 characters, one more than fits. It is left blank instead of being
             // cut to 200, unlike a long title, while the option itself still counts as requested.
             EXPECT_TRUE(DO_ERRORFIL);
             EXPECT_TRUE(is_blank(ERRORFIL_NAME));
         }},
        {"ozone and NO2 keywords need OLM or PVMRM",
         nullptr,
         {"CO OZONEVAL 40", "CO O3VALUES ANNUAL 40", "CO OZONEFIL o3.dat", "CO OZONUNIT PPB",
          "CO NO2STACK 0.5", "CO NO2EQUIL 0.9"},
         {"CO E 142 1 COCARD OZONEVAL", "CO E 142 2 COCARD O3VALUES", "CO E 142 3 COCARD OZONEFIL",
          "CO E 142 4 COCARD OZONUNIT", "CO E 142 5 COCARD NO2STACK", "CO E 142 6 COCARD NO2EQUIL"},
         nullptr},
        {"LOW_WIND needs a low-wind option",
         nullptr,
         {"CO LOW_WIND 0.4"},
         {"CO E 111 1 COCARD LOW_WIND"},
         [] { EXPECT_EQ(SVMIN, 0.2); }},
        {"OLM without any ozone input and for SO2",
         [] { OLM = true; },
         pathway("CONC", "1", "SO2"),
         {"CO E 283 7 COCARD OLM", "CO E 284 7 COCARD NO2"},
         [] {
             // Without NO2STACK the per-source ratios are expected to hold -9.0 after the
             // finishing checks. The NO2STACK case further down is the counterpart, where 0.5 has
             // to survive the same checks.
             for (double r : NO2_RATIO) EXPECT_EQ(r, -9.0);
         }},
        {"PVMRM with both OZONEVAL and O3VALUES",
         [] { PVMRM = true; },
         pathway("CONC", "1", "NO2", {"CO OZONEVAL 40", "CO O3VALUES SEASON 4*40"}),
         {"CO W 148 9 COCARD for PVMRM"},
         nullptr},
        {"OZONUNIT without O3VALUES",
         [] { OLM = true; },
         pathway("CONC", "1", "NO2", {"CO OZONEFIL o3.dat", "CO OZONUNIT PPM"}),
         {"CO E 500 7 O3FIL OZONEFIL", "CO E 193 9 COCARD CO O3VALUES"},  // no such file
         nullptr},
        {"NO2STACK given keeps the in-stack ratios",
         [] {
             // The ratios are filled beforehand with the same 0.5 that the NO2STACK line carries,
             // so if the finishing checks put another value over them the comparison with 0.5
             // fails.
             OLM = true;
             NO2_RATIO.fill(0.5);
         },
         pathway("CONC", "1", "NO2", {"CO OZONEVAL 40", "CO NO2STACK 0.5"}),
         {},
         [] { EXPECT_EQ(NO2_RATIO(1), 0.5); }},
        {"too few O3VALUES",
         [] {
             // This sets by hand the state after three ozone values have been read into a table of
             // four. At FINISHED 3 is less than NO3F = 4, which gives E 261. The OZONEVAL line
             // supplies an ozone input, so that E 283 does not join in, and the units, not given
             // by OZONUNIT, end up as PPB.
             OLM = true;
             USEO3VAL = true;
             NO3VAL = 3;
         },
         pathway("CONC", "1", "NO2", {"CO OZONEVAL 40"}),
         {"CO E 261 8 COCARD NO3F=     4"},
         [] { EXPECT_EQ(rtrim(O3VUNITS), "PPB"); }},
        {"SCREEN with a 3-hour period",
         nullptr,
         pathway("CONC SCREEN", "3", "OTHER"),
         {"CO E 295 7 COCARD 1h Only"},
         nullptr},
        {"SCREEN with 1-hour and PERIOD",
         nullptr,
         pathway("CONC SCREEN", "1 PERIOD", "OTHER"),
         {"CO E 295 7 COCARD 1h Only"},
         nullptr},
        {"SCREEN with no short-term period",
         nullptr,
         pathway("CONC SCREEN", "ANNUAL", "OTHER"),
         {"CO E 295 7 COCARD 1h Only"},
         nullptr},
        {"SCREEN with PERIOD only",
         nullptr,
         pathway("CONC SCREEN", "PERIOD", "OTHER"),
         {"CO E 295 7 COCARD 1h Only", "CO E 295 7 COCARD 1h Only"},
         nullptr},
        {"gas deposition keywords under DFAULT",
         nullptr,
         pathway("DFAULT CONC", "1", "OTHER",
                 {"CO GASDEPVD 0.01", "CO GDSEASON 1", "CO GDLANUSE 1", "CO GASDEPDF 1 1 1"}),
         {"CO E 196 11 COCARD GDSEASON", "CO E 196 11 COCARD GASDEPDF",
          "CO E 196 11 COCARD GDLANUSE", "CO E 196 11 COCARD GASDEPVD",
          "CO E 195 11 COCARD GDSEASON", "CO E 195 11 COCARD GASDEPDF",
          "CO E 195 11 COCARD GDLANUSE"},
         [] { EXPECT_FALSE(NONDFAULT); }},
        {"a gas deposition keyword is a non-default option",
         nullptr,
         pathway("CONC", "1", "OTHER", {"CO GDSEASON 1"}),
         {},
         [] { EXPECT_TRUE(NONDFAULT); }},
        {"GASDEPVD with wet deposition and other gas keywords",
         [] { DO_GASDEPVD = true; },
         pathway("CONC DEPOS", "1", "OTHER", {"CO GDLANUSE 1", "CO GDSEASON 1"}),
         {"CO E 243 9 COCARD GASDEPVD", "CO E 195 9 COCARD GDSEASON", "CO E 195 9 COCARD GDLANUSE"},
         nullptr},
        {"SCIM with short-term averages, PERIOD and DEPOS",
         nullptr,
         pathway("CONC DEPOS SCIM", "1 PERIOD", "OTHER"),
         {"CO E 154 7 COCARD ST AVES", "CO E 154 7 COCARD PERIOD", "CO W 156 7 COCARD DEPOS"},
         [] {
             // SCIM takes DEPOS out after MODELOPT had accepted it. The type count drops from 2 to
             // 1, and the file format has to follow, because its number of value columns depends
             // on the count.
             EXPECT_FALSE(DEPOS);
             EXPECT_EQ(NUMOTYP, 1);
             EXPECT_EQ(rtrim(TYPNAME(1)), "CONC");
             EXPECT_EQ(rtrim(FMT_POSTFILE), FMT_POSTFILE_FIX);
         }},
        {"SCIM drops DEPOS and keeps the later types in order",
         nullptr,
         pathway("CONC DEPOS DDEP SCIM", "ANNUAL", "OTHER"),
         {"CO W 156 7 COCARD DEPOS"},
         [] {
             // Taking DEPOS out of CONC, DEPOS, DDEP moves DDEP from slot 3 to slot 2. Its name,
             // labels and units must move together, or the values of one type would be printed
             // under the heading of another. The format starts with "(4(" because two columns are
             // added to the two types that are left.
             EXPECT_EQ(NUMOTYP, 2);
             EXPECT_EQ(rtrim(TYPNAME(2)), "DDEP");
             EXPECT_EQ(TYPLABEL(4, 2), "SITI");
             EXPECT_EQ(rtrim(TYPPERUNITS(2)), "GRAMS/M**2/YR");
             EXPECT_EQ(FMT_POSTFILE.substr(0, 3), "(4(");
         }},
        {"ANNUAL gives deposition per year",
         nullptr,
         pathway("CONC DDEP WDEP", "ANNUAL", "OTHER"),
         {},
         [] {
             // The finishing checks append "/YR" to the period units of the deposition types when
             // ANNUAL is selected. Concentration is unchanged, and so are the units for the
             // short-term output in TYPOUTUNITS.
             EXPECT_EQ(rtrim(TYPPERUNITS(1)), "MICROGRAMS/M**3");
             EXPECT_EQ(rtrim(TYPPERUNITS(2)), "GRAMS/M**2/YR");
             EXPECT_EQ(rtrim(TYPPERUNITS(3)), "GRAMS/M**2/YR");
             EXPECT_EQ(rtrim(TYPOUTUNITS(2)), "GRAMS/M**2");
         }},
        {"a repeated FINISHED",
         nullptr,
         {"CO STARTING", "CO STARTING", "CO FINISHED", "CO FINISHED"},
         {"CO E 135 2 COCARD STARTING", "CO E 130 3 COCARD TITLEONE", "CO E 130 3 COCARD MODELOPT",
          "CO E 130 3 COCARD AVERTIME", "CO E 130 3 COCARD POLLUTID", "CO E 130 3 COCARD RUNORNOT",
          "CO E 135 4 COCARD FINISHED"},
         [] { EXPECT_EQ(KWCOUNT_CO(50), 2); }},
    };
    return c;
}

// The parameter is an index into dispatch_cases(), so gtest shows a failing case by its position
// in the table, counted from 0. Inserting a row shifts the numbers of the rows after it.
class DispatchCases : public CoTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DispatchCases, MessagesAndSettings) {
    const Case& c = dispatch_cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // The pre-scan decisions are applied after SetUp has cleared the flags and before the first
    // line is read, since COCARD consults them while it handles the lines.
    if (c.before) c.before();
    feed(c.lines);
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

// Range leaves out its upper end, so the indexes run from 0 to size - 1 and a row added to the
// table becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Co, DispatchCases,
                         ::testing::Range<std::size_t>(0, dispatch_cases().size()));

TEST_F(CoTest, StartingResetsTheUrbanAreaIndex) {
    // SetUp leaves the index at 0, which would hide a STARTING that does nothing, so it is first
    // moved to 3.
    URBIDX = 3;
    line("CO STARTING");
    EXPECT_EQ(URBIDX, 0);
    EXPECT_TRUE(PWAYOPEN);
}

// ---- Special processing of PM2.5, NO2 and SO2 ---------------------------------

struct Special {
    const char* pollutant;
    const char* modelopt;
    const char* avertime;
    // This sets DO_MULTYEAR directly, as no MULTYEAR line is fed, so the pathway keeps its seven
    // lines in each row.
    bool multyear;
    bool event;
    Lines messages;  // details of the FINISHED messages, "T CODE detail"
    // These are the flags expected after FINISHED. No row has more than one of them true, and a
    // row with none true also expects the ordinary plot file format.
    bool pm25, no2, so2;
};

// The rows show which findings end the special processing. W 361, a missing MULTYEAR, leaves it
// on: NO2 with "1 PERIOD" keeps NO2_1HR. Codes 362 and 363, an unsuited period or check option,
// switch it off: NO2 with "1 3" loses it. SCREEN, an event run, or SO2 without a 1-hour period end
// it with no message. With MULTYEAR set, NO2 keeps the flag for "1 PERIOD" but silently loses it
// for "1 ANNUAL".
const std::vector<Special>& special_cases() {
    static const std::vector<Special> c = {
        {"PM25", "CONC", "24 ANNUAL", false, false, {}, true, false, false},
        {"PM-2.5", "CONC", "ANNUAL", false, false, {}, true, false, false},
        {"PM2.5", "CONC", "24 PERIOD", false, false, {"E 363 PERIOD Ave"}, false, false, false},
        {"PM-25", "CONC", "1 24", false, false, {"E 363 1-hr Ave"}, false, false, false},
        {"PM25", "CONC NOCHKD", "24", false, false, {"W 363 NOCHKD"}, false, false, false},
        {"PM25", "CONC WARNCHKD", "24", false, false, {"W 363 WARNCHKD"}, false, false, false},
        {"PM25", "CONC SCREEN", "1", false, false, {}, false, false, false},
        {"PM25", "CONC", "24", false, true, {}, false, false, false},
        {"NO2", "CONC", "1", false, false, {}, false, true, false},
        {"NO2", "CONC", "1 PERIOD", false, false, {"W 361 MULTYEAR Opt"}, false, true, false},
        {"NO2", "CONC", "1 PERIOD", true, false, {}, false, true, false},
        {"NO2", "CONC", "1 ANNUAL", true, false, {}, false, false, false},
        {"NO2",
         "CONC",
         "1 3 PERIOD",
         false,
         false,
         {"W 361 MULTYEAR Opt", "W 362 3-hr Ave"},
         false,
         false,
         false},
        {"NO2", "CONC", "1 3", false, false, {"W 362 3-hr Ave"}, false, false, false},
        {"NO2", "CONC", "3", false, false, {"W 362 3-hr Ave"}, false, false, false},
        {"NO2", "CONC", "ANNUAL", false, false, {}, false, false, false},
        {"NO2", "CONC NOCHKD", "1", false, false, {"W 362 NOCHKD"}, false, false, false},
        {"NO2", "CONC NOCHKD", "1 ANNUAL", true, false, {}, false, false, false},
        {"NO2", "CONC SCREEN", "1", false, false, {}, false, false, false},
        {"NO2", "CONC", "1", false, true, {}, false, false, false},
        {"SO2", "CONC", "1", false, false, {}, false, false, true},
        {"SO2", "CONC", "1 ANNUAL", false, false, {"W 361 MULTYEAR Opt"}, false, false, true},
        {"SO2", "CONC", "3", false, false, {}, false, false, false},
        {"SO2", "CONC", "3 24 PERIOD", false, false, {}, false, false, false},
        {"SO2",
         "CONC",
         "1 3 24 PERIOD",
         false,
         false,
         {"W 361 MULTYEAR Opt", "W 362 3-hr Ave", "W 362 24-hr Ave"},
         false,
         false,
         false},
        {"SO2", "CONC WARNCHKD", "1", false, false, {"W 362 WARNCHKD"}, false, false, false},
        {"OTHER", "CONC", "1", false, false, {}, false, false, false},
    };
    return c;
}

class SpecialCases : public CoTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SpecialCases, FlagsAndMessages) {
    const Special& c = special_cases()[GetParam()];
    SCOPED_TRACE(std::string(c.pollutant) + " / " + c.modelopt + " / " + c.avertime +
                 (c.multyear ? " / MULTYEAR" : "") + (c.event ? " / event run" : ""));
    // Both flags must be set before the lines are fed, because the decision about special
    // processing falls at FINISHED and depends on them.
    DO_MULTYEAR = c.multyear;
    EVENTRUN = c.event;
    feed(pathway(c.modelopt, c.avertime, c.pollutant));
    Lines got;
    for (const auto& r : records()) {
        const std::string b = brief(r);
        EXPECT_EQ(b.substr(0, 2), "CO");
        EXPECT_NE(b.find(" 7 COCARD "), std::string::npos) << b;
        // From "CO E 363 7 COCARD ..." the six characters at offset 3 are "E 363 ". The detail is
        // cut from the raw record, where it fills twelve columns from offset 74, which together
        // gives "E 363 PERIOD Ave".
        got.push_back(b.substr(3, 6) + std::string(trim(r.substr(74, 12))));
    }
    EXPECT_EQ(got, c.messages);
    EXPECT_EQ(PM25_24H, c.pm25);
    EXPECT_EQ(NO2_1HR, c.no2);
    EXPECT_EQ(SO2_1HR, c.so2);
    const bool special = c.pm25 || c.no2 || c.so2;
    // The special format ends in a group repeated up to ten times. By the Fortran format rules the
    // colon in it stops the output once the values run out, so a run with fewer than ten values
    // prints no empty remainder.
    EXPECT_EQ(rtrim(FMT_PLOTFILE),
              special ? "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))"
                      : FMT_PLOTFILE_FIX);
}

INSTANTIATE_TEST_SUITE_P(Co, SpecialCases,
                         ::testing::Range<std::size_t>(0, special_cases().size()));

TEST_F(CoTest, SpecialPlotFileHasOneValueColumnPerOutputType) {
    feed(pathway("CONC DDEP", "1", "NO2"));
    EXPECT_TRUE(NO2_1HR);
    // Two output types give a repeat count of 4 where the single type of the rows above gives 3,
    // as the format opens with two further columns of the same shape. The ten-fold group stays as
    // it is.
    EXPECT_EQ(rtrim(FMT_PLOTFILE),
              "(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))");
}

// ---- Option labels -------------------------------------------------------------

TEST_F(CoTest, OptionLabelsOfANonDefaultRunInThePageHeader) {
    // This must precede MODELOPT. It marks a low-wind value as given by the user, which turns the
    // label in slot 21 from "LW2" into "LW2w/Mods".
    SVMIN_GIVEN = true;
    feed(pathway("CONC DDEP FLAT ELEV NOCHKD FASTALL BETA LOWWIND2 NOURBTRAN VECTORWS", "1",
                 "OTHER", {"CO FLAGPOLE"}));
    // A label belongs to a fixed slot, and an option that is not selected leaves its slot blank
    // instead of closing the gap. The list holds 23 entries and is read by slot number minus 1, so
    // it has to grow with NMODELOPTS, or the loops below would read past its end.
    const std::vector<std::string> expect = {
        "NonDFAULT", "CONC",      "",          "DDEP",     "",        "FLAT and",
        "ELEV",      "FLGPOL",    "",          "NOCHKD",   "FASTALL", "",
        "",          "NODRYDPLT", "NOWETDPLT", "",         "",        "",
        "BETA",      "NoUrbTran", "LW2w/Mods", "VectorWS", ""};
    for (int i = 1; i <= NMODELOPTS; ++i) {
        EXPECT_EQ(MODELOPTS(i).size(), 9u);
        EXPECT_EQ(rtrim(MODELOPTS(i)), expect[static_cast<std::size_t>(i - 1)]) << "slot " << i;
    }
    // The comparison above trims trailing blanks, so this one pins the full nine characters: "FLAT
    // and" plus the blank that separates it from ELEV in the next slot.
    EXPECT_EQ(MODELOPTS(6), "FLAT and ");

    const std::string path = temp_path("hdr");
    ASSERT_TRUE(unit(60).open(path, OpenMode::Replace));
    HEADER(60);
    // The unit is closed before the file is read back, so that the lines written by HEADER have
    // reached the file.
    unit(60).close();
    const auto l = file_lines(path);
    std::filesystem::remove(path);
    ASSERT_EQ(l.size(), 3u);
    std::string line4 = " **MODELOPTs: ";
    std::string line5 = "    ";
    // Each label takes one blank and nine columns. The first 11 follow the MODELOPTs heading and
    // the other 12 go to the next line after four blanks, so blank slots still take up their
    // width. The two strings are compared with the second and third lines of the file.
    for (int i = 1; i <= NMODELOPTS; ++i)
        (i <= 11 ? line4 : line5) += " " + fixed(expect[static_cast<std::size_t>(i - 1)], 9);
    EXPECT_EQ(rtrim(l[1]), rtrim(line4));
    EXPECT_EQ(rtrim(l[2]), rtrim(line5));
    EXPECT_NE(l[1].find(" NonDFAULT CONC "), std::string::npos);
}

TEST_F(CoTest, OptionLabelsOfOtherSelections) {
    struct Labels {
        const char* modelopt;
        std::function<void()> before;
        // Just the slots named in a row are checked; what the other slots hold is left open.
        std::vector<std::pair<int, const char*>> slots;
    };
    const std::vector<Labels> cases = {
        {"DFAULT CONC", nullptr, {{1, "RegDFAULT"}, {6, ""}, {7, "ELEV"}, {19, ""}}},
        {"CONC FLAT", nullptr, {{1, "NonDFAULT"}, {6, "FLAT"}, {7, ""}}},
        {"CONC DEPOS WDEP WARNCHKD FASTAREA NOSTD",
         nullptr,
         {{3, "DEPOS"}, {5, "WDEP"}, {9, "NOSTD"}, {10, "WARNCHKD"}, {11, "FASTAREA"}}},
        {"CONC NOWARN AREADPLT WETDPLT",
         nullptr,
         {{11, "NOWARN"}, {14, "AREADPLT"}, {15, "WETDPLT"}}},
        {"CONC ROMBERG", nullptr, {{14, "ROMBERG"}}},
        {"CONC DRYDPLT SCREEN", nullptr, {{12, "SCREEN"}, {14, "DRYDPLT"}, {10, "NOCHKD"}}},
        {"CONC PVMRM", [] { DO_MULTYEAR = true; }, {{13, "MULTYR"}, {17, "PVMRM"}}},
        {"CONC OLM SCIM", nullptr, {{16, "SCIM"}, {17, "OLM"}}},
        {"CONC BETA PVMRM PSDCREDIT", nullptr, {{18, "PSDCREDIT"}, {19, "BETA"}}},
        {"CONC BETA LOWWIND1", nullptr, {{21, "LW1"}}},
        {"CONC BETA LOWWIND1", [] { WSMIN_GIVEN = true; }, {{21, "LW1w/Mods"}}},
        {"CONC BETA LOWWIND2", nullptr, {{21, "LW2"}}},
        {"CONC BETA LOWWIND2", [] { FRANMAX_GIVEN = true; }, {{21, "LW2w/Mods"}}},
        {"CONC", [] { ADJ_U = true; }, {{23, "ADJ_U*"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelopt);
        // gtest has already run SetUp for this test, so the first row starts by taking that state
        // down. The state of the last row is then left for the TearDown that gtest calls itself.
        TearDown();
        SetUp();
        if (c.before) c.before();
        // The messages are not compared here, so the PVMRM and OLM rows may go without the ozone
        // input that the finishing checks ask for.
        feed(pathway(c.modelopt, "ANNUAL", "NO2"));
        for (const auto& [slot, label] : c.slots) EXPECT_EQ(rtrim(MODELOPTS(slot)), label) << slot;
    }
    // Neither the assignments in SetUp nor TearDown name ADJ_U, so the test clears the flag it
    // set. Its row stands last in the table and therefore cannot affect another row.
    ADJ_U = false;
}

// ---- MODELOPT ------------------------------------------------------------------

struct ModCase {
    const char* words;  // the MODELOPT fields
    std::function<void()> before;
    Lines messages;  // "T CODE detail" of MODOPT's messages
    std::function<void()> check;
};

// Where two words exclude each other, the first one wins and the later one is reported, as with
// DRYDPLT NODRYDPLT. Needing another word is different: LOWWIND1 BETA is accepted though BETA
// comes second, while LOWWIND2 without BETA is E 204. DFAULT refuses non-default words, with W 206
// for some and E 204 for others.
const std::vector<ModCase>& modopt_cases() {
    static const std::vector<ModCase> c = {
        {"DFAULT FLAT CONC",
         nullptr,
         {"W 206 FLAT"},
         [] {
             EXPECT_TRUE(DFAULT && ELEV);
             EXPECT_FALSE(FLAT || NONDFAULT);
         }},
        {"DEFAULT CONC",
         [] { PVMRM = true; },
         {},
         [] {
             // DEFAULT is accepted as another spelling of DFAULT. It also has to clear PVMRM,
             // which the pre-scan had already set although the word is not on this line.
             EXPECT_TRUE(DFAULT);
             EXPECT_FALSE(PVMRM);
         }},
        {"FLAT ELEV CONC", nullptr, {}, [] { EXPECT_TRUE(FLAT && ELEV && FLATSRCS && NONDFAULT); }},
        {"FLAT CONC",
         nullptr,
         {},
         [] {
             // FLAT alone makes the whole run flat. FLATSRCS is set when FLAT and ELEV are both
             // given, as in the row before this one.
             EXPECT_TRUE(FLAT);
             EXPECT_FALSE(ELEV || FLATSRCS);
         }},
        {"LOWWIND1 BETA CONC",
         nullptr,
         {"W 121 Non-DFAULT", "W 131 0.5 m/s"},
         [] {
             EXPECT_TRUE(LOWWIND1 && BETA && NONDFAULT);
             EXPECT_EQ(SVMIN, 0.5);
             EXPECT_EQ(WSMIN, 0.2828);
             EXPECT_EQ(FRANMAX, 1.0);
         }},
        {"LOWWIND BETA",
         [] { SVMIN_GIVEN = true; },
         {"W 121 Non-DFAULT", "W 205 CONC"},
         [] { EXPECT_TRUE(LOWWIND1); }},
        {"BETA LOWWIND2 CONC",
         [] { FRANMAX_GIVEN = true; },
         {"W 122 Non-DFAULT", "W 132 0.3 m/s"},
         [] {
             // LOWWIND2 brings its own defaults, 0.3 and 0.95. FRANMAX_GIVEN does not hold back
             // the W 132 message about 0.3, whereas the LOWWIND row with SVMIN_GIVEN expects no
             // such message about its default.
             EXPECT_EQ(SVMIN, 0.3);
             EXPECT_EQ(FRANMAX, 0.95);
         }},
        {"BETA LOWWIND1 LOWWIND2 CONC",
         nullptr,
         {"W 121 Non-DFAULT", "W 131 0.5 m/s", "E 136 LOWWIND2"},
         [] { EXPECT_FALSE(LOWWIND2); }},
        {"DFAULT LOWWIND1 BETA CONC",
         nullptr,
         {"E 204 LOWWIND1", "E 204 BETA"},
         [] { EXPECT_FALSE(LOWWIND1 || BETA); }},
        {"LOWWIND2 CONC", nullptr, {"E 204 LOWWIND2"}, nullptr},
        {"DRYDPLT NODRYDPLT CONC",
         nullptr,
         {"E 149 NODRYDPLT"},
         [] {
             EXPECT_TRUE(DDPLETE && DRYDPLT_SEEN);
             EXPECT_FALSE(NODRYDPLT_SEEN);
         }},
        {"NOWETDPLT WETDPLT CONC", nullptr, {"E 149 WETDPLT"}, [] { EXPECT_FALSE(WETDPLT); }},
        {"CONC CONC", nullptr, {}, [] { EXPECT_EQ(NUMOTYP, 1); }},
        {"BETA",
         nullptr,
         {"W 205 CONC"},
         [] {
             // With no output type on the line CONC is assumed and reported as W 205, so at least
             // one type is there for the tables and formats that follow.
             EXPECT_TRUE(CONC && NONDFAULT);
             EXPECT_EQ(NUMOTYP, 1);
             EXPECT_EQ(rtrim(TYPNAME(1)), "CONC");
         }},
        {"CONC DDEP",
         nullptr,
         {},
         [] {
             EXPECT_EQ(NUMOTYP, 2);
             EXPECT_EQ(rtrim(TYPNAME(2)), "DDEP");
             // The factor 1.0E6 takes the grams of the emission rate to the micrograms of the
             // concentration units.
             EXPECT_EQ(EMIFAC(1), 1.0E6);
             EXPECT_EQ(EMIFAC(2), 3600.0);
             EXPECT_EQ(TYPLABEL(1, 2), "    ");
             EXPECT_EQ(TYPLABEL(3, 2), "DEPO");
             EXPECT_EQ(TYPLABEL(3, 1), "CONC");
             EXPECT_EQ(rtrim(TYPEMISUNITS(2)), "GRAMS/SEC");
             EXPECT_EQ(rtrim(TYPOUTUNITS(1)), "MICROGRAMS/M**3");
             EXPECT_EQ(rtrim(FMT_PLOTFILE),
                       "(4(1X,F13.5),3(1X,F8.2),3X,A5,2X,A8,2X,A5,5X,A8,2X,I8)");
             EXPECT_EQ(rtrim(FMT_POSTFILE), "(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)");
             EXPECT_EQ(rtrim(FMT_MAXDAILY),
                       "(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)");
             // The formats are stored in fields of 200 characters filled up with blanks, which is
             // why the comparisons above trim them first.
             EXPECT_EQ(FMT_POSTFILE.size(), 200u);
         }},
        {"WDEP DDEP DEPOS CONC",
         nullptr,
         {},
         [] {
             EXPECT_EQ(NUMOTYP, 4);
             // The types are stored in the order CONC, DEPOS, DDEP, WDEP and not in the order
             // typed, which here is the exact reverse. Four types plus two columns give the "(6("
             // at the start of the format.
             EXPECT_EQ(rtrim(TYPNAME(1)), "CONC");
             EXPECT_EQ(rtrim(TYPNAME(2)), "DEPOS");
             EXPECT_EQ(rtrim(TYPNAME(4)), "WDEP");
             EXPECT_EQ(TYPLABEL(2, 2), "TAL ");
             EXPECT_EQ(FMT_MAXDAILY.substr(0, 3), "(6(");
         }},
        {"CONC DEPOS", [] { NTYP = 1; }, {"E 280 1"}, [] { EXPECT_TRUE(is_blank(TYPNAME(1))); }},
        {"CONC TOXICS", nullptr, {"W 198 "}, [] { EXPECT_FALSE(FASTAREA); }},
        {"CONC TOXICS", [] { NAREASRC = 1; }, {"W 198 FASTAREA"}, [] { EXPECT_TRUE(FASTAREA); }},
        {"DFAULT CONC TOXICS",
         [] { NAREASRC = 1; },
         {"W 198 FASTAREA", "E 204 TOXICS"},
         [] { EXPECT_FALSE(FASTAREA); }},
        {"CONC SCREEN", nullptr, {}, [] { EXPECT_TRUE(SCREEN && NOCHKD); }},
        {"CONC WARNCHKD SCREEN", nullptr, {}, [] { EXPECT_TRUE(WARNCHKD && NOCHKD); }},
        {"CONC WARNCHKD NOCHKD", nullptr, {"E 149 NOCHKD"}, [] { EXPECT_FALSE(NOCHKD); }},
        {"CONC NOCHKD WARNCHKD", nullptr, {"E 149 WARNCHKD"}, [] { EXPECT_FALSE(WARNCHKD); }},
        {"DFAULT CONC NOSTD NOCHKD SCREEN",
         nullptr,
         {"W 206 NOSTD", "W 206 NOCHKD", "W 206 SCREEN"},
         [] { EXPECT_FALSE(NOSTD || NOCHKD || SCREEN); }},
        {"DFAULT CONC AREADPLT SCIM PVMRM OLM PSDCREDIT FASTAREA FASTALL NOURBTRAN",
         nullptr,
         {"E 204 AREADPLT", "E 204 SCIM", "E 204 PVMRM", "E 204 OLM", "E 204 PSDCREDIT",
          "E 204 FASTAREA", "E 204 FASTALL", "E 204 NOURBTRAN"},
         [] { EXPECT_TRUE(URBTRANS); }},
        {"CONC OLM PVMRM", nullptr, {"E 141 "}, nullptr},
        {"CONC PVMRM PSDCREDIT", nullptr, {"E 199 PSDCREDIT"}, [] { EXPECT_FALSE(PSDCREDIT); }},
        {"CONC PSDCREDIT BETA", nullptr, {"E 143 PSDCREDIT"}, [] { EXPECT_TRUE(PSDCREDIT); }},
        {"CONC PSDCREDIT BETA PVMRM", [] { EVENTRUN = true; }, {"E 147 EVENTS"}, nullptr},
        {"CONC NOURBTRAN",
         nullptr,
         {"W 151 Keyword"},
         [] {
             EXPECT_FALSE(URBTRANS);
             EXPECT_TRUE(NONDFAULT);
         }},
        {"CONC VECTORWS",
         nullptr,
         {"W 116 VECTORWS"},
         [] {
             // VECTORWS is accepted with a warning but does not make the run non-default, unlike
             // NOURBTRAN in the row above.
             EXPECT_TRUE(VECTORWS);
             EXPECT_FALSE(NONDFAULT);
         }},
        {"CONC FASTAREA FASTALL", nullptr, {"W 192 "}, [] { EXPECT_TRUE(FASTALL && EFFSIGY); }},
        {"CONC FASTALL FASTAREA", nullptr, {"W 192 "}, nullptr},
        {"CONC ROMBERG NOWARN", nullptr, {}, [] { EXPECT_TRUE(ROMBERG && DDPLETE && NOWARN); }},
        {"CONC BIDOFF", nullptr, {"E 203 BIDOFF"}, nullptr},
        {"CONC NODRYDPLTX", nullptr, {}, [] { EXPECT_TRUE(NODRYDPLT_SEEN); }},
        {"CONC CONCENTRATE", nullptr, {"E 203 CONCENTRA"}, nullptr},
        {"",
         [] { SVMIN = WSMIN = FRANMAX = 0.0; },
         {"E 200 MODELOPT", "W 205 CONC"},
         [] {
             // A MODELOPT without words is an error, yet it is carried through to the end: CONC is
             // assumed and the low-wind defaults are restored from the zeros set beforehand. The
             // later keywords then work on a complete state.
             EXPECT_EQ(NUMOTYP, 1);
             EXPECT_TRUE(CONC);
             EXPECT_EQ(rtrim(TYPNAME(1)), "CONC");
             EXPECT_EQ(SVMIN, 0.2);
             EXPECT_EQ(WSMIN, 0.2828);
             EXPECT_EQ(FRANMAX, 1.0);
         }},
        {"CONC NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN NOWARN "
         "NOWARN",
         nullptr,
         {"W 202 MODELOPT"},
         [] { EXPECT_TRUE(NOWARN); }},
    };
    return c;
}

class ModoptCases : public CoTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ModoptCases, FlagsTypesAndMessages) {
    const ModCase& c = modopt_cases()[GetParam()];
    SCOPED_TRACE(c.words);
    if (c.before) c.before();
    line(std::string("CO MODELOPT ") + c.words);
    Lines got;
    // A record has fixed columns, counted from 0: pathway at 0, type at 3, code at 4, line number
    // at 7, routine at 16 and detail at 74. One line is fed, so the number must be 1, and a
    // message raised by COCARD itself would fail the routine check.
    for (const auto& r : records()) {
        EXPECT_EQ(r.substr(0, 2), "CO");
        EXPECT_EQ(trim(r.substr(7, 8)), "1");
        EXPECT_EQ(trim(r.substr(16, 6)), "MODOPT");
        // An empty detail leaves the joining blank at the end, hence expected entries such as "W
        // 198 " and "E 141 " with a trailing blank.
        got.push_back(r.substr(3, 1) + " " + r.substr(4, 3) + " " +
                      std::string(trim(r.substr(74, 12))));
    }
    EXPECT_EQ(got, c.messages);
    if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(Co, ModoptCases, ::testing::Range<std::size_t>(0, modopt_cases().size()));

// ---- Titles, averaging periods and decay ----------------------------------------

TEST_F(CoTest, TitlesKeepTheTextAsTyped) {
    line("CO TITLEONE  Two blanks, Mixed Case  ");
    // One blank after the keyword is the separator and the second belongs to the title, so a
    // single leading blank remains. Case and inner punctuation are kept.
    EXPECT_EQ(rtrim(TITLEONE), " Two blanks, Mixed Case");
    const std::string longtext(250, 'x');
    line("CO TITLETWO " + longtext);
    // A title that is too long is cut to 200 characters without a message.
    EXPECT_EQ(TITLETWO, std::string(200, 'x'));
    EXPECT_TRUE(records().empty());
}

struct AveCase {
    const char* fields;
    Lines messages;  // "T CODE detail"
    // The size of this list is also the expected NUMAVPER, and labels must have the same size.
    // PERIOD and ANNUAL set flags and take no entry.
    std::vector<int> lengths;
    std::vector<const char*> labels;
    bool period, annual, month;
};

TEST_F(CoTest, AveragingPeriods) {
    // The rows fix these rules. A fraction is rounded, so 2.6 is stored as 3, while 5 is not an
    // accepted length. MONTH is stored as 720 hours, which is 30 days of 24. A repeated length is
    // reported but still stored, once for each earlier equal entry: "24 24 24" gives 0 + 1 + 2 = 3
    // messages. With NAVE = 4 the 6 and the MONTH after "1 2 3 4" each bring E 210.
    const std::vector<AveCase> cases = {
        {"1 3 24 PERIOD", {}, {1, 3, 24}, {" 1-HR", " 3-HR", "24-HR"}, true, false, false},
        {"MONTH", {}, {720}, {"MONTH"}, false, false, true},
        {"8 ANNUAL 12", {}, {8, 12}, {" 8-HR", "12-HR"}, false, true, false},
        {"2.6", {}, {3}, {" 3-HR"}, false, false, false},
        {"5", {"E 203 AVEPER"}, {}, {}, false, false, false},
        {"0 -6", {"E 203 AVEPER", "E 203 AVEPER"}, {}, {}, false, false, false},
        {"X", {"E 208 AVERTIME", "E 203 AVEPER"}, {}, {}, false, false, false},
        {"2*3", {"E 208 AVERTIME", "E 203 AVEPER"}, {}, {}, false, false, false},
        {"24 24", {"E 211 AVERTIME"}, {24, 24}, {"24-HR", "24-HR"}, false, false, false},
        {"24 24 24",
         {"E 211 AVERTIME", "E 211 AVERTIME", "E 211 AVERTIME"},
         {24, 24, 24},
         {"24-HR", "24-HR", "24-HR"},
         false,
         false,
         false},
        {"PERIOD ANNUAL", {"E 294 AVERTIME"}, {}, {}, true, true, false},
        {"ANNUAL", {}, {}, {}, false, true, false},
        {"1 2 3 4 PERIOD",
         {},
         {1, 2, 3, 4},
         {" 1-HR", " 2-HR", " 3-HR", " 4-HR"},
         true,
         false,
         false},
        {"1 2 3 4 6 MONTH",
         {"E 202 AVERTIME", "E 210 4", "E 210 4"},
         {1, 2, 3, 4},
         {" 1-HR", " 2-HR", " 3-HR", " 4-HR"},
         false,
         false,
         false},
        {"", {"E 200 AVERTIME"}, {}, {}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        TearDown();
        SetUp();
        line(std::string("CO AVERTIME ") + c.fields);
        Lines got;
        for (const auto& r : records()) {
            EXPECT_EQ(trim(r.substr(16, 6)), "AVETIM");
            got.push_back(r.substr(3, 1) + " " + r.substr(4, 3) + " " +
                          std::string(trim(r.substr(74, 12))));
        }
        EXPECT_EQ(got, c.messages);
        // This has to be an ASSERT, because the loop below uses NUMAVPER to index the expected
        // lists and a larger count would read past their end. A failure here also ends the test,
        // leaving the remaining rows unchecked.
        ASSERT_EQ(NUMAVPER, static_cast<int>(c.lengths.size()));
        for (int i = 1; i <= NUMAVPER; ++i) {
            EXPECT_EQ(AVELEN(i), c.lengths[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(AVELBL(i), c.labels[static_cast<std::size_t>(i - 1)]);
        }
        EXPECT_EQ(DO_PERIOD, c.period);
        EXPECT_EQ(DO_ANNUAL, c.annual);
        EXPECT_EQ(DO_MONTH, c.month);
    }
}

TEST_F(CoTest, Decay) {
    struct DecayCase {
        Lines lines;  // after STARTING, MODELOPT and POLLUTID
        const char* modelopt;
        const char* pollutant;
        bool urban;
        Lines messages;  // "T CODE detail"
        double dcaycoef;
        bool nondfault;
    };
    // Under DFAULT the coefficient is decided by the pollutant and the setting: 4.81E-05 for SO2
    // with an urban area, otherwise 0. A line that asks for something else gets W 206 and is
    // overruled, so a half-life of 3600 for rural SO2 ends as 0. Outside DFAULT a non-zero
    // coefficient makes the run non-default, while 0 does not.
    const std::vector<DecayCase> cases = {
        {{"CO HALFLIFE 14400"}, "CONC", "OTHER", false, {}, 0.693 / 14400.0, true},
        {{"CO DCAYCOEF 0"}, "CONC", "OTHER", false, {}, 0.0, false},
        {{"CO DCAYCOEF 4.81E-05"}, "DFAULT CONC", "SO2", true, {}, 4.81E-05, false},
        {{"CO DCAYCOEF 1.0E-04"}, "DFAULT CONC", "SO2", true, {"W 206 DCAYCOEF"}, 4.81E-05, false},
        {{"CO DCAYCOEF 1.0E-04"}, "DFAULT CONC", "OTHER", true, {"W 206 DCAYCOEF"}, 0.0, false},
        {{"CO HALFLIFE 3600"}, "DFAULT CONC", "SO2", false, {"W 206 DCAYCOEF"}, 0.0, false},
        // A zero or negative half-life and a negative coefficient are refused.
        {{"CO HALFLIFE 0"}, "CONC", "OTHER", false, {"E 380 HALFLIFE"}, 0.0, false},
        {{"CO HALFLIFE -3600"}, "CONC", "OTHER", false, {"E 380 HALFLIFE"}, 0.0, false},
        {{"CO DCAYCOEF -1.0E-04"}, "CONC", "OTHER", false, {"E 380 DCAYCOEF"}, 0.0, false},
        {{"CO HALFLIFE X"}, "CONC", "OTHER", false, {"E 208 HALFLIFE"}, 0.0, false},
        {{"CO DCAYCOEF"}, "CONC", "OTHER", false, {"E 200 DCAYCOEF"}, 0.0, false},
        {{"CO DCAYCOEF 1 2"}, "CONC", "OTHER", false, {"E 202 DCAYCOEF"}, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front() + " / " + c.modelopt + " / " + c.pollutant);
        TearDown();
        SetUp();
        // SetUp clears URBANSEEN, so it can only be set after that call, and it has to be in place
        // before the decay line reads it.
        URBANSEEN = c.urban;
        feed({"CO STARTING", std::string("CO MODELOPT ") + c.modelopt,
              std::string("CO POLLUTID ") + c.pollutant});
        // The record count before the decay line marks where its own messages begin, so those of
        // the three lines above are not mixed in.
        const auto before = records().size();
        feed(c.lines);
        const auto r = records();
        Lines got;
        for (std::size_t i = before; i < r.size(); ++i) {
            EXPECT_EQ(trim(r[i].substr(16, 6)), "EDECAY");
            got.push_back(r[i].substr(3, 1) + " " + r[i].substr(4, 3) + " " +
                          std::string(trim(r[i].substr(74, 12))));
        }
        EXPECT_EQ(got, c.messages);
        // Dividing 0.693 by a half-life of 0 would give infinity, so the refused value must not
        // reach the division. The coefficient stays at 0 instead.
        EXPECT_TRUE(std::isfinite(DCAYCOEF));
        EXPECT_DOUBLE_EQ(DCAYCOEF, c.dcaycoef);
        EXPECT_EQ(NONDFAULT, c.nondfault);
    }
    URBANSEEN = false;
}

TEST_F(CoTest, HalflifeIsKeptWhenTheDefaultOverridesTheCoefficient) {
    feed({"CO STARTING", "CO MODELOPT DFAULT CONC", "CO POLLUTID OTHER", "CO HALFLIFE 3600"});
    // DFAULT overrules the coefficient derived from the half-life, but not the half-life as it was
    // read, so the two no longer match: 0.693 / 3600 would not be 0.
    EXPECT_EQ(HALFLIFE, 3600.0);
    EXPECT_EQ(DCAYCOEF, 0.0);
}

// ---- URBANOPT ------------------------------------------------------------------

TEST_F(CoTest, OneUrbanArea) {
    struct UrbCase {
        const char* fields;
        bool dfault;
        Lines messages;  // "T CODE detail"
        double pop, z0;
        bool nondfault;
        // The default covers the rows whose line defines an area. Just the two rows with a wrong
        // number of fields set it to false.
        bool stored = true;  // the line defines the area
    };
    // A doubtful value is reported but the area is still defined: a population of 99 brings E 203
    // and a roughness of 5.0 brings E 380, and both are stored. The warning limits lie between
    // 21205.9 and 21206 for the population, and below 0.8 and above 1.5 for the roughness. A
    // roughness that is left out becomes 1.0, and a value other than 1.0 makes the run
    // non-default, except under DFAULT, which puts 1.0 back.
    const std::vector<UrbCase> cases = {
        {"50000", false, {}, 50000.0, 1.0, false},
        {"99", false, {"E 203 URB-POP"}, 99.0, 1.0, false},
        {"21205.9", false, {"W 320 URB-POP"}, 21205.9, 1.0, false},
        {"21206", false, {}, 21206.0, 1.0, false},
        {"ABC", false, {"E 208 URB-POP"}, 0.0, 1.0, false},
        {"50000 Town 0.79", false, {"W 353 0.79"}, 50000.0, 0.79, true},
        {"50000 Town 0.8", false, {}, 50000.0, 0.8, true},
        {"50000 Town 1.0", false, {}, 50000.0, 1.0, false},
        {"50000 Town 1.5", false, {}, 50000.0, 1.5, true},
        {"50000 Town 1.6", false, {"W 353 1.60"}, 50000.0, 1.6, true},
        {"50000 Town 5.0", false, {"E 380 URBAN Z0"}, 50000.0, 5.0, true},
        {"50000 Town Z", false, {"E 208 URBAN_Z0"}, 50000.0, 0.0, false},
        {"50000 Town 0.5", true, {"W 206 URBAN_Z0"}, 50000.0, 1.0, false},
        {"", false, {"E 200 URBANOPT"}, 0.0, 0.0, false, false},
        {"50000 Town 1.0 extra", false, {"E 202 URBANOPT"}, 0.0, 0.0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        TearDown();
        SetUp();
        DFAULT = c.dfault;
        // DFAULT is set directly and no MODELOPT line is fed. Without this count the URBANOPT line
        // would bring an E 140 from COCARD, and the check on the routine name below would fail.
        KWCOUNT_CO(4) = 1;  // MODELOPT given
        line(std::string("CO URBANOPT ") + c.fields);
        Lines got;
        for (const auto& r : records()) {
            EXPECT_EQ(trim(r.substr(16, 6)), "URBOPT");
            got.push_back(r.substr(3, 1) + " " + r.substr(4, 3) + " " +
                          std::string(trim(r.substr(74, 12))));
        }
        EXPECT_EQ(got, c.messages);
        // The values of area 1 are compared even where no area is defined. The refused rows expect
        // the 0.0 of a freshly set up array, so they depend on the TearDown and SetUp at the top
        // of the loop.
        EXPECT_EQ(UAPOP(1), c.pop);
        EXPECT_EQ(UAZ0(1), c.z0);
        EXPECT_EQ(NONDFAULT, c.nondfault);
        EXPECT_EQ(URBANOPT, c.stored);
        EXPECT_EQ(NURBAREAS, c.stored ? 1 : 0);
    }
    DFAULT = false;
}

TEST_F(CoTest, UrbanAreaKeepsItsNameUpperCaseAndDetailOfW353) {
    KWCOUNT_CO(4) = 1;
    line("CO URBANOPT 50000 Smalltown 0.79");
    EXPECT_EQ(rtrim(UANAME(1)), "SMALLTOWN");
    EXPECT_EQ(UANAME(1).size(), 200u);
    const auto r = records();
    ASSERT_EQ(r.size(), 1u);
    // The roughness is written with two decimals at the right edge of the twelve-column detail
    // field, which gives eight blanks before 0.79. The table above trims the detail and would not
    // notice a shift.
    EXPECT_EQ(r[0].substr(74), "        0.79");
}

TEST_F(CoTest, SeveralUrbanAreas) {
    MULTURBAN = true;
    feed({"CO STARTING", "CO MODELOPT CONC", "CO URBANOPT City1 500000 Big 1.2",
          "CO URBANOPT City1 60000", "CO URBANOPT 60000", "CO URBANOPT City2 70000",
          "CO URBANOPT City3 80000"});
    EXPECT_EQ(messages(), (Lines{"CO E 303 4 URBOPT CITY1", "CO E 200 5 URBOPT URBANOPT",
                                 "CO E 285 7 URBOPT 2"}));
    EXPECT_EQ(NURBAREAS, 2);
    // URBIDX is not the number of areas. It moves on to 3 for CITY3 before the limit is found,
    // whereas NURBAREAS stays at the two areas stored.
    EXPECT_EQ(URBIDX, 3);
    EXPECT_EQ(URBID(1), "CITY1   ");
    EXPECT_EQ(URBID(2), "CITY2   ");
    // The value 70000 shows that the two refused lines, which both carried 60000, left nothing in
    // slot 2.
    EXPECT_EQ(UAPOP(2), 70000.0);
    EXPECT_EQ(UAZ0(1), 1.2);
    EXPECT_EQ(UAZ0(2), 1.0);
    EXPECT_TRUE(URBANOPT);
}

TEST_F(CoTest, SeveralUrbanAreasWithUrbansrcAll) {
    MULTURBAN = URBSRCALL = true;
    feed({"CO STARTING", "CO MODELOPT CONC", "CO URBANOPT C1 50000", "CO URBANOPT C2 60000"});
    EXPECT_EQ(messages(),
              (Lines{"CO E 279 3 URBOPT URBANSRC ALL", "CO E 279 4 URBOPT URBANSRC ALL"}));
    EXPECT_EQ(NURBAREAS, 0);
    // Both lines are refused and no area is stored, yet the option flag is on. NURBAREAS and not
    // URBANOPT therefore tells whether there is an area to work with.
    EXPECT_TRUE(URBANOPT);
}

// ---- LOW_WIND ------------------------------------------------------------------

TEST_F(CoTest, LowWindValues) {
    struct LwCase {
        const char* option;
        const char* fields;
        Lines messages;  // "T CODE detail", detail untrimmed on the left
        double svmin, wsmin, franmax;
    };
    // LOWWIND1 takes up to two fields and LOWWIND2 up to three. SVMIN is accepted at 0.01 and
    // 1.001 and refused at 0.005 and 1.0011, and FRANMAX passes at 0.49999 but not at 0.4999. A
    // number out of range is still stored along with its E 380. A wrong field count or an
    // unreadable number keeps the default of the option, such as 0.5 for SVMIN under LOWWIND1.
    const std::vector<LwCase> cases = {
        {"LOWWIND1", "0.4", {"W 112       0.4000"}, 0.4, 0.2828, 1.0},
        {"LOWWIND1", "0.005", {"E 380 SVMIN= 0.005"}, 0.005, 0.2828, 1.0},
        {"LOWWIND1", "1.0011", {"E 380 SVMIN= 1.001"}, 1.0011, 0.2828, 1.0},
        {"LOWWIND2",
         "0.3 0.5 0.6",
         {"W 112       0.3000", "W 113       0.5000", "W 114       0.6000"},
         0.3,
         0.5,
         0.6},
        {"LOWWIND1", "0.3 0.5 0.6", {"E 202     LOW_WIND"}, 0.5, 0.2828, 1.0},
        {"LOWWIND2", "0.3 0.5 0.6 0.7", {"E 202     LOW_WIND"}, 0.3, 0.2828, 0.95},
        {"LOWWIND2",
         "0.3 0.5 0.49999",
         {"W 112       0.3000", "W 113       0.5000", "W 114       0.5000"},
         0.3,
         0.5,
         0.49999},
        {"LOWWIND2",
         "0.3 0.5 0.4999",
         {"W 112       0.3000", "W 113       0.5000", "E 380     LOW_WIND"},
         0.3,
         0.5,
         0.4999},
        {"LOWWIND1", "0.01 1.001", {"W 112       0.0100", "W 113       1.0010"}, 0.01, 1.001, 1.0},
        {"LOWWIND1", "1.001 0.01", {"W 112       1.0010", "W 113       0.0100"}, 1.001, 0.01, 1.0},
        {"LOWWIND2",
         "0.3 0.5 1",
         {"W 112       0.3000", "W 113       0.5000", "W 114       1.0000"},
         0.3,
         0.5,
         1.0},
        {"LOWWIND1", "X 2", {"E 208     LOW_WIND", "E 380     LOW_WIND"}, 0.5, 2.0, 1.0},
        {"LOWWIND1", "", {"E 200     LOW_WIND"}, 0.5, 0.2828, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " / " + c.fields);
        TearDown();
        SetUp();
        SVMIN_GIVEN = WSMIN_GIVEN = FRANMAX_GIVEN = true;
        // MODELOPT has to come first, as LOW_WIND without a low-wind option is turned away with E
        // 111. It also puts in the defaults that the LOW_WIND line then replaces.
        feed({"CO STARTING", std::string("CO MODELOPT CONC BETA ") + c.option});
        const auto before = records().size();
        line(std::string("CO LOW_WIND ") + c.fields);
        const auto r = records();
        Lines got;
        for (std::size_t i = before; i < r.size(); ++i) {
            EXPECT_EQ(trim(r[i].substr(16, 6)), "LOW_WN");
            // The detail is not trimmed here, so the position of the number in its twelve columns
            // is checked too: "W 112 " followed by six blanks and 0.3000.
            got.push_back(r[i].substr(3, 1) + " " + r[i].substr(4, 3) + " " + r[i].substr(74, 12));
        }
        EXPECT_EQ(got, c.messages);
        // Values read from the line carry the reader's own rounding.
        EXPECT_DOUBLE_EQ(SVMIN, c.svmin);
        EXPECT_DOUBLE_EQ(WSMIN, c.wsmin);
        EXPECT_DOUBLE_EQ(FRANMAX, c.franmax);
    }
}

// The output-type tables exist whenever MODELOPT runs: one missing ends the
// run as an internal error instead of leaving the types unnamed.
TEST_F(CoTest, OutputTypeTablesMissingAreAnInternalError) {
    // In this style gtest starts the test program afresh for the child process, which runs the
    // test again from SetUp up to the EXPECT_DEATH statement instead of going on from a forked
    // copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TYPPERUNITS.deallocate();
    // The line is run in the child process and its error output is matched against the text. The
    // parent keeps running, so its TearDown still follows and calls deallocate on the table that
    // was already released above.
    EXPECT_DEATH(line("CO MODELOPT CONC"), "internal error in MODOPT: the output-type tables");
}

// ---- Ozone keywords ---------------------------------------------------------------

// Each case is a fresh CO pathway under OLM with its ozone lines, NO3F values
// in the O3VALUES table.
TEST_F(CoTest, OzoneKeywords) {
    const std::string o3file = temp_path("o3");
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // content is complete before the first OZONEFIL line opens it.
    std::ofstream(o3file) << "24 01 30 01 40\n";
    struct Case {
        std::string name;
        // This is the table size a row runs with: 4 fits SEASON, 12 fits MONTH and 72 fits HRDOW.
        // The row that gives MONTH with a table of 4 is refused with E 260 and stores nothing.
        int no3f;
        Lines lines;
        Lines messages;
        std::function<void()> check;
    };
    // The background value is converted with a factor of 1.96 per ppb: 40 ppb and 0.04 ppm both
    // give 78.4, and 300 ppb gives 588, which is stored despite the warning. Without units, or
    // with an unknown one, the number stays as typed. A field that is not a number leaves O3BACK
    // at -999.
    const std::vector<Case> cases = {
        {"OZONEVAL in ppb", 4, {"CO OZONEVAL 40 PPB"}, {}, [] { EXPECT_NEAR(O3BACK, 78.4, 1e-12); }},
        {"OZONEVAL in ppm", 4, {"CO OZONEVAL 0.04 PPM"}, {},
         [] { EXPECT_NEAR(O3BACK, 78.4, 1e-12); }},
        {"OZONEVAL without units", 4, {"CO OZONEVAL 80"}, {}, [] { EXPECT_EQ(O3BACK, 80.0); }},
        {"OZONEVAL out of range", 4, {"CO OZONEVAL 300 PPB"}, {"CO W 320 1 O3VAL O3BACK"},
         [] { EXPECT_NEAR(O3BACK, 588.0, 1e-9); }},
        {"OZONEVAL with a bad unit", 4, {"CO OZONEVAL 40 PPT"}, {"CO E 203 1 O3VAL O3UNITS"},
         [] { EXPECT_EQ(O3BACK, 40.0); }},
        {"OZONEVAL not a number", 4, {"CO OZONEVAL 4O"}, {"CO E 208 1 O3VAL OZONEVAL"},
         [] { EXPECT_EQ(O3BACK, -999.0); }},
        {"O3VALUES on one line", 4, {"CO O3VALUES SEASON 1 2 3 4"}, {},
         [] {
             EXPECT_EQ(NO3VAL, 4);
             EXPECT_EQ(O3TABLE(4), 4.0);
             EXPECT_TRUE(USEO3VAL);
         }},
        {"O3VALUES over two lines and one too many", 4,
         {"CO O3VALUES SEASON 1 2", "CO O3VALUES SEASON 3 4 5"}, {"CO E 231 2 O3FILL O3VALUES"},
         [] {
             // The second line carries on at place 3 where the first one stopped. The fifth value
             // is counted but has no place in the table of four, so NO3VAL can exceed NO3F and
             // must not be used as an index unchecked.
             EXPECT_EQ(NO3VAL, 5);
             EXPECT_EQ(O3TABLE(3), 3.0);
             EXPECT_EQ(O3TABLE(4), 4.0);
         }},
        {"O3VALUES with a repeat", 12, {"CO O3VALUES MONTH 12*35"}, {},
         [] {
             // The form 12*35 stands for twelve values of 35, so a single field fills the whole
             // table.
             EXPECT_EQ(NO3VAL, 12);
             for (double v : O3TABLE) EXPECT_EQ(v, 35.0);
         }},
        {"O3VALUES by day of week", 72, {"CO O3VALUES HRDOW 72*30 -1"},
         {"CO E 231 1 O3FILL O3VALUES"}, [] { EXPECT_TRUE(USEDOW); }},
        {"O3VALUES negative and illegal", 4, {"CO O3VALUES SEASON 1 -2 x 3"},
         {"CO E 209 1 O3FILL O3VALUES", "CO E 208 1 O3FILL O3VALUES"},
         [] { EXPECT_EQ(NO3VAL, 3); }},
        {"O3VALUES beyond the table size", 4, {"CO O3VALUES MONTH 12*35"},
         {"CO E 260 1 O3VALS NO3F =     4"}, [] { EXPECT_EQ(NO3VAL, 0); }},
        {"O3VALUES with an unknown qualifier", 4, {"CO O3VALUES DAILY 40"},
         {"CO E 203 1 O3VALS QFLAG"}, [] { EXPECT_TRUE(USEO3VAL); }},
        {"OZONUNIT", 4, {"CO OZONUNIT UG/M3"}, {}, [] { EXPECT_EQ(rtrim(O3VUNITS), "UG/M3"); }},
        {"OZONUNIT with a bad word", 4, {"CO OZONUNIT PPT"}, {"CO E 203 1 OZON_U OzoneUnits"},
         nullptr},
        {"OZONEFIL free format", 4, {"CO OZONEFIL " + o3file}, {},
         [&] {
             // The capture by reference is sound because o3file and the table of cases live in the
             // same test body, and the checks are run before it ends.
             EXPECT_TRUE(O3FILEON);
             EXPECT_EQ(rtrim(O3FILE_NAME), o3file);
             EXPECT_EQ(rtrim(O3UNITS), "UG/M3");
             EXPECT_EQ(rtrim(O3FMT), "FREE");
             EXPECT_TRUE(unit(UNIT_OZONE).is_open());
         }},
        {"OZONEFIL with two real descriptors", 4, {"CO OZONEFIL " + o3file + " PPB (4I2,F8.2,F8.2)"},
         {"CO W 292 1 O3FIL NumReal=   2"},
         [] {
             EXPECT_EQ(rtrim(O3UNITS), "PPB");
             EXPECT_EQ(rtrim(O3FMT), "(4I2,F8.2,F8.2)");
         }},
        {"OZONEFIL with five integers and a bad unit", 4,
         {"CO OZONEFIL " + o3file + " PPT (I2,I2,I2,I2,I2,F8.2)"},
         {"CO E 203 1 O3FIL O3UNITS", "CO W 292 1 O3FIL NumInts=   5"}, nullptr},
        {"OZONEFIL of a missing file", 4, {"CO OZONEFIL " + o3file + ".none"},
         {"CO E 500 1 O3FIL OZONEFIL"}, [] { EXPECT_TRUE(O3FILEON); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This loop sets up first and takes down last, the other way round from the earlier
        // tables, so the first row repeats the SetUp that gtest has already done.
        SetUp();
        OLM = true;
        NO3F = c.no3f;
        // SetUp has just sized the table for four values. The row needs its own size, so NO3F and
        // the table are changed together, before a line is read.
        O3TABLE.allocate(NO3F);
        // The line counter goes back to 0, so the messages of each row are numbered from its own
        // first line.
        LINENO = 0;
        feed(c.lines);
        EXPECT_EQ(messages(), c.messages);
        if (c.check) c.check();
        // The check for an open ozone unit comes before this. Closing it here lets the next row
        // open the file on the same unit again.
        unit(UNIT_OZONE).close();
        TearDown();
    }
    // The last row has taken the state down, so it is built once more for the TearDown that gtest
    // calls after the test.
    SetUp();
}

}  // namespace
}  // namespace korvan
