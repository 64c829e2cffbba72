// The convective velocity distribution and the vertical terms.
#include "calc/calc2_pdf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_state_fixture.h"
#include "state/effective_met.h"
#include "state/plume_state.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"

namespace korvan {
namespace {

const double SQRT2PI = std::sqrt(2.0 * std::acos(-1.0));

double gauss(double d, double s) {
    return std::exp(-0.5 * d * d / (s * s));
}

TEST(ConvectivePdf, MomentsOfTheTwoBranches) {
    struct Case {
        double w, sw, hcom, zi;
        bool sfc;
    } cases[] = {{2.0, 1.2, 0.0, 1000.0, false},
                 {1.0, 0.6, 40.0, 800.0, true},
                 {0.5, 0.2, 0.0, 500.0, false},
                 {3.0, 1.8, 90.0, 1500.0, true},
                 {1.5, 0.9, 0.0, 1000.0, true}};
    for (const auto& c : cases) {
        const ConvectivePdf p = convective_pdf(c.w, c.zi, c.sw, c.hcom, c.sfc);
        const double r = c.sw / c.w;
        const double w3 = c.sfc ? 1.25 * (c.hcom / c.zi) : 0.125;
        EXPECT_NEAR(p.skew, w3 / (r * r * r), 1e-12 * (1.0 + p.skew));
        const double m1 = p.lamup * p.aup + p.lamdn * p.adn;
        const double m2 =
            p.lamup * (p.aup * p.aup + p.bup * p.bup) + p.lamdn * (p.adn * p.adn + p.bdn * p.bdn);
        const double m3 = p.lamup * (std::pow(p.aup, 3) + 3.0 * p.aup * p.bup * p.bup) +
                          p.lamdn * (std::pow(p.adn, 3) + 3.0 * p.adn * p.bdn * p.bdn);
        EXPECT_NEAR(m1, 0.0, 1e-14) << c.w << " " << c.sw;
        EXPECT_NEAR(m2, r * r, 1e-13) << c.w << " " << c.sw;
        EXPECT_NEAR(m3, p.skew * r * r * r, 1e-13) << c.w << " " << c.sw;
        EXPECT_NEAR(p.lamup + p.lamdn, 1.0, 1e-15);
        EXPECT_LT(p.adn, 0.0);
        EXPECT_DOUBLE_EQ(p.bup, 2.0 * p.aup);
        EXPECT_DOUBLE_EQ(p.bdn, -2.0 * p.adn);
        EXPECT_DOUBLE_EQ(p.alpha, 5.0 / 13.0);
        EXPECT_EQ(p.beta, 5.0);
    }
    // Above the surface layer: 0.125 w^3 / sigma-w^3.
    EXPECT_NEAR(convective_pdf(2.0, 1000.0, 1.2, 0.0, false).skew, 0.5787, 5e-5);
    // No skewness: symmetric branches of equal weight.
    const ConvectivePdf sym = convective_pdf(2.0, 1000.0, 1.2, 0.0, true);
    EXPECT_EQ(sym.skew, 0.0);
    EXPECT_DOUBLE_EQ(sym.aup, 0.6 * std::sqrt(0.2));
    EXPECT_DOUBLE_EQ(sym.adn, -sym.aup);
    EXPECT_DOUBLE_EQ(sym.lamup, 0.5);
}

class PdfDriverTest : public testing::ModelStateTest {};

TEST_F(PdfDriverTest, PdfFillsThePlumeState) {
    CONVVEL = 1.5;
    ZI = 900.0;
    SWEFFD = 0.8;
    HCOM = 50.0;
    SFCPLUME = true;
    PDF();
    const ConvectivePdf p = convective_pdf(1.5, 900.0, 0.8, 50.0, true);
    EXPECT_EQ(SKEW, p.skew);
    EXPECT_EQ(AUP, p.aup);
    EXPECT_EQ(BDN, p.bdn);
    EXPECT_EQ(LAMDN, p.lamdn);
    EXPECT_EQ(PDFR, 2.0);
}

TEST(VerticalTerms, GroundReflectedPlume) {
    // The reflected Gaussian, and its doubled direct term at the ground.
    const double s = 20.0, h = 50.0;
    EXPECT_DOUBLE_EQ(vertical_ground(s, h, 10.0),
                     (gauss(10.0 - h, s) + gauss(10.0 + h, s)) / (SQRT2PI * s));
    EXPECT_DOUBLE_EQ(vertical_ground(s, h, 0.0), 2.0 * gauss(h, s) / (SQRT2PI * s));
    // A receptor below the source base raises the plume to h - z.
    EXPECT_DOUBLE_EQ(vertical_ground(s, h, -10.0),
                     (gauss(-10.0 - 60.0, s) + gauss(-10.0 + 60.0, s)) / (SQRT2PI * s));
    // Exponents at or below -50 count as 0.
    EXPECT_EQ(vertical_ground(1.0, 100.0, 0.0), 0.0);
}

TEST(VerticalTerms, LidReflectedPlumeConservesMass) {
    const double lid = 300.0;
    for (double s : {30.0, 150.0, 600.0}) {
        // Midpoint sum over the layer; the ground value differs from the limit above it
        // by nothing (both reflect once at the ground).
        double sum = 0.0;
        const int n = 3000;
        for (int i = 0; i < n; ++i) sum += vertical_lid(s, 120.0, lid, (i + 0.5) * lid / n);
        EXPECT_NEAR(sum * lid / n, 1.0, 1e-4) << s;
        EXPECT_NEAR(vertical_lid(s, 120.0, lid, 0.0), vertical_lid(s, 120.0, lid, 1e-9), 1e-9);
    }
    // Well mixed: sigma-z far above the lid.
    EXPECT_NEAR(vertical_lid(5000.0, 120.0, lid, 80.0), 1.0 / lid, 1e-4 / lid);
    EXPECT_EQ(vertical_lid(30.0, 120.0, lid, 300.1), 0.0);
    // Far below the lid the images vanish: the ground-reflected plume.
    EXPECT_NEAR(vertical_lid(10.0, 50.0, 5000.0, 40.0), vertical_ground(10.0, 50.0, 40.0), 1e-15);
}

TEST(VerticalTerms, TwoBranchPlumeIsWellMixedFarDownwind) {
    const double zi = 1000.0;
    for (double z : {0.0, 200.0, 990.0}) {
        const double direct =
            vertical_convective(500.0, 500.0, 5000.0, 5000.0, 1.0, z, zi, 0.4, 0.6);
        const double indirect =
            vertical_convective(500.0, 500.0, 5000.0, 5000.0, -1.0, z, zi, 0.4, 0.6);
        EXPECT_NEAR(direct + indirect, 1.0 / zi, 2e-3 / zi) << z;
    }
    EXPECT_EQ(vertical_convective(500.0, 500.0, 50.0, 50.0, 1.0, 1000.5, zi, 0.4, 0.6), 0.0);
    // Near the source the direct plume is the weighted pair of branches with
    // their ground images; the indirect plume has no term at i = 0.
    const double z = 100.0, h1 = 150.0, h2 = 80.0, s1 = 30.0, s2 = 20.0;
    const double direct = vertical_convective(h1, h2, s1, s2, 1.0, z, zi, 0.4, 0.6);
    const double expected = (0.4 / s1 * (gauss(z - h1, s1) + gauss(z + h1, s1)) +
                             0.6 / s2 * (gauss(z - h2, s2) + gauss(z + h2, s2))) /
                            SQRT2PI;
    EXPECT_NEAR(direct, expected, 1e-15);
    EXPECT_EQ(vertical_convective(h1, h2, s1, s2, -1.0, z, zi, 0.4, 0.6), 0.0);
    // At the ground the direct terms are doubled.
    EXPECT_NEAR(vertical_convective(h1, h2, s1, s2, 1.0, 0.0, zi, 0.4, 0.6),
                2.0 * (0.4 / s1 * gauss(h1, s1) + 0.6 / s2 * gauss(h2, s2)) / SQRT2PI, 1e-18);
}

}  // namespace
}  // namespace korvan
