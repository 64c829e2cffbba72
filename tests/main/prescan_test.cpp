// The pre-scan: counts, switches and the two-digit-year window from small runstreams.
#include "main/prescan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/met_files.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {
namespace {


// A runstream line: pathway, keyword in columns 4 to 11, parameters from column 13.
std::string L(const std::string& pw, const std::string& kw, const std::string& params = "") {
    // Two characters of pathway, a blank, the keyword padded to 8 and a blank make 12, so
    // parameters start in column 13. An empty keyword leaves columns 4 to 11 blank, which the
    // pre-scan reads as a continuation of the previous keyword.
    const std::string line = pw + " " + fixed(kw, 8) + " " + params;
    return std::string(rtrim(line));
}

// A message record as "T CODE LINE MODULE DETAIL".
std::string brief(const std::string& r) {
    // A record of the wrong length is returned whole, so it shows up in the failed comparison
    // instead of being cut at offsets it does not have.
    if (r.size() < 86) return r;
    return r.substr(3, 1) + r.substr(4, 3) + " " + std::string(trim(r.substr(7, 8))) + " " +
           std::string(trim(r.substr(16, 6))) + " " + std::string(trim(r.substr(74, 12)));
}

// One runstream with its expected outcome. The check reads the global counts left by the pre-scan,
// and since the message list is empty by default, a case that names no messages demands that none
// were written.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> check;
    std::vector<std::string> messages = {};  // brief records expected
};

// Runs PRESET on small runstreams written to temporary files. A test either calls run() and
// inspects the globals itself or hands a table of cases to run_cases(), which repeats the cycle of
// reset, write, open, pre-scan and check for each of them.
class Prescan : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        inp_path_ = temp_path("inp");
        incl_path_ = temp_path("incl");
    }
    void TearDown() override {
        unit(UNIT_INP).close(true);
        // The included file exists only if a test wrote one, so the result of the removal is
        // ignored.
        std::remove(incl_path_.c_str());
        MessageFileTest::TearDown();
    }

    // The fixture resets the model state once per test, but a test may pre-scan many runstreams,
    // so the variables are also put back before each run. A variable that the pre-scan changes and
    // that is missing here would carry its value from one case into the next.
    static void reset_state() {
        for (int* n : {&NSRC,     &NREC,    &NGRP,      &NAVE,    &NVAL,     &NTYP,     &NMAX,
                       &NSEC,     &NQF,     &NBF,       &NO3F,    &NPDMAX,   &NNET,     &IXM,
                       &IYM,      &NEVE,    &NARC,      &NOLM,    &NURB,     &NPSD,     &NVMAX,
                       &NVMAX2,   &NYEARS,  &NPOINTSRC, &NVOLSRC, &NLINESRC, &NAREASRC, &NPOLYSRC,
                       &NCIRCSRC, &NPITSRC, &SFSTAYR,   &CURNX,   &CURNY})
            *n = 0;
        // The two-digit-year window before any SURFDATA line. The cases without a usable
        // four-digit year expect exactly this pair back.
        CENTURY = 19;
        YRPIVOT = 50;
        PVMRM = OLM = PSDCREDIT = false;
        URBANSEEN = MULTURBAN = URBSRCALL = false;
        SVMIN_GIVEN = WSMIN_GIVEN = FRANMAX_GIVEN = false;
        EVENTRUN = DO_SEASONHR = DO_MAXDCONT = false;
        NOHEADER_SEL.fill(false);
        FILEFORM_OPT = "FIX";
        NETEXPECTED = true;
        NETSTARTED = NETBAD = false;
        LINENETID.assign(8, ' ');
        OPENNETID.assign(8, ' ');
        LOCB_START = 1;
        LOCB_KEEP = false;
        KWORD.assign(8, ' ');
        KWORDPREV.assign(8, ' ');
        FLDTXT.fill(std::string(FLDLEN, ' '));
        NFLDS = 0;
        FATAL = RUNERR = false;
    }

    // Writes the runstream (and the included file) and pre-scans it on a
    // fresh message file.
    void run(const std::vector<std::string>& lines, const std::vector<std::string>& incl = {}) {
        reset_state();
        // Reopening with Replace drops the records of the previous run, so messages() returns only
        // those of the current one.
        unit(UNIT_MSGTMP).close(true);
        ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg_path_, OpenMode::Replace));
        write(inp_path_, lines);
        if (!incl.empty()) write(incl_path_, incl);
        // The files must be complete before this open. The unit stays open after PRESET, so that a
        // test can read on from where it was left; whoever calls run() again closes it first.
        ASSERT_TRUE(unit(UNIT_INP).open(inp_path_, OpenMode::Old));
        PRESET();
    }
    // Hides the version of the base fixture, whose records begin with the pathway. The form used
    // here leaves the pathway out, as in "E208 3 SRCSIZ SRCPARAM".
    std::vector<std::string> messages() {
        std::vector<std::string> m;
        for (const auto& r : records()) m.push_back(brief(r));
        return m;
    }
    void run_cases(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            run(c.lines);
            // Must come before the next run, which resets the globals that the check reads.
            c.check();
            EXPECT_EQ(messages(), c.messages);
            unit(UNIT_INP).close();
        }
    }
    static void write(const std::string& path, const std::vector<std::string>& lines) {
        // The stream is closed when the function returns, so the text is on disk before run()
        // opens the file.
        std::ofstream f(path);
        for (const auto& l : lines) f << l << '\n';
    }

    std::string inp_path_;
    std::string incl_path_;
};

TEST_F(Prescan, EmptyRunstreamGivesMinimumCountsAndRewinds) {
    run({L("CO", "STARTING"), L("CO", "FINISHED")});
    // The end steps raise these counts to at least 1, even with no source, receptor or averaging
    // period given. The counts in the next loop may stay 0.
    for (int n : {NSRC, NGRP, NREC, NAVE, NTYP, NNET, IXM, IYM, NARC}) EXPECT_EQ(n, 1);
    for (int n : {NVAL, NMAX, NSEC, NQF, NBF, NO3F, NPDMAX, NEVE, NOLM, NURB, NPSD, NVMAX, NYEARS})
        EXPECT_EQ(n, 0);
    // Goes back to 0 together with the rewind, so that the reader numbers its lines from the top
    // again.
    EXPECT_EQ(LINENO, 0);
    std::string first;
    ASSERT_TRUE(unit(UNIT_INP).read(first));  // rewound for the reader
    EXPECT_EQ(first, L("CO", "STARTING"));
    EXPECT_FALSE(FATAL);
}

TEST_F(Prescan, ControlAndSourceCounts) {
    const auto so = [](std::vector<std::string> body) {
        std::vector<std::string> l = {L("SO", "STARTING")};
        l.insert(l.end(), body.begin(), body.end());
        return l;
    };
    const std::string v8 = "1 1 2 2 3 3 4 4";
    // In the first case, AVERTIME gives 3 + 1 + 1 = 5 periods: PERIOD and ANNUAL are left out, the
    // repeated 1 counts each time, and the line with a blank keyword continues AVERTIME.
    run_cases({
        {"AVERTIME periods other than PERIOD and ANNUAL",
         {L("CO", "AVERTIME", "1 3 24 PERIOD"), L("CO", "AVERTIME", "1"), L("CO", "", "1 ANNUAL")},
         [] { EXPECT_EQ(NAVE, 5); }},
        {"MODELOPT types with PSDCREDIT fix two groups",
         {L("CO", "MODELOPT", "CONC DDEP PSDCREDIT PVMRM"), L("SO", "SRCGROUP", "A S1"),
          L("SO", "SRCGROUP", "B S2"), L("SO", "SRCGROUP", "C S3")},
         [] {
             // CONC and DDEP are the output types; the other two words only set their flags.
             EXPECT_EQ(NTYP, 2);
             // Three different SRCGROUP IDs are given, yet PSDCREDIT holds the count at 2.
             EXPECT_EQ(NGRP, 2);
             EXPECT_TRUE(PSDCREDIT);
             EXPECT_TRUE(PVMRM);
             EXPECT_FALSE(OLM);
         }},
        {"a type word given twice counts twice",
         {L("CO", "MODELOPT", "CONC CONC WDEP")},
         [] { EXPECT_EQ(NTYP, 3); }},
        {"groups counted by changes of consecutive ID",
         so({L("SO", "SRCGROUP", "G1 S1"), L("SO", "SRCGROUP", "G1 S2"),
             L("SO", "SRCGROUP", "G2 S1"), L("SO", "SRCGROUP", "G1 S3"),
             L("SO", "OLMGROUP", "G1 S1"), L("SO", "PSDGROUP", "INCRCONS S1"),
             L("SO", "PSDGROUP", "INCRCONS S2")}),
         [] {
             // The sequence G1, G1, G2, G1 changes ID three times, counting the first line. An ID
             // that comes back after another one is therefore counted again, so the lines of one
             // group must stand together to count once.
             EXPECT_EQ(NGRP, 3);
             EXPECT_EQ(NOLM, 1);  // its first line starts afresh, though G1 came last
             EXPECT_EQ(NPSD, 1);
         }},
        {"group IDs compared on 8 characters",
         so({L("SO", "SRCGROUP", "GROUPNAME1 S1"), L("SO", "SRCGROUP", "GROUPNAME2 S2")}),
         [] { EXPECT_EQ(NGRP, 1); }},
        {"polygon vertices: 5 lines of 8 values",
         so({L("SO", "LOCATION", "P1 AREAPOLY 0 0"), L("SO", "AREAVERT", "P1 " + v8),
             L("SO", "AREAVERT", "P1 " + v8), L("SO", "AREAVERT", "P1 " + v8),
             L("SO", "AREAVERT", "P1 " + v8), L("SO", "AREAVERT", "P1 " + v8)}),
         [] {
             // Five lines of 8 values are 40 numbers or 20 x-y pairs, and the size is 8 above
             // that: 20 + 8 = 28. NVMAX2 is twice NVMAX.
             EXPECT_EQ(NVMAX, 28);
             EXPECT_EQ(NVMAX2, 56);
             // An AREAPOLY source counts both as a polygon and as an area source.
             EXPECT_EQ(NPOLYSRC, 1);
             EXPECT_EQ(NAREASRC, 1);
         }},
        {"interleaved PARTDIAM restarts the shared vertex count",
         so({L("SO", "LOCATION", "P1 AREAPOLY 0 0"), L("SO", "AREAVERT", "P1 " + v8),
             L("SO", "PARTDIAM", "P2 1 2 3"), L("SO", "AREAVERT", "P1 " + v8)}),
         [] {
             // Each AREAVERT line brings 4 vertices. Without the restart there would be 8, giving
             // 8 + 8 = 16; with it the highest count is 4, giving 4 + 8 = 12.
             EXPECT_EQ(NVMAX, 12);  // not 16: the undercount that store_vertex guards
             // One for each of the three diameters on the PARTDIAM line.
             EXPECT_EQ(NPDMAX, 3);
         }},
        {"circle without vertex count",
         so({L("SO", "LOCATION", "C1 AREACIRC 0 0"), L("SO", "SRCPARAM", "C1 1 2 50")}),
         [] { EXPECT_EQ(NVMAX, 24); }},
        {"circle with 30 vertices",
         so({L("SO", "LOCATION", "X POINT 0 0"), L("SO", "LOCATION", "C1 AREACIRC 0 0"),
             L("SO", "SRCPARAM", "X 1 2 3 4 5"), L("SO", "SRCPARAM", "C1 1 2 50 30")}),
         [] {
             // The fourth value after the source ID is the vertex count, and for a circle the size
             // is 4 above it: 30 + 4 = 34.
             EXPECT_EQ(NVMAX, 34);
             EXPECT_EQ(NPOINTSRC, 1);
             EXPECT_EQ(NCIRCSRC, 1);
         }},
        {"circle with an illegal vertex count",
         so({L("SO", "LOCATION", "C1 AREACIRC 0 0"), L("SO", "SRCPARAM", "C1 1 2 50 3X")}),
         [] { EXPECT_EQ(NVMAX, 8); },
         {"E208 3 SRCSIZ SRCPARAM"}},
        {"point sources only",
         so({L("SO", "LOCATION", "S1 POINT 0 0"), L("SO", "LOCATION", "S2 POINTCAP 0 0"),
             L("SO", "AREAVERT", "S1 " + v8)}),
         [] {
             // With no area-type source the vertex arrays need no room, even though an AREAVERT
             // line names S1.
             EXPECT_EQ(NVMAX, 0);
             EXPECT_EQ(NVMAX2, 0);
             // Both LOCATION lines count as sources, but POINTCAP is not added to the count of the
             // plain POINT type.
             EXPECT_EQ(NSRC, 2);
             EXPECT_EQ(NPOINTSRC, 1);  // exactly POINT
         }},
        {"a rectangular area source", so({L("SO", "LOCATION", "A1 AREA 0 0")}),
         [] { EXPECT_EQ(NVMAX, 8); }},
        {"qualifiers, sectors, particles and urban sources",
         {L("CO", "URBANOPT", "1000"), L("CO", "O3VALUES", "ANNUAL 40"), L("SO", "STARTING"),
          L("SO", "LOCATION", "V1 VOLUME 0 0"), L("SO", "LOCATION", "L1 LINE 0 0 1 1"),
          L("SO", "LOCATION", "O1 OPENPIT 0 0"), L("SO", "BUILDLEN", "V1 36*10."),
          L("SO", "EMISFACT", "V1 SEASHR 96*1"), L("SO", "EMISFACT", "V1 ANNUAL 1"),
          L("SO", "BACKGRND", "ANNUAL 5"), L("SO", "METHOD_2", "V1 0.5 1"),
          L("SO", "URBANSRC", "ALL")},
         [] {
             // The single URBANOPT parameter is a population without an area ID, so there is one
             // urban area and URBANSRC ALL is unambiguous.
             EXPECT_EQ(NURB, 1);
             EXPECT_TRUE(URBANSEEN);
             EXPECT_FALSE(MULTURBAN);
             EXPECT_TRUE(URBSRCALL);
             EXPECT_EQ(NO3F, 1);
             // A repeat factor counts as many values as it stands for: 36*10. gives 36 here, and
             // 96*1 gives the 96 below.
             EXPECT_EQ(NSEC, 36);
             EXPECT_EQ(NQF, 96);  // ANNUAL is no EMISFACT qualifier
             // For BACKGRND, as for O3VALUES above, ANNUAL is a qualifier with one value.
             EXPECT_EQ(NBF, 1);
             // METHOD_2 lists no diameters but still needs room for one particle category.
             EXPECT_EQ(NPDMAX, 1);
             EXPECT_EQ(NVOLSRC, 1);
             EXPECT_EQ(NLINESRC, 1);
             EXPECT_EQ(NPITSRC, 1);
             // No polygon or circle is present, but the line and open-pit sources still call for
             // the smallest size of 8.
             EXPECT_EQ(NVMAX, 8);
         }},
        {"URBANSRC ALL with two urban areas",
         {L("CO", "URBANOPT", "U1 1000"), L("CO", "URBANOPT", "U2 2000"), L("SO", "STARTING"),
          L("SO", "URBANSRC", "ALL")},
         [] {
             EXPECT_EQ(NURB, 2);
             EXPECT_TRUE(MULTURBAN);
             EXPECT_FALSE(URBSRCALL);
         },
         {"E279 4 SRCSIZ URBANSRC ALL"}},
        {"low-wind option 2 inputs",
         {L("CO", "MODELOPT", "CONC LOWWIND2"), L("CO", "LOW_WIND", "0.3 0.5 0.9")},
         [] { EXPECT_TRUE(SVMIN_GIVEN && WSMIN_GIVEN && FRANMAX_GIVEN); }},
        {"low-wind option 1 takes no maximum fraction",
         {L("CO", "MODELOPT", "CONC LOWWIND1"), L("CO", "LOW_WIND", "0.3 0.5 0.9")},
         [] {
             // The third value is passed over without a message; only its flag shows the
             // difference from option 2.
             EXPECT_TRUE(SVMIN_GIVEN && WSMIN_GIVEN);
             EXPECT_FALSE(FRANMAX_GIVEN);
         }},
        {"a repeated SO pathway stops the counting at once",
         {L("SO", "STARTING"), L("SO", "LOCATION", "S1 POINT 0 0"), L("SO", "STARTING"),
          L("SO", "LOCATION", "S2 POINT 0 0")},
         [] {
             EXPECT_EQ(NSRC, 1);
             EXPECT_EQ(NGRP, 0);  // no minimum values
             EXPECT_EQ(LINENO, 3);
             EXPECT_TRUE(FATAL);
         },
         {"E115 3 PRESET SO"}},
    });
}

TEST_F(Prescan, OutputEventAndYearKeywords) {
    // NVAL is the highest rank asked for, not the number of ranks: FIRST-SECOND and 6TH give 6,
    // and the leading 24 is the averaging period. A rank above 999 is reported and left out, so
    // 1500 and SECOND give 2.
    run_cases({
        {"RECTABLE ranks",
         {L("OU", "RECTABLE", "24 FIRST-SECOND 6TH"), L("OU", "RECTABLE", "1 4.7")},
         [] { EXPECT_EQ(NVAL, 6); }},
        {"RECTABLE rank above 999",
         {L("OU", "RECTABLE", "24 1500 SECOND")},
         [] { EXPECT_EQ(NVAL, 2); },
         {"E203 1 PRESET HIVALU"}},
        {"MAXTABLE that is not a number ends the pre-scan",
         {L("OU", "MAXTABLE", "24 50"), L("OU", "MAXTABLE", "24 ABC"), L("OU", "SEASONHR", "S.TXT"),
          L("OU", "RECTABLE", "1 FIRST")},
         [] {
             // The value 50 read before the bad line is kept, while the SEASONHR and RECTABLE
             // lines after it are never reached. Unlike a repeated pathway, this ending writes no
             // message and still applies the minimum counts and the rewind.
             EXPECT_EQ(NMAX, 50);
             EXPECT_FALSE(DO_SEASONHR);
             EXPECT_EQ(NVAL, 0);
             EXPECT_EQ(NREC, 1);  // the end steps still run
             EXPECT_EQ(LINENO, 0);
         }},
        {"OU switches and FINISHED",
         {L("OU", "FILEFORM", "EXPONENT"), L("OU", "SEASONHR", "ALL S.TXT"),
          L("OU", "MAXDCONT", "ALL 1 2"), L("OU", "NOHEADER", "POSTFILE RANKFILE"),
          L("OU", "FINISHED"), L("OU", "NOHEADER", "ALL")},
         [] {
             // The option keeps three characters, so EXPONENT is stored as EXP.
             EXPECT_EQ(FILEFORM_OPT, "EXP");
             EXPECT_TRUE(DO_SEASONHR);
             EXPECT_TRUE(DO_MAXDCONT);
             // POSTFILE and RANKFILE are kinds 2 and 5. The NOHEADER ALL line comes after OU
             // FINISHED and has no effect; if it were read, all eight would be set.
             for (int k = 1; k <= 8; ++k)
                 EXPECT_EQ(NOHEADER_SEL[static_cast<std::size_t>(k)], k == 2 || k == 5) << k;
         }},
        {"NOHEADER ALL after a file kind",
         {L("OU", "NOHEADER", "MAXIFILE ALL")},
         [] {
             // ALL sets the eight kinds regardless of the kind named before it.
             for (int k = 1; k <= 8; ++k) EXPECT_TRUE(NOHEADER_SEL[static_cast<std::size_t>(k)]);
         }},
        {"EV pathway met last makes an event run",
         {L("RE", "STARTING"), L("RE", "DISCCART", "0 0"), L("EV", "STARTING"),
          L("EV", "EVENTPER", "E1 24 ALL 88010124"), L("EV", "EVENTPER", "E2 24 ALL 88010224")},
         [] {
             // The pathway started last decides the run kind, so the receptor line read earlier
             // does not prevent an event run.
             EXPECT_TRUE(EVENTRUN);
             EXPECT_EQ(NEVE, 2);
         }},
        {"RE pathway met last makes an ordinary run",
         {L("EV", "STARTING"), L("RE", "STARTING"), L("RE", "EVALCART", "0 0 0 0 0 A1")},
         [] {
             EXPECT_FALSE(EVENTRUN);
             EXPECT_EQ(NREC, 1);
             EXPECT_EQ(NARC, 1);
         }},
        {"NUMYEARS",
         {L("ME", "NUMYEARS", "3"), L("ME", "NUMYEARS", "7 8")},
         [] { EXPECT_EQ(NYEARS, 3); }},
        {"SURFDATA four-digit year",
         {L("ME", "SURFDATA", "14735 1988")},
         [] {
             EXPECT_EQ(CENTURY, 19);
             // One less than the last two digits of the year: 88 - 1 = 87.
             EXPECT_EQ(YRPIVOT, 87);
             EXPECT_EQ(SFSTAYR, 1988);
         }},
        {"SURFDATA year 2000",
         {L("ME", "SURFDATA", "14735 2000")},
         [] {
             EXPECT_EQ(CENTURY, 20);
             // Held at 0, since 00 - 1 would be negative.
             EXPECT_EQ(YRPIVOT, 0);
         }},
        {"SURFDATA two-digit year",
         {L("ME", "SURFDATA", "14735 88")},
         [] {
             // A two-digit year does not tell its century, so the initial pair stays and only a
             // warning is given.
             EXPECT_EQ(CENTURY, 19);
             EXPECT_EQ(YRPIVOT, 50);
         },
         {"W360 1 SET_WI SURFDATA"}},
        {"SURFDATA year past the window",
         {L("ME", "SURFDATA", "14735 2149")},
         [] {
             EXPECT_EQ(CENTURY, 21);
             // Not 49 - 1 = 48: a year past the limit is reported and replaced by the fixed pair
             // 21 and 47. The next case takes the same path with a number too large for any
             // integer.
             EXPECT_EQ(YRPIVOT, 47);
         },
         {"E365 1 SET_WI SURFDATA"}},
        {"SURFDATA year beyond any integer",
         {L("ME", "SURFDATA", "14735 1.E20")},
         [] {
             EXPECT_EQ(CENTURY, 21);
             EXPECT_EQ(YRPIVOT, 47);
         },
         {"E365 1 SET_WI SURFDATA"}},
        {"SURFDATA without a year",
         {L("ME", "SURFDATA", "14735")},
         [] {
             // With the year missing nothing is derived: the initial window stays and no message
             // is written.
             EXPECT_EQ(CENTURY, 19);
             EXPECT_EQ(YRPIVOT, 50);
         }},
    });
}

TEST_F(Prescan, ReceptorNetworks) {
    const auto re = [](std::vector<std::string> body) {
        std::vector<std::string> l = {L("RE", "STARTING")};
        l.insert(l.end(), body.begin(), body.end());
        return l;
    };
    const auto counts = [](int nrec, int nnet, int ixm, int iym) {
        // The lambda copies the expected numbers, because it runs inside run_cases() after this
        // call has returned and its parameters are gone.
        return [=] {
            // A network adds the product of its two dimensions when its END line is met. For the
            // two networks that is 2 x 1 + 3 x 5 = 17. With no END nothing is added, and the 1
            // expected there is the minimum count.
            EXPECT_EQ(NREC, nrec);
            EXPECT_EQ(NNET, nnet);
            // IXM and IYM are each the largest over the networks, so they may come from different
            // ones. XYINC counts are rounded to whole numbers: 2.49999999 gives 2, where single
            // precision would have seen 2.5, and 1.5D0 gives 2, so that case has 3 x 2 + 2 x 1 = 8
            // receptors.
            EXPECT_EQ(IXM, ixm);
            EXPECT_EQ(IYM, iym);
        };
    };
    // An error inside a network, such as a misspelled secondary keyword, an illegal point value or
    // another polar identifier, keeps its receptors out of NREC, but the dimensions already
    // counted remain in IXM and IYM. A foreign Cartesian identifier is milder: its line is skipped
    // and the network still counts 2 x 2 = 4.
    run_cases({
        {"XPNTS and YPNTS",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "GRIDCART", "G1 XPNTS 1 2 3 4 5"),
             L("RE", "GRIDCART", "G1 YPNTS 1 2 3 4"), L("RE", "GRIDCART", "G1 END")}),
         counts(20, 1, 5, 4)},
        {"XPNTS over two lines, identifier left out",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "GRIDCART", "G1 XPNTS 1 2 3"),
             L("RE", "GRIDCART", "XPNTS 4 5"), L("RE", "GRIDCART", "YPNTS 1"), L("RE", "", "END"),
             L("RE", "DISCCART", "0 0")}),
         counts(6, 1, 5, 1)},
        {"XYINC",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC -500 11 100 -500 11 100"),
             L("RE", "", "G1 END")}),
         counts(121, 1, 11, 11)},
        {"XYINC with 5 values",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC -500 11 100 -500 11"),
             L("RE", "", "G1 END")}),
         counts(1, 1, 1, 1)},
        {"XYINC with 7 values",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC -500 11 100 -500 11 100 3"),
             L("RE", "", "G1 END")}),
         counts(1, 1, 1, 1)},
        {"network without END counts no receptors",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC 0 3 1 0 4 1")}),
         counts(1, 1, 3, 4)},
        {"polar grid with GDIR",
         re({L("RE", "GRIDPOLR", "P1 STA"), L("RE", "", "P1 ORIG 0 0"),
             L("RE", "", "P1 DIST 100 200 300 400 500 600"), L("RE", "", "P1 GDIR 36 10 10"),
             L("RE", "", "P1 END")}),
         counts(216, 1, 6, 36)},
        {"polar grid with DDIR",
         re({L("RE", "GRIDPOLR", "P1 STA"), L("RE", "", "P1 DIST 100 200 300 400 500 600"),
             L("RE", "", "P1 DDIR 90 180 270"), L("RE", "", "P1 END")}),
         counts(18, 1, 6, 3)},
        {"two networks",
         re({L("RE", "GRIDPOLR", "P1 STA"), L("RE", "", "DIST 100 200"), L("RE", "", "DDIR 90"),
             L("RE", "", "END"), L("RE", "GRIDCART", "G2 STA"), L("RE", "", "XPNTS 1 2 3"),
             L("RE", "", "YPNTS 1 2 3 4 5"), L("RE", "", "END")}),
         counts(17, 2, 3, 5)},
        {"another polar identifier inside an open network",
         re({L("RE", "GRIDPOLR", "P1 STA"), L("RE", "", "P1 DIST 100 200"),
             L("RE", "", "P2 DDIR 90"), L("RE", "", "P1 DDIR 90 180"), L("RE", "", "P1 END")}),
         counts(1, 1, 2, 2)},
        {"another Cartesian identifier inside an open network is ignored",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XPNTS 1 2"),
             L("RE", "", "G2 YPNTS 1 2 3 4 5 6 7"), L("RE", "", "G1 YPNTS 1 2"),
             L("RE", "", "G1 END")}),
         counts(4, 1, 2, 2)},
        {"misspelled secondary keyword",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XPNTS 1 2"), L("RE", "", "G1 YPTS 1 2"),
             L("RE", "", "G1 YPNTS 1 2"), L("RE", "", "G1 END")}),
         counts(1, 1, 2, 2)},
        {"illegal point value",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XPNTS 1 2Q"), L("RE", "", "G1 YPNTS 1"),
             L("RE", "", "G1 END"), L("RE", "DISCPOLR", "S1 100 90")}),
         counts(1, 1, 2, 1)},
        // The counts are read as the set-up reads them (double precision, D
        // exponent), so the grid counted is the grid the RE pathway builds.
        {"XYINC counts read in double precision",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC 0 3 1 0 2.49999999 1"),
             L("RE", "", "G1 END"), L("RE", "GRIDCART", "G2 STA"),
             L("RE", "", "G2 XYINC 0 1.5D0 1 0 1 1"), L("RE", "", "G2 END")}),
         counts(8, 2, 3, 2)},
        {"a negative XYINC count adds no receptors",
         re({L("RE", "GRIDCART", "G1 STA"), L("RE", "", "G1 XYINC 0 -3 1 0 4 1"),
             L("RE", "", "G1 END"), L("RE", "GRIDCART", "G2 STA"),
             L("RE", "", "G2 XYINC 0 5 1 0 5 1"), L("RE", "", "G2 END")}),
         counts(25, 2, 5, 5)},
        {"DDIR after a GDIR count of the largest integer",
         re({L("RE", "GRIDPOLR", "P1 STA"), L("RE", "", "P1 DIST 100"),
             L("RE", "", "P1 GDIR 2147483647 10 10"), L("RE", "", "P1 DDIR 90"),
             L("RE", "", "P1 END")}),
         counts(1, 1, 1, 2147483647)},
        {"grid of more receptors than a 32-bit count holds",
         re({L("RE", "GRIDCART", "BIG STA"), L("RE", "", "BIG XYINC 0 50000 1 0 50000 1"),
             L("RE", "", "BIG END")}),
         [] {
             EXPECT_EQ(NREC, 1);
             EXPECT_TRUE(FATAL);
         },
         {"E219 4 PRECAR BIG"}},
        {"grid dimension beyond a 32-bit count",
         re({L("RE", "GRIDCART", "BIG STA"), L("RE", "", "BIG XYINC 0 1.E20 1 0 5 1"),
             L("RE", "", "BIG END")}),
         counts(1, 1, 1, 1),
         {"E225 3 PREGEN BIG"}},
    });
}

TEST_F(Prescan, IncludedFilesAreCountedWithTheRunstreamColumns) {
    // The runstream starts in column 3; the included file's first line starts in
    // column 1 and is therefore no line of a known pathway.
    const std::vector<std::string> incl = {
        L("SO", "LOCATION", "S2 POINT 0 0"),       "  " + L("SO", "LOCATION", "S3 POINT 0 0"),
        "  " + L("SO", "LOCATION", "S4 AREA 0 0"), "  " + L("SO", "INCLUDED", "nested.inp"),
        "  " + L("RE", "DISCCART", "0 0"),         "  " + L("EV", "EVENTPER", "E1 24 ALL 88010124"),
    };
    // The same file is included twice, once with a plain and once with a quoted name, and its
    // sources count each time because the pre-scan does not look for duplicate IDs.
    run({"  " + L("SO", "STARTING"), "  " + L("SO", "LOCATION", "S1 POINT 0 0"),
         "  " + L("SO", "INCLUDED", incl_path_), "  " + L("SO", "SRCGROUP", "ALL"),
         "  " + L("RE", "STARTING"), "  " + L("RE", "INCLUDED", "\"" + incl_path_ + "\"")},
        incl);
    // Each inclusion adds S3 and S4, a receptor and an event; the RE STARTING
    // between them cleared the receptor count.
    EXPECT_EQ(NSRC, 5);
    // S4 is counted once per inclusion.
    EXPECT_EQ(NAREASRC, 2);
    EXPECT_EQ(NVMAX, 8);
    EXPECT_EQ(NREC, 1);
    EXPECT_EQ(NEVE, 2);
    EXPECT_FALSE(EVENTRUN);  // lines of an included file do not decide the run kind
    EXPECT_EQ(LINENO, 0);
    // The nested INCLUDED line is not followed: trying to open its file would have brought an
    // E500, as in the next test.
    EXPECT_TRUE(messages().empty());
}

TEST_F(Prescan, MissingIncludedFile) {
    run({L("SO", "STARTING"), L("SO", "INCLUDED", "no-such-file.inp"),
         L("SO", "LOCATION", "S1 POINT 0 0")});
    EXPECT_EQ(messages(), std::vector<std::string>{"E500 2 PREINC INCFILE"});
    EXPECT_EQ(NSRC, 1);
}

TEST_F(Prescan, IncludedNameThatIsNoRegularFileIsNotOpened) {
    // A directory or a device (which may never end) is refused as unopenable.
    for (const char* name : {".", "/dev/null"}) {
        SCOPED_TRACE(name);
        run({L("SO", "STARTING"), L("SO", "INCLUDED", name), L("SO", "LOCATION", "S1 POINT 0 0")});
        EXPECT_EQ(messages(), std::vector<std::string>{"E500 2 PREINC INCFILE"});
        // The name is refused before anything is read from it, so no read error is flagged and the
        // runstream continues.
        EXPECT_FALSE(RUNERR);
        EXPECT_EQ(NSRC, 1);
        // The next name calls run() again, which opens this unit anew.
        unit(UNIT_INP).close();
    }
}

}  // namespace
}  // namespace korvan
