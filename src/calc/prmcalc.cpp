// Building downwash of a point source at the current receptor.
#include "calc/prmcalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/cavity.h"
#include "calc/depletion.h"
#include "calc/scavrat.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "main/messages.h"
#include "met/gridsearch.h"
#include "met/iblval.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_types.h"
#include "state/plume_depletion.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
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

// Applies building downwash to a point source: it prepares the wake, runs the numerical rise, and
// computes and blends the values at a receptor. PRM_WAKE_SETUP fills the wake record,
// PRM_SOURCE_RISE sets the effective meteorology and asks PRMDELH for the rise, and PRM_BLEND then
// calls PRMCALC and GAMCALC. The wake and trajectory live in one static Downwash record, while
// most other values pass through the model's global state. NUMRISEDUE decides whether PRMDELH runs
// the rise or reads the kept trajectory, so the wake must be set up before that call. PRMCALC
// overwrites the working plume values for each cavity source and puts the primary ones back at its
// end.
constexpr double SQRT2_OVER_PI = 0.797884560802866;  // sqrt(2/pi): plume radius to sigma-z
constexpr double FOPT_DOWNWASH = 0.5;                // no terrain weighting on the downwash path
constexpr double WAKE_LENGTHS = 15.0;                // wake-layer top: the wake 15 scale lengths on

// The downwash state of the process's current source-hour.
struct Downwash {
    // WAKE_INI starts this record and NUMRISE receives it afterwards; the receptor calculations
    // then read its tables, so a new setup must be followed by a new rise.
    prime::WakeData wake;
    prime::Trajectory traj;
    prime::RiseWork work;
    bool inwake = false;      // kept from the first rise call of the source-hour
    double release_hs = 0.0;  // release height and radius given to the rise
    double release_rs = 0.0;
    bool capped = false;
    bool horiz = false;
};

// One record serves the whole process. Starting another source-hour overwrites it, so nothing from
// an earlier source can be read back.
Downwash& dw() {
    static Downwash d;
    return d;
}

FileUnit& report() {
    return unit(UNIT_OUT);
}

// A free-format report line: the text, then each value.
std::string free_text(std::string_view text, std::initializer_list<double> values) {
    std::string line = " " + std::string(text);
    char buf[32];
    for (const double v : values) {
        // Eight significant digits with sign and exponent stay well inside the 32 characters.
        std::snprintf(buf, sizeof buf, " %.8g", v);
        line += buf;
    }
    return line;
}

void free_values(std::string_view text, std::initializer_list<double> values) {
    report().write(free_text(text, values));
}

// A free-format line of one length in metres, with its unit.
void free_metres(std::string_view text, double v) {
    fmt_write(report(), "(A,' (m)')", free_text(text, {v}));
}

prime::WakeMet wake_met() {
    // Filled by position, so the order must match the fields of WakeMet. The scalars are copied at
    // the call and must already hold the effective values; GPPT is passed by address and is read
    // live.
    return {STABFLG, UEFF, SVEFF, SWEFF, TGEFF, ZI, ZIMCH, FRICVEL, MOLEN, URBLAYON, &GPPT};
}

prime::Ambient ambient() {
    return {&GPWS,
            &GPSV,
            &GPTG,
            &GPPT,
            &GPRHO,
            BASELEV,
            prise::WindOptions{SVMIN, WSMIN, VECTORWS, LOWWIND1, LOWWIND2}};
}

// The summary table of the source-hour's downwash (model debugging).
void WAKE_DBG(const prime::Trajectory& t, bool nobid, double hs) {
    const Downwash& d = dw();
    const prime::WakeData& w = d.wake;
    const prime::WakeMet m = wake_met();
    FileUnit& u = report();
    u.write(" ");
    u.write(" ------------------------------------------------");
    u.write(" PRIME Module Results for Current Source and Hour");
    fmt_write(u, "(11X,'(all lengths in meters)')");
    u.write(" ------------------------------------------------");
    u.write(" ");
    u.write(
        "     XB      X      Z   Hwake   Hcav    Sz     Sy   Ufac  dUfac  R->Sz   dRdx  Pos  "
        "Szcav  Sycav");
    u.write(" ");
    constexpr const char* ROW = "(1X,7F7.1,2F7.3,F7.1,F7.3,I4,2F7.1)";
    struct Heights {
        double HWAKE;
        double ZCAV;
    };
    // Distances upwind of the building face have neither wake nor cavity, so both heights print as
    // 0.
    auto heights = [&](double xb) {
        if (xb < 0.0) return Heights{0.0, 0.0};
        return Heights{prime::WAKE_DIM(xb, w.HB, w.WB, w.RSCALE).HWAKE,
                       prime::CAVITY_HT(w, xb).ZCAV};
    };
    // A negative first entry means that the cavity table starts upwind of the stack. That point
    // gets its own ground-level row, which the trajectory loop would not print.
    if (w.XCAV(1) < 0.0) {
        const double x = w.XCAV(1);
        const double xb = x - w.XADJ;
        const prime::WakeSigmas s = prime::WAKE_XSIG(w, m, x, hs, 0.0, nobid);
        const int ipos = prime::POSITION(w, xb, -w.YADJ, 0.0);
        // WAKE_U is asked only for points inside the building, cavity or wake; elsewhere the row
        // shows the undisturbed factor 1 with no deficit.
        const prime::WakeFactor f = ipos < prime::POS_OUTSIDE ? prime::WAKE_U(w, xb, -w.YADJ, 0.0)
                                                              : prime::WakeFactor{1.0, 0.0};
        const Heights h = heights(xb);
        fmt_write(u, ROW, xb, x, 0.0, h.HWAKE, h.ZCAV, s.SZ, s.SY, f.UFAC, f.DUFAC, 0.0, 0.0, ipos,
                  s.SZC, s.SYC);
    }
    {
        // The stack is the origin of x, so its distance from the upwind face is 0 - XADJ. A stack
        // upwind of the building gives a negative xb and keeps the undisturbed defaults.
        const double xb = -w.XADJ;
        // The sigmas are taken 1 mm downwind although the row prints x = 0.
        const prime::WakeSigmas s = prime::WAKE_XSIG(w, m, 0.001, hs, 0.0, nobid);
        int ipos = prime::POS_OUTSIDE;
        prime::WakeFactor f{1.0, 0.0};
        Heights h{0.0, 0.0};
        if (xb >= 0.0) {
            ipos = prime::POSITION(w, xb, -w.YADJ, hs);
            if (ipos < prime::POS_OUTSIDE) f = prime::WAKE_U(w, xb, -w.YADJ, hs);
            h = heights(xb);
        }
        fmt_write(u, ROW, xb, 0.0, hs, h.HWAKE, h.ZCAV, s.SZ, s.SY, f.UFAC, f.DUFAC, 0.0,
                  prime::WAKE_DRDX(w, 0.0), ipos, s.SZC, s.SYC);
    }
    for (int i = 1; i <= t.NTR; ++i) {
        const double x = t.XTR(i);
        const double xb = x - w.XADJ;
        const double z = t.ZTR(i);
        const double yb = t.YTR(i) - w.YADJ;
        // ZTR is a height above the stack base, whereas WAKE_XSIG takes the rise, hence z - hs.
        const prime::WakeSigmas s = prime::WAKE_XSIG(w, m, x, hs, z - hs, nobid);
        const int ipos = prime::POSITION(w, xb, yb, z);
        const prime::WakeFactor f =
            ipos < prime::POS_OUTSIDE ? prime::WAKE_U(w, xb, yb, z) : prime::WakeFactor{1.0, 0.0};
        const Heights h = heights(xb);
        fmt_write(u, ROW, xb, x, z, h.HWAKE, h.ZCAV, s.SZ, s.SY, f.UFAC, f.DUFAC,
                  SQRT2_OVER_PI * t.RTR(i), prime::WAKE_DRDX(w, x), ipos, s.SZC, s.SYC);
    }
    u.write(" ");
}

// The model debug listing of the numerical rise, written as the rise runs.
class RiseListing final : public prime::RiseDebug {
public:
    RiseListing(double hs, double ts) : hs_(hs), ts_(ts) {}

    void start(const prime::RiseResult& r) override {
        // Reported only when the rise had to begin with a shorter step than the nominal one.
        if (r.DSFIRST < r.DS0) {
            report().write(" NUMRISE - initial step reset");
            free_values("znf,ds0,ds  :", {r.ZNF, r.DS0, r.DSFIRST});
        }
    }

    void step(const prime::StepRow& s) override {
        // Steps past the row limit are dropped from the listing; the rise itself continues.
        if (s.NN > MAX_ROWS) return;
        FileUnit& u = report();
        // The column heads go out with the first step, so the table has none if no step is
        // reported.
        if (s.NN == 1) {
            fmt_write(u,
                      "(1X,2X,'NNP',7X,'X',6X,'Y',6X,'Z',6X,'R',6X,'U',5X,'V',6X,'W',4X,'USC',5X,"
                      "'PHI',4X,'DEN',5X,'TP',4X,'UA',5X,'RA',5X,'TA',4X,'DUDZ',5X,'DPDZ',3X,"
                      "'DZDS',3X,'DYDS',2X,'IPOS',1X,'DELTAZ')");
        }
        const prime::Plume& p = *s.p;
        fmt_write(u,
                  "(1X,I5,F9.2,3F7.2,4F7.2,F8.4,F6.3,F7.2,F6.2,F7.3,F7.2,F9.4,F8.4,F7.4,F7.4,I5,"
                  "F7.3)",
                  s.NN, p.X, p.Y, s.ZP, p.R, p.U, p.V, p.W, p.USC, p.PHI, p.DEN, p.TP, s.UA, s.RA,
                  s.TA, s.DUDZ, s.DPDZ, s.DZDS, 0.0, s.IPOS, s.ZP - hs_);
    }

    void wake_entry(const prime::WakeEntry& e) override {
        report().write(" NUMRISE call to WAKE_DFSN");
        free_values("x,y,z,z+zcum:", {e.X, e.Y, e.Z, e.ZADJ});
        free_values("ds,u,w      :", {e.DS, e.U, e.W});
        free_values("xb,phi      :", {e.XI, e.PHI});
        free_values("szi,syi     :", {e.SZI, e.SYI});
    }

    void tables(const prime::DfsnInfo& info, const prime::WakeData& w, bool rebuilt) override {
        FileUnit& u = report();
        u.write(" WAKE_XA Calculations:");
        free_values("ambiz,  ambiy  = ", {info.xa.AZ, info.xa.AY});
        free_values("farizt, fariyt = ", {info.xa.FZ, info.xa.FY});
        free_values("xaz,    xay    = ", {info.xa.XAZ, info.xa.XAY});
        const std::string_view head =
            rebuilt ? "----- WAKE_DFSN2:       NWAK = " : "----- WAKE_DFSN:        NWAK = ";
        // The decay distances count from the upwind face; adding XADJ turns them into distances
        // from the stack. With XADJ = -10 and XAZ = 200 the line shows 190.
        auto reach = [&] {
            free_values("Z-dispersion reaches ambient at: ", {w.XADJ + info.xa.XAZ});
            free_values("Y-dispersion reaches ambient at: ", {w.XADJ + info.xa.XAY});
            free_values("xadj, yadj, xi        (m)    = ", {w.XADJ, w.YADJ, info.XI});
        };
        // With neither a wake nor a cavity source there are no tables to list, so the count prints
        // as 1 and the listing stops here.
        if (!info.LWAK && !info.LCAV) {
            free_values(head, {1.0});
            reach();
            u.write(" Plume NOT altered by wake turbulence!");
            u.write(" ");
            return;
        }
        // A rebuilt table prints its virtual-source sigmas and returns before the full tables.
        if (rebuilt) {
            u.write(" ");
            u.write(" ----- WAKE_DFSN2:");
            u.write(" PRIMARY SOURCE:");
            free_values("Lateral virtual source sigma,  VSIGY (m)  = ", {w.VSIGY});
            free_values("Vertical virtual source sigma, VSIGZ (m)  = ", {w.VSIGZ});
            u.write(" CAVITY SOURCE:");
            free_values("Lateral virtual source sigma,  VSIGYC (m) = ", {w.VSIGYC});
            free_values("Vertical virtual source sigma, VSIGZC (m) = ", {w.VSIGZC});
            u.write(" ");
            return;
        }
        u.write(" ");
        free_values(head, {static_cast<double>(w.NWAK)});
        reach();
        free_values("xbc,distc,xdc         (m)    = ", {info.XBC, w.XADJ + w.LB, info.XDC});
        // Flags and counts go out as real numbers because free_values takes doubles; the entry
        // count shows 0 when its source is absent.
        free_values("lwak, nws, npw               = ",
                    {info.LWAK ? 1.0 : 0.0, static_cast<double>(info.NWS),
                     info.LWAK ? static_cast<double>(info.N) : 0.0});
        free_values("lcav, ncs, npc               = ",
                    {info.LCAV ? 1.0 : 0.0, static_cast<double>(info.NCS),
                     info.LCAV ? static_cast<double>(info.N) : 0.0});
        u.write(" ");
        u.write("");
        fmt_write(u, "(4X,'I',9X,'XWAK',6X,'SZWAK',6X,'SYWAK',6X,'DRWAK')");
        u.write("");
        for (int i = 1; i <= w.NWAK; ++i) {
            fmt_write(u, "(I5,3X,4(F10.4,1X))", i, w.XWAK(i), w.SZWAK(i), w.SYWAK(i), w.DRWAK(i));
        }
        u.write(" ");
        u.write("");
        fmt_write(u, "(4X,'I',9X,'XCAV',6X,'SZCAV',6X,'SYCAV')");
        u.write("");
        for (int i = 1; i <= w.NCAV; ++i) {
            fmt_write(u, "(I5,3X,3(F10.4,1X))", i, w.XCAV(i), w.SZCAV(i), w.SYCAV(i));
        }
        u.write(" ");
    }

    void summary(const prime::RiseResult& r, const prime::WakeData& w) override {
        FileUnit& u = report();
        // The capture estimate runs for a plume that meets the wake before the
        // end of the downwind cavity.
        if (r.INWAKE && r.XI < w.LB + w.LR) {
            u.write(" ");
            u.write(" WAKE_FQC:");
            free_values("xbi,xbstart,xbend  = ", {r.XI, r.XBSTART, r.XBEND});
            free_values("xstep,nstep,fractz0= ",
                        {r.FQCSTEP, static_cast<double>(r.FQCNSTEP), r.FRACTZ0});
            free_values("xb85,xmax          = ", {r.XB85, r.FQCXMAX});
            free_values("fqcav,fzmax        = ", {w.FQCAV, r.FZMAX});
            u.write(" ");
        }
        u.write(" ");
        // The temperature is the exit temperature given to the constructor, not one computed by
        // the rise.
        free_values("      Initial Plume Temperature = ", {ts_});
        free_values("             Buoyancy flux (FB) = ", {r.FB});
        free_values("             Momentum flux (FM) = ", {r.FM});
        free_values("  Neutral dist. to final rise   = ", {r.XNF});
        free_values("  Calc distance to final rise   = ", {r.XLOOP});
        free_values("Distance from final rise to 15R = ", {r.XEND - r.XLOOP});
        free_values("Total distance tabulated (XFIN) = ", {r.XFIN});
        free_values("    Final Y displacement (YFIN) = ", {r.YFIN});
        free_values("      Final plume height (ZFIN) = ", {r.ZFIN});
        free_values("     Final plume rise (DELZFIN) = ", {r.ZFIN - hs_});
        free_values("      Final plume radius (RFIN) = ", {r.RFIN});
        free_values("Cumul. streamline adj. (ZCUMUL) = ", {r.ZCUMUL});
        u.write(" ");
        free_values("    Fraction of plume in CAVITY = ", {w.FQCAV});
        u.write(" ");
    }

private:
    static constexpr int MAX_ROWS = 149;  // rows of the step table
    double hs_;
    double ts_;
};

// The trajectory table of the numerical rise (model debugging).
void debug_trajectory(const prime::Trajectory& t) {
    FileUnit& u = report();
    u.write("");
    u.write("    I          XTR        YTR        ZTR        RTR        sz?");
    u.write("");
    for (int i = 1; i <= t.NTR; ++i) {
        fmt_write(u, "(I5,3X,5(F10.4,1X))", i, t.XTR(i), t.YTR(i), t.ZTR(i), t.RTR(i),
                  0.8 * t.RTR(i));
    }
    u.write(" ");
}

// The numerical rise of the source-hour into the kept trajectory.
void numerical_rise(bool& INWAKE) {
    Downwash& d = dw();
    // Cleared before the rise runs, so later calls in the same source-hour read the kept result
    // and a failed rise is not tried again.
    NUMRISEDUE = false;
    INWAKE = false;
    const std::string_view type = SRCTYP(ISRC);
    d.release_hs = HS_CUR;
    d.release_rs = 0.5 * DS_CUR;
    d.capped = text_eq(type, "POINTCAP");
    d.horiz = text_eq(type, "POINTHOR");
    const prime::StackRelease s{d.release_hs, d.release_rs, TS_CUR,     VS_CUR,
                                d.capped,     d.horiz,      CAPFACT_CUR};
    // Asks for the full table length. PRMDELH and DHPRIME read entry MXWTAB as the end of the
    // trajectory, so the two must stay equal.
    d.traj.NTR = prime::MXWTAB;
    // Lives on the stack for the length of the call. Without model debugging NUMRISE gets a null
    // pointer and no listing is written.
    RiseListing listing(HS_CUR, TS_CUR);
    const prime::RiseResult r = prime::NUMRISE(d.wake, ambient(), wake_met(), s, d.traj, d.work,
                                               prm_rise_constants(), DBGMODEL ? &listing : nullptr);
    if (r.IERR == 1) {
        // Only the root process writes the explanation, but each process that gets here records
        // the error and sets RUNERR, on which PRMDELH, PRMCALC and PRM_BLEND stop early.
        if (ISROOT) {
            FileUnit& u = report();
            u.write(" ");
            u.write(" Error in Subr. NUMRISE -- NN too large:");
            free_values("                          NN   = ", {static_cast<double>(r.NN)});
            free_values("                          MXNW = ", {static_cast<double>(prime::MXNW)});
            u.write(" ");
            u.write(" Source parameters may be suspect.");
            u.write(" Do not use Advisoryboard procedure for ");
            u.write(" capped/horizontal stacks with PRIME!");
            u.write(" ");
        }
        ERRHDL(PWAY, "PRMDELH", "E", "499", SRCID(ISRC));
        RUNERR = true;
        d.inwake = false;
        return;
    }
    // Meeting the wake is not enough: a wake table with one entry counts as no wake, and the
    // receptors then keep the plain plume value.
    INWAKE = r.INWAKE && r.NWAKOUT > 1;
    // The last trajectory entry is the final plume height above the stack base, so the stack
    // height is taken off to get the rise.
    DHPRIME = d.traj.ZTR(prime::MXWTAB) - HS_CUR;
    if (DBGMODEL) {
        debug_trajectory(d.traj);
        WAKE_DBG(d.traj, BIDOFF, HS_CUR);
    }
    d.inwake = INWAKE;
}

namespace {

// The vertical term FZPLUME of the working downwash plume at height z.
void prm_vertical(double z) {
    // The vertical routines get only the spread and plume height as arguments, so the receptor
    // height has to be in ZEVAL before they are called.
    ZEVAL = z;
    if (STABFLG) {
        VRTSBN(SZTOT, HESTB);
    } else if (ZI >= HESTB) {
        VRTSBL(SZTOT, HESTB, ZI);
    } else {
        // In convective hours a plume above ZI adds nothing below it. A plume exactly at ZI still
        // takes the bounded form.
        FZPLUME = 0.0;
    }
}

}  // namespace

// The downwash plume term at height Z for the working plume.
double PRM_PLUME(double Z) {
    prm_vertical(Z);
    // FYPLUME has to be set for the working plume beforehand; only the vertical term is computed
    // here.
    return QHOUR / USCAL * FYPLUME * FZPLUME;
}

// The two plume states at a receptor height, weighted by FOPT.
double prm_states(double zwrap, double zlift) {
    CWRAP = FOPT == 0.0 ? 0.0 : PRM_PLUME(zwrap);
    // With the receptor's base at the stack base the two heights coincide, both for concentration
    // and for deposition, so one evaluation serves both states.
    if (ZRECBASE == RECZFLAG) {
        CLIFT = CWRAP;
    } else if (FOPT == 1.0) {
        CLIFT = 0.0;
    } else {
        CLIFT = PRM_PLUME(zlift);
    }
    return FOPT * CWRAP + (1.0 - FOPT) * CLIFT;
}

// Adds the working plume's values per output type into PRMVAL.
void PRM_PCHI(double ADJ, double VDINP, int KITER) {
    DECAY(XDIST);
    double conc_states = 0.0;
    double cwrap = 0.0;
    double clift = 0.0;
    if (CONC) {
        // Kept aside because the dry deposition call below runs prm_states again and overwrites
        // CWRAP and CLIFT.
        conc_states = prm_states(ZRECBASE, RECZFLAG);
        cwrap = CWRAP;
        clift = CLIFT;
    }
    double dry = 0.0;
    // Deposition is evaluated at the reference height instead of the flagpole height. With
    // ZRECBASE = 12, RECZFLAG = 2 and ZRDEP = 1 the two heights are 11 and 1. The decay factor is
    // already included here.
    if (DEPOS || DDEP) dry = prm_states(ZRECBASE - RECZFLAG + ZRDEP, ZRDEP) * DECAYF;
    double wet = 0.0;
    if ((DEPOS || WDEP) && PRATE > 0.0) {
        // KITER 0 stands for a gas; a positive value is the particle category.
        if (KITER == 0) {
            wet = gas_wet_term(ADJ);
        } else if (ZSUBP > 0.0) {
            wet = 0.001 * ADJ * PWASHOUT(KITER) * PRATE / (3600.0 * ZSUBP);
        }
    }
    // Counts the output types in use, in the fixed order CONC, DEPOS, DDEP, WDEP. With CONC and
    // WDEP alone they take places 1 and 2, so the order must match that of KORVAL and HRVAL.
    int t = 0;
    if (CONC) {
        ++t;
        PRMVAL(t) += DECAYF * ADJ * EMIFAC(1) * conc_states;
    }
    if (DEPOS) {
        ++t;
        // Total deposition is the dry and wet terms of the two blocks below added together. ADJ
        // multiplies only the dry part because the wet term has already taken it in.
        PRMVAL(t) += EMIFAC(t) * (ADJ * VDINP * dry + QHOUR * FYPLUME * wet / UEFF);
    }
    if (DDEP) {
        ++t;
        PRMVAL(t) += EMIFAC(t) * ADJ * VDINP * dry;
    }
    if (WDEP) {
        ++t;
        PRMVAL(t) += EMIFAC(t) * QHOUR * FYPLUME * wet / UEFF;
    }
    if (DBGMODEL) {
        // The listing shows the concentration states.
        CWRAP = cwrap;
        CLIFT = clift;
        DEBOUT(PRMVAL(1));
    }
}

// The integrand of the downwash plume's dry depletion at distance XI: the
// vertical term of the wake-dispersed plume at the deposition reference
// height over the wind speed.
double PRM_F2INT(double XI) {
    bool inwake = false;
    // Reads the rise at XI from the kept trajectory and stores it in RISESTB, which the next line
    // needs.
    PRMDELH(XI, inwake);
    HESTB = std::max(0.0, HS_CUR + RISESTB);
    const prime::WakeSigmas s = prime::WAKE_XSIG(dw().wake, wake_met(), XI, HS_CUR, RISESTB, BIDOFF);
    SZTOT = s.SZ;
    SYTOT = s.SY;
    // The plume sinks by the travel time to XI times the settling speed that prm_depletion puts in
    // VSETL: 1000 m at 5 m/s and 0.01 m/s gives 2 m. The height is then stopped at the ground.
    ZSETTLE = XI / USCAL * VSETL;
    HESTB = std::max(0.0, HESTB - ZSETTLE);
    FOPT = FOPT_DOWNWASH;
    auto fz = [](double z) {
        prm_vertical(z);
        return FZPLUME / UEFF;
    };
    const double a = fz(ZRECBASE + ZRDEP);
    // At a base height of 0 the two heights are equal, so the first value is reused.
    const double b = ZRECBASE == 0.0 ? a : fz(ZRDEP);
    return FOPT * a + (1.0 - FOPT) * b;
}

// The dry factor of velocity vd along the downwash plume's path to XDIST.
double prm_dry_factor(double vd) {
    // VSETL must be set for the category first, since the integrand reads it as global state
    // rather than as an argument.
    auto integrand = [](double x) { return PRM_F2INT(x); };
    return DEPLETE(vd, XDIST, ROMBERG, integrand);
}

// The depletion factors of plume k of the downwash path (1 the primary, 2
// and 3 the cavity sources; the inner cavity source is not depleted), its
// spreads and height restored afterwards.
void prm_depletion(int k, const prime::CavityPlumes& c) {
    const bool particles = NPD_CUR > 0;
    const bool deposits = particles ? (PARTDRYDEP || PARTWETDEP) : (GASDRYDEP || GASWETDEP);
    // Without deposition, for cavity source 3, or within 1 m of the stack, nothing is removed. The
    // factors are still written as 1, because PRMCALC multiplies by them and they could hold the
    // values of the previous plume.
    if (!deposits || k == 3 || !(XDIST > 1.0)) {
        GASDRYDEPL = GASWETDEPL = 1.0;
        for (int i = 1; i <= NPD_CUR; ++i) CATDRYDEPL(i) = CATWETDEPL(i) = 1.0;
        return;
    }
    if (particles) {
        for (int i = 1; i <= NPD_CUR; ++i) {
            // Reset first, so a process that is switched off leaves its factor at 1.
            CATDRYDEPL(i) = CATWETDEPL(i) = 1.0;
            if (DDPLETE) {
                VSETL = CATGRAV(i);
                CATDRYDEPL(i) = prm_dry_factor(VDEPCAT(i));
            }
            if (WETDPLT && PSCVRT(i) > 0.0)
                CATWETDEPL(i) = wet_depletion(XDIST, PSCVRT(i), USCAL);
        }
    } else {
        GASDRYDEPL = GASWETDEPL = 1.0;
        if (DDPLETE) {
            // A gas does not settle, and a value left by a particle source would lower its plume
            // in the integrand.
            VSETL = 0.0;
            GASDRYDEPL = prm_dry_factor(VDEPGAS);
        }
        if (WETDPLT && GSCVRT > 0.0) GASWETDEPL = wet_depletion(XDIST, GSCVRT, USCAL);
    }
    // The integration leaves the spreads and height of its last distance in the globals; PRM_PCHI
    // needs those at the receptor.
    SYTOT = c.SYC(k);
    SZTOT = c.SZC(k);
    HESTB = c.HC(k);
}

void set_korval() {
    // With PRMVAL equal to KORVAL the blend returns KORVAL whatever GAMFACT is. PRMCALC uses this
    // where downwash does not apply.
    for (int t = 1; t <= NUMOTYP; ++t) PRMVAL(t) = KORVAL(t);
}

}  // namespace

prime::RiseConstants& prm_rise_constants() {
    // The environment is read once, at the first call. Text that does not start with a number, or
    // a step that is zero, negative or not finite, leaves the default. The returned reference is
    // writable, so a change made through it holds for later rises.
    static prime::RiseConstants c = [] {
        prime::RiseConstants r{};
        if (const char* s = std::getenv("KORVAN_TEST_RISE_DSTEP")) {
            char* end = nullptr;
            const double v = std::strtod(s, &end);
            if (end != s && v > 0.0 && std::isfinite(v)) r.DSTEP = v;
        }
        return r;
    }();
    return c;
}

const prime::WakeData& prm_wake() {
    // The reference stays valid, but its contents change with the next source-hour.
    return dw().wake;
}
const prime::Trajectory& prm_trajectory() {
    return dw().traj;
}

void PRM_WAKE_SETUP() {
    // The wind at roof height is interpolated from the gridded profile, while the stack-height
    // wind is the value already in USCAL. Both go into the record that the rise reads. This
    // function does not set NUMRISEDUE, so a new rise has to be requested separately.
    const double ubldg = grid_value(GPWS, BH);
    prime::WAKE_INI(dw().wake, BH, BW, BL, XADJ, YADJ, ubldg, USCAL);
    if (!DBGMODEL) return;
    const prime::WakeData& w = dw().wake;
    FileUnit& u = report();
    u.write(" ");
    u.write(" WAKE_SCALES inputs: ");
    free_metres("   HB    = ", w.HB);
    free_metres("   WB    = ", w.WB);
    free_metres("   LB    = ", w.LB);
    u.write(" ");
    u.write(" WAKE_SCALES output: ");
    free_values("   Scale length (R)               = ", {w.RSCALE});
    free_values("   Max. cavity height (HR)        = ", {w.HR});
    free_values("   Length of downwind cavity (LR) = ", {w.LR});
    free_values("   Length of roof cavity (LC)     = ", {w.LC});
    u.write(" ");
}

void PRM_EFFECTIVE_MET() {
    // The layer reaches the wake height 15 scale lengths downwind. With BH = BSCALE = 20 the cube
    // root is about 2.5 and the top about 60 m. BSCALE must be above 0, as it is a divisor here.
    double zhi = 1.2 * BSCALE * std::cbrt(std::pow(BH / (1.2 * BSCALE), 3) + WAKE_LENGTHS);
    // In convective hours the averages stop at the mixing height.
    if (CONVFLG) zhi = std::min(zhi, ZI);
    double zlo = 0.0;
    const double zlo_print = zlo;
    const double zhi_print = zhi;
    auto mean = [&](const Array<double>& p) {
        // Local copies give each of the four profiles the same starting bounds, whatever the
        // averaging does with its arguments.
        double zb = zlo;
        double zt = zhi;
        int jb = 0;
        int jt = 0;
        LOCATE(GLEVHT, 1, NGLEVHT, zb, jb);
        LOCATE(GLEVHT, 1, NGLEVHT, zt, jt);
        // The first grid level above the bottom and the last one below the top bound the inner
        // part of the average. The limits keep both indexes inside the grid when a bound lies at
        // or beyond its upper end.
        int ndxbot = std::min(jb + 1, NGLEVHT);
        int ndxtop = std::min(jt, NGLEVHT - 1);
        double v = 0.0;
        ANYAVG(NGLEVHT, GLEVHT, p, zb, ndxbot, zt, ndxtop, v);
        return v;
    };
    UEFF = mean(GPWS);
    SVEFF = mean(GPSV);
    SWEFF = mean(GPSW);
    TGEFF = mean(GPTG);
    // The minima are applied to the layer means together, not level by level. SVRAW is filled
    // alongside SVEFF from the same result, so the two describe the same hour.
    const WindTurbulence m = met_minima(UEFF, SVEFF, SWEFF, run_minima_options());
    SWEFF = m.sw;
    SVRAW = m.sv0;
    SVEFF = m.sv;
    UEFF = m.u;
    if (DBGMODEL) {
        report().write(" PRIME Effective Parameters: ");
        free_values("ZLO, ZHI     = ", {zlo_print, zhi_print});
        free_values("SWEFF, SVEFF = ", {SWEFF, SVEFF});
        free_values("UEFF,  TGEFF = ", {UEFF, TGEFF});
    }
}

void PRM_SOURCE_RISE() {
    // Must come first: the rise takes UEFF, SVEFF, SWEFF and TGEFF through wake_met, and would
    // otherwise run with the values of an earlier source.
    PRM_EFFECTIVE_MET();
    bool inwake = false;
    // Distance 0 serves to start a pending rise; the wake flag is dropped here because the record
    // keeps it for the receptors.
    PRMDELH(0.0, inwake);
}

void PRMDELH(double X, bool& INWAKE) {
    // Without a building wake neither INWAKE nor RISESTB is touched, so callers give the flag a
    // value beforehand.
    if (!BLDGWAKE) return;
    Downwash& d = dw();
    if (NUMRISEDUE) {
        numerical_rise(INWAKE);
        if (RUNERR) return;
    } else {
        INWAKE = d.inwake;
    }
    const prime::Trajectory& t = d.traj;
    const int n = prime::MXWTAB;
    // Beyond the last tabulated distance the plume stays at its final height; before it the height
    // is interpolated. HS_CUR is taken off because the table holds heights and RISESTB is a rise.
    RISESTB = X < t.XTR(n) ? prime::NUMGRAD(t, X) - HS_CUR : t.ZTR(n) - HS_CUR;
}

void PRMCALC(double XBW, double YBW) {
    Downwash& d = dw();
    const int ipos = prime::POSITION(d.wake, XBW, YBW, RECZFLAG);
    // Downwash is skipped outside the wake at or upwind of the stack, beyond the distance limit,
    // and closer than 0.99 m unless the receptor is in the cavity, where concentrations exist
    // right beside the stack.
    if ((ipos == prime::POS_OUTSIDE && XDIST <= 0.0) ||
        (ipos != prime::POS_CAVITY && DISTR < 0.99) || DISTR > DISTLIMIT || !BLDGWAKE) {
        set_korval();
        return;
    }
    // wake_met, the settling integrand and the wet terms read these globals, so they are set
    // before any of them runs.
    PRM_EFFECTIVE_MET();
    bool inwake = false;
    PRMDELH(XDIST, inwake);
    if (RUNERR) return;
    if (!inwake) {
        set_korval();
        return;
    }
    HESTB = std::max(0.0, HS_CUR + RISESTB);
    // A convective plume at or above the mixing height gets no downwash value; the receptor keeps
    // the plain one.
    if (CONVFLG && HESTB >= ZI) {
        set_korval();
        return;
    }
    const prime::WakeMet m = wake_met();
    const prime::WakeSigmas s = prime::WAKE_XSIG(d.wake, m, XDIST, HS_CUR, RISESTB, BIDOFF);
    SZTOT = s.SZ;
    SYTOT = s.SY;

    // QHOUR is replaced by each source's share in the loop, so the full rate is kept for the
    // splitting and for the return.
    const double qhour = QHOUR;
    const double penfrac = PENFRAC;
    prime::Table1<3> qrc{};
    prime::CavityPlumes c{};
    // Entry 1 is the primary plume. CAV_SRC receives the arrays to add the cavity sources 2 and 3,
    // and the range N1 to N2 is 1 to 1 unless it changes it.
    qrc(1) = QHOUR;
    c.YRC(1) = YDIST;
    c.SYC(1) = SYTOT;
    c.ZRC(1) = RECZFLAG;
    c.HC(1) = HESTB;
    c.SZC(1) = SZTOT;
    c.N1 = c.N2 = 1;
    const double fqc = prime::CAV_SRC(d.wake, m, XDIST, YDIST, RECZFLAG, c);
    // Screening places the receptor on the centre line of all three sources.
    if (SCREEN) c.YRC(1) = c.YRC(2) = c.YRC(3) = 0.0;
    if (fqc > 0.0) {
        // With a captured fraction of 0.3 and a rate of 10 the primary plume keeps 7, and the
        // other 3 is shared out by QC. When nothing is captured, sources 2 and 3 keep a rate of 0
        // and the loop passes over them.
        qrc(1) = (1.0 - fqc) * qhour;
        qrc(2) = c.QC(2) * fqc * qhour;
        qrc(3) = c.QC(3) * fqc * qhour;
    }

    for (int t = 1; t <= NUMOTYP; ++t) PRMVAL(t) = 0.0;
    for (int k = c.N1; k <= c.N2; ++k) {
        if (qrc(k) == 0.0) continue;
        QHOUR = qrc(k);
        YDIST = c.YRC(k);
        SYTOT = c.SYC(k);
        SZTOT = c.SZC(k);
        HESTB = c.HC(k);
        RECZFLAG = c.ZRC(k);
        FYPLM(SYTOT, FYPLUME);
        // A plume with no lateral reach to the receptor adds nothing, so its depletion integrals
        // are spared.
        if (FYPLUME == 0.0) continue;
        FOPT = FOPT_DOWNWASH;
        // Runs after FYPLM: the integrand changes SYTOT along the path, but FYPLUME keeps the
        // value for the receptor.
        prm_depletion(k, c);
        if (NPD_CUR > 0) {
            for (int i = 1; i <= NPD_CUR; ++i) {
                ZSETTLE = XDIST / USCAL * CATGRAV(i);
                // Each category starts again from the source's own height; using HESTB itself
                // would add up the settling of the categories before it.
                HESTB = std::max(0.0, c.HC(k) - ZSETTLE);
                PRM_PCHI(CATFRAC(i) * CATDRYDEPL(i) * CATWETDEPL(i), VDEPCAT(i), i);
            }
            HESTB = c.HC(k);
        } else {
            PRM_PCHI(GASDRYDEPL * GASWETDEPL, VDEPGAS, 0);
        }
    }
    // The cavity sources have overwritten these globals. The blend and later calculations expect
    // the full emission rate and the primary plume's geometry.
    QHOUR = qhour;
    PENFRAC = penfrac;
    YDIST = c.YRC(1);
    SYTOT = c.SYC(1);
    SZTOT = c.SZC(1);
    HESTB = c.HC(1);
    RECZFLAG = c.ZRC(1);
}

bool PRM_BLEND() {
    // No blend without a building wake, or when a convective hour's mixing height lies below the
    // stack. Weight 0 then leaves the plain plume value as the result.
    if (!BLDGWAKE || !(STABFLG || ZI >= HS_CUR)) {
        GAMFACT = 0.0;
        for (int t = 1; t <= NUMOTYP; ++t) {
            HRVAL(t) = KORVAL(t);
            PRMVAL(t) = 0.0;
        }
        return true;
    }
    XEVAL = XDIST;
    // XDIST and YDIST are measured from the source; the wake routines need them from the
    // building's upwind face and centre line. Taken before PRMCALC, which changes YDIST while it
    // works.
    const double xbw = XDIST - XADJ;
    const double ybw = YDIST - YADJ;
    // Must precede GAMCALC, whose weight depends on the effective wind and turbulence set there.
    // Where PRMCALC returns before setting them, PRMVAL equals KORVAL and the weight has no
    // effect.
    PRMCALC(xbw, ybw);
    // False tells the caller that the rise failed and that HRVAL has not been filled.
    if (RUNERR) return false;
    GAMCALC(xbw, ybw);
    for (int t = 1; t <= NUMOTYP; ++t) {
        // With KORVAL = 10, PRMVAL = 30 and GAMFACT = 0.25 the result is 7.5 + 7.5 = 15.
        HRVAL(t) = (1.0 - GAMFACT) * KORVAL(t) + GAMFACT * PRMVAL(t);
        if (DBGMODEL) {
            FileUnit& u = report();
            char line[96];
            std::snprintf(line, sizeof line, " YYMMDDHH:   %08d ISRC:  %d IREC:  %d", KURDAT, ISRC,
                          IREC);
            u.write(line);
            free_values(" GAMFACT = ", {GAMFACT});
            free_values(" KORVAL  = ", {KORVAL(t)});
            free_values(" PRMVAL  = ", {PRMVAL(t)});
            free_values(" HRVAL   = ", {HRVAL(t)});
            u.write(" ");
        }
    }
    return true;
}

void GAMCALC(double X, double Y) {
    // Uses the building dimensions in global state rather than the wake record, so both must
    // describe the same source-hour.
    GAMFACT = prime::GAMCALC(X, Y, ZRECBASE, BLDGWAKE, BH, BW, BL, BSCALE, UEFF, SVEFF, SWEFF);
}

}  // namespace korvan
