// The drivers' deposition steps: at a flat receptor on a flagpole of the
// deposition reference height the dry flux is the gas velocity times the
// concentration, for the computed and for the user velocity, for point,
// volume and area sources; and a wet hour scavenges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "calc/calc1.h"
#include "calc/kept_values.h"
#include "calc/stable_hour.h"
#include "common/text.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/deposition_hour.h"
#include "state/hour_values.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_types.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"

namespace korvan {
namespace {

// Holds one source that can be run as a point, volume or area source on the same stable hour.
// SetUp fills the inputs of all three kinds but leaves SRCTYP open, so a test must assign it
// before run(), which picks the driver from it.
class DepositionDriverTest : public testing::SoTest {
  protected:
    void set_limits() override {
        NREC = 1;
        NURB = 1;
        NVMAX = 8;
    }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 1;
        ISRC = 1;
        NUMREC = 1;
        // Output type 1 is the concentration and type 2 the dry flux, read back as the third index
        // of CHI. The work arrays below need an element for each.
        NUMOTYP = 2;
        CONC = DDEP = true;
        DEPOS = WDEP = false;
        for (auto* a : {&HRVAL, &KORVAL, &PRMVAL, &EMIFAC}) {
            if (!a->allocated()) {
                ASSERT_TRUE(a->allocate(2));
            }
        }
        // Equal factors of 1 leave the deposition velocity as the ratio of the two outputs.
        EMIFAC(1) = EMIFAC(2) = 1.0;
        TYPNAME(1) = fixed("CONC", 5);
        TYPNAME(2) = fixed("DDEP", 5);
        ASSERT_TRUE(testing::values_kept_in_chi(2, 1));
        NOSTD = true;

        SRCID(1) = fixed("S1", 12);
        SRCX(1) = SRCY(1) = ZS(1) = 0.0;
        QS(1) = 10.0;
        HS(1) = 20.0;
        // At ambient temperature and with no exit velocity the release gets no buoyancy or
        // momentum.
        TS(1) = -1.0e-5;
        VS(1) = 0.0;
        DS(1) = 0.1;
        SYINIT(1) = 5.0;
        SZINIT(1) = 3.0;
        XINIT(1) = 100.0;
        YINIT(1) = 100.0;
        // Four corners but five stored points: the last repeats the first to close the ring, so
        // NVMAX must be at least 5. The square spans x from 0 to 100 and y from -50 to 50, which
        // agrees with XINIT, YINIT and the centre (50, 0).
        NVERT(1) = 4;
        const std::array<double, 5> px = {0.0, 0.0, 100.0, 100.0, 0.0};
        const std::array<double, 5> py = {-50.0, 50.0, 50.0, -50.0, -50.0};
        for (int k = 1; k <= 5; ++k) {
            POLYX(k, 1) = px[static_cast<std::size_t>(k - 1)];
            POLYY(k, 1) = py[static_cast<std::size_t>(k - 1)];
        }
        CENTX(1) = 50.0;
        CENTY(1) = 0.0;
        PDIFF(1) = 1.5e-5;
        PDIFFW(1) = 1.8e-9;
        HENRY(1) = 0.04;
        RCLI(1) = 3000.0;

        testing::constant_stable_hour();
        PGCLASS = 5;
        KURDAT = 24061503;
        IMM = 6;
        IHOUR = 3;
        SFCP = 1000.0;
        RH = 70.0;
        SATVAP = 1.2;
        ROUGHLEN = 0.1;
        CONVVEL = -9.0;
        SOILFAC = 0.9;
        CCVR = 3;
        // Uniform tables give the same land use and season whichever element is looked up.
        GDLANUSE.fill(3);
        GDSEASON.fill(1);
        GASDRYDEP = true;
    }
    void TearDown() override {
        CHI.deallocate();
        testing::SoTest::TearDown();
    }
    void run() {
        // SRCTYP is padded to 8 characters, so the blanks are trimmed before comparing. Any type
        // other than the first two goes to the area driver.
        const std::string_view type = rtrim(std::string_view(SRCTYP(1)));
        if (type == "POINT") {
            PCALC();
        } else if (type == "VOLUME") {
            VCALC();
        } else {
            ACALC();
        }
    }
};

TEST_F(DepositionDriverTest, DryFluxAtTheReferenceHeightIsVelocityTimesConcentration) {
    for (const bool user : {false, true}) {
        for (const char* type : {"POINT", "VOLUME", "AREA"}) {
            SCOPED_TRACE(std::string(type) + (user ? " user velocity" : ""));
            SRCTYP(1) = fixed(type, 8);
            DO_GASDEPVD = user;
            USERVD = 0.007;
            // Impossible values, so that a result left by the previous pass cannot satisfy the
            // checks below.
            VDEPGAS = ZRDEP = -1.0;
            XR(1) = 600.0;
            YR(1) = 10.0;
            ZELEV(1) = ZHILL(1) = 0.0;
            // With a roughness of 0.1 m the receptor stands at 1.1 m, the height where the flux is
            // taken. Elsewhere the two concentrations would differ and the plain product would not
            // hold.
            ZFLAG(1) = 1.0 + ROUGHLEN;
            CHI.fill(0.0);
            run();
            EXPECT_EQ(ZRDEP, 1.0 + ROUGHLEN);
            if (user) {
                EXPECT_EQ(VDEPGAS, 0.007);
            } else {
                EXPECT_GT(VDEPGAS, 0.0);
                EXPECT_LT(VDEPGAS, 0.05);
            }
            const double conc = CHI(1, 1, 1);
            EXPECT_GT(conc, 0.0);
            // The tolerance is relative, as it is scaled by the expected flux below. The
            // std::string makes this a comparison of text, not of pointers.
            const double tol = type == std::string("AREA") ? 1e-6 : 1e-12;
            EXPECT_NEAR(CHI(1, 1, 2), VDEPGAS * conc, tol * VDEPGAS * conc);
        }
    }
}

// Without friction velocity the gas does not deposit, and nothing is undefined.
TEST_F(DepositionDriverTest, NoDryFluxWithoutFrictionVelocity) {
    SRCTYP(1) = fixed("POINT", 8);
    // Must follow SetUp, which prepares the hour with the other surface values.
    FRICVEL = 0.0;
    XR(1) = 600.0;
    YR(1) = 0.0;
    ZFLAG(1) = 0.0;
    PCALC();
    EXPECT_EQ(VDEPGAS, 0.0);
    // An undefined flux would fail here too, since NaN equals nothing; the concentration needs its
    // own test.
    EXPECT_EQ(CHI(1, 1, 2), 0.0);
    EXPECT_FALSE(std::isnan(CHI(1, 1, 1)));
}

// A wet hour: every driver sets the layer and scavenges before its receptors.
TEST_F(DepositionDriverTest, WetHourScavengesForEveryDriver) {
    GASWETDEP = true;
    PRATE = 2.0;
    for (const char* type : {"POINT", "VOLUME", "AREA"}) {
        SCOPED_TRACE(type);
        SRCTYP(1) = fixed(type, 8);
        // Cleared on each pass, so that every driver has to set the rate and the layer itself
        // rather than inherit them from the one before.
        GSCVRT = 0.0;
        ZSUBP = 0.0;
        XR(1) = 600.0;
        YR(1) = 0.0;
        run();
        EXPECT_GE(ZSUBP, 500.0);
        EXPECT_GT(GSCVRT, 0.0);
        EXPECT_LE(GSCAVF, 1.0);
    }
}

}  // namespace
}  // namespace korvan
