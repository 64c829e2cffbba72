// The hour loop.
#include "main/hrloop.h"

#include <string>

#include "calc/calc.h"
#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "main/endyr.h"
#include "main/messages.h"
#include "met/bgext.h"
#include "met/hrqread.h"
#include "met/meset.h"
#include "met/metext.h"
#include "met/metsum.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiUtils.h"
#include "results/calcave.h"
#include "results/period_files.h"
#include "results/plixfile.h"
#include "results/restart.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/message_state.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "HRLOOP";
constexpr int OPEN_END = 2147123124;  // IENDDATE of a window without an end
constexpr int MONTH_HOURS = 720;      // AVELEN of the MONTH period

// True when the hour is a sample hour of the sampled mode; the first sample
// hour of the file fixes SCIMFIRSTREC.
bool sample_hour() {
    if (LINENO <= 24 && IHOUR == SCIMHR1) {
        SCIMFIRSTREC = LINENO;
        return true;
    }
    return LINENO > SCIMHR1 && NREGINT > 0 && (LINENO - SCIMFIRSTREC) % NREGINT == 0;
}

// Counts an hour in every averaging period, in the PERIOD/ANNUAL counters and
// in the season-by-hour counts; calm or missing hours also in their own
// counters (extra_ave and extra_ann), and in SHVALS_NCALM when `skipped`.
void count_hour(Array<int>* extra_ave, int* extra_ann, bool skipped) {
    for (int p = 1; p <= NUMAVPER; ++p) {
        ++AVE_NHRS(p);
        if (extra_ave != nullptr) ++(*extra_ave)(p);
    }
    if (DO_PERIOD || DO_ANNUAL) {
        ++ANN_NHRS;
        if (extra_ann != nullptr) ++(*extra_ann);
    }
    if (DO_SEASONHR) {
        ++SHVALS_NHRS(SEASNO, IHOUR);
        if (skipped) ++SHVALS_NCALM(SEASNO, IHOUR);
    }
}

// The hour's class: calm and missing hours and hours without a mixing height
// are counted only; any other hour is counted and computed.
void hour_class() {
    if (CALMFLG && CALMPROC) {
        count_hour(&AVE_NCALM, &ANN_NCALM, true);
    } else if (MISSFLG && MISSPROC) {
        count_hour(&AVE_NMISS, &ANN_NMISS, true);
    } else if (ZI <= 0.0) {
        if (!REPLAYHR) {
            MSGDETAIL = fixed(fmt("(I8.8)", KURDAT).front(), 12);
            ERRHDL(PWAY, MODNAM, "I", "470", MSGDETAIL);
        }
        count_hour(nullptr, nullptr, false);
    } else {
        HRCALC_DONE = true;
        count_hour(nullptr, nullptr, false);
        if (DBGMODEL) {
            FileUnit& u = unit(UNIT_MODDBG);
            const std::string rule(52, '-');
            u.write("");
            u.write(" " + rule);
            fmt_write(u, "(1X,'---  JDAY, IHOUR =  ',2I6)", JDAY, IHOUR);
            u.write(" " + rule);
        }
        CALC();
    }
}

// The NO2 conversion of the hour: PVMRM, else OLM, on hours with ozone that
// are neither calm nor missing.
void no2_conversion() {
    if (O3GAP || CALMFLG || MISSFLG) return;
    if (PVMRM) {
        if (PSDCREDIT) {
            PVMRM_CALC("NAAQSRC");
            PVMRM_CALC("ALLBASE");
        } else {
            PVMRM_CALC("ALLSRCS");
        }
    } else if (OLM) {
        OLM_CALC();
    }
}

// Keeps the larger of the day's maximum and period p's value of this hour.
void update_daily_maximum(int p) {
    if (!DAYMAX_VAL.allocated() || !DAYMAX_HOUR.allocated()) return;
    for (int g = 1; g <= NUMGROUP; ++g) {
        for (int i = 1; i <= NUMREC; ++i) {
            if (AVEVAL(i, g, p, 1) > DAYMAX_VAL(i, g)) {
                DAYMAX_VAL(i, g) = AVEVAL(i, g, p, 1);
                DAYMAX_HOUR(i, g) = IHOUR;
            }
        }
    }
}

// Clears the sums of period p in place.
void clear_period(int p) {
    const std::int64_t nrec = AVEVAL.extent(1);
    const std::int64_t ngrp = AVEVAL.extent(2);
    const std::int64_t ntyp = AVEVAL.extent(4);
    for (std::int64_t t = 1; t <= ntyp; ++t)
        for (std::int64_t g = 1; g <= ngrp; ++g)
            for (std::int64_t i = 1; i <= nrec; ++i) AVEVAL(i, g, p, t) = 0.0;
}

// Closes every averaging period that ends with this hour.
void period_ends() {
    for (IAVPER = 1; IAVPER <= NUMAVPER; ++IAVPER) {
        const int p = IAVPER;
        const int len = AVELEN(p);
        const bool closes = (len > 0 && IHOUR % len == 0) || (len == MONTH_HOURS && MONTHEND);
        if (!closes) continue;
        if (CONC) AVER();
        HIVALS();
        if ((NO2_1HR || SO2_1HR) && len == 1) update_daily_maximum(p);
        if (PM25_24H && IHOUR % 24 == 0 && len == 24) update_daily_maximum(p);
        if (DO_DAYTABLE && DAYTABLE_ON.allocated() && DAYTABLE_ON(p) == 1) {
            for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) PRTDAY();
        }
        if (DO_MAXIFILE) MAXFIL();
        if (DO_POSTFILE) POSTFL();
        if (DO_PLIXFILE) PLIXFL();
        if (AVEVAL.allocated()) clear_period(p);
    }
}

// The day end: the daily maxima.
void day_end() {
    if ((PM25_24H || NO2_1HR || SO2_1HR) && IHOUR % 24 == 0) MXDLYFL();
}

// The restart schedule of a modelled hour, after the hour's year end, so that
// a dump at the year-end hour holds the closed year.
void restart_schedule() {
    if (DO_SAVEFILE && IHOUR == 24) {
        ++SAVEFILE_DAYCNT;
        if (SAVEFILE_DAYCNT == SAVEFILE_DAYS) {
            RSDUMP();
            SAVEFILE_DAYCNT = 0;
        }
    }
}

// Clears the per-hour work values in place.
void clear_hour_values() {
    for (Array<double>* a : {&HRVAL, &KORVAL, &PRMVAL})
        if (a->allocated()) a->fill(0.0);
    if ((PVMRM || OLM) && CHI.allocated()) CHI.fill(0.0);
    if (PSDCREDIT) {
        if (PSDCHI_A.allocated()) PSDCHI_A.fill(0.0);
        if (PSDCHI_B.allocated()) PSDCHI_B.fill(0.0);
    }
}

// The hour's value is kept for the maximum-daily-contribution pass: asked
// for, not from a restart, and not before the run window.
bool store_hour() {
    return DO_MAXDCONT && !DO_INITFILE && KURDAT4 >= ISDATE;
}

// The store has a place for the hour's slot.
template <int R>
bool holds_slot(const Array<double, R>& store) {
    return store.allocated() && HOURSLOT >= 1 && HOURSLOT <= store.extent(1) && YEARSLOT >= 1 &&
           YEARSLOT <= store.extent(2);
}

// The hourly emission records of the hour, one per hourly source in source
// order, read and date-checked for every hour of the data.
void hourly_emissions() {
    if (!HRLYEMIS) return;
    const std::string_view hourly = "HOURLY";
    for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) {
        const int isrc = ISRC;
        if (!text_eq(QFLAG(isrc), hourly)) continue;
        ++HQLINE;
        HRQREAD(isrc);
        if (EOFHIT) {
            ERRHDL(PWAY, MODNAM, "E", "580", "HOUREMIS");
            RUNERR = true;
        } else if (HRQDATE != KURDAT4) {
            MSGDETAIL = fixed(fmt("(I10.10)", KURDAT4).front(), 12);
            ERRHDL(PWAY, MODNAM, "E", "455", MSGDETAIL);
            RUNERR = true;
        }
        HRQEXT(isrc);
        if (!store_hour() || !holds_slot(QS_HRS) || isrc > QS_HRS.extent(3)) continue;
        const std::string_view type = rtrim(std::string_view(SRCTYP(isrc)));
        QS_HRS(HOURSLOT, YEARSLOT, isrc) = QS(isrc);
        if (type.substr(0, 5) == "POINT") {
            TS_HRS(HOURSLOT, YEARSLOT, isrc) = TS(isrc);
            VS_HRS(HOURSLOT, YEARSLOT, isrc) = VS(isrc);
        } else if (type == "VOLUME" && HRQPARM(isrc)) {
            HS_HRS(HOURSLOT, YEARSLOT, isrc) = HS(isrc);
            SYINIT_HRS(HOURSLOT, YEARSLOT, isrc) = SYINIT(isrc);
            SZINIT_HRS(HOURSLOT, YEARSLOT, isrc) = SZINIT(isrc);
        } else if ((type.substr(0, 4) == "AREA" || type == "LINE") && HRQPARM(isrc)) {
            HS_HRS(HOURSLOT, YEARSLOT, isrc) = HS(isrc);
            SZINIT_HRS(HOURSLOT, YEARSLOT, isrc) = SZINIT(isrc);
        }
    }
}

// The hour's emissions, background and ozone, read whether or not the hour
// is modelled. Their messages carry the record numbers of their files; the
// surface-record number is restored afterwards.
void hourly_inputs() {
    hourly_emissions();
    const int surface_line = LINENO;
    if (BGEXT() && store_hour() && holds_slot(BGHOUR_HRS))
        BGHOUR_HRS(HOURSLOT, YEARSLOT) = BGHOUR;
    if (OLM || PVMRM) {
        O3EXT();
        if (store_hour() && holds_slot(O3CONC_HRS)) O3CONC_HRS(HOURSLOT, YEARSLOT) = O3CONC;
    }
    LINENO = surface_line;
    // Every process reads the same files, so their errors are alike; should
    // one process alone fail a read, all stop at this hour all the same, so
    // that none waits in the hour's exchange for a process that has left.
    if ((HRLYEMIS || BGHRLY || O3FILEON) && MPIANYTRUE(RUNERR)) RUNERR = true;
}

void progress_line() {
    if (!ISROOT) return;
    if (NOCHKD) {
        console_progress(fmt("('+','Now Processing Data For     ',I8.8)", KURDAT));
    } else if (IHOUR == 1 || LINENO == 1) {
        console_progress(fmt("('+','Now Processing Data For Day No. ',I4,' of ',I4)", JDAY, IYYYY));
    }
}

}  // namespace

void HRLOOP() {
    EOFHIT = false;
    if (UASTAB.allocated()) UASTAB.fill(false);
    KURDAT = 0;
    KURDAT4 = 0;

    MPIHOURSTART();
    while (IENDDATE > 0) {
        if (EOFHIT) break;
        METEXT();
        // A run error of any process (a read error of this hour, or an error
        // raised after the previous hour's exchange) ends the loop on all.
        if (MPIHOURAGREE(RUNERR)) break;

        const bool in_window = ISDATE <= KURDAT4 && KURDAT4 <= IENDDATE &&
                               JDAY >= 1 && JDAY <= 366 && DAYSELECTED(IYYYY, JDAY);
        if (in_window && !EOFHIT) {
            if (!REPLAYHR) ++HRSPROC;
        } else if (EOFHIT) {
            if (KURDAT4 < IENDDATE && IENDDATE < OPEN_END)
                ERRHDL(PWAY, MODNAM, "E", "580", "MET-DATA");
            break;
        } else if (KURDAT4 > IENDDATE) {
            break;
        }

        hourly_inputs();
        progress_line();

        if (SCIM && !EOFHIT) {
            ++ANN_NHRSALL;
            SCIMHOUR = sample_hour();
            if (SCIMHOUR) {
                if (SCIMLIST) METSUM();
            } else {
                CHK_ENDYR();
                if (KURDAT4 < IENDDATE) continue;
                break;
            }
        }

        bool modelled = false;
        if (in_window && !EOFHIT && !RUNERR) {
            modelled = true;
            hour_class();
            no2_conversion();
            MPIREDUCEHRLOOP();
            // Agreed by all processes, so that none waits in the next
            // exchange for a process that has left.
            if (MPIHOURAGREE(FATAL || RUNERR)) break;
            period_ends();
            day_end();
            // A result file whose records could not be written ends the run.
            check_result_files();
            clear_hour_values();
        }

        // A resumed run's first hour follows the restart date: it may close
        // the year as any other hour.
        const bool after_start = KURDAT4 > ISDATE || (DO_INITFILE && KURDAT4 == ISDATE);
        if (after_start && !EOFHIT && !NOCHKD && !WARNCHKD &&
            (PM25_24H || NO2_1HR || SO2_1HR || DO_ANNUAL || DO_MULTYEAR))
            CHK_ENDYR();
        if (modelled) restart_schedule();

        PRATEPRV2 = PRATEPRV1;
        PRATEPRV1 = PRATE;
        HRCALC_DONE = false;
        MONTHEND = false;

        if (KURDAT4 >= IENDDATE) break;
    }
    // A process that ran ahead of a stop returns to its state there.
    MPIHOUREND();
    PLIXFL_END();

    console_progress(
        fmt("('+','Now Processing Output Options               ',A)", rtrim(PROCLABEL)));
}

}  // namespace korvan
