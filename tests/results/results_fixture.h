// A small result state for the summing and averaging tests: the arrays are
// allocated here (not by the allocation step) and released after each test,
// the sums filled by a scripted source whose hourly values go through SUMVAL,
// and the period ends run as the hour loop runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "results/calcave.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/short_term_results.h"
#include "state/source_groups.h"

namespace korvan::testing {

// A small model: receptors, groups, periods and output types as given; source
// 1 belongs to every group, source 2 to group 1 only, source 3 to none.
class ResultsTest : public ::testing::Test {
  protected:
    static constexpr int kSrc = 3;

    void SetUp() override { shape(3, 2, {1, 3}, 2, 3, 3); }
    void TearDown() override { release(); }

    void shape(int nrec, int ngrp, std::vector<int> lengths, int ntyp, int nhival, int nmxval) {
        release();
        NUMREC = nrec;
        NUMGROUP = ngrp;
        NUMAVPER = static_cast<int>(lengths.size());
        NUMOTYP = ntyp;
        NUMSRC = kSrc;
        NHIVAL = nhival;
        NMXVAL = nmxval;
        DO_PERIOD = true;
        DO_ANNUAL = false;
        SCIM = false;
        HRCALC_DONE = true;
        SEASNO = 2;
        IHOUR = 5;
        BGHOUR = 0.0;
        KURDAT = 0;
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = 0;
        HRVAL.allocate(ntyp);
        GRPMEMB.allocate(kSrc, ngrp);
        for (int g = 1; g <= ngrp; ++g) GRPMEMB(1, g) = 1;
        GRPMEMB(2, 1) = 1;
        GRPBACK.allocate(ngrp);
        SEASONHR_SEL.allocate(ngrp);
        AVELEN.allocate(NUMAVPER);
        RECTABLE_ON.allocate(NUMAVPER);
        MAXTABLE_ON.allocate(NUMAVPER);
        for (int p = 1; p <= NUMAVPER; ++p) {
            AVELEN(p) = lengths[static_cast<std::size_t>(p - 1)];
            RECTABLE_ON(p) = MAXTABLE_ON(p) = 1;
        }
        TYPNAME.allocate(5, ntyp);
        const char* names[] = {"CONC", "DEPOS", "DDEP", "WDEP"};
        for (int t = 1; t <= ntyp; ++t) TYPNAME(t) = fixed(names[t - 1], 5);
        AVE_NHRS.allocate(NUMAVPER);
        AVE_NCALM.allocate(NUMAVPER);
        AVE_NMISS.allocate(NUMAVPER);
        AVEVAL.allocate(nrec, ngrp, NUMAVPER, ntyp);
        HIVALU.allocate(nrec, nhival, ngrp, NUMAVPER, ntyp);
        HIVALU_DATE.allocate(nrec, nhival, ngrp, NUMAVPER, ntyp);
        HIVALU_FLAG.allocate(nrec, nhival, ngrp, NUMAVPER, ntyp);
        MAXTAB_VAL.allocate(nmxval, ngrp, NUMAVPER, ntyp);
        MAXTAB_DATE.allocate(nmxval, ngrp, NUMAVPER, ntyp);
        MAXTAB_REC.allocate(nmxval, ngrp, NUMAVPER, ntyp);
        MAXTAB_FLAG.allocate(nmxval, ngrp, NUMAVPER, ntyp);
        ANNVAL.allocate(nrec, ngrp, ntyp);
        AMXVAL.allocate(NHIANN, ngrp, ntyp);
        IMCXLOC.allocate(NHIANN, ngrp, ntyp);
        SHVALS.allocate(nrec, ngrp, 4, 24, ntyp);
        RESINI();
    }

    static void release() {
        HRVAL.deallocate();
        GRPMEMB.deallocate();
        GRPBACK.deallocate();
        SEASONHR_SEL.deallocate();
        AVELEN.deallocate();
        RECTABLE_ON.deallocate();
        MAXTABLE_ON.deallocate();
        TYPNAME.deallocate();
        AVE_NHRS.deallocate();
        AVE_NCALM.deallocate();
        AVE_NMISS.deallocate();
        AVEVAL.deallocate();
        HIVALU.deallocate();
        HIVALU_DATE.deallocate();
        HIVALU_FLAG.deallocate();
        MAXTAB_VAL.deallocate();
        MAXTAB_DATE.deallocate();
        MAXTAB_REC.deallocate();
        MAXTAB_FLAG.deallocate();
        ANNVAL.deallocate();
        SUMANN.deallocate();
        AMXVAL.deallocate();
        IMCXLOC.deallocate();
        SHVALS.deallocate();
        PSDCHI_A.deallocate();
        PSDCHI_B.deallocate();
        HIVALU_MAX.deallocate();
        HIVALU_MAXDATE.deallocate();
        HIVALU_MAXREC.deallocate();
        HIVALU_MAXFLAG.deallocate();
        DAYMAX_VAL.deallocate();
        DAYMAX_HOUR.deallocate();
        SUMHNH.deallocate();
    }

    // The scripted source: source `src` gives value conc[r] (type 1, and
    // deposition 10 x that in type 2) at each receptor r.
    static void emit(int src, const std::vector<double>& conc) {
        ISRC = src;
        for (IREC = 1; IREC <= NUMREC; ++IREC) {
            HRVAL(1) = conc[static_cast<std::size_t>(IREC - 1)];
            if (NUMOTYP > 1) HRVAL(2) = 10.0 * HRVAL(1);
            SUMVAL();
        }
    }

    // One processed hour as the hour loop runs it: the counts, the source's
    // values in a computed hour, then the ends of the periods due this hour.
    // `kind` is 'v' (computed), 'c' (calm) or 'm' (missing).
    void hour(int ihour, char kind, const std::vector<double>& conc) {
        IHOUR = ihour;
        KURDAT = 26010100 + ihour;
        ++hours_;
        for (int p = 1; p <= NUMAVPER; ++p) {
            ++AVE_NHRS(p);
            if (kind == 'c') ++AVE_NCALM(p);
            if (kind == 'm') ++AVE_NMISS(p);
        }
        ++ANN_NHRS;
        if (kind == 'c') ++ANN_NCALM;
        if (kind == 'm') ++ANN_NMISS;
        HRCALC_DONE = kind == 'v';
        if (HRCALC_DONE) emit(1, conc);
        for (int p = 1; p <= NUMAVPER; ++p) {
            if (hours_ % AVELEN(p) != 0) continue;
            IAVPER = p;
            AVER();
            HIVALS();
            for (int t = 1; t <= NUMOTYP; ++t)
                for (int g = 1; g <= NUMGROUP; ++g)
                    for (int r = 1; r <= NUMREC; ++r) AVEVAL(r, g, p, t) = 0.0;
        }
        HRCALC_DONE = false;
    }

    // Rank k of receptor r's list of period p (group 1, type 1) as "value/date/flag".
    static std::string hi(int r, int k, int p) {
        return entry(HIVALU(r, k, 1, p, 1), HIVALU_DATE(r, k, 1, p, 1), HIVALU_FLAG(r, k, 1, p, 1));
    }
    // Rank k of the overall list of period p (group 1, type 1) as "value/date/flag@rec".
    static std::string mx(int k, int p) {
        return entry(MAXTAB_VAL(k, 1, p, 1), MAXTAB_DATE(k, 1, p, 1), MAXTAB_FLAG(k, 1, p, 1)) +
               "@" + std::to_string(MAXTAB_REC(k, 1, p, 1));
    }
    static std::string entry(double v, int date, char flag) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g/%d/%c", v, date % 100, flag);
        return buf;
    }

    int hours_ = 0;
};

}  // namespace korvan::testing
