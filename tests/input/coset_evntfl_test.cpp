// The CO keywords that name the event, restart and debug files, and the
// creation of the restart files when the CO pathway ends. Every case runs in a
// fresh working directory, so the files a case leaves can be listed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "input/coset.h"
#include "input/coset_detail.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::uintmax_t>;  // name and size (0 for a directory)

// Plays one process of a parallel run: the root is index 0 of 1, the other is index 1 of 3. The
// four globals are set together because the flags and the index must agree. They last beyond the
// case, so TearDown goes back to the root.
void set_root(bool root) {
    PROCINDEX = root ? 0 : 1;
    PROCCOUNT = root ? 1 : 3;
    ISROOT = root;
    ISNOTROOT = !root;
}

// A file that cannot be opened gives an empty string, so a comparison with kRestart fails instead
// of throwing. Binary mode keeps the zero bytes and the length as they are on disk.
std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next step looks at the file. An existing file is truncated, and binary mode makes its size equal
// text.size().
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The bytes of a restart file to resume from.
const std::string kRestart = std::string("\x10\0\0\0restart-records\x10\0\0\0", 23);

// One row of the table: the process to play, the preparation, the lines fed to COCARD, and the
// three results compared afterwards. The rows are aggregates, so the order of the fields is the
// order of the values in cases().
struct Case {
    const char* name;
    bool root;
    // Runs after set_root and before the first line, already inside the fresh directory, so it can
    // use plain relative names. Null when nothing has to be prepared.
    std::function<void()> before;  // files and options in place before the lines
    Lines lines;
    // Without it open_restart_files is not called, so a case then sees just what the keywords do
    // while they are read.
    bool finish;  // the restart files of CO FINISHED are made after the lines
    Lines messages;
    // Compared as a whole map, so a file too many fails the case as surely as a missing one. What
    // lies inside a subdirectory is not listed and has to be looked at in check.
    Files files;                  // what the working directory holds afterwards
    // Runs last, while the working directory and the open units are still in place. Null when the
    // messages and files already tell everything.
    std::function<void()> check;  // the stored settings
};

// The parameter is an index into cases(). The keywords work on globals, units and the current
// directory of the process, so SetUp puts these into a known state and TearDown takes them back in
// the reverse sense.
class FileKeywordTest : public testing::MessageFileTest,
                        public ::testing::WithParamInterface<std::size_t> {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        dir_ = temp_path("dir");
        fs::create_directories(dir_);
        // Taken before the change of directory, since afterwards the old one could no longer be
        // asked for.
        home_ = fs::current_path();
        fs::current_path(dir_);
        LOCB_START = 1;
        LOCB_KEEP = false;
        // These are globals of the process, so without the reset a case would start with what an
        // earlier one left in them.
        KWCOUNT_CO.fill(0);
        // PVMRM decides whether DEBUGOPT PVMRM gives E 194, so a case that needs the option turns
        // it on in its before step, which runs after this line.
        EVENTRUN = PSDCREDIT = OLM = PVMRM = false;
        VARINI();
        // Settings that only their keywords set.
        SAVEFILE_NAME2.assign(200, ' ');
        // The names are blank-padded fields of 200 characters, which is why the checks go through
        // rtrim and is_blank. A name still blank after the lines shows that no keyword stored one.
        INITFILE_NAME.assign(200, ' ');
        // Six characters wide: socontinue is cut to SOCONT, and the word all is padded to "ALL
        // ", blanks included in the comparison.
        EVENTDETAIL.assign(6, ' ');
        MODELDBGFILE.assign(200, ' ');
        METEORDBGFILE.assign(200, ' ');
        PVMRMDBGFILE.assign(200, ' ');
    }
    void TearDown() override {
        // The unit table outlives the case. The units are closed before their files are removed,
        // and the next case finds them free to open again.
        for (int u :
             {UNIT_EVFILE, UNIT_MODDBG, UNIT_METDBG, UNIT_INIT, UNIT_SAVE, UNIT_SAVE2, UNIT_INP})
            unit(u).close();
        // Some cases end as process 1 of 3. The root role comes back before VARINI and the base
        // class's TearDown run, so neither works under the other role.
        set_root(true);
        PVMRM = false;
        VARINI();
        // The process leaves the directory before it is removed; otherwise its current directory
        // would no longer exist and later relative paths would fail.
        fs::current_path(home_);
        fs::remove_all(dir_);
        MessageFileTest::TearDown();
    }

    // Splits one line and hands it to COCARD as the next CO line.
    void line(const std::string& text) {
        // The split line is passed to COCARD through shared state, so the two calls belong
        // together and in this order. Each call counts as one runstream line: the third line of a
        // case is reported as "CO E 145 3".
        testing::next_runstream_line(text, "CO");
        COCARD();
    }
    // Looks at the top level alone. The iterator's order is unspecified, and the map sorts it for
    // the comparison. Sizes follow symbolic links, so link.sav is listed with the size of run.sav.
    Files files() const {
        Files f;
        for (const auto& e : fs::directory_iterator(dir_))
            f[e.path().filename().string()] = e.is_directory() ? 0 : fs::file_size(e.path());
        return f;
    }

    // Holds the files of one case; made in SetUp and removed with its contents in TearDown.
    fs::path dir_;
    // The directory the process was in before the case, to be restored before dir_ is removed.
    fs::path home_;
};

// One character more than the 200 a name field holds, the shortest name that must give E 291.
const std::string kLong(201, 'f');

// A runstream in the working directory, open for reading as the run's input.
const std::string kRunstream = "CO STARTING\nCO FINISHED\n";
// Opens the file on the unit of the runstream, so a keyword that names run.inp meets a file
// already in use. ASSERT_TRUE needs a function returning void and leaves just this function; the
// case itself goes on. TearDown closes the unit.
void open_runstream() {
    write_file("run.inp", kRunstream);
    ASSERT_TRUE(unit(UNIT_INP).open("run.inp", OpenMode::Old));
}

// Built on the first call and shared afterwards, so an index means the same row throughout the
// run. An expected message gives the pathway, the letter E or W, the code and the line number,
// then two names. The messages stand in the order they are issued.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        // ---- EVENTFIL ----
        {"EVENTFIL alone: default name and detail level",
         true,
         nullptr,
         {"CO EVENTFIL"},
         false,
         {"CO W 207 1 EVNTFL EVENTFIL"},
         {{"EVENTS.INP", 0}},
         [] {
             // The warning does not stop the keyword: the default name is taken and the file is
             // opened at once, without waiting for the end of the pathway.
             EXPECT_TRUE(DO_EVENTFIL);
             EXPECT_EQ(rtrim(EVENTFIL_NAME), "EVENTS.INP");
             // Compared without rtrim because DETAIL fills the six characters exactly.
             EXPECT_EQ(EVENTDETAIL, "DETAIL");
             EXPECT_TRUE(unit(UNIT_EVFILE).is_open());
         }},
        {"EVENTFIL with a name keeps its case",
         true,
         nullptr,
         {"CO EVENTFIL Run1.Evt"},
         false,
         {},
         {{"Run1.Evt", 0}},
         [] { EXPECT_EQ(EVENTDETAIL, "DETAIL"); }},
        {"EVENTFIL with SOCONT, cut to six characters",
         true,
         [] { write_file("ev.inp", "old content"); },
         {"CO EVENTFIL ev.inp socontinue"},
         false,
         {},
         {{"ev.inp", 0}},
         [] { EXPECT_EQ(EVENTDETAIL, "SOCONT"); }},
        {"EVENTFIL with another word keeps it with W203",
         true,
         nullptr,
         {"CO EVENTFIL ev.inp all"},
         false,
         {"CO W 203 1 EVNTFL EVPARM"},
         {{"ev.inp", 0}},
         [] { EXPECT_EQ(EVENTDETAIL, "ALL   "); }},
        {"EVENTFIL with three parameters",
         true,
         nullptr,
         {"CO EVENTFIL ev.inp DETAIL x"},
         false,
         {"CO E 202 1 EVNTFL EVENTFIL"},
         {},
         [] { EXPECT_FALSE(DO_EVENTFIL); }},
        {"EVENTFIL with a name too long",
         true,
         nullptr,
         {"CO EVENTFIL " + kLong},
         false,
         {"CO E 291 1 EVNTFL 200"},
         {},
         [] { EXPECT_TRUE(is_blank(EVENTFIL_NAME)); }},
        {"EVENTFIL in a missing directory fails the set-up",
         true,
         nullptr,
         {"CO EVENTFIL nodir/ev.inp"},
         false,
         {"CO E 500 1 EVNTFL EVENTFIL"},
         {},
         [] {
             // A file that cannot be opened both switches the event output off and marks the
             // set-up as failed.
             EXPECT_FALSE(DO_EVENTFIL);
             EXPECT_TRUE(FATAL);
         }},
        {"EVENTFIL off the root: no message, no file",
         false,
         nullptr,
         {"CO EVENTFIL ev.inp DETAIL x"},
         false,
         {},
         {},
         [] { EXPECT_FALSE(DO_EVENTFIL); }},
        {"EVENTFIL alone off the root",
         false,
         nullptr,
         {"CO EVENTFIL"},
         false,
         {},
         {},
         [] {
             // Off the root the keyword stores nothing, not even the default name. SAVEFILE
             // differs: there the other processes keep the settings too.
             EXPECT_FALSE(DO_EVENTFIL);
             EXPECT_TRUE(is_blank(EVENTFIL_NAME));
         }},

        // ---- SAVEFILE ----
        {"SAVEFILE alone: one file, a dump every day",
         true,
         nullptr,
         {"CO SAVEFILE"},
         true,
         {"CO W 207 1 SAVEFL SAVEFILE"},
         {},
         [] {
             // The switch stays on after open_restart_files, yet the expected file list is empty:
             // no SAVE.FIL is left in the directory before a first dump.
             EXPECT_TRUE(DO_SAVEFILE);
             EXPECT_EQ(rtrim(SAVEFILE_NAME1), "SAVE.FIL");
             // With one name given, the second save file takes the name of the first.
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "SAVE.FIL");
             EXPECT_EQ(SAVEFILE_DAYS, 1);
         }},
        {"SAVEFILE with a name and 5, an old file kept until the first dump",
         true,
         [] { write_file("Run.Sav", "old dump"); },
         {"CO SAVEFILE Run.Sav 5"},
         true,
         {},
         {{"Run.Sav", 8}},
         [] {
             // The old file holds 8 bytes and must still hold 8 after open_restart_files, so
             // testing that the name can be written must not truncate the previous dump.
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "Run.Sav");
             EXPECT_EQ(SAVEFILE_DAYS, 5);
         }},
        {"SAVEFILE naming a directory",
         true,
         [] { fs::create_directory("d.sav"); },
         {"CO SAVEFILE d.sav"},
         true,
         {"CO E 500 1 COCARD SAVEFILE"},
         {{"d.sav", 0}},
         [] { EXPECT_FALSE(DO_SAVEFILE); }},
        {"SAVEFILE with two names, the interval rounded",
         true,
         nullptr,
         {"CO SAVEFILE a.sav 2.5 b.sav"},
         true,
         {},
         {},
         [] {
             EXPECT_EQ(rtrim(SAVEFILE_NAME1), "a.sav");
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "b.sav");
             // 2.5 becomes 3, so a half is rounded away from zero; rounding to the even neighbour
             // would give 2.
             EXPECT_EQ(SAVEFILE_DAYS, 3);
         }},
        {"SAVEFILE with an interval below 0 is accepted",
         true,
         nullptr,
         {"CO SAVEFILE a.sav -2"},
         false,
         {},
         {},
         [] { EXPECT_EQ(SAVEFILE_DAYS, -2); }},
        {"SAVEFILE with an interval that is not a number",
         true,
         nullptr,
         {"CO SAVEFILE a.sav 1x b.sav"},
         false,
         {"CO E 208 1 SAVEFL SAVEFILE"},
         {},
         [] {
             // 1x is refused with E 208 and the interval keeps its default of 1, but the line is
             // read on, so the second name is still stored.
             EXPECT_EQ(SAVEFILE_DAYS, 1);
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "b.sav");
         }},
        {"SAVEFILE with an interval no integer holds",
         true,
         nullptr,
         {"CO SAVEFILE a.sav 1.0E20"},
         false,
         {"CO E 208 1 SAVEFL SAVEFILE"},
         {},
         [] { EXPECT_EQ(SAVEFILE_DAYS, 1); }},
        {"SAVEFILE with a second name too long",
         true,
         nullptr,
         {"CO SAVEFILE a.sav 2 " + kLong},
         false,
         {"CO E 291 1 SAVEFL 200"},
         {},
         [] {
             // The fields are stored from left to right: the 2 is in place before the second name
             // is refused. That name is left blank, neither cut to 200 characters nor filled from
             // the first.
             EXPECT_EQ(SAVEFILE_DAYS, 2);
             EXPECT_TRUE(is_blank(SAVEFILE_NAME2));
         }},
        {"SAVEFILE with four parameters",
         true,
         nullptr,
         {"CO SAVEFILE a 1 b c"},
         true,
         {"CO E 202 1 SAVEFL SAVEFILE"},
         {},
         [] { EXPECT_FALSE(DO_SAVEFILE); }},
        {"SAVEFILE after MULTYEAR",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR y1.sav", "CO SAVEFILE a.sav"},
         true,
         {"CO E 145 3 SAVEFL SAVEFILE"},
         {},
         [] { EXPECT_EQ(rtrim(SAVEFILE_NAME1), "y1.sav"); }},
        {"SAVEFILE on another process: same settings, no file",
         false,
         nullptr,
         {"CO SAVEFILE a.sav 5 b.sav"},
         true,
         {},
         {},
         [] {
             // The settings must match those of the root although this process reports nothing and
             // creates no file.
             EXPECT_TRUE(DO_SAVEFILE);
             EXPECT_EQ(SAVEFILE_DAYS, 5);
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "b.sav");
         }},

        // ---- MULTYEAR ----
        {"MULTYEAR after SAVEFILE",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO SAVEFILE a.sav", "CO MULTYEAR y1.sav"},
         false,
         {"CO E 145 3 MYEAR MULTYEAR"},
         {},
         [] { EXPECT_FALSE(DO_MULTYEAR); }},
        {"MULTYEAR after INITFILE",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO INITFILE y0.sav", "CO MULTYEAR y1.sav"},
         false,
         {"CO E 145 3 MYEAR MULTYEAR"},
         {},
         [] { EXPECT_FALSE(DO_MULTYEAR); }},
        {"MULTYEAR before POLLUTID",
         true,
         nullptr,
         {"CO MULTYEAR y1.sav", "CO POLLUTID OTHER"},
         true,
         {"CO E 150 1 MYEAR MULTYEAR"},
         {},
         [] {
             EXPECT_FALSE(DO_MULTYEAR);
             EXPECT_FALSE(DO_SAVEFILE);
         }},
        {"MULTYEAR with a save name, PM2.5",
         true,
         nullptr,
         {"CO POLLUTID PM2.5", "CO MULTYEAR Year1.Sav"},
         true,
         {},
         {},
         [] {
             EXPECT_TRUE(DO_MULTYEAR);
             // MULTYEAR works through the SAVEFILE settings: its one name goes to both save files,
             // with a dump every day. Without a second name there is nothing to resume from, so
             // DO_INITFILE stays off.
             EXPECT_TRUE(DO_SAVEFILE);
             EXPECT_FALSE(DO_INITFILE);
             EXPECT_EQ(rtrim(SAVEFILE_NAME2), "Year1.Sav");
             EXPECT_EQ(SAVEFILE_DAYS, 1);
         }},
        {"MULTYEAR resumes from the previous year",
         true,
         [] { write_file("y1.sav", kRestart); },
         {"CO POLLUTID NO2", "CO MULTYEAR y2.sav y1.sav"},
         true,
         {},
         {{"y1.sav", kRestart.size()}},
         [] {
             EXPECT_TRUE(DO_INITFILE);
             // The first name, y2.sav, is the file to save to and the second the one to resume
             // from. Taking them the other way round would put last year's records at risk.
             EXPECT_EQ(rtrim(INITFILE_NAME), "y1.sav");
             EXPECT_TRUE(unit(UNIT_INIT).is_open());
             // The bytes are compared as well as the size, because an overwrite of the same length
             // would not show in the file list.
             EXPECT_EQ(content("y1.sav"), kRestart);
         }},
        {"MULTYEAR H6H with a save name",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR H6H y1.sav"},
         false,
         {"CO W 352 2 MYEAR Keyword"},
         {},
         [] {
             // H6H is skipped with W 352 and the names after it move up by one, so y1.sav is the
             // save file and not the initial file.
             EXPECT_TRUE(DO_MULTYEAR);
             EXPECT_FALSE(DO_INITFILE);
             EXPECT_EQ(rtrim(SAVEFILE_NAME1), "y1.sav");
         }},
        {"MULTYEAR H6H with save and initial names",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR h6h y2.sav y1.sav"},
         false,
         {"CO W 352 2 MYEAR Keyword"},
         {},
         [] {
             // With h6h skipped, in lower case here, y2.sav is the save name and y1.sav the
             // initial name.
             EXPECT_TRUE(DO_INITFILE);
             EXPECT_EQ(rtrim(INITFILE_NAME), "y1.sav");
         }},
        {"MULTYEAR H6H alone",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR H6H"},
         false,
         {"CO E 201 2 MYEAR MULTYEAR"},
         {},
         [] { EXPECT_FALSE(DO_MULTYEAR); }},
        {"MULTYEAR H6H with three names",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR H6H a b c"},
         false,
         {"CO W 352 2 MYEAR Keyword", "CO E 202 2 MYEAR MULTYEAR"},
         {},
         [] { EXPECT_FALSE(DO_MULTYEAR); }},
        {"MULTYEAR with three names",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR a b c"},
         false,
         {"CO E 202 2 MYEAR MULTYEAR"},
         {},
         [] { EXPECT_FALSE(DO_MULTYEAR); }},
        {"MULTYEAR without a name",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR"},
         false,
         {"CO E 200 2 MYEAR MULTYEAR"},
         {},
         nullptr},
        {"MULTYEAR with an initial name too long",
         true,
         nullptr,
         {"CO POLLUTID OTHER", "CO MULTYEAR y2.sav " + kLong},
         false,
         {"CO E 291 2 MYEAR 200"},
         {},
         [] {
             // The switch is already on when the name is refused, so it stays on with a blank
             // name. The save name was stored before that and remains.
             EXPECT_TRUE(DO_INITFILE);
             EXPECT_TRUE(is_blank(INITFILE_NAME));
             EXPECT_EQ(rtrim(SAVEFILE_NAME1), "y2.sav");
         }},

        // ---- INITFILE against the save files, at CO FINISHED ----
        {"INITFILE naming the SAVEFILE as typed",
         true,
         [] { write_file("run.sav", kRestart); },
         {"CO SAVEFILE run.sav", "CO INITFILE run.sav"},
         true,
         {"CO E 590 2 COCARD "},
         {{"run.sav", kRestart.size()}},
         [] {
             // Opening the save file first would destroy the records to resume from. The clash is
             // therefore found before either is opened: the bytes are unchanged and the initial
             // unit is closed.
             EXPECT_EQ(content("run.sav"), kRestart);
             EXPECT_FALSE(unit(UNIT_INIT).is_open());
         }},
        {"INITFILE naming the SAVEFILE with ./",
         true,
         [] { write_file("run.sav", kRestart); },
         {"CO SAVEFILE run.sav", "CO INITFILE ./run.sav"},
         true,
         {"CO E 590 2 COCARD "},
         {{"run.sav", kRestart.size()}},
         [] { EXPECT_EQ(content("run.sav"), kRestart); }},
        {"INITFILE naming the second save file: neither is created",
         true,
         [] {
             // The directory has to exist for d/../d/b.sav to lead anywhere; the two spellings
             // then reach the same file.
             fs::create_directory("d");
             write_file("d/b.sav", kRestart);
         },
         {"CO SAVEFILE a.sav 1 d/b.sav", "CO INITFILE d/../d/b.sav"},
         true,
         {"CO E 590 2 COCARD "},
         {{"d", 0}},
         [] {
             // The file list shows d as an entry of size 0, so its contents are checked here.
             // a.sav is missing from that list: a clash with the second save file also stops the
             // first.
             EXPECT_EQ(content("d/b.sav"), kRestart);
             EXPECT_EQ(fs::directory_iterator("d")->path().filename(), "b.sav");
         }},
        {"INITFILE through a link to the save file",
         true,
         [] {
             write_file("run.sav", kRestart);
             // The two names differ as text and as paths, so just following the link can show that
             // they are one file.
             fs::create_symlink("run.sav", "link.sav");
         },
         {"CO POLLUTID OTHER", "CO MULTYEAR run.sav link.sav"},
         true,
         {"CO E 590 2 COCARD "},
         {{"link.sav", kRestart.size()}, {"run.sav", kRestart.size()}},
         [] { EXPECT_EQ(content("run.sav"), kRestart); }},
        {"INITFILE and SAVEFILE one missing file under two spellings",
         true,
         nullptr,
         {"CO SAVEFILE ./new.sav", "CO INITFILE new.sav"},
         true,
         {"CO E 590 2 COCARD "},
         {},
         nullptr},
        {"INITFILE and SAVEFILE apart: the initial file is opened",
         true,
         [] { write_file("old.sav", kRestart); },
         {"CO SAVEFILE new.sav", "CO INITFILE old.sav"},
         true,
         {},
         {{"old.sav", kRestart.size()}},
         [] {
             EXPECT_TRUE(unit(UNIT_INIT).is_open());
             // The path is kept as typed in the runstream.
             EXPECT_EQ(unit(UNIT_INIT).path(), "old.sav");
         }},
        {"a missing INITFILE",
         true,
         nullptr,
         {"CO SAVEFILE new.sav", "CO INITFILE none.sav"},
         true,
         {"CO E 500 2 COCARD INITFILE"},
         {},
         [] {
             // Just the initial file is switched off. The save file opened without trouble and
             // remains in use.
             EXPECT_FALSE(DO_INITFILE);
             EXPECT_TRUE(DO_SAVEFILE);
             EXPECT_FALSE(unit(UNIT_INIT).is_open());
         }},
        {"a SAVEFILE in a missing directory",
         true,
         [] { write_file("old.sav", kRestart); },
         {"CO SAVEFILE nodir/new.sav", "CO INITFILE old.sav"},
         true,
         {"CO E 500 2 COCARD SAVEFILE"},
         {{"old.sav", kRestart.size()}},
         [] {
             // The save file is tried first and its failure ends the work: old.sav exists and
             // could be opened, yet its unit stays closed while DO_INITFILE remains on.
             EXPECT_FALSE(DO_SAVEFILE);
             EXPECT_TRUE(DO_INITFILE);
             EXPECT_FALSE(unit(UNIT_INIT).is_open());
         }},
        {"names too long for both: no clash of two blank names",
         true,
         nullptr,
         {"CO SAVEFILE " + kLong, "CO INITFILE " + kLong},
         true,
         {"CO E 291 1 SAVEFL 200", "CO E 291 2 INITFL 200", "CO E 500 2 COCARD SAVEFILE"},
         {},
         nullptr},
        {"the clash off the root: no message, nothing opened",
         false,
         [] { write_file("run.sav", kRestart); },
         {"CO SAVEFILE run.sav", "CO INITFILE run.sav"},
         true,
         {},
         {{"run.sav", kRestart.size()}},
         [] { EXPECT_FALSE(unit(UNIT_INIT).is_open()); }},

        // ---- DEBUGOPT ----
        {"DEBUGOPT MODEL",
         true,
         nullptr,
         {"CO DEBUGOPT MODEL"},
         false,
         {},
         {{"MODEL.DBG", 0}},
         [] {
             EXPECT_TRUE(DBGMODEL);
             // Naming one listing must not turn on the others.
             EXPECT_FALSE(DBGMETEOR || PVMRMDBG || DEPOSDBG);
             EXPECT_TRUE(unit(UNIT_MODDBG).is_open());
         }},
        {"DEBUGOPT MODEL, a name, METEOR",
         true,
         nullptr,
         {"CO DEBUGOPT model My.Dbg meteor"},
         false,
         {},
         {{"METEOR.DBG", 0}, {"My.Dbg", 0}},
         [] {
             // A word after MODEL that is no option is taken as the file name and keeps its case,
             // while the options are recognised in lower case too. METEOR ends the line, so it
             // gets its default name.
             EXPECT_EQ(rtrim(MODELDBGFILE), "My.Dbg");
             EXPECT_EQ(rtrim(METEORDBGFILE), "METEOR.DBG");
             EXPECT_TRUE(unit(UNIT_METDBG).is_open());
         }},
        {"DEBUGOPT METEOR MODEL: both defaults",
         true,
         nullptr,
         {"CO DEBUGOPT METEOR MODEL"},
         false,
         {},
         {{"METEOR.DBG", 0}, {"MODEL.DBG", 0}},
         nullptr},
        {"DEBUGOPT METEOR with a name, MODEL with a name",
         true,
         nullptr,
         {"CO DEBUGOPT METEOR met.dbg MODEL mod.dbg"},
         false,
         {},
         {{"met.dbg", 0}, {"mod.dbg", 0}},
         nullptr},
        {"DEBUGOPT DEPOS with a name",
         true,
         [] { DDEP = true; },
         {"CO DEBUGOPT DEPOS dep.dbg"},
         false,
         {"CO W 203 1 DEBOPT DEPOSDBG"},
         {},
         [] { EXPECT_TRUE(DEPOSDBG); }},
        {"DEBUGOPT DEPOS without deposition output",
         true,
         nullptr,
         {"CO DEBUGOPT DEPOS MODEL"},
         false,
         {"CO E 194 1 DEBOPT DEPOSDBG"},
         {{"MODEL.DBG", 0}},
         nullptr},
        {"DEBUGOPT PVMRM without the option",
         true,
         nullptr,
         {"CO DEBUGOPT PVMRM"},
         false,
         {"CO E 194 1 DEBOPT PVMRMDBG"},
         {},
         [] {
             // E 194 does not undo the keyword: the switch and the default name are still set. No
             // PVMRM.DBG is listed, because this file is not opened while the line is read.
             EXPECT_TRUE(PVMRMDBG);
             EXPECT_EQ(rtrim(PVMRMDBGFILE), "PVMRM.DBG");
         }},
        {"DEBUGOPT PVMRM with a name: opened after set-up",
         true,
         [] { PVMRM = true; },
         {"CO DEBUGOPT PVMRM pv.dbg DEPOS"},
         false,
         {"CO E 194 1 DEBOPT DEPOSDBG"},
         {},
         [] { EXPECT_EQ(rtrim(PVMRMDBGFILE), "pv.dbg"); }},
        {"DEBUGOPT off the root: no switch, no message, no file",
         false,
         nullptr,
         {"CO DEBUGOPT MODEL METEOR PVMRM DEPOS x"},
         false,
         {},
         {},
         [] {
             // The line has a word x that is no option and asks for PVMRM and DEPOS without their
             // options, yet nothing is reported or stored off the root.
             EXPECT_FALSE(DBGMODEL || DBGMETEOR || PVMRMDBG || DEPOSDBG);
             EXPECT_TRUE(is_blank(MODELDBGFILE));
         }},
        {"DEBUGOPT without a word",
         true,
         nullptr,
         {"CO DEBUGOPT"},
         false,
         {"CO E 200 1 DEBOPT DEBUGOPT"},
         {},
         nullptr},
        {"DEBUGOPT with eight parameters still takes its words",
         true,
         nullptr,
         {"CO DEBUGOPT MODEL m.dbg b c d e f g"},
         false,
         {"CO E 202 1 DEBOPT DEBUGOPT"},
         {{"m.dbg", 0}},
         nullptr},
        {"DEBUGOPT model file in a missing directory",
         true,
         nullptr,
         {"CO DEBUGOPT MODEL nodir/m.dbg METEOR"},
         false,
         {"CO E 500 1 DEBOPT DBGFIL"},
         {},
         nullptr},
        {"DEBUGOPT meteorology file in a missing directory",
         true,
         nullptr,
         {"CO DEBUGOPT MODEL METEOR nodir/x.dbg"},
         false,
         {"CO E 500 1 DEBOPT DBMFIL"},
         {{"MODEL.DBG", 0}},
         nullptr},
        // The runstream, open for reading, is never replaced by a file of the run.
        {"EVENTFIL naming the runstream",
         true,
         open_runstream,
         {"CO EVENTFIL ./run.inp"},
         false,
         {"CO E 500 1 EVNTFL EVENTFIL"},
         {{"run.inp", kRunstream.size()}},
         nullptr},
        {"DEBUGOPT naming the runstream for either listing",
         true,
         open_runstream,
         {"CO DEBUGOPT METEOR run.inp MODEL"},
         false,
         {"CO E 500 1 DEBOPT DBMFIL"},
         {{"run.inp", kRunstream.size()}, {"MODEL.DBG", 0}},
         nullptr},
        {"DEBUGOPT naming the runstream for the model listing",
         true,
         open_runstream,
         {"CO DEBUGOPT MODEL run.inp"},
         false,
         {"CO E 500 1 DEBOPT DBGFIL"},
         {{"run.inp", kRunstream.size()}},
         nullptr},
        {"SAVEFILE naming the runstream",
         true,
         open_runstream,
         {"CO SAVEFILE run.inp"},
         true,
         {"CO E 500 1 COCARD SAVEFILE"},
         {{"run.inp", kRunstream.size()}},
         [] { EXPECT_FALSE(DO_SAVEFILE); }},
        {"DEBUGOPT with a name too long",
         true,
         nullptr,
         {"CO DEBUGOPT MODEL " + kLong},
         false,
         {"CO E 291 1 DEBOPT 200"},
         {},
         [] { EXPECT_FALSE(DBGMODEL); }},
    };
    return c;
}

// Runs one row in a fixed order: role, preparation, lines, end of the pathway, then the
// comparisons. These use EXPECT, so one failing case shows its messages, files and settings
// together.
TEST_P(FileKeywordTest, MessagesFilesAndSettings) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    set_root(c.root);
    // Calling an empty std::function throws, hence the test here and before check.
    if (c.before) c.before();
    for (const auto& l : c.lines) line(l);
    if (c.finish) {
        // The finishing checks go on unless a file could not be opened.
        bool open_failed = false;
        // The expected return value is derived from the expected messages. "CO " takes three
        // characters, so in "CO E 500 1 COCARD SAVEFILE" the text is found at 3 and the result
        // must be false. "CO E 590 2 COCARD " does not contain it, so a clash of names must still
        // return true.
        for (const auto& m : c.messages) open_failed = open_failed || m.find("E 500") == 3;
        EXPECT_EQ(coset_detail::open_restart_files(), !open_failed);
    }
    // Buffered output would not yet count in the sizes that files() reads. An expected 0 thus
    // means that nothing was written: ev.inp goes from the 11 bytes of its old content to 0.
    for (int u : {UNIT_EVFILE, UNIT_MODDBG, UNIT_METDBG}) unit(u).flush();
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(files(), c.files);
    if (c.check) c.check();
}

// The end of the range is exclusive, so a row added to the table becomes a test by itself. The
// tests are numbered by position, and a row put in the middle renumbers those after it; the trace
// gives the readable name.
INSTANTIATE_TEST_SUITE_P(Co, FileKeywordTest, ::testing::Range<std::size_t>(0, cases().size()));

}  // namespace
}  // namespace korvan
