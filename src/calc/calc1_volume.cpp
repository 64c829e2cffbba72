// The volume-source hour driver.
#include <algorithm>
#include <array>
#include <span>

#include "calc/calc1.h"
#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/scavrat.h"
#include "calc/sigmas.h"
#include "calc/vdp.h"
#include "common/fixed_format.h"
#include "met/emfact.h"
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
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// The 20000 m is passed to SIGZ, so one layer depth serves the whole source-hour whatever the
// receptor's distance.
constexpr double SCAV_DISTANCE = 20000.0;  // distance of the wet scavenging layer (m)

// The depth of the wet scavenging layer, from the plume at 20 km.
void scavenging_layer(bool stable_plume) {
    if (stable_plume) {
        // HEFF sets HESTB only per receptor, so it is set here to the release height, which HEFF
        // also gives when nothing rises.
        HESTB = HS_CUR;
        SIGZ(SCAV_DISTANCE);
        ZSUBP = std::max({500.0, ZI, HS_CUR + 2.15 * SZAMB});
    } else {
        SIGZ(SCAV_DISTANCE);
        // The factor 1.075 is half of 2.15: the layer top lies 2.15 times the mean of the two
        // sigma-z values above the release. Sigmas of 300 and 500 m with a 10 m release give 870
        // m.
        ZSUBP = std::max({500.0, ZI, HS_CUR + 1.075 * (SZAMBD1 + SZAMBD2)});
    }
    ZSUBP = std::min(ZSUBP, 10000.0);
}

// The plume values the PVMRM step reads.
void keep_pvmrm_values(bool stable_plume) {
    if (!PVMRM || !HCEN_RS.allocated()) return;
    const int row = RECLOCAL(IREC);  // the work arrays hold this process's receptors
    if (stable_plume) {
        HCEN_RS(row, ISRC) = HESTB;
        UEFF_RS(row, ISRC) = UEFF;
    } else {
        HCEN_RS(row, ISRC) = HCOM;
        UEFF_RS(row, ISRC) = UEFFD;
    }
    FOPT_RS(row, ISRC) = FOPT;
}

void debug_blend(double korpan, double korplm, double fran, double hrval) {
    fmt_write(unit(UNIT_MODDBG),
              "(/,'HRVAL(ITYP) = FRAN*KORPAN(ITYP) + (1.-FRAN)','*KORPLM(ITYP)',/,/,'PANCAKE/"
              "MEANDER COMPONENT, KORPAN(ITYP) = ',G16.8,/,'COHERENT PLUME COMPONENT,  KORPLM(ITYP) "
              "= ',G16.8,/,'MEANDER FACTOR, FRAN = ',G16.8,/,'RESULTANT CONC, HRVAL(ITYP) = ',"
              "G16.8,/,/)",
              korpan, korplm, fran, hrval);
}

}  // namespace

// Zeroes the totals, sets up the source-hour, then blends a coherent and a random plume at each
// receptor. The setup must come first, because VOLCALC reads the rise terms, HSTIP, VOLEXCL and
// the mixing values from shared state.
void VCALC() {
    const int ntyp = NUMOTYP;
    // Four slots match the rows of OUTPUT_TYPES; the spans expose the first ntyp, so ntyp must not
    // exceed 4.
    std::array<double, 4> plm{};
    std::array<double, 4> pan{};
    const std::span<double> korplm(plm.data(), static_cast<std::size_t>(ntyp));
    const std::span<double> korpan(pan.data(), static_cast<std::size_t>(ntyp));
    BLDGWAKE = false;
    for (int t = 1; t <= ntyp; ++t) HRVAL(t) = KORVAL(t) = 0.0;

    SETSRC();
    EMFACT(QS_CUR);
    // The evaluation-file arcs start even in an hour without emission.
    if (!REPLAYHR && EVALFILE_SEL(ISRC)) EVLINI();
    if (QHOUR == 0.0) return;

    SOURCE_PROFILES();
    METINI();
    // No plume rise: the release stays at the source's height.
    FB = FM = PENFRAC = 0.0;
    RISESTB = RISEDIR = RISEIND = RISEPEN = RISEBLND = XBLEND = 0.0;
    HSTIP = HS_CUR;
    // CENTROID moves the convective centroid linearly from release height to ZWELLMIX over this
    // distance. With XWELLMIX 4000 m, ZI 1000 m and a 10 m release, it is at 132.5 m when x is
    // 1000 m.
    XWELLMIX = std::max(0.0, WSBLZI * ZI / SWBLZI);
    ZWELLMIX = 0.5 * ZI;
    // VOLCALC returns zeros closer than VOLEXCL + 0.99 m: an initial sigma-y of 10 m excludes
    // receptors within 22.49 m.
    VOLEXCL = 2.15 * SYINIT_CUR;
    if (FVSIN_SRC.allocated()) {
        FVSIN_SRC(ISRC) = SINWD;
        FVCOS_SRC(ISRC) = COSWD;
    }

    const PlumeCase pc = current_plume_case();
    const bool stable_plume = pc == PlumeCase::Stable;
    if (pc == PlumeCase::Convective) PDF();
    DRYDEP_SETUP();
    if (PARTWETDEP || GASWETDEP) {
        scavenging_layer(stable_plume);
        SCAVRAT();
    }

    MPIBEGINRECEPTORS();
    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        XYDIST(EVENTRUN ? EVINDEX : IREC);
        for (int t = 1; t <= ntyp; ++t) HRVAL(t) = KORVAL(t) = 0.0;

        XEVAL = XDIST;
        VOLCALC(XDIST, true, korplm);
        double fran = 0.0;
        // With EFFSIGY the meander is already inside the coherent lateral term, so blending again
        // would count it twice.
        if (EFFSIGY || LOWWIND1) {
            for (int t = 1; t <= ntyp; ++t) HRVAL(t) = korplm[static_cast<std::size_t>(t - 1)];
            std::fill(korpan.begin(), korpan.end(), 0.0);
        } else {
            // The random plume spreads in all directions, so it takes the radial distance and also
            // reaches receptors upwind.
            XEVAL = DISTR;
            VOLCALC(DISTR, false, korpan);
            if (stable_plume) {
                MEANDR(UEFF, SVEFF, fran);
            } else {
                MEANDR(UEFFD, SVEFFD, fran);
            }
            for (int t = 1; t <= ntyp; ++t) {
                const auto k = static_cast<std::size_t>(t - 1);
                // With fran 0.25, a random value of 8 and a coherent value of 40 give 2 + 30 = 32.
                HRVAL(t) = fran * korpan[k] + (1.0 - fran) * korplm[k];
            }
        }
        if (DBGMODEL) {
            for (int t = 1; t <= ntyp; ++t) {
                const auto k = static_cast<std::size_t>(t - 1);
                debug_blend(korpan[k], korplm[k], fran, HRVAL(t));
            }
        }
        keep_pvmrm_values(stable_plume);
        HANDOFF();
        if (!REPLAYHR && EVALFILE_SEL(ISRC) && !((PVMRM || OLM) && !O3GAP)) EVALCK();
        // Leaves the loop instead of returning, so MPIENDRECEPTORS still pairs with
        // MPIBEGINRECEPTORS.
        if (RUNERR) break;
    }
    MPIENDRECEPTORS();
}

}  // namespace korvan
