// The point-source hour driver: POINT, POINTCAP and POINTHOR sources.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "calc/calc1.h"
#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/prise.h"
#include "calc/prmcalc.h"
#include "calc/scavrat.h"
#include "calc/sigmas.h"
#include "calc/vdp.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "met/emfact.h"
#include "met/gridsearch.h"
#include "met/iblval.h"
#include "parallel/mpiKorvan.h"
#include "results/evalfile.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/event_list.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr double CAP_EXIT = 0.001;   // exit velocity of a capped stack for tip downwash (m/s)
constexpr int MAX_RISE_PASSES = 5;
constexpr double WDPLM_TOP = 4000.0;     // highest transport-wind height (m)
constexpr double SCAV_DISTANCE = 20000.0;  // distance of the wet scavenging layer (m)

void copy_column(Array<double>& to, const Array<double, 2>& from, int col) {
    for (int k = 1; k <= NGLEVHT; ++k) to(k) = from(k, col);
}

void copy_profile(Array<double>& to, const Array<double>& from) {
    for (int k = 1; k <= NGLEVHT; ++k) to(k) = from(k);
}

// Step 10: the fraction of the plume that penetrates above ZI.
void penetration_fraction(bool stable_plume) {
    if (STABFLG) {
        PENFRAC = 0.0;
    } else if (stable_plume) {
        PENFRAC = 1.0;
    } else {
        const prise::Penetration p = prise::PENFCT(FB, PTZI, PTGRADZI, URISE, ZI, HSTIP);
        BUOYRATIO = p.BUOYRATIO;
        EQRATIO = p.EQRATIO;
        PENFRAC = p.PENFRAC;
    }
}

// Step 12: the final rise iterated on the meteorology at the plume's mid-height.
void stable_final_rise(bool debug) {
    const prise::RiseProfiles p{GPWS, GPSV, GPTG, GPPT};
    const prise::WindOptions o{SVMIN, WSMIN, VECTORWS, LOWWIND1, LOWWIND2};
    double dhold = DHFINAL;
    for (int pass = 1;; ++pass) {
        const prise::RiseMet m = prise::rise_met_at(HSTIP + 0.5 * dhold, USCAL, DTHDZ, PTSTK, p, o);
        URISE = m.URISE;
        TGRISE = m.TGRISE;
        BVFREQ = m.BVFREQ;
        BVFRISE = m.BVFRISE;
        DISTF();
        if (debug) {
            debug_rise_pass(unit(UNIT_MODDBG), pass, dhold, DHFINAL, HSTIP + 0.5 * dhold, URISE,
                            TGRISE);
        }
        if (prise::rise_converged(dhold, DHFINAL)) break;
        if (pass == MAX_RISE_PASSES) {
            DHFINAL = 0.5 * (dhold + DHFINAL);
            if (debug) debug_rise_failed(unit(UNIT_MODDBG), DHFINAL);
            break;
        }
        dhold = DHFINAL;
    }
    const prise::RiseMet s = prise::stack_rise_met(USCAL, DTHDZ, PTSTK);
    URISE = s.URISE;
    TGRISE = s.TGRISE;
    BVFREQ = s.BVFREQ;
    BVFRISE = s.BVFRISE;
}

// Step 19: the depth of the wet scavenging layer, from the plume at 20 km.
void scavenging_layer(bool stable_plume) {
    if (stable_plume) {
        HESTB = HSTIP + RISEBLND;
        SIGZ(SCAV_DISTANCE);
        ZSUBP = std::max({500.0, ZI, HESTB + 2.15 * SZAMB});
    } else {
        HEDUP = HSTIP + RISEBLND;
        if (PENFRAC > 0.0) {
            RISEPEN = prise::CBLPR3(PENFRAC, EQRATIO, ZI, HSTIP);
            HEPEN = HSTIP + RISEPEN;
        }
        SIGZ(SCAV_DISTANCE);
        const double dir = HEDUP + 1.075 * (SZAMBD1 + SZAMBD2);
        const double pen = HEPEN + 2.15 * SZAMB3;
        if (PENFRAC == 0.0) {
            ZSUBP = std::max({500.0, ZI, dir});
        } else if (PENFRAC == 1.0) {
            ZSUBP = std::max({500.0, ZI, pen});
        } else {
            ZSUBP = std::max({500.0, ZI, PENFRAC * pen + (1.0 - PENFRAC) * dir});
        }
    }
    ZSUBP = std::min(ZSUBP, 10000.0);
}

// Step 20: the transport direction at plume height.
void plume_direction() {
    const double wdplm = std::min(WDPLM_TOP, HS_CUR + 0.5 * DHFINAL);
    int j = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, wdplm, j);
    WDIR = direction_at(GPWD, j, wdplm);
    SINWD = std::sin(WDIR * DEG2RAD);
    COSWD = std::cos(WDIR * DEG2RAD);
    if (FVSIN_SRC.allocated()) {
        FVSIN_SRC(ISRC) = SINWD;
        FVCOS_SRC(ISRC) = COSWD;
    }
    const FlowSector f = flow_sector(WDIR);
    FLOWVEC = f.flowvec;
    IFV = f.ifv;
}

// Per receptor step 8: the plume values the PVMRM step reads.
void keep_pvmrm_values(bool stable_plume) {
    if (!PVMRM || !HCEN_RS.allocated()) return;
    const int row = RECLOCAL(IREC);
    if (stable_plume) {
        HCEN_RS(row, ISRC) = HESTB;
        UEFF_RS(row, ISRC) = UEFF;
    } else {
        HCEN_RS(row, ISRC) = HCOM;
        UEFF_RS(row, ISRC) = UEFFD;
    }
    if (PENFRAC > 0.0) {
        HPEN_RS(row, ISRC) = HEPEN;
        PENFRAC_SRC(ISRC) = PENFRAC;
    } else {
        PENFRAC_SRC(ISRC) = 0.0;
    }
    FOPT_RS(row, ISRC) = FOPT;
}

// The source's records of the model debug listing, after the building set-up:
// the effective-parameter distances, the source and its stack-height values.
void debug_source() {
    FileUnit& d = unit(UNIT_MODDBG);
    fmt_write(d,
              "(5X,'For effective parameter calculations: ','\"Final\" plume rise = ',G14.6,' m; "
              "Distance to final ','rise = ',G14.6,' m',/,5X,'Distance to well-mixed ','state = ',"
              "G14.6,' m.',/)",
              RISEBLND, XBLEND, XWELLMIX);
    fmt_write(d,
              "(20('===='),/,/,' yymmddhh:  ',I8,/,/,8X,'<----------------- SOURCE INFORMATION "
              "---------','------> FINAL PLUME',/,' SOURCE   QS    TS      VS     DS   BUOY FLUX  "
              "MOM FLUX  ',' HS      RISE',/,'   #    (G/S)   (K)    (M/S)   (M)   (M4/S3)    "
              "(M4/S2)  ',' (M)      (M)',/)",
              KURDAT);
    fmt_write(d,
              "(I4,F9.1,F7.1,F7.2,F7.2,F10.1,2X,F9.1,F6.1,F9.1,/,/,2X,'VARIABLES AT ',T21,'HEIGHT   "
              "WDIR   ','USCAL  URISE  SIGV   SIGW   DTHDZ ',/,2X,'STACK HEIGHT:',T21,'  (M)    "
              "(DEG)  (M/S)  (M/S)  (M/S)  (M/S) (DEG/M)',/)",
              ISRC, QS_CUR, TS_CUR, VS_CUR, DS_CUR, FB, FM, HS_CUR, RISEBLND);
    fmt_write(d, "(19X,F7.1,F7.0,F8.2,2F7.2,F7.2,F8.4,/)", HS_CUR, WDIR, USCAL, URISE, SIGV, SIGW,
              DTHDZ);
}

// The meander blend of one output type at the receptor.
void debug_blend(double korpan, double korplm, double fran, double korval) {
    fmt_write(unit(UNIT_MODDBG),
              "(/,'KORVAL(ITYP) = FRAN*KORPAN(ITYP) + (1.-FRAN)','                              "
              "                 ','*KORPLM(ITYP)',/,/,'PANCAKE/MEANDER COMPONENT, KORPAN(ITYP) = ',"
              "G16.8,/,'COHERENT PLUME COMPONENT,  KORPLM(ITYP) = ',G16.8,/,'MEANDER FACTOR, FRAN "
              "= ',G16.8,/,'RESULTANT CONC, KORVAL(ITYP) = ',G16.8,/,/)",
              korpan, korplm, fran, korval);
}

}  // namespace

// The urban profiles for an urban source on stable hours or in an area whose
// urban layer holds; the rural ones otherwise, in a run with urban areas.
void SOURCE_PROFILES() {
    const bool urban = URBFLAG.allocated() && URBFLAG(ISRC) == 'Y';
    if (urban) {
        for (int a = 1; a <= NURBAREAS; ++a) {
            if (URBMEMB(ISRC, a) == 1) {
                URBIDX = a;
                break;
            }
        }
    }
    if (urban && (STABFLG || UASTAB(URBIDX))) {
        URBLAYON = true;
        ZI = std::max(UAZI(URBIDX), ZIMCH);
        copy_column(GPSV, GPSV_U, URBIDX);
        copy_column(GPSW, GPSW_U, URBIDX);
        copy_column(GPTG, GPTG_U, URBIDX);
        copy_column(GPPT, GPPT_U, URBIDX);
        MOLEN = std::abs(UAMOL(URBIDX));
        FRICVEL = UAFRIC(URBIDX);
    } else if (urban || URBANOPT) {
        URBLAYON = false;
        ZI = RURALZI;
        copy_profile(GPSV, GPSV_R);
        copy_profile(GPSW, GPSW_R);
        copy_profile(GPTG, GPTG_R);
        copy_profile(GPPT, GPPT_R);
        MOLEN = RURALMOL;
        FRICVEL = RURALFV;
    } else {
        URBLAYON = false;
    }
}

namespace {

// The stack-tip height, with stack-tip downwash unless NOSTD or a horizontal
// release, and the distance to final rise; vstip the exit speed FLUXES gave.
void stack_tip(double vstip) {
    const std::string_view type = SRCTYP(ISRC);
    HCOM = HS_CUR;
    SFCPLUME = 0.1 * ZI > HS_CUR;
    if (NOSTD || text_eq(type, "POINTHOR")) {
        HSTIP = HS_CUR;
    } else {
        HSTIP = prise::HSPRIM(USCAL, text_eq(type, "POINTCAP") ? vstip : VS_CUR, HS_CUR, DS_CUR);
    }
    DISTF();
}

// The distance at which a convective plume is well mixed, and the distance
// and rise at which its rise blends into the well-mixed centroid.
void blend_distances(PlumeCase pc) {
    XWELLMIX = ZI * WSBLZI / SWBLZI;
    RISEBLND = DHFINAL;
    if (pc == PlumeCase::Convective && XWELLMIX < 1.25 * XFINAL) {
        XBLEND = 0.8 * XWELLMIX;
        RISEBLND = prise::CBLPRD(XBLEND, FB, FM, URISE);
    } else {
        XBLEND = XFINAL;
    }
}

}  // namespace

void POINT_RISE_SETUP() {
    BLDGWAKE = false;
    stack_tip(FLUXES());
    const PlumeCase pc = current_plume_case();
    const bool stable_plume = pc == PlumeCase::Stable;
    penetration_fraction(stable_plume);
    if (stable_plume) stable_final_rise(false);
    ZWELLMIX = 0.5 * ZI;
    blend_distances(pc);
}

void PCALC() {
    const int ntyp = NUMOTYP;
    std::array<double, 4> plm{};
    std::array<double, 4> pan{};
    const std::span<double> korplm(plm.data(), static_cast<std::size_t>(ntyp));
    const std::span<double> korpan(pan.data(), static_cast<std::size_t>(ntyp));
    for (int t = 1; t <= ntyp; ++t) HRVAL(t) = KORVAL(t) = PRMVAL(t) = 0.0;

    SETSRC();
    EMFACT(QS_CUR);
    if (QHOUR == 0.0) return;

    SOURCE_PROFILES();
    METINI();
    const double vstip = FLUXES();
    WAKFLG();
    stack_tip(vstip);

    const PlumeCase pc = current_plume_case();
    const bool stable_plume = pc == PlumeCase::Stable;
    penetration_fraction(stable_plume);
    if (DBGMODEL) {
        fmt_write(unit(UNIT_MODDBG),
                  "(/,5X,'INITIAL PLUME RISE ESTIMATE:  DELH = ',F6.1,' M; Uplume = ',F5.2,' M/S; "
                  "DTHDZ = ',F7.4,' DEG K/M')",
                  DHFINAL, URISE, DTHDZ);
    }
    if (stable_plume) stable_final_rise(DBGMODEL);
    NUMRISEDUE = true;
    if (!REPLAYHR && EVALFILE_SEL(ISRC)) EVLINI();

    ZWELLMIX = 0.5 * ZI;
    if (DBGMODEL) {
        fmt_write(unit(UNIT_MODDBG),
                  "(/,72('*'),/,/,5X,'YYMMDDHH: ',I8,/,/,5X,'Height assigned to midpoint of ',"
                  "'well-mixed layer for effective parameters = ',F6.1,' meters.',/)",
                  KURDAT, ZWELLMIX);
    }
    blend_distances(pc);
    if (pc == PlumeCase::Convective) PDF();

    DRYDEP_SETUP();
    if (PARTWETDEP || GASWETDEP) {
        scavenging_layer(stable_plume);
        SCAVRAT();
    }

    plume_direction();
    if (BLDGWAKE) {
        PRM_WAKE_SETUP();
        // The downwash rise of the source-hour, on every process whatever its
        // receptors, so that a failure stops all of them at this source.
        if (STABFLG || ZI >= HS_CUR) {
            PRM_SOURCE_RISE();
            if (RUNERR) return;
        }
    }
    if (DBGMODEL) debug_source();

    // The receptors of this process; messages reported inside the loop are
    // merged into the root's summary where one process would report them.
    MPIBEGINRECEPTORS();
    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        XYDIST(EVENTRUN ? EVINDEX : IREC);
        // Nothing of the previous receptor shows in this one's debug listing.
        for (int t = 1; t <= ntyp; ++t) HRVAL(t) = KORVAL(t) = PRMVAL(t) = 0.0;

        XEVAL = XDIST;
        KORCALC(XDIST, true, korplm);
        double fran = 0.0;
        if (EFFSIGY || LOWWIND1) {
            for (int t = 1; t <= ntyp; ++t) KORVAL(t) = korplm[static_cast<std::size_t>(t - 1)];
            std::fill(korpan.begin(), korpan.end(), 0.0);
        } else {
            XEVAL = DISTR;
            KORCALC(DISTR, false, korpan);
            if (stable_plume) {
                MEANDR(UEFF, SVEFF, fran);
            } else {
                MEANDR(UEFFD, SVEFFD, fran);
                if (PENFRAC > 0.0) {
                    double fran3 = 0.0;
                    MEANDR(UEFF3, SVEFF3, fran3);
                    fran = PENFRAC * fran3 + (1.0 - PENFRAC) * fran;
                }
            }
            for (int t = 1; t <= ntyp; ++t) {
                const auto k = static_cast<std::size_t>(t - 1);
                KORVAL(t) = fran * korpan[k] + (1.0 - fran) * korplm[k];
            }
        }
        if (DBGMODEL) {
            for (int t = 1; t <= ntyp; ++t) {
                const auto k = static_cast<std::size_t>(t - 1);
                debug_blend(korpan[k], korplm[k], fran, KORVAL(t));
            }
        }

        // The NO2 step keeps the values of the plume evaluation, before the
        // downwash path changes the working plume.
        keep_pvmrm_values(stable_plume);
        if (!PRM_BLEND()) break;
        HANDOFF();
        if (RUNERR) break;
        // A value kept for the NO2 step reaches the arcs there.
        if (!REPLAYHR && EVALFILE_SEL(ISRC) && !((PVMRM || OLM) && !O3GAP)) EVALCK();
    }
    MPIENDRECEPTORS();
}

}  // namespace korvan
