// End to end: a day with rain of point (particle categories; a gas beside a
// building), volume (fine fraction), area and polygon (gas), circle (fine
// fraction), line and open-pit (particle) sources and every deposition output type. The report and the result files
// are the same on 1 and 3 processes and under the dispatcher, and the
// deposition debug option adds its listings without changing a result.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using korvan::testing::masked_without_processes;
using korvan::testing::read_lines;
using korvan::testing::read_text;
using korvan::testing::run_program;
using korvan::testing::RunResult;


// 15 June 2024: stable hours 1-6 and 19-24, convective 7-18; rain in hours
// 5 and 6 (2 mm/h) and 14 (0.5 mm/h).
void write_met(const fs::path& dir) {
    // The two files are filled side by side, one record per hour in each, so that hour h of the
    // surface file always has its profile record. Opening them empties whatever they held.
    std::ofstream sfc(dir / "met.sfc");
    std::ofstream pfl(dir / "met.pfl");
    sfc << "   45.000N   90.000W          UA_ID:    11111  SF_ID:    22222  OS_ID:       "
           "               V50000\n";
    // One buffer serves both records of an hour. snprintf cuts a text that does not fit, which
    // would lose the closing newline and run two records together, so a longer record needs a
    // larger buffer.
    char line[256];
    for (int h = 1; h <= 24; ++h) {
        // Hours 5 and 6 lie in the stable part of the day and hour 14 in the convective part, so
        // wet deposition is computed under both. The precipitation code on the next line must be
        // nonzero exactly when the amount is.
        const double rain = (h == 5 || h == 6) ? 2.0 : h == 14 ? 0.5 : 0.0;
        const int ipcode = rain > 0.0 ? 11 : 0;
        // The first field after the hour is positive here, from 120.0 at hour 7 to 230.0 at hour
        // 18. In the other branch it is negative, from -11.0 at hour 1 to -34.0 at hour 24.
        if (h >= 7 && h <= 18) {
            std::snprintf(line, sizeof line,
                          "24 06 15 167 %02d %7.1f 0.400 1.000 0.010 800. 400. -30.0 0.100 1.00 "
                          "0.20  3.00   250. 10.0 290.0 2.0 %d %.2f 60. 1000. 5 NAD\n",
                          h, 50.0 + 10.0 * h, ipcode, rain);
        } else {
            std::snprintf(line, sizeof line,
                          "24 06 15 167 %02d %7.1f 0.200 -9.000 -9.000 -999. 150. 40.0 0.100 1.00 "
                          "0.20  2.50   230. 10.0 285.0 2.0 %d %.2f 80. 1000. 3 NAD\n",
                          h, -10.0 - h, ipcode, rain);
        }
        // The surface record has to be written before the buffer is used again for the profile
        // record.
        sfc << line;
        std::snprintf(line, sizeof line, "24 06 15 %02d   10.0 1  240.0   2.50   15.0  12.0  0.20\n",
                      h);
        pfl << line;
    }
}

// The debug flag adds a single DEBUGOPT line and leaves the rest alone, so two runs that differ in
// it can be compared result by result. The order of the LOCATION lines matters: the test expects
// STK2 to be source 2 and VOL1 source 3 in the listings, and its record counts follow from the
// categories and gas lines given here.
std::string runstream(bool debug) {
    return std::string(
               "CO STARTING\n"
               "   TITLEONE  Deposition of every source type\n"
               "   MODELOPT  CONC DEPOS DDEP WDEP FLAT\n"
               "   AVERTIME  1 24 PERIOD\n"
               "   POLLUTID  OTHER\n"
               "   GDSEASON  12*1\n"
               "   GDLANUSE  18*3 18*4\n"
               "   RUNORNOT  RUN\n") +
           (debug ? "   DEBUGOPT  DEPOS\n" : "") +
           "CO FINISHED\n"
           "SO STARTING\n"
           "   LOCATION  STK1  POINT  0.0  0.0\n"
           "   SRCPARAM  STK1  10.0  30.0  400.0  10.0  2.0\n"
           "   PARTDIAM  STK1  1.0  5.0  20.0\n"
           "   MASSFRAX  STK1  0.5  0.3  0.2\n"
           "   PARTDENS  STK1  1.5  1.5  1.5\n"
           "   LOCATION  STK2  POINT  50.0  50.0\n"
           "   SRCPARAM  STK2  5.0  25.0  350.0  8.0  1.5\n"
           "   BUILDHGT  STK2  36*20.0\n"
           "   BUILDWID  STK2  36*30.0\n"
           "   BUILDLEN  STK2  36*30.0\n"
           "   XBADJ     STK2  36*-15.0\n"
           "   YBADJ     STK2  36*0.0\n"
           "   GASDEPOS  STK2  0.1509  0.1831E-04  8.0  0.04\n"
           "   LOCATION  VOL1  VOLUME  -100.0  50.0\n"
           "   SRCPARAM  VOL1  2.0  10.0  5.0  3.0\n"
           "   METHOD_2  VOL1  0.6  2.5\n"
           "   LOCATION  AREA1  AREA  -50.0  -150.0\n"
           "   SRCPARAM  AREA1  0.0001  2.0  60.0  40.0\n"
           "   GASDEPOS  AREA1  0.1509  0.1831E-04  8.0  0.04\n"
           "   LOCATION  PIT1  OPENPIT  100.0  -100.0\n"
           "   SRCPARAM  PIT1  0.0002  0.0  50.0  30.0  6000.0\n"
           "   PARTDIAM  PIT1  2.0  10.0\n"
           "   MASSFRAX  PIT1  0.6  0.4\n"
           "   PARTDENS  PIT1  2.0  2.0\n"
           "   LOCATION  LIN1  LINE  -200.0 -300.0 100.0 -250.0\n"
           "   SRCPARAM  LIN1  0.002  1.5  10.0\n"
           "   PARTDIAM  LIN1  3.0  15.0\n"
           "   MASSFRAX  LIN1  0.7  0.3\n"
           "   PARTDENS  LIN1  1.8  1.8\n"
           "   LOCATION  CIR1  AREACIRC  -300.0  200.0\n"
           "   SRCPARAM  CIR1  0.0002  3.0  50.0  16\n"
           "   METHOD_2  CIR1  0.4  4.0\n"
           "   LOCATION  PLY1  AREAPOLY  300.0  0.0\n"
           "   SRCPARAM  PLY1  0.0005  1.0  6\n"
           "   AREAVERT  PLY1  300.0 0.0  400.0 0.0  400.0 100.0  350.0 30.0  300.0 100.0  300.0 0.0\n"
           "   GASDEPOS  PLY1  0.1509  0.1831E-04  8.0  0.04\n"
           "   SRCGROUP  ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "   DISCCART  400.0  300.0\n"
           "   DISCCART  600.0  -200.0\n"
           "   DISCCART  -300.0  400.0\n"
           "   DISCCART  800.0  800.0\n"
           "   DISCCART  250.0  -50.0\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "   SURFFILE  met.sfc\n"
           "   PROFFILE  met.pfl\n"
           "   SURFDATA  22222  2024\n"
           "   UAIRDATA  11111  2024\n"
           "   PROFBASE  0.0\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "   RECTABLE  ALLAVE  FIRST\n"
           "   MAXTABLE  ALLAVE  5\n"
           "   PLOTFILE  PERIOD ALL per.plt\n"
           "   POSTFILE  24 ALL PLOT day.pst\n"
           "OU FINISHED\n";
}

// What one run leaves behind. The report and the two result files are kept as whole masked texts
// for comparison between process counts, the two debug listings as unmasked lines so that records
// can be counted and picked by index.
struct Outputs {
    std::string report;
    std::string plot;
    std::string post;
    std::vector<std::string> gdep;
    std::vector<std::string> pdep;
};

// The runs of a test share one directory, so each run's files are read into memory before the next
// run clears them.
class DepositionRunTest : public ::testing::Test {
  protected:
    // One process starts the program directly, more go through the MPI launcher. The dispatcher
    // word must come last, after the program's name, or the launcher would take it for its own
    // argument.
    Outputs run(int processes, bool debug, bool dispatcher = false) {
        // Without this a GDEP.DAT or PDEP.DAT of an earlier debug run could be taken for output of
        // this one.
        for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
        std::ofstream(dir_.path() / "korvan.inp") << runstream(debug);
        write_met(dir_.path());
        std::vector<std::string> args;
        if (processes > 1) args = {KORVAN_MPIEXEC, "-n", std::to_string(processes)};
        args.push_back(KORVAN_EXE);
        if (dispatcher) args.push_back("rootDispatcher");
        const RunResult r = run_program(dir_.path(), args);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
        // recorded here and its outputs are still returned.
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.screen;
        const fs::path d = dir_.path();
        return {masked_without_processes(read_text(d / "korvan.out")), masked_without_processes(read_text(d / "per.plt")),
                masked_without_processes(read_text(d / "day.pst")), read_lines(d / "GDEP.DAT"),
                read_lines(d / "PDEP.DAT")};
    }
    korvan::testing::ScopedTempDir dir_;
};

TEST_F(DepositionRunTest, SameResultsOnEveryProcessCountAndWithTheDebugListings) {
    // The single-process run without debugging is the baseline for every comparison below.
    const Outputs one = run(1, false);
    EXPECT_NE(one.report.find("*** KORVAN Finishes Successfully ***"), std::string::npos);
    EXPECT_TRUE(one.gdep.empty() && one.pdep.empty());

    // Every receptor has a total that is the dry plus the wet flux, and rain
    // leaves some wet deposition; every value is a number.
    int receptors = 0;
    std::istringstream plot(one.plot);
    for (std::string l; std::getline(plot, l);) {
        // Heading lines start with an asterisk; the others must be receptor records.
        if (l.empty() || l[0] == '*') continue;
        std::istringstream f(l);
        double x, y, conc, depos, ddep, wdep;
        // The columns follow the order of the MODELOPT words, CONC DEPOS DDEP WDEP, after the two
        // coordinates. Further fields on the line are not read.
        ASSERT_TRUE(f >> x >> y >> conc >> depos >> ddep >> wdep) << l;
        EXPECT_GT(conc, 0.0) << l;
        EXPECT_GT(ddep, 0.0) << l;
        EXPECT_GT(wdep, 0.0) << l;
        // Rounding to five decimals shifts a printed value by at most 0.5e-5, so three of them can
        // disagree by 1.5e-5.
        EXPECT_NEAR(depos, ddep + wdep, 1.5e-5) << l;
        ++receptors;
    }
    // One record for each DISCCART line. The count also keeps the loop from passing on a file
    // without records.
    EXPECT_EQ(receptors, 5);
    EXPECT_EQ(one.report.find("NaN"), std::string::npos);
    EXPECT_EQ(one.report.find("Infinity"), std::string::npos);

    for (const bool dispatcher : {false, true}) {
        SCOPED_TRACE(dispatcher ? "3 processes, dispatcher" : "3 processes");
        const Outputs three = run(3, false, dispatcher);
        EXPECT_EQ(three.report, one.report);
        EXPECT_EQ(three.plot, one.plot);
        EXPECT_EQ(three.post, one.post);
    }

    // The debug option: the same result files; the listings are the root's,
    // one record per gas source-hour in GDEP.DAT, one per category and hour in
    // PDEP.DAT (3 + 1 + 2 + 2 + 1 categories), the report traces once per source-hour.
    const Outputs dbg = run(1, true);
    // The report is not compared with the baseline, because the debug option adds its traces
    // there.
    EXPECT_EQ(dbg.plot, one.plot);
    EXPECT_EQ(dbg.post, one.post);
    // The gas sources are STK2, AREA1 and PLY1: one heading and 3 * 24 records make 73 lines. The
    // size is asserted because lines are indexed below.
    ASSERT_EQ(dbg.gdep.size(), 1u + 3u * 24u);
    // STK1 has 3 categories, VOL1 1, PIT1 2, LIN1 2 and CIR1 1, which makes 9 a hour and 1 + 216 =
    // 217 lines.
    ASSERT_EQ(dbg.pdep.size(), 1u + 9u * 24u);
    EXPECT_EQ(dbg.gdep[0], " YYMMDDHH   ISRC    Ra            Rb            Rc            Vdepg");
    EXPECT_EQ(dbg.gdep[1].substr(0, 17), " 24061501      2 ");
    EXPECT_EQ(dbg.pdep[4].substr(0, 34), " 24061501      3    -  METHOD_2   ");
    // Counts occurrences and not lines, so two on one line count twice.
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    };
    // All 8 sources are traced in each hour, 192 times in all, while the next text appears for the
    // 3 gas sources only, 72 times.
    EXPECT_EQ(count(dbg.report, " SUBR. SCAVRAT -- Inputs"), 8 * 24);
    EXPECT_EQ(count(dbg.report, " RD (s/m)    = "), 3 * 24);
    // Combines the debug option with both ways of spreading the work. The listings must match line
    // by line, so their order may not depend on which process computed a source.
    const Outputs dbg3 = run(3, true, true);
    EXPECT_EQ(dbg3.report, dbg.report);
    EXPECT_EQ(dbg3.gdep, dbg.gdep);
    EXPECT_EQ(dbg3.pdep, dbg.pdep);
}

}  // namespace
