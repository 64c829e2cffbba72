// Wet scavenging coefficients of the current source for the hour.
#include "calc/scavrat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "state/current_source.h"
#include "state/deposition_hour.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/point_plume.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace scav {

namespace {

// Turns the hour's rain rate into wet removal terms for the current source. SCAVRAT takes the gas
// path when the source has no particle categories and the particle path otherwise. The formulas in
// namespace scav work only on their arguments, and the functions around them move values between
// those formulas and the shared hour state. gas_wet_term reads what the gas path stored, so
// SCAVRAT must have run for the same source and hour before it.
constexpr double GAS_CONSTANT = 8.3145;  // J/(mol K)

}  // namespace

double drop_radius(double p) {
    return std::pow(p, 0.232) / 18.11;
}

double drop_velocity(double p) {
    return 3.75 * std::pow(p, 0.111);
}

// The factor jumps between steps: 0.5 mm/h gives a radius of 0.047 cm and 2.6, while 1 mm/h gives
// 0.055 cm and 20.
double ventilation_factor(double a) {
    if (a < 0.01) return 1.0;
    if (a <= 0.05) return 2.6;
    return 20.0;
}

Gas gas(const GasInput& g) {
    const double p = g.p;
    const double t = g.ta;
    const double h = g.henry;
    const double a = drop_radius(p);
    const double w = std::pow(p, 0.889) / 13.28;
    const double f = ventilation_factor(a);
    Gas r;
    r.gscavh = 1.0 + w * GAS_CONSTANT * t / (1.0e6 * h);
    const double tfall = g.zsubp / drop_velocity(p);
    const double teq = (0.17 * a * a / (f * 30000.0 * g.pdiffw) +
                        GAS_CONSTANT * a * a * t / ((80.0 * a + 1.0) * 30000.0 * g.pdiff * h) +
                        33.258 * a * t / (1500.0 * h)) /
                       r.gscavh;
    // Below the cap this fraction grows in proportion to zsubp, which cancels the zsubp in the
    // divisor of gscvrt; once it reaches 1, a deeper layer lowers the rate. zsubp must be above 0.
    r.gscavf = std::min(1.0, tfall / teq);
    r.gscvrt = p * GAS_CONSTANT * t * r.gscavf / (r.gscavh * 3600000.0 * h * g.zsubp);
    return r;
}

Particle particle(const ParticleInput& c, const Rain& rain) {
    const double p = rain.p;
    const double ut = drop_velocity(p);
    const double a = drop_radius(p);
    const double re = ut * 0.01 * a / rain.vair;
    const double lre = std::log(1.0 + re);
    const double scrit = (1.2 + lre / 12.0) / (1.0 + lre);
    const double sc = c.schmidt;
    const double phi = c.diam_um * 1.0e-6 / (0.02 * a);
    const double st = (ut - c.vgrav) * c.tstop / (0.01 * a);
    // The zero below scrit keeps pow(t, 1.5) from taking a negative base, which would give NaN.
    // Above it the term climbs towards 1 and passes 0.5 at st = scrit + 2/3.
    const double t = st < scrit ? 0.0 : (st - scrit) / (st - scrit + 2.0 * ONETHIRD);
    const double e =
        4.0 / (sc * re) *
            (1.0 + 0.4 * std::sqrt(re) * std::pow(sc, ONETHIRD) + 0.16 * std::sqrt(sc * re)) +
        4.0 * phi * (0.0181 + (1.0 + 2.0 * std::sqrt(re)) * phi) +
        std::sqrt(1.0 / c.dens) * std::pow(t, 1.5);
    Particle r;
    r.colleff = std::min(1.0, e);
    // 72000 a is 3600000 (mm/h to m/s) times the drop diameter 0.02 a in metres.
    r.pscvrt = 1.5 * p * r.colleff / (72000.0 * a);
    r.washout = 1.5 * rain.zsubp * r.colleff / (0.02 * a);
    return r;
}

}  // namespace scav

namespace {

// Debug output is written on the root only, and not while stored hours are
// replayed (by whichever process holds the receptor).
bool debugging() {
    return (DBGMODEL || DEPOSDBG) && !REPLAYHR;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.8g", v);
    return buf;
}

std::string number(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %d", v);
    return buf;
}

// A free-format record of one category value per particle category.
std::string category_record(std::string_view label, const Array<double>& values) {
    std::string line = " " + std::string(label);
    for (int i = 1; i <= NPD_CUR; ++i) line += number(values(i));
    return line;
}

void debug_inputs() {
    FileUnit& out = unit(UNIT_OUT);
    out.write("");
    out.write(" SUBR. SCAVRAT -- Inputs");
    out.write(" IPCODE               = " + number(IPCODE));
    out.write(" PRATE (mm/hr)        = " + number(PRATE));
    out.write(" TA (deg K)           = " + number(TA));
    out.write(" NPD                  = " + number(NPD_CUR));
    out.write("");
}

void debug_results() {
    FileUnit& out = unit(UNIT_OUT);
    out.write(" SUBR. SCAVRAT -- Results");
    if (NPD_CUR == 0) {
        out.write(" GSCVRT (1/s)= " + number(GSCVRT));
    } else {
        out.write(category_record("PSCVRT (1/s)= ", PSCVRT));
        out.write(category_record("COLL. EFF.  = ", PCOLLEFF));
        out.write(category_record("WASHOUT COEF= ", PWASHOUT));
    }
    out.write("");
}

void gas_scavenging() {
    // Cleared first so that both early returns leave a zero rate, which gas_wet_term takes as the
    // sign not to use GSCAVF and GSCAVH from an earlier hour.
    GSCVRT = 0.0;
    if (!(PRATE > 0.0)) return;  // GSCAVF and GSCAVH keep their values
    // A source without gas properties (possible only when its scavenging is
    // never used) is not scavenged.
    if (!(HENRY(ISRC) > 0.0 && PDIFF(ISRC) > 0.0 && PDIFFW(ISRC) > 0.0)) return;
    const scav::Gas g = scav::gas({PRATE, TA, HENRY(ISRC), PDIFF(ISRC), PDIFFW(ISRC), ZSUBP});
    GSCVRT = g.gscvrt;
    GSCAVF = g.gscavf;
    GSCAVH = g.gscavh;
}

void particle_scavenging() {
    if (!(PRATE > 0.0)) {
        // A dry hour clears the whole arrays, whereas a wet hour writes only categories 1 to
        // NPD_CUR.
        PSCVRT.fill(0.0);
        PWASHOUT.fill(0.0);
        PCOLLEFF.fill(0.0);
        return;
    }
    const scav::Rain rain{PRATE, VAIRHR, ZSUBP};
    for (int i = 1; i <= NPD_CUR; ++i) {
        // The values fill ParticleInput by position and are all doubles, so a changed field order
        // would still compile and give wrong results.
        const scav::Particle s = scav::particle(
            {CATDIAM(i), CATGRAV(i), CATSTOP(i), CATDENS(i), SCHMIDT(i)}, rain);
        PSCVRT(i) = s.pscvrt;
        PCOLLEFF(i) = s.colleff;
        PWASHOUT(i) = s.washout;
    }
}

}  // namespace

double gas_wet_term(double ADJ) {
    if (!(GSCVRT > 0.0)) return 0.0;
    // The constants are those of gscvrt scaled by 1.0e6 above and below the line: 8.3145e6 /
    // 3.6e12 = 8.3145 / 3600000.
    return 8.3145e6 * GSCAVF * TA * ADJ * PRATE /
           (3.6e12 * ZSUBP * HENRY(ISRC) * GSCAVH);
}

void SCAVRAT() {
    const bool dbg = debugging();
    if (dbg) debug_inputs();
    if (NPD_CUR < 1) {
        gas_scavenging();
    } else {
        particle_scavenging();
    }
    if (dbg) debug_results();
}

}  // namespace korvan
