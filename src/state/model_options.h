// MODEL_OPTIONS: the model options and their defaults (MODELOPT words,
// depletion, deposition, urban, low-wind, debug, decay and NO2 settings,
// pollutant identifier). VARINI sets the defaults; the switches
// marked "pre-scan" are decided by the pre-scan and VARINI leaves
// them alone.
#pragma once

#include <string>

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

// MODELOPT words and related switches.
inline bool DFAULT = false;     // regulatory default option
inline bool CONC = false;       // concentration output
inline bool DEPOS = false;      // total deposition output
inline bool DDEP = false;       // dry deposition output
inline bool WDEP = false;       // wet deposition output
inline bool ELEV = true;        // elevated terrain
inline bool FLAT = false;       // flat terrain
inline bool FLATSRCS = false;   // flat and elevated terrain both requested (set by MODELOPT)
inline bool MISSPROC = true;    // missing hours counted and skipped
inline bool CALMPROC = true;    // calm hours counted and skipped
inline bool URBANOPT = false;   // urban areas defined
inline bool URBTRANS = true;    // urban transition on convective hours
inline bool NOSTD = false;      // no stack-tip downwash
inline bool BIDOFF = false;     // no buoyancy-induced dispersion
inline bool FLAGPOLE = false;   // flagpole receptors
inline bool NOWARN = false;     // warnings not printed
inline bool NOCHKD = false;     // date-sequence check off
inline bool WARNCHKD = false;   // date-sequence check gives warnings only
inline bool SCREEN = false;     // screening mode
inline bool SCIM = false;       // sampled meteorology
inline bool FASTAREA = false;   // fast area integration
inline bool FASTALL = false;    // fast area and effective sigma-y for all sources
inline bool EFFSIGY = false;    // effective sigma-y in place of the meander blend
inline bool NONDFAULT = false;  // a non-default option is in use
inline bool BETA = false;       // beta options
inline bool VECTORWS = false;   // wind speeds are vector means
inline bool ADJ_U = false;      // adjusted u*
inline bool LOWWIND1 = false;   // low-wind option 1
inline bool LOWWIND2 = false;   // low-wind option 2
inline bool O3FILEON = false;   // an hourly ozone file is used
inline bool ROMBERG = false;    // Romberg depletion integral (set by MODELOPT)

// Depletion.
inline bool DDPLETE = false;         // dry depletion
inline bool WETDPLT = false;         // wet depletion
inline bool AREADPLT = false;        // area-source depletion taken once per receptor
inline bool DRYDPLT_SEEN = false;    // DRYDPLT word given
inline bool WETDPLT_SEEN = false;    // WETDPLT word given
inline bool NODRYDPLT_SEEN = false;  // NODRYDPLT word given
inline bool NOWETDPLT_SEEN = false;  // NOWETDPLT word given

// Deposition kinds in use (decided at SO FINISHED) and the gas deposition settings.
inline bool PARTDRYDEP = false;
inline bool PARTWETDEP = false;
inline bool GASDRYDEP = false;
inline bool GASWETDEP = false;
inline bool DO_GASDEPVD = false;  // one user gas dry deposition velocity (GASDEPVD)
inline double GDREACT = 0.0;      // reactivity factor of the gas deposition velocity
inline double GDFRAC2 = 0.5;      // fraction of the velocity applied for season code 2
inline double GDFRAC5 = 0.25;     // fraction of the velocity applied for season code 5
inline double USERVD = 0.0;       // the user gas dry deposition velocity (m/s), GASDEPVD
// GDSEASON(1..12): season code 1 to 5 of each month, January first; 0 until
// GDSEASON gives it (VARINI leaves it alone).
inline Array<int> GDSEASON = [] {
    Array<int> a;
    a.allocate(12);
    return a;
}();
// GDLANUSE(1..36): land-use code 1 to 9 of each 10-degree flow sector; 0
// until GDLANUSE gives it (VARINI leaves it alone).
inline Array<int> GDLANUSE = [] {
    Array<int> a;
    a.allocate(36);
    return a;
}();

// Debug switches (CO DEBUGOPT; true on the root process only).
inline bool DBGMODEL = false;
inline bool DBGMETEOR = false;
inline bool PVMRMDBG = false;
inline bool DEPOSDBG = false;
inline std::string MODELDBGFILE(200, ' ');   // MODEL debug listing name
inline std::string METEORDBGFILE(200, ' ');  // METEOR debug listing name
inline std::string PVMRMDBGFILE(200, ' ');   // PVMRM debug listing name

// Detail level of the event file's EVENTOUT line (CO EVENTFIL): "SOCONT" or
// "DETAIL", 6 characters.
inline std::string EVENTDETAIL(6, ' ');

// Pollutant, decay and NO2 settings.
inline std::string POLLUTID = "undefine";  // 8 characters; no pollutant test matches the default
inline double DCAYCOEF = 0.0;              // decay coefficient, 1/s (0 = no decay)
inline double HALFLIFE = 0.0;              // half-life, s, as given (no default; set by HALFLIFE)
inline double NO2EQUIL = 0.9;              // equilibrium NO2/NOx ratio
inline double NO2STACK = 0.1;              // in-stack NO2/NOx ratio for all sources

// Low-wind limits (MODELOPT sets them for the option chosen, LOW_WIND may replace them).
inline double SVMIN = 0.2;     // minimum sigma-v (m/s)
inline double WSMIN = 0.2828;  // minimum wind speed (m/s)
inline double FRANMAX = 1.0;   // maximum meander fraction

// Elevation units of source and receptor inputs (6 characters).
inline std::string SOELEVUNIT = "METERS";
inline std::string REELEVUNIT = "METERS";

// Largest source-receptor distance modelled (m): set by SETUP at the end of
// the control file, 80000 with FASTAREA or FASTALL, else 1.0E20.
inline double DISTLIMIT = 1.0E20;

// Decided by the pre-scan, which sizes arrays by them; VARINI leaves them alone.
inline bool OLM = false;            // OLM NO2 option
inline bool PVMRM = false;          // PVMRM NO2 option
inline bool PSDCREDIT = false;      // PSD credit option
inline bool MULTURBAN = false;      // more than one URBANOPT line
inline bool URBANSEEN = false;      // any URBANOPT line
inline bool URBSRCALL = false;      // "URBANSRC ALL"
inline bool SVMIN_GIVEN = false;    // LOW_WIND gave a minimum sigma-v
inline bool WSMIN_GIVEN = false;    // LOW_WIND gave a minimum wind speed
inline bool FRANMAX_GIVEN = false;  // LOW_WIND gave a maximum meander fraction

// Restored by reset_model_state().
KORVAN_STATE(model_options, DFAULT, CONC, DEPOS, DDEP, WDEP, ELEV, FLAT, FLATSRCS, MISSPROC,
             CALMPROC, URBANOPT, URBTRANS, NOSTD, BIDOFF, FLAGPOLE, NOWARN, NOCHKD, WARNCHKD,
             SCREEN, SCIM, FASTAREA, FASTALL, EFFSIGY, NONDFAULT, BETA, VECTORWS, ADJ_U, LOWWIND1,
             LOWWIND2, O3FILEON, ROMBERG, DDPLETE, WETDPLT, AREADPLT, DRYDPLT_SEEN, WETDPLT_SEEN,
             NODRYDPLT_SEEN, NOWETDPLT_SEEN, PARTDRYDEP, PARTWETDEP, GASDRYDEP, GASWETDEP,
             DO_GASDEPVD, GDREACT, GDFRAC2, GDFRAC5, DBGMODEL, DBGMETEOR, PVMRMDBG, DEPOSDBG,
             PVMRMDBGFILE, POLLUTID, DCAYCOEF, HALFLIFE, NO2EQUIL, NO2STACK, SVMIN, WSMIN, FRANMAX,
             SOELEVUNIT, REELEVUNIT, DISTLIMIT, OLM, PVMRM, PSDCREDIT, MULTURBAN, URBANSEEN,
             URBSRCALL, SVMIN_GIVEN, WSMIN_GIVEN, FRANMAX_GIVEN, USERVD, GDSEASON, GDLANUSE,
             MODELDBGFILE, METEORDBGFILE, EVENTDETAIL);

}  // namespace korvan
