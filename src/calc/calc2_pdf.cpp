// Convective velocity distribution and the vertical terms of the plumes.
#include "calc/calc2_pdf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "state/effective_met.h"
#include "state/model_constants.h"
#include "state/plume_state.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"

namespace korvan {

namespace {

constexpr double BRANCH_RATIO = 2.0;  // spread over mean velocity of each branch
constexpr int MAX_IMAGES_SINGLE = 100;
constexpr int MAX_IMAGES_CONVECTIVE = 1000;
constexpr double TOL_ABOVE = 1.0e-6;   // image sums above the ground
constexpr double TOL_GROUND = 5.0e-7;  // image sums at the ground

// exp(a), taken as 0 at or below the exponent floor.
double gexp(double a) {
    return a > EXPFLOOR ? std::exp(a) : 0.0;
}

}  // namespace

// Sets up two Gaussian branches whose weighted mean velocity is zero. w, zi and sw are divisors
// and must not be zero.
ConvectivePdf convective_pdf(double w, double zi, double sw, double hcom, bool sfcplume) {
    ConvectivePdf p{};
    // The surface-layer form grows linearly with hcom and meets the constant form at hcom = 0.1
    // zi, where 1.25 * 0.1 = 0.125, so the skewness does not jump there.
    const double w3 = sfcplume ? 1.25 * (hcom / zi) * w * w * w : 0.125 * w * w * w;
    p.skew = w3 / (sw * sw * sw);
    p.r = BRANCH_RATIO;
    p.alpha = (1.0 + p.r * p.r) / (1.0 + 3.0 * p.r * p.r);
    p.beta = 1.0 + p.r * p.r;
    // The root exceeds the size of alpha * skew, so aup comes out positive and adn negative for
    // either sign of the skewness. With r = 2, alpha is 5/13 and beta is 5; at zero skewness the
    // root is sqrt(0.8) and the two branches mirror each other.
    const double root = std::sqrt(p.alpha * p.alpha * p.skew * p.skew + 4.0 / p.beta);
    p.aup = 0.5 * (sw / w) * (p.alpha * p.skew + root);
    p.adn = 0.5 * (sw / w) * (p.alpha * p.skew - root);
    p.bup = p.r * p.aup;
    p.bdn = -p.r * p.adn;
    // This weight makes lamup * aup + lamdn * adn zero. Positive skewness makes aup larger than
    // the size of adn, so lamup falls below one half: fewer but stronger updrafts.
    p.lamup = p.adn / (p.adn - p.aup);
    p.lamdn = 1.0 - p.lamup;
    return p;
}

double vertical_ground(double sz, double he, double z) {
    const double c = -0.5 / (sz * sz);
    double fz = 0.0;
    if (z != 0.0) {
        // For z below zero the height is raised to he - z. With he = 50 and z = -10, h is 60 and
        // the two distances are 70 and 50.
        const double h = std::max(he, he - z);
        fz = gexp(c * (z - h) * (z - h)) + gexp(c * (z + h) * (z + h));
    } else {
        // At z = 0 the plume and its ground image lie equally far away, so one exponential is
        // doubled.
        fz = 2.0 * gexp(c * he * he);
    }
    return fz / (CSQRT2PI * sz);
}

double vertical_lid(double sz, double he, double zlid, double z) {
    const double c = -0.5 / (sz * sz);
    double fz = 0.0;
    if (z > zlid) {
        fz = 0.0;
    } else if (z != 0.0) {
        const double h = std::max(he, he - z);
        const double l = std::max(zlid, zlid - z);
        const double a = z - h;
        const double b = z + h;
        double images = 0.0;
        for (int i = 1; i <= MAX_IMAGES_SINGLE; ++i) {
            // Order i adds the plume and its ground image shifted by 2 i l both up and down, hence
            // four exponentials. For z below zero l is raised in the same way as h.
            const double t = 2.0 * i * l;
            const double term = gexp(c * (b - t) * (b - t)) + gexp(c * (a - t) * (a - t)) +
                                gexp(c * (a + t) * (a + t)) + gexp(c * (t + b) * (t + b));
            images += term;
            // The test compares with the image sum alone, without the main terms. A term of zero
            // also passes it, so a plume whose first images are all below the exponent floor
            // leaves after one pass.
            if (std::fabs(term) <= TOL_ABOVE * std::fabs(images)) break;
        }
        fz = gexp(c * a * a) + gexp(c * b * b) + images;
    } else {
        double images = 0.0;
        for (int i = 1; i <= MAX_IMAGES_SINGLE; ++i) {
            const double t = 2.0 * i * zlid;
            // At the ground the four exponentials fall into two equal pairs, and the factor 2
            // after the loop restores them. With zlid = 1000 and he = 200 the first order has
            // distances 1800 and 2200.
            const double term = gexp(c * (t - he) * (t - he)) + gexp(c * (t + he) * (t + he));
            images += term;
            if (std::fabs(term) <= TOL_GROUND * std::fabs(images)) break;
        }
        fz = 2.0 * (gexp(c * he * he) + images);
    }
    return fz / (CSQRT2PI * sz);
}

namespace {

// The Gaussian coefficients of the two branches, kept for the last spreads and
// fractions: the direct and the indirect plume of a receptor have the same.
struct BranchCoefficients {
    std::array<std::uint64_t, 4> key{};
    bool valid = false;
    double c1 = 0.0, c2 = 0.0, p1 = 0.0, p2 = 0.0;
};

const BranchCoefficients& branch_coefficients(double sz1, double sz2, double lamup,
                                              double lamdn) {
    // One record serves all calls, and a call with other arguments overwrites it, so the returned
    // reference holds the caller's values just until then. Comparing bits means a reused result is
    // exactly what a recomputation would give.
    static BranchCoefficients m;
    const std::array<std::uint64_t, 4> key = {
        std::bit_cast<std::uint64_t>(sz1), std::bit_cast<std::uint64_t>(sz2),
        std::bit_cast<std::uint64_t>(lamup), std::bit_cast<std::uint64_t>(lamdn)};
    if (!m.valid || m.key != key) {
        m.c1 = -0.5 / (sz1 * sz1);
        m.c2 = -0.5 / (sz2 * sz2);
        m.p1 = lamup / sz1;
        m.p2 = lamdn / sz2;
        m.key = key;
        m.valid = true;
    }
    return m;
}

}  // namespace

// Sums both branches over the images on one side: upward for a positive fact, downward for a
// negative one. The result stays 0 for z above zi.
double vertical_convective(double he1, double he2, double sz1, double sz2, double fact, double z,
                           double zi, double lamup, double lamdn) {
    const BranchCoefficients& k = branch_coefficients(sz1, sz2, lamup, lamdn);
    const double c1 = k.c1;
    const double c2 = k.c2;
    const double p1 = k.p1;
    const double p2 = k.p2;
    // The direct plume starts at i = 0, which is the plume itself. The indirect plume starts at
    // the first reflection; starting it at 0 would count the unreflected plume again.
    const int first = fact < 0.0 ? 1 : 0;
    double fz = 0.0;
    if (std::fabs(z) < 1.0e-10) {
        double sum = 0.0;
        for (int i = first; i <= MAX_IMAGES_CONVECTIVE; ++i) {
            // With zi = 1000, he1 = 200 and i = 1, the shifted height is 2200 for fact = 1 and
            // -1800 for fact = -1.
            const double d = 2.0 * i * zi * fact;
            const double term =
                p1 * gexp(c1 * (he1 + d) * (he1 + d)) + p2 * gexp(c2 * (he2 + d) * (he2 + d));
            sum += term;
            if (std::fabs(term) <= TOL_GROUND * std::fabs(sum)) break;
        }
        fz = 2.0 * sum;
    } else if (z <= zi) {
        const double h1 = std::max(he1, he1 - z);
        const double h2 = std::max(he2, he2 - z);
        const double d0 = std::max(zi, zi - z) * fact;
        double sum = 0.0;
        for (int i = first; i <= MAX_IMAGES_CONVECTIVE; ++i) {
            const double v1 = h1 + 2.0 * i * d0;
            const double v2 = h2 + 2.0 * i * d0;
            const double term =
                p1 * (gexp(c1 * (z - v1) * (z - v1)) + gexp(c1 * (v1 + z) * (v1 + z))) +
                p2 * (gexp(c2 * (z - v2) * (z - v2)) + gexp(c2 * (v2 + z) * (v2 + z)));
            sum += term;
            if (std::fabs(term) <= TOL_ABOVE * std::fabs(sum)) break;
        }
        fz = sum;
    }
    // The branch sigmas are already divided out in p1 and p2, so just the constant is left here,
    // unlike in the single-plume terms.
    return fz / CSQRT2PI;
}

namespace {

// The last two distributions and their arguments, compared bit for bit: at
// every receptor the plume takes one from the hour's sigma-w and one from its
// effective sigma-w, by turns.
struct PdfMemo {
    std::array<std::uint64_t, 4> key{};
    bool sfcplume = false;
    bool valid = false;
    ConvectivePdf p{};
};
std::array<PdfMemo, 2> pdf_memo;
std::size_t pdf_last = 0;

const ConvectivePdf& memo_pdf(double w, double zi, double sw, double hcom, bool sfcplume) {
    const std::array<std::uint64_t, 4> key = {
        std::bit_cast<std::uint64_t>(w), std::bit_cast<std::uint64_t>(zi),
        std::bit_cast<std::uint64_t>(sw), std::bit_cast<std::uint64_t>(hcom)};
    // sfcplume is compared apart from the key, since it selects the skewness formula while the
    // four numbers may be equal.
    for (std::size_t k = 0; k < pdf_memo.size(); ++k) {
        const PdfMemo& m = pdf_memo[k];
        if (m.valid && m.key == key && m.sfcplume == sfcplume) {
            pdf_last = k;
            return m.p;
        }
    }
    // A hit marks its slot as last used, so a miss replaces the other slot and two alternating
    // distributions both stay stored.
    pdf_last = 1 - pdf_last;
    PdfMemo& m = pdf_memo[pdf_last];
    m.p = convective_pdf(w, zi, sw, hcom, sfcplume);
    m.key = key;
    m.sfcplume = sfcplume;
    m.valid = true;
    return m.p;
}

}  // namespace

void PDF() {
    // HCOM, SFCPLUME and SWEFFD must already belong to the current distance.
    const ConvectivePdf& p = memo_pdf(CONVVEL, ZI, SWEFFD, HCOM, SFCPLUME);
    SKEW = p.skew;
    PDFR = p.r;
    PDFALPHA = p.alpha;
    PDFBETA = p.beta;
    AUP = p.aup;
    ADN = p.adn;
    BUP = p.bup;
    BDN = p.bdn;
    LAMUP = p.lamup;
    LAMDN = p.lamdn;
}

void VRTSBL(double SZARG, double HEARG, double ZIARG) {
    FZPLUME = vertical_lid(SZARG, HEARG, ZIARG, ZEVAL);
}

void VRTSBN(double SZARG, double HEARG) {
    FZPLUME = vertical_ground(SZARG, HEARG, ZEVAL);
}

void VRTCBL(double HE1, double HE2, double SZ1, double SZ2, double FACT) {
    // LAMUP and LAMDN come from the latest PDF call, so that must precede this one. FZPLUME is
    // overwritten by each of the three wrappers.
    FZPLUME = vertical_convective(HE1, HE2, SZ1, SZ2, FACT, ZEVAL, ZI, LAMUP, LAMDN);
}

}  // namespace korvan
