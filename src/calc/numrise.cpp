// Numerical plume rise of the downwash model.
#include "calc/numrise.h"

#include <algorithm>
#include <cmath>

#include "met/gridsearch.h"

namespace korvan::prime {
namespace {

constexpr double PHI_WAKE = 0.349065850398866;  // 20 degrees: the plume is bent over
constexpr double SQRT2 = 1.4142135623730951;

// Inclination of the axis: atan(W / U), with a vertical or resting plume
// handled instead of dividing by a zero speed.
double inclination(double W, double U) {
    if (U != 0.0) return std::atan(W / U);
    if (W > 0.0) return 0.5 * 3.141592653589793;
    if (W < 0.0) return -0.5 * 3.141592653589793;
    return 0.0;
}

// Ambient values at a point, with the wind slowed in the wake when the point
// is inside it.
struct Local {
    AmbientAt amb;
    double UA;    // wind in the wake
    double DUDZ;  // shear in the wake
};

Local local_at(const Ambient& a, const WakeData& w, double zmet, int code, double xb, double yb,
               double zb) {
    Local l{ZMET(a, zmet), 0.0, 0.0};
    WakeFactor f{1.0, 0.0};
    if (code < POS_OUTSIDE) f = WAKE_U(w, xb, yb, zb);
    l.UA = f.UFAC * l.amb.UA;
    // Product rule for the slowed wind UFAC * UA: both the ambient shear and the change of the
    // factor with height contribute. Outside the wake the factor is 1 with no slope, which leaves
    // the ambient shear.
    l.DUDZ = f.UFAC * l.amb.DUDZ + l.amb.UA * f.DUFAC;
    return l;
}

// Initial sigmas where the plume meets the wake: ambient at (X, Z) and the
// rise so far.
void wake_entry_sigmas(const WakeMet& m, double X, double Z, double HS, double& SZI,
                       double& SYI) {
    // The rise adds a spread of its own, the height gained over 3.5, combined with the ambient
    // sigma as a root of squares: 35 m of rise gives 10 m, and with an ambient 7.5 m the result is
    // 12.5 m.
    const double DZP = std::max(0.0, Z - std::max(HS, ZFLOOR)) / 3.5;
    if (X <= 0.0) {
        SZI = SYI = DZP;
        return;
    }
    const double sz = SIGZPR(m, X, Z).SZ;
    const double sy = SIGYPR(m, X, Z);
    SZI = std::sqrt(sz * sz + DZP * DZP);
    SYI = std::sqrt(sy * sy + DZP * DZP);
}

// Share of a vertical distribution at height zp with sigma sz, reflected at
// the ground, that lies below h.
double share_below(double h, double zp, double sz) {
    // Integrating the Gaussian from -h to h counts the part reflected at the ground together with
    // the direct part. For h = zp = sz the share is about 0.48. The sigma must be above 0, which
    // the callers ensure with a floor of 1e-5.
    return 0.5 * std::abs(ERFDIF((h - zp) / (SQRT2 * sz), -(h + zp) / (SQRT2 * sz)));
}

// Fraction of the plume captured in the cavity.
void capture(WakeData& w, const WakeMet& m, const Trajectory& t, RiseResult& r) {
    // Cleared first, so that a plume that never meets the wake, or meets it beyond the cavity,
    // leaves with nothing captured.
    w.FQCAV = 0.0;
    const double XI = r.XI;
    if (!r.INWAKE || !(XI < w.LB + w.LR)) return;
    const double XBSTART = std::max(XI, w.LB);
    const double XBEND = w.LB + w.LR;
    const double span = 0.99 * (XBEND - XBSTART);
    // Steps are roughly 10 m long, at least five of them, and end 1% short of the cavity's end. A
    // 60 m stretch gives a span of 59.4 and 6 steps of 9.9 m.
    const int NSTEP = std::max(5, static_cast<int>(span / 10.0 + 1.0));
    const double XSTEP = span / NSTEP;
    r.XBSTART = XBSTART;
    r.XBEND = XBEND;
    r.FQCSTEP = XSTEP;
    r.FQCNSTEP = NSTEP;

    const double xend = w.XADJ + XBEND;
    const double zend = NUMGRAD(t, xend);
    const double sz0 = std::max(WAKE_XSIG(w, m, xend, w.HB, 0.0, true).SZ, 1e-5);
    // Share of the plume below roof height at the cavity's end. It caps the vertical share at each
    // step of the scan below.
    const double FRACTZ0 = share_below(w.HB, zend, sz0);
    r.FRACTZ0 = FRACTZ0;
    const double ay = std::abs(w.YADJ);
    for (int j = 0; j <= NSTEP; ++j) {
        const double XB = XBSTART + j * XSTEP;
        const double x = w.XADJ + XB;
        const double ZPLM = NUMGRAD(t, x);
        const CavityDim c = CAVITY_HT(w, XB);
        const WakeSigmas s = WAKE_XSIG(w, m, x, ZPLM, 0.0, true);
        const double SZ = std::max(s.SZ, 1e-5);
        const double SY = std::max(s.SY, 1e-5);
        const double FRACTZ = std::min(FRACTZ0, share_below(c.ZCAV, ZPLM, SZ));
        const double FRACTY =
            0.5 * std::abs(ERFDIF((c.YCAV - ay) / (SQRT2 * SY), -(c.YCAV + ay) / (SQRT2 * SY)));
        // The captured fraction is the largest product met along the cavity, not a sum or a mean;
        // FQCXMAX and FZMAX belong to that same point.
        if (FRACTY * FRACTZ > w.FQCAV) {
            w.FQCAV = FRACTY * FRACTZ;
            r.FQCXMAX = x;
            r.FZMAX = FRACTZ;
        }
    }
    const double XB85 = w.LB + 0.85 * w.LR;
    r.XB85 = XB85;
    // A plume that enters the wake close to the cavity's end is captured only in part, with a
    // limit falling linearly from 1 to 0. With XB85 = 54, XBEND = 60 and entry at 57, at most half
    // is captured.
    if (XBSTART > XB85)
        w.FQCAV = std::min(w.FQCAV, std::max(0.0, 1.0 - (XBSTART - XB85) / (XBEND - XB85)));
}

}  // namespace

AmbientAt ZMET(const Ambient& a, double Z) {
    int ndx = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, Z, ndx);
    // Heights below the grid (never passed by the rise) use the first interval.
    ndx = std::max(ndx, 1);
    const double z1 = GLEVHT(ndx);
    const double z2 = GLEVHT(ndx + 1);
    double sv = 0.0, ws = 0.0, tg = 0.0, th = 0.0, ra = 0.0;
    GINTRP(z1, (*a.GPSV)(ndx), z2, (*a.GPSV)(ndx + 1), Z, sv);
    GINTRP(z1, (*a.GPWS)(ndx), z2, (*a.GPWS)(ndx + 1), Z, ws);
    GINTRP(z1, (*a.GPTG)(ndx), z2, (*a.GPTG)(ndx + 1), Z, tg);
    GINTRP(z1, (*a.GPPT)(ndx), z2, (*a.GPPT)(ndx + 1), Z, th);
    GINTRP(z1, (*a.GPRHO)(ndx), z2, (*a.GPRHO)(ndx + 1), Z, ra);
    AmbientAt r{};
    // The shear is the slope of the wind over the grid interval, so it is constant between two
    // levels and jumps at them.
    r.DUDZ = ((*a.GPWS)(ndx + 1) - (*a.GPWS)(ndx)) / (z2 - z1);
    r.DPDZ = tg;
    r.RA = ra;
    // The profile holds potential temperature, so the lapse is taken over the height above sea
    // level, base elevation included, to get the actual temperature that the densities need.
    r.TA = th - ADIABLAPSE * (a.BASELEV + Z);
    sv = std::max({sv, a.wind.SVMIN, 0.05 * ws});
    if (a.wind.VECTORWS && !a.wind.LOWWIND1 && !a.wind.LOWWIND2) {
        // A vector mean wind is raised to a scalar one by the turbulence: ws = 3 and sv = 2 give
        // sqrt(9 + 8), about 4.1 m/s. This branch does not apply WSMIN.
        r.UA = std::sqrt(ws * ws + 2.0 * sv * sv);
    } else {
        r.UA = std::max(ws, a.wind.WSMIN);
    }
    return r;
}

// Packs the plume into the quantities the integration steps: mass flux, then momentum and heat as
// excesses over the ambient air carried by that flux, then position. USC and DEN must be current.
// The fluxes leave out the factor pi, and UNLUMP and RATE do the same.
Flux7 LUMP(const Plume& p, double UA, double TA) {
    Flux7 F;
    F(1) = p.DEN * p.USC * p.R * p.R;
    F(2) = (p.U - UA) * F(1);
    F(3) = p.W * F(1);
    F(4) = (p.TP - TA) * F(1);
    F(5) = p.Z;
    F(6) = p.X;
    F(7) = p.Y;
    return F;
}

// Inverse of LUMP, to be given the ambient values the excesses refer to. The order matters: USC
// needs U and W, DEN needs TP, and R needs both USC and DEN. V and S are left as they are.
void UNLUMP(Plume& p, const Flux7& F, double UA, double TA, double RA) {
    p.W = F(3) / F(1);
    p.U = F(2) / F(1) + UA;
    p.USC = std::sqrt(p.U * p.U + p.W * p.W);
    // Holds the plume no more than 10 K below the ambient air, which also keeps the division in
    // the next line away from zero.
    p.TP = std::max(F(4) / F(1) + TA, TA - 10.0);
    p.DEN = RA * TA / p.TP;
    p.R = std::sqrt(F(1) / (p.USC * p.DEN));
    p.PHI = inclination(p.W, p.U);
    p.Z = F(5);
    p.X = F(6);
    p.Y = F(7);
}

// Derivatives of the LUMP quantities along the plume's arc. NUMRISE calls it twice per step, at
// the start and at the predicted state, and combines the two.
Flux7 RATE(const Plume& p, double UA, double DUDZ, double RA, double DPDZ, double TA,
           double DRDX) {
    Flux7 d;
    // Entrainment from the wind across the axis (0.6) and from the speed difference along it
    // (0.11).
    const double QS =
        2.0 * p.R * RA * (0.6 * std::abs(UA * std::sin(p.PHI)) + 0.11 * std::abs(p.USC - UA * p.U / p.USC));
    const double QT = 2.0 * p.R * RA * UA * DRDX;
    const double R2 = p.R * p.R;
    // The larger of the two, not their sum: in the wake the plume takes in at least enough air to
    // follow the radius growth DRDX, which is 0 before the wake is entered.
    d(1) = std::max(QS, QT);
    d(2) = -DUDZ * R2 * p.DEN * p.W;
    d(3) = GRAVITY * R2 * (RA - p.DEN);
    const double TP2 = p.TP * p.TP;
    const double TA2 = TA * TA;
    // Rising through a positive potential-temperature gradient uses up the heat excess; the second
    // term is the radiation loss, with the fourth powers of both temperatures.
    d(4) = -DPDZ * R2 * p.DEN * p.W - RADCOEF * p.R * (TP2 * TP2 - TA2 * TA2);
    d(5) = p.W / p.USC;
    d(6) = p.U / p.USC;
    d(7) = p.V / p.USC;
    return d;
}

// Slope dz/dx of the streamline past the building, with x from the windward face and y from the
// centre line. It climbs from R upwind to a crest at x = R/2, then descends. The pieces behind the
// crest join: the slope is 0 at R/2 and -2 (HR - HB) / DSPAN at XE from either side.
double ZSTREAM(double HB, double WB, double LB, double R, double LR, double HR, double x,
               double y, double z) {
    if (!(HB > 0.0) || !(WB > 0.0) || !(R > 0.0)) return 0.0;
    // For a building at least twice as high as wide the exponent grows with the square of the
    // ratio: HB / WB = 4 gives 1.2. At a ratio of 2 it is 0.3, so the two cases meet.
    const double EXPZG = HB / WB >= 2.0 ? 0.3 * std::pow(HB / (2.0 * WB), 2) : 0.3;
    // 1 at roof height and 2 one R above it, where the slope is an eighth over and ahead of the
    // roof but still a half behind the crest.
    const double ZFAC = (z - HB + R) / R;
    const double XE = LB + LR;
    const double DSPAN = XE - 0.5 * R;  // length of the descent behind the roof
    double SLOPE = 0.0;
    if (x < -R) {
        SLOPE = 0.0;
    } else if (x < 0.0) {
        SLOPE = 2.0 * (HR - HB) * (R + x) / (R * R);
        if (z > HB) {
            SLOPE /= ZFAC * ZFAC * ZFAC;
        } else {
            const double zlim = HB >= R ? 0.67 * HB : 0.67 * (2.0 * HB - R);
            // A height that compares neither way (not a number) gives no slope.
            if (!(z > zlim)) SLOPE = 0.0;
        }
    } else if (x <= 0.5 * R) {
        SLOPE = -4.0 * (HR - HB) / R * (2.0 * x / R - 1.0);
        if (z > HB) SLOPE /= ZFAC * ZFAC * ZFAC;
    } else {
        // Behind a cavity that ends before the roof's crest there is no
        // descent to follow (its length would divide by 0 or change sign).
        if (!(DSPAN > 0.0)) return 0.0;
        if (x <= XE) {
            SLOPE = (HR - HB) * (R - 2.0 * x) / (DSPAN * DSPAN);
        } else {
            // Beyond the cavity the descent fades with distance and is half as steep one R past
            // its end.
            SLOPE = -2.0 * (HR - HB) / DSPAN / ((x - XE + R) / R);
        }
        if (z > HB) {
            SLOPE /= ZFAC;
        } else if (z <= 0.0) {
            SLOPE = 0.0;
        } else {
            // Below the roof the slope shrinks to 0 at the ground. The test for z <= 0 above keeps
            // the base of the power positive.
            SLOPE *= std::pow(z / HB, EXPZG);
        }
    }
    const double ay = std::abs(y);
    const double half = 0.5 * WB;
    if (ay > half + R / 3.0) return 0.0;
    if (ay <= half) return SLOPE;
    // Past the building's side the slope falls linearly to 0 over R / 3, so at R / 6 out it is
    // half.
    return SLOPE * (1.0 + 3.0 * (half - ay) / R);
}

WakeFactor WAKE_U(const WakeData& w, double x, double y, double z) {
    const double R = w.RSCALE;
    const double ZCAV = CAVITY_HT(w, x).ZCAV;
    const WakeDim d = WAKE_DIM(x, w.HB, w.WB, R);
    const double ay = std::abs(y);
    if (z >= d.HWAKE || ay >= d.WWAKE) return {1.0, 0.0};
    const double YMIN = std::max(0.5 * w.WB, d.WWAKE - R / 3.0);
    // The deficit is full up to YMIN from the centre line and drops linearly to 0 at the wake's
    // edge.
    double DU = DUAMAX;
    if (ay > YMIN && d.WWAKE > YMIN) DU = DUAMAX * (1.0 - (ay - YMIN) / (d.WWAKE - YMIN));
    DU *= std::pow((std::max(0.0, x - w.LB) + R) / R, -DECAYEXP);
    if (x < w.LB) DU *= x / w.LB;
    // DU is the deficit averaged over the wake's depth. The profile is uniform up to ZCAV and
    // rises linearly to 1 at HWAKE, and this speed ratio gives that average. With HWAKE = 30, ZCAV
    // = 10 and DU = 0.2 it is 0.7; at z = 20 the factor is then 0.85.
    const double UCBYUA = std::max(0.0, 1.0 - 2.0 * d.HWAKE * DU / (d.HWAKE + ZCAV));
    const double DUFAC = ZCAV < z ? (1.0 - UCBYUA) / (d.HWAKE - ZCAV) : 0.0;
    const double UFAC = std::max(0.01, UCBYUA + (std::min(z, d.HWAKE) - ZCAV) * DUFAC);
    return {UFAC, DUFAC};
}

// erf(A) - erf(B). For arguments of the same sign that are not small both values lie close to 1
// and their difference would lose its digits, so it is taken from the complements erfc and given
// the sign of A. From 9.15 on the complement counts as 0.
double ERFDIF(double A, double B) {
    if (A == B) return 0.0;
    if (A * B <= 0.0) return std::erf(A) - std::erf(B);
    const double aa = std::abs(A);
    const double ab = std::abs(B);
    const double M = std::min(aa, ab);
    if (M >= 9.15) return 0.0;
    if (M < 0.47) return std::erf(A) - std::erf(B);
    const double ca = aa >= 9.15 ? 0.0 : std::erfc(aa);
    const double cb = ab >= 9.15 ? 0.0 : std::erfc(ab);
    return std::copysign(1.0, A) * (cb - ca);
}

void trajectory_table(const RiseWork& k, int NN, double XFIN, double YFIN, double ZFIN,
                      double RFIN, Trajectory& t) {
    const int NTR = t.NTR;
    auto put = [&](int i, int step) {
        const auto s = static_cast<std::size_t>(step);
        t.XTR(i) = k.XNW[s];
        t.YTR(i) = k.YNW[s];
        t.ZTR(i) = k.ZNW[s];
        t.RTR(i) = k.RNW[s];
    };
    auto put_final = [&](int i) {
        t.XTR(i) = XFIN;
        t.YTR(i) = YFIN;
        t.ZTR(i) = ZFIN;
        t.RTR(i) = RFIN;
    };
    if (NN > NTR) {
        put_final(NTR);
        if (NN <= 2 * NTR) {
            // Integer division picks evenly spread steps: NN = 150 into NTR = 100 takes steps 1,
            // 3, 4 and so on.
            for (int i = 1; i < NTR; ++i) put(i, i * NN / NTR);
        } else {
            // The stride grows by D2 per entry, so the table is densest near the stack; over NTR
            // entries the strides add up to NN. With NN = 1000 and NTR = 100, D2 is about 0.18 and
            // the first steps are 1, 2 and 3.
            const double D2 = 2.0 * (NN - NTR) / (NTR * (NTR - 1.0));
            double acc = 0.0;
            for (int i = 1; i < NTR; ++i) {
                acc += 1.0 + (i - 1) * D2;
                put(i, std::clamp(static_cast<int>(acc), 1, NN));
            }
        }
    } else {
        for (int i = 1; i <= NN; ++i) put(i, i);
        // The final point fills the rest, so the whole table holds defined values.
        for (int i = NN + 1; i <= NTR; ++i) put_final(i);
    }
}

// Integrates the rise along its arc by predictor and corrector, extends the path level to XEND,
// then condenses it into t and finds the captured fraction. p.Z holds the rise alone, ZCUMUL the
// displacement by the streamlines, and ZP their sum, floored at ZFLOOR. On IERR = 1 it returns
// early, with t not filled and the captured fraction not computed.
RiseResult NUMRISE(WakeData& w, const Ambient& a, const WakeMet& m, const StackRelease& s,
                   Trajectory& t, RiseWork& k, const RiseConstants& c, RiseDebug* dbg) {
    RiseResult r{};
    Plume p;
    p.Z = std::max(s.HS, ZFLOOR);
    p.R = s.RS;
    p.U = 2e-6;
    p.W = s.WS;
    p.TP = s.TS;
    double ZCUMUL = 0.0;
    const double DS0 = c.DSTEP;
    double ds = DS0;
    const double XEND = w.XADJ + w.LB + 15.0 * w.RSCALE;
    r.DS0 = DS0;
    r.XEND = XEND;

    auto code_at = [&](double x, double y, double z) {
        return POSITION(w, x - w.XADJ, y - w.YADJ, z);
    };

    int code = code_at(p.X, p.Y, p.Z);
    Local l = local_at(a, w, p.Z, code, p.X - w.XADJ, p.Y - w.YADJ, p.Z);

    // Taken before the cap or horizontal release changes the speeds, so the buoyancy is that of
    // the full exit flow. A plume colder than the air gets 0 and follows the momentum formula
    // below.
    r.FB = GRAVITY * p.W * p.R * p.R * std::max(p.TP - l.amb.TA, 0.0) / p.TP;
    r.FM = p.W * p.W * p.R * p.R * l.amb.TA / p.TP;
    if (s.CAPPED) {
        // Widening by CAPF and slowing by its square keeps the volume flow: CAPF = 2 doubles the
        // radius and quarters the speed. The 0.001 left in W matches the 1e-6 in FM.
        p.R = s.RS * s.CAPF;
        p.U = s.WS / (s.CAPF * s.CAPF);
        p.W = 0.001;
        r.FM = 1e-6 * l.amb.TA * p.R * p.R / p.TP;
    } else if (s.HORIZ) {
        p.U = s.WS;
        p.W = 0.001;
        r.FM = 1e-6 * l.amb.TA * s.RS * s.RS / p.TP;
    }

    const double FB = r.FB;
    const double UB = std::max(l.UA, 1.0);
    const double WU = std::max(1.0, p.W / UB);
    // Distance to final rise by momentum: R = 1, W = 10 and UB = 5 give WU = 2 and XNF = 100 m,
    // with ZNF = 12 m. Buoyancy can lengthen it, and from FB = 55 on replaces it.
    double XNF = 8.0 * p.R * WU * (1.0 + 3.0 / WU) * (1.0 + 3.0 / WU);
    double ZNF = 0.0;
    if (FB <= 0.0) {
        ZNF = 6.0 * p.R * p.W / UB;
    } else if (FB < 55.0) {
        XNF = std::max(XNF, 49.0 * std::pow(FB, 0.625));
        ZNF = 21.425 * std::pow(FB, 0.75) / UB;
    } else {
        XNF = 119.0 * std::pow(FB, 0.4);
        ZNF = 38.71 * std::pow(FB, 0.6) / UB;
    }
    r.XNF = XNF;
    r.ZNF = ZNF;
    // The first step covers at most half the expected final rise, and the loop doubles it back up
    // to DS0. ZNF = 4 starts with 2 m.
    if (ds > 0.5 * std::max(0.1, ZNF)) ds = 0.5 * std::max(0.1, ZNF);
    r.DSFIRST = ds;
    if (dbg) dbg->start(r);

    p.USC = std::sqrt(p.U * p.U + p.W * p.W);
    p.PHI = inclination(p.W, p.U);
    p.DEN = l.amb.RA * l.amb.TA / s.TS;
    p.V = 0.0;
    Flux7 F = LUMP(p, l.UA, l.amb.TA);
    int NN = 0;
    double DRDX = 0.0;
    bool INWAKE = false;
    double ZP = std::max(p.Z + ZCUMUL, ZFLOOR);
    double DZDS = 0.0;  // streamline slope along the arc, for the debug listing

    for (;;) {
        // Streamline step at the start of the step.
        const double z0 = std::max(p.Z + ZCUMUL, ZFLOOR);
        code = code_at(p.X, p.Y, z0);
        double DELTAZ = 0.0;
        // No streamline displacement within the building or the cavity, nor beyond XEND.
        if ((code == POS_WAKE || code == POS_OUTSIDE) && p.X <= XEND) {
            const double DZDX = ZSTREAM(w.HB, w.WB, w.LB, w.RSCALE, w.LR, w.HR, p.X - w.XADJ,
                                        p.Y - w.YADJ, z0);
            // U / USC turns the arc length into horizontal distance: ds = 5, a ratio of 0.8 and a
            // slope of -0.1 lower the plume by 0.4 m.
            DELTAZ = ds * (p.U / p.USC) * DZDX;
            DZDS = (p.U / p.USC) * DZDX;
        }
        // Predictor.
        const double X0 = p.X;
        const double Y0 = p.Y;
        p.V = 0.0;
        const Flux7 DF1 = RATE(p, l.UA, l.DUDZ, l.amb.RA, l.amb.DPDZ, l.amb.TA, DRDX);
        Flux7 FNEW;
        for (int i = 1; i <= 7; ++i) FNEW(i) = F(i) + DF1(i) * ds;
        UNLUMP(p, FNEW, l.UA, l.amb.TA, l.amb.RA);
        // Ambient values at the predicted height, at the step's start x and y.
        const double zpred = std::max(p.Z + ZCUMUL + DELTAZ, ZFLOOR);
        const int cpred = code_at(X0, Y0, zpred);
        l = local_at(a, w, zpred, cpred, X0 - w.XADJ, Y0 - w.YADJ, zpred);
        // Corrector.
        const Flux7 DF2 = RATE(p, l.UA, l.DUDZ, l.amb.RA, l.amb.DPDZ, l.amb.TA, DRDX);
        // FNEW already holds a full step with DF1, so adding half the difference gives F + 0.5
        // (DF1 + DF2) ds, the trapezoid rule.
        for (int i = 1; i <= 7; ++i) F(i) = FNEW(i) + 0.5 * (DF2(i) - DF1(i)) * ds;
        UNLUMP(p, F, l.UA, l.amb.TA, l.amb.RA);

        ZCUMUL += DELTAZ;
        ZP = std::max(p.Z + ZCUMUL, ZFLOOR);
        code = code_at(p.X, p.Y, ZP);

        if (p.X < 0.0) {
            // Not yet downwind of the stack: the step is neither counted nor kept.
            p.X = 0.0;
            // F carries the position into the next step, so resetting p.X alone would be undone by
            // the next UNLUMP.
            F(6) = 0.0;
            p.S += ds;
        } else {
            // The wake is entered once, when the plume is bent over and inside it; the tables are
            // built then, before the first call of WAKE_DRDX. If the plume leaves the wake, DRDX
            // keeps its last value.
            if (p.PHI <= PHI_WAKE && code < POS_OUTSIDE) {
                if (!INWAKE) {
                    INWAKE = true;
                    r.XI = p.X - w.XADJ;
                    wake_entry_sigmas(m, p.X, p.Z, s.HS, r.SZI, r.SYI);
                    if (dbg) {
                        dbg->wake_entry({p.X, p.Y, p.Z, ZP, ds, p.U, p.W, r.XI, p.PHI, r.SZI,
                                         r.SYI});
                    }
                    const DfsnInfo info = WAKE_DFSN(w, m, r.XI, r.SZI, r.SYI, p.Z, k.dfsn);
                    if (dbg) dbg->tables(info, w, false);
                    r.NWAKOUT = w.NWAK;
                }
                DRDX = WAKE_DRDX(w, p.X);
            }
            p.S += ds;
            ++NN;
            // Tested before the work arrays are written, which are used up to index MXNW.
            if (NN > MXNW) {
                r.IERR = 1;
                r.NN = NN;
                r.INWAKE = INWAKE;
                r.last = p;
                return r;
            }
            const auto n = static_cast<std::size_t>(NN);
            k.XNW[n] = p.X;
            k.YNW[n] = p.Y;
            k.ZNW[n] = ZP;
            k.RNW[n] = p.R;
            if (dbg) {
                dbg->step({NN, &p, l.UA, l.amb.RA, l.amb.TA, l.DUDZ, l.amb.DPDZ, DZDS, code, ZP});
            }
            if (p.X >= XNF) break;
        }
        l = local_at(a, w, ZP, code, p.X - w.XADJ, p.Y - w.YADJ, ZP);
        if (p.W < 0.0) break;
        if (ds < DS0) ds = std::min(DS0, 2.0 * ds);
        // Negated so that an arc length that is not a number also ends the loop.
        if (!(p.S < c.SMAX)) break;
    }
    r.last = p;
    r.XLOOP = p.X;
    double XFIN = p.X;
    const double YFIN = p.Y;
    const double RFIN = p.R;
    double ZFIN = ZP;
    // Slot 0 lets the extension start from a valid point when no step was counted and NN is still
    // 0.
    k.XNW[0] = XFIN;
    k.YNW[0] = YFIN;
    k.ZNW[0] = ZFIN;
    k.RNW[0] = RFIN;

    // Level extension to XEND, in at most the steps that are left.
    const double D = XEND - XFIN;
    if (D > 0.0 && NN < MXNW) {
        // The step widens when few slots are left: 500 m with ds = 5 and 50 slots takes 10 m
        // steps. Cutting the count to a whole number keeps the path from passing XEND.
        const double XSTEP = std::max(ds, D / (MXNW - NN));
        const int NADD = std::min(MXNW - NN, static_cast<int>(D / XSTEP));
        for (int i = NN + 1; i <= NN + NADD; ++i) {
            const auto im = static_cast<std::size_t>(i - 1);
            const auto ii = static_cast<std::size_t>(i);
            const double xb = k.XNW[im] - w.XADJ;
            const double yb = k.YNW[im] - w.YADJ;
            const double zb = k.ZNW[im];
            const int ce = POSITION(w, xb, yb, zb);
            double DZDX = 0.0;
            if (ce == POS_WAKE || ce == POS_OUTSIDE) {
                DZDX = 0.5 * (ZSTREAM(w.HB, w.WB, w.LB, w.RSCALE, w.LR, w.HR, xb, yb, zb) +
                              ZSTREAM(w.HB, w.WB, w.LB, w.RSCALE, w.LR, w.HR, xb + XSTEP, yb, zb));
            }
            k.XNW[ii] = k.XNW[im] + XSTEP;
            k.ZNW[ii] = std::max(ZFLOOR, k.ZNW[im] + DZDX * XSTEP);
            k.YNW[ii] = YFIN;
            k.RNW[ii] = RFIN;
            ZCUMUL += DZDX * XSTEP;
            if (!INWAKE && ce < POS_OUTSIDE) {
                INWAKE = true;
                const double X = k.XNW[ii];
                r.XI = X - w.XADJ;
                // Takes the streamline displacement out again, so the sigmas see the height from
                // the rise alone, as p.Z does in the loop.
                const double Z = k.ZNW[ii] - ZCUMUL;
                wake_entry_sigmas(m, X, Z, s.HS, r.SZI, r.SYI);
                if (dbg) {
                    dbg->wake_entry({X, YFIN, Z, k.ZNW[ii], XSTEP, r.last.U, r.last.W, r.XI,
                                     r.last.PHI, r.SZI, r.SYI});
                }
                const DfsnInfo info = WAKE_DFSN(w, m, r.XI, r.SZI, r.SYI, Z, k.dfsn);
                if (dbg) dbg->tables(info, w, false);
                r.NWAKOUT = w.NWAK;
            }
        }
        NN += NADD;
        XFIN = k.XNW[static_cast<std::size_t>(NN)];
        ZFIN = k.ZNW[static_cast<std::size_t>(NN)];
    }
    r.NN = NN;
    r.XFIN = XFIN;
    r.YFIN = YFIN;
    r.ZFIN = ZFIN;
    r.RFIN = RFIN;
    r.ZCUMUL = ZCUMUL;
    r.INWAKE = INWAKE;

    // Must come before capture and WAKE_DFSN2, which both work from the table t.
    trajectory_table(k, NN, XFIN, YFIN, ZFIN, RFIN, t);
    capture(w, m, t, r);
    if (dbg) dbg->summary(r, w);
    if (INWAKE) {
        const DfsnInfo info = WAKE_DFSN2(w, m, r.XI, r.SZI, r.SYI, t, k.dfsn);
        if (dbg) dbg->tables(info, w, true);
    }
    return r;
}

}  // namespace korvan::prime
