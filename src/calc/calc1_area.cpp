// The area and line source hour driver, and the area element's plume.
#include "calc/calc1_area.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "calc/calc1.h"
#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/depletion.h"
#include "calc/pitcalc.h"
#include "calc/scavrat.h"
#include "calc/sigmas.h"
#include "calc/vdp.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "met/emfact.h"
#include "met/iblval.h"
#include "met/metsum.h"
#include "parallel/mpiKorvan.h"
#include "results/evalfile.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/event_list.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr double SCAV_DISTANCE = 20000.0;  // distance of the wet scavenging layer (m)
constexpr double MIN_UPWIND = 1.0;         // less of the source upwind gives no value (m)
constexpr double LATERAL_SIGMAS = 4.0;     // lateral cut-off beyond the source's width

// Point-approximation distance factors by stability class, rural and urban.
constexpr std::array<double, 6> PTFACRUR = {3.5, 5.5, 7.5, 12.5, 15.5, 25.5};
constexpr std::array<double, 6> PTFACURB = {3.5, 3.5, 5.5, 10.5, 15.5, 15.5};

// The output types of the element, by TYPNAME.
enum class ElementType { Conc, Depos, Ddep, Wdep, Other };

ElementType element_type(int ityp) {
    const std::string_view name = std::string_view(TYPNAME(ityp)).substr(0, 5);
    if (text_eq(name, "CONC")) return ElementType::Conc;
    if (text_eq(name, "DEPOS")) return ElementType::Depos;
    if (text_eq(name, "DDEP")) return ElementType::Ddep;
    if (text_eq(name, "WDEP")) return ElementType::Wdep;
    return ElementType::Other;
}

// The integration's lists: the working source's vertex offsets in the wind
// frame of the receptor and the clip and segment lists. Sized at allocation.
struct AreaLists {
    std::vector<double> vx, vy;
    AreaWork work;
};
AreaLists& lists() {
    static AreaLists l;
    return l;
}

bool convective_release() { return current_plume_case() == PlumeCase::Convective; }

// Heights, layer-averaged meteorology and (when convective) the PDF of the
// element's plume at x.
void plume_at(double x) {
    const bool convective = convective_release();
    CENTROID(x);
    EFFECTIVE_PLUME(x, convective);
}

// The element's value summed over the gas or the particle categories, once
// the plume state at x and its sigma-z are set.
double element_value(double x, double fyc) {
    const bool convective = convective_release();
    double value = 0.0;
    if (NPD_CUR == 0) {
        ZSETTLE = 0.0;
        const double adj = GASDRYDEPL * GASWETDEPL;
        if (!convective) {
            REFL_HT(HESTB, x, 0.0, SZDOWN, ZREFSTB);
        } else {
            ZREFSTB = 0.0;
        }
        CRITDS(HESTB);
        PFRACT(HESTB);
        FTERM();
        KOR_ACHI(x, adj, VDEPGAS, 0, fyc, value);
        return value;
    }
    for (int i = 1; i <= NPD_CUR; ++i) {
        ZSETTLE = x / USCAL * CATGRAV(i);
        const double adj = CATFRAC(i) * CATDRYDEPL(i) * CATWETDEPL(i);
        if (!convective) {
            HESETL = std::max(0.0, HESTB - ZSETTLE);
            REFL_HT(HESETL, x, 0.0, SZDOWN, ZREFSTB);
        } else {
            HESETL = std::max(0.0, 0.5 * (HEDUP + HEDDN) - ZSETTLE);
            ZREFSTB = 0.0;
        }
        CRITDS(HESETL);
        PFRACT(HESETL);
        FTERM();
        double v = 0.0;
        KOR_ACHI(x, adj, VDEPCAT(i), i, fyc, v);
        value += v;
    }
    return value;
}

// The model's area element as the integration sees it.
class ModelAreaPlume final : public AreaPlume {
  public:
    void at_distance(double x) override {
        XEVAL = x;
        // Depletion at every point, unless the receptor's once-per-receptor
        // factors stand.
        if (!AREADPLT) source_depletion(x);
        plume_at(x);
    }
    double sigma_y(double x) override {
        const bool convective = convective_release();
        CENTROID(x);
        if (convective) PDF();
        HEFF(x);
        IBLVAL(x);
        ADISY(x);
        return SYTOT;
    }
    double element(double x, double fyc) override {
        ADISZ(x);
        return element_value(x, fyc);
    }
};

void debug_effective() {
    fmt_write(unit(UNIT_MODDBG),
              "(/,/,'KORVAN AREA SOURCE COMPONENT',/,5X,'Initial effective parameters for ',"
              "'stable or direct convective ','plume:',/,/,5X,'Ueff = ',F7.2,' m/s; ','SVeff = ',"
              "F7.2,' m/s; SWeff = ',F7.2,' m/s.',/)",
              UEFF, SVEFF, SWEFF);
}

void debug_effective_pit() {
    fmt_write(unit(UNIT_MODDBG),
              "(/,/,5X,'Initial effective parameters for ','stable or direct convective ',"
              "'plume:',/,/,5X,'Ueff = ',F7.2,' m/s; ','SVeff = ',F7.2,' m/s; SWeff = ',F7.2,"
              "' m/s.',/)",
              UEFF, SVEFF, SWEFF);
}

// Effective values without layer averaging.
void effective_values() {
    HESTB = HS_CUR;
    UEFF = USCAL;
    SVEFF = SIGV;
    SWEFF = SIGW;
    TGEFF = DTHDZ;
    if (convective_release()) {
        UEFFD = UEFFI = USCAL;
        SVEFFD = SVEFFI = SIGV;
        SWEFFD = SWEFFI = SIGW;
    }
}

// The source as a point plume of the total rate at its centroid.
void point_approximation(double total_area, std::span<double> work) {
    const double qkeep = QHOUR;
    QHOUR *= total_area;
    SYINIT_CUR = 0.0;
    source_depletion(XDIST);
    plume_at(XDIST);
    VDIS(XDIST);
    double fyc = 0.0;
    FYPLM(SYTOT, fyc);
    FYPLUME = FYDIR = FYIND = fyc;
    FYPEN = 0.0;
    if (fyc == 0.0) {
        std::fill(work.begin(), work.end(), 0.0);
    } else {
        AREA_POINT_VALUES(XDIST, work);
    }
    for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = work[static_cast<std::size_t>(t - 1)];
    QHOUR = qkeep;
}

// The plume values the PVMRM step reads.
void keep_pvmrm_values() {
    if (!PVMRM || !HCEN_RS.allocated()) return;
    const int row = RECLOCAL(IREC);  // the work arrays hold this process's receptors
    if (!convective_release()) {
        HCEN_RS(row, ISRC) = HESTB;
        UEFF_RS(row, ISRC) = UEFF;
    } else {
        HCEN_RS(row, ISRC) = HCOM;
        UEFF_RS(row, ISRC) = UEFFD;
    }
    if (PENFRAC_SRC.allocated()) PENFRAC_SRC(ISRC) = 0.0;
    FOPT_RS(row, ISRC) = FOPT;
}

}  // namespace

void AREA_ALLOCATE(int nvmax) {
    AreaLists& l = lists();
    const auto n = static_cast<std::size_t>(std::max(nvmax, 0));
    l.vx.assign(n, 0.0);
    l.vy.assign(n, 0.0);
    l.work.resize(nvmax);
    if (const char* s = std::getenv("KORVAN_TEST_AREA_POINTS")) {
        char* end = nullptr;
        const long points = std::strtol(s, &end, 10);
        if (end != s && points > 0 && points <= INT_MAX) l.work.limit_points(static_cast<int>(points));
    }
}

void ADISY(double X) {
    SIGY(X);
    SYTOT = SYAMB;
    SYBUOY = SYBUOY3 = SYDOWN = SYDOWN3 = 0.0;
}

void ADISZ(double XARG) {
    if (current_plume_case() == PlumeCase::None) return;
    SIGZ(XARG);
    SZDOWN = SZDOWND1 = SZDOWND2 = SZDOWNN1 = SZDOWNN2 = SZINIT_CUR;
    SZDOWN3 = 0.0;
    SZBUOY = SZBUOYD = SZBUOYN = SZBUOY3 = 0.0;
    RMSSIG();
}

void ACPLUME(double ZARG, double FYARG, double& VALUE) {
    ZEVAL = ZARG;
    FYPLUME = FYARG;
    switch (current_plume_case()) {
        case PlumeCase::Stable: {
            const double h = std::max(0.0, HESTB - ZSETTLE);
            if (ZEVAL <= ZREFSTB) {
                VRTSBL(SZTOT, h, ZREFSTB);
            } else {
                VRTSBN(SZTOT, h);
            }
            VALUE = FYPLUME * FZPLUME / UEFF;
            break;
        }
        case PlumeCase::Convective:
            if (ZEVAL <= ZI) {
                VRTCBL(HEDUP - ZSETTLE, HEDDN - ZSETTLE, SZTOTD1, SZTOTD2, 1.0);
                FZDIR = FZPLUME;
                VRTCBL(HEIUP - ZSETTLE, HEIDN - ZSETTLE, SZTOTN1, SZTOTN2, -1.0);
                FZIND = FZPLUME;
            } else {
                FZDIR = FZIND = 0.0;
            }
            FZPEN = 0.0;
            ZREFPEN = 0.0;
            VALUE = (FZDIR / UEFFD + FZIND / UEFFI) * FYPLUME;
            break;
        case PlumeCase::None:
            break;
    }
}

namespace {

// The two plume states at a receptor height weighted by FOPT.
double weighted_element(double zwrap, double zlift, double fyc) {
    if (FOPT == 0.0) {
        CWRAP = 0.0;
    } else {
        ACPLUME(zwrap, fyc, CWRAP);
    }
    if (ZRECBASE == RECZFLAG) {
        CLIFT = CWRAP;
    } else if (FOPT == 1.0) {
        CLIFT = 0.0;
    } else {
        ACPLUME(zlift, fyc, CLIFT);
    }
    return FOPT * CWRAP + (1.0 - FOPT) * CLIFT;
}

void kor_achi(ElementType type, double X, double ADJ, double VDINP, int KITER, double FYC,
              double& VALUE) {
    if (type == ElementType::Other) return;
    VALUE = 0.0;
    DECAY(X);
    double dry = 0.0;
    double wet = 0.0;
    if (type == ElementType::Conc) {
        VALUE = DECAYF * ADJ * weighted_element(ZRECBASE, RECZFLAG, FYC);
    }
    if (type == ElementType::Depos || type == ElementType::Ddep) {
        dry = DECAYF * ADJ * weighted_element(ZRECBASE - RECZFLAG + ZRDEP, ZRDEP, FYC);
    }
    if ((type == ElementType::Depos || type == ElementType::Wdep) && PRATE > 0.0) {
        if (KITER == 0) {
            wet = gas_wet_term(ADJ);
        } else if (ZSUBP > 0.0) {
            wet = 0.001 * ADJ * PWASHOUT(KITER) * PRATE / (3600.0 * ZSUBP);
        }
    }
    const double u = convective_release() ? UEFFD : UEFF;
    switch (type) {
        case ElementType::Depos:
            VALUE = dry * VDINP + wet * FYC / u;
            break;
        case ElementType::Ddep:
            VALUE = dry * VDINP;
            break;
        case ElementType::Wdep:
            VALUE = wet * FYC / u;
            break;
        case ElementType::Conc:
        case ElementType::Other:
            break;
    }
    if (DBGMETEOR) METDEB();
    if (DBGMODEL) DEBOUT(VALUE);
}

// The output type of the current AREAIN call.
ElementType current_type = ElementType::Conc;

}  // namespace

void KOR_ACHI(double X, double ADJ, double VDINP, int KITER, double FYC, double& VALUE) {
    kor_achi(current_type, X, ADJ, VDINP, KITER, FYC, VALUE);
}

AreaExtent ARDIST(int IRECV) {
    RECX = XR(IRECV);
    RECY = YR(IRECV);
    RECZELEV = ZELEV(IRECV);
    RECZFLAG = ZFLAG(IRECV);
    RECZHILL = ZHILL(IRECV);
    AreaLists& l = lists();
    const int n = NVERT_CUR + 1;
    const std::span<const double> px(&POLYX_CUR(1), static_cast<std::size_t>(n));
    const std::span<const double> py(&POLYY_CUR(1), static_cast<std::size_t>(n));
    const AreaExtent e = ARDIST(RECX, RECY, px, py, NVERT_CUR, CENTX_CUR, CENTY_CUR, SINWD, COSWD,
                                l.vx, l.vy);
    XDIST = e.xdist;
    YDIST = e.ydist;
    DISTR = e.distr;
    ZRECBASE = FLATSRC(ISRC) ? RECZFLAG : RECZELEV - ZS_CUR + RECZFLAG;
    return e;
}

void AREAIN() {
    AreaLists& l = lists();
    current_type = element_type(ITYP);
    ModelAreaPlume plume;
    double value = 0.0;
    const AreaStatus status = AREAIN(l.vx, l.vy, NVERT_CUR, FASTAREA, plume, l.work, value);
    if (status == AreaStatus::TooManyVertices) {
        ERRHDL(PWAY, "AREAIN", "E", "406", SRCID(ISRC));
        RUNERR = true;
        return;
    }
    HRVAL(ITYP) = value * QHOUR * EMIFAC(ITYP);
    if (DBGMODEL) DEBOUT(HRVAL(ITYP));
}

void area_source_hour() {
    FB = FM = PENFRAC = 0.0;
    RISESTB = RISEDIR = RISEIND = RISEPEN = RISEBLND = XBLEND = 0.0;
    HSTIP = HESTB = HS_CUR;
    XWELLMIX = std::max(0.0, ZI * WSBLZI / SWBLZI);
    ZWELLMIX = 0.5 * ZI;
    const bool convective = convective_release();
    if (convective) PDF();
    DRYDEP_SETUP();
    if (PARTWETDEP || GASWETDEP) {
        HEFF(SCAV_DISTANCE);
        SIGZ(SCAV_DISTANCE);
        ZSUBP = convective ? std::max({500.0, ZI, HS_CUR + 1.075 * (SZAMBD1 + SZAMBD2)})
                           : std::max({500.0, ZI, HS_CUR + 2.15 * SZAMB});
        ZSUBP = std::min(ZSUBP, 10000.0);
        SCAVRAT();
    }
}

void area_receptors(double total_area, const PitShape* pit) {
    const int ntyp = NUMOTYP;
    std::array<double, 4> w{};
    const std::span<double> work(w.data(), static_cast<std::size_t>(ntyp));
    const int ipg = std::clamp(PGCLASS, 1, 6) - 1;
    const double ptfac =
        URBLAYON ? PTFACURB[static_cast<std::size_t>(ipg)] : PTFACRUR[static_cast<std::size_t>(ipg)];

    MPIBEGINRECEPTORS();
    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        for (int t = 1; t <= ntyp; ++t) HRVAL(t) = KORVAL(t) = 0.0;
        const int irecv = EVENTRUN ? EVINDEX : IREC;
        if (pit && pit_skips_receptor(XR(irecv), YR(irecv), *pit)) continue;

        const AreaExtent e = ARDIST(irecv);
        XEVAL = XDIST;
        // Nothing of the source lies far enough upwind, or the receptor is
        // beyond the distance limit.
        if (e.xmaxvert < MIN_UPWIND || DISTR > DISTLIMIT) continue;
        effective_values();
        const double outside = std::abs(YDIST) - 0.5 * e.awidth;
        if (outside > 0.0) {
            ADISY(e.xmaxvert);
            if (outside >= LATERAL_SIGMAS * SYTOT) continue;
        }
        if (DBGMODEL) {
            if (pit) {
                debug_effective_pit();
            } else {
                debug_effective();
            }
        }
        CRITDS(HESTB);
        XEVAL = XDIST;
        if (FASTAREA && XDIST >= ptfac * e.awidth + 1.5 * e.alength) {
            point_approximation(total_area, work);
        } else {
            // Under AREADPLT the depletion of the whole source is taken once,
            // at its depletion distance (a third of the way from its nearest
            // to its farthest vertex along the wind).
            if (AREADPLT) source_depletion(e.xdeparea);
            for (ITYP = 1; ITYP <= ntyp; ++ITYP) {
                AREAIN();
                if (RUNERR) break;
            }
        }
        // After a run error nothing more is handed on in the hour.
        if (RUNERR) break;
        keep_pvmrm_values();
        HANDOFF();
        if (!REPLAYHR && EVALFILE_SEL(ISRC) && !((PVMRM || OLM) && !O3GAP)) EVALCK();
    }
    MPIENDRECEPTORS();
}

void ACALC() {
    BLDGWAKE = false;
    for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = KORVAL(t) = 0.0;

    SETSRC();
    EMFACT(QS_CUR);
    // Without emission the hour is skipped: no arcs are started, so the
    // hour's evaluation-file exchange writes no record for the source.
    if (QHOUR == 0.0) return;
    if (!REPLAYHR && EVALFILE_SEL(ISRC)) EVLINI();

    SOURCE_PROFILES();
    METINI();
    if (FVSIN_SRC.allocated()) {
        FVSIN_SRC(ISRC) = SINWD;
        FVCOS_SRC(ISRC) = COSWD;
    }
    area_source_hour();

    // The point approximation takes the source's total rate: the circle's
    // own area for AREACIRC, the rectangle's sides otherwise.
    const double total = text_eq(SRCTYP(ISRC), "AREACIRC") ? CPI * RADIUS(ISRC) * RADIUS(ISRC)
                                                           : XINIT_CUR * YINIT_CUR;
    area_receptors(total, nullptr);
}

}  // namespace korvan
