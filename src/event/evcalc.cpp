// The event loop: reads the meteorology and hourly inputs day by day and
// recomputes, on the day each event ends, the event's hours at its receptor.
#include "event/evcalc.h"

#include <string>
#include <string_view>

#include "calc/calc.h"
#include "calc/calc1.h"
#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "event/evoutput.h"
#include "event/evset.h"
#include "main/messages.h"
#include "met/hrqread.h"
#include "met/metext.h"
#include "parallel/mpiKorvan.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/event_list.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hourly_emis.h"
#include "state/message_state.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/profile_hour.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

bool type_starts(std::string_view type, std::string_view head) {
    return type.substr(0, head.size()) == head;
}

// The hourly emission values of hour IHOUR from the day arrays into the
// hourly sources' parameters.
void hour_emissions() {
    const int h = IHOUR;
    for (int s = 1; s <= NUMSRC; ++s) {
        if (!text_eq(QFLAG(s), "HOURLY")) continue;
        HRQEM = DAYHRQ(s, h);
        HRTS = DAYHRTS(s, h);
        HRVS = DAYHRVS(s, h);
        HRHS = DAYHRHS(s, h);
        HRSY = DAYHRSY(s, h);
        HRSZ = DAYHRSZ(s, h);
        HRQEXT(s);
    }
}

// One hour of the current event.
void event_hour() {
    EV_METEXT();
    if (OLM || PVMRM) {
        O3CONC = DAYHRO3(IHOUR);
        O3GAP = DAYO3MISS(IHOUR);
    }
    if (HRLYEMIS) hour_emissions();
    // Only the sources computed in this hour may enter the NO2 step.
    if ((OLM || PVMRM) && CHI.allocated()) CHI.fill(0.0);

    if (CALMFLG && CALMPROC) {
        ++EV_NHRS;
        ++EV_NCALM;
    } else if (MISSFLG && MISSPROC) {
        ++EV_NHRS;
        ++EV_NMISS;
    } else if (ZI <= 0.0) {
        MSGDETAIL = fixed(fmt("(I8.8)", KURDAT).front(), 12);
        ERRHDL(PWAY, "EVLOOP", "I", "470", MSGDETAIL);
        ++EV_NHRS;
    } else {
        HRCALC_DONE = true;
        ++EV_NHRS;
        EVCALC();
    }

    if (O3GAP || CALMFLG || MISSFLG) return;
    if (PVMRM) {
        PVMRM_CALC("ALLSRCS");
    } else if (OLM) {
        OLM_CALC();
    }
}

}  // namespace

void EV_METEXT() {
    PWAY = "MX";
    const int h = IHOUR;
    PRFHH = h;
    PRVKURDAT = KURDAT;
    PRVHOUR = h;
    HEATFLX = HEATFLX_HRS(h, 1);
    REFWSPD = REFWSPD_HRS(h, 1);
    REFWSHT = REFWSHT_HRS(h, 1);
    TA = TA_HRS(h, 1);
    REFTAHT = REFTAHT_HRS(h, 1);
    REFWDIR = REFWDIR_HRS(h, 1);
    FRICVEL = FRICVEL_HRS(h, 1);
    CONVVEL = CONVVEL_HRS(h, 1);
    ZICNV = ZICNV_HRS(h, 1);
    ZIMCH = ZIMCH_HRS(h, 1);
    MOLEN = MOLEN_HRS(h, 1);
    PTGRADZI = PTGRADZI_HRS(h, 1);
    ROUGHLEN = ROUGHLEN_HRS(h, 1);
    BOWEN = BOWEN_HRS(h, 1);
    ALBEDO = ALBEDO_HRS(h, 1);
    IPCODE = IPCODE_HRS(h, 1);
    PRATE = PRATE_HRS(h, 1);
    RH = RH_HRS(h, 1);
    SFCP = SFCP_HRS(h, 1);
    CCVR = CCVR_HRS(h, 1);
    SFCRNET = SFCRNET_HRS(h, 1);
    SOILW = SOILW_HRS(h, 1);
    SOILFAC = SOILFAC_HRS(h, 1);
    SATVAP = SATVAP_HRS(h, 1);
    PRATEPRV1 = PRATEPRV1_HRS(h, 1);
    PRATEPRV2 = PRATEPRV2_HRS(h, 1);
    CONVFLG = CONVFLG_HRS(h, 1);
    STABFLG = STABFLG_HRS(h, 1);
    NPRFLEV = NPRFLEV_HRS(h, 1);
    for (int l = 1; l <= NPRFLEV; ++l) {
        PLEVTOP(l) = PLEVTOP_HRS(h, l, 1);
        PLEVHT(l) = PLEVHT_HRS(h, l, 1);
        PLEVWD(l) = PLEVWD_HRS(h, l, 1);
        PLEVWS(l) = PLEVWS_HRS(h, l, 1);
        PLEVTT(l) = PLEVTT_HRS(h, l, 1);
        PLEVSTH(l) = PLEVSTH_HRS(h, l, 1);
        PLEVSV(l) = PLEVSV_HRS(h, l, 1);
        PLEVSW(l) = PLEVSW_HRS(h, l, 1);
    }
    NPTGLEV = NPTGLEV_HRS(h, 1);
    for (int l = 1; l <= NPTGLEV; ++l) {
        PLEVPTG(l) = PLEVPTG_HRS(h, l, 1);
        PLEVPTGZ(l) = PLEVPTGZ_HRS(h, l, 1);
    }
    SET_METDATA();
}

void EVCALC() {
    PWAY = "CN";
    NUMREC = 1;
    MPICALCRECEPTORRANGE();
    METDBGHDR = true;
    const int g = EVGROUPIX(EVINDEX);
    for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) {
        if (RUNERR) break;
        if (GRPMEMB(ISRC, g) != 1) continue;
        const std::string_view type = SRCTYP(ISRC);
        if (type_starts(type, "POINT")) {
            PCALC();
        } else if (text_eq(type, "VOLUME")) {
            VCALC();
        } else if (type_starts(type, "AREA") || text_eq(type, "LINE")) {
            ACALC();
        } else if (text_eq(type, "OPENPIT")) {
            OCALC();
        }
    }
    if (BGRDON) {
        const double e = GRPBACK(g) ? DAYHRBG(IHOUR) : 0.0;
        EV_HRGRPVAL(IHOUR) += e;
        EV_GRPVAL += e;
        EV_BGVAL += e;
        EV_HRBGVAL(IHOUR) = e;
    }
}

void EVLOOP() {
    EOFHIT = false;
    bool first_day = true;
    EV_FLUSH();
    while (KURDAT4 < IENDDATE && !EOFHIT) {
        MEREAD();
        // A day cut short by the end of the data is not used. After a run
        // error no event is computed, and a day reader that stopped at an
        // error may not have moved its files: the loop ends as at the end of
        // the data.
        if (EOFHIT || RUNERR) break;
        if (HRLYEMIS) EV_HRQREAD();
        if (BGRDON) BGREAD();
        if (OLM || PVMRM) O3READ(first_day);
        first_day = false;

        console_progress(fmt("('+','Now Processing Events For Day No. ',I4,' of ',I4,A)", JDAY,
                             IYYYY, rtrim(PROCLABEL)));
        if (JDAY < 1 || JDAY > 366 || DAYSEL[static_cast<std::size_t>(JDAY)] != 1 || RUNERR)
            continue;

        // The hours of an event move the date keys; the day's last hour is
        // restored after its events, for the next day's read.
        const int day = JDAY;
        const int yy = IYY;
        const int last_hour = IHOUR;
        const int last_kurdat = KURDAT;
        const int last_kurdat4 = KURDAT4;
        for (int i = 1; i <= NEVENTS; ++i) {
            if (EVJULDAY(i) != day || EVENDDATE(i) / 1000000 != yy) continue;
            EVINDEX = i;
            EV_ENDHR = EVENDDATE(i) % 100;
            EV_STARTHR = EV_ENDHR - EVPERIOD(i) + 1;
            // Set-up refuses an event that begins before its day; no row
            // outside the day is ever read.
            if (EV_STARTHR < 1 || EV_ENDHR > 24) continue;
            for (IHOUR = EV_STARTHR; IHOUR <= EV_ENDHR; ++IHOUR) {
                if (RUNERR) break;
                event_hour();
            }
            AVEREV();
            EV_OUTPUT();
            EV_FLUSH();
            HRCALC_DONE = false;
            EV_NHRS = EV_NCALM = EV_NMISS = 0;
        }
        IHOUR = last_hour;
        KURDAT = last_kurdat;
        KURDAT4 = last_kurdat4;
    }
}

}  // namespace korvan
