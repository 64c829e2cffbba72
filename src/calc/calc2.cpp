// The plume of a point or volume source at the current receptor.
#include "calc/calc2.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/calc2_pdf.h"
#include "calc/calc2_terms.h"
#include "calc/depletion.h"
#include "calc/prise.h"
#include "calc/scavrat.h"
#include "calc/sigmas.h"
#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "met/iblval.h"
#include "met/metsum.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_constants.h"
#include "state/model_options.h"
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
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr double GRAVITY = 9.80616;  // m/s2
constexpr double MIN_BVFREQ = 1.0e-10;
constexpr double LAYER_SIGMAS = 2.15;  // reflecting height: plume height plus 2.15 sigma-z

prise::RiseMet rise_met() { return {URISE, TGRISE, BVFREQ, BVFRISE}; }

void store_rise_met(const prise::RiseMet& m) {
    URISE = m.URISE;
    TGRISE = m.TGRISE;
    BVFREQ = m.BVFREQ;
    BVFRISE = m.BVFRISE;
}

bool is_point_type(std::string_view type) { return type.substr(0, 5) == "POINT"; }

}  // namespace

// ---- Plume rise --------------------------------------------------------------

double FLUXES() {
    const prise::Fluxes f = prise::FLUXES(TS_CUR, VS_CUR, DS_CUR, TA, SRCTYP(ISRC));
    TS_CUR = f.TS;
    FB = f.FB;
    FM = f.FM;
    return f.VSTIP;
}

void DISTF() {
    const prise::FinalRise r = prise::DISTF(
        {STABFLG, HS_CUR, ZI, FB, FM, HSTIP, rise_met(), FRICVEL, URBLAYON});
    DHFINAL = r.DHFINAL;
    XFINAL = r.XFINAL;
    RISEDIR = r.RISEDIR;
}

void DELTAH(double X) {
    const prise::DeltahIn in{X,       STABFLG, HS_CUR,  ZI,    FB,    FM,      HSTIP,
                             DHFINAL, XFINAL,  USCAL,   DTHDZ, PTSTK, rise_met(), CONVVEL,
                             PENFRAC, EQRATIO, {RISESTB, RISEDIR, RISEIND, RISEPEN}};
    const prise::Deltah d = prise::DELTAH(in, {GPWS, GPSV, GPTG, GPPT},
                                          {SVMIN, WSMIN, VECTORWS, LOWWIND1, LOWWIND2});
    RISESTB = d.rise.RISESTB;
    RISEDIR = d.rise.RISEDIR;
    RISEIND = d.rise.RISEIND;
    RISEPEN = d.rise.RISEPEN;
    store_rise_met(d.met);
    if (DBGMODEL) {
        FileUnit& u = unit(UNIT_MODDBG);
        for (int k = 0; k < d.passes; ++k) {
            const auto& ps = d.pass[static_cast<std::size_t>(k)];
            debug_rise_pass(u, k + 1, ps.DHOLD, ps.RISESTB, ps.ZPLM, ps.URISE, ps.TGRISE);
        }
        if (!d.converged) debug_rise_failed(u, d.RISEITER);
    }
}

void debug_rise_pass(FileUnit& u, int pass, double dhold, double dhnew, double zplm, double urise,
                     double tgrise) {
    fmt_write(u,
              "(/,5X,'OPTH2 ITER. #',I1,': OLD DELH = ',F6.1,' M; NEW DELH = ',F6.1,' M; MET "
              "LEVEL = ',F6.1,' M; NEW Upl = ',F5.2,' M/S; NEW DTHDZ = ',F7.4,' K/M')",
              pass, dhold, dhnew, zplm, urise, tgrise);
}

void debug_rise_failed(FileUnit& u, double dh) {
    fmt_write(u, "(/,5X,'OPTH2 ITERATION FAILED TO CONVERGE; PLUME',' RISE SET AT ',F6.1,' METERS.',/)",
              dh);
}

// ---- Terrain, meander and decay ----------------------------------------------

void CRITDS(double HEARG) {
    HCRIT = terms::CRITDS({HEARG, static_cast<bool>(FLATSRC(ISRC)), STABFLG, ELEV, RECZELEV,
                           RECZHILL, ZS_CUR},
                          {GPWS, GPPT, GPTG});
}

void PFRACT(double HEARG) {
    const terms::Pfract p = terms::PFRACT(HEARG, STABFLG, HCRIT, ZREFSTB, SZTOT);
    PHEE = p.PHEE;
    if (p.EXCEEDED && !REPLAYHR) {
        char detail[16];
        std::snprintf(detail, sizeof detail, "%08d", KURDAT);
        ERRHDL(PWAY, "PFRACT", "I", "405", detail);
    }
}

void FTERM() { FOPT = terms::FTERM(PHEE); }

void MEANDR(double UEF, double SVEF, double& FRAN) {
    const terms::Meander m = terms::MEANDR(UEF, SVEF, DISTR, LOWWIND2, FRANMAX);
    FRAN = m.FRAN;
    if (DBGMODEL) {
        FileUnit& d = unit(UNIT_MODDBG);
        char values[256];
        std::snprintf(values, sizeof values, " %.8g %.8g %.8g %.8g %.8g %.8g %.8g %.8g %.8g", SVEF,
                      UEF, m.UMEAN, DISTR, m.TTRAV, m.TRAN, m.TOTKIN, m.SIGRAN, m.FRAN);
        d.write(" SVEF, UEF, UMEAN, DISTR, TTRAV, TRAN, TOTKIN, SIGRAN, FRAN" + std::string(values));
        d.write(" ");
    }
}

void FYPLM(double SY, double& FYOUT) { FYOUT = terms::FYPLM(SY, YDIST); }

void FYPAN(double& FYOUT) { FYOUT = terms::FYPAN(DISTR); }

void DECAY(double XARG) {
    const char urb = URBFLAG.allocated() && ISRC >= 1 && ISRC <= URBFLAG.extent(1) ? URBFLAG(ISRC)
                                                                                    : 'N';
    const terms::Decay d = terms::DECAY(
        {XARG, DFAULT, URBANOPT, POLLUTID, urb, DCAYCOEF, STABFLG, HS_CUR, ZI, UEFF, UEFFD});
    DECAYF = d.DECAYF;
    if (DFAULT) DCAYCOEF = d.DCAYCOEF;
}

// ---- Effective heights and centroid -------------------------------------------

void CENTROID(double XARG) {
    switch (current_plume_case()) {
        case PlumeCase::Convective: {
            const double x = std::max(XARG, 1.0);
            ZINTERP = is_point_type(SRCTYP(ISRC))
                          ? std::min(HSTIP + prise::CBLPRD(x, FB, FM, URISE), ZI)
                          : HSTIP;
            if (x < XBLEND) {
                HCOM = ZINTERP;
            } else if (x >= XWELLMIX) {
                HCOM = ZWELLMIX;
            } else {
                const double h0 = std::min(HSTIP + RISEBLND, ZI);
                HCOM = h0 + (x - XBLEND) / (XWELLMIX - XBLEND) * (ZWELLMIX - h0);
            }
            SFCPLUME = HCOM < 0.1 * ZI;
            break;
        }
        case PlumeCase::Stable:
            if (CONVFLG) SFCPLUME = false;
            HCOM = HSTIP;
            break;
        case PlumeCase::None:
            break;
    }
}

void HEFF(double XARG) {
    switch (current_plume_case()) {
        case PlumeCase::Stable:
            HESTB = std::max(0.0, HSTIP + RISESTB);
            break;
        case PlumeCase::Convective: {
            const double w = CONVVEL;
            const double h1 = HSTIP + RISEDIR;
            HEDUP = h1 + AUP * w * XARG / UEFFD;
            HEDDN = h1 + ADN * w * XARG / UEFFD;
            HEIUP = h1 - RISEIND + AUP * w * XARG / UEFFI;
            HEIDN = h1 - RISEIND + ADN * w * XARG / UEFFI;
            HEPEN = HSTIP + RISEPEN;
            break;
        }
        case PlumeCase::None:
            break;
    }
}

namespace {

// The profiles at a plume's height for the reflecting height, kept for the
// source-hour; one entry for each of the two heights a convective hour takes
// by turns (HESTB or HEDUP, HEPEN). With them the speed and sigma-w after the
// minima and the growth rate of the elevated sigma-z, which depend on the
// height alone.
struct ReflectionMet {
    unsigned long serial = ~0UL;
    std::uint64_t z = 0;  // the height's bits
    double u = 0.0, sw = 0.0;
    double rate = 0.0;  // 1/m: buoyancy over sigma-w plus the height term
};
std::array<ReflectionMet, 2> reflection_met;
std::size_t reflection_next = 0;

const ReflectionMet& met_at_plume_height(double z) {
    const unsigned long serial = source_hour_serial();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(z);
    for (const ReflectionMet& m : reflection_met)
        if (m.serial == serial && m.z == bits) return m;
    ReflectionMet& m = reflection_met[reflection_next];
    reflection_next = 1 - reflection_next;
    int j = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, z, j);
    const WindTurbulence w = met_minima(profile_at(GPWS, j, z), profile_at(GPSV, j, z),
                                        profile_at(GPSW, j, z), run_minima_options());
    const double tg = profile_at(GPTG, j, z);
    const double pt = profile_at(GPPT, j, z);
    m.u = w.u;
    m.sw = w.sw;
    // A gradient at or below 0 (a neutral or unstable layer above a release at
    // or above ZI) has no buoyancy frequency: the floor applies.
    const double n = tg > 0.0 ? std::sqrt(GRAVITY * tg / pt) : 0.0;
    m.rate = std::max(n, MIN_BVFREQ) / (0.54 * w.sw) +
             1.0 / (0.72 * std::max({HS_CUR, z, 1.0e-4}));
    m.serial = serial;
    m.z = bits;
    return m;
}

}  // namespace

void REFL_HT(double HEARG, double XARG, double SZB1, double SZB2, double& HSBLOUT) {
    const ReflectionMet& p = met_at_plume_height(HEARG);
    const double u = p.u;
    const double sw = p.sw;
    SZSFC = STABFLG ? sigz_surface_stable(XARG, FRICVEL, MOLEN, u) : 0.0;
    const double t = XARG / u;
    double sze = sw * t / std::sqrt(1.0 + sw * t * p.rate);
    if (HEARG < ZI) {
        const double a = std::min(HEARG / ZI, 1.0);
        sze = sze * a + SZSFC * (1.0 - a);
    }
    const double h = HEARG + LAYER_SIGMAS * std::sqrt(sze * sze + SZB1 * SZB1 + SZB2 * SZB2);
    HSBLOUT = URBLAYON && ZI > HEARG ? ZI : std::max(ZI, h);
}

void EFFECTIVE_PLUME(double XARG, bool convective) {
    if (convective) PDF();
    HEFF(XARG);
    IBLVAL(XARG);
    if (convective) {
        PDF();
        HEFF(XARG);
    }
}

void SETTLED_PLUME(double XARG, bool convective, bool penetrated, double SZB1, double SZB2,
                   double SZBPEN) {
    if (!convective) {
        HESETL = std::max(0.0, HESTB - ZSETTLE);
        REFL_HT(HESETL, XARG, SZB1, SZB2, ZREFSTB);
    } else {
        HESETL = std::max(0.0, 0.5 * (HEDUP + HEDDN) - ZSETTLE);
        ZREFSTB = 0.0;
    }
    if (penetrated) {
        HEPSETL = std::max(0.0, HEPEN - ZSETTLE);
        double zref = 0.0;
        REFL_HT(HEPSETL, XARG, SZBPEN, 0.0, zref);
        ZREFPEN = std::max(ZI, zref);
    } else {
        ZREFPEN = 0.0;
    }
    CRITDS(HESETL);
    PFRACT(HESETL);
    FTERM();
}

// ---- Plume value at a height ----------------------------------------------------

void VERTICAL_TERMS(double ZARG, bool convective) {
    ZEVAL = ZARG;
    if (!convective) {
        const double h = std::max(0.0, HESTB - ZSETTLE);
        if (ZARG <= ZREFSTB) {
            VRTSBL(SZTOT, h, ZREFSTB);
        } else {
            VRTSBN(SZTOT, h);
        }
        return;
    }
    if (PENFRAC < 1.0 && ZARG <= ZI) {
        VRTCBL(HEDUP - ZSETTLE, HEDDN - ZSETTLE, SZTOTD1, SZTOTD2, 1.0);
        FZDIR = FZPLUME;
        VRTCBL(HEIUP - ZSETTLE, HEIDN - ZSETTLE, SZTOTN1, SZTOTN2, -1.0);
        FZIND = FZPLUME;
    } else {
        FZDIR = FZIND = 0.0;
    }
    if (PENFRAC > 0.0) {
        const double h = std::max(0.0, HEPEN - ZSETTLE);
        if (ZREFPEN >= ZARG) {
            VRTSBL(SZTOT3, h, ZREFPEN);
        } else {
            VRTSBN(SZTOT3, h);
        }
        FZPEN = FZPLUME;
    } else {
        FZPEN = 0.0;
        ZREFPEN = 0.0;
    }
}

void CPLUME(double ZARG, double& COUT) {
    const bool convective = current_plume_case() == PlumeCase::Convective;
    VERTICAL_TERMS(ZARG, convective);
    if (!convective) {
        COUT = QHOUR / UEFF * FYPLUME * FZPLUME;
        return;
    }
    const double cdir = FYDIR * FZDIR / UEFFD + FYIND * FZIND / UEFFI;
    if (PENFRAC > 0.0) {
        const double cpen = QHOUR * PENFRAC * FYPEN * FZPEN / UEFF3;
        COUT = PENFRAC < 1.0 ? QHOUR * (1.0 - PENFRAC) * cdir + cpen : cpen;
    } else {
        COUT = QHOUR * cdir;
    }
}

// ---- Values per output type -------------------------------------------------------

namespace {

// The two plume states at a receptor height (the horizontal state at zwrap,
// the terrain-following state at zlift), weighted by FOPT.
double weighted_states(double zwrap, double zlift) {
    if (FOPT == 0.0) {
        CWRAP = 0.0;
    } else {
        CPLUME(zwrap, CWRAP);
    }
    if (ZRECBASE == RECZFLAG) {
        CLIFT = CWRAP;
    } else if (FOPT == 1.0) {
        CLIFT = 0.0;
    } else {
        CPLUME(zlift, CLIFT);
    }
    return FOPT * CWRAP + (1.0 - FOPT) * CLIFT;
}

// The terms of one source's values at the receptor that the output types combine.
struct PchiTerms {
    double adj;          // category fraction times depletion factors
    double vdinp;        // deposition velocity
    double conc_states;  // the weighted plume states at the receptor height
    double cwrap;
    double clift;
    double dry;      // decayed weighted states at the deposition height
    double wet;      // wet flux factor
    double lateral;  // lateral term over the effective speed
};

// The output types in the order of KOROUT: each one's switch, its value and
// the terms its debug record lists (after an optional formula line).
enum class TypeValue { Conc, Depos, Ddep, Wdep };

struct DebugTerm {
    std::string_view label;
    double (*value)(const PchiTerms&);
};

struct OutputTypeRow {
    const bool* on;
    std::string_view name;
    TypeValue value;
    std::string_view formula;  // written before the terms when not empty
    std::array<DebugTerm, 5> terms;
    int nterms;
};

// The terms a debug record lists.
double adj_term(const PchiTerms& t) { return t.adj; }
double vdinp_term(const PchiTerms& t) { return t.vdinp; }
double cwrap_term(const PchiTerms& t) { return t.cwrap; }
double clift_term(const PchiTerms& t) { return t.clift; }
double dry_term(const PchiTerms& t) { return t.dry; }
double wet_term(const PchiTerms& t) { return t.wet; }
double fopt_term(const PchiTerms&) { return FOPT; }
double decay_term(const PchiTerms&) { return DECAYF; }
double zsubp_term(const PchiTerms&) { return ZSUBP; }
double prate_term(const PchiTerms&) { return PRATE; }

constexpr std::array<OutputTypeRow, 4> OUTPUT_TYPES = {{
    {&CONC, "CONC", TypeValue::Conc,
     "KOROUT(ITYP) = ADJ * EMIFAC(ITYP) * (FOPT * CWRAP + (1.0 -FOPT) * CLIFT) * D",
     {{{" ADJ   = ", adj_term}, {" FOPT  = ", fopt_term}, {" CWRAP = ", cwrap_term},
       {" CLIFT = ", clift_term}, {" D     = ", decay_term}}},
     5},
    {&DEPOS, "DEPOS", TypeValue::Depos, {},
     {{{" ADJ     = ", adj_term}, {" VDINP   = ", vdinp_term}, {" DRYFLUX = ", dry_term},
       {" WETFLUX = ", wet_term}}},
     4},
    {&DDEP, "DDEP", TypeValue::Ddep, {},
     {{{" ADJ     = ", adj_term}, {" VDINP   = ", vdinp_term}, {" DRYFLUX = ", dry_term}}},
     3},
    {&WDEP, "WDEP", TypeValue::Wdep, {},
     {{{" ADJ     = ", adj_term}, {" ZSUBP   = ", zsubp_term}, {" PRATE   = ", prate_term},
       {" WETFLUX = ", wet_term}}},
     4},
}};

// The value of output type number t (EMIFAC's index) from the terms.
double type_value(TypeValue v, int t, const PchiTerms& p) {
    switch (v) {
        case TypeValue::Conc:
            return p.adj * EMIFAC(t) * p.conc_states * DECAYF;
        case TypeValue::Depos:
            return EMIFAC(t) * (p.adj * p.vdinp * p.dry + QHOUR * p.wet * p.lateral);
        case TypeValue::Ddep:
            return EMIFAC(t) * p.adj * p.vdinp * p.dry;
        case TypeValue::Wdep:
            return EMIFAC(t) * QHOUR * p.wet * p.lateral;
    }
    return 0.0;
}

void debug_line(FileUnit& d, std::string_view label, double v) {
    fmt_write(d, "(A,G16.8)", std::string(label), v);
}

// The debug record of output type number t: its terms and its value.
void debug_type(FileUnit& d, const OutputTypeRow& row, int t, const PchiTerms& p, double v) {
    d.write("");
    fmt_write(d, "('ITYP = ',I2,' - ',A,':')", t, std::string(row.name));
    if (!row.formula.empty()) d.write(row.formula);
    for (int k = 0; k < row.nterms; ++k) {
        const DebugTerm& term = row.terms[static_cast<std::size_t>(k)];
        debug_line(d, term.label, term.value(p));
    }
    debug_line(d, " KOROUT(ITYP) = ", v);
    d.write("");
}

}  // namespace

void KOR_PCHI(double XARG, double ADJ, double VDINP, int KITER, std::span<double> KOROUT) {
    PchiTerms p{};
    p.adj = ADJ;
    p.vdinp = VDINP;
    p.conc_states = weighted_states(ZRECBASE, RECZFLAG);
    p.cwrap = CWRAP;
    p.clift = CLIFT;
    DECAY(XARG);

    if (DEPOS || DDEP) {
        p.dry = DECAYF * weighted_states(ZRECBASE - RECZFLAG + ZRDEP, ZRDEP);
    }
    if ((DEPOS || WDEP) && PRATE > 0.0) {
        if (KITER == 0) {
            p.wet = gas_wet_term(ADJ);
        } else if (ZSUBP > 0.0) {
            p.wet = 0.001 * ADJ * PWASHOUT(KITER) * PRATE / (3600.0 * ZSUBP);
        }
    }
    p.lateral = current_plume_case() != PlumeCase::Convective
                    ? FYPLUME / UEFF
                    : (1.0 - PENFRAC) * FYPLUME / UEFFD + PENFRAC * FYPEN / UEFF3;

    FileUnit* dbg = DBGMODEL ? &unit(UNIT_MODDBG) : nullptr;
    int t = 0;
    // Unrolled: each row's switch is then tested as a plain branch.
#pragma GCC unroll 4
    for (const OutputTypeRow& row : OUTPUT_TYPES) {
        if (!*row.on) continue;
        ++t;
        ITYP = t;
        const double v = type_value(row.value, t, p);
        KOROUT[static_cast<std::size_t>(t - 1)] = v;
        if (dbg) debug_type(*dbg, row, t, p, v);
    }
    if (DBGMETEOR) METDEB();
    if (dbg) {
        // The listing shows the concentration states, not those at the deposition height.
        CWRAP = p.cwrap;
        CLIFT = p.clift;
        DEBOUT(KOROUT[0]);
    }
}

void DEBOUT(double CHIVAL) {
    FileUnit& d = unit(UNIT_MODDBG);
    fmt_write(d, "(1X)");
    fmt_write(d,
              "('  REC  REC-X    REC-Y   REC-Z    HILLHT  FLAGPL    ','DEL-X   DEL-Y  DEL-Z   "
              "HCRIT   PHEE  FOPT  DECAY   CWRAP ','     CLIFT      KORVAL    PRMVAL',/,'    #   "
              "(M)      (M)     (M)      (M)     (M)       (M)   ','  (M)    (M)     (M)         "
              "              (UG/M3)    ','(UG/M3)    (UG/M3)',/,/,I5,F8.1,F9.1,F8.1,F9.1,F8.1,"
              "F10.1,F8.1,F7.1,F7.1,F7.3,F6.3,F7.3,4E11.4,/)",
              IREC, RECX, RECY, RECZELEV, RECZHILL, RECZFLAG, XDIST, YDIST, RECZELEV - ZS_CUR, HCRIT,
              PHEE, FOPT, DECAYF, CWRAP * EMIFAC(1), CLIFT * EMIFAC(1), KORVAL(1), PRMVAL(1));
    fmt_write(d,
              "('   PLUME   PART.  SOURCE  PLUME  <----- SIGMA-Y TERMS --','--->   GAUSS.     "
              "<--------- SIGMA-Z TERMS -------->   GAUSS.',/,' COMPONENT PEN.     Q     HEIGHT  "
              "AMB.  DOWNW.  BUOY.  TO','TAL   HORIZ.      AMB.  DOWNW.  BUOY.  SURF.  TOTAL   "
              "VERT.  ','       CHI ',/,'   TYPE    FRAC.   (G/S)   (M)    (M)    (M)     (M)    "
              "','(M)    TERM        (M)    (M)     (M)    (M)    (M)    TERM ','       (UG/M3)',/)");
    if (current_plume_case() != PlumeCase::Convective) {
        fmt_write(d, "(' GAUSSIAN ',F6.3,F9.2,F7.1,4F7.1,E11.4,2X,5F7.1,E11.4,E12.4)", PENFRAC,
                  QHOUR, HESTB, SYAMB, SYDOWN, SYBUOY, SYTOT, FYPLUME, SZAMBEL, SZDOWN, SZBUOY,
                  SZSFC, SZTOT, FZPLUME, CHIVAL);
        return;
    }
    const double qd = (1.0 - PENFRAC) * QHOUR;
    const double e = EMIFAC(1);
    if (qd > 0.0) {
        fmt_write(d, "(' DIRECT #1',F6.3,F9.2,F7.1,4F7.1,13X,5F7.1)", PENFRAC, qd, HEDUP, SYAMB,
                  SYDOWN, SYBUOY, SYTOT, SZAMBD1, SZDOWND1, SZBUOYD, SZSFC, SZTOTD1);
        fmt_write(d, "(' DIRECT #2',6X,F9.2,F7.1,4F7.1,E11.4,2X,5F7.1,E11.4,E12.4)", qd, HEDDN,
                  SYAMB, SYDOWN, SYBUOY, SYTOT, FYDIR, SZAMBD2, SZDOWND2, SZBUOYD, SZSFC, SZTOTD2,
                  FZDIR, FYDIR * FZDIR * qd * e / UEFFD);
        fmt_write(d, "(' INDIRECT1',F6.3,F9.2,F7.1,4F7.1,13X,4F7.1,F7.1)", PENFRAC, qd, HEIUP,
                  SYAMB, SYDOWN, SYBUOY, SYTOT, SZAMBN1, SZDOWNN1, SZBUOYN, SZSFC, SZTOTN1);
        fmt_write(d, "(' INDIRECT2',6X,F9.2,F7.1,4F7.1,E11.4,2X,5F7.1,E11.4,E12.4)", qd, HEIDN,
                  SYAMB, SYDOWN, SYBUOY, SYTOT, FYIND, SZAMBN2, SZDOWNN2, SZBUOYN, SZSFC, SZTOTN2,
                  FZIND, FYIND * FZIND * qd * e / UEFFI);
    }
    const double qp = PENFRAC * QHOUR;
    if (qp > 0.0) {
        const double pen = UEFF3 > 0.0 ? FYPEN * FZPEN * qp * e / UEFF3 : 0.0;
        fmt_write(d, "(' PENETRATE',F6.3,F9.2,F7.1,4F7.1,E11.4,2X,3F7.1,7X,F7.1,E11.4,E12.4,/)",
                  PENFRAC, qp, HEPEN, SYAMB3, SYDOWN3, SYBUOY3, SYTOT3, FYPEN, SZAMB3, SZDOWN3,
                  SZBUOY3, SZTOT3, FZPEN, pen);
    }
}

// ---- The plume at a receptor --------------------------------------------------------

namespace {

void debug_heading(bool coherent) {
    FileUnit& d = unit(UNIT_MODDBG);
    if (coherent) {
        d.write("");
        d.write("");
        d.write("SRCID: " + std::string(std::string_view(SRCID(ISRC)).substr(0, 8)));
        d.write("COHERENT PLUME COMPONENT");
    } else {
        d.write("");
        d.write("");
        d.write("MEANDER COMPONENT");
    }
    d.write("     Initial effective parameters for stable or direct convective plume:");
    d.write("");
    fmt_write(d, "(5X,'Ueff = ',F7.2,' m/s; SVeff = ',F7.2,' m/s; SWeff = ',F7.2,' m/s.')", USCAL,
              SIGV, SIGW);
}

// Whether the sigma-y values of a plume evaluation are read beyond its lateral
// term: by the debug listing, or by the source's evaluation-file records.
bool lateral_sigmas_shown() {
    return DBGMODEL || (EVALFILE_SEL.allocated() && EVALFILE_SEL(ISRC));
}

// Lateral term of one plume of total sigma-y sytot; f the meander fraction of
// the effective-sigma option.
double lateral_term(bool coherent, double sytot, double xarg, double f) {
    double fy = 0.0;
    if (!coherent) {
        FYPAN(fy);
    } else if (EFFSIGY) {
        const double syeff = 1.0 / (f / (CSQRT2PI * xarg) + (1.0 - f) / sytot);
        if (std::abs(YDIST) <= 4.0 * syeff) FYPLM(syeff, fy);
    } else {
        FYPLM(sytot, fy);
    }
    return fy;
}

}  // namespace

namespace {

// The release's own terms in the reflecting heights: the two sigma-z terms
// added to the stable plume's spread, and whether a penetrated plume is
// reflected too (with its buoyancy sigma-z).
struct ReflectTerms {
    double szb1;
    double szb2;
    double szb_penetrated;
    bool penetrated;
};

// The plume's values at the receptor once its spread and lateral terms are
// known: for the gas (no particle categories), or summed over the particle
// categories with their settling, each with its reflecting heights, terrain
// weight and KOR_PCHI. Every source type's driver ends here; inlined into each,
// as it runs for every source, receptor and hour.
[[gnu::always_inline]] inline void plume_values(double XARG, bool convective, const ReflectTerms& r,
                                                std::span<double> KOROUT) {
    const bool penetrated = r.penetrated && convective && PENFRAC > 0.0;
    if (NPD_CUR == 0) {
        ZSETTLE = 0.0;
        const double adj = GASDRYDEPL * GASWETDEPL;
        if (!convective) {
            REFL_HT(HESTB, XARG, r.szb1, r.szb2, ZREFSTB);
        } else {
            ZREFSTB = 0.0;
        }
        if (penetrated) {
            REFL_HT(HEPEN, XARG, r.szb_penetrated, 0.0, ZREFPEN);
        } else {
            ZREFPEN = 0.0;
        }
        CRITDS(HESTB);
        PFRACT(HESTB);
        FTERM();
        KOR_PCHI(XARG, adj, VDEPGAS, 0, KOROUT);
        return;
    }

    std::array<double, 4> work{};
    const std::span<double> w(work.data(), KOROUT.size());
    for (int i = 1; i <= NPD_CUR; ++i) {
        ZSETTLE = XARG / USCAL * CATGRAV(i);
        const double adj = CATFRAC(i) * CATDRYDEPL(i) * CATWETDEPL(i);
        SETTLED_PLUME(XARG, convective, penetrated, r.szb1, r.szb2, r.szb_penetrated);
        KOR_PCHI(XARG, adj, VDEPCAT(i), i, w);
        for (std::size_t k = 0; k < KOROUT.size(); ++k) KOROUT[k] += w[k];
    }
}

}  // namespace

void stack_effective_met(bool convective) {
    UEFF = USCAL;
    SVEFF = SIGV;
    SWEFF = SIGW;
    TGEFF = DTHDZ;
    if (convective) {
        UEFFD = UEFFI = UEFF3 = USCAL;
        SVEFFD = SVEFFI = SVEFF3 = SIGV;
        SWEFFD = SWEFFI = SWEFF3 = SIGW;
        TGEFFPEN = DTHDZ;
    }
}

void KORCALC(double XARG, bool COHERENT, std::span<double> KOROUT) {
    std::fill(KOROUT.begin(), KOROUT.end(), 0.0);
    if (XARG < 1.0 || DISTR > DISTLIMIT) return;
    const PlumeCase pc = current_plume_case();
    if (pc == PlumeCase::None) return;
    const bool convective = pc == PlumeCase::Convective;

    // Depletion first: its integrand rewrites the plume working values.
    source_depletion(XARG);

    stack_effective_met(convective);
    if (DBGMODEL) debug_heading(COHERENT);

    CENTROID(std::max(XARG, 1.0));
    DELTAH(XARG);
    EFFECTIVE_PLUME(XARG, convective);
    // The lateral term of the random plume does not take sigma-y: it is
    // formed for that plume only where the listing or the evaluation file
    // shows it.
    if (COHERENT || lateral_sigmas_shown()) {
        PDIS(XARG);
    } else {
        PDIS_SIGZ(XARG);
    }

    double f = 0.0;
    if (COHERENT && EFFSIGY) {
        if (!convective) {
            MEANDR(UEFF, SVEFF, f);
        } else {
            MEANDR(UEFFD, SVEFFD, f);
            if (PENFRAC > 0.0) {
                double f3 = 0.0;
                MEANDR(UEFF3, SVEFF3, f3);
                f = PENFRAC * f3 + (1.0 - PENFRAC) * f;
            }
        }
    }
    FYPLUME = lateral_term(COHERENT, SYTOT, XARG, f);
    FYDIR = FYIND = FYPLUME;
    FYPEN = convective && PENFRAC > 0.0 ? lateral_term(COHERENT, SYTOT3, XARG, f) : 0.0;
    if (FYPLUME == 0.0 && FYPEN == 0.0) return;

    plume_values(XARG, convective, {SZBUOY, 0.0, SZBUOY3, true}, KOROUT);
}

// ---- The plume of a volume source ----------------------------------------------

void VOLCALC(double XARG, bool COHERENT, std::span<double> KOROUT) {
    std::fill(KOROUT.begin(), KOROUT.end(), 0.0);
    if (DISTR < VOLEXCL + 0.99 || XARG - VOLEXCL < 0.0 || DISTR > DISTLIMIT) return;
    const PlumeCase pc = current_plume_case();
    if (pc == PlumeCase::None) return;
    const bool convective = pc == PlumeCase::Convective;

    // Depletion first: its integrand rewrites the plume working values.
    source_depletion(XARG);

    UEFF = USCAL;
    SVEFF = SIGV;
    SWEFF = SIGW;
    TGEFF = DTHDZ;
    if (convective) {
        UEFFD = UEFFI = USCAL;
        SVEFFD = SVEFFI = SIGV;
        SWEFFD = SWEFFI = SIGW;
    }
    if (DBGMODEL) debug_heading(COHERENT);

    // No plume rise: the centroid stays at the release height.
    CENTROID(std::max(XARG, 1.0));
    EFFECTIVE_PLUME(XARG, convective);
    VDIS(XARG);

    double f = 0.0;
    if (COHERENT && EFFSIGY) {
        if (!convective) {
            MEANDR(UEFF, SVEFF, f);
        } else {
            MEANDR(UEFFD, SVEFFD, f);
        }
    }
    FYPLUME = lateral_term(COHERENT, SYTOT, XARG, f);
    FYDIR = FYIND = FYPLUME;
    FYPEN = 0.0;
    if (FYPLUME == 0.0) return;
    ZREFPEN = 0.0;

    plume_values(XARG, convective, {0.0, SZDOWN, 0.0, false}, KOROUT);
}

// ---- The far-field point plume of an area source ------------------------------------

void AREA_POINT_VALUES(double XARG, std::span<double> KOROUT) {
    std::fill(KOROUT.begin(), KOROUT.end(), 0.0);
    ZREFPEN = 0.0;
    plume_values(XARG, current_plume_case() == PlumeCase::Convective, {0.0, SZDOWN, 0.0, false},
                 KOROUT);
}

}  // namespace korvan
