// Wake dispersion tables of the downwash model.
#include "calc/wake_tables.h"

#include <algorithm>
#include <cmath>

#include "met/gridsearch.h"
#include "state/model_constants.h"

namespace korvan::prime {
namespace {

// The wind speed the sigma formulas divide by: never below the 0.01 m/s floor
// of the gridded wind, so that a zero speed cannot give an infinite sigma.
double wind(const WakeMet& m) { return std::max(m.UEFF, 0.01); }

double sq(double v) { return v * v; }

// Linear interpolation in a table at x, with i the largest index below n
// such that x >= xt(i); entries of equal distance give the upper value.
template <class T>
double table_at(const T& xt, const T& vt, int i, double x) {
    const double d = xt(i + 1) - xt(i);
    if (!(d > 0.0)) return vt(i + 1);
    return vt(i + 1) - (vt(i + 1) - vt(i)) * (xt(i + 1) - x) / d;
}

// Largest i below n with x >= xt(i), for xt(1) <= x <= xt(n).
template <class T>
int bracket(const T& xt, int n, double x) {
    // Equal neighbouring distances are stepped over, so table_at normally starts from the last of
    // them. The result stays at or below n - 1 for n of 2 or more, which keeps xt(i + 1) inside
    // the table. With n = 1 it still returns 1, so callers must rule out a one-entry table first.
    int i = 1;
    while (i + 1 < n && x >= xt(i + 1)) ++i;
    return i;
}

// Entry l of a 50-entry summary of m points following the lead points: the
// spacing is even up to 100 points and widens towards the end beyond that.
// Returns point indices of the working arrays (1-based).
template <class F>
void summarise(int N, int lead, int& count, F&& put) {
    // Entry 1 is not written here: the caller has already stored the starting point there. Entry 2
    // therefore takes point lead + 2, and the last entry is point N whenever M is at least 2.
    const int M = N - lead;
    if (M < MXWTAB) {
        count = M;
        for (int l = 2; l <= M; ++l) put(l, lead + l);
        return;
    }
    count = MXWTAB;
    if (M <= 2 * MXWTAB) {
        for (int l = 2; l < MXWTAB; ++l) put(l, lead + l * M / MXWTAB);
    } else {
        // A sums to l + D l (l - 1) / 2, and D is chosen so that this would reach M at l = 50.
        // With M = 150, D is about 0.082: entry 2 takes point 2 after the lead, the entries near
        // the end lie about 5 points apart, and the last is point 150.
        const double D = 2.0 * (M - MXWTAB) / 2450.0;
        double A = 1.0;
        for (int l = 2; l < MXWTAB; ++l) {
            A += 1.0 + (l - 1) * D;
            put(l, lead + static_cast<int>(A));
        }
    }
    put(MXWTAB, N);
}

// Height source of the primary plume: fixed, or the trajectory table.
struct PlumeHeight {
    // The value of fixed counts only when t is null. Distances passed to at() include XADJ, like
    // those of the finished tables.
    double fixed;
    const Trajectory* t;
    double at(double x) const { return t ? NUMGRAD(*t, x) : fixed; }
};

// Marches two sigma histories over one grid of distances: the primary plume from XI at its own
// height, and the cavity source from XBC at height 0. Each grows by WAKE_SIG up to the decay
// distances XAZ and XAY, then by the ambient curves with a virtual sigma added in quadrature. The
// full histories stay in k; w receives the condensed tables and the virtual sigmas, which
// WAKE_XSIG needs beyond the table ends.
DfsnInfo build(WakeData& w, const WakeMet& m, double XI, double SZI, double SYI,
               const PlumeHeight& zp, DfsnWork& k) {
    DfsnInfo info{};
    info.XI = XI;
    const double LB = w.LB;
    const double LR = w.LR;
    const double R = w.RSCALE;
    info.xa = WAKE_XA(m, LB, R);
    const double XAZ = info.xa.XAZ;
    const double XAY = info.xa.XAY;
    const double XAMX = std::max(XAZ, XAY);
    const double XAMN = std::min(XAZ, XAY);
    // Cleared on each call, since the steps below raise these with max() and a value from an
    // earlier plume would otherwise survive. They also stay 0 on the early return.
    w.VSIGY = w.VSIGZ = w.VSIGYC = w.VSIGZC = 0.0;

    // The cavity source starts at XI held between LB and LB + LR. With LB = 20 and LR = 30, a
    // plume from XI = 5 gives XBC = 20 and one from XI = 35 gives 35.
    const double XBC = std::min(std::max(XI, LB), LB + LR);
    CavitySigmas c0 = WAKE_CAV0(w, SYI);
    double SZCAV0 = c0.SZCAV0;
    double SYCAV0 = c0.SYCAV0;
    info.XBC = XBC;

    // The first entries are stored before the early return, so a plume outside both wake and
    // cavity leaves one-entry tables. WAKE_DRDX and WAKE_XSIG test for fewer than two entries to
    // recognise that case.
    w.NWAK = 1;
    w.XWAK(1) = w.XADJ + XI;
    w.SZWAK(1) = SZI;
    w.SYWAK(1) = SYI;
    w.DRWAK(1) = 0.0;
    w.NCAV = 1;
    w.XCAV(1) = w.XADJ + XBC;
    w.SZCAV(1) = SZCAV0;
    w.SYCAV(1) = SYCAV0;

    const bool LWAK = XI < XAMX;
    const bool LCAV = XI < LB + LR;
    bool PENDING = XI < LB;
    info.LWAK = LWAK;
    info.LCAV = LCAV;
    if (!LWAK && !LCAV) return info;

    // XEND lies beyond XI once either flag is set, so DIST exceeds 2 and N is at least 2; the
    // division by N - 1 relies on this. The spacing is near 2 m: DIST = 100 gives N = 51 and DX =
    // 2. When MXDFSN limits N, DX widens instead and the grid still ends 2 m past XEND.
    const double XEND = LCAV ? std::max(XAMX, LB + LR) : XAMX;
    const double DIST = XEND - XI + 2.0;
    const int N = std::min(MXDFSN, static_cast<int>(DIST / 2.0 + 0.5) + 1);
    const double DX = DIST / (N - 1);
    const double XDW = XI + LR;
    const double XDC = XBC + LR;
    info.XDC = XDC;
    info.N = N;
    // Growth coefficients that WAKE_SIG sets in the step reaching XDW or XDC and reads in the
    // later ones. They must persist across the loop, with one pair for the plume and one for the
    // cavity source.
    double ZK = 0.0, YK = 0.0, ZKC = 0.0, YKC = 0.0;

    // 1-based views of the working arrays.
    auto at = [](std::array<double, MXDFSN>& a, int i) -> double& {
        return a[static_cast<std::size_t>(i - 1)];
    };
    auto XW = [&](int i) -> double& { return at(k.XW, i); };
    auto SZW = [&](int i) -> double& { return at(k.SZW, i); };
    auto SYW = [&](int i) -> double& { return at(k.SYW, i); };
    auto DRW = [&](int i) -> double& { return at(k.DRW, i); };
    auto SZCW = [&](int i) -> double& { return at(k.SZCW, i); };
    auto SYCW = [&](int i) -> double& { return at(k.SYCW, i); };

    XW(1) = w.XADJ + XI;
    SZW(1) = SZI;
    SYW(1) = SYI;
    DRW(1) = 0.0;
    SZCW(1) = SZCAV0;
    SYCW(1) = SYCAV0;
    int NWS = 0;
    int NCS = 0;

    // Plume heights at the two decay distances, looked up once.
    const double ZAZ = zp.at(w.XADJ + XAZ);
    const double ZAY = zp.at(w.XADJ + XAY);

    // Each step runs from XOLD to X, measured without XADJ, while XW carries the shifted distance
    // used by the ambient curves and the trajectory. Steps wholly below XAMN use wake growth for
    // both sigmas, those starting beyond XAMX use the ambient curves, and those between treat
    // vertical and lateral separately.
    for (int i = 2; i <= N; ++i) {
        const double XOLD = XI + (i - 2) * DX;
        const double X = XOLD + DX;
        XW(i) = XW(i - 1) + DX;
        const double zi = zp.at(XW(i));

        // A plume released upwind of LB has spread by the time it gets there, so the cavity sigmas
        // are taken again from its current sigma-y. This happens once, at the first step starting
        // at or beyond LB. The lateral value may only rise, and the points already passed are
        // lifted with it.
        if (PENDING && XOLD >= LB) {
            const CavitySigmas cn = WAKE_CAV0(w, SYW(i - 1));
            SZCAV0 = cn.SZCAV0;
            if (cn.SYCAV0 > SYCAV0) {
                SYCAV0 = cn.SYCAV0;
                w.SYCAV(1) = SYCAV0;
                for (int j = 1; j < i; ++j) SYCW(j) = std::max(SYCW(j), SYCAV0);
            }
            PENDING = false;
        }
        if (X <= XI) {
            SZW(i) = SZW(i - 1);
            SYW(i) = SYW(i - 1);
            DRW(i) = DRW(i - 1);
            NWS = i;
        }
        // Up to XBC the cavity sigmas are held at their starting values. NCS counts these points
        // so that the summary can leave them out.
        if (X <= XBC) {
            SZCW(i) = SZCAV0;
            SYCW(i) = SYCAV0;
            NCS = i;
        }

        if (XOLD > XAMX) {
            if (X > XI) {
                // A plume released beyond the decay distance has no virtual sigma yet, so its
                // initial sigma takes that role.
                w.VSIGZ = std::max(w.VSIGZ, SZI);
                w.VSIGY = std::max(w.VSIGY, SYI);
                SZW(i) = std::sqrt(sq(SIGZPR(m, XW(i), zi).SZ) + sq(w.VSIGZ));
                SYW(i) = std::sqrt(sq(SIGYPR(m, XW(i), zi)) + sq(w.VSIGY));
                DRW(i) = (SZW(i) - SZW(i - 1)) / DX;
            }
            if (X > XBC) {
                w.VSIGZC = std::max(w.VSIGZC, SZCAV0);
                w.VSIGYC = std::max(w.VSIGYC, SYCAV0);
                SZCW(i) = std::sqrt(sq(SIGZPR(m, XW(i), 0.0).SZ) + sq(w.VSIGZC));
                SYCW(i) = std::sqrt(sq(SIGYPR(m, XW(i), 0.0)) + sq(w.VSIGYC));
            }
        } else if (X < XAMN) {
            // Turbulence is taken at the middle of the step, as an average for the interval.
            const Intensity ti = WAKE_TURB(m, 0.5 * (XOLD + X), LB, R);
            if (X >= XI) {
                const SigStep s = WAKE_SIG(X, XDW, XOLD, ti.TIZ, ti.TIY, SZW(i - 1), SYW(i - 1),
                                           w.HB, w.WB, R, ZK, YK);
                SZW(i) = s.SZ;
                SYW(i) = s.SY;
                DRW(i) = s.DSZ;
            }
            if (X >= XBC) {
                const SigStep s = WAKE_SIG(X, XDC, XOLD, ti.TIZ, ti.TIY, SZCW(i - 1), SYCW(i - 1),
                                           w.HB, w.WB, R, ZKC, YKC);
                SZCW(i) = s.SZ;
                SYCW(i) = s.SY;
            }
        } else {
            // Vertical, against XAZ; the lateral results of these steps are
            // discarded, so they update ZK only.
            if (XOLD >= XAZ) {
                if (X >= XI) {
                    w.VSIGZ = std::max(w.VSIGZ, SZI);
                    SZW(i) = std::sqrt(sq(SIGZPR(m, XW(i), zi).SZ) + sq(w.VSIGZ));
                    DRW(i) = (SZW(i) - SZW(i - 1)) / DX;
                }
                if (X >= XBC) SZCW(i) = std::sqrt(sq(SIGZPR(m, XW(i), 0.0).SZ) + sq(w.VSIGZC));
            } else if (X >= XAZ) {
                // This step crosses XAZ, so wake growth covers only the part up to XAZ, with
                // turbulence at the middle of that part.
                const Intensity ti = WAKE_TURB(m, 0.5 * (XOLD + XAZ), LB, R);
                if (X >= XI) {
                    double yk = YK;
                    const SigStep s = WAKE_SIG(XAZ, XDW, XOLD, ti.TIZ, ti.TIY, SZW(i - 1),
                                               SYW(i - 1), w.HB, w.WB, R, ZK, yk);
                    const double SA = SIGZPR(m, w.XADJ + XAZ, ZAZ).SZ;
                    // The virtual sigma is what must be added in quadrature to the ambient value
                    // at XAZ to match the wake value there. A wake sigma of 13 against an ambient
                    // 5 gives 12; if the ambient sigma at X is 9, the total becomes 15. Where the
                    // ambient value is already the larger, nothing is added.
                    w.VSIGZ = s.SZ > SA ? std::sqrt(s.SZ * s.SZ - SA * SA) : 0.0;
                    SZW(i) = std::sqrt(sq(SIGZPR(m, XW(i), zi).SZ) + sq(w.VSIGZ));
                    DRW(i) = (SZW(i) - SZW(i - 1)) / DX;
                }
                if (X >= XBC) {
                    double yk = YKC;
                    const SigStep s = WAKE_SIG(XAZ, XDC, XOLD, ti.TIZ, ti.TIY, SZCW(i - 1),
                                               SYCW(i - 1), w.HB, w.WB, R, ZKC, yk);
                    const double SA = SIGZPR(m, w.XADJ + XAZ, 0.0).SZ;
                    w.VSIGZC = s.SZ > SA ? std::sqrt(s.SZ * s.SZ - SA * SA) : 0.0;
                    SZCW(i) = std::sqrt(sq(SIGZPR(m, XW(i), 0.0).SZ) + sq(w.VSIGZC));
                }
            } else {
                const Intensity ti = WAKE_TURB(m, 0.5 * (XOLD + X), LB, R);
                if (X >= XI) {
                    double yk = YK;
                    const SigStep s = WAKE_SIG(X, XDW, XOLD, ti.TIZ, ti.TIY, SZW(i - 1),
                                               SYW(i - 1), w.HB, w.WB, R, ZK, yk);
                    SZW(i) = s.SZ;
                    DRW(i) = s.DSZ;
                }
                if (X >= XBC) {
                    double yk = YKC;
                    const SigStep s = WAKE_SIG(X, XDC, XOLD, ti.TIZ, ti.TIY, SZCW(i - 1),
                                               SYCW(i - 1), w.HB, w.WB, R, ZKC, yk);
                    SZCW(i) = s.SZ;
                }
            }
            // Lateral, against XAY; these steps update YK only.
            if (XOLD >= XAY) {
                if (X >= XI) {
                    w.VSIGY = std::max(w.VSIGY, SYI);
                    SYW(i) = std::sqrt(sq(SIGYPR(m, XW(i), zi)) + sq(w.VSIGY));
                }
                if (X >= XBC) {
                    w.VSIGYC = std::max(w.VSIGYC, SYCAV0);
                    SYCW(i) = std::sqrt(sq(SIGYPR(m, XW(i), 0.0)) + sq(w.VSIGYC));
                }
            } else if (X >= XAY) {
                // The same matching as for the vertical, at XAY. The copy zk keeps this call from
                // disturbing the coefficient that the vertical steps carry forward.
                const Intensity ti = WAKE_TURB(m, 0.5 * (XOLD + XAY), LB, R);
                if (X >= XI) {
                    double zk = ZK;
                    const SigStep s = WAKE_SIG(XAY, XDW, XOLD, ti.TIZ, ti.TIY, SZW(i - 1),
                                               SYW(i - 1), w.HB, w.WB, R, zk, YK);
                    const double SA = SIGYPR(m, w.XADJ + XAY, ZAY);
                    w.VSIGY = s.SY > SA ? std::sqrt(s.SY * s.SY - SA * SA) : 0.0;
                    SYW(i) = std::sqrt(sq(SIGYPR(m, XW(i), zi)) + sq(w.VSIGY));
                }
                if (X >= XBC) {
                    double zk = ZKC;
                    const SigStep s = WAKE_SIG(XAY, XDC, XOLD, ti.TIZ, ti.TIY, SZCW(i - 1),
                                               SYCW(i - 1), w.HB, w.WB, R, zk, YKC);
                    const double SA = SIGYPR(m, w.XADJ + XAY, 0.0);
                    w.VSIGYC = s.SY > SA ? std::sqrt(s.SY * s.SY - SA * SA) : 0.0;
                    SYCW(i) = std::sqrt(sq(SIGYPR(m, XW(i), 0.0)) + sq(w.VSIGYC));
                }
            } else {
                const Intensity ti = WAKE_TURB(m, 0.5 * (XOLD + X), LB, R);
                if (X >= XI) {
                    double zk = ZK;
                    const SigStep s = WAKE_SIG(X, XDW, XOLD, ti.TIZ, ti.TIY, SZW(i - 1),
                                               SYW(i - 1), w.HB, w.WB, R, zk, YK);
                    SYW(i) = s.SY;
                }
                if (X >= XBC) {
                    double zk = ZKC;
                    const SigStep s = WAKE_SIG(X, XDC, XOLD, ti.TIZ, ti.TIY, SZCW(i - 1),
                                               SYCW(i - 1), w.HB, w.WB, R, zk, YKC);
                    SYCW(i) = s.SY;
                }
            }
        }
    }
    info.NWS = NWS;
    info.NCS = NCS;

    if (LWAK) {
        summarise(N, NWS, w.NWAK, [&](int l, int p) {
            w.XWAK(l) = XW(p);
            w.SZWAK(l) = SZW(p);
            w.SYWAK(l) = SYW(p);
            // The table holds the slope of sigma-z times a constant, so WAKE_DRDX returns the
            // scaled slope. Entry 1 stays 0, and interpolation just after the start rises from
            // there.
            w.DRWAK(l) = 1.2533141373155 * DRW(p);
        });
    }
    if (LCAV) {
        summarise(N, NCS, w.NCAV, [&](int l, int p) {
            w.XCAV(l) = XW(p);
            w.SZCAV(l) = SZCW(p);
            w.SYCAV(l) = SYCW(p);
        });
    }
    return info;
}

}  // namespace

// Returns the total with its elevated and surface parts; SZAMBEL is filled in stable hours only.
// The cavity source calls this with Z = 0, so a zero height must give finite results.
SigzParts SIGZPR(const WakeMet& m, double X, double Z) {
    SigzParts s{0.0, 0.0, 0.0};
    const double u = wind(m);
    if (m.STABLE) {
        const double T = X / u;
        int ndx = 0;
        LOCATE(GLEVHT, 1, NGLEVHT, Z, ndx);
        const Array<double>& pt = *m.GPPT;
        double TH = pt(1);
        if (ndx >= 1) GINTRP(GLEVHT(ndx), pt(ndx), GLEVHT(ndx + 1), pt(ndx + 1), Z, TH);
        // N is the buoyancy frequency from the potential temperature gradient. A gradient of zero
        // or less gets a tiny positive value, which avoids the root of a negative number and makes
        // the stability term negligible.
        const double N = m.TGEFF > 0.0 ? std::max(1e-10, std::sqrt(9.80616 * m.TGEFF / TH)) : 1e-10;
        // The floor on Z keeps swt / ZL finite at the ground.
        const double ZL = 0.72 * std::max(Z, 1e-4);
        const double swt = m.SWEFF * T;
        const double SE = m.URBLAYON ? swt / std::sqrt(1.0 + swt / ZL)
                                     : swt / std::sqrt(1.0 + swt * (1.0 / ZL + N / (0.54 * m.SWEFF)));
        s.SZAMBEL = SE;
        if (Z < m.ZI) {
            const double SS = 0.797884560802866 * m.FRICVEL * (X / u) *
                              std::pow(1.0 + 0.7 * X / m.MOLEN, -ONETHIRD);
            s.SZSFC = SS;
            // Linear blend by height: at Z = 50 with ZI = 200 the result is a quarter elevated and
            // three quarters surface value. At Z = 0 only the surface part remains, and at ZI only
            // the elevated one, so the branches join without a jump.
            s.SZ = SE * Z / m.ZI + (1.0 - Z / m.ZI) * SS;
        } else {
            s.SZ = SE;
        }
    } else {
        // F rises from 0.6 at the ground to 1 at a tenth of ZI, while the surface term fades to 0
        // there, so both are continuous at that height. With ZI = 1000 and Z = 50, F is 0.8 and
        // the surface term has half its ground weight.
        const double F = Z >= 0.1 * m.ZI ? 1.0 : 0.6 + 0.4 * Z / (0.1 * m.ZI);
        const double SE = m.SWEFF * X * F / u;
        double SS = 0.0;
        if (Z < 0.1 * m.ZI) {
            SS = (1.0 - 10.0 * Z / m.ZI) * 0.5 * X * X / std::abs(m.MOLEN) * sq(m.FRICVEL / u);
        }
        s.SZSFC = SS;
        s.SZ = std::sqrt(SE * SE + SS * SS);
    }
    return s;
}

double SIGYPR(const WakeMet& m, double X, double Z) {
    const double u = wind(m);
    // The lateral intensity is never taken below 0.05, so sigma-y keeps growing in hours with very
    // little lateral turbulence.
    const double I = std::max(0.05, m.SVEFF / u);
    if (m.STABLE) {
        const double TL = (m.ZIMCH / (156.0 * m.SVEFF)) * (std::max(Z, 0.46) / 0.46);
        return I * X / std::pow(1.0 + X / (2.0 * u * TL), 0.3);
    }
    // The height factor is 78 at or below 0.46 m and falls with height until the 0.7 floor takes
    // over at about 51 m.
    return I * X / std::pow(1.0 + std::max(78.0 * 0.46 / std::max(Z, 0.46), 0.7) * I * X / m.ZI, 0.3);
}

Intensity WAKE_TURB(const WakeMet& m, double X, double XLB, double RB) {
    const double u = wind(m);
    const double AZ = m.SWEFF / u;
    const double AY = m.SVEFF / u;
    const double XFAC = std::pow((std::max(0.0, X - XLB) + RB) / RB, DECAYEXP);
    // At X = XLB the decay factor is 1 and the ambient terms cancel, leaving WFACZ IZREF / (1 -
    // DUAMAX) for the vertical and the matching expression for the lateral. Further on, the result
    // is the capped ambient intensity plus an excess proportional to G.
    const double G = 1.0 / (XFAC - DUAMAX);
    const double AZT = std::min(IZREF, AZ);
    const double AYT = std::min(IYREF, AY);
    Intensity t{AZT * ((WFACZ * IZREF / AZT - 1.0 + DUAMAX) * G + 1.0),
                AYT * ((WFACY * IYREF / AYT - 1.0 + DUAMAX) * G + 1.0)};
    // A building of no length has no ramp over the roof.
    if (XLB > 0.0 && X < XLB) {
        // Linear from the uncapped ambient intensity at X = 0 to the wake value at XLB.
        t.TIZ = AZ + (t.TIZ - AZ) * X / XLB;
        t.TIY = AY + (t.TIY - AY) * X / XLB;
    }
    return t;
}

WakeDecay WAKE_XA(const WakeMet& m, double XLB, double RB) {
    WakeDecay d = WAKE_XA2(XLB, RB, m.UEFF, m.SVEFF, m.SWEFF);
    // Equals XLB + XWAKEMAX RB, so the limit counts from the end of the building length. It also
    // bounds the distance that build has to march.
    const double cap = RB * (XWAKEMAX + XLB / RB);
    d.XAZ = std::min(cap, d.XAZ);
    d.XAY = std::min(cap, d.XAY);
    return d;
}

// Sigma grows linearly up to XD and as a square root beyond it. ZK and YK are outputs of the step
// that reaches XD and inputs to later ones, so steps must be taken in order of distance with the
// same pair.
SigStep WAKE_SIG(double X, double XD, double XOLD, double TIZ, double TIY, double SZOLD,
                 double SYOLD, double HB, double WB, double RB, double& ZK, double& YK) {
    const WakeDim d = WAKE_DIM(X, HB, WB, RB);
    const double DX = X - XOLD;
    SigStep s{};
    // Without wake dimensions the growth stays linear (the coefficients would
    // divide by a zero wake height).
    if (X < XD || !(d.HWAKE > 0.0) || !(d.WWAKE > 0.0)) {
        s.DSZ = TIZ;
        s.SZ = SZOLD + TIZ * DX;
        s.SY = SYOLD + TIY * DX;
        return s;
    }
    if (XOLD > XD) {
        s.SZ = std::sqrt(SZOLD * SZOLD + ZK * TIZ * d.HWAKE * DX);
        s.SY = std::sqrt(SYOLD * SYOLD + YK * TIY * (2.0 * d.WWAKE) * DX);
    } else {
        const double SZD = SZOLD + TIZ * (XD - XOLD);
        const double SYD = SYOLD + TIY * (XD - XOLD);
        // Chosen so that the slope does not jump at XD. With SZD = 10, TIZ = 0.1 and HWAKE = 40,
        // ZK is 0.5, and 5 m further sigma-z is the root of 110, about 10.49, against 10.5 for
        // linear growth.
        ZK = 2.0 * SZD / d.HWAKE;
        YK = 2.0 * SYD / (2.0 * d.WWAKE);
        s.SZ = std::sqrt(SZD * SZD + TIZ * ZK * d.HWAKE * (X - XD));
        s.SY = std::sqrt(SYD * SYD + TIY * YK * (2.0 * d.WWAKE) * (X - XD));
    }
    s.DSZ = DX > 0.0 ? (s.SZ - SZOLD) / DX : TIZ;
    return s;
}

double NUMGRAD(const Trajectory& t, double X) {
    // Heights are held constant outside the trajectory. The two end checks also cover a
    // single-point table, so bracket is reached only with at least two points.
    const int n = t.NTR;
    if (X >= t.XTR(n)) return t.ZTR(n);
    if (X < t.XTR(1)) return t.ZTR(1);
    return table_at(t.XTR, t.ZTR, bracket(t.XTR, n, X), X);
}

DfsnInfo WAKE_DFSN(WakeData& w, const WakeMet& m, double XI, double SZI, double SYI,
                   double ZPLUME, DfsnWork& work) {
    return build(w, m, XI, SZI, SYI, PlumeHeight{ZPLUME, nullptr}, work);
}

DfsnInfo WAKE_DFSN2(WakeData& w, const WakeMet& m, double XI, double SZI, double SYI,
                    const Trajectory& t, DfsnWork& work) {
    return build(w, m, XI, SZI, SYI, PlumeHeight{0.0, &t}, work);
}

double WAKE_DRDX(const WakeData& w, double X) {
    // Outside the table, or when the plume never entered the wake, the growth rate is 0.
    if (w.NWAK < 2 || X > w.XWAK(w.NWAK) || X < w.XWAK(1)) return 0.0;
    return table_at(w.XWAK, w.DRWAK, bracket(w.XWAK, w.NWAK, X), X);
}

// Reads the tables and virtual sigmas left in w by WAKE_DFSN or WAKE_DFSN2, so one of them must
// have run for this plume. X includes XADJ, as the table distances do.
WakeSigmas WAKE_XSIG(const WakeData& w, const WakeMet& m, double X, double HS, double DH,
                     bool NOBID) {
    WakeSigmas s{};
    const double H = HS + DH;
    if (X <= 0.0) {
        s.SZ = s.SY = 0.0;
    } else if (w.NWAK < 2 || X < w.XWAK(1)) {
        s.SZ = SIGZPR(m, X, H).SZ;
        s.SY = SIGYPR(m, X, H);
        if (!NOBID) {
            // Buoyancy-induced spread is added only ahead of the wake table or when there is none.
            // A rise of 35 m gives 10, which turns a sigma of 24 into 26.
            const double b = DH / 3.5;
            s.SZ = std::sqrt(s.SZ * s.SZ + b * b);
            s.SY = std::sqrt(s.SY * s.SY + b * b);
        }
    } else if (X > w.XWAK(w.NWAK)) {
        // Continues the last steps of the march: ambient growth at the present height plus the
        // virtual sigma fixed at the decay distance.
        s.SZ = std::sqrt(sq(w.VSIGZ) + sq(SIGZPR(m, X, H).SZ));
        s.SY = std::sqrt(sq(w.VSIGY) + sq(SIGYPR(m, X, H)));
    } else {
        const int i = bracket(w.XWAK, w.NWAK, X);
        s.SZ = table_at(w.XWAK, w.SZWAK, i, X);
        s.SY = table_at(w.XWAK, w.SYWAK, i, X);
    }
    // Ahead of the cavity table the source keeps its starting sigmas, which build stores even when
    // it returns early.
    if (w.NCAV < 2 || X < w.XCAV(1)) {
        s.SZC = w.SZCAV(1);
        s.SYC = w.SYCAV(1);
    } else if (X > w.XCAV(w.NCAV)) {
        s.SZC = std::sqrt(sq(SIGZPR(m, X, 0.0).SZ) + sq(w.VSIGZC));
        s.SYC = std::sqrt(sq(SIGYPR(m, X, 0.0)) + sq(w.VSIGYC));
    } else {
        const int i = bracket(w.XCAV, w.NCAV, X);
        s.SZC = table_at(w.XCAV, w.SZCAV, i, X);
        s.SYC = table_at(w.XCAV, w.SYCAV, i, X);
    }
    return s;
}

}  // namespace korvan::prime
