// HOUR_STORES: the per-hour stores that later passes replay, allocated by
// ALLRESULT in one of two shapes:
// - an ordinary run with MAXDCONT: first index the hour of the year (1..8784,
//   HOURSLOT), last but the further indices the modelled year (1..NYEARS,
//   YEARSLOT); profile stores have the 87 grid heights between the two, and
//   stores per urban area or per source have the area or source last;
// - an event run: first index the hour of the event day (1..24), one year.
// Shapes below are those of an ordinary run; an event run has (24, 1, ...).
#pragma once

#include "common/array1.h"
#include "common/logical.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int NHOURSLOTS = 8784;  // hour slots of a year (366 days)
inline constexpr int NGRIDHTS = 87;      // heights of the profile grid
inline constexpr int NPRFLEVS = 50;      // observed profile levels of an event-run hour

// Surface values of the hour, (8784, NYEARS).
inline Array<double, 2> HEATFLX_HRS;
inline Array<double, 2> REFWSPD_HRS;
inline Array<double, 2> REFWSHT_HRS;
inline Array<double, 2> TA_HRS;
inline Array<double, 2> REFTAHT_HRS;
inline Array<double, 2> REFWDIR_HRS;
inline Array<double, 2> FRICVEL_HRS;
inline Array<double, 2> CONVVEL_HRS;
inline Array<double, 2> ZICNV_HRS;
inline Array<double, 2> ZIMCH_HRS;
inline Array<double, 2> MOLEN_HRS;
inline Array<double, 2> PTGRADZI_HRS;
inline Array<double, 2> ROUGHLEN_HRS;

// Flags of the hour, (8784, NYEARS).
inline Array<Logical, 2> CALMFLG_HRS;
inline Array<Logical, 2> MISSFLG_HRS;
inline Array<Logical, 2> CONVFLG_HRS;
inline Array<Logical, 2> STABFLG_HRS;
inline Array<Logical, 2> URBLAYON_HRS;

// Gridded profiles, (8784, 87, NYEARS).
inline Array<double, 3> GPWD_HRS;  // wind direction
inline Array<double, 3> GPWS_HRS;  // wind speed
inline Array<double, 3> GPSW_HRS;  // sigma-w
inline Array<double, 3> GPSV_HRS;  // sigma-v
inline Array<double, 3> GPTG_HRS;  // potential-temperature gradient
inline Array<double, 3> GPPT_HRS;  // potential temperature

// Values at and below the mixing height, (8784, NYEARS).
inline Array<double, 2> WSZI_HRS;
inline Array<double, 2> SVZI_HRS;
inline Array<double, 2> SWZI_HRS;
inline Array<double, 2> WSBLZI_HRS;
inline Array<double, 2> SVBLZI_HRS;
inline Array<double, 2> SWBLZI_HRS;
inline Array<double, 2> PTZI_HRS;
inline Array<int, 2> ZIGLEV_HRS;  // grid interval holding the mixing height

// Rural values, (8784, NYEARS).
inline Array<double, 2> RURALFV_HRS;   // rural friction velocity
inline Array<double, 2> RURALMOL_HRS;  // rural Monin-Obukhov length

// NO2 options, background and building downwash.
inline Array<double, 3> GPEPS_HRS;   // (8784, 87, NYEARS) gridded dissipation rate (PVMRM)
inline Array<double, 2> O3CONC_HRS;  // (8784, NYEARS) ozone of the hour (PVMRM or OLM)
inline Array<double, 2> BGHOUR_HRS;  // (8784, NYEARS) background of the hour
inline Array<double, 3> GPRHO_HRS;   // (8784, 87, NYEARS) gridded air density (NSEC > 0)

// Deposition inputs of the hour, (8784, NYEARS).
inline Array<double, 2> BOWEN_HRS;
inline Array<double, 2> ALBEDO_HRS;
inline Array<double, 2> SOILW_HRS;
inline Array<double, 2> SOILWPRV_HRS;  // event run only: (24, 1)
inline Array<double, 2> SATVAP_HRS;
inline Array<double, 2> SOILFAC_HRS;
inline Array<double, 2> PRATEPRV1_HRS;
inline Array<double, 2> PRATEPRV2_HRS;
inline Array<double, 2> PRATE_HRS;
inline Array<double, 2> RH_HRS;
inline Array<double, 2> SFCP_HRS;
inline Array<double, 2> SFCRNET_HRS;
inline Array<int, 2> IPCODE_HRS;
inline Array<int, 2> CCVR_HRS;

// Source parameters after the hourly emission file, (8784, NYEARS, NSRC).
inline Array<double, 3> QS_HRS;
inline Array<double, 3> HS_HRS;
inline Array<double, 3> VS_HRS;
inline Array<double, 3> TS_HRS;
inline Array<double, 3> SYINIT_HRS;
inline Array<double, 3> SZINIT_HRS;

// Urban areas: rural copies of the profiles, (8784, 87, NYEARS), and the urban
// values of each area, (8784, 87, NYEARS, NURB) and (8784, NYEARS, NURB).
inline Array<double, 3> GPSW_R_HRS;
inline Array<double, 3> GPSV_R_HRS;
inline Array<double, 3> GPTG_R_HRS;
inline Array<double, 3> GPPT_R_HRS;
inline Array<double, 4> GPSW_U_HRS;
inline Array<double, 4> GPSV_U_HRS;
inline Array<double, 4> GPTG_U_HRS;
inline Array<double, 4> GPPT_U_HRS;
inline Array<double, 3> UAZI_HRS;
inline Array<double, 3> UACONV_HRS;
inline Array<double, 3> UAFRIC_HRS;
inline Array<double, 3> UAMOL_HRS;
inline Array<Logical, 3> UASTAB_HRS;

// Observed profiles of the hours of an event day, event run only.
inline Array<int, 2> NPRFLEV_HRS;      // (24, 1) observed profile levels of the hour
inline Array<int, 2> NPTGLEV_HRS;      // (24, 1) observed temperature gradients of the hour
inline Array<int, 3> PLEVTOP_HRS;      // (24, 50, 1) top-of-profile flag of each level
inline Array<double, 3> PLEVHT_HRS;    // (24, 50, 1) level height
inline Array<double, 3> PLEVWD_HRS;    // wind direction
inline Array<double, 3> PLEVWS_HRS;    // wind speed
inline Array<double, 3> PLEVTT_HRS;    // temperature
inline Array<double, 3> PLEVSTH_HRS;   // sigma-theta
inline Array<double, 3> PLEVSW_HRS;    // sigma-w
inline Array<double, 3> PLEVSV_HRS;    // sigma-v
inline Array<double, 3> PLEVPTG_HRS;   // potential-temperature gradient
inline Array<double, 3> PLEVPTGZ_HRS;  // height of each gradient

// Restored by reset_model_state().
KORVAN_STATE(hour_stores, HEATFLX_HRS, REFWSPD_HRS, REFWSHT_HRS, TA_HRS, REFTAHT_HRS, REFWDIR_HRS,
             FRICVEL_HRS, CONVVEL_HRS, ZICNV_HRS, ZIMCH_HRS, MOLEN_HRS, PTGRADZI_HRS, ROUGHLEN_HRS,
             CALMFLG_HRS, MISSFLG_HRS, CONVFLG_HRS, STABFLG_HRS, URBLAYON_HRS, GPWD_HRS, GPWS_HRS,
             GPSW_HRS, GPSV_HRS, GPTG_HRS, GPPT_HRS, WSZI_HRS, SVZI_HRS, SWZI_HRS, WSBLZI_HRS,
             SVBLZI_HRS, SWBLZI_HRS, PTZI_HRS, ZIGLEV_HRS, RURALFV_HRS, RURALMOL_HRS, GPEPS_HRS,
             O3CONC_HRS, BGHOUR_HRS, GPRHO_HRS, BOWEN_HRS, ALBEDO_HRS, SOILW_HRS, SOILWPRV_HRS,
             SATVAP_HRS, SOILFAC_HRS, PRATEPRV1_HRS, PRATEPRV2_HRS, PRATE_HRS, RH_HRS, SFCP_HRS,
             SFCRNET_HRS, IPCODE_HRS, CCVR_HRS, QS_HRS, HS_HRS, VS_HRS, TS_HRS, SYINIT_HRS,
             SZINIT_HRS, GPSW_R_HRS, GPSV_R_HRS, GPTG_R_HRS, GPPT_R_HRS, GPSW_U_HRS, GPSV_U_HRS,
             GPTG_U_HRS, GPPT_U_HRS, UAZI_HRS, UACONV_HRS, UAFRIC_HRS, UAMOL_HRS, UASTAB_HRS,
             NPRFLEV_HRS, NPTGLEV_HRS, PLEVTOP_HRS, PLEVHT_HRS, PLEVWD_HRS, PLEVWS_HRS, PLEVTT_HRS,
             PLEVSTH_HRS, PLEVSW_HRS, PLEVSV_HRS, PLEVPTG_HRS, PLEVPTGZ_HRS);

}  // namespace korvan
