// The defaults of the model state: VARINI.
#include <string>

#include "common/text.h"
#include "input/setup.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/event_list.h"
#include "state/hourly_emis.h"
#include "state/message_state.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/no2_work.h"
#include "state/olm_groups.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/psd_groups.h"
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
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

// The starting contents of the set-up arrays: the source, group, urban and
// output-option arrays, the arrays of the NO2 options, and the receptor or
// event arrays.
void VARINI_ARRAYS() {
    // Arrays that were not allocated (their option or limit is off) are skipped.
    auto fill = [](auto& a, auto v) {
        if (a.allocated() && a.size() > 0) a.fill(v);
    };
    auto zero = [&fill](auto&... a) { (fill(a, 0), ...); };
    auto zero_real = [&fill](auto&... a) { (fill(a, 0.0), ...); };
    auto clear = [&fill](auto&... a) { (fill(a, false), ...); };
    // Text arrays, blank at their own length.
    auto blanks = [&fill](auto&... a) { (fill(a, ""), ...); };

    // Sources: locations, release parameters, shapes, building dimensions,
    // emission factors, deposition inputs, per-source flags and counts.
    zero_real(SRCX, SRCY, ZS, QS, HS, TS, VS, DS, SYINIT, SZINIT, CAPFACT);
    zero(NPD, NVERT, EVALFILE_UNIT);
    clear(HRQPARM, FLATSRC, METH2FLAG, GEPWARNED, EVALFILE_SEL);
    blanks(SRCID);
    blanks(SRCTYP, QFLAG);
    fill(PARMGIVEN, 'N');
    fill(GASGIVEN, 'N');
    zero_real(BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ, QFACT);
    zero_real(APDIAM, APHI, APDENS, AVGRAV, ATSTOP, CUNFAC, FINEFRAC);
    zero_real(ESCFRAC, QADJCAT, CATDIAM, CATFRAC, CATDENS, CATGRAV, CATSTOP, SCHMIDT, VDEPCAT);
    zero_real(PSCVRT, PWASHOUT, PCOLLEFF);
    fill(CATDRYDEPL, 1.0);
    fill(CATWETDEPL, 1.0);
    zero_real(PDIFF, PDIFFW, HENRY, RCLI);
    zero_real(XINIT, YINIT, ANGLE, POLYX, POLYY, PITROT, PITDEEP, AVOLUM, RADIUS, CENTX, CENTY);
    zero_real(POLYX_CUR, POLYY_CUR);

    // Groups, urban areas and the background table.
    blanks(GRPID);
    zero(GRPMEMB);
    clear(GRPBACK);
    blanks(URBID);
    blanks(UANAME);
    zero(URBMEMB);
    fill(URBFLAG, 'N');
    zero_real(UAPOP, UAZ0, UAZI, UACONV, UAFRIC, UAMOL, GPSW_U, GPSV_U, GPTG_U, GPPT_U);
    clear(UASTAB);
    zero_real(BGTABLE);
    zero(AVELEN);

    // Printed tables and result files.
    zero(RECTABLE_SEL, MAXTABLE_ON, MAXTABLE_NUM, DAYTABLE_ON, RECTABLE_ON);
    zero(MAXIFILE_SEL, POSTFILE_SEL, PLOTFILE_SEL, PERPOST_SEL, PERPLOT_SEL, PLIXFILE_SEL);
    zero(RANKFILE_SEL, RANKFILE_NUM, MAXIFILE_UNIT, POSTFILE_UNIT, POSTFILE_FORM, PLOTFILE_UNIT);
    zero(PERPOST_UNIT, PERPOST_FORM, PERPLOT_UNIT, PLIXFILE_UNIT, RANKFILE_UNIT);
    zero(SEASONHR_SEL, SEASONHR_UNIT, MAXDAILY_SEL, MAXDAILY_UNIT, MXDYBYYR_SEL, MXDYBYYR_UNIT);
    zero(MAXDCONT_SEL, MAXDCONT_UNIT, MAXDCONT_RANKS, PLIXFILE_BUFID, PLIXFILE_BUFCNT);
    zero_real(MAXIFILE_THRESH, PLIXFILE_CUTOFF, MAXDCONT_THRESH, PLIXFILE_BUFVAL);
    blanks(MAXIFILE_NAME, POSTFILE_NAME, PLOTFILE_NAME, PERPOST_NAME, PERPLOT_NAME);
    blanks(PLIXFILE_NAME, RANKFILE_NAME, EVALFILE_NAME, MAXDAILY_NAME, MXDYBYYR_NAME);
    blanks(MAXDCONT_NAME);

    // The NO2 options, in the order OLM, PVMRM, PSDCREDIT.
    blanks(OLMGRPID);
    zero(OLMMEMB);
    clear(INOLMGRP);
    fill(NO2_RATIO, -9.0);
    zero_real(CHI);
    zero_real(HCEN_RS, HPEN_RS, UEFF_RS, UPEN_RS, FOPT_RS, PENFRAC_SRC);
    blanks(PSDGRPID);
    blanks(PSDTYPE);
    zero_real(PSDCHI_A, PSDCHI_B);
    clear(INPSDGRP);
    zero(PSDMEMB);

    // Receptors: one per event in an event run, with the event list and the
    // event-day source values; otherwise the receptors and network tables.
    zero_real(XR, YR, ZELEV, ZHILL, ZFLAG);
    if (EVENTRUN) {
        zero(EVPERIOD, EVENDDATE, EVJULDAY, EVGROUPIX);
        blanks(EVNAME);
        blanks(EVGROUPID);
        zero_real(DAYHRQ, DAYHRTS, DAYHRVS, DAYHRHS, DAYHRSY, DAYHRSZ);
    } else {
        blanks(RECNETID);
        blanks(RECKIND);
        zero(RECARC, RECSRC, NETNX, NETNY, NETFIRST, NETLAST);
        zero_real(NETXORG, NETYORG, NETXPT, NETYPT);
        blanks(NETID, NETKIND);
    }
}

}  // namespace

void VARINI() {
    // 1. Constants.
    CPI = 3.141592653589793;
    C2PI = 6.283185307179586;
    CSQRTPI = 1.7724538509055159;
    CSQRT2PI = 2.5066282746310002;
    CSQRT2 = 1.4142135623730951;
    CSQRTPIH = 1.2533141373155001;
    DEG2RAD = 0.017453292519943295;
    RAD2DEG = 57.29577951308232;
    ONETHIRD = 1.0 / 3.0;

    // 2. Scalar defaults.
    // Runstream reader.
    PWAYNUM = 0;
    PWAYNUMPREV = 0;
    PWAYOPEN = false;
    PWAYDONE = true;
    ECHOON = true;

    // Model options. OLM, PVMRM, PSDCREDIT, MULTURBAN, URBANSEEN, URBSRCALL,
    // SVMIN_GIVEN and WSMIN_GIVEN keep what the pre-scan decided.
    ELEV = true;
    MISSPROC = true;
    CALMPROC = true;
    URBTRANS = true;
    DFAULT = CONC = DEPOS = DDEP = WDEP = URBANOPT = NOSTD = BIDOFF = false;
    FLAT = FLAGPOLE = NOWARN = NOCHKD = WARNCHKD = SCREEN = SCIM = false;
    FASTAREA = FASTALL = EFFSIGY = NONDFAULT = BETA = VECTORWS = ADJ_U = false;
    LOWWIND1 = LOWWIND2 = O3FILEON = false;
    DDPLETE = WETDPLT = AREADPLT = false;
    DRYDPLT_SEEN = WETDPLT_SEEN = NODRYDPLT_SEEN = NOWETDPLT_SEEN = false;
    PARTDRYDEP = PARTWETDEP = GASDRYDEP = GASWETDEP = DO_GASDEPVD = false;
    DBGMODEL = DBGMETEOR = PVMRMDBG = DEPOSDBG = false;
    POLLUTID = "undefine";
    DCAYCOEF = 0.0;
    NO2EQUIL = 0.9;
    NO2STACK = 0.1;
    GDREACT = 0.0;
    GDFRAC2 = 0.5;
    GDFRAC5 = 0.25;
    if (fixed(FILEFORM_OPT, 3) != "EXP") FILEFORM_OPT = "FIX";
    SOELEVUNIT = "METERS";
    REELEVUNIT = "METERS";

    // Run state (EVENTRUN keeps what the pre-scan decided).
    RUN = false;
    PM25_24H = NO2_1HR = SO2_1HR = false;
    SCIMHOUR = REPLAYHR = HRCALC_DONE = MONTHEND = BLDGWAKE = false;

    // Files of the run.
    DO_EVENTFIL = DO_SAVEFILE = DO_INITFILE = DO_MULTYEAR = DO_ERRORFIL = false;
    EVENTFIL_NAME.assign(200, ' ');
    SAVEFILE_NAME1.assign(200, ' ');
    ERRORFIL_NAME.assign(200, ' ');
    SAVEFILE_DAYS = 1;
    SAVEFILE_NDUMPS = 0;

    // Report header and messages.
    TITLEONE.assign(TITLE_LEN, ' ');
    TITLETWO.assign(TITLE_LEN, ' ');
    PAGENO = 0;
    PAGENOSUM = 0;
    FATALCOUNT = 0;

    // Run window and dates.
    ISDATE = 0;
    IENDDATE = 2147123124;
    STYR = STMON = STDAY = STHR = 0;
    ENYR = 9999;
    ENMON = 99;
    ENDAY = 99;
    ENHR = 24;
    STJDAY = 0;
    ENJDAY = 366;
    IHOUR = IYY = IMM = IDD = PRVKURDAT = PRVHOUR = 0;
    NUMYRS = HRSAFTYE = HOURSLOT = YEARSLOT = 0;
    YEMON = YEDAY = YEHOUR = NHRSEL = 0;
    STARTEND_GIVEN = false;
    DAYSEL.fill(1);
    DAYSELLP.fill(1);
    SCIMLIST = false;
    SCIMHR1 = NREGINT = 0;
    SCIMSFCFIL.assign(200, ' ');
    SCIMPRFFIL.assign(200, ' ');
    USEDOW = false;

    // Meteorological inputs.
    SFCFILNAM.assign(200, ' ');
    PRFFILNAM.assign(200, ' ');
    SFCFMT = fixed("FREE", 200);
    PRFFMT = fixed("FREE", 200);
    SFSTAX = SFSTAY = UASTAX = UASTAY = ROTANG = 0.0;
    SFSTAID = UASTAID = UASTAYR = OSSTAID = OSSTAYR = 0;
    SFSTANAM.assign(40, ' ');
    UASTANAM.assign(40, ' ');
    OSSTANAM.assign(40, ' ');
    OSSTAX = OSSTAY = BASELEV = 0.0;
    UCAT = UCAT_DEFAULT;
    HDRLAT.assign(10, ' ');
    HDRLON.assign(10, ' ');
    METVERS.assign(6, ' ');
    NADADJ = VERSOK = PLVLWARN = false;
    NW394 = 0;
    PRATEPRV1 = PRATEPRV2 = PRECTOT = 0.0;
    SOILWPRV = 180.0;
    SOILFAC = 0.9;

    // Hourly inputs, background and ozone.
    HRLYEMIS = BGRDON = BGHRLY = BGSUBHR = USEO3VAL = O3GAP = false;
    NBGVAL = 0;
    BGVARTYP.assign(8, ' ');
    BGPREVTYP.assign(8, ' ');
    BGDATE = 0;
    O3PAST24.fill(78.4);
    O3BACK = -999.0;
    O3CONC = -999.0;

    // Current source and receptor; the working state of the RE pathway.
    ISRC = 0;
    IREC = 0;
    GASDRYDEPL = 1.0;
    GASWETDEPL = 1.0;
    NETEXPECTED = true;
    NETSTARTED = false;
    NETBAD = false;
    XRCOUNT = YRCOUNT = ZELEVCOUNT = ZHILLCOUNT = ZFLAGCOUNT = 0;
    NETX0 = 0.0;
    NETY0 = 0.0;
    PLIXGRIDTYP = -9;
    PLIXGRIDNX = 0;
    PLIXGRIDNY = 0;

    // 3 to 5. The set-up arrays.
    VARINI_ARRAYS();

    // 6. Record formats, output counts and file names.
    NHIVAL = 0;
    NMXVAL = 0;
    DO_DAYTABLE = DO_MAXIFILE = DO_POSTFILE = DO_PLOTFILE = DO_PERPOST = DO_PERPLOT = false;
    DO_PLIXFILE = DO_RANKFILE = DO_SEASONHR = DO_MAXDAILY = DO_MXDYBYYR = DO_MAXDCONT = false;
    DO_SUMMFILE = false;
    DO_PERIOD = DO_ANNUAL = DO_MONTH = false;
    SUMMFILE_NAME.assign(200, ' ');
    FMT_MAXIFILE = fixed(FMT_MAXIFILE_FIX, FMT_LEN);
    FMT_POSTFILE = fixed(FMT_POSTFILE_FIX, FMT_LEN);
    FMT_PLOTFILE = fixed(FMT_PLOTFILE_FIX, FMT_LEN);
    FMT_RANKFILE = fixed(FMT_RANKFILE_FIX, FMT_LEN);
    FMT_MAXDAILY = fixed(FMT_MAXDAILY_FIX, FMT_LEN);
}

}  // namespace korvan
