// The OU pathway: its keyword fragments with their exact messages and the
// settings they leave, the default units and the sharing of result files, and
// the refusal of result-file names that lead to files the run reads or writes.
// Every case runs in a fresh working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/message_fixture.h"
#include "results/ouset.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, not an
// error, so a check that some text is absent also passes for a missing file.
std::string content(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a small model state with eleven groups, four averaging periods and one source,
// plus an empty directory that is made the working directory, so the bare file names in the
// keyword lines land there. Tests feed lines through line() and then compare messages(), the unit
// tables and the files left behind.
class OuPathwayTest : public testing::MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        dir_ = temp_path("dir");
        fs::create_directories(dir_);
        // Saved before the change of directory on the next line. TearDown needs it, because the
        // working directory belongs to the whole process and would otherwise carry over into later
        // tests.
        home_ = fs::current_path();
        fs::current_path(dir_);
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before the unit opens the file. The unit then stays open during the test, which makes
        // korvan.inp a file the run is reading.
        std::ofstream("korvan.inp") << "CO STARTING\n";
        ASSERT_TRUE(unit(UNIT_INP).open("korvan.inp", OpenMode::Old));
        // Eleven groups, periods of 1, 3 and 24 hours and a month, one source.
        NSRC = 1;
        // The limits are given before ALLSETUP, and the per-group and per-period elements are
        // filled in only after it. Eleven groups are needed to reach the default units of groups
        // 10 and 11.
        NGRP = 11;
        NREC = 2;
        NAVE = 4;
        NTYP = 1;
        // Highest rank a RECTABLE line may ask for here: rank 7 in "2-7" draws E270 with the
        // detail 4.
        NVAL = 4;
        // Largest MAXTABLE size accepted here: 50 passes, and 51 draws E275 with the detail 50.
        NMAX = 50;
        ALLSETUP();
        VARINI();
        LOCB_START = 1;
        LOCB_KEEP = false;
        NUMOTYP = 1;
        NUMGROUP = 11;
        // Group 1 is named ALL and the others G2 to G11, so there is no G1 and the number in a
        // name is also the group's index.
        for (int g = 1; g <= NUMGROUP; ++g) GRPID(g) = g == 1 ? "ALL" : "G" + std::to_string(g);
        NUMSRC = 1;
        SRCID(1) = "STK1";
        NUMAVPER = 4;
        // The fourth period is the month. Its nominal length is 720 hours, but its label is MONTH,
        // and keyword lines select it by that word or through ALLAVE. The finishing warnings still
        // name it by length, as 720-HR.
        DO_MONTH = true;
        const int lengths[] = {1, 3, 24, 720};
        for (int a = 1; a <= 4; ++a) {
            AVELEN(a) = lengths[a - 1];
            AVELBL(a) = a == 4 ? std::string("MONTH") : std::to_string(lengths[a - 1]) + "-HR";
        }
        // The label is kept as six words of four characters, so the 24-character text is cut at
        // offsets 0, 4, 8 and so on: "AVER", "AGE ", "CONC" and three blank words.
        for (int w = 1; w <= 6; ++w) TYPLABEL(w, 1) = std::string_view("AVERAGE CONC            ").substr(4 * (w - 1), 4);
        RUN = true;
    }
    // Undoes SetUp in reverse: files are closed first, then the old working directory returns,
    // then the arrays go, and the base fixture finishes last.
    void TearDown() override {
        close_result_files();
        unit(UNIT_INP).close();
        unit(UNIT_SUMM).close();
        fs::current_path(home_);
        release_model_arrays();
        MessageFileTest::TearDown();
    }

    // Runs one runstream line through the pathway's dispatcher. The lines of a test are numbered
    // from 1 in call order, and that number is the one after the message code: in "OU E 201 2
    // OUHIGH RECTABLE" the second line failed.
    void line(const std::string& text) {
        testing::next_runstream_line(text, "OU");
        OUCARD();
    }
    // Lists names only, one level deep, with links and directories included. A set is used because
    // directory iteration has no defined order.
    std::set<std::string> files() const {
        std::set<std::string> f;
        for (const auto& e : fs::directory_iterator(dir_)) f.insert(e.path().filename());
        return f;
    }

    fs::path dir_;
    fs::path home_;
};

// One scenario: the lines are fed in order to a single model state, so later lines see what
// earlier ones left. The messages must match completely and in order, and check, which may be
// null, then looks at the settings.
struct Case {
    const char* name;
    Lines lines;
    Lines messages;
    std::function<void()> check;
};

// One character more than the 200 that E291 reports as the limit for a file name.
const std::string kLong(201, 'f');

// Built once, on the first call. A case's position in the list is its test parameter, so inserting
// one in the middle renumbers the tests after it. The case whose name starts with "the finishing"
// also gets extra flags from the test body.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"rank words and a range give one selection",
         {"OU RECTABLE 24 FIRST SECOND", "OU RECTABLE 3 1-2", "OU RECTABLE 1 1ST-THIRD"},
         {},
         [] {
             // The first index is the rank and the second the averaging period, so the 24-hour
             // line fills column 3. A sum of 2 over three ranks shows that the third was not
             // selected.
             EXPECT_EQ(RECTABLE_SEL(1, 3) + RECTABLE_SEL(2, 3) + RECTABLE_SEL(3, 3), 2);
             EXPECT_EQ(RECTABLE_SEL(1, 2) + RECTABLE_SEL(2, 2) + RECTABLE_SEL(3, 2), 2);
             EXPECT_EQ(RECTABLE_SEL(3, 1), 1);
             // The highest rank asked for by any of the lines, here from "1ST-THIRD".
             EXPECT_EQ(NHIVAL, 3);
             EXPECT_EQ(RECTABLE_ON(4), 0);
         }},
        {"ALLAVE with one rank, a period range, an empty rank range",
         {"OU RECTABLE ALLAVE 3", "OU RECTABLE 1-24 4", "OU RECTABLE 24 4-2"},
         {},
         [] {
             for (int a = 1; a <= 4; ++a) EXPECT_EQ(RECTABLE_SEL(3, a), 1);
             // A single rank selects just that rank, not the ones above it.
             EXPECT_EQ(RECTABLE_SEL(1, 1) + RECTABLE_SEL(2, 1), 0);
             // "1-24" is a range of period lengths, so it takes in the 1, 3 and 24-hour periods
             // and leaves out the 720-hour month. The reversed rank range "4-2" selects nothing
             // and draws no message.
             EXPECT_EQ(RECTABLE_SEL(4, 1) + RECTABLE_SEL(4, 2) + RECTABLE_SEL(4, 3), 3);
             EXPECT_EQ(RECTABLE_SEL(4, 4), 0);
             EXPECT_EQ(NHIVAL, 4);
         }},
        {"RECTABLE errors",
         {"OU RECTABLE", "OU RECTABLE 24", "OU RECTABLE 5 FIRST", "OU RECTABLE X-24 FIRST",
          "OU RECTABLE 24 1000 ZEROTH 0 2-7", "OU RECTABLE 24 1 2 3 4 5"},
         {"OU E 200 1 OUHIGH RECTABLE", "OU E 201 2 OUHIGH RECTABLE", "OU E 203 3 OUHIGH AVEPER",
          "OU E 208 4 OUHIGH RECTABLE", "OU E 203 4 OUHIGH AVEPER", "OU E 203 5 OUHIGH HIVALU",
          "OU E 203 5 OUHIGH HIVALU", "OU E 203 5 OUHIGH HIVALU", "OU E 270 5 OUHIGH 4",
          "OU E 202 6 OUHIGH RECTABLE"},
         [] { EXPECT_EQ(NHIVAL, 0); }},
        {"MAXTABLE and DAYTABLE",
         {"OU MAXTABLE ALLAVE 50", "OU MAXTABLE 24 51", "OU MAXTABLE 3 0", "OU MAXTABLE 2 5",
          "OU DAYTABLE 24 MONTH", "OU DAYTABLE 1"},
         {"OU E 275 2 OUMXVL 50", "OU E 208 3 OUMXVL MAXTABLE", "OU E 203 4 OUMXVL AVEPER",
          "OU E 135 6 OUCARD DAYTABLE"},
         [] {
             // The refused lines for 24 and 3 hours come after the ALLAVE line and leave its 50 in
             // place.
             for (int a = 1; a <= 4; ++a) EXPECT_EQ(MAXTABLE_NUM(a), 50);
             EXPECT_EQ(NMXVAL, 50);
             // The second DAYTABLE line draws E135 as a repeat, yet its period is still switched
             // on: periods 3 and 4 come from the first line and period 1 from the second.
             EXPECT_EQ(DAYTABLE_ON(3) + DAYTABLE_ON(4) + DAYTABLE_ON(1), 3);
             EXPECT_TRUE(DO_DAYTABLE);
         }},
        {"NOHEADER lists and ALL",
         {"OU NOHEADER MAXIFILE XYZ PLOTFILE"},
         {"OU E 203 1 NOHEAD XYZ"},
         [] {
             // The unknown word draws E203 without ending the list, so PLOTFILE after it still
             // takes effect.
             EXPECT_TRUE(NOHEADER_SEL[1] && NOHEADER_SEL[3]);
             EXPECT_FALSE(NOHEADER_SEL[2] || NOHEADER_SEL[8]);
         }},
        {"NOHEADER with ALL after a word",
         {"OU NOHEADER POSTFILE ALL NONSENSE", "OU NOHEADER ALL"},
         {"OU E 135 2 OUCARD NOHEADER"},
         [] {
             // ALL covers the eight file kinds and ends the reading of the line, which is why
             // NONSENSE after it draws no message.
             for (int k = 1; k <= 8; ++k) EXPECT_TRUE(NOHEADER_SEL[static_cast<std::size_t>(k)]);
         }},
        {"FILEFORM takes three letters",
         {"OU FILEFORM EXPONENTIAL"},
         {},
         [] {
             EXPECT_EQ(FILEFORM_OPT, "EXP");
             // Trimmed before comparing because the format variables are padded with blanks to a
             // fixed width, 200 characters for the post file below.
             EXPECT_EQ(rtrim(FMT_MAXIFILE), FMT_MAXIFILE_EXP);
             EXPECT_EQ(rtrim(FMT_RANKFILE), FMT_RANKFILE_EXP);
             EXPECT_EQ(FMT_POSTFILE.size(), 200u);
         }},
        {"FILEFORM errors", {"OU FILEFORM FIXED", "OU FILEFORM ABC", "OU FILEFORM"},
         {"OU E 203 2 FILEFO FORMAT", "OU E 135 2 OUCARD FILEFORM", "OU E 200 3 FILEFO FILEFORM",
          "OU E 135 3 OUCARD FILEFORM"},
         [] { EXPECT_EQ(FILEFORM_OPT, "FIX"); }},
        {"a pathway with nothing asked for",
         {"OU STARTING", "OU FILEFORM EXP", "OU FINISHED"},
         {"OU E 189 3 OUTQA ", "OU W 540 3 OUTQA 001-HR", "OU W 540 3 OUTQA 003-HR",
          "OU W 540 3 OUTQA 024-HR", "OU W 540 3 OUTQA 720-HR", "OU W 399 3 OUTQA FILEFORM"},
         nullptr},
        {"the finishing checks of restart, events and headers",
         {"OU RECTABLE ALLAVE 1", "OU DAYTABLE ALLAVE", "OU NOHEADER SEASONHR", "OU STARTING",
          "OU STARTING", "OU FINISHED", "OU FINISHED"},
         {"OU E 135 5 OUCARD STARTING", "OU W 190 6 OUTQA DAYTABLE", "OU W 191 6 OUTQA EVENTFIL Opt",
          "OU E 164 6 OUTQA SEASONHR", "OU E 135 7 OUCARD FINISHED", "OU W 190 7 OUTQA DAYTABLE",
          "OU E 164 7 OUTQA SEASONHR"},
         [] { EXPECT_FALSE(DO_EVENTFIL); }},
        {"keywords of other modes and pathways",
         {"OU MAXDAILY ALL md.dat", "OU MAXDCONT ALL 1 2 mc.dat", "OU TITLEONE x"},
         {"OU E 162 1 OUCARD MAXDAILY", "OU E 163 2 OUCARD MAXDCONT", "OU E 110 3 OUCARD TITLEONE"},
         [] { EXPECT_EQ(KWCOUNT_OU(14) + KWCOUNT_OU(16), 0); }},
        {"default units, their warnings and the unit checks",
         {"OU MAXIFILE 1 G10 1.0 a.dat", "OU MAXIFILE 24 G9 1.0 b.dat", "OU POSTFILE 3 ALL PLOT c.dat 30",
          "OU POSTFILE 24 ALL UNFORM d.dat 31", "OU POSTFILE 1 ALL PLOT e.dat 101",
          "OU PLOTFILE 1 ALL 1 " + kLong, "OU SEASONHR ALL s.dat x"},
         {"OU W 565 1 OUMXFL MAXIFILE", "OU E 560 3 OUPOST POSTFILE", "OU W 565 5 OUPOST POSTFILE",
          "OU E 203 6 OUPLOT HIVALU", "OU E 208 7 OUSEAS SEASONHR"},
         [] {
             // Both default units fit 100 + 10 * group + period: 100 + 100 + 1 = 201 and 100 + 90
             // + 3 = 193. Group 10 draws W565, while group 9 takes its unit silently.
             EXPECT_EQ(MAXIFILE_UNIT(10, 1), 201);
             EXPECT_EQ(MAXIFILE_UNIT(9, 3), 193);
             // Unit 30 is refused with E560 and leaves the entry at 0, 31 is accepted, and 101 is
             // accepted with the warning W565.
             EXPECT_EQ(POSTFILE_UNIT(1, 2), 0);
             EXPECT_EQ(POSTFILE_UNIT(1, 3), 31);
             EXPECT_EQ(POSTFILE_UNIT(1, 1), 101);
         }},
        {"a name too long, a second entry, PERIOD without PERIOD averages",
         {"OU MAXIFILE 1 ALL 1.0 " + kLong, "OU MAXIFILE 1 ALL 2.0 x.dat", "OU POSTFILE PERIOD ALL PLOT p.dat"},
         {"OU E 291 1 OUMXFL 200", "OU E 500 1 OUMXFL MAXFL111", "OU E 211 2 OUMXFL MAXIFILE",
          "OU E 203 3 OUPOST AVEPER"},
         nullptr},
        {"one name with two default units is a conflict; one unit shares the file",
         {"OU MAXIFILE 1 ALL 1.0 m.dat", "OU MAXIFILE 3 ALL 1.0 m.dat", "OU MAXIFILE 24 ALL 1.0 n.dat 60",
          "OU MAXIFILE MONTH ALL 1.0 n.dat 60", "OU MAXIFILE 24 G2 1.0 o.dat 60"},
         {"OU E 550 2 OUMXFL MAXIFILE", "OU E 550 5 OUMXFL MAXIFILE"},
         nullptr},
        {"a text and a binary post file cannot share a file",
         {"OU POSTFILE 1 ALL PLOT u.dat 70", "OU POSTFILE 3 ALL UNFORM u.dat 70",
          "OU POSTFILE 24 ALL PLOT u.dat 70"},
         {"OU E 550 2 OUPOST POSTFILE"},
         [] {
             // The binary entry is refused and keeps unit 0, but the text entry after it can still
             // join the first one on unit 70.
             EXPECT_EQ(POSTFILE_UNIT(1, 2), 0);
             EXPECT_EQ(POSTFILE_UNIT(1, 3), 70);
         }},
        {"a plot file and a maxi-file of one name and other units",
         {"OU RECTABLE 24 1", "OU MAXIFILE 3 G2 1.0 q.dat", "OU PLOTFILE 24 ALL FIRST q.dat", "OU FINISHED"},
         {"OU E 500 3 OUPLOT PLTFL413", "OU E 130 4 OUTQA STARTING", "OU W 540 4 OUTQA 001-HR",
          "OU W 540 4 OUTQA 003-HR", "OU W 540 4 OUTQA 720-HR", "OU E 555 4 OUTQA 2   3"},
         nullptr},
        {"hostile numbers and field counts",
         {"OU MAXIFILE 1 ALL 1.0 x.dat 1E30", "OU RECTABLE 1-1E20 1", "OU RECTABLE 24 1-1E9",
          "OU MAXTABLE 24 -1E30", "OU PLOTFILE 1 ALL 1E30 y.dat", "OU DAYTABLE" +
          [] { std::string f; for (int i = 0; i < 160; ++i) f += " 24"; return f; }(),
          "OU NOHEADER 1 2 3 4 5 6 7 8 9"},
         {"OU E 208 1 OUMXFL MAXIFILE", "OU E 208 2 OUHIGH RECTABLE", "OU E 203 2 OUHIGH AVEPER",
          "OU E 203 3 OUHIGH HIVALU", "OU E 208 4 OUMXVL MAXTABLE", "OU E 203 5 OUPLOT HIVALU",
          "   E 109 6 DEFINE 150", "OU E 202 6 OUDALY DAYTABLE", "OU E 202 7 NOHEAD NOHEADER"},
         [] {
             // Ranks such as 1E9 are refused before they can raise the highest rank, and an
             // out-of-range number is reported as a message instead of wrapping round to a valid
             // one.
             EXPECT_EQ(NHIVAL, 0);
             // The line has 160 periods, more than the 150 fields reported by E109. It is then
             // refused as a whole with E202, so not even its first, valid periods switch the table
             // on.
             EXPECT_FALSE(DO_DAYTABLE);
         }},
    };
    return c;
}

// The parameter is an index into cases(), so the number in a test's name is the position of its
// case. The trace in the test body adds the readable name to failures.
class OuFragments : public OuPathwayTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OuFragments, SetTheirSelectionsWithTheirMessages) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    EVENTFIL_NAME = "ev.inp";
    // Matched by the start of the case's name, so renaming that case would drop these flags.
    // DO_EVENTFIL has to begin as true, or the case's check that it ends as false would prove
    // nothing.
    if (std::string(c.name).starts_with("the finishing")) {
        DO_SAVEFILE = true;
        NO2_1HR = true;
        DO_EVENTFIL = true;
    }
    for (const auto& l : c.lines) line(l);
    EXPECT_EQ(messages(), c.messages);
    // Runs even when the messages differ, because EXPECT_EQ does not stop the test. A case with
    // nullptr holds an empty function, and calling that would throw.
    if (c.check) c.check();
}

// The end of the range is exclusive, so the indices run from 0 to size - 1 and a case added to the
// list is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Ou, OuFragments, ::testing::Range<std::size_t>(0, cases().size()));

// Entries sharing one file under one unit write one header block each; the
// header records are those of every result file.
TEST_F(OuPathwayTest, SharedMaxiFileGetsOneHeaderBlockPerEntry) {
    TITLEONE = fixed("Shared file", TITLE_LEN);
    RUNDATE = "01/02/24";
    RUNTIME = "10:11:12";
    line("OU MAXIFILE 24 ALL 123.456 m.dat 60");
    line("OU MAXIFILE 24 G2 0.5 m.dat 60");
    EXPECT_EQ(messages(), Lines{});
    // Closed before reading, so that everything written through the unit has reached the file.
    close_result_files();
    const Lines l = testing::file_lines((dir_ / "m.dat").string());
    // Two blocks of eight lines, so line i of the first block answers to line i + 8 of the second:
    // the group titles are at 4 and 12.
    ASSERT_EQ(l.size(), 16u);
    // The date and the time below it start in the same column: 19 characters of prefix, 68 of
    // title and 5 blanks make 92, and so do 24 of prefix and 68 blanks on the next line.
    EXPECT_EQ(l[0], "* KORVAN ( 26355): Shared file" + std::string(57, ' ') + "     01/02/24");
    EXPECT_EQ(l[1], "* MODELING OPTIONS USED:" + std::string(68, ' ') + "10:11:12");
    // The threshold 123.456 is rounded to 123.5 in the title.
    EXPECT_EQ(l[3], "*         MAXI-FILE FOR 24-HR VALUES >= A THRESHOLD OF    123.5    ");
    EXPECT_EQ(l[4], "*         FOR SOURCE GROUP: ALL     ");
    EXPECT_EQ(l[5], "*         FORMAT: " + FMT_MAXIFILE);
    EXPECT_EQ(l[6].substr(0, 20), "*AVE   GRP     DATE ");
    EXPECT_EQ(l[6].substr(l[6].size() - 12), "AVERAGE CONC");
    EXPECT_EQ(l[12], "*         FOR SOURCE GROUP: G2      ");
}

// A MAXIFILE of group 11 and a POSTFILE of group 1 both take unit 211 by
// default: each writes its own file.
TEST_F(OuPathwayTest, FilesOfOneDefaultUnitStayApart) {
    line("OU MAXIFILE 1 G11 1.0 maxi.dat");
    line("OU POSTFILE 1 ALL PLOT post.dat");
    // The two numbers meet because 100 + 10 * 11 + 1 and 200 + 10 * 1 + 1 are both 211.
    EXPECT_EQ(MAXIFILE_UNIT(11, 1), 211);
    EXPECT_EQ(POSTFILE_UNIT(1, 1), 211);
    // Files are looked up by kind, group and period, not by unit number, which is what keeps two
    // entries with the same number apart.
    FileUnit* maxi = result_text({ResultKind::MAXIFILE, 11, 1});
    FileUnit* post = result_text({ResultKind::POSTFILE, 1, 1});
    // Fatal on failure, since both pointers are dereferenced below.
    ASSERT_TRUE(maxi && post);
    EXPECT_NE(maxi, post);
    maxi->write("maxi record");
    post->write("post record");
    EXPECT_TRUE(close_result_files());
    EXPECT_NE(content(dir_ / "maxi.dat").find("maxi record"), std::string::npos);
    EXPECT_EQ(content(dir_ / "maxi.dat").find("post record"), std::string::npos);
    EXPECT_EQ(content(dir_ / "post.dat").find("maxi record"), std::string::npos);
}

// A result file is never one the run reads or another it writes, whatever
// the spelling or a link leading to it; the file is left as it was.
TEST_F(OuPathwayTest, NamesOfFilesTheRunReadsOrWritesAreRefused) {
    // Naming the file in SFCFILNAM is what makes it one of the run's inputs. It is not opened
    // here, so the refusal has to come from the name.
    std::ofstream("met.sfc") << "surface";
    SFCFILNAM = fixed("met.sfc", 200);
    fs::create_symlink("korvan.inp", "link.inp");
    // The directory must exist for "sub/../met.sfc" to lead to met.sfc on a POSIX system, where
    // each part of a path is resolved in turn.
    fs::create_directory("sub");
    line("OU MAXIFILE 1 ALL 1.0 ./korvan.inp");
    line("OU MAXIFILE 3 ALL 1.0 link.inp");
    line("OU MAXIFILE 24 ALL 1.0 sub/../met.sfc");
    // Neither this file nor korvan.out is in the directory, as the listing at the end shows, so
    // these two are refused without a file of that name being there.
    line("OU POSTFILE 1 ALL PLOT ERRMSG.TMP");
    line("OU POSTFILE 3 ALL PLOT korvan.out");
    line("OU SUMMFILE one.sum");
    line("OU RANKFILE 1 1 one.sum");
    EXPECT_EQ(messages(), (Lines{"OU E 500 1 OUMXFL MAXFL111", "OU E 500 2 OUMXFL MAXFL112",
                                 "OU E 500 3 OUMXFL MAXFL113", "OU E 500 4 OUPOST PSTFL211",
                                 "OU E 500 5 OUPOST PSTFL212", "OU E 203 7 OURANK AVEPER"}));
    // Opening a file for writing would have emptied it, so unchanged contents show that the
    // refusal came before the open.
    EXPECT_EQ(content(dir_ / "korvan.inp"), "CO STARTING\n");
    EXPECT_EQ(content(dir_ / "met.sfc"), "surface");
    // The refused lines created nothing: one.sum, from the accepted SUMMFILE line, is the only
    // addition to what the test set up itself.
    EXPECT_EQ(files(), (std::set<std::string>{"korvan.inp", "link.inp", "met.sfc", "sub", "one.sum"}));
}

// With two output types the record formats carry a value column per type,
// in exponent form once the pre-scan has found FILEFORM EXP; the keyword then
// changes no format, so the MAXIFILE keeps its fixed form.
TEST_F(OuPathwayTest, ExponentFormOfSeveralOutputTypes) {
    NUMOTYP = 2;
    FILEFORM_OPT = "EXP";
    // Stands in for the pre-scan: the formats are built from NUMOTYP and FILEFORM_OPT as they are
    // at the call, so both must be set first.
    coset_detail::set_result_formats();
    line("OU FILEFORM EXP");
    EXPECT_EQ(rtrim(FMT_POSTFILE), "(2(1X,F13.5),2(1X,E13.6),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)");
    EXPECT_EQ(rtrim(FMT_MAXDAILY),
              "(2(1X,F13.5),2(1X,E13.6),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)");
    EXPECT_EQ(rtrim(FMT_MAXIFILE), FMT_MAXIFILE_FIX);
    FILEFORM_OPT = "FIX";
    coset_detail::set_result_formats();
    // In fixed form the coordinates and the values share one descriptor, so two coordinates and
    // two values give 4(1X,F13.5). In exponent form they stay apart as 2 and 2.
    EXPECT_EQ(rtrim(FMT_POSTFILE), "(4(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)");
}

// A MAXDAILY of group 10 without a unit takes unit 519 with W565. With two
// output types its records carry one value, and its header says so: the
// one-value format and one value column.
TEST_F(OuPathwayTest, MaxDailyDefaultUnitAndOneValueHeader) {
    // Without a design-value mode the keyword itself is refused, with E162.
    NO2_1HR = true;
    NUMOTYP = 2;
    coset_detail::set_result_formats();
    line("OU MAXDAILY G10 md.dat");
    EXPECT_EQ(messages(), Lines{"OU W 565 1 OUMAXD MAXDAILY"});
    EXPECT_EQ(MAXDAILY_UNIT(10), 519);
    close_result_files();
    const Lines l = testing::file_lines((dir_ / "md.dat").string());
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[3].substr(l[3].size() - 8), "G10     ");
    EXPECT_EQ(l[5], "*         FORMAT: " + fixed(FMT_MAXDAILY_FIX, FMT_LEN));
    EXPECT_EQ(l[6].substr(0, 51), "*        X             Y      AVERAGE CONC    ZELEV");
    std::string underline = "*";
    for (int i = 0; i < 3; ++i) underline += " ____________ ";
    // The 45 characters are the star, three columns of 14 for x, y and the value, and two blanks.
    // A second value column would put an underscore in the last of these places.
    EXPECT_EQ(l[7].substr(0, 45), underline + "  ");
}

// MAXDCONT lines in the design-value modes: the restart and multi-year
// conflicts, the rank checks, the threshold's rank-range check by mode, the
// default unit 701 + 2g and a threshold line without a file name.
struct MaxdcontCase {
    const char* name;
    int mode;    // 1 PM2.5, 2 NO2, 3 SO2
    // Written straight to NHIVAL without any RECTABLE line, so it can exceed the fixture's limit
    // of 4 ranks.
    int nhival;  // ranks asked for by RECTABLE
    Lines lines;
    Lines messages;
    std::function<void()> check;
};

// The threshold cases sit near the limits of each mode. For SO2, 8 ranks give the error E273, 24
// the warning W273 and 25 no message; for NO2, 12 ranks give the error and 28 still the warning.
const std::vector<MaxdcontCase>& maxdcont_cases() {
    static const std::vector<MaxdcontCase> c = {
        {"a rank range takes the default unit", 2, 8,
         {"OU MAXDCONT G2 1 8 a.dat", "OU MAXDCONT G10 2 2 b.dat", "OU MAXDCONT G2 1 1 c.dat"},
         {"OU W 565 2 OUMAXD MAXDCONT", "OU E 161 3 OUMAXD G2"},
         [] {
             EXPECT_TRUE(DO_MAXDCONT);
             // 701 + 2 * 2 = 705, and for group 10 below 701 + 2 * 10 = 721, which also draws
             // W565.
             EXPECT_EQ(MAXDCONT_UNIT(2), 705);
             EXPECT_EQ(MAXDCONT_UNIT(10), 721);
             EXPECT_EQ(MAXDCONT_RANKS(2, 1), 1);
             // Still the range of the first G2 line: the repeat with ranks 1 to 1 is refused with
             // E161 and overwrites nothing.
             EXPECT_EQ(MAXDCONT_RANKS(2, 2), 8);
             EXPECT_EQ(MAXDCONT_THRESH(2), 0.0);
             EXPECT_EQ(IAVPER, 1);
             // Refused lines are counted too, so the repeat makes it three.
             EXPECT_EQ(KWCOUNT_OU(16), 3);
         }},
        {"rank errors and field counts", 2, 8,
         {"OU MAXDCONT ALL 3 2 a.dat", "OU MAXDCONT G2 1 9 b.dat", "OU MAXDCONT G3 X 2 c.dat",
          "OU MAXDCONT G4 1 2", "OU MAXDCONT", "OU MAXDCONT G5 1 2 d.dat 90 9 9", "OU MAXDCONT XX 1 2 e.dat",
          "OU MAXDCONT G6 1 2 f.dat 30"},
         {"OU E 272 1 OUMAXD U=  3  L=  2", "OU E 270 2 OUMAXD 8", "OU E 208 3 OUMAXD MAXDCONT",
          "OU E 201 4 OUMAXD MAXDCONT", "OU E 200 5 OUMAXD MAXDCONT", "OU E 202 6 OUMAXD MAXDCONT",
          "OU E 203 7 OUMAXD GRPID", "OU E 560 8 OUMAXD MAXDCONT"},
         [] { EXPECT_TRUE(DO_MAXDCONT); }},
        {"a threshold line of six fields has no file name", 2, 30,
         {"OU MAXDCONT G2 1 THRESH 5.0", "OU MAXDCONT G3 1 THRESH 5.0 t.dat 120"},
         {"OU E 201 1 OUMAXD MAXDCONT", "OU W 565 2 OUMAXD MAXDCONT"},
         [] {
             EXPECT_EQ(MAXDCONT_UNIT(2), 0);
             EXPECT_EQ(MAXDCONT_UNIT(3), 120);
             EXPECT_EQ(MAXDCONT_THRESH(3), 5.0);
             // A threshold line gives only the first rank. The last one is taken from the highest
             // rank asked for, here 30.
             EXPECT_EQ(MAXDCONT_RANKS(3, 2), 30);
         }},
        {"NO2 threshold with 12 ranks", 2, 12, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"},
         {"OU E 273 1 OUMAXD Max Rank =12"}, nullptr},
        {"NO2 threshold with 28 ranks", 2, 28, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"},
         {"OU W 273 1 OUMAXD Max Rank =28"}, nullptr},
        {"PM2.5 threshold with 29 ranks", 1, 29, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"}, {}, nullptr},
        {"SO2 threshold with 8 ranks", 3, 8, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"},
         {"OU E 273 1 OUMAXD Max Rank = 8"}, nullptr},
        {"SO2 threshold with 24 ranks", 3, 24, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"},
         {"OU W 273 1 OUMAXD Max Rank =24"}, nullptr},
        {"SO2 threshold with 25 ranks", 3, 25, {"OU MAXDCONT ALL 1 THRESH 1 t.dat"}, {}, nullptr},
        {"not in a design-value mode", 0, 8, {"OU MAXDCONT ALL 1 2 a.dat"},
         {"OU E 163 1 OUCARD MAXDCONT"}, [] { EXPECT_FALSE(DO_MAXDCONT); }},
    };
    return c;
}

// A class of its own, because an instantiation applies its index range to every test of a class
// and the two lists differ in length.
class MaxdcontLines : public OuPathwayTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MaxdcontLines, SetTheEntryWithTheirMessages) {
    const MaxdcontCase& c = maxdcont_cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // All three flags are assigned from one number, so at most one mode is on, and mode 0 switches
    // them all off. This and NHIVAL must be set before the lines are fed, since the checks run as
    // each line is read.
    PM25_24H = c.mode == 1;
    NO2_1HR = c.mode == 2;
    SO2_1HR = c.mode == 3;
    NHIVAL = c.nhival;
    for (const auto& l : c.lines) line(l);
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(Ou, MaxdcontLines, ::testing::Range<std::size_t>(0, maxdcont_cases().size()));

// MAXDCONT cannot go with a restart file or a multi-year run; the line is
// refused before its fields are read.
TEST_F(OuPathwayTest, MaxdcontConflictsWithRestartAndMultiYear) {
    NO2_1HR = true;
    NHIVAL = 8;
    // All three conflicts start on and are removed one at a time, so each line reports the next
    // one. This also fixes the order of the checks: MULTYEAR, SAVEFILE, INITFILE.
    DO_MULTYEAR = DO_SAVEFILE = DO_INITFILE = true;
    line("OU MAXDCONT ALL 1 2 a.dat");
    DO_MULTYEAR = false;
    line("OU MAXDCONT ALL 1 2 a.dat");
    DO_SAVEFILE = false;
    line("OU MAXDCONT ALL 1 2 a.dat");
    EXPECT_EQ(messages(), (Lines{"OU E 153 1 OUMAXD MULTYEAR", "OU E 153 2 OUMAXD SAVEFILE",
                                 "OU E 153 3 OUMAXD INITFILE"}));
    // The flag is set even though each of the lines was refused. The group's own selection stays
    // 0, and no a.dat is created.
    EXPECT_TRUE(DO_MAXDCONT);
    EXPECT_EQ(MAXDCONT_SEL(1), 0);
    EXPECT_EQ(files(), std::set<std::string>{"korvan.inp"});
}

}  // namespace
}  // namespace korvan
