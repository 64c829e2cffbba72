// The plume volume molar ratio method: at each receptor the ozone in the
// volume of the plume that reaches it against the NOx emitted into it, for
// the dominant source alone and for the merged plume of the major
// contributors; the smaller ratio gives the NO2 fraction of every value.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "calc/calc.h"
#include "calc/calc1.h"
#include "calc/calc1_area.h"
#include "calc/calc1_no2.h"
#include "calc/calc2_plumevol.h"
#include "common/console.h"
#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "met/emfact.h"
#include "met/iblval.h"
#include "results/calcave.h"
#include "state/background_o3.h"
#include "state/current_source.h"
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
#include "state/psd_groups.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace no2 {

double standard_conditions_factor(double h, double pt) {
    const double t = pt - 0.00977 * h;
    return std::exp(-0.28404523056 * h / (8.3145 * t)) * 273.15 / t;
}

// The divisor joins 48 g/mol with 1e6 ug per g: 1e6 m3 at 96 ug/m3 hold 2 moles.
double ozone_moles(double volume, double o3conc) {
    return volume * o3conc / 48.0e6;
}

// x / u is the travel time in seconds, so q * x / u is the mass in the plume over that distance.
// With q = 46, x = 1000 and u = 5 that is 9200 g, or 200 moles. u must not be zero.
double nox_moles(double q, double x, double u) {
    return q * x / (46.0 * u);
}

double pvmrm_fraction(double r1, double r2, double ratio_dominant, double ratio_merged,
                      double no2equil) {
    // With r1 = 0.3, r2 = 0.2 and a merged in-stack ratio of 0.1 the merged plume decides and f is
    // 0.3.
    const double f = r2 > r1 ? ratio_dominant + r1 : ratio_merged + r2;
    return std::min(f, no2equil);
}

bool debug_shows_dominant(double r1, double r2) {
    // The second test lets r1 exceed r2 by rounding and still count as equal. Two zero ratios are
    // settled by the first test, before the division.
    return r2 >= r1 || std::abs(r1 / r2 - 1.0) < 1.0e-10;
}

std::string debug_line(const DebugLine& d) {
    const std::string id(d.srcid.substr(0, std::min<std::size_t>(8, d.srcid.size())));
    // The layout holds no line break, so the first line returned is the whole record.
    return fmt("(1X,A4,1X,I8,I5,2X,A8,1X,F11.2,1X,F13.4,1X,I5,1X,F10.3,2(1X,F12.2),2(1X,F10.2),1X,"
               "E12.4,1X,F8.3)",
               std::string(d.dominant ? "DOM:" : "SUM:"), d.kurdat, d.irec, id, d.distdom, d.maxchi,
               d.numcont, d.o3conc, d.o3moles, d.noxmoles, d.bhoriz, d.bvert, d.volume, d.no2frac)
        .front();
}

}  // namespace no2

namespace {

// The prefix test takes in every type whose name starts with AREA, such as AREACIRC.
bool area_type(std::string_view type) {
    return type.substr(0, 4) == "AREA" || text_eq(type, "LINE") || text_eq(type, "OPENPIT");
}

// The direction of the wind frame (SINWD, COSWD) as the flow vector the pit
// routines take: the direction the plume travels toward, in [0, 360).
double frame_flow_vector() {
    // For SINWD = 1 and COSWD = 0 the wind comes from 90 degrees; 90 - 180 = -90 is brought to
    // 270, the direction of travel.
    double wdir = std::atan2(SINWD, COSWD) / DEG2RAD;
    if (wdir <= 0.0) wdir += 360.0;
    double f = wdir - 180.0;
    if (f < 0.0) f += 360.0;
    return f;
}

// The candidates of a pass: every source, or the PSD classes of the pass.
enum class Pass { All, Naaqs, Base };

// Class NB belongs to both PSD passes, IC only to the first and RB only to the second.
bool candidate(Pass p, int s) {
    if (p == Pass::All) return true;
    const std::string_view c = PSDTYPE(s);
    if (p == Pass::Naaqs) return text_eq(c, "IC") || text_eq(c, "NB");
    return text_eq(c, "NB") || text_eq(c, "RB");
}

// The dominant source of the receptor in row `row` (0 for none) and its value.
// Every source: the first of the largest values. PSD passes: the first
// candidate with the largest positive value.
int dominant(Pass p, int row, double& largest) {
    int d = 0;
    if (p == Pass::All) {
        // Starting below every value means a source is found even when all values are zero, so the
        // caller must also check the value itself. The strict comparison keeps the first of equal
        // values.
        largest = -HUGE_VAL;
        for (int s = 1; s <= NUMSRC; ++s) {
            if (CHI(row, s, 1) > largest) {
                largest = CHI(row, s, 1);
                d = s;
            }
        }
        return d;
    }
    largest = 0.0;
    for (int s = 1; s <= NUMSRC; ++s) {
        if (candidate(p, s) && CHI(row, s, 1) > largest) {
            largest = CHI(row, s, 1);
            d = s;
        }
    }
    return d;
}

// The receptor's values, converted with fraction f, handed to the summing:
// every source to the period or event sums, or the candidates to the pass's
// PSD sums.
void hand_over(Pass p, int row, double f) {
    if (p == Pass::All) {
        // The loop runs on the shared ISRC because hand_over_converted reads it; the PSD branch
        // adds directly and needs only a local index.
        for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) hand_over_converted(row, f);
        return;
    }
    Array<double, 2>& psd = p == Pass::Naaqs ? PSDCHI_A : PSDCHI_B;
    for (int s = 1; s <= NUMSRC; ++s) {
        if (!candidate(p, s)) continue;
        for (int t = 1; t <= NUMOTYP; ++t) psd(row, t) += f * CHI(row, s, t);
    }
    SUMVALPSD(p == Pass::Naaqs ? "NAAQSRC" : "ALLBASE");
}

// Only reports and sets RUNERR; the caller has to leave its receptor loop itself.
void no_volume_error() {
    const std::string line = free_line({"Error in PVMRM_CALC; QSUM = 0.0. Aborting!!!"});
    unit(UNIT_OUT).write(line);
    console_write({line});
    RUNERR = true;
}

}  // namespace

// Works through shared state: ISRC and the frame in SINWD and COSWD must be set beforehand, and
// the current source's values, QHOUR, XDIST and YDIST are replaced. For a source that is not
// area-type, extent stays as the caller passed it.
double PVMRM_POSITION(AreaExtent& extent) {
    SETSRC();
    const std::string_view type = SRCTYP(ISRC);
    const int irecv = EVENTRUN ? EVINDEX : IREC;
    if (text_eq(type, "OPENPIT")) {
        // The effective rectangle depends on the wind direction, so it is worked out anew in the
        // frame of the dominant source instead of the pit's own.
        const PitHour h = PIT_SETUP(frame_flow_vector(), SINWD, COSWD);
        EMFACT(h.qeff);
        extent = ARDIST(irecv);
        // The pit's own total: the rate per unit area over the effective pit.
        return h.escapes ? QHOUR * h.eff.effx * h.eff.effy : 0.0;
    }
    EMFACT(QS_CUR);
    if (area_type(type)) {
        extent = ARDIST(irecv);
        // QHOUR is a rate per unit area here, so it is multiplied by the source's area to give
        // g/s.
        if (text_eq(type, "AREACIRC")) return QHOUR * CPI * RADIUS(ISRC) * RADIUS(ISRC);
        return QHOUR * XINIT_CUR * YINIT_CUR;
    }
    XYDIST(irecv);
    return QHOUR;
}

void MAJOR_CONT(Envelope& env, double largest) {
    const int row = RECLOCAL(IREC);
    // With a largest value of 10, a source counts from 5 upward. The dominant source itself always
    // passes, as the caller ensures that largest is positive, so the envelope is never left at its
    // starting limits.
    if (CHI(row, ISRC, 1) < 0.5 * largest) return;
    ++env.NUMCONT;
    AreaExtent e;
    PVMRM_POSITION(e);
    if (area_type(SRCTYP(ISRC))) {
        // An area source counts with its whole extent, half of it to each side of its centre
        // distance.
        env.ENVYMAX = std::max(env.ENVYMAX, YDIST + 0.5 * e.awidth);
        env.ENVYMIN = std::min(env.ENVYMIN, YDIST - 0.5 * e.awidth);
        env.ENVXMAX = std::max(env.ENVXMAX, XDIST + 0.5 * e.alength);
        env.ENVXMIN = std::min(env.ENVXMIN, XDIST - 0.5 * e.alength);
    } else {
        env.ENVYMAX = std::max(env.ENVYMAX, YDIST);
        env.ENVYMIN = std::min(env.ENVYMIN, YDIST);
        env.ENVXMAX = std::max(env.ENVXMAX, XDIST);
        env.ENVXMIN = std::min(env.ENVXMIN, XDIST);
    }
    // The receptor's height above the source base: elevation 120, flagpole 2 and base 100 give 22,
    // so a plume at 50 is 28 above the receptor.
    ZRECBASE = FLATSRC(ISRC) ? RECZFLAG : RECZELEV + RECZFLAG - ZS(ISRC);
    const double h = HCEN_RS(row, ISRC);
    env.ENVHMIN = std::min(env.ENVHMIN, h);
    env.ENVHMAX = std::max(env.ENVHMAX, h);
    env.ENVHTMIN = std::min(env.ENVHTMIN, h - ZRECBASE);
    env.ENVHTMAX = std::max(env.ENVHTMAX, h - ZRECBASE);
    // HPEN_RS is stored only for sources with a penetrated part, so it must not be read for the
    // others.
    if (PENFRAC_SRC(ISRC) > 0.0) {
        const double p = HPEN_RS(row, ISRC);
        env.ENVHPMIN = std::min(env.ENVHPMIN, p);
        env.ENVHPMAX = std::max(env.ENVHPMAX, p);
        env.ENVHPTMIN = std::min(env.ENVHPTMIN, p - ZRECBASE);
        env.ENVHPTMAX = std::max(env.ENVHPTMAX, p - ZRECBASE);
    }
}

void MOLES_NOX(Envelope& env, double lateral, double alongwind) {
    AreaExtent e;
    const double q = PVMRM_POSITION(e);
    // The test is on position alone: a source too weak for MAJOR_CONT still adds its emission when
    // it lies inside. An envelope from -20 to 30 with a tolerance of 0.5 takes sources from -20.5
    // to 30.5.
    if (YDIST < env.ENVYMIN - lateral || YDIST > env.ENVYMAX + lateral) return;
    if (XDIST < env.ENVXMIN - alongwind || XDIST > env.ENVXMAX + alongwind) return;
    env.QSUM += q;
    env.NO2SUM += NO2_RATIO(ISRC) * q;
}

void PVMRM_CALC(std::string_view group) {
    // Any other group name selects the pass over every source.
    const Pass pass = text_eq(group, "NAAQSRC")   ? Pass::Naaqs
                      : text_eq(group, "ALLBASE") ? Pass::Base
                                                  : Pass::All;
    for (IRLOOP = 1; IRLOOP <= NRECPROC; ++IRLOOP) {
        IREC = RECLIST(IRLOOP);
        const int row = RECLOCAL(IREC);
        double maxchi = 0.0;
        const int d = dominant(pass, row, maxchi);
        // No plume reaches the receptor at ground level: its other output
        // types may still hold values, taken as converted in full.
        if (d == 0 || !(maxchi > 0.0)) {
            hand_over(pass, row, NO2EQUIL);
            for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = KORVAL(t) = 0.0;
            continue;
        }

        const double fopt = FOPT_RS(row, d);
        const double u = UEFF_RS(row, d);
        Envelope env;
        // Every position for this receptor is measured in the dominant source's frame, so it must
        // be in place before MAJOR_CONT runs.
        SINWD = FVSIN_SRC(d);
        COSWD = FVCOS_SRC(d);
        for (ISRC = 1; ISRC <= NUMSRC; ++ISRC)
            if (candidate(pass, ISRC)) MAJOR_CONT(env, maxchi);

        // Spans of plume height and of height above the receptor are weighted by fopt: 20 m and 15
        // m at fopt = 0.25 give 15 + 3.75 = 18.75 m.
        const double bvert =
            (env.ENVHMAX - env.ENVHMIN) * (1.0 - fopt) + (env.ENVHTMAX - env.ENVHTMIN) * fopt;
        // The dominant source is itself a contributor, so its penetrated part has already set
        // these limits when this case is taken.
        const double bvert3 = CONVFLG && PENFRAC_SRC(d) > 0.0
                                  ? (env.ENVHPTMAX - env.ENVHPTMIN) * fopt +
                                        (env.ENVHPMAX - env.ENVHPMIN) * (1.0 - fopt)
                                  : 0.0;
        const double bhoriz = env.ENVYMAX > env.ENVYMIN ? env.ENVYMAX - env.ENVYMIN : 0.0;

        // The dominant plume.
        ISRC = d;
        AreaExtent e;
        const double qdom = PVMRM_POSITION(e);
        double distdom = 0.0;
        double width = 0.0;
        if (area_type(SRCTYP(d))) {
            distdom = e.xmaxvert;
            width = e.awidth;
        } else {
            distdom = std::sqrt(XDIST * XDIST + YDIST * YDIST);
        }
        double voldom = PLUME_VOL(distdom, d, 0.0, 0.0, width);
        // A single point source spans no height or width, so the merged plume is then the dominant
        // one.
        double volsum =
            bvert > 0.0 || bhoriz > 0.0 ? PLUME_VOL(distdom, d, bvert, bvert3, bhoriz) : voldom;
        // The frame is set again after the volume calls, because MOLES_NOX must measure in the
        // frame the envelope was built in.
        SINWD = FVSIN_SRC(d);
        COSWD = FVCOS_SRC(d);

        const double h = ZS(d) + HCEN_RS(row, d);
        const double factor = no2::standard_conditions_factor(h, grid_value(GPPT, h));
        voldom *= factor;
        volsum *= factor;
        const double o3dom = no2::ozone_moles(voldom, O3CONC);
        const double o3sum = no2::ozone_moles(volsum, O3CONC);
        const double noxdom = no2::nox_moles(qdom, distdom, u);

        // The floor of 0.1 m keeps the dominant source inside an envelope of zero width despite
        // rounding; a width of 50 m gives 0.5 m.
        const double lateral = std::max(0.1, 0.01 * (env.ENVYMAX - env.ENVYMIN));
        const double alongwind = std::max(0.1, 0.01 * (env.ENVXMAX - env.ENVXMIN));
        for (ISRC = 1; ISRC <= NUMSRC; ++ISRC)
            if (candidate(pass, ISRC)) MOLES_NOX(env, lateral, alongwind);
        // QSUM divides below, both in the merged ratio and in the in-stack share. The break also
        // ends the remaining receptors.
        if (env.QSUM == 0.0) {
            no_volume_error();
            break;
        }
        const double noxsum = no2::nox_moles(env.QSUM, distdom, u);

        const double r1 = o3dom / noxdom;
        const double r2 = o3sum / noxsum;
        // The merged in-stack ratio is weighted by emission: 10 g/s at 0.1 and 30 g/s at 0.5 give
        // 16 / 40 = 0.4.
        const double frac =
            no2::pvmrm_fraction(r1, r2, NO2_RATIO(d), env.NO2SUM / env.QSUM, NO2EQUIL);

        if (PVMRMDBG) {
            no2::DebugLine l;
            l.dominant = no2::debug_shows_dominant(r1, r2);
            l.kurdat = KURDAT;
            l.irec = IREC;
            l.srcid = SRCID(d);
            l.distdom = distdom;
            l.maxchi = maxchi;
            l.numcont = env.NUMCONT;
            l.o3conc = O3CONC;
            // Moles and volume follow the plume shown, whereas the two widths always describe the
            // merged one.
            l.o3moles = l.dominant ? o3dom : o3sum;
            l.noxmoles = l.dominant ? noxdom : noxsum;
            l.bhoriz = bhoriz;
            l.bvert = bvert;
            l.volume = l.dominant ? voldom : volsum;
            l.no2frac = frac;
            unit(UNIT_PVMRMDBG).write(no2::debug_line(l));
        }

        // One fraction converts the values of all candidates, including those outside the
        // envelope.
        hand_over(pass, row, frac);
        for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = KORVAL(t) = 0.0;
    }
}

}  // namespace korvan
