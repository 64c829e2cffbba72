// SURFACE_HOUR: the hour's surface record and the values derived from it.
#pragma once

#include "state/model_state.h"

namespace korvan {

// Values of the surface record.
inline double HEATFLX = 0.0;   // sensible heat flux (W/m2)
inline double FRICVEL = 0.0;   // friction velocity u* (m/s)
inline double CONVVEL = 0.0;   // convective velocity scale w* (m/s)
inline double PTGRADZI = 0.0;  // potential-temperature gradient above the mixing height (K/m)
inline double ZICNV = 0.0;     // convective mixing height (m)
inline double ZIMCH = 0.0;     // mechanical mixing height (m)
inline double MOLEN = 0.0;     // Monin-Obukhov length (m)
inline double ROUGHLEN = 0.0;  // surface roughness length (m)
inline double BOWEN = 0.0;     // Bowen ratio
inline double ALBEDO = 0.0;    // albedo
inline double REFWSPD = 0.0;   // reference wind speed (m/s)
inline double REFWDIR = 0.0;   // reference wind direction (degrees)
inline double REFWSHT = 0.0;   // height of the reference wind (m)
inline double TA = 0.0;        // ambient temperature (K)
inline double REFTAHT = 0.0;   // height of the temperature (m)
inline int IPCODE = 0;         // precipitation type code (deposition form only)
inline double PRATE = 0.0;     // precipitation rate (mm/h)
inline double RH = 0.0;        // relative humidity (%)
inline double SFCP = 0.0;      // surface pressure (mb)
inline int CCVR = 0;           // cloud cover (tenths)

// Deposition terms of the hour.
inline double SFCRNET = 0.0;     // net radiation (W/m2); 0 when not computed
inline double SOILW = 0.0;       // soil-moisture water term of the hour
inline double SATVAP = 0.0;      // saturation vapour pressure at TA (kPa)
inline double PRATEPRV1 = 0.0;   // precipitation rate of the previous hour (mm/h)
inline double PRATEPRV2 = 0.0;   // precipitation rate two hours back (mm/h)
inline double PRECTOT = 0.0;     // running precipitation total (mm)
inline double SOILWPRV = 180.0;  // soil moisture of the previous hour
inline double SOILFAC = 0.9;     // soil-moisture stress factor

// Flags and values set by the hour's checks and set-up.
inline bool CALMFLG = false;   // calm hour
inline bool MISSFLG = false;   // missing hour
inline bool CONVFLG = false;   // convective hour (MOLEN <= 0)
inline bool STABFLG = false;   // stable hour (MOLEN > 0)
inline double ZI = 0.0;        // mixing height of the hour (m); -999 on calm and missing hours
inline int PGCLASS = 0;        // Pasquill-Gifford stability class 1 to 6
inline int WSCATNO = 0;        // wind-speed category 1 to 6
inline double RURALZI = 0.0;   // rural mixing height (urban option)
inline double RURALFV = 0.0;   // rural friction velocity (urban option)
inline double RURALMOL = 0.0;  // rural Monin-Obukhov length (urban option)

// Restored by reset_model_state().
KORVAN_STATE(surface_hour, PRATEPRV1, PRATEPRV2, PRECTOT, SOILWPRV, SOILFAC, HEATFLX, FRICVEL,
             CONVVEL, PTGRADZI, ZICNV, ZIMCH, MOLEN, ROUGHLEN, BOWEN, ALBEDO, REFWSPD, REFWDIR,
             REFWSHT, TA, REFTAHT, IPCODE, PRATE, RH, SFCP, CCVR, SFCRNET, SOILW, SATVAP, CALMFLG,
             MISSFLG, CONVFLG, STABFLG, ZI, PGCLASS, WSCATNO, RURALZI, RURALFV, RURALMOL);

}  // namespace korvan
