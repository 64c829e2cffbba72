// Dispersion coefficients against their formulas evaluated here.
#include "calc/sigmas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model_state_fixture.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/model_options.h"
#include "state/plume_state.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/urban_bl.h"

namespace korvan {
namespace {

// The two hour setups hold the inputs that the tests repeat as plain numbers, so a value changed
// here must be changed in the expectations too. Each setup assigns just the state it names: a test
// can call one after the other and keep settings such as BIDOFF or the initial dimensions.
class SigmaTest : public testing::ModelStateTest {
  protected:
    void SetUp() override {
        testing::ModelStateTest::SetUp();
        // The stable expectation divides by this 300 in its frequency term, sqrt(g TGEFF / 300),
        // about 0.0256 1/s.
        GPPT.fill(300.0);
    }
    // SVEFF / UEFF and HESTB / ZI are both 0.125 here, so that number stands for two different
    // ratios in the expected values.
    void stable_hour() {
        STABFLG = true;
        CONVFLG = false;
        HS_CUR = 30.0;
        HESTB = 50.0;
        ZI = 400.0;
        ZIMCH = 400.0;
        UEFF = 4.0;
        SVEFF = 0.5;
        SWEFF = 0.3;
        TGEFF = 0.02;
        FRICVEL = 0.3;
        MOLEN = 100.0;
        RISESTB = 20.0;
    }
    // ZI and ZIMCH differ on purpose of the checks: the direct plume's formulas use 1000, the
    // penetrated plume's 600. PENFRAC lies between 0 and 1, so both plumes are computed, and HCOM
    // is below 0.1 ZI = 100, where the surface-layer factors differ from their limits.
    void convective_hour() {
        STABFLG = false;
        CONVFLG = true;
        HS_CUR = 50.0;
        ZI = 1000.0;
        ZIMCH = 600.0;
        HCOM = 60.0;
        SFCPLUME = true;
        PENFRAC = 0.4;
        UEFFD = 3.0;
        SVEFFD = 0.6;
        UEFF3 = 4.0;
        SVEFF3 = 0.4;
        SWEFF3 = 0.3;
        HEPEN = 1200.0;
        BUP = 0.9;
        BDN = 0.45;
        CONVVEL = 1.5;
        FRICVEL = 0.4;
        MOLEN = -50.0;
        RISEDIR = 80.0;
        RISEPEN = 300.0;
    }
};

TEST_F(SigmaTest, StablePlumeFromTheFormulas) {
    stable_hour();
    const double x = 1000.0;
    PDIS(x);
    // The scale is 2 UEFF (HESTB / 0.46) ZIMCH / (156 SVEFF), about 4459 m, which gives a sigma-y
    // of about 117.6 m.
    const double syamb =
        x * 0.125 / std::pow(1.0 + x / (2.0 * 4.0 * (50.0 / 0.46) * 400.0 / (156.0 * 0.5)), 0.3);
    const double t = x / 4.0;
    const double n = std::sqrt(9.80616 * 0.02 / 300.0);
    // The 36 is 0.72 HESTB. With t = 250 s the undamped 75 m shrinks to about 19.4 m.
    const double szel = 0.3 * t / std::sqrt(1.0 + 0.3 * t * (1.0 / 36.0 + n / (0.54 * 0.3)));
    // At x = 1000 and MOLEN = 100 the bracket is 8, so its power is 0.5 and the term is about 29.9
    // m.
    const double szsfc =
        std::sqrt(2.0 / std::acos(-1.0)) * 0.3 * std::pow(1.0 + 0.7 * x / 100.0, -1.0 / 3.0) * t;
    // The elevated term is weighted by HESTB / ZI = 50 / 400 and the surface term by the rest,
    // about 28.6 m together.
    const double szamb = szel * 0.125 + 0.875 * szsfc;
    const double bid = 0.4 * 20.0 / std::sqrt(2.0);
    EXPECT_NEAR(SYAMB, syamb, 1e-12 * syamb);
    EXPECT_NEAR(SZAMBEL, szel, 1e-12 * szel);
    EXPECT_NEAR(SZSFC, szsfc, 1e-12 * szsfc);
    EXPECT_NEAR(SZAMB, szamb, 1e-12 * szamb);
    EXPECT_DOUBLE_EQ(SYBUOY, bid);
    EXPECT_DOUBLE_EQ(SZBUOY, bid);
    EXPECT_EQ(SYDOWN, 0.0);
    EXPECT_NEAR(SYTOT, std::hypot(syamb, bid), 1e-12 * syamb);
    EXPECT_NEAR(SZTOT, std::hypot(szamb, bid), 1e-12 * szamb);

    // The urban layer drops the frequency term.
    URBLAYON = true;
    // SIGZ alone refreshes the ambient vertical terms; without the frequency term the elevated one
    // rises from about 19.4 to 42.7 m.
    SIGZ(x);
    EXPECT_NEAR(SZAMBEL, 0.3 * t / std::sqrt(1.0 + 0.3 * t / 36.0), 1e-12 * szel);
}

TEST_F(SigmaTest, StableBlendByHeightOverZi) {
    stable_hour();
    // At ZI/2 the elevated and surface terms weigh equally.
    HESTB = 200.0;
    SIGZ(500.0);
    EXPECT_DOUBLE_EQ(SZAMB, 0.5 * SZAMBEL + 0.5 * SZSFC);
    // At or above ZI only the elevated term; the surface term is not computed.
    HESTB = 400.0;
    // A size cannot be negative, so finding -7 afterwards shows that SIGZ did not write the field.
    SZSFC = -7.0;
    SIGZ(500.0);
    EXPECT_EQ(SZAMB, SZAMBEL);
    EXPECT_EQ(SZSFC, -7.0);
}

TEST_F(SigmaTest, LateralFormsAndTheirFloors) {
    // A plume at 0.3 m takes 0.46 m in the height factor.
    EXPECT_EQ(sigy_elevated(800.0, 0.5, 3.0, 0.3, 300.0),
              sigy_elevated(800.0, 0.5, 3.0, 0.46, 300.0));
    // Guards the check above, which would also pass if the height had no effect at all.
    EXPECT_NE(sigy_elevated(800.0, 0.5, 3.0, 0.6, 300.0),
              sigy_elevated(800.0, 0.5, 3.0, 0.46, 300.0));
    // sigma-v / U below 0.05 counts as 0.05 (the ratio only: sigma-v stays in the scale).
    const double x = 800.0;
    // The ratio 0.01 / 5 = 0.002 is raised to 0.05, but the scale still divides by the unraised
    // 0.01.
    const double scale = 2.0 * 5.0 * (10.0 / 0.46) * 300.0 / (156.0 * 0.01);
    EXPECT_DOUBLE_EQ(sigy_elevated(x, 0.01, 5.0, 10.0, 300.0),
                     x * 0.05 / std::pow(1.0 + x / scale, 0.3));
    // Convective: the release height, not the plume height; a 200 m stack gets B = 0.7.
    const double s = 0.05 * x;
    // 78 * 0.46 / 200 is about 0.18, below the floor of 0.7.
    EXPECT_DOUBLE_EQ(sigy_convective(x, 0.01, 5.0, 200.0, 1000.0),
                     s / std::pow(1.0 + 0.7 * s / 1000.0, 0.3));
    // About 1.79 for a 20 m release, above the floor, so here the height does count.
    const double b = 78.0 * 0.46 / 20.0;
    const double s2 = 0.2 * x;
    EXPECT_DOUBLE_EQ(sigy_convective(x, 1.0, 5.0, 20.0, 1000.0),
                     s2 / std::pow(1.0 + b * s2 / 1000.0, 0.3));
    EXPECT_EQ(sigy_convective(x, 1.0, 5.0, 0.1, 1000.0),
              sigy_convective(x, 1.0, 5.0, 0.46, 1000.0));
}

TEST_F(SigmaTest, ConvectivePlumesFromTheFormulas) {
    convective_hour();
    const double x = 2000.0;
    PDIS(x);
    const double s = 0.2 * x;
    // 35.88 / 50 = 0.7176, just above the floor.
    const double b = std::max(0.7, 78.0 * 0.46 / 50.0);
    const double syamb = s / std::pow(1.0 + b * s / 1000.0, 0.3);
    EXPECT_NEAR(SYAMB, syamb, 1e-12 * syamb);
    EXPECT_EQ(SYAMBN, SYAMB);
    // The penetrated plume takes its own height HEPEN, wind and sigma-v, and ZIMCH rather than ZI.
    const double syamb3 =
        x * 0.1 / std::pow(1.0 + x / (2.0 * 4.0 * (1200.0 / 0.46) * 600.0 / (156.0 * 0.4)), 0.3);
    EXPECT_NEAR(SYAMB3, syamb3, 1e-12 * syamb3);

    // The 100 is 0.1 ZI: G = 0.84 at HCOM = 60 and would reach 1 at 100, the height at which the
    // surface term's first factor falls to 0.
    const double g = 0.6 + 0.4 * 60.0 / 100.0;
    const double sfc = (1.0 - 10.0 * 60.0 / 1000.0) * 0.5 * x * x / 50.0 * std::pow(0.4 / 3.0, 2);
    // The two terms add in quadrature: 756 and about 284 m give about 808 m.
    const double d1 = std::hypot(0.9 * x * g * 1.5 / 3.0, sfc);
    const double d2 = std::hypot(0.45 * x * g * 1.5 / 3.0, sfc);
    EXPECT_NEAR(SZSFC, sfc, 1e-12 * sfc);
    EXPECT_NEAR(SZAMBD1, d1, 1e-12 * d1);
    EXPECT_NEAR(SZAMBD2, d2, 1e-12 * d2);
    EXPECT_EQ(SZAMBN1, SZAMBD1);
    EXPECT_EQ(SZAMBN2, SZAMBD2);
    const double t3 = x / 4.0;
    const double sz3 = 0.3 * t3 / std::sqrt(1.0 + 0.3 * t3 / (0.72 * 1200.0));
    EXPECT_NEAR(SZAMB3, sz3, 1e-12 * sz3);

    const double bid = 0.4 * 80.0 / std::sqrt(2.0);
    // The extra factor 0.4, compared with the direct plume's term, equals this hour's PENFRAC.
    const double bid3 = 0.4 * 300.0 * 0.4 / std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(SZBUOYD, bid);
    EXPECT_DOUBLE_EQ(SZBUOYN, bid);
    EXPECT_DOUBLE_EQ(SYBUOY3, bid3);
    EXPECT_NEAR(SYTOT, std::hypot(syamb, bid), 1e-12 * syamb);
    EXPECT_NEAR(SZTOTD1, std::hypot(d1, bid), 1e-12 * d1);
    EXPECT_NEAR(SZTOTN2, std::hypot(d2, bid), 1e-12 * d2);
    EXPECT_NEAR(SYTOT3, std::hypot(syamb3, bid3), 1e-12 * syamb3);
    EXPECT_NEAR(SZTOT3, std::hypot(sz3, bid3), 1e-12 * sz3);

    // Above the surface layer: no surface term and G = 1.
    SFCPLUME = false;
    // HCOM is still 60, so the flag and not the height switches the surface terms off. SZSFC is
    // set to 0 here, unlike the stable plume above ZI, which leaves it alone.
    SIGZ(x);
    EXPECT_EQ(SZSFC, 0.0);
    EXPECT_DOUBLE_EQ(SZAMBD1, 0.9 * x * 1.5 / 3.0);
}

TEST_F(SigmaTest, FullyPenetratedAndUnpenetratedPlumes) {
    convective_hour();
    PENFRAC = 1.0;
    PDIS(1500.0);
    // With nothing left in the direct plume its ambient sizes become 1 rather than 0, and buoyancy
    // is still added to that 1.
    for (double sz : {SZAMBD1, SZAMBD2, SZAMBN1, SZAMBN2}) EXPECT_EQ(sz, 1.0);
    EXPECT_DOUBLE_EQ(SZTOTD1, std::sqrt(1.0 + SZBUOYD * SZBUOYD));
    PENFRAC = 0.0;
    PDIS(1500.0);
    EXPECT_EQ(SYAMB3, 0.0);
    EXPECT_EQ(SZAMB3, 0.0);
    EXPECT_EQ(SYBUOY3, 0.0);
    EXPECT_EQ(SYTOT3, 0.0);
    EXPECT_EQ(SZTOT3, 0.0);
}

// Neither hour setup touches BIDOFF, so it holds for both halves.
TEST_F(SigmaTest, BuoyancyOffLeavesTheAmbientValues) {
    BIDOFF = true;
    stable_hour();
    PDIS(700.0);
    EXPECT_EQ(SYTOT, SYAMB);
    EXPECT_EQ(SZTOT, SZAMB);
    convective_hour();
    PDIS(700.0);
    EXPECT_EQ(SYTOT, SYAMB);
    EXPECT_EQ(SZTOTD1, SZAMBD1);
    EXPECT_EQ(SZTOTN2, SZAMBN2);
    EXPECT_EQ(SZTOT3, SZAMB3);
}

TEST_F(SigmaTest, VolumeSourceAddsItsInitialDimensions) {
    stable_hour();
    SYINIT_CUR = 10.0;
    SZINIT_CUR = 5.0;
    // VDIS adds the initial sizes in quadrature, 10 and 5 m giving the 100 and 25 below, in place
    // of a buoyancy term.
    VDIS(400.0);
    EXPECT_EQ(SYBUOY, 0.0);
    EXPECT_DOUBLE_EQ(SYTOT, std::sqrt(SYAMB * SYAMB + 100.0));
    EXPECT_DOUBLE_EQ(SZTOT, std::sqrt(SZAMB * SZAMB + 25.0));
    convective_hour();
    VDIS(400.0);
    // The initial size is carried in the SZDOWN fields; the penetrated plume gets none, so its
    // total stays ambient.
    EXPECT_EQ(SZDOWND1, 5.0);
    EXPECT_EQ(SZDOWNN2, 5.0);
    EXPECT_EQ(SYDOWN3, 0.0);
    EXPECT_DOUBLE_EQ(SZTOTD2, std::sqrt(SZAMBD2 * SZAMBD2 + 25.0));
    EXPECT_DOUBLE_EQ(SYTOT3, SYAMB3);
}

TEST_F(SigmaTest, NeitherStableNorConvectiveChangesNothing) {
    stable_hour();
    // stable_hour has already cleared CONVFLG, so now both flags are false. The -1 must survive
    // both calls, since either one writing a total would replace it.
    STABFLG = false;
    SYTOT = SZTOT = -1.0;
    PDIS(500.0);
    VDIS(500.0);
    EXPECT_EQ(SYTOT, -1.0);
    EXPECT_EQ(SZTOT, -1.0);
}

}  // namespace
}  // namespace korvan
