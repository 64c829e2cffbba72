// Terrain, meander, lateral and decay terms of the plume calculations.
#include "calc/calc2_terms.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"
#include "state/model_constants.h"
#include "met/gridsearch.h"

namespace korvan::terms {
namespace {

constexpr double GRAV = 9.80616;

// The balance within the layer below level L, where the wind is linear in
// height: kinetic term minus stability term at height z. Negative at the
// layer's lower end, at least 0 at its upper end ZU.
struct LayerBalance {
    double ZU, UU, A, N2, HTOP, SL;
    double operator()(double z) const {
        const double u = UU + A * (z - ZU);
        return 0.5 * u * u - (SL + N2 * (HTOP * (ZU - z) - 0.5 * (ZU * ZU - z * z)));
    }
};

// Root of the balance between zl and the layer top by bisection; used only
// where the closed form has no finite real value.
double bisect_balance(const LayerBalance& f, double zl) {
    double lo = zl;
    double hi = f.ZU;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (f(mid) < 0.0) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace

double CRITDS(const CritdsIn& in, const TerrainProfiles& p) {
    if (in.FLATSRC) return 0.0;
    const double HTOP = std::min(in.RECZHILL - in.ZS, in.RECZELEV + in.HEARG - in.ZS);
    if (!(in.STABLE && in.ELEV && HTOP > 0.0)) return 0.0;

    int J = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, HTOP, J);
    double UT = 0.0;
    double PTT = 0.0;
    double TGT = 0.0;
    GINTRP(GLEVHT(J), p.GPWS(J), GLEVHT(J + 1), p.GPWS(J + 1), HTOP, UT);
    GINTRP(GLEVHT(J), p.GPPT(J), GLEVHT(J + 1), p.GPPT(J + 1), HTOP, PTT);
    GINTRP(GLEVHT(J), p.GPTG(J), GLEVHT(J + 1), p.GPTG(J + 1), HTOP, TGT);

    // Walk down from HTOP (level J + 1), accumulating the stability term
    // S = integral of N^2 (HTOP - z) dz from the level up to HTOP, until the
    // kinetic term 0.5 u^2 of a level falls short of it. HTOP itself always
    // qualifies (S = 0 there).
    double zu = HTOP;
    double uu = UT;
    double tgu = TGT;
    double ptu = PTT;
    double su = 0.0;
    for (int i = J; i >= 1; --i) {
        const double zl = GLEVHT(i);
        const double n2 = GRAV * (0.5 * (p.GPTG(i) + tgu)) / (0.5 * (p.GPPT(i) + ptu));
        const double si = su + n2 * (HTOP - 0.5 * (zl + zu)) * (zu - zl);
        const double ei = 0.5 * p.GPWS(i) * p.GPWS(i);
        if (ei < si) {
            // The balance lies between level i and the level above it (L).
            const double a = (uu - p.GPWS(i)) / (zu - zl);
            const double EL = 0.5 * uu * uu;
            const double C = 0.5 * (n2 - a * a);
            const double B = a * a * zu - a * uu - n2 * HTOP;
            const double D = -0.5 * (a * a + n2) * zu * zu + (a * uu + n2 * HTOP) * zu - EL + su;
            double Q = B * B - 4.0 * C * D;
            if (Q < 0.0 && Q > -0.001 * B * B) Q = 0.0;
            if (Q >= 0.0) {
                // The root (-B - sqrt(Q)) / (2C). With B < 0 it is taken in its
                // equal form 2D / (-B + sqrt(Q)), which has no cancellation and
                // stays finite as C goes to 0 (shear equal to N: the balance is
                // linear in height). B >= 0 occurs only with C < 0.
                const double h =
                    B < 0.0 ? 2.0 * D / (-B + std::sqrt(Q)) : (-B - std::sqrt(Q)) / (2.0 * C);
                if (std::isfinite(h)) return h;
            }
            // A discriminant lost to rounding: the balance still changes sign
            // within the layer, so find it there.
            return bisect_balance({zu, uu, a, n2, HTOP, su}, zl);
        }
        zu = zl;
        uu = p.GPWS(i);
        tgu = p.GPTG(i);
        ptu = p.GPPT(i);
        su = si;
    }
    // Every level down to the ground clears the top.
    return 0.0;
}

double ERFX(double x) {
    if (x > 4.0) return 1.0;
    if (x < -4.0) return -1.0;
    const double a = std::abs(x);
    if (a < 1.0e-10) return 0.0;
    const double b =
        1.0 +
        a * (0.0705230784 +
             a * (0.0422820123 +
                  a * (0.0092705272 + a * (0.0001520143 + a * (0.0002765672 + a * 4.30638e-5)))));
    return std::copysign(1.0 - std::pow(b, -16.0), x);
}

Pfract limit_phee(double PHEE) {
    if (PHEE > 1.01) return {1.0, true};
    return {PHEE, false};
}

Pfract PFRACT(double HEARG, bool STABLE, double HCRIT, double ZREFSTB, double SZTOT) {
    if (!(STABLE && HCRIT > 0.0)) return {0.0, false};
    const double HT = std::min(ZREFSTB, HCRIT);
    const double R = CSQRT2 * SZTOT;
    const double H = HEARG;
    const double A = ERFX((HT - H) / R) + ERFX((HT + H) / R);
    // Images in the ground and the reflecting height.
    double sum = 0.0;
    for (int i = 1; i <= 100; ++i) {
        const double T = 2.0 * i * ZREFSTB;
        const double M = ERFX((HT + T - H) / R) + ERFX((HT + T + H) / R) + ERFX((HT - T - H) / R) +
                         ERFX((HT - T + H) / R);
        sum += M;
        if (std::abs(M) <= 1.0e-6 * std::abs(sum)) break;
    }
    return limit_phee(0.5 * (A + sum));
}

double FTERM(double PHEE) {
    return 0.5 * (1.0 + PHEE);
}

Meander MEANDR(double UEF, double SVEF, double DISTR, bool LOWWIND2, double FRANMAX) {
    Meander m{};
    m.TRAN = LOWWIND2 ? 43200.0 : 86400.0;
    m.TOTKIN = UEF * UEF;
    const double SIGRAN0 = 2.0 * SVEF * SVEF;
    const double diff = UEF * UEF - 2.0 * SVEF * SVEF;
    m.UMEAN = diff >= 0.01 ? std::sqrt(diff) : 0.1;
    m.TTRAV = LOWWIND2 ? DISTR / m.UMEAN : DISTR / UEF;
    m.SIGRAN = SIGRAN0 + m.UMEAN * m.UMEAN * (1.0 - std::exp(-m.TTRAV / m.TRAN));
    m.FRAN = std::min(1.0, m.SIGRAN / m.TOTKIN);
    if (LOWWIND2) m.FRAN = std::min(m.FRAN, FRANMAX);
    return m;
}

double FYPLM(double SY, double YDIST) {
    const double E = -YDIST * YDIST / (2.0 * SY * SY);
    return E > EXPFLOOR ? std::exp(E) / (CSQRT2PI * SY) : 0.0;
}

double FYPAN(double DISTR) {
    return 1.0 / (C2PI * DISTR);
}

Decay DECAY(const DecayIn& in) {
    Decay d{1.0, in.DCAYCOEF};
    if (in.DFAULT) {
        d.DCAYCOEF =
            in.URBANOPT && text_eq(in.POLLUTID, "SO2") && in.URBFLAG == 'Y' ? 4.81e-5 : 0.0;
    }
    if (d.DCAYCOEF > 0.0) {
        const double U = in.STABLE || in.HS >= in.ZI ? in.UEFF : in.UEFFD;
        d.DECAYF = std::exp(std::max(EXPFLOOR, -d.DCAYCOEF * in.XARG / U));
    }
    return d;
}

}  // namespace korvan::terms
