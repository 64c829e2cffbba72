// The model-options page of the input summary.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/inpsum.h"
#include "report/inpsum_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/event_list.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {
namespace {

using testing::Lines;

// Checks the model-options page of the report against lines written out in full. SetUp lays down a
// small rural run in global model state, each test changes the variables it is about, and page()
// then prints the page, reads the report file back and strips the header. Tests compare the whole
// page or a stretch cut out by section() or block(). Because the state is global and page()
// expects the file to hold exactly one page, a test that prints more than once must tear down and
// set up again in between, as the option table does.
class OptionsPageTest : public testing::InpsumTest {
  public:
    // One to n urban areas.
    void urban(int n) {
        // This helper is public because the option cases call it through an OptionsPageTest
        // reference from inside a derived test class, where a protected member would not be
        // accessible. Call it before writing UAPOP, UAZ0 or URBID, since it gives those arrays
        // their size. NURBSRC is left to the caller.
        URBANOPT = true;
        NURB = NURBAREAS = n;
        URBID.allocate(8, n);
        UAPOP.allocate(n);
        UAZ0.allocate(n);
    }

  protected:
    void SetUp() override {
        // The base SetUp has to come first: it opens the report unit that PRTOPT writes to and
        // sets up the single concentration output type. The lines after it add what this page
        // needs on top.
        InpsumTest::SetUp();
        // NAVE sizes the label array, while NUMAVPER decides what the averaging line says. The
        // multi-year test sets NUMAVPER to 0 and leaves NAVE at 2, and still expects "ANNUAL
        // Averages Only".
        NAVE = 2;
        AVELBL.allocate(5, NAVE);
        NUMAVPER = 2;
        AVELBL(1) = " 1-HR";
        AVELBL(2) = "24-HR";
        DO_PERIOD = true;
        NUMSRC = 1;
        NUMGROUP = 1;
        NUMREC = 4;
        // The trailing blanks matter: the pollutant line is expected to end in the full eight
        // characters, "SO2" and five blanks.
        POLLUTID = "SO2     ";
        STORAGE_MB = 1.2f;
    }
    Lines page() {
        // Prints into the report unit, then report() flushes it and reads the file from its start.
        // A second call in the same test would therefore find two pages and fail the count below,
        // unless the files were replaced first.
        PRTOPT(UNIT_OUT);
        const auto p = pages(report());
        // This is an EXPECT because the ASSERT macros need a function that returns void. The next
        // line copes with a report without pages by returning an empty page, so the caller's
        // comparison fails instead of indexing past the end.
        EXPECT_EQ(p.size(), 1u);
        return p.empty() ? Lines{} : p[0];
    }
    // The lines of the page from the first holding `from` up to, not
    // including, the first after it holding `to`.
    static Lines section(const Lines& page, const std::string& from, const std::string& to) {
        // Two states: lines are skipped until `from` is found, then collected until `to` is found.
        // If `from` never occurs the result is empty, and if `to` never occurs it runs to the end
        // of the page, which the multi-year test uses on purpose.
        Lines s;
        bool in = false;
        for (const std::string& l : page) {
            if (!in && l.find(from) != std::string::npos) in = true;
            // The test for an empty result lets the opening line hold `to` as well. Without it, a
            // first line matching both texts would end the section before anything was collected.
            if (in && !s.empty() && l.find(to) != std::string::npos) break;
            if (in) s.push_back(l);
        }
        return s;
    }
    // The lines from the first holding `from` up to the next blank line.
    static Lines block(const Lines& page, const std::string& from) {
        Lines s;
        bool in = false;
        for (const std::string& l : page) {
            if (!in && l.find(from) != std::string::npos) in = true;
            // The page has two kinds of blank line, one of two spaces and one with no characters,
            // and either ends the block. The blank line itself is not returned, unlike in
            // section(), which keeps blank lines.
            if (in && (l == "  " || l.empty())) break;
            if (in) s.push_back(l);
        }
        return s;
    }
};

// The regulatory default page of a rural concentration run, whole.
TEST_F(OptionsPageTest, RegulatoryDefaultPageOfARuralRun) {
    // DFAULT is the one variable changed here, so the other lines of the page follow from SetUp
    // and the starting state. A changed starting value in either shows up in this test first.
    DFAULT = true;
    const Lines expected = {
        "",
        std::string(44, ' ') + "***     MODEL SETUP OPTIONS SUMMARY       ***",
        [] {
            std::string s;
            // Sixty-three pairs of blank and dash make a rule 126 characters long.
            for (int i = 0; i < 63; ++i) s += " -";
            return s;
        }(),
        "",
        " **Model Is Setup For Calculation of Average CONCentration Values.",
        "  ",
        "   --  DEPOSITION LOGIC  --",
        " **NO GAS DEPOSITION Data Provided.",
        " **NO PARTICLE DEPOSITION Data Provided.",
        " **Model Uses NO DRY DEPLETION.  DRYDPLT  =  F",
        " **Model Uses NO WET DEPLETION.  WETDPLT  =  F",
        "  ",
        " **Model Uses RURAL Dispersion Only.",
        "  ",
        " **Model Uses Regulatory DEFAULT Options:",
        "         1. Stack-tip Downwash.",
        "         2. Model Accounts for ELEVated Terrain Effects.",
        "         3. Use Calms Processing Routine.",
        "         4. Use Missing Data Processing Routine.",
        "         5. No Exponential Decay.",
        "  ",
        " **Model Assumes No FLAGPOLE Receptor Heights.",
        "  ",
        " **Model Calculates  2 Short Term Average(s) of:   1-HR  24-HR",
        "     and Calculates PERIOD Averages",
        "  ",
        " **This Run Includes:      1 Source(s);       1 Source Group(s); and       4 Receptor(s)",
        "  ",
        " **The Model Assumes A Pollutant Type of:  SO2     ",
        "  ",
        " **Model Will NOT Run After the Setup Testing.",
        "  ",
        " **Output Options Selected:",
        "          Model Outputs Tables of PERIOD Averages by Receptor",
        "  ",
        " **NOTE:  The Following Flags May Appear Following CONC Values:  c for Calm Hours",
        std::string(65, ' ') + "m for Missing Hours",
        std::string(65, ' ') + "b for Both Calm and Missing Hours",
        "  ",
        " **Misc. Inputs:  Base Elev. for Pot. Temp. Profile (m MSL) =     0.00 ;  Decay Coef. "
        "=    0.000     ;  Rot. Angle =     0.0",
        std::string(18, ' ') + "Emission Units = GRAMS/SEC" + std::string(31, ' ') +
            " ;  Emission Rate Unit Factor =   0.10000E+07",
        std::string(18, ' ') + "Output Units   = MICROGRAMS/M**3" + std::string(25, ' '),
        "  ",
        " **Approximate Storage Requirements of Model =      1.2 MB of RAM.",
        "  ",
    };
    // The vectors are compared element by element, so a missing line, an extra blank or a lost
    // trailing space is a failure. The expected text keeps the difference between "" and "  " for
    // that reason.
    EXPECT_EQ(page(), expected);
}

// The dispersion setting and the numbered option lists, from the first
// dispersion line to the flagpole line, for a table of option combinations.
struct OptionCase {
    // Shown through SCOPED_TRACE when a case fails, so it should say which combination the case
    // covers.
    const char* name;
    // Runs after SetUp and before the page is printed. The model variables are global, so a case
    // needs its argument just to call urban(), and the rural cases leave it unnamed.
    std::function<void(OptionsPageTest&)> set;
    // Holds the lines from the dispersion line up to, but without, the flagpole line. The blank
    // line before the flagpole line belongs to it, which is why the lists end in "  ".
    Lines expected;
};

TEST_F(OptionsPageTest, NumberedOptionListsForOptionCombinations) {
    // Expected in the two cases that set URBTRANS to false. It stands directly after the urban
    // area lines and before the blank line that closes the dispersion block.
    const std::string nouurbtran =
        " **Non-DFAULT option to ignore morning transition from nighttime urban boundary layer "
        "(NoUrbTran) selected.";
    // The option numbers are not fixed to an option: the list counts the entries it prints. The
    // capped and horizontal stack entry is number 7 in the second case, 8 in the PVMRM case and 6
    // in the last one.
    const std::vector<OptionCase> cases = {
        {"default, one urban area, NO2: roughness assumed whatever UAZ0 holds",
         [](OptionsPageTest& t) {
             DFAULT = true;
             POLLUTID = "NO2     ";
             t.urban(1);
             NURBSRC = 1;
             UAPOP(1) = 100000.0;
             // The area line still prints the stored 0.500 m, while entry 7 of the default list
             // states 1.0 meter. The two texts come from different rules, so both are expected on
             // the same page.
             UAZ0(1) = 0.5;
         },
         {" **Model Uses URBAN Dispersion Algorithm for the SBL for     1 Source(s),",
          "   for Total of    1 Urban Area(s):",
          "   Urban Population =    100000.0 ;  Urban Roughness Length =  0.500 m", "  ",
          " **Model Uses Regulatory DEFAULT Options:", "         1. Stack-tip Downwash.",
          "         2. Model Accounts for ELEVated Terrain Effects.",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.",
          "         5. No Exponential Decay for URBAN/Non-SO2.",
          "         6. Full Conversion Assumed for NO2.",
          "         7. Urban Roughness Length of 1.0 Meter Assumed.", "  "}},
        {"user options, two urban areas, SO2 half-life within tolerance, capped stacks",
         [](OptionsPageTest& t) {
             t.urban(2);
             NURBSRC = 2;
             URBID(1) = "CITY1";
             URBID(2) = "CITY2";
             UAPOP(1) = 50000.0;
             UAPOP(2) = 2500000.0;
             UAZ0(1) = 1.0;
             UAZ0(2) = 0.8;
             URBTRANS = false;
             // ln 2 / 4.8105E-5 is about 14,409, which in seconds is just over four hours, so the
             // coefficient counts as the 4-hour half-life without having to match a constant
             // exactly.
             DCAYCOEF = 4.8105E-5;
             BETA = true;
             // NHORSRC stays at zero, and the stack line still prints both counts: 1 capped and 0
             // horizontal.
             NCAPSRC = 1;
         },
         {" **Model Uses URBAN Dispersion Algorithm for the SBL for     2 Source(s),",
          "   for Total of    2 Urban Area(s):",
          "   Urban ID = CITY1    ;  Urban Population =     50000.0 ;  Urban Roughness Length = "
          " 1.000 m",
          "   Urban ID = CITY2    ;  Urban Population =   2500000.0 ;  Urban Roughness Length = "
          " 0.800 m",
          nouurbtran, "  ",
          " **Model Allows User-Specified Options:", "         1. Stack-tip Downwash.",
          "         2. Model Accounts for ELEVated Terrain Effects.",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.",
          "         5. Half-life of 4 hrs for URBAN SO2.",
          "         6. Non-DFAULT Urban Roughness Length(s) Used.",
          "         7. BETA Option for Capped & Horiz Stacks Selected With:", "  ",
          "                 1 Capped Stack(s); and      0 Horiz Stack(s)", "  "}},
        {"user options, urban SO2 with a decay beyond the tolerance",
         [](OptionsPageTest& t) {
             t.urban(1);
             UAPOP(1) = 20000.0;
             UAZ0(1) = 1.0;
             // ln 2 / 4.82E-5 is about 14,381 seconds, also close to four hours, yet the page must
             // call it non-default. With the case above, this pins the tolerance between 4.8105E-5
             // and 4.82E-5. NURBSRC is not set, so the page shows 0 sources; the case before left
             // it at 2, so this also depends on the reset between cases.
             DCAYCOEF = 4.82E-5;
         },
         {" **Model Uses URBAN Dispersion Algorithm for the SBL for     0 Source(s),",
          "   for Total of    1 Urban Area(s):",
          "   Urban Population =     20000.0 ;  Urban Roughness Length =  1.000 m", "  ",
          " **Model Allows User-Specified Options:", "         1. Stack-tip Downwash.",
          "         2. Model Accounts for ELEVated Terrain Effects.",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.",
          "         5. Non-DFAULT Half-life for URBAN SO2.",
          "         6. Urban Roughness Length of 1.0 Meter Used.", "  "}},
        {"user options, rural OLM, flat and elevated sources, low wind 1, no date checks",
         [](OptionsPageTest&) {
             OLM = true;
             POLLUTID = "NO2     ";
             FLATSRCS = true;
             NUMSRC = 3;
             // The elevated count is the remainder: 3 sources less 1 flat one gives the 2 ELEV
             // sources expected below.
             NFLATSRC = 1;
             NOSTD = true;
             DCAYCOEF = 1.0E-4;
             LOWWIND1 = true;
             // NOCHKD and LOWWIND1 do not join the numbered list. They bring up a separate "Other
             // Options Specified" block, which is absent from the cases that set no such option.
             NOCHKD = true;
         },
         {" **Model Uses RURAL Dispersion Only.", "  ",
          " **Model Allows User-Specified Options:", "         1. Not Use Stack-tip Downwash.",
          "         2. Allow FLAT/ELEV Terrain Option by Source,",
          "            with      1 FLAT and      2 ELEV Source(s).",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.",
          "         5. Non-DFAULT Exponential Decay.",
          "         6. Ozone Limiting Method (OLM) Used for NO2 Conversion",
          "            with an Equilibrium NO2/NOx Ratio of  0.900", "  ",
          " **Other Options Specified:",
          "         NOCHKD   - Suppresses checking of date sequence in meteorology files",
          "         LOWWIND1 - Use LowWind1 BETA option", "  "}},
        {"user options, urban PVMRM with PSD credit, horizontal stacks, low wind 2",
         [](OptionsPageTest& t) {
             t.urban(1);
             NURBSRC = 1;
             UAPOP(1) = 20000.0;
             UAZ0(1) = 1.0;
             URBTRANS = false;
             // PSDCREDIT adds two unnumbered lines inside the PVMRM entry, after a blank line of
             // their own, so the count goes on with 7 after them.
             PVMRM = PSDCREDIT = BETA = true;
             NHORSRC = 2;
             POLLUTID = "NO2     ";
             // Printed as the default in-stack ratio, 0.500. The equilibrium ratio of 0.900 is set
             // by no case and comes from the starting state.
             NO2STACK = 0.5;
             LOWWIND2 = FRANMAX_GIVEN = true;
             VECTORWS = true;
         },
         {" **Model Uses URBAN Dispersion Algorithm for the SBL for     1 Source(s),",
          "   for Total of    1 Urban Area(s):",
          "   Urban Population =     20000.0 ;  Urban Roughness Length =  1.000 m",
          nouurbtran,
          "  ",
          " **Model Allows User-Specified Options:",
          "         1. Stack-tip Downwash.",
          "         2. Model Accounts for ELEVated Terrain Effects.",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.",
          "         5. No Exponential Decay.",
          "         6. Plume Volume Molar Ratio Method (PVMRM) Used for NO2 Conversion",
          "            with an Equilibrium NO2/NOx Ratio of  0.900",
          "            and with a Default In-stack Ratio of  0.500",
          "  ",
          "            BETA Option for Calculating PSD Increment",
          "            Consumption with PSD Credits Selected.",
          "         7. Urban Roughness Length of 1.0 Meter Used.",
          "         8. BETA Option for Capped & Horiz Stacks Selected With:",
          "  ",
          "                 0 Capped Stack(s); and      2 Horiz Stack(s)",
          "         9. Non-DFAULT Option to Ignore Urban Morning Transition.",
          "  ",
          " **Other Options Specified:",
          "         LOWWIND2 - Use LowWind2 BETA option",
          "                    with user-specified parameters",
          "         VECTORWS - User specifies that input wind speeds are VECTOR means",
          "  "}},
        {"user options, rural, flat terrain, capped stacks numbered 6",
         [](OptionsPageTest&) {
             ELEV = false;
             // Both terrain switches change together, and entry 2 then speaks of flat terrain
             // instead of elevated terrain effects.
             FLAT = true;
             POLLUTID = "OTHER   ";
             BETA = true;
             NCAPSRC = NHORSRC = 1;
         },
         {" **Model Uses RURAL Dispersion Only.", "  ", " **Model Allows User-Specified Options:",
          "         1. Stack-tip Downwash.", "         2. Model Assumes Receptors on FLAT Terrain.",
          "         3. Use Calms Processing Routine.",
          "         4. Use Missing Data Processing Routine.", "         5. No Exponential Decay.",
          "         6. BETA Option for Capped & Horiz Stacks Selected With:", "  ",
          "                 1 Capped Stack(s); and      1 Horiz Stack(s)", "  "}},
    };
    for (const OptionCase& c : cases) {
        // All cases share one comparison below, so without the trace a failure would not tell
        // which of them broke.
        SCOPED_TRACE(c.name);
        c.set(*this);
        const Lines p = page();
        // " Dispersion " with its blanks occurs in both the rural and the urban opening line, and
        // the flagpole line closes the stretch, so the same two markers serve every case.
        EXPECT_EQ(section(p, " Dispersion ", "FLAGPOLE Receptor Heights."), c.expected);
        // A fresh state and fresh files for the next case.
        TearDown();
        // Must follow TearDown in each round. The framework calls TearDown once more after the
        // test body, so the last round too has to leave the files open and the state set up.
        SetUp();
    }
}

// The end of the page, from the flagpole line: ANNUAL only, background,
// result files, two output types, side files and the multi-year notes.
TEST_F(OptionsPageTest, OutputsUnitsAndSideFilesOfAMultiYearRun) {
    FLAGPOLE = true;
    DO_PERIOD = false;
    DO_ANNUAL = true;
    // With no short-term periods and DO_ANNUAL set, the averaging line shrinks to "ANNUAL Averages
    // Only", although NAVE and the two labels from SetUp are still there.
    NUMAVPER = 0;
    // Hourly background is the main source of values; the four seasonal ones of BGVARTYP fill in
    // for missing hours, hence the second background line. One of the two groups has GRPBACK set,
    // which gives the "1 Source Group(s)" in the first.
    BGRDON = BGHRLY = true;
    NBGVAL = 4;
    BGVARTYP = "SEASON  ";
    NUMGROUP = 2;
    GRPBACK.allocate(2);
    GRPBACK(2) = true;
    RUN = true;
    // The counts work as switches: MAXDCONT is given twice and still brings one line. The page
    // lists the outputs in its own order, with PLOTFILE before MAXDCONT and SUMMFILE last,
    // whatever the order of the assignments here.
    KWCOUNT_OU(2) = 1;   // RECTABLE
    KWCOUNT_OU(12) = 1;  // SUMMFILE
    KWCOUNT_OU(16) = 2;  // MAXDCONT
    KWCOUNT_OU(7) = 1;   // PLOTFILE
    FILEFORM_OPT = "EXP";
    DO_PLOTFILE = true;  // a short-term plot file alone brings no format note
    // SetUp sized the type arrays for one output type, so they are allocated again before index 2
    // is written. With two types the unit lines begin with "Concentration:" and "Deposition:"
    // instead of blanks.
    NTYP = NUMOTYP = 2;
    DDEP = true;
    TYPLABEL.allocate(4, 6, NTYP);
    TYPEMISUNITS.allocate(40, NTYP);
    TYPOUTUNITS.allocate(40, NTYP);
    EMIFAC.allocate(NTYP);
    TYPLABEL(3, 1) = "CONC";
    TYPEMISUNITS(1) = "GRAMS/SEC";
    TYPOUTUNITS(1) = "MICROGRAMS/M**3";
    EMIFAC(1) = 1.0E6;
    TYPEMISUNITS(2) = "GRAMS/SEC";
    TYPOUTUNITS(2) = "GRAMS/M**2";
    EMIFAC(2) = 3600.0;
    DO_GASDEPVD = true;
    USERVD = 0.01;
    DCAYCOEF = 1.0E-4;
    BASELEV = 12.5;
    ROTANG = -4.0;
    DO_SAVEFILE = true;
    SAVEFILE_NAME1 = fixed("save.bin", 200);
    DO_SUMMFILE = true;
    // The name has 103 characters, 90 and 13, and the page prints the first 96, so the expected
    // text stops after "bcdefg". The short name above is padded to the same width: 8 characters
    // and 88 blanks.
    SUMMFILE_NAME = fixed(std::string(90, 'a') + "bcdefghij.sum", 200);
    DO_MULTYEAR = true;
    POLLUTID = "PM25    ";
    PM25_24H = true;
    // Unit texts print at their full width of 40 characters: 9 for "GRAMS/SEC" and 31 blanks. The
    // output units are padded likewise, 15 and 25 for the first type, 10 and 30 for the second.
    const std::string a40 = "GRAMS/SEC" + std::string(31, ' ');
    const Lines expected = {
        " **Model Accepts FLAGPOLE Receptor Heights.",
        "  ",
        " **Model Calculates ANNUAL Averages Only",
        "  ",
        " **This Run Includes:      1 Source(s);       2 Source Group(s); and       4 Receptor(s)",
        "",
        " **This Run Includes BACKGRND Concentrations Varying by HOURLY   for      1 Source "
        "Group(s);",
        "      Missing HOURLY BACKGRND Concentrations are Filled Based on SEASON   BACKGRND "
        "Values",
        "  ",
        " **The Model Assumes A Pollutant Type of:  PM25    ",
        "",
        " **Note that special processing requirements apply for the 24-hour PM2.5 NAAQS - check "
        "available guidance.",
        "   Model will process user-specified ranks of high 24-hour values averaged across the "
        "number of years modeled, and",
        "   the multi-year average of individual ANNUAL values, averaged across the number of "
        "years modeled.",
        "  ",
        " **Model Set To Continue RUNning After the Setup Testing.",
        "  ",
        " **Output Options Selected:",
        "          Model Outputs Tables of ANNUAL Averages by Receptor",
        "          Model Outputs Tables of Highest Short Term Values by Receptor (RECTABLE "
        "Keyword)",
        "          Model Outputs External File(s) of High Values for Plotting (PLOTFILE Keyword)",
        "          Model Outputs External File(s) of Contributions to Maximum Daily Values "
        "Paired in Time & Space (MAXDCONT Keyword)",
        "          Model Outputs Separate Summary File of High Ranked Values (SUMMFILE Keyword)",
        "  ",
        " **NOTE:  The Following Flags May Appear Following CONC Values:  c for Calm Hours",
        std::string(65, ' ') + "m for Missing Hours",
        std::string(65, ' ') + "b for Both Calm and Missing Hours",
        "  ",
        " **Misc. Inputs:  Base Elev. for Pot. Temp. Profile (m MSL) =    12.50 ;  Decay Coef. "
        "=   0.1000E-03 ;  Rot. Angle =    -4.0",
        "  Concentration:  Emission Units = " + a40 +
            " ;  Emission Rate Unit Factor =   0.10000E+07",
        std::string(18, ' ') + "Output Units   = MICROGRAMS/M**3" + std::string(25, ' '),
        "     Deposition:  Emission Units = " + a40 +
            " ;  Emission Rate Unit Factor =    3600.0    ",
        std::string(18, ' ') + "Output Units   = GRAMS/M**2" + std::string(30, ' '),
        "  ",
        std::string(18, ' ') +
            "User-Specified Dry Deposition Velocity for Gases (m/s) =   0.10000E-01",
        "  ",
        " **Approximate Storage Requirements of Model =      1.2 MB of RAM.",
        "  ",
        " **File for Saving Result Arrays: save.bin" + std::string(88, ' '),
        " **File for Summary of Results:   " + std::string(90, 'a') + "bcdefg",
        "  ",
        " **This Run is Part of a Multi-year (MULTYEAR) Application.",
        "   NOTE:  Both ANNUAL Average Results and",
        "          Short Term Results are Cumulative Across All Years Processed.",
    };
    const Lines p = page();
    // The end marker is a text the page does not contain, so the section runs on to the last line
    // and also proves that nothing follows the multi-year note.
    EXPECT_EQ(section(p, "FLAGPOLE Receptor Heights.", "no such line"), expected);
}

// An event run lists the event count and only the EVENTOUT line, and no storage.
TEST_F(OptionsPageTest, EventRunListsEventsAndTheEventOutputOnly) {
    EVENTRUN = true;
    // The event count takes the place of the receptor count in the "Includes" line, although
    // NUMREC is still 4 from SetUp.
    NEVENTS = 3;
    EVSOCONT = true;
    // RECTABLE is switched on so that its absence from the output list means something. The same
    // goes for the PERIOD table, which DO_PERIOD from SetUp would bring up in an ordinary run.
    KWCOUNT_OU(2) = 1;
    DO_MULTYEAR = false;
    const Lines p = page();
    const Lines counts = block(p, "**This Run is for EVENT");
    EXPECT_EQ(counts, (Lines{" **This Run is for EVENT Processing.",
                             " **         and Includes:      1 Source(s);       1 Source "
                             "Group(s); and       3 Event(s)"}));
    const Lines outputs = block(p, "**Output Options Selected:");
    EXPECT_EQ(outputs, (Lines{" **Output Options Selected:",
                              "          Model Outputs Source Contribution Information Only for "
                              "EVENT Processing (SOCONT Option)"}));
    // Looks at every line of the page, since no fixed place could show that the storage line is
    // missing. The offending line is printed on failure.
    for (const std::string& l : p) EXPECT_EQ(l.find("Storage"), std::string::npos) << l;
}

// The deposition logic and the output-type lines of a dry-deposition run.
TEST_F(OptionsPageTest, DryDepositionOnlyNamesDepoInTheFlagNote) {
    // NTYP stays at 1, so the dry deposition type takes over the slot that SetUp gave to
    // concentration, and its label replaces "CONC" in the flag note.
    CONC = false;
    DDEP = true;
    TYPLABEL(3, 1) = "DEPO";
    PARTDRYDEP = true;
    GASDRYDEP = true;
    DDPLETE = true;
    ROMBERG = true;
    WETDPLT = true;
    const Lines p = page();
    EXPECT_EQ(block(p, "**Model Is Setup"),
              (Lines{" **Model Is Setup For Calculation of Dry DEPosition Values."}));
    // The block starts at its own heading, so the heading is part of the expected lines. ROMBERG
    // adds a line of its own under dry depletion.
    EXPECT_EQ(block(p, "DEPOSITION LOGIC"),
              (Lines{"   --  DEPOSITION LOGIC  --", " **GAS DEPOSITION Data Provided.",
                     " **PARTICLE DEPOSITION Data Provided.",
                     " **Model Uses DRY DEPLETION.     DDPLETE  =  T",
                     "         with ROMBERG option     ROMBERG  =  T",
                     " **Model Uses WET DEPLETION.     WETDPLT  =  T"}));
    EXPECT_EQ(section(p, "**NOTE:  The Following", "m for Missing")[0],
              " **NOTE:  The Following Flags May Appear Following DEPO Values:  c for Calm Hours");
}

}  // namespace
}  // namespace korvan
