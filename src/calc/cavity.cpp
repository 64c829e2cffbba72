// Cavity sources of the downwash model.
#include "calc/cavity.h"

#include <algorithm>
#include <cmath>

namespace korvan::prime {
namespace {

// Only the primary plume, with neutral cavity entries.
void primary_only(const WakeData& w, double Y, double Z, CavityPlumes& c) {
    // With N1 = N2 = 1 the caller sums entry 1 alone. Entries 2 and 3 still get a zero share, so
    // nothing from an earlier receptor stays in c.
    c.N1 = c.N2 = 1;
    for (int i = 2; i <= 3; ++i) {
        c.QC(i) = 0.0;
        c.YRC(i) = Y;
        c.ZRC(i) = Z;
        c.SZC(i) = w.SZCAV(1);
        c.SYC(i) = w.SYCAV(1);
    }
}

}  // namespace

double CAV_SRC(const WakeData& w, const WakeMet& m, double X, double Y, double Z,
               CavityPlumes& c) {
    const double FQC = w.FQCAV;
    c.HC(2) = c.HC(3) = 0.0;
    auto finish = [&] {
        // Upwind of the stack, or with the whole plume captured, the primary plume is left out.
        // After primary_only this puts N1 = 2 above N2 = 1, an empty sum.
        if (X <= 0.0 || w.FQCAV == 1.0) c.N1 = 2;
        return FQC;
    };
    if (w.FQCAV <= 0.0) {
        primary_only(w, Y, Z, c);
        return finish();
    }
    const double xb = X - w.XADJ;
    const double yb = Y - w.YADJ;
    const int IPOS = POSITION(w, xb, yb, Z);

    const double XB85 = w.LB + 0.85 * w.LR;
    const double XB115 = w.LB + 1.15 * w.LR;
    double V = 0.0;
    double W = 0.0;
    int range = 2;
    if (xb >= XB115) {
        V = 1.0;
        range = 1;
    } else if (xb > XB85) {
        // Around the cavity's end the outer source takes over linearly. With LB = 20 and LR = 40
        // the band runs from 54 to 66, so xb = 57 gives V = 0.25 and W = 0.75.
        V = (xb - XB85) / (XB115 - XB85);
        W = 1.0 - V;
        range = 3;
    } else {
        // A building of no length has no roof to share over.
        W = xb > w.LB ? 1.0 : (w.LB > 0.0 ? std::max(0.0, xb / w.LB) : 0.0);
    }
    if (IPOS == POS_OUTSIDE) {
        primary_only(w, Y, Z, c);
        return finish();
    }

    c.QC(3) = W;
    const double YW = 0.5 * (w.WB - 2.506628274631 * w.SYCAV(1));
    // The source may shift from the building's centre line towards the stack, by at most YW: WB =
    // 30 and SYCAV = 4 allow about 10 m. Testing YW first also keeps the clamp's bounds in order.
    c.YRC(2) = YW <= 0.0 ? yb : yb - std::clamp(-w.YADJ, -YW, YW);
    c.YRC(3) = c.YRC(2);

    if (IPOS == POS_BUILDING || IPOS == POS_CAVITY) {
        c.QC(2) = V;
        // N1 is 2 or 3 here, so the primary plume is already out and finish is not needed.
        c.N1 = range == 2 ? 3 : 2;
        c.N2 = range == 1 ? 2 : 3;
        for (int i = c.N1; i <= c.N2; ++i) {
            c.ZRC(i) = 0.0;
            c.SZC(i) = w.SZCAV(1);
            c.SYC(i) = w.SYCAV(1);
        }
        if (range != 2 && X > 0.0) {
            const WakeSigmas s = WAKE_XSIG(w, m, X, 0.0, 0.0, true);
            c.SZC(2) = s.SZC;
            c.SYC(2) = s.SYC;
        }
        return FQC;
    }

    c.N1 = 1;
    // Above the cavity the height counts from its top: Z = 12 over ZCAV = 8 gives 4.
    c.ZRC(2) = c.ZRC(3) =
        xb >= w.LB + w.LR ? Z : std::max(0.0, Z - CAVITY_HT(w, xb).ZCAV);
    if (range == 2) {
        // The sum runs over 1 to 3 and passes entry 2, so its share must be 0.
        c.QC(2) = 0.0;
        c.SZC(2) = c.SZC(3) = w.SZCAV(1);
        c.SYC(2) = c.SYC(3) = w.SYCAV(1);
        c.N2 = 3;
    } else if (range == 1) {
        c.QC(2) = V;
        const WakeSigmas s = WAKE_XSIG(w, m, X, 0.0, 0.0, true);
        c.SZC(2) = s.SZC;
        c.SYC(2) = s.SYC;
        c.N2 = 2;
    } else {
        c.QC(2) = V;
        c.N2 = 3;
        c.SZC(2) = c.SZC(3) = w.SZCAV(1);
        c.SYC(2) = c.SYC(3) = w.SYCAV(1);
        if (X > 0.0) {
            const WakeSigmas s = WAKE_XSIG(w, m, X, 0.0, 0.0, true);
            c.SZC(2) = s.SZC;
            c.SYC(2) = s.SYC;
        }
    }
    return finish();
}

}  // namespace korvan::prime
