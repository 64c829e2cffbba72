// Stack fluxes and plume rise of point sources.
#include "calc/prise.h"

#include <algorithm>
#include <cmath>

#include "common/last_call.h"
#include "common/text.h"
#include "state/model_constants.h"
#include "met/gridsearch.h"

namespace korvan::prise {
namespace {

// Turns stack parameters and meteorology into buoyancy and momentum fluxes, a release height and a
// plume rise. FLUXES and HSPRIM give FB, FM and the release height, DISTF derives the final rise
// and its distance from them, and DELTAH takes both to find the rise at one distance. Stable rise
// runs through SBLRIS, repeated with meteorology from rise_met_at; the direct rise comes from
// CBLPRD, which holds a static memory of its last call. DISTF and DELTAH choose the stable or
// convective branch by the same test.
constexpr double FLUX_FLOOR = 1.0e-10;
constexpr double BV_FLOOR = 1.0e-10;

// Brunt-Vaisala frequency for a gradient tg (K/m) at potential temperature pt
// (K). A gradient at or below 0 gives the floor rather than the square root
// of a negative number.
double bv_frequency(double tg, double pt) {
    // The negated test also sends a NaN gradient to the floor.
    if (!(tg > 0.0)) return BV_FLOOR;
    return std::max(std::sqrt(GRAV * tg / pt), BV_FLOOR);
}

// Distance to final rise of a plume in neutral or convective air, 3.5 x*.
double neutral_final_distance(double FB) {
    // The two fits do not quite meet: at FB = 55 the upper one gives about 591 m, where the lower
    // one would give about 600 m.
    return FB >= 55.0 ? 119.0 * std::pow(FB, 0.4) : 49.0 * std::pow(FB, 0.625);
}

}  // namespace

Fluxes FLUXES(double TS, double VS, double DS, double TA, std::string_view SRCTYP) {
    // A stored -20 with TA = 290 becomes 310 K.
    if (TS < 0.0) TS = std::abs(TS) + TA;
    // An exit colder than the air is raised to TA, so the buoyancy flux cannot turn negative.
    TS = std::max(TA, TS);
    Fluxes f{};
    f.TS = TS;
    f.FB = GRAV * VS * DS * DS * (TS - TA) / (4.0 * TS);
    if (text_eq(SRCTYP, "POINTCAP") || text_eq(SRCTYP, "POINTHOR")) {
        // Same volume flux through an exit of 0.001 m/s: VS DS^2 = 0.001 DSEQ^2.
        const double DSEQ = DS * std::sqrt(VS / 0.001);
        // With VS = 10 and DS = 2, DSEQ is 200 and the factor before TA / (4 TS) is 0.04, against
        // 400 for an open stack.
        f.FM = 0.001 * 0.001 * DSEQ * DSEQ * TA / (4.0 * TS);
        f.VSTIP = 0.001;
    } else {
        f.FM = VS * VS * DS * DS * TA / (4.0 * TS);
        f.VSTIP = VS;
    }
    // SBLRIS divides by FB, so a flux of exactly 0 must not leave here.
    f.FB = std::max(f.FB, FLUX_FLOOR);
    f.FM = std::max(f.FM, FLUX_FLOOR);
    return f;
}

double HSPRIM(double US, double VS, double HS, double DS) {
    // With US = 10, VS = 5, DS = 2 and HS = 50 the release drops by 2 * 2 * (1.5 - 0.5) = 4 m to
    // 46 m. A calm US of 0 fails the test for VS >= 0, so VS / US is not evaluated.
    const double h = VS < 1.5 * US ? HS - 2.0 * DS * (1.5 - VS / US) : HS;
    return std::max(h, 0.0);
}

RiseMet stack_rise_met(double USCAL, double DTHDZ, double PTSTK) {
    RiseMet m{};
    m.URISE = USCAL;
    m.TGRISE = DTHDZ;
    m.BVFREQ = bv_frequency(DTHDZ, PTSTK);
    m.BVFRISE = 0.7 * m.BVFREQ;
    return m;
}

RiseMet rise_met_at(double ZPLM, double USCAL, double DTHDZ, double PTSTK, const RiseProfiles& p,
                    const WindOptions& o) {
    int j = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, ZPLM, j);
    // A plume height is never below ground; should one be, extrapolate from
    // the first interval instead of reading outside the grid.
    j = std::max(j, 1);
    const double z1 = GLEVHT(j);
    const double z2 = GLEVHT(j + 1);
    double sv0 = 0.0;
    double u = 0.0;
    double tg = 0.0;
    double pt = 0.0;
    GINTRP(z1, p.GPSV(j), z2, p.GPSV(j + 1), ZPLM, sv0);
    GINTRP(z1, p.GPWS(j), z2, p.GPWS(j + 1), ZPLM, u);
    GINTRP(z1, p.GPTG(j), z2, p.GPTG(j + 1), ZPLM, tg);
    GINTRP(z1, p.GPPT(j), z2, p.GPPT(j + 1), ZPLM, pt);

    // The floor uses the interpolated speed before it is adjusted below, so this line must stay
    // ahead of the branches.
    const double sv = std::max(sv0, std::max(o.SVMIN, 0.05 * u));
    if (o.VECTORWS && (o.LOWWIND1 || o.LOWWIND2)) {
        // The low-wind options combine the unfloored sv0 with the speed and then apply WSMIN; the
        // plain vector wind takes the floored sv instead.
        u = std::max(std::sqrt(2.0 * sv0 * sv0 + u * u), o.WSMIN);
    } else if (o.VECTORWS) {
        u = std::sqrt(2.0 * sv * sv + u * u);
    } else {
        u = std::max(u, o.WSMIN);
    }

    RiseMet m{};
    m.URISE = 0.5 * (u + USCAL);
    m.TGRISE = 0.5 * (DTHDZ + tg);
    // The frequency comes from the averaged gradient and temperature, not from averaged
    // frequencies. Gradients of 0.02 and -0.02 cancel and give the floor.
    m.BVFREQ = bv_frequency(m.TGRISE, 0.5 * (pt + PTSTK));
    m.BVFRISE = 0.7 * m.BVFREQ;
    return m;
}

bool rise_converged(double DHOLD, double DHNEW) {
    // The change is measured against the new value: 100 to 101 converges (0.0099), 100 to 99 does
    // not (0.0101).
    return DHNEW == DHOLD || std::abs((DHOLD - DHNEW) / DHNEW) < 0.01;
}

double CBLPRD(double X, double FB, double FM, double URISE) {
    // The plume's centroid and its rise take it at the same distance in turn.
    static LastCall<4> last;
    // The braces list the four values that the formula reads; a further input to the formula would
    // have to join them.
    return last({X, FB, FM, URISE}, [&] {
        return std::pow(3.0 * FM * X / (0.36 * URISE * URISE) +
                            3.0 * FB * X * X / (0.72 * URISE * URISE * URISE),
                        ONETHIRD);
    });
}

Penetration PENFCT(double FB, double PTZI, double PTGRADZI, double URISE, double ZI, double HSTIP) {
    Penetration p{};
    // The depth enters as a cube, so HSTIP must lie below ZI: equal heights would divide by zero.
    const double d = ZI - HSTIP;
    p.BUOYRATIO = FB / ((GRAV / PTZI) * PTGRADZI * URISE * d * d * d);
    // A vanishing buoyancy ratio gives about 2/3, where penetration begins; a ratio near 0.438
    // gives 2, where it is complete.
    p.EQRATIO = std::cbrt(17.576 * p.BUOYRATIO + 0.296296);
    p.PENFRAC = penetrated_fraction(p.EQRATIO);
    return p;
}

double penetrated_fraction(double EQRATIO) {
    if (EQRATIO < 2.0 / 3.0) return 0.0;
    if (EQRATIO > 2.0) return 1.0;
    // Meets both limits without a jump: 0 at 2/3 and 1 at 2, with 0.5 at a ratio of 1.
    return 1.5 - 1.0 / EQRATIO;
}

double CBLPR3(double PENFRAC, double EQRATIO, double ZI, double HSTIP) {
    // The exact comparison works because penetrated_fraction returns the literal 1.0 above 2. The
    // two formulas agree at a ratio of 2, so the rise does not jump there.
    if (PENFRAC != 1.0) return (0.75 * EQRATIO + 0.5) * (ZI - HSTIP);
    return EQRATIO * (ZI - HSTIP);
}

double SBLRIS(double X, double FB, double FM, double URISE, double BVFREQ, double BVFRISE,
              double DHFINAL) {
    // XL is where the sine and cosine expression below peaks. Holding XS there keeps the rise at
    // its maximum instead of letting the plume sink again farther downwind.
    const double XL = std::atan2(FM * BVFRISE, -FB) * URISE / BVFRISE;
    const double XS = std::min(X, XL);
    const double A = BVFRISE * XS / URISE;
    const double R = 2.66 * std::pow((FB / (URISE * BVFREQ * BVFREQ)) *
                                         ((FM * BVFRISE / FB) * std::sin(A) + 1.0 - std::cos(A)),
                                     ONETHIRD);
    return std::min(R, DHFINAL);
}

FinalRise DISTF(const DistfIn& in) {
    FinalRise out{};
    const double U = in.met.URISE;
    if (in.STABLE || in.HS >= in.ZI) {
        const double N = in.met.BVFREQ;
        // Same expression as XL in SBLRIS, so the final distance is where the stable rise formula
        // peaks.
        out.XFINAL = std::atan2(in.FM * in.met.BVFRISE, -in.FB) * U / in.met.BVFRISE;
        // Stable limit.
        const double R1 = 2.66 * std::pow(in.FB / (U * N * N), ONETHIRD);
        // Neutral limit near the surface (a zero friction velocity leaves it unbounded).
        const double L = in.FB / (U * in.FRICVEL * in.FRICVEL);
        const double R2 = 1.2 * std::pow(L, 0.6) * std::pow(in.HSTIP + 1.2 * L, 0.4);
        double R = std::min(R1, R2);
        // Neutral rise at its final distance.
        out.RISEDIR = CBLPRD(neutral_final_distance(in.FB), in.FB, in.FM, U);
        R = std::min(R, out.RISEDIR);
        // Calm stable limit.
        const double R3 = 4.0 * std::pow(in.FB, 0.25) / std::pow(N * N, 0.375);
        R = std::min(R, R3);
        // With ZI = 100 and HSTIP = 110 the rise is held to 15 m.
        if (in.URBLAYON) R = in.HSTIP < 1.25 * in.ZI ? std::min(R, 1.25 * in.ZI - in.HSTIP) : 0.0;
        out.DHFINAL = R;
    } else {
        out.XFINAL = neutral_final_distance(in.FB);
        out.RISEDIR = CBLPRD(out.XFINAL, in.FB, in.FM, U);
        out.DHFINAL = out.RISEDIR;
    }
    return out;
}

Deltah DELTAH(const DeltahIn& in, const RiseProfiles& p, const WindOptions& o) {
    Deltah out{};
    out.rise = in.rise;
    out.met = in.met;
    out.passes = 0;
    out.converged = true;

    // Must stay the same test as in DISTF, since DHFINAL and XFINAL come from the branch chosen
    // there.
    if (!(in.STABLE || in.HS >= in.ZI)) {
        // Convective hour, release below ZI.
        const double U = in.met.URISE;
        out.rise.RISEDIR = CBLPRD(in.X, in.FB, in.FM, U);
        // With HSTIP below ZI this is positive, so the indirect term is 0 at X = 0 rather than
        // 0/0.
        const double d = 0.4 * (in.ZI - in.HSTIP);
        out.rise.RISEIND = std::sqrt(2.0 * in.FB * in.ZI /
                                     (1.4 * U *
                                      (d * d + 0.08720306760659283 * in.CONVVEL * in.CONVVEL *
                                                   in.X * in.X / (U * U)))) *
                           in.X / U;
        out.rise.RISEPEN = in.PENFRAC > 0.0 ? CBLPR3(in.PENFRAC, in.EQRATIO, in.ZI, in.HSTIP) : 0.0;
        out.RISEITER = out.rise.RISESTB;
        return out;
    }

    if (in.X >= in.XFINAL) {
        out.rise.RISESTB = in.DHFINAL;
        out.RISEITER = in.DHFINAL;
        return out;
    }

    // The first estimate uses the rise meteorology passed in; the loop then replaces it with
    // values at the mid-height of each estimate.
    double r = SBLRIS(in.X, in.FB, in.FM, in.met.URISE, in.met.BVFREQ, in.met.BVFRISE, in.DHFINAL);
    for (;;) {
        const double dhold = r;
        const double zplm = in.HSTIP + 0.5 * dhold;
        const RiseMet m = rise_met_at(zplm, in.USCAL, in.DTHDZ, in.PTSTK, p, o);
        r = SBLRIS(in.X, in.FB, in.FM, m.URISE, m.BVFREQ, m.BVFRISE, in.DHFINAL);
        out.pass[static_cast<std::size_t>(out.passes)] = {dhold, r, zplm, m.URISE, m.TGRISE};
        ++out.passes;
        if (rise_converged(dhold, r)) break;
        // Five is also the length of out.pass, so a higher limit needs a longer array.
        if (out.passes == 5) {
            r = 0.5 * (dhold + r);
            out.converged = false;
            break;
        }
    }
    out.RISEITER = r;
    // The last pass holds mid-height averages; the record handed back returns to stack-height
    // values.
    out.met = stack_rise_met(in.USCAL, in.DTHDZ, in.PTSTK);
    out.rise.RISEDIR = CBLPRD(in.X, in.FB, in.FM, in.USCAL);
    out.rise.RISESTB = std::min(r, std::min(out.rise.RISEDIR, in.DHFINAL));
    return out;
}

}  // namespace korvan::prise
