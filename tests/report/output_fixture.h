// A small model for the result-table tests: sources, groups, averaging
// periods, output types and receptors (grids and discrete points) built here,
// the result arrays allocated for them and filled by each test; the report,
// the summary file and the event runstream scratch file go to temporary files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan::testing {

// Capacity of the receptor and network arrays of the test model.
constexpr int kMaxRec = 2000;
constexpr int kMaxNet = 4;
constexpr int kMaxPts = 50;

class OutputTest : public MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        out_path_ = temp_path("out");
        sum_path_ = temp_path("sum");
        ev_path_ = temp_path("ev");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_SUMM).open(sum_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_EVTMP).open(ev_path_, OpenMode::Replace));
        TITLEONE = fixed("Report test", TITLE_LEN);
        RUNDATE = "01/02/26";
        RUNTIME = "03:04:05";
        POLLUTID = "OTHER   ";
        PWAY = "OU";
        XR.allocate(kMaxRec);
        YR.allocate(kMaxRec);
        ZELEV.allocate(kMaxRec);
        ZHILL.allocate(kMaxRec);
        ZFLAG.allocate(kMaxRec);
        RECSRC.allocate(kMaxRec);
        RECKIND.allocate(2, kMaxRec);
        RECNETID.allocate(8, kMaxRec);
        NETID.allocate(8, kMaxNet);
        NETKIND.allocate(8, kMaxNet);
        NETXPT.allocate(kMaxPts, kMaxNet);
        NETYPT.allocate(kMaxPts, kMaxNet);
        NETFIRST.allocate(kMaxNet);
        NETLAST.allocate(kMaxNet);
        NETNX.allocate(kMaxNet);
        NETNY.allocate(kMaxNet);
        sources(2);
        groups(1);
        types(1);
        periods({24}, 1, 1);
    }
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        unit(UNIT_SUMM).close(true);
        unit(UNIT_EVTMP).close(true);
        MessageFileTest::TearDown();
    }

    // n sources STK1 ... at (100 s, 0).
    static void sources(int n) {
        NSRC = NUMSRC = n;
        SRCID.allocate(12, n);
        SRCX.allocate(n);
        SRCY.allocate(n);
        SRCLIST.allocate(12, n + 1);
        for (int s = 1; s <= n; ++s) {
            SRCID(s) = "STK" + std::to_string(s);
            SRCX(s) = 100.0 * s;
        }
    }
    // n groups G1 ...; every source belongs to every group, none with background.
    static void groups(int n) {
        NGRP = NUMGROUP = n;
        GRPID.allocate(8, n);
        GRPMEMB.allocate(NSRC, n);
        GRPBACK.allocate(n);
        for (int g = 1; g <= n; ++g) {
            GRPID(g) = "G" + std::to_string(g);
            for (int s = 1; s <= NSRC; ++s) GRPMEMB(s, g) = 1;
        }
    }
    // The first n output types of CONC, DDEP.
    static void types(int n) {
        NUMOTYP = n;
        TYPLABEL.allocate(4, 6, n);
        TYPOUTUNITS.allocate(40, n);
        TYPPERUNITS.allocate(40, n);
        const char* labels[] = {"AVERAGE CONCENTRATION   ", "    DRY DEPOSITION      "};
        const char* units[] = {"MICROGRAMS/M**3", "GRAMS/M**2"};
        for (int t = 1; t <= n; ++t) {
            const std::string l = labels[t - 1];
            for (int w = 1; w <= 6; ++w)
                TYPLABEL(w, t) = l.substr(static_cast<std::size_t>(4 * (w - 1)), 4);
            TYPOUTUNITS(t) = units[t - 1];
            TYPPERUNITS(t) = units[t - 1];
        }
    }
    // The short-term periods (hours, 720 for MONTH), with room for ranks up to
    // nval and MAXTABLE lists of nmax entries.
    static void periods(const std::vector<int>& lengths, int nval, int nmax) {
        NAVE = NUMAVPER = static_cast<int>(lengths.size());
        NVAL = nval;
        NMAX = nmax;
        AVELEN.allocate(NAVE);
        AVELBL.allocate(5, NAVE);
        for (int p = 1; p <= NAVE; ++p) {
            const int h = lengths[static_cast<std::size_t>(p - 1)];
            AVELEN(p) = h;
            AVELBL(p) = h == 720 ? std::string("MONTH") : fmt("(I2,'-HR')", h).front();
        }
        RECTABLE_SEL.allocate(nval, NAVE);
        RECTABLE_ON.allocate(NAVE);
        MAXTABLE_ON.allocate(NAVE);
        MAXTABLE_NUM.allocate(NAVE);
    }

    // Receptor of the next index with its kind and network ID.
    static int receptor(double x, double y, const char* kind, const std::string& net = "") {
        const int r = ++NUMREC;
        XR(r) = x;
        YR(r) = y;
        RECKIND(r) = kind;
        RECNETID(r) = net;
        return r;
    }
    // A Cartesian grid of nx x ny points from (x0, y0) in steps dx, dy.
    static void cart_grid(const std::string& id, int nx, int ny, double x0, double dx, double y0,
                          double dy) {
        const int k = ++NNETWK;
        NETID(k) = id;
        NETKIND(k) = "GRIDCART";
        NETNX(k) = nx;
        NETNY(k) = ny;
        NETFIRST(k) = NUMREC + 1;
        for (int i = 1; i <= nx; ++i) NETXPT(i, k) = x0 + dx * (i - 1);
        for (int j = 1; j <= ny; ++j) NETYPT(j, k) = y0 + dy * (j - 1);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) receptor(NETXPT(i, k), NETYPT(j, k), "GC", id);
        NETLAST(k) = NUMREC;
        ++KWCOUNT_RE(2);
    }
    // A polar grid of ndist rings (step dr) and ndir directions (step dd) about the origin.
    static void polar_grid(const std::string& id, int ndist, double dr, int ndir, double dd) {
        const int k = ++NNETWK;
        NETID(k) = id;
        NETKIND(k) = "GRIDPOLR";
        NETNX(k) = ndist;
        NETNY(k) = ndir;
        NETFIRST(k) = NUMREC + 1;
        for (int i = 1; i <= ndist; ++i) NETXPT(i, k) = dr * i;
        for (int j = 1; j <= ndir; ++j) NETYPT(j, k) = dd * j;
        for (int j = 1; j <= ndir; ++j)
            for (int i = 1; i <= ndist; ++i) receptor(0.0, 0.0, "GP", id);
        NETLAST(k) = NUMREC;
        ++KWCOUNT_RE(3);
    }
    static int disc_cart(double x, double y) {
        KWCOUNT_RE(4) = 1;
        return receptor(x, y, "DC");
    }
    static int disc_polar(int src, double x, double y) {
        KWCOUNT_RE(5) = 1;
        const int r = receptor(x, y, "DP");
        RECSRC(r) = src;
        return r;
    }

    // Allocates the result arrays for the receptors, groups, periods and types
    // defined, with nhival ranks kept and nmxval overall maxima, all cleared.
    static void results(int nhival, int nmxval) {
        NHIVAL = nhival;
        NMXVAL = nmxval;
        NREC = NUMREC;
        ANNVAL.allocate(NUMREC, NUMGROUP, NUMOTYP);
        AMXVAL.allocate(NHIANN, NUMGROUP, NUMOTYP);
        IMCXLOC.allocate(NHIANN, NUMGROUP, NUMOTYP);
        HIVALU.allocate(NUMREC, nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_DATE.allocate(NUMREC, nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_FLAG.allocate(NUMREC, nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_FLAG.fill(' ');
        HIVALU_MAX.allocate(nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_MAXDATE.allocate(nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_MAXREC.allocate(nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_MAXFLAG.allocate(nhival, NUMGROUP, NUMAVPER, NUMOTYP);
        HIVALU_MAXFLAG.fill(' ');
        MAXTAB_VAL.allocate(nmxval, NUMGROUP, NUMAVPER, NUMOTYP);
        MAXTAB_DATE.allocate(nmxval, NUMGROUP, NUMAVPER, NUMOTYP);
        MAXTAB_REC.allocate(nmxval, NUMGROUP, NUMAVPER, NUMOTYP);
        MAXTAB_FLAG.allocate(nmxval, NUMGROUP, NUMAVPER, NUMOTYP);
        MAXTAB_FLAG.fill(' ');
        SUMHNH_TOP.allocate(10, NUMGROUP, nhival);
        SUMHNH_TOPREC.allocate(10, NUMGROUP, nhival);
    }

    // The lines of a file written through a unit.
    static std::vector<std::string> lines_of(int u, const std::string& path) {
        unit(u).flush();
        return file_lines(path);
    }
    std::vector<std::string> report_lines() const { return lines_of(UNIT_OUT, out_path_); }
    std::vector<std::string> summary_lines() const { return lines_of(UNIT_SUMM, sum_path_); }
    std::vector<std::string> event_lines() const { return lines_of(UNIT_EVTMP, ev_path_); }

    // The pages of a file, each without its five page-header lines.
    static std::vector<std::vector<std::string>> pages_of(const std::vector<std::string>& lines) {
        std::vector<std::vector<std::string>> pages;
        int skip = 0;
        for (const std::string& l : lines) {
            if (!l.empty() && l[0] == '\f') {
                pages.emplace_back();
                skip = 4;
                continue;
            }
            if (skip > 0) {
                --skip;
                continue;
            }
            if (!pages.empty()) pages.back().push_back(l);
        }
        return pages;
    }
    std::vector<std::vector<std::string>> report_pages() const { return pages_of(report_lines()); }

    std::string out_path_, sum_path_, ev_path_;
};

}  // namespace korvan::testing
