// Building downwash: wake scales, wake and cavity dimensions, position codes
// and the blending weight.
#include "calc/prime.h"

#include <algorithm>
#include <cmath>

#include "state/model_constants.h"

namespace korvan {

void NUMPR1() {}
void PRIME1() {}

namespace prime {

// The scales come back all zero except HR, which keeps HRPREV, when either dimension is missing.
// HB is then zero too, so a later test on HB alone also catches a building without width.
WakeScales WAKE_SCALES(double HB, double WB, double LB, double HRPREV) {
    WakeScales s{0.0, 0.0, HRPREV, 0.0, 0.0};
    // Without height or width there is no wake; a zero width would otherwise
    // give a zero scale length that the wake formulas divide by.
    if (!(HB > 0.0) || !(WB > 0.0)) return s;
    s.HB = HB;
    const double RW = WB / HB;
    // Each side is capped at eight times the other, which limits RSCALE to twice the smaller one.
    // With HB 100 and WB 10, HH is 80, WW is 10 and RSCALE is 20.
    const double HH = std::min(HB, 8.0 * WB);
    const double WW = std::min(WB, 8.0 * HH);
    s.RSCALE = std::pow(std::min(HH, WW), 2.0 / 3.0) * std::pow(std::max(HH, WW), 1.0 / 3.0);
    s.LC = 0.9 * s.RSCALE;
    // The exponent falls linearly from 0.3 at RW 1 to zero at RW 0.33. For narrower buildings it
    // stays zero, so LB no longer affects LR.
    const double EXPN = RW >= 1.0 ? 0.3 : std::max(0.0, 0.3 * (RW - 0.33) / 0.67);
    const double RL = std::clamp(LB / HB, 0.3, 3.0);
    s.LR = 1.8 * WB / (std::pow(RL, EXPN) * (1.0 + 0.24 * RW));
    s.HR = HB + 0.22 * s.RSCALE;
    return s;
}

void WAKE_INI(WakeData& w, double HB, double WB, double LB, double XADJ, double YADJ,
              double UBLDG, double USTACK) {
    w.WB = WB;
    w.LB = LB;
    w.XADJ = XADJ;
    w.YADJ = YADJ;
    w.UBLDG = UBLDG;
    w.USTACK = USTACK;
    // w.HR must be read here before it is overwritten below, because a source without a building
    // keeps the earlier value.
    const WakeScales s = WAKE_SCALES(HB, WB, LB, w.HR);
    w.HB = s.HB;
    w.RSCALE = s.RSCALE;
    w.HR = s.HR;
    w.LR = s.LR;
    w.LC = s.LC;
    w.NWAK = 1;
    w.XWAK(1) = w.SZWAK(1) = w.SYWAK(1) = w.DRWAK(1) = 0.0;
}

// Height starts from HB at the upwind face and grows with the cube root of distance. With R 10, HB
// 12 and x 70, hr is 1 and HWAKE is 12 times the cube root of 8, or 24.
WakeDim WAKE_DIM(double x, double HB, double WB, double R) {
    if (!(R > 0.0) || !(x / R > 0.0)) return {0.0, 0.0};
    const double xr = x / R;
    const double hr = HB / (1.2 * R);
    return {1.2 * R * std::pow(hr * hr * hr + xr, ONETHIRD),
            0.5 * WB + (R / 3.0) * std::pow(xr, ONETHIRD)};
}

CavityDim CAVITY_HT(const WakeData& w, double x) {
    const double R = w.RSCALE;
    const double XE = w.LB + w.LR;
    if (!(R > 0.0) || x < 0.0 || x >= XE) return {0.0, 0.0};
    CavityDim c{};
    // The half-width is 0.5 WB at x = 0, peaks at y0 where x = R, then closes as an ellipse to
    // zero at XE. The second branch implies XE > R, so its divisor is positive.
    const double y0 = 0.5 * w.WB + R / 3.0;
    if (x <= R) {
        c.YCAV = y0 - (x - R) * (x - R) / (3.0 * R);
    } else {
        const double f = (x - R) / (XE - R);
        c.YCAV = y0 * std::sqrt(1.0 - f * f);
    }
    // A building longer than LC keeps the cavity at roof height as far as its lee face. Over a
    // shorter one the height rises from HB to HR at half of R, then falls to zero at XE.
    if (w.LB > w.LC) {
        if (x <= w.LB) {
            c.ZCAV = w.HB;
        } else {
            const double f = (x - w.LB) / w.LR;
            c.ZCAV = w.HB * std::sqrt(1.0 - f * f);
        }
    } else {
        const double XC = 0.5 * R;
        if (x <= XC) {
            c.ZCAV = w.HR + 4.0 * (x - XC) * (x - XC) * (w.HB - w.HR) / (R * R);
        } else {
            const double f = (x - XC) / (XE - XC);
            c.ZCAV = w.HR * std::sqrt(1.0 - f * f);
        }
    }
    return c;
}

CavitySigmas WAKE_CAV0(const WakeData& w, double SYCAPT) {
    constexpr double sqrt2pi = 2.506628274631;
    const double H = w.LB > w.LC ? w.HB : w.HR;
    CavitySigmas s{};
    // Equal speeds when the stack-height speed is missing, instead of 0/0.
    const double ur = w.USTACK > 0.0 ? w.UBLDG / w.USTACK : 1.0;
    s.SZCAV0 = (1.0 / 3.0) * 0.797884560802866 * ur * H;
    // SYCAPT is turned into a width, capped at WB, and competes with the building widths. With WB
    // 60, HB 10 and SYCAPT 20, the widths are 30, 3.3 and 50.1, so SYCAV0 is 20.
    s.SYCAV0 = std::max({std::min(w.WB, 3.0 * w.HB), w.HB / 3.0, std::min(SYCAPT * sqrt2pi, w.WB)}) /
               sqrt2pi;
    return s;
}

int POSITION(const WakeData& w, double x, double y, double z) {
    if (!(w.HB > 0.0) || !(w.WB > 0.0) || x <= 0.0) return POS_OUTSIDE;
    const double ay = std::abs(y);
    // A building of no length has no inside (the ratio would divide by 0).
    if (w.LB > 0.0 && x / w.LB < 0.99998 && z / w.HB < 0.99998 && ay / (0.5 * w.WB) < 0.99998)
        return POS_BUILDING;
    // Beyond this length CAVITY_HT returns zero dimensions, and a ground-level point on the centre
    // line would still pass the <= tests as cavity.
    if (x < w.LB + w.LR) {
        const CavityDim c = CAVITY_HT(w, x);
        if (z <= c.ZCAV && ay <= c.YCAV) return POS_CAVITY;
    }
    const WakeDim d = WAKE_DIM(x, w.HB, w.WB, w.RSCALE);
    if (z <= d.HWAKE && ay <= d.WWAKE) return POS_WAKE;
    return POS_OUTSIDE;
}

WakeDecay WAKE_XA2(double XLB, double RB, double UEFF, double SVEFF, double SWEFF) {
    // Never below the 0.01 m/s floor of the gridded wind: a zero speed would
    // give infinite intensities.
    const double u = std::max(UEFF, 0.01);
    const double AZ = SWEFF / u;
    const double AY = SVEFF / u;
    const double AZT = std::min(IZREF, AZ);
    const double AYT = std::min(IYREF, AY);
    // Without this floor, an intensity at or below IZREF would equal AZT and make the divisor of
    // BASEZ zero. FY does the same for BASEY.
    const double FZ = std::max(AZ, FLOORFAC * AZT);
    const double FY = std::max(AY, FLOORFAC * AYT);
    const double BASEZ = DUAMAX + (WFACZ * IZREF - (1.0 - DUAMAX) * AZT) / (FZ - AZT);
    const double BASEY = DUAMAX + (WFACY * IYREF - (1.0 - DUAMAX) * AYT) / (FY - AYT);
    return {RB * (XLB / RB - 1.0 + std::pow(BASEZ, DECAYINV)),
            RB * (XLB / RB - 1.0 + std::pow(BASEY, DECAYINV)),
            AZ,
            AY,
            FZ,
            FY};
}

// The weight is 1 inside the wake and the product of three Gaussian tails outside it. Each tail is
// scaled by the wake's own dimension, so a point at twice WWAKE from the axis, otherwise inside,
// gets exp(-0.5), about 0.61.
double GAMCALC(double X, double Y, double ZRECBASE, bool BLDGWAKE, double BH, double BW,
               double BL, double BSCALE, double UEFF, double SVEFF, double SWEFF) {
    const double R = BSCALE;
    if (X <= 0.0 || !BLDGWAKE || !(BH > 0.0) || !(BW > 0.0) || !(R > 0.0)) return 0.0;
    const WakeDim d = WAKE_DIM(X, BH, BW, R);
    const WakeDecay xa = WAKE_XA2(BL, R, UEFF, SVEFF, SWEFF);
    const double LWAKE = std::max({15.0 * R, xa.XAZ, xa.XAY});
    const double AX = X > LWAKE ? -(X - LWAKE) * (X - LWAKE) / (2.0 * LWAKE * LWAKE) : 0.0;
    const double ay = std::abs(Y);
    const double AY =
        ay > d.WWAKE ? -(ay - d.WWAKE) * (ay - d.WWAKE) / (2.0 * d.WWAKE * d.WWAKE) : 0.0;
    const double AZ = ZRECBASE > d.HWAKE
                          ? -(ZRECBASE - d.HWAKE) * (ZRECBASE - d.HWAKE) / (2.0 * d.HWAKE * d.HWAKE)
                          : 0.0;
    // One exponent at or below EXPFLOOR is enough to make the whole weight exactly zero.
    if (AX > EXPFLOOR && AY > EXPFLOOR && AZ > EXPFLOOR)
        return std::exp(AX) * std::exp(AY) * std::exp(AZ);
    return 0.0;
}

}  // namespace prime
}  // namespace korvan
