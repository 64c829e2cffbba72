// The point-source driver and the plume at a receptor against closed forms
// written here: the reflected Gaussian plume on a stable hour with constant
// profiles, the meander blend, terrain weighting and the receptor-independence
// of each value.
#include "calc/calc2.h"
#include "calc/sigmas.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <cmath>
#include <vector>

#include "calc/calc1.h"
#include "calc/prmcalc.h"
#include "calc/kept_values.h"
#include "calc/stable_hour.h"
#include "calc/wake_tables.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {
namespace {

constexpr double PI = 3.14159265358979323846;

class PointPlumeTest : public testing::SoTest {
  protected:
    void set_limits() override {
        NREC = 4;
        NURB = 1;
        NSEC = 36;
    }
    // A building of height bh, 40 m wide and long, 20 m upwind of the
    // stack's centre line, in every sector but `empty`; a buoyant stack.
    void building(double bh, int empty = 0) {
        GPRHO.fill(1.2);
        TS(1) = 400.0;
        VS(1) = 5.0;
        DS(1) = 2.0;
        for (int k = 1; k <= 36; ++k) {
            BUILDHGT(k, 1) = k == empty ? 0.0 : bh;
            BUILDWID(k, 1) = BUILDLEN(k, 1) = 40.0;
            XBADJ(k, 1) = -20.0;
            YBADJ(k, 1) = 0.0;
        }
    }
    void SetUp() override {
        testing::SoTest::SetUp();
        NUMSRC = 1;
        ISRC = 1;
        NUMREC = NREC;
        NUMOTYP = 1;
        CONC = true;
        DEPOS = DDEP = WDEP = false;
        SRCID(1) = fixed("STK1", 12);
        SRCTYP(1) = fixed("POINT", 8);
        SRCX(1) = SRCY(1) = ZS(1) = 0.0;
        QS(1) = 100.0;
        HS(1) = 50.0;
        TS(1) = -1.0e-5;  // at ambient temperature: no buoyancy
        VS(1) = 0.0;
        DS(1) = 0.1;
        NOSTD = true;
        ensure(HRVAL, 1);
        ensure(KORVAL, 1);
        ensure(PRMVAL, 1);
        ensure(EMIFAC, 1);
        EMIFAC(1) = 1.0;
        // Values kept in CHI (an NO2 option with ozone) rather than summed.
        ASSERT_TRUE(testing::values_kept_in_chi(1, NREC));
        stable_hour();
    }
    void TearDown() override {
        CHI.deallocate();
        testing::SoTest::TearDown();
    }
    template <class A>
    static void ensure(A& a, int n) {
        if (!a.allocated()) {
            ASSERT_TRUE(a.allocate(n));
        }
    }
    // Constant profiles; the wind from the west carries the plume toward +x.
    void stable_hour() { testing::constant_stable_hour(); }
    // The same profiles on a convective hour, mixed to 800 m.
    void convective_hour() {
        STABFLG = false;
        CONVFLG = true;
        ZI = 800.0;
        MOLEN = -30.0;
        CONVVEL = 1.5;
        PTZI = 290.0;
        PTGRADZI = 0.01;
    }
    void receptor(int r, double x, double y, double zelev = 0.0, double zhill = 0.0,
                  double zflag = 0.0) {
        XR(r) = x;
        YR(r) = y;
        ZELEV(r) = zelev;
        ZHILL(r) = zhill;
        ZFLAG(r) = zflag;
    }
    // The reflected Gaussian plume at (y, z) for rate q, speed u, height h.
    static double gaussian(double q, double u, double sy, double sz, double h, double y, double z) {
        const double fy = std::exp(-y * y / (2.0 * sy * sy)) / (std::sqrt(2.0 * PI) * sy);
        const double fz = (std::exp(-(z - h) * (z - h) / (2.0 * sz * sz)) +
                           std::exp(-(z + h) * (z + h) / (2.0 * sz * sz))) /
                          (std::sqrt(2.0 * PI) * sz);
        return q / u * fy * fz;
    }
    // The meander fraction of a receptor at distance r for speed u and sigma-v sv.
    static double meander(double u, double sv, double r) {
        const double umean = std::sqrt(u * u - 2.0 * sv * sv);
        const double sigran = 2.0 * sv * sv + umean * umean * (1.0 - std::exp(-r / u / 86400.0));
        return std::min(1.0, sigran / (u * u));
    }
};

TEST_F(PointPlumeTest, StableHourIsTheReflectedGaussianPlume) {
    LOWWIND1 = true;  // coherent plume only
    const std::vector<std::array<double, 3>> cases = {
        {1000.0, 0.0, 0.0}, {1000.0, 40.0, 0.0}, {3000.0, -120.0, 0.0}, {500.0, 0.0, 30.0}};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        receptor(1, cases[k][0], cases[k][1], 0.0, 0.0, cases[k][2]);
        NRECPROC = 1;
        PCALC();
        // A non-buoyant release without momentum stays at the stack height.
        EXPECT_NEAR(HESTB, 50.0, 0.05);
        EXPECT_NEAR(UEFF, 3.0, 1e-12);
        EXPECT_EQ(FOPT, 0.5);
        const double c = gaussian(100.0, 3.0, SYTOT, SZTOT, HESTB, cases[k][1], cases[k][2]);
        EXPECT_NEAR(CHI(1, 1, 1), c, 1e-9 * c) << "case " << k;
    }
}

TEST_F(PointPlumeTest, CentrelineBlendsCoherentAndRandomPlume) {
    receptor(1, 1500.0, 0.0);
    NRECPROC = 1;
    PCALC();
    const double fran = meander(3.0, 0.5, 1500.0);
    const double fz = 2.0 * std::exp(-HESTB * HESTB / (2.0 * SZTOT * SZTOT)) /
                      (std::sqrt(2.0 * PI) * SZTOT);
    const double coherent = 100.0 / 3.0 * fz / (std::sqrt(2.0 * PI) * SYTOT);
    const double random = 100.0 / 3.0 * fz / (2.0 * PI * 1500.0);
    const double c = fran * random + (1.0 - fran) * coherent;
    EXPECT_NEAR(CHI(1, 1, 1), c, 1e-9 * c);
}

TEST_F(PointPlumeTest, ValueDoesNotDependOnTheReceptorsSharingTheProcess) {
    receptor(1, 800.0, 30.0);
    receptor(2, 2000.0, -50.0, 20.0, 60.0, 1.5);
    receptor(3, 0.5, 0.0);  // closer than 1 m: zero
    receptor(4, -300.0, 10.0);  // upwind: zero
    PCALC();
    const std::vector<double> all = {CHI(1, 1, 1), CHI(2, 1, 1), CHI(3, 1, 1), CHI(4, 1, 1)};
    EXPECT_GT(all[0], 0.0);
    EXPECT_GT(all[1], 0.0);
    EXPECT_EQ(all[2], 0.0);
    EXPECT_GE(all[3], 0.0);
    // A process holding receptor r alone keeps its value in row 1.
    for (int r : {2, 1, 4}) {
        CHI.fill(0.0);
        NRECPROC = 1;
        RECLIST(1) = r;
        RECLOCAL.fill(0);
        RECLOCAL(r) = 1;
        PCALC();
        EXPECT_EQ(CHI(1, 1, 1), all[static_cast<std::size_t>(r - 1)]) << "receptor " << r;
    }
}

TEST_F(PointPlumeTest, HillAboveTheDividingStreamlineWeightsTheTwoStates) {
    LOWWIND1 = true;
    receptor(1, 1200.0, 0.0, 150.0, 200.0, 1.5);
    NRECPROC = 1;
    PCALC();
    // Uniform wind and stability: the streamline lies U/N below the hill top.
    const double n = std::sqrt(9.80616 * 0.02 / 290.0);
    const double hcrit = 200.0 - 3.0 / n;
    EXPECT_NEAR(HCRIT, hcrit, 1e-6 * hcrit);
    const double r = std::sqrt(2.0) * SZTOT;
    const double phee = 0.5 * (std::erf((hcrit - HESTB) / r) + std::erf((hcrit + HESTB) / r));
    EXPECT_NEAR(PHEE, phee, 1e-6);
    const double fopt = 0.5 * (1.0 + phee);
    const double c = fopt * gaussian(100.0, 3.0, SYTOT, SZTOT, HESTB, 0.0, 151.5) +
                     (1.0 - fopt) * gaussian(100.0, 3.0, SYTOT, SZTOT, HESTB, 0.0, 1.5);
    EXPECT_NEAR(CHI(1, 1, 1), c, 1e-5 * c);
}

TEST_F(PointPlumeTest, ConvectivePlumeFarDownwindIsWellMixed) {
    LOWWIND1 = true;
    STABFLG = false;
    CONVFLG = true;
    ZI = 500.0;
    ZIMCH = 400.0;
    MOLEN = -30.0;
    CONVVEL = 1.5;
    PTZI = 290.0;
    PTGRADZI = 0.01;
    GPSW.fill(0.9);
    SWBLZI = 0.9;
    receptor(1, 40000.0, 0.0);
    receptor(2, 40000.0, 0.0, 0.0, 0.0, 600.0);  // above the mixed layer
    NRECPROC = 2;
    PCALC();
    EXPECT_EQ(PENFRAC, 0.0);
    const double fy = 1.0 / (std::sqrt(2.0 * PI) * SYTOT);
    const double c = 100.0 / 3.0 * fy / 500.0;
    EXPECT_NEAR(CHI(1, 1, 1), c, 1e-3 * c);
    EXPECT_EQ(CHI(2, 1, 1), 0.0);
}

TEST_F(PointPlumeTest, StackTipDownwashByStackType) {
    NOSTD = false;
    VS(1) = 3.0;  // half of 1.5 times the 3 m/s wind: the tip lowers the release
    struct Case {
        const char* type;
        bool nostd;
        double hstip;  // 50 - 2 x 0.1 x (1.5 - V / 3)
    };
    for (const Case c : {Case{"POINT", false, 49.9}, Case{"POINTCAP", false, 50.0 - 0.2 * (1.5 - 0.001 / 3.0)},
                         Case{"POINTHOR", false, 50.0}, Case{"POINT", true, 50.0}}) {
        SRCTYP(1) = fixed(c.type, 8);
        NOSTD = c.nostd;
        receptor(1, 1000.0, 0.0);
        NRECPROC = 1;
        PCALC();
        EXPECT_NEAR(HSTIP, c.hstip, 1e-9) << c.type << " " << c.nostd;
    }
}

TEST_F(PointPlumeTest, EffectiveSigmaYFoldsTheMeanderIntoTheCoherentPlume) {
    EFFSIGY = true;
    receptor(1, 1500.0, 0.0);
    NRECPROC = 1;
    PCALC();
    const double f = meander(3.0, 0.5, 1500.0);
    const double syeff = 1.0 / (f / (std::sqrt(2.0 * PI) * 1500.0) + (1.0 - f) / SYTOT);
    const double c = gaussian(100.0, 3.0, syeff, SZTOT, HESTB, 0.0, 0.0);
    EXPECT_NEAR(CHI(1, 1, 1), c, 1e-9 * c);
    // Beyond four effective sigma-y the lateral term is exactly 0, where the
    // meander blend would still give the random plume.
    receptor(2, 1500.0, 4.2 * syeff);
    RECLIST(1) = 2;
    PCALC();
    EXPECT_EQ(CHI(2, 1, 1), 0.0);
    EFFSIGY = false;
    PCALC();
    EXPECT_GT(CHI(2, 1, 1), 0.0);
}

TEST_F(PointPlumeTest, UrbanSourceTakesItsAreasLayerOnStableHoursAndWhereTheAreaIsStable) {
    URBANOPT = true;
    NURBAREAS = 1;
    URBMEMB(1, 1) = 1;
    UAZI(1) = 300.0;
    UAMOL(1) = -50.0;
    UAFRIC(1) = 0.5;
    for (int k = 1; k <= NGLEVHT; ++k) {
        GPSV_U(k, 1) = 0.8;
        GPSW_U(k, 1) = 0.4;
        GPTG_U(k, 1) = 0.001;
        GPPT_U(k, 1) = 291.0;
    }
    GPSV_R.fill(0.45);
    GPSW_R.fill(0.25);
    GPTG_R.fill(0.02);
    GPPT_R.fill(290.0);
    RURALZI = 700.0;
    RURALMOL = 80.0;
    RURALFV = 0.25;
    struct Case {
        char flag;
        bool stable, uastab, urban_layer;
    };
    for (const Case c : {Case{'Y', true, false, true}, Case{'Y', false, true, true},
                         Case{'Y', false, false, false}, Case{'N', true, false, false}}) {
        SCOPED_TRACE(std::string(1, c.flag) + (c.stable ? " stable" : " convective") +
                     (c.uastab ? " stable area" : ""));
        stable_hour();
        ZIMCH = 100.0;
        if (!c.stable) {
            STABFLG = false;
            CONVFLG = true;
            MOLEN = -30.0;
            CONVVEL = 1.5;
            PTZI = 290.0;
            PTGRADZI = 0.01;
        }
        URBFLAG(1) = c.flag;
        UASTAB(1) = c.uastab;
        receptor(1, 1000.0, 0.0);
        NRECPROC = 1;
        PCALC();
        EXPECT_EQ(URBLAYON, c.urban_layer);
        EXPECT_EQ(ZI, c.urban_layer ? 300.0 : 700.0);
        EXPECT_EQ(MOLEN, c.urban_layer ? 50.0 : 80.0);
        EXPECT_EQ(FRICVEL, c.urban_layer ? 0.5 : 0.25);
        EXPECT_EQ(GPSV(40), c.urban_layer ? 0.8 : 0.45);
        EXPECT_EQ(GPPT(40), c.urban_layer ? 291.0 : 290.0);
        EXPECT_EQ(GPWS(40), 3.0);  // the wind stays rural
        EXPECT_GT(CHI(1, 1, 1), 0.0);
    }
}

// The driver's records in the model debug listing: the rise iteration only on
// stable hours, the source block once, one blend block per receptor.
TEST_F(PointPlumeTest, ModelDebugListingOfTheDriver) {
    struct Case {
        bool stable;
        bool iterations;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.stable ? "stable" : "convective");
        stable_hour();
        TS(1) = 400.0;  // buoyant: the stable rise is iterated
        VS(1) = 10.0;
        DS(1) = 2.0;
        if (!c.stable) convective_hour();
        const std::string path = temp_path(c.stable ? "stable" : "convective");
        ASSERT_TRUE(unit(UNIT_MODDBG).open(path, OpenMode::Replace));
        DBGMODEL = true;
        receptor(1, 1000.0, 0.0);
        receptor(2, 2000.0, 50.0);
        NRECPROC = 2;
        PCALC();
        DBGMODEL = false;
        unit(UNIT_MODDBG).close();
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto count = [&](const std::string& t) {
            int n = 0;
            for (auto p = text.find(t); p != std::string::npos; p = text.find(t, p + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("INITIAL PLUME RISE ESTIMATE:  DELH = "), 1);
        EXPECT_EQ(count("OPTH2 ITER. #1: OLD DELH = ") > 0, c.iterations);
        EXPECT_EQ(count("well-mixed layer for effective parameters =  400.0 meters.") +
                      count("well-mixed layer for effective parameters = 1000.0 meters."),
                  1);
        EXPECT_EQ(count(" SOURCE   QS    TS      VS     DS   BUOY FLUX  MOM FLUX   HS      RISE"), 1);
        EXPECT_EQ(count("   1    100.0  400.0  10.00   2.00"), 1);
        EXPECT_EQ(count("RESULTANT CONC, KORVAL(ITYP) = "), 2);
        EXPECT_EQ(count(c.stable ? " GAUSSIAN " : " DIRECT #2"), 4);  // two plumes per receptor
    }
}

// The random plume's lateral term takes no sigma-y, so sigma-y is formed for
// it only where the listing shows it: the value is the same either way, and
// the listing's sigma-y is the random plume's own, at the radial distance.
TEST_F(PointPlumeTest, RandomPlumeFormsSigmaYOnlyWhereTheListingShowsIt) {
    for (const bool stable : {true, false}) {
        SCOPED_TRACE(stable ? "stable" : "convective");
        stable_hour();
        if (!stable) convective_hour();
        receptor(1, 1200.0, 400.0);
        NRECPROC = 1;
        PCALC();
        const double plain = CHI(1, 1, 1);
        const double coherent_sy = SYAMB;  // left by the coherent plume at XDIST
        ASSERT_GT(plain, 0.0);

        // Shown by the model listing, or kept for the source's evaluation
        // file (the receptor on no arc, so that nothing is kept).
        for (const bool listing : {true, false}) {
            SCOPED_TRACE(listing ? "listing" : "evaluation file");
            const std::string path = temp_path(stable ? "random-stable" : "random-convective");
            if (listing) {
                ASSERT_TRUE(unit(UNIT_MODDBG).open(path, OpenMode::Replace));
                DBGMODEL = true;
            } else {
                ensure(EVALFILE_SEL, 1);
                ensure(RECARC, NREC);
                RECARC.fill(0);
                EVALFILE_SEL(1) = true;
            }
            CHI.fill(0.0);
            PCALC();
            if (listing) {
                DBGMODEL = false;
                unit(UNIT_MODDBG).close();
            } else {
                EVALFILE_SEL(1) = false;
            }
            EXPECT_EQ(CHI(1, 1, 1), plain);
            const double sy = stable ? sigy_elevated(DISTR, SVEFF, UEFF, HESTB, ZIMCH)
                                     : sigy_convective(DISTR, SVEFFD, UEFFD, HS_CUR, ZI);
            EXPECT_EQ(SYAMB, sy);
            EXPECT_NE(SYAMB, coherent_sy);
        }
    }
}

// A volume source: no rise, its initial size added to the ambient spread,
// nothing inside the exclusion radius 2.15 sigma-y0 + 0.99 m.
TEST_F(PointPlumeTest, VolumeSourceIsTheGaussianPlumeOfItsInitialSize) {
    SRCTYP(1) = fixed("VOLUME", 8);
    SYINIT(1) = 10.0;
    SZINIT(1) = 5.0;
    LOWWIND1 = true;  // coherent plume only
    for (const auto& c : std::vector<std::array<double, 3>>{{1000.0, 0.0, 0.0}, {800.0, 30.0, 2.0}}) {
        receptor(1, c[0], c[1], 0.0, 0.0, c[2]);
        NRECPROC = 1;
        VCALC();
        EXPECT_EQ(HESTB, 50.0);
        EXPECT_NEAR(SYTOT * SYTOT, SYAMB * SYAMB + 100.0, 1e-9 * SYTOT * SYTOT);
        EXPECT_NEAR(SZTOT * SZTOT, SZAMB * SZAMB + 25.0, 1e-9 * SZTOT * SZTOT);
        const double want = gaussian(100.0, 3.0, SYTOT, SZTOT, 50.0, c[1], c[2]);
        EXPECT_NEAR(CHI(1, 1, 1), want, 1e-9 * want);
    }
    // The exclusion radius is 22.49 m.
    struct Case {
        double x, y;
        bool zero;
    };
    for (const Case c : {Case{22.0, 0.0, true}, Case{22.49, 0.0, false}, Case{10.0, 30.0, true},
                         Case{-50.0, 0.0, true}}) {
        receptor(1, c.x, c.y);
        CHI.fill(-1.0);
        VCALC();
        EXPECT_EQ(CHI(1, 1, 1) == 0.0, c.zero) << c.x << " " << c.y;
    }
    // Upwind, the meander plume still reaches the receptor at its radial distance.
    LOWWIND1 = false;
    receptor(1, -200.0, 0.0);
    VCALC();
    EXPECT_GT(CHI(1, 1, 1), 0.0);
}

TEST_F(PointPlumeTest, NoEmissionNoValue) {
    QS(1) = 0.0;
    receptor(1, 1000.0, 0.0);
    CHI.fill(-1.0);
    PCALC();
    EXPECT_EQ(CHI(1, 1, 1), -1.0);
}

}  // namespace
}  // namespace korvan

namespace korvan {
namespace {

// Without capture in the cavity the downwash value is the reflected Gaussian
// plume at the wake sigmas and the downwash plume height, with the stack-height
// wind; the hour value blends it with the plume value by GAMFACT.
TEST_F(PointPlumeTest, BuildingDownwashWithoutCaptureIsTheGaussianAtTheWakeSigmas) {
    LOWWIND1 = true;
    building(35.0);
    const std::vector<std::array<double, 3>> cases = {
        {300.0, 0.0, 0.0}, {600.0, 30.0, 0.0}, {1500.0, -60.0, 10.0}};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        receptor(1, cases[k][0], cases[k][1], 0.0, 0.0, cases[k][2]);
        NRECPROC = 1;
        PCALC();
        ASSERT_TRUE(BLDGWAKE);
        ASSERT_FALSE(RUNERR);
        ASSERT_EQ(prm_wake().FQCAV, 0.0);
        // The wake-layer means of constant profiles are the profiles' values.
        EXPECT_NEAR(UEFF, 3.0, 1e-12);
        const prime::WakeMet m{true,   3.0,     0.5,   0.3,      0.02, ZI,
                               ZIMCH,  FRICVEL, MOLEN, URBLAYON, &GPPT};
        const double rise = prime::NUMGRAD(prm_trajectory(), cases[k][0]) - 50.0;
        const prime::WakeSigmas w = prime::WAKE_XSIG(prm_wake(), m, cases[k][0], 50.0, rise, false);
        EXPECT_NEAR(SZTOT, w.SZ, 1e-9 * w.SZ);
        EXPECT_NEAR(SYTOT, w.SY, 1e-9 * w.SY);
        EXPECT_NEAR(HESTB, 50.0 + rise, 1e-9);
        const double c = gaussian(100.0, USCAL, w.SY, w.SZ, 50.0 + rise, cases[k][1], cases[k][2]);
        EXPECT_NEAR(PRMVAL(1), c, 1e-9 * c);
        EXPECT_GT(GAMFACT, 0.0);
        EXPECT_LE(GAMFACT, 1.0);
        EXPECT_NEAR(CHI(1, 1, 1), (1.0 - GAMFACT) * KORVAL(1) + GAMFACT * PRMVAL(1),
                    1e-12 * CHI(1, 1, 1));
    }
}

// The downwash plume of a gas is depleted along its own path: the primary
// plume's value scales by the dry and wet factors, its spreads and height are
// those of the receptor again afterwards.
TEST_F(PointPlumeTest, DownwashPlumeTakesItsOwnDepletionFactors) {
    LOWWIND1 = true;
    building(35.0);
    receptor(1, 600.0, 30.0);
    NRECPROC = 1;
    PCALC();
    ASSERT_TRUE(BLDGWAKE);
    ASSERT_EQ(prm_wake().FQCAV, 0.0);
    const double undepleted = PRMVAL(1);
    const double sz = SZTOT;
    const double sy = SYTOT;
    const double he = HESTB;
    ASSERT_GT(undepleted, 0.0);

    GASDRYDEP = GASWETDEP = DDPLETE = WETDPLT = true;
    ZRDEP = 0.0;
    VDEPGAS = 0.01;
    GSCVRT = 1.0e-4;
    XEVAL = XDIST;
    PRMCALC(XDIST - XADJ, YDIST - YADJ);
    EXPECT_NEAR(GASWETDEPL, std::exp(-XDIST * 1.0e-4 / USCAL), 1e-15);
    EXPECT_GT(GASDRYDEPL, 0.0);
    EXPECT_LT(GASDRYDEPL, 1.0);
    EXPECT_NEAR(PRMVAL(1), undepleted * GASDRYDEPL * GASWETDEPL, 1e-12 * undepleted);
    EXPECT_EQ(SZTOT, sz);
    EXPECT_EQ(SYTOT, sy);
    EXPECT_EQ(HESTB, he);
    // Romberg's integral is near the two-point one for this smooth path.
    const double two_point = GASDRYDEPL;
    ROMBERG = true;
    PRMCALC(XDIST - XADJ, YDIST - YADJ);
    EXPECT_NEAR(std::log(GASDRYDEPL), std::log(two_point), 0.5 * -std::log(two_point));
}

// A building of zero height in the hour's sector (the wind from the west
// blows toward sector 9) is no building: the plain plume value, no NaN.
TEST_F(PointPlumeTest, BuildingOfZeroHeightInTheHoursSectorGivesThePlumeValue) {
    LOWWIND1 = true;
    building(35.0, 9);
    for (int k = 1; k <= 36; ++k) BUILDHGT(k, 1) = 0.0;
    receptor(1, 600.0, 30.0);
    NRECPROC = 1;
    PCALC();
    const double plain = CHI(1, 1, 1);
    ASSERT_GT(plain, 0.0);
    building(35.0, 9);
    PCALC();
    EXPECT_FALSE(BLDGWAKE);
    EXPECT_EQ(GAMFACT, 0.0);
    EXPECT_EQ(PRMVAL(1), 0.0);
    EXPECT_EQ(CHI(1, 1, 1), plain);
}

// A rise beyond the step limit reports E499 with the source and sets RUNERR
// before any receptor, so a process without receptors stops there too.
TEST_F(PointPlumeTest, DownwashRiseBeyondTheStepLimitStopsTheSourceHour) {
    LOWWIND1 = true;
    building(35.0);
    receptor(1, 600.0, 30.0);
    const std::string msg = temp_path("msg");
    ASSERT_TRUE(unit(UNIT_MSGTMP).open(msg, OpenMode::Replace));
    prime::RiseConstants& c = prm_rise_constants();
    const prime::RiseConstants saved = c;
    c.DSTEP = 0.01;
    for (const int n : {1, 0}) {
        SCOPED_TRACE(n);
        RUNERR = false;
        CHI(1, 1, 1) = -1.0;
        NRECPROC = n;
        PCALC();
        EXPECT_TRUE(RUNERR);
        EXPECT_EQ(CHI(1, 1, 1), -1.0);
    }
    c = saved;
    unit(UNIT_MSGTMP).close();
    std::vector<std::string> lines;
    std::ifstream in(msg);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("E499"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("STK1"), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace korvan
