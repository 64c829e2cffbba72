// The runstream reader and the defaults of the model state.
#include "input/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/runstream_line.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/event_list.h"
#include "state/message_state.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::file_lines;

using testing::brief;

// The skeleton of a runstream: every pathway's STARTING and FINISHED, in order,
// and the one receptor the RE pathway must define.
const std::vector<std::string> kSkeleton = {"CO STARTING", "CO FINISHED", "SO STARTING",
                                            "SO FINISHED", "RE STARTING", "RE DISCCART 0 0 0 0",
                                            "RE FINISHED", "ME STARTING", "ME FINISHED",
                                            "OU STARTING", "OU FINISHED"};

// The E130 records of a CO FINISHED on the line for the mandatory CO keywords
// the runstream lacks (the skeleton has none of them; `title` false when it
// has TITLEONE).
std::vector<std::string> missing_co(int line, bool title = true) {
    // The records come out in the order of this keyword list, and the tests compare whole lists,
    // so the list has to follow the order in which CO FINISHED reports the missing keywords.
    std::vector<std::string> m;
    for (const char* k : {"TITLEONE", "MODELOPT", "AVERTIME", "POLLUTID", "RUNORNOT"}) {
        if (!title && std::string(k) == "TITLEONE") continue;
        m.push_back("CO E 130 " + std::to_string(line) + " COCARD " + k);
    }
    return m;
}

// The first list is taken by value, so the shared constants stay unchanged and calls can be nested
// to chain several groups of records in order.
std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The E130 records of an ME FINISHED on the line for the mandatory ME keywords
// an empty ME pathway lacks.
std::vector<std::string> missing_me(int line) {
    std::vector<std::string> m;
    for (const char* k : {"SURFFILE", "PROFFILE", "SURFDATA", "UAIRDATA", "PROFBASE"})
        m.push_back("ME E 130 " + std::to_string(line) + " MECARD " + k);
    return m;
}

// The records of an SO FINISHED on the line for a pathway without sources
// (the skeleton has none): no group keyword last, the mandatory keywords, and
// no source defined; then those of the skeleton's empty ME pathway, whose
// FINISHED stands five lines further on, and of its OU pathway without any
// output, two lines after that.
std::vector<std::string> empty_so(int line, bool ou = true) {
    const std::string l = " " + std::to_string(line) + " SOCARD ";
    std::vector<std::string> m = cat({"SO E 140" + l + "SRCGROUP", "SO E 130" + l + "LOCATION",
                                      "SO E 130" + l + "SRCPARAM", "SO E 130" + l + "SRCGROUP",
                                      "SO E 248" + l + "NUMSRC=0"},
                                     missing_me(line + 5));
    // Callers pass ou = false when the runstream stops before OU FINISHED, or when a line inserted
    // after the ME pathway moves OU FINISHED away from line + 7; they then add their own OU
    // records.
    if (ou) m.push_back("OU E 189 " + std::to_string(line + 7) + " OUTQA ");
    return m;
}

// Runs SETUP on a runstream written to a temporary file and reads back the messages, the echo and
// the event scratch file. The reader keeps its state in globals, so SetUp has to put back whatever
// an earlier test may have left, and TearDown releases the arrays and units again.
class SetupTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        inp_path_ = temp_path("inp");
        out_path_ = temp_path("out");
        evt_path_ = temp_path("evt");
        // SETUP writes the echo and the event scratch lines to these two units, so both must be
        // open before run is called. The input unit is opened in run, once the file has its text.
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_EVTMP).open(evt_path_, OpenMode::Replace));
        // The counts are global and the tests expect absolute values; a count left from an earlier
        // test would also make a first use look like a repeated one, which is refused with E 135.
        for (auto* kw : {&KWCOUNT_CO, &KWCOUNT_SO, &KWCOUNT_RE, &KWCOUNT_ME, &KWCOUNT_OU})
            kw->fill(0);
        LOCB_START = 1;
        LOCB_KEEP = false;
        KWORD.assign(8, ' ');
        KWORDPREV.assign(8, ' ');
        // VARINI keeps the value EXP, so an EXP left by another test would survive the call below
        // unless it were replaced here.
        FILEFORM_OPT = "FIX";
        // VARINI leaves these three switches as they are, so they have to be cleared by hand.
        OLM = PVMRM = PSDCREDIT = false;
        // Room for the skeleton's receptor.
        NREC = NARC = 1;
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG}) a->allocate(NREC);
        for (auto* a : {&RECSRC, &RECARC}) a->allocate(NREC);
        // For text arrays the first argument is the length of each text and the second the number
        // of elements: one receptor with an 8-character network name and a 2-character kind.
        RECNETID.allocate(8, NREC);
        RECKIND.allocate(2, NREC);
        ARCNAME.allocate(8, NARC);
        // Comes after the allocations because VARINI fills the arrays that are allocated and
        // leaves absent ones absent.
        VARINI();
    }
    void TearDown() override {
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG}) a->deallocate();
        for (auto* a : {&RECSRC, &RECARC}) a->deallocate();
        for (auto* a : {&RECNETID, &RECKIND, &ARCNAME}) a->deallocate();
        // The counts go back to zero together with the arrays, so that they do not describe
        // receptors whose storage is gone.
        NREC = NARC = 0;
        unit(UNIT_INP).close(true);
        unit(UNIT_OUT).close(true);
        unit(UNIT_EVTMP).close(true);
        // The error listing a CO pathway creates when it finishes.
        unit(UNIT_ERRLST).close(true);
        MessageFileTest::TearDown();
    }

    // Writes the runstream and reads it through SETUP.
    void run(const std::vector<std::string>& lines) {
        {
            // The inner block ends the stream's life, which flushes and closes the file before the
            // input unit opens it for reading.
            std::ofstream f(inp_path_);
            for (const auto& l : lines) f << l << '\n';
        }
        // A failed ASSERT returns from run but not from the test that called it; the test's own
        // checks still execute afterwards.
        ASSERT_TRUE(unit(UNIT_INP).open(inp_path_, OpenMode::Old));
        SETUP();
    }
    std::vector<std::string> echo() {
        // The unit is still open at this point, so its buffered lines must reach the file before
        // the file is read back.
        unit(UNIT_OUT).flush();
        return file_lines(out_path_);
    }
    std::vector<std::string> evtmp() {
        unit(UNIT_EVTMP).flush();
        return file_lines(evt_path_);
    }

    std::string inp_path_, out_path_, evt_path_;
};

// Replaces line i (0-based) of the skeleton, or inserts lines before it.
std::vector<std::string> with(std::vector<std::string> base, std::size_t at,
                              const std::vector<std::string>& insert, bool replace = false) {
    // After the erase, index at names the line that followed the removed one, so the insertion
    // fills the gap. Replacing needs at below the size; inserting also accepts at equal to the
    // size and then appends, as the case with lines after OU FINISHED does with 11.
    if (replace) base.erase(base.begin() + static_cast<long>(at));
    base.insert(base.begin() + static_cast<long>(at), insert.begin(), insert.end());
    return base;
}

// One runstream and the complete list of records it must produce. An extra, missing or reordered
// record fails the case.
struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> messages;  // brief() of every record, in order
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"skeleton", kSkeleton, cat(missing_co(2), empty_so(4))},
        {"comments and blank lines", with(kSkeleton, 1, {"** a comment", "", "   ", "**"}),
         cat(missing_co(6), empty_so(8))},
        {"indented first line fixes column 3 for the whole file",
         {"  CO STARTING", "CO FINISHED", "  SO STARTING", "  SO FINISHED", "  RE STARTING",
          "  RE DISCCART 0 0 0 0", "  RE FINISHED", "  ME STARTING", "  ME FINISHED",
          "  OU STARTING", "  OU FINISHED"},
         cat(cat({"CO E 100 2 SETUP F", "CO E 115 3 SETORD SO"}, empty_so(4)),
             {"OU E 125 0 SETUP 01111"})},
        {"first non-blank in column 5 makes column 1 the start column",
         with(kSkeleton, 0, {"    CO STARTING"}),
         cat(cat({"   E 105 1 SETUP CO STAR"}, missing_co(3)), empty_so(5))},
        {"SO STARTING right after CO STARTING", with(kSkeleton, 1, {"SO STARTING"}),
         cat(cat(cat({"CO E 115 2 SETORD SO", "SO E 120 3 SETORD CO"}, missing_co(3)),
                 {"SO E 135 4 SOCARD STARTING"}),
             empty_so(5))},
        {"RE STARTING right after CO FINISHED",
         {"CO STARTING", "CO FINISHED", "RE STARTING", "RE DISCCART 0 0 0 0", "RE FINISHED",
          "ME STARTING", "ME FINISHED", "OU STARTING", "OU FINISHED"},
         cat(cat(cat(missing_co(2), {"CO E 120 3 SETORD RE"}), missing_me(7)),
             {"OU E 189 9 OUTQA ", "OU E 125 0 SETUP 10111"})},
        {"a keyword before STARTING", with(kSkeleton, 0, {"CO TITLEONE A title"}),
         cat(cat({"   E 115 1 SETORD CO", "CO E 120 2 SETORD CO"}, missing_co(3, false)),
             empty_so(5))},
        {"a line between FINISHED and the next STARTING", with(kSkeleton, 2, {"CO TITLEONE late"}),
         cat(cat(missing_co(2), {"CO E 115 3 SETORD CO"}), empty_so(5))},
        {"runstream ending after ME FINISHED",
         {kSkeleton.begin(), kSkeleton.begin() + 9},
         cat(cat(missing_co(2), empty_so(4, false)), {"ME E 125 0 SETUP 11110"})},
        {"a FINISHED given twice", with(kSkeleton, 1, {"CO FINISHED"}),
         cat(cat(cat(missing_co(2), {"CO E 115 3 SETORD CO", "CO E 135 3 COCARD FINISHED"}),
                 empty_so(5)),
             {"OU E 125 0 SETUP 21111"})},
        {"unrecognised pathway, EV included",
         with(kSkeleton, 1, {"EV EVENTPER E1 1 ALL 24010101", "XX TITLEONE x"}),
         cat(cat({"CO E 100 2 SETUP EV", "CO E 100 3 SETUP XX"}, missing_co(4)), empty_so(6))},
        {"unrecognised keyword, and its continuation line",
         with(kSkeleton, 1, {"CO TITLEUNO x", "            more"}),
         cat(cat({"CO E 105 2 SETUP TITLEUNO", "CO E 110 3 COCARD TITLEUNO"}, missing_co(4)),
             empty_so(6))},
        {"lines after OU FINISHED are not read",
         with(kSkeleton, 11, {"XX NONSENSE", "CO STARTING"}), cat(missing_co(2), empty_so(4))},
        {"an EV line in the right place is still refused", with(kSkeleton, 10, {"EV STARTING"}),
         cat(cat(missing_co(2), empty_so(4, false)),
             {"OU E 100 11 SETUP EV", "OU E 189 12 OUTQA "})},
    };
    return c;
}

// The parameter is an index into cases().
class SetupCases : public SetupTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SetupCases, RecordsTheExpectedMessages) {
    const Case& c = cases()[GetParam()];
    // The generated test name shows just the index, so the trace adds the row's name to any
    // failure.
    SCOPED_TRACE(c.name);
    run(c.lines);
    EXPECT_EQ(messages(), c.messages);
    // Each row expects at least one E record, so this asks for FATAL in each of them; it would ask
    // for false for a row with an empty list.
    EXPECT_EQ(FATAL, !c.messages.empty());
    // A missing pathway alone does not abort the set-up. The rows with one zero among the five
    // FINISHED counts still run to the end, while 00000 aborts, as a later test shows.
    EXPECT_FALSE(SETUP_ABORTED);
}

// The upper bound of Range is exclusive, so the indices run from 0 to the last row and a new row
// joins the suite without a change here.
INSTANTIATE_TEST_SUITE_P(Runstreams, SetupCases, ::testing::Range<std::size_t>(0, cases().size()));

TEST_F(SetupTest, EchoesEveryLineAsTypedAndCountsFinished) {
    auto lines = with(kSkeleton, 1, {"   TitleOne  Mixed Case title   ", "", "** note"});
    run(lines);
    EXPECT_EQ(messages(), cat(missing_co(5, false), empty_so(7)));
    std::vector<std::string> expect;
    // The echo keeps case and leading blanks but loses trailing ones, so the expected lines are
    // trimmed on the right.
    for (const auto& l : lines) expect.emplace_back(rtrim(l));
    EXPECT_EQ(echo(), expect);
    // Slot 50 counts FINISHED in each pathway. The slots of these counts are not positions in
    // KWTABLE, where FINISHED is entry 2; TITLEONE has slot 2 here.
    for (auto* kw : {&KWCOUNT_CO, &KWCOUNT_SO, &KWCOUNT_RE, &KWCOUNT_ME, &KWCOUNT_OU})
        EXPECT_EQ((*kw)(50), 1);
    EXPECT_TRUE(EOFHIT);
    EXPECT_EQ(LINENO, 0);
    EXPECT_TRUE(text_eq(PWAY, "OU"));
    EXPECT_TRUE(text_eq(KWORDPREV, "FINISHED"));
    EXPECT_EQ(DISTLIMIT, 1.0E20);
    // The keyword of a line in the case typed is still found (RUNST is upper-cased).
    EXPECT_EQ(KWCOUNT_CO(2), 1);
    // The title is taken from column 13 on, as typed. The keyword fills columns 4 to 11, column 12
    // is the gap, and the second of the two blanks typed after the keyword is column 13, so it
    // stays as a leading blank.
    EXPECT_EQ(rtrim(TITLEONE), " Mixed Case title");
}

TEST_F(SetupTest, OuFinishedEchoEndsAfterTheKeywordColumns) {
    // Replaces the skeleton's last line and puts one more after it, which must be neither read nor
    // echoed.
    run(with(kSkeleton, 10, {"OU FINISHED   trailing words", "CO STARTING"}, true));
    const auto e = echo();
    // Eleven lines are the skeleton's own count, so CO STARTING after the end left no trace. The
    // ASSERT also protects the call of back() below.
    ASSERT_EQ(e.size(), 11u);
    EXPECT_EQ(e.back(), "OU FINISHED");
    EXPECT_EQ(messages(), cat(missing_co(2), empty_so(4)));
}

TEST_F(SetupTest, OuFinishedEchoOfAnIndentedFile) {
    std::vector<std::string> lines;
    for (const auto& l : kSkeleton) lines.push_back(" " + l);
    lines.back() += " more";
    run(lines);
    // The start column is 2, so the keyword ends in column 12. The echo of the last line stops
    // there and drops the added word.
    EXPECT_EQ(echo().back(), " OU FINISHED");
    EXPECT_EQ(LOCB_START, 2);
    EXPECT_EQ(messages(), cat(missing_co(2), empty_so(4)));
}

TEST_F(SetupTest, NoEchoLineIsEchoedButNotTheLinesAfterIt) {
    run(with(kSkeleton, 3, {"NO ECHO", "** hidden"}));
    const auto e = echo();
    // Three lines echoed before the switch, plus the NO ECHO line.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[3], "NO ECHO");
    EXPECT_FALSE(ECHOON);
    EXPECT_EQ(messages(), cat(missing_co(2), empty_so(6)));
}

TEST_F(SetupTest, ContinuationLineContinuesTheKeywordOnItsPathway) {
    // The second line has blanks in columns 1 to 12, so both its pathway and its keyword come from
    // the line before it.
    run(with(kSkeleton, 1, {"CO TITLEONE First part", "            Second part"}));
    // Both lines were handed to COCARD as TITLEONE: the second use is refused
    // and the first title kept.
    EXPECT_EQ(messages(),
              cat(cat({"CO E 135 3 COCARD TITLEONE"}, missing_co(4, false)), empty_so(6)));
    // A refused use is counted too.
    EXPECT_EQ(KWCOUNT_CO(2), 2);
    EXPECT_EQ(rtrim(TITLEONE), "First part");
    const auto ev = evtmp();
    ASSERT_GE(ev.size(), 3u);
    // The continuation line is copied as typed, with its blank columns, right after CO STARTING
    // and the TITLEONE line. Being refused by COCARD does not keep it out of the scratch file.
    EXPECT_EQ(ev[2], "            Second part");
}

TEST_F(SetupTest, NoFinishedAnywhereAbortsSetup) {
    run({"CO STARTING", "CO TITLEONE x", "SO STARTING"});
    EXPECT_TRUE(SETUP_ABORTED);
    const auto m = messages();
    ASSERT_FALSE(m.empty());
    // The record carries SO, the pathway of the last line read, although no pathway was finished.
    EXPECT_EQ(m.back(), "SO E 125 0 SETUP 00000");
    const auto e = echo();
    // Three echoed lines, then a blank line and the abort text.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[3], "");
    EXPECT_EQ(e[4], " All KORVAN input pathways missing! Processing aborted!!!");
}

TEST_F(SetupTest, EmptyRunstreamAbortsSetup) {
    run({});
    EXPECT_TRUE(SETUP_ABORTED);
    // No line was read, so the pathway is still two blanks; with the separating blank that makes
    // the three blanks at the front of the record.
    EXPECT_EQ(messages(), std::vector<std::string>{"   E 125 0 SETUP 00000"});
}

TEST_F(SetupTest, LineOfTooManyFieldsReachesItsHandlerWithTheFieldsTaken) {
    // 151 fields: the handler sees the 150 taken, field 151 is never read.
    std::string line = "CO MODELOPT CONC";
    // CO, MODELOPT and CONC are fields 1 to 3, and the 148 letters bring the line to 151 fields.
    // At 312 characters it stays well within the 512 columns, so the field limit is what cuts it.
    for (int i = 0; i < 148; ++i) line += " X";
    NTYP = 1;  // with the output-type tables the set-up allocates for it
    ASSERT_TRUE(TYPNAME.allocate(5, NTYP) && TYPLABEL.allocate(4, 6, NTYP) &&
                EMIFAC.allocate(NTYP) && TYPEMISUNITS.allocate(40, NTYP) &&
                TYPOUTUNITS.allocate(40, NTYP) && TYPPERUNITS.allocate(40, NTYP));
    run(with(kSkeleton, 1, {line}));
    const auto m = messages();
    ASSERT_GE(m.size(), 2u);
    // This record is written while the line is being split, before the keyword's handler sees it,
    // and so comes first.
    EXPECT_EQ(m[0], "CO E 109 2 DEFINE 150");
    EXPECT_EQ(m[1], "CO W 202 2 MODOPT MODELOPT");
    // Of the 148 letters the last is field 151 and is not taken; each of the other 147 is refused
    // as an option. CONC in field 3 is accepted, which gives the single output type below.
    EXPECT_EQ(std::count(m.begin(), m.end(), "CO E 203 2 MODOPT X"), 147);
    EXPECT_EQ(NUMOTYP, 1);
}

TEST_F(SetupTest, FastAreaSetsTheDistanceLimit) {
    // Set after the fixture has called VARINI, so SETUP finds it switched on and replaces the
    // default limit of 1.0E20.
    FASTALL = true;
    run(kSkeleton);
    EXPECT_EQ(DISTLIMIT, 80000.0);
}

TEST_F(SetupTest, EventScratchFileGetsTheLinesAnEventRunNeeds) {
    // The event, save and initial files live in the temporary directory.
    const std::string events = temp_path("events");
    const std::string save = temp_path("save");
    const std::string init = temp_path("init");
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // the INITFILE line is handled.
    std::ofstream(init) << "restart";
    run({"CO STARTING",
         "   TITLEONE  Event Copy",
         "   EVENTFIL  " + events,
         "   SAVEFILE  " + save,
         "   INITFILE  " + init,
         "   MULTYEAR  5",
         "   RUNORNOT  NOT   ",
         "** comment",
         "CO FINISHED",
         "SO STARTING",
         "   LOCATION  Stk1 POINT 0 0",
         "SO FINISHED",
         "RE STARTING",
         "   DISCCART  0 0 0 0",
         "RE FINISHED",
         "ME STARTING",
         "   SURFFILE  met.sfc",
         "   STARTEND  2024 1 1 2024 12 31",
         "   DAYRANGE  1-31",
         "ME FINISHED",
         "OU STARTING",
         "   RECTABLE  1 FIRST",
         "OU FINISHED"});
    // TearDown does not close these two units, so the test does it for the files its EVENTFIL and
    // INITFILE lines name.
    unit(UNIT_EVFILE).close(true);
    unit(UNIT_INIT).close(true);
    std::remove(save.c_str());
    // No source arrays are allocated here, so the LOCATION line finds no slot.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "CO E 145 6 MYEAR MULTYEAR", "CO E 130 9 COCARD MODELOPT",
                              "CO E 130 9 COCARD AVERTIME", "CO E 130 9 COCARD POLLUTID",
                              "SO E 232 11 SOLOCA 0", "SO E 140 12 SOCARD SRCGROUP",
                              "SO E 130 12 SOCARD SRCPARAM", "SO E 130 12 SOCARD SRCGROUP",
                              "SO E 130 12 SOCARD SRCPARAM", "SO E 248 12 SOCARD NUMSRC=0",
                              "ME E 130 20 MECARD PROFFILE", "ME E 130 20 MECARD SURFDATA",
                              "ME E 130 20 MECARD UAIRDATA", "ME E 130 20 MECARD PROFBASE",
                              // Without the pre-scan no rank is allowed.
                              "OU E 202 22 OUHIGH RECTABLE"}));
    // The RE and OU pathways are left out altogether, as are comments, the file and MULTYEAR lines
    // of CO, and the date lines of ME. A single blank follows each copied FINISHED, and trailing
    // blanks go, as on the RUNORNOT line. The LOCATION line is there although its handler reported
    // E 232.
    const std::vector<std::string> expect = {"CO STARTING",
                                             "   TITLEONE  Event Copy",
                                             "   RUNORNOT  NOT",
                                             "CO FINISHED",
                                             " ",
                                             "SO STARTING",
                                             "   LOCATION  Stk1 POINT 0 0",
                                             "SO FINISHED",
                                             " ",
                                             "ME STARTING",
                                             "   SURFFILE  met.sfc",
                                             "ME FINISHED",
                                             " "};
    EXPECT_EQ(evtmp(), expect);
}

TEST_F(SetupTest, RejectedLinesAreNotCopiedToTheEventFile) {
    // Covers three kinds of line that stay out of the scratch file: an unknown pathway, an unknown
    // keyword and NO ECHO. Switching the echo off does not stop the copying, since the SO and ME
    // lines after it still arrive.
    run(with(kSkeleton, 1, {"XX TITLEONE x", "CO BADWORD x", "NO ECHO"}));
    EXPECT_EQ(evtmp(),
              (std::vector<std::string>{"CO STARTING", "CO FINISHED", " ", "SO STARTING",
                                        "SO FINISHED", " ", "ME STARTING", "ME FINISHED", " "}));
}

TEST_F(SetupTest, OrderErrorLinesAreStillDispatched) {
    run(with(kSkeleton, 2, {"CO RUNORNOT RUN"}));
    EXPECT_EQ(messages(), cat(cat(missing_co(2), {"CO E 115 3 SETORD CO"}), empty_so(5)));
    EXPECT_TRUE(RUN);
}

// The CO keywords the run skeleton needs.
TEST_F(SetupTest, CoPathwaySetsRunTitlesAndErrorListing) {
    run(with(kSkeleton, 1,
             {"CO TITLEONE  A first title", "CO TITLETWO   Second, kept as typed",
              "CO RUNORNOT RUN", "CO ERRORFIL My.Errors.Lst"}));
    EXPECT_EQ(messages(), cat({"CO E 130 6 COCARD MODELOPT", "CO E 130 6 COCARD AVERTIME",
                               "CO E 130 6 COCARD POLLUTID"},
                              empty_so(8)));
    EXPECT_TRUE(RUN);
    EXPECT_EQ(rtrim(TITLEONE), " A first title");
    // Three blanks were typed after the keyword. The first is the gap column, and the other two
    // belong to the title.
    EXPECT_EQ(rtrim(TITLETWO), "  Second, kept as typed");
    EXPECT_EQ(TITLEONE.size(), 200u);
    EXPECT_TRUE(DO_ERRORFIL);
    // The mixed case survives, so the name must come from the line as typed and not from the
    // upper-cased copy the keywords are matched on.
    EXPECT_EQ(rtrim(ERRORFIL_NAME), "My.Errors.Lst");
    EXPECT_EQ(unit(UNIT_ERRLST).path(), "My.Errors.Lst");
    EXPECT_TRUE(unit(UNIT_ERRLST).is_open());
    EXPECT_EQ(KWCOUNT_CO(1), 1);
    EXPECT_EQ(KWCOUNT_CO(12), 1);
    EXPECT_EQ(KWCOUNT_CO(17), 1);
    EXPECT_EQ(KWCOUNT_CO(50), 1);
}

TEST_F(SetupTest, CoPathwayDefaultsAndErrors) {
    run(with(kSkeleton, 1, {"CO RUNORNOT MAYBE", "CO ERRORFIL", "CO TITLEONE"}));
    // The three keywords count as given even with a bad or absent parameter, so the E 130 records
    // name just the three that do not appear. RUNORNOT keeps its default of false, and ERRORFIL
    // falls back to a default name with a warning.
    EXPECT_EQ(messages(), cat({"CO E 203 2 RUNNOT RUNORNOT", "CO W 207 3 ERRFIL ERRORFIL",
                               "CO W 200 4 TITLES TITLEONE", "CO E 130 5 COCARD MODELOPT",
                               "CO E 130 5 COCARD AVERTIME", "CO E 130 5 COCARD POLLUTID"},
                              empty_so(7)));
    EXPECT_FALSE(RUN);
    EXPECT_TRUE(DO_ERRORFIL);
    EXPECT_EQ(rtrim(ERRORFIL_NAME), "ERRORS.LST");
    EXPECT_TRUE(is_blank(TITLEONE));
}

// ---- The line tools on single lines -----------------------------------------

class LineToolsTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        LOCB_START = 1;
        LOCB_KEEP = false;
        PWAYPREV = "CO";
    }
    // Splits one line as line number n.
    void split(const std::string& line, int n = 1) {
        LINENO = n;
        testing::split_runstream(line);
    }
    // Field texts have a fixed width padded with blanks, so the padding is cut before comparing. A
    // quoted field that ends in blanks would lose them here as well.
    std::string field(int i) { return std::string(rtrim(FLDTXT(i))); }
};

TEST_F(LineToolsTest, UpperCasesOnlyLettersAndKeepsTheRawLine) {
    split("co titleone ab-c\xe9 \"q\"");
    // Twelve columns up to the first parameter, five for it, a blank, and three for the quoted
    // letter make 21; the padding up to 512 is not counted.
    EXPECT_EQ(RUNSTLEN, 21);
    EXPECT_EQ(RUNST.size(), 512u);
    EXPECT_EQ(RUNST1.substr(0, 11), "co titleone");
    EXPECT_EQ(field(1), "CO");
    EXPECT_EQ(field(2), "TITLEONE");
    // The byte above 127 passes through unchanged, as do the hyphen and other characters that are
    // not letters.
    EXPECT_EQ(field(3), "AB-C\xe9");
    EXPECT_EQ(field(4), "Q");
    EXPECT_EQ(NFLDS, 4);
}

TEST_F(LineToolsTest, FixedColumnsForPathwayAndKeyword) {
    split("COXTITLEONEXabc");  // columns a+2 and a+11 belong to no field
    EXPECT_EQ(field(1), "CO");
    EXPECT_EQ(field(2), "TITLEONE");
    EXPECT_EQ(NFLDS, 3);
    EXPECT_EQ(field(3), "ABC");
    // With start column 1 the ignored columns are 3 and 12, so the first parameter may begin in
    // column 13 without a blank before it.
    EXPECT_EQ(FLDBEG(3), 13);
    EXPECT_EQ(FLDEND(3), 15);
}

TEST_F(LineToolsTest, StartColumnRules) {
    split("   CO STARTING");
    EXPECT_EQ(LOCB_START, 4);
    split("    CO STARTING");
    // A first non-blank in column 5 falls back to start column 1 instead of becoming the start.
    // Columns 4 to 11 of this line then hold a blank and CO STAR, which explains the E 105 record
    // in the table of cases.
    EXPECT_EQ(LOCB_START, 1);
    split("  CO STARTING");
    EXPECT_EQ(LOCB_START, 3);
    split("CO FINISHED", 2);  // later lines keep the start column
    EXPECT_EQ(LOCB_START, 3);
    EXPECT_EQ(field(1), " F");  // from columns 3 and 4
    LOCB_KEEP = true;           // an included file's first line does not fix it again
    split("CO STARTING", 1);
    EXPECT_EQ(LOCB_START, 3);
}

TEST_F(LineToolsTest, BlankLinesAndContinuationLines) {
    split("");
    EXPECT_TRUE(BLANKLINE);
    // Pathway and keyword count as fields even when blank, so the first parameter is field 3 on
    // every line.
    EXPECT_EQ(NFLDS, 2);
    split("            more words", 2);
    EXPECT_FALSE(BLANKLINE);
    EXPECT_TRUE(is_blank(FLDTXT(1)));
    EXPECT_TRUE(is_blank(FLDTXT(2)));
    EXPECT_EQ(NFLDS, 4);
    EXPECT_EQ(field(3), "MORE");
    // Something before the start column only does not make a line.
    LOCB_START = 3;
    split("x", 2);
    EXPECT_TRUE(BLANKLINE);
}

TEST_F(LineToolsTest, QuotedFields) {
    split("CO TITLEONE \"two words\" x\"y \"\" end");
    EXPECT_EQ(NFLDS, 6);
    EXPECT_EQ(field(3), "TWO WORDS");
    // The positions mark the text inside the quotes: the opening quote is in column 13, and the
    // nine characters take columns 14 to 22.
    EXPECT_EQ(FLDBEG(3), 14);
    EXPECT_EQ(FLDEND(3), 22);
    EXPECT_EQ(field(4), "X\"Y");       // a quote inside an unquoted field is ordinary
    EXPECT_TRUE(is_blank(FLDTXT(5)));  // an empty quoted field
    EXPECT_EQ(field(6), "END");
    EXPECT_FALSE(OPENFLD);
}

TEST_F(LineToolsTest, UnclosedQuoteTakesTheRestOfTheLine) {
    split("CO TITLEONE a \"open quote  here");
    EXPECT_EQ(NFLDS, 4);
    EXPECT_EQ(field(4), "OPEN QUOTE  HERE");
    // The line is padded to 512 columns and nothing closes the field, so it runs to the last one.
    // The field helper hides the padding; the two blanks inside the text remain.
    EXPECT_EQ(FLDEND(4), 512);
    EXPECT_TRUE(OPENFLD);
}

TEST_F(LineToolsTest, FieldOpenAtColumn512) {
    std::string line = "CO TITLEONE ";
    // Fills up to column 510 so that the two letters land exactly in columns 511 and 512.
    line.resize(510, ' ');
    line += "ab";
    split(line);
    EXPECT_EQ(NFLDS, 3);
    EXPECT_EQ(FLDBEG(3), 511);
    EXPECT_EQ(FLDEND(3), 512);
    // The field has no blank after it before the line ends, so it counts as open even without a
    // quote.
    EXPECT_TRUE(OPENFLD);
    // A line longer than 512 columns is cut.
    split(line + "cdef");
    EXPECT_EQ(field(3), "AB");
    // A quote in column 512 opens an empty field.
    line = "CO TITLEONE";
    // Puts the quote in column 512, which leaves no column for any text after it.
    line.resize(511, ' ');
    line += "\"";
    split(line);
    EXPECT_EQ(NFLDS, 3);
    EXPECT_TRUE(is_blank(FLDTXT(3)));
    EXPECT_TRUE(OPENFLD);
}

TEST_F(LineToolsTest, LongFieldKeepsItsFirst200Characters) {
    std::string word;
    for (int i = 0; i < 250; ++i) word += static_cast<char>('A' + i % 26);
    split("CO TITLEONE " + word + " next");
    EXPECT_EQ(NFLDS, 4);
    // Compared without trimming, because the 200 characters kept are all letters. The excess is
    // dropped from the text without a message.
    EXPECT_EQ(FLDTXT(3), word.substr(0, 200));
    // The end position still marks where the word stops on the line, so its span can be longer
    // than the stored text. That is also how the next field is found at its proper place.
    EXPECT_EQ(FLDEND(3) - FLDBEG(3) + 1, 250);
    EXPECT_EQ(field(4), "NEXT");
}

TEST_F(LineToolsTest, AtMost150Fields) {
    // Parameter i is one letter, 'A' + (i - 1) % 26.
    const auto params = [](int n) {
        std::string line = "SO SRCPARAM";
        for (int i = 1; i <= n; ++i)
            line += std::string(" ") + static_cast<char>('A' + (i - 1) % 26);
        return line;
    };
    // With the pathway and keyword this makes 151 fields, in 11 + 2 x 149 = 309 columns.
    std::string line = params(149);
    ASSERT_LE(line.size(), 512u);
    split(line, 7);
    // The count goes one past the last field stored, so a reader of the fields has to stop at 150
    // and not at NFLDS on such a line.
    EXPECT_EQ(NFLDS, 151);
    EXPECT_TRUE(OPENFLD);
    EXPECT_FALSE(BLANKLINE);
    // 147 % 26 is 17, so the expected letter is R.
    EXPECT_EQ(field(150), std::string(1, static_cast<char>('A' + 147 % 26)));  // parameter 148
    const auto r = records();
    ASSERT_EQ(r.size(), 1u);
    // The line begins with SO, yet the record carries the CO set in SetUp: splitting alone does
    // not switch the pathway.
    EXPECT_EQ(brief(r[0]), "CO E 109 7 DEFINE 150");

    // 150 fields in all are accepted.
    split(params(148), 8);
    EXPECT_EQ(NFLDS, 150);
    EXPECT_FALSE(OPENFLD);
    // Still the one record of the first line, so the second added none.
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(LineToolsTest, FieldsBeyondNfldsKeepTheirText) {
    split("CO TITLEONE one two three");
    split("CO TITLEONE uno", 2);
    EXPECT_EQ(NFLDS, 3);
    EXPECT_EQ(field(3), "UNO");
    // Splitting a shorter line does not clear the fields of the longer one before it. Code that
    // reads a field must check its number against NFLDS first, or it may take a word from an
    // earlier line.
    EXPECT_EQ(field(4), "TWO");
    EXPECT_EQ(field(5), "THREE");
}

TEST_F(LineToolsTest, ExpathAndExkey) {
    const std::vector<std::string> table = {"CO", "SO", "RE", "ME", "OU", "**"};
    // A value the calls do not return, so the first check proves that status was set.
    int status = 99;
    PWAYPREV = "SO";
    PWAYNUMPREV = 2;
    EXPATH("RE", table, 6, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PWAY, "RE");
    EXPECT_EQ(PWAYNUM, 3);
    EXPATH("EV", table, 6, status);
    EXPECT_EQ(status, -1);
    // The unknown text is still stored in PWAY, while the number keeps the last pathway
    // recognised. After a status of -1 the two no longer belong together.
    EXPECT_EQ(PWAY, "EV");
    EXPECT_EQ(PWAYNUM, 3);  // unchanged
    // A blank pathway takes both text and number from the previous one, SO and 2, and not from the
    // RE matched above.
    EXPATH("  ", table, 6, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PWAY, "SO");
    EXPECT_EQ(PWAYNUM, 2);
    EXPATH("**", table, 6, status);
    EXPECT_EQ(PWAYNUM, 6);

    KWORDPREV = "MODELOPT";
    EXKEY("XBADJ   ", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(KWORD, "XBADJ   ");
    // Differs from a table entry in its sixth character, so a match on the beginning alone would
    // wrongly accept it.
    EXKEY("XBADJX  ", status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(KWORD, "XBADJX  ");
    EXKEY("        ", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(KWORD, "MODELOPT");
}

TEST(KeywordTable, NinetyTwoEntriesOfEightCharacters) {
    // The table is indexed from 1, and the last entry read below is 92, so the size must hold
    // before the entries are looked at. The entries sampled across the table reveal one inserted
    // or lost between them, because those after it would shift.
    ASSERT_EQ(KWTABLE.size(), 92u);
    EXPECT_EQ(KWTABLE.length(), 8u);
    EXPECT_EQ(KWTABLE(1), "STARTING");
    EXPECT_EQ(KWTABLE(2), "FINISHED");
    EXPECT_EQ(KWTABLE(11), "ELEVUNIT");
    EXPECT_EQ(KWTABLE(36), "XBADJ   ");
    EXPECT_EQ(KWTABLE(37), "YBADJ   ");
    EXPECT_EQ(KWTABLE(56), "INCLUDED");
    EXPECT_EQ(KWTABLE(64), "SURFFILE");
    EXPECT_EQ(KWTABLE(76), "RECTABLE");
    EXPECT_EQ(KWTABLE(85), "EVENTOUT");
    EXPECT_EQ(KWTABLE(92), "NOHEADER");
}

// ---- VARINI -------------------------------------------------------------------

TEST(Varini, FileFormExpSurvivesAndAnythingElseBecomesFix) {
    FILEFORM_OPT = "EXP";
    VARINI();
    EXPECT_EQ(FILEFORM_OPT, "EXP");
    FILEFORM_OPT = "XYZ";
    // Ending with the fallback leaves FIX in the global; this test has no fixture to restore it.
    VARINI();
    EXPECT_EQ(FILEFORM_OPT, "FIX");
}

TEST(Varini, RecordFormatsAreTheFixedPointForms) {
    // Spoiled first, so the check proves that VARINI writes the format again and does not rely on
    // its initial value.
    FMT_POSTFILE = "changed";
    VARINI();
    const auto held = [](const std::string& f, const std::string& text) {
        EXPECT_EQ(f.size(), 200u);
        EXPECT_EQ(rtrim(f), text);
    };
    // In Fortran terms the repeat counts cover the blank as well: 2(1X,F13.5) is 28 columns and
    // 3(1X,F7.2) is 24. The whole record is 22 + 28 + 24 + 14 = 88 columns, so changing one width
    // moves everything after it.
    held(FMT_MAXIFILE, "(1X,I3,1X,A8,1X,I8.8,2(1X,F13.5),3(1X,F7.2),1X,F13.5)");
    held(FMT_POSTFILE, "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)");
    held(FMT_PLOTFILE, "(3(1X,F13.5),3(1X,F8.2),3X,A5,2X,A8,2X,A5,5X,A8,2X,I8)");
    held(FMT_RANKFILE, "(1X,I6,1X,F13.5,1X,I8.8,2(1X,F13.5),3(1X,F7.2),2X,A8)");
    held(FMT_MAXDAILY, "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)");
}

// Allocated set-up arrays are filled (numbers 0, texts blank, the "N" flags,
// the depletion factors 1 and the in-stack ratios -9); absent ones stay absent.
TEST(Varini, FillsTheAllocatedSetupArrays) {
    // The test resizes global arrays, so it keeps copies of them. The order here must match the
    // std::tie at the end, or arrays of the same type would be swapped on restoring.
    const auto saved = std::make_tuple(PARMGIVEN, SRCID, GRPMEMB, CATDRYDEPL, POLYX_CUR, NO2_RATIO,
                                       RECKIND, XR, EVNAME, QFACT);
    PARMGIVEN.allocate(2);
    // Each array gets values other than its defaults, so a fill that VARINI leaves out shows up
    // below.
    PARMGIVEN.fill('Y');
    SRCID.allocate(12, 2);
    SRCID.fill("STK1");
    GRPMEMB.allocate(2, 1);
    GRPMEMB.fill(1);
    CATDRYDEPL.allocate(3);
    CATDRYDEPL.fill(0.5);
    POLYX_CUR.allocate(4);
    POLYX_CUR.fill(7.0);
    NO2_RATIO.allocate(2);
    NO2_RATIO.fill(0.3);
    RECKIND.allocate(2, 2);
    RECKIND.fill("GC");
    XR.allocate(2);
    XR.fill(5.0);
    // Made absent on purpose: VARINI must skip it and not allocate it.
    QFACT.deallocate();
    EVENTRUN = false;
    VARINI();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(PARMGIVEN(i), 'N');
        EXPECT_EQ(SRCID(i), std::string(12, ' '));
        EXPECT_EQ(GRPMEMB(i, 1), 0);
        EXPECT_EQ(NO2_RATIO(i), -9.0);
        EXPECT_EQ(RECKIND(i), "  ");
        EXPECT_EQ(XR(i), 0.0);
    }
    for (double v : CATDRYDEPL) EXPECT_EQ(v, 1.0);
    for (double v : POLYX_CUR) EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(QFACT.allocated());

    // An event run fills the event list and the receptors of the events.
    EVENTRUN = true;
    EVNAME.allocate(10, 1);
    EVNAME.fill("EV1");
    // The first call has already set the receptors to zero, so they are changed again to make the
    // second call prove that it fills them in an event run too.
    XR.fill(5.0);
    VARINI();
    EXPECT_EQ(EVNAME(1), std::string(10, ' '));
    EXPECT_EQ(XR(1), 0.0);
    EVENTRUN = false;
    std::tie(PARMGIVEN, SRCID, GRPMEMB, CATDRYDEPL, POLYX_CUR, NO2_RATIO, RECKIND, XR, EVNAME,
             QFACT) = saved;
}

TEST(Varini, ScalarDefaults) {
    // The globals are first given values that differ from the defaults, so the checks on them fail
    // if VARINI does not assign them.
    ELEV = false;
    FLAT = true;
    POLLUTID = "SO2     ";
    IENDDATE = 5;
    RUN = true;
    DO_SEASONHR = true;
    DO_MAXDCONT = true;
    SAVEFILE_DAYS = 7;
    TITLEONE = "old";
    PWAYDONE = false;
    ECHOON = false;
    PLIXGRIDTYP = 2;
    FATALCOUNT = 3;
    VARINI();
    EXPECT_TRUE(ELEV);
    EXPECT_FALSE(FLAT);
    EXPECT_TRUE(MISSPROC);
    EXPECT_TRUE(CALMPROC);
    EXPECT_FALSE(CONC);
    // The field holds eight characters, and this word fills them exactly.
    EXPECT_EQ(POLLUTID, "undefine");
    EXPECT_EQ(ISDATE, 0);
    EXPECT_EQ(IENDDATE, 2147123124);
    EXPECT_EQ(ENYR, 9999);
    EXPECT_EQ(ENJDAY, 366);
    EXPECT_FALSE(RUN);
    EXPECT_FALSE(DO_SEASONHR);
    EXPECT_FALSE(DO_MAXDCONT);
    EXPECT_FALSE(DO_SAVEFILE);
    EXPECT_EQ(SAVEFILE_DAYS, 1);
    EXPECT_TRUE(is_blank(TITLEONE));
    EXPECT_EQ(TITLEONE.size(), 200u);
    EXPECT_TRUE(PWAYDONE);
    EXPECT_TRUE(ECHOON);
    EXPECT_EQ(PLIXGRIDTYP, -9);
    EXPECT_TRUE(NETEXPECTED);
    EXPECT_EQ(FATALCOUNT, 0);
    EXPECT_EQ(NO2EQUIL, 0.9);
    EXPECT_EQ(NO2STACK, 0.1);
    EXPECT_EQ(GDFRAC5, 0.25);
    EXPECT_EQ(O3BACK, -999.0);
    EXPECT_EQ(SOILWPRV, 180.0);
    EXPECT_EQ(rtrim(SFCFMT), "FREE");
    EXPECT_EQ(GASDRYDEPL, 1.0);
    EXPECT_EQ(SOELEVUNIT, "METERS");
    EXPECT_EQ(CPI, 3.141592653589793);
    // An exact comparison of doubles, so a shortened decimal such as 0.333333 would fail.
    EXPECT_EQ(ONETHIRD, 1.0 / 3.0);
    EXPECT_EQ(EXPFLOOR, -50.0);
    EXPECT_EQ(VERSIONLBL.size(), 6u);
    EXPECT_EQ(MODELOPTS.size(), 23u);
}

TEST(Varini, LeavesThePrescanSwitchesAlone) {
    // These switches are decided before VARINI runs, and resetting them there would lose the
    // decision. The test therefore sets them all and expects them to survive.
    EVENTRUN = true;
    OLM = true;
    PVMRM = true;
    PSDCREDIT = true;
    MULTURBAN = URBANSEEN = URBSRCALL = true;
    SVMIN_GIVEN = WSMIN_GIVEN = true;
    VARINI();
    EXPECT_TRUE(EVENTRUN);
    EXPECT_TRUE(OLM && PVMRM && PSDCREDIT);
    EXPECT_TRUE(MULTURBAN && URBANSEEN && URBSRCALL);
    EXPECT_TRUE(SVMIN_GIVEN && WSMIN_GIVEN);
    // VARINI will not clear them for the next test, so they have to be switched off here.
    EVENTRUN = OLM = PVMRM = PSDCREDIT = false;
    MULTURBAN = URBANSEEN = URBSRCALL = false;
    SVMIN_GIVEN = WSMIN_GIVEN = false;
}

}  // namespace
}  // namespace korvan
