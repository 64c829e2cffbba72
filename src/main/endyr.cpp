/*
 * Detects the hour that ends a year of data and folds that year's results into the multi-year
 * sums. CHK_ENDYR tests the current hour with closes_year; an hour that does not match only raises
 * HRSREMAIN. On a match it advances NUMYRS, adds the annual values and ranked daily maxima to
 * their sums, then clears the yearly arrays for the next year.
 */
#include "main/endyr.h"

#include <string>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "met/meset.h"
#include "results/calcave.h"
#include "results/period_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/message_state.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "CHK_ENDYR";

// The year's ranked daily maxima of rank r: added to the multi-year sums and,
// within NYEARS, kept as the values of year NUMYRS.
void keep_rank(int r) {
    // Ranks beyond the third extent are skipped here, so NVAL may exceed what the arrays hold.
    const bool ranked = DAYMAX_RANKED.allocated() && DAYMAX_RANKDATE.allocated() &&
                        r <= DAYMAX_RANKED.extent(3);
    if (ranked && SUMHNH.allocated() && r <= SUMHNH.extent(3)) {
        for (int g = 1; g <= NUMGROUP; ++g)
            for (int i = 1; i <= NUMREC; ++i) SUMHNH(i, g, r) += DAYMAX_RANKED(i, g, r);
    }
    // NUMYRS already counts the year being closed. With NYEARS = 5, a sixth year is still added to
    // SUMHNH above but has no by-year slot, so each rank reports E482 and sets RUNERR.
    if (NUMYRS <= NYEARS) {
        if (ranked && DAYMAX_BYYEAR.allocated() && DAYMAX_BYYEARDATE.allocated() &&
            NUMYRS <= DAYMAX_BYYEAR.extent(4)) {
            for (int g = 1; g <= NUMGROUP; ++g) {
                for (int i = 1; i <= NUMREC; ++i) {
                    DAYMAX_BYYEAR(i, g, r, NUMYRS) = DAYMAX_RANKED(i, g, r);
                    DAYMAX_BYYEARDATE(i, g, r, NUMYRS) = DAYMAX_RANKDATE(i, g, r);
                }
            }
        }
    } else {
        MSGDETAIL = fixed(fmt("('NYR=',I4)", NYEARS).front(), 12);
        ERRHDL(PWAY, MODNAM, "E", "482", MSGDETAIL);
        RUNERR = true;
    }
    if (DO_MXDYBYYR && RECTABLE_SEL.allocated() &&
        r <= RECTABLE_SEL.extent(1) && RECTABLE_SEL(r, 1) == 1) MXDYBYYR(r);
}

}  // namespace

bool closes_year(int imm, int idd, int ihour, int iyyyy, int yemon, int yeday, int yehour) {
    int end_day = yeday;
    // An end date of 29 February falls on the 28th in a non-leap year; otherwise that year would
    // never close.
    if (yemon == 2 && yeday == 29 && imm == 2 && !LEAPYR(iyyyy)) end_day = 28;
    return imm == yemon && idd == end_day && ihour == yehour;
}

void CHK_ENDYR() {
    if (!closes_year(IMM, IDD, IHOUR, IYYYY, YEMON, YEDAY, YEHOUR)) {
        ++HRSREMAIN;
        return;
    }

    ++NUMYRS;
    HOURSLOT = 0;

    if (DO_ANNUAL) {
        // Must precede the resets below, which zero the year's counters and ANNVAL.
        PERAVE();
        if (ANNVAL.allocated() && SUMANN.allocated()) {
            for (std::size_t k = 0; k < ANNVAL.size(); ++k) SUMANN.data()[k] += ANNVAL.data()[k];
        }
        ANN_NHRS = ANN_NCALM = ANN_NMISS = ANN_NHRSALL = 0;
        if (ANNVAL.allocated()) ANNVAL.fill(0.0);
        if (AMXVAL.allocated()) AMXVAL.fill(0.0);
        if (IMCXLOC.allocated()) IMCXLOC.fill(0);
    }

    if ((PM25_24H || NO2_1HR || SO2_1HR) && NUMAVPER > 0) {
        // Every rank is read before the fills below erase the year's maxima.
        for (int r = 1; r <= NVAL; ++r) keep_rank(r);
        if (DAYMAX_RANKED.allocated()) DAYMAX_RANKED.fill(0.0);
        if (DAYMAX_RANKDATE.allocated()) DAYMAX_RANKDATE.fill(0);
    }

    // Hours counted from here on belong to a year not yet complete.
    HRSREMAIN = 0;
}

}  // namespace korvan
