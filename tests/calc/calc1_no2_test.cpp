// The NO2 conversions against formulas written here: the ozone limiting
// method per source and per OLM group, the plume volume of a constant sigma,
// the molar ratios of the dominant and the merged plume, the PSD split, the
// debug line's layout and the failure of an empty merged plume.
#include "calc/calc1_no2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "calc/calc1.h"
#include "calc/calc1_area.h"
#include "calc/calc2_plumevol.h"
#include "calc/stable_hour.h"
#include "common/text.h"
#include "common/units.h"
#include "e2e/run_program.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/olm_groups.h"
#include "state/output_types.h"
#include "state/psd_groups.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/stack_met.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

constexpr double PI = 3.14159265358979323846;

TEST(OlmFraction, LimitedByTheOzoneOnlyWhileTheNoMolesExceedIt) {
    struct Case {
        double a, n, nox, o3, equil, want;
    };
    const double no = 30.0 / 46.0;
    const std::vector<Case> cases = {
        // 100 NOx of in-stack ratio 0.1 and 40 ozone: 1.96 NO moles, 0.83 ozone moles.
        {10.0, 0.9 * no * 100.0, 100.0, 40.0, 0.9, (10.0 + 46.0 / 48.0 * 40.0) / 100.0},
        // The same capped at the equilibrium ratio.
        {10.0, 0.9 * no * 100.0, 100.0, 40.0, 0.3, 0.3},
        // No ozone: the in-stack ratio.
        {10.0, 0.9 * no * 100.0, 100.0, 0.0, 0.9, 0.1},
        // 1 mole of NO against 1 mole of ozone: complete.
        {0.0, 30.0, 46.0, 48.0, 0.9, 0.9},
        // Plenty of ozone, no NOx, and a ratio of 1 (no NO): complete.
        {10.0, 0.9 * no * 100.0, 100.0, 5000.0, 0.9, 0.9},
        {0.0, 0.0, 0.0, 40.0, 0.75, 0.75},
        {100.0, 0.0, 100.0, 0.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_DOUBLE_EQ(no2::olm_fraction(c.a, c.n, c.nox, c.o3, c.equil), c.want);
    }
}

TEST(PvmrmFraction, TheSmallerRatioDecidesAndTheMergedPlumeATie) {
    EXPECT_DOUBLE_EQ(no2::pvmrm_fraction(0.2, 0.3, 0.1, 0.05, 0.9), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(no2::pvmrm_fraction(0.3, 0.2, 0.1, 0.05, 0.9), 0.05 + 0.2);
    EXPECT_DOUBLE_EQ(no2::pvmrm_fraction(0.3, 0.3, 0.1, 0.05, 0.9), 0.05 + 0.3);
    EXPECT_DOUBLE_EQ(no2::pvmrm_fraction(2.0, 3.0, 0.1, 0.05, 0.9), 0.9);
    // The debug line names the dominant plume also on a tie.
    EXPECT_TRUE(no2::debug_shows_dominant(0.2, 0.3));
    EXPECT_TRUE(no2::debug_shows_dominant(0.3, 0.3));
    EXPECT_TRUE(no2::debug_shows_dominant(0.3 * (1.0 + 1e-12), 0.3));
    EXPECT_FALSE(no2::debug_shows_dominant(0.3, 0.2));

    EXPECT_DOUBLE_EQ(no2::ozone_moles(2.0e6, 48.0), 2.0);
    EXPECT_DOUBLE_EQ(no2::nox_moles(46.0, 1000.0, 4.0), 250.0);
    // 100 m above sea level at 290 K potential temperature.
    const double t = 290.0 - 0.00977 * 100.0;
    EXPECT_DOUBLE_EQ(no2::standard_conditions_factor(100.0, 290.0),
                     std::exp(-0.28404523056 * 100.0 / (8.3145 * t)) * 273.15 / t);
}

// A constant sigma s gives 16 pi s^2 per metre of plume, the first 10 m at
// half the sigma (the mean with the source); sigmas below 5 m count as 5 m; a
// convective plume is cut at ZI; the steps end at 500 km.
TEST(PlumeVolume, ConstantSigmaWithItsFloorAndTheMixingHeightCut) {
    auto constant = [](double s) {
        return [s](int, double) { return std::pair<double, double>(s, s); };
    };
    auto expected = [](double s, double x) {
        const double first = std::max(5.0, 0.5 * s);
        const double rest = std::max(5.0, s);
        return 16.0 * PI *
               (first * first * std::min(x, 10.0) + rest * rest * std::max(0.0, x - 10.0));
    };
    plumevol::VolumeCase c;
    for (const double x : {7.0, 10.0, 1234.0, 100000.0, 500000.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(plumevol::volume(x, c, constant(20.0)), expected(20.0, x), 1e-9 * x * 2e4);
        EXPECT_NEAR(plumevol::volume(x, c, constant(0.0)), expected(0.0, x), 1e-9 * x * 2e4);
    }
    EXPECT_DOUBLE_EQ(plumevol::volume(600000.0, c, constant(20.0)),
                     plumevol::volume(500000.0, c, constant(20.0)));
    // The last step is evaluated at the distance itself.
    std::vector<double> at;
    plumevol::volume(125.0, c, [&](int i, double x) {
        at.push_back(x);
        return std::pair<double, double>(i, i);
    });
    ASSERT_EQ(at.size(), 12u);
    EXPECT_EQ(at[10], 120.0);
    EXPECT_EQ(at[11], 125.0);

    // Spread plume: ((8 b + 16 pi s) s + D BHORIZ) per metre, beyond the first step.
    auto beyond = [&](double x) {
        return plumevol::volume(x, c, constant(20.0)) - plumevol::volume(10.0, c, constant(20.0));
    };
    c.bvert = 30.0;
    c.bhoriz = 100.0;
    const double x = 2000.0;
    const double per_m = (8.0 * 30.0 + 16.0 * PI * 20.0) * 20.0 + (30.0 + 160.0) * 100.0;
    EXPECT_NEAR(beyond(x), per_m * (x - 10.0), 1e-9 * per_m * x);
    // Convective, ZI 150 m below 8 s: the depth and 8 times the vertical size are ZI.
    c.convective = true;
    c.zi = 150.0;
    const double cut = (8.0 * 0.0 + 16.0 * PI * 150.0 / 8.0) * 20.0 + 150.0 * 100.0;
    EXPECT_NEAR(beyond(x), cut * (x - 10.0), 1e-9 * cut * x);
    // ZI 170 m: the spread is ZI - 8 s.
    c.zi = 170.0;
    const double spread = (8.0 * 10.0 + 16.0 * PI * 20.0) * 20.0 + 170.0 * 100.0;
    EXPECT_NEAR(beyond(x), spread * (x - 10.0), 1e-9 * spread * x);
    // 8 s above ZI: the vertical size ZI / 8.
    c.bvert = 0.0;
    c.zi = 100.0;
    const double thin = (16.0 * PI * 12.5) * 20.0 + 100.0 * 100.0;
    EXPECT_NEAR(beyond(x), thin * (x - 10.0), 1e-9 * thin * x);
    // Half the plume penetrates, with its own spread and no cut.
    c.penfrac = 0.5;
    c.bvert3 = 40.0;
    const double pen = (16.0 * PI * 20.0 + 8.0 * 40.0) * 20.0 + 100.0 * (160.0 + 40.0);
    EXPECT_NEAR(beyond(x), 0.5 * (thin + pen) * (x - 10.0), 1e-9 * pen * x);
}

TEST(PvmrmDebugLine, LayoutOfTheItems) {
    no2::DebugLine d;
    d.kurdat = 24013012;
    d.irec = 7;
    d.srcid = "STACK0001XYZ";
    d.distdom = 1234.5678;
    d.maxchi = 98.76543;
    d.numcont = 2;
    d.o3conc = 40.5;
    d.o3moles = 12345.678;
    d.noxmoles = 0.5;
    d.bhoriz = 100.0;
    d.bvert = 12.25;
    d.volume = 1.23456e9;
    d.no2frac = 0.45678;
    // (1X,A4,1X,I8,I5,2X,A8,1X,F11.2,1X,F13.4,1X,I5,1X,F10.3,2(1X,F12.2),
    //  2(1X,F10.2),1X,E12.4,1X,F8.3)
    EXPECT_EQ(no2::debug_line(d),
              " DOM: 24013012    7  STACK000     1234.57       98.7654     2     40.500"
              "     12345.68         0.50     100.00      12.25   0.1235E+10    0.457");
    d.dominant = false;
    EXPECT_EQ(no2::debug_line(d).substr(0, 6), " SUM: ");
}

// The conversions at receptors of this process, each source in a source
// group of its own so that the sums show each source's converted value.
class No2Test : public testing::SoTest {
  protected:
    void set_limits() override {
        NREC = 2;
        NGRP = 6;
        NAVE = 1;
        NOLM = 2;
        NPSD = 2;
        NURB = 1;
        NVMAX = 8;
        // Set before the arrays are sized, so that the NO2 arrays are allocated.
        PVMRM = OLM = PSDCREDIT = true;
    }
    void SetUp() override {
        testing::SoTest::SetUp();
        OLM = false;
        PSDCREDIT = false;
        NUMREC = NREC;
        NUMSRC = 6;
        NUMGROUP = 6;
        NUMAVPER = 1;
        NUMOTYP = 2;
        CONC = DEPOS = true;
        DDEP = WDEP = false;
        for (auto* a : {&HRVAL, &KORVAL, &PRMVAL, &EMIFAC}) {
            a->deallocate();
            ASSERT_TRUE(a->allocate(NTYP));
        }
        EMIFAC.fill(1.0);
        TYPNAME(1) = fixed("CONC", 5);
        TYPNAME(2) = fixed("DEPOS", 5);
        AVEVAL.deallocate();
        ASSERT_TRUE(AVEVAL.allocate(NREC, NGRP, NAVE, NTYP));
        RECLIST.deallocate();
        ASSERT_TRUE(RECLIST.allocate(NREC));
        RECLOCAL.deallocate();
        ASSERT_TRUE(RECLOCAL.allocate(NREC));
        NRECPROC = NREC;
        for (int r = 1; r <= NREC; ++r) RECLIST(r) = RECLOCAL(r) = r;
        for (int s = 1; s <= NUMSRC; ++s) {
            for (int g = 1; g <= NUMGROUP; ++g) GRPMEMB(s, g) = s == g ? 1 : 0;
            SRCID(s) = fixed("STK" + std::to_string(s), 12);
            SRCTYP(s) = fixed("POINT", 8);
            NO2_RATIO(s) = 0.1;
            SRCX(s) = SRCY(s) = ZS(s) = 0.0;
            HS(s) = 50.0;
            TS(s) = -1.0e-5;
            VS(s) = 0.0;
            DS(s) = 0.1;
            QS(s) = 0.0;
        }
        for (int r = 1; r <= NREC; ++r) XR(r) = YR(r) = ZELEV(r) = ZHILL(r) = ZFLAG(r) = 0.0;
        NOSTD = true;
        O3GAP = false;
        O3CONC = 40.0;
        NO2EQUIL = 0.9;
        testing::constant_stable_hour();
    }
    // Source s's value of type t at receptor r, as summed.
    double summed(int r, int s, int t = 1) const { return AVEVAL(r, s, 1, t); }
    // The point sources' hour at the receptors, kept for the NO2 step.
    void compute_sources() {
        CHI.fill(0.0);
        for (ISRC = 1; ISRC <= NUMSRC; ++ISRC)
            if (QS(ISRC) > 0.0) PCALC();
    }
    // The fraction of one source's plume at receptor r computed here: the
    // volume to the receptor's distance x at standard conditions, against
    // q x / (46 u) moles of NOx.
    double single_fraction(int r, int d, double x, double q, double bhoriz = 0.0) {
        const double u = UEFF_RS(r, d);
        const double h = ZS(d) + HCEN_RS(r, d);
        const double t = 290.0 - 0.00977 * h;
        const double factor = std::exp(-0.28404523056 * h / (8.3145 * t)) * 273.15 / t;
        const double v = PLUME_VOL(x, d, 0.0, 0.0, bhoriz) * factor;
        return v * O3CONC / 48.0e6 / (q * x / (46.0 * u));
    }
};

TEST_F(No2Test, OlmConvertsEachSourceOrGroupAsOnePlume) {
    OLM = true;
    PVMRM = false;
    NOLMGRPS = 2;
    INOLMGRP.fill(false);
    OLMMEMB.fill(0);
    // 1 and 3 alike, 3 alone in group 1; 4 and 5 together in group 2;
    // 2 has a deposition value only; 6 has no NO.
    for (const int s : {3, 4, 5}) INOLMGRP(s) = true;
    OLMMEMB(3, 1) = OLMMEMB(4, 2) = OLMMEMB(5, 2) = 1;
    NO2_RATIO(6) = 1.0;
    CHI.fill(0.0);
    const double values[6][2] = {{100, 1}, {0, 5}, {100, 1}, {50, 2}, {50, 3}, {80, 4}};
    for (int s = 1; s <= 6; ++s)
        for (int t = 1; t <= 2; ++t) CHI(1, s, t) = values[s - 1][t - 1];
    OLM_CALC();

    const double limited = (10.0 + 46.0 / 48.0 * 40.0) / 100.0;  // 100 NOx, 1.96 NO moles
    EXPECT_DOUBLE_EQ(summed(1, 1), limited * 100.0);
    EXPECT_DOUBLE_EQ(summed(1, 1, 2), limited);
    EXPECT_DOUBLE_EQ(summed(1, 2, 2), 0.9 * 5.0);
    EXPECT_DOUBLE_EQ(summed(1, 3), summed(1, 1));
    EXPECT_DOUBLE_EQ(summed(1, 3, 2), summed(1, 1, 2));
    // Apart, each of 4 and 5 would take (5 + 38.3) / 50 = 0.87.
    EXPECT_DOUBLE_EQ(summed(1, 4), limited * 50.0);
    EXPECT_DOUBLE_EQ(summed(1, 5, 2), limited * 3.0);
    EXPECT_DOUBLE_EQ(summed(1, 6), 0.9 * 80.0);
    // The second receptor has nothing.
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(summed(2, s), 0.0);
}

TEST_F(No2Test, PvmrmSingleSourceIsItsOwnMergedPlume) {
    QS(1) = 100.0;
    XR(1) = 1000.0;
    YR(1) = 30.0;
    O3CONC = 2.0;
    compute_sources();
    ASSERT_GT(CHI(1, 1, 1), 0.0);
    const double chi = CHI(1, 1, 1);
    PVMRM_CALC("ALLSRCS");
    const double x = std::hypot(1000.0, 30.0);
    const double f = std::min(0.1 + single_fraction(1, 1, x, 100.0), 0.9);
    EXPECT_LT(f, 0.9);
    EXPECT_NEAR(summed(1, 1), f * chi, 1e-12 * chi);
}

// Two equal stacks 10 m apart across the wind are both major contributors
// (the tie goes to the first); a third of 30 % between them is not, but its
// emission is inside the merged plume, whose smaller ratio decides.
TEST_F(No2Test, PvmrmMergesTheMajorContributorsAndWhatLiesAmongThem) {
    QS(1) = QS(2) = 100.0;
    SRCY(1) = -5.0;
    SRCY(2) = 5.0;
    QS(3) = 30.0;
    SRCY(3) = 1.0;
    XR(1) = 1000.0;
    O3CONC = 2.0;
    compute_sources();
    // Mirror images but for rounding: made a tie.
    ASSERT_NEAR(CHI(1, 1, 1), CHI(1, 2, 1), 1e-12 * CHI(1, 1, 1));
    CHI(1, 2, 1) = CHI(1, 1, 1);
    ASSERT_LT(CHI(1, 3, 1), 0.5 * CHI(1, 1, 1));
    std::vector<double> chi;
    for (int s = 1; s <= 3; ++s) chi.push_back(CHI(1, s, 1));

    const std::string dbg = temp_path("pvmrm");
    ASSERT_TRUE(unit(UNIT_PVMRMDBG).open(dbg, OpenMode::Replace));
    PVMRMDBG = true;
    PVMRM_CALC("ALLSRCS");
    unit(UNIT_PVMRMDBG).close();

    const double x = std::hypot(1000.0, 5.0);
    const double r1 = single_fraction(1, 1, x, 100.0);
    // The merged plume: 10 m wide, 230 g/s.
    const double r2 = single_fraction(1, 1, x, 230.0, 10.0);
    ASSERT_LT(r2, r1);
    const double f = std::min(0.1 + r2, 0.9);
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(summed(1, s), f * chi[static_cast<std::size_t>(s - 1)], 1e-12 * chi[0]);
    }
    const std::vector<std::string> lines = korvan::testing::read_lines(dbg);
    ASSERT_EQ(lines.size(), 1u);  // the second receptor has no value
    EXPECT_EQ(lines[0].substr(0, 6), " SUM: ");
    EXPECT_EQ(lines[0].substr(21, 8), "STK1    ");
    EXPECT_EQ(lines[0].substr(56, 5), "    2");
    EXPECT_NEAR(std::stod(lines[0].substr(86, 12)), 230.0 * x / (46.0 * UEFF_RS(1, 1)), 0.005);
}

TEST_F(No2Test, PvmrmPsdCreditSplitsTheClasses) {
    PSDCREDIT = true;
    NUMGROUP = 2;
    QS(1) = QS(2) = QS(3) = 100.0;
    SRCY(2) = 500.0;
    SRCY(3) = -500.0;
    PSDTYPE(1) = fixed("IC", 2);
    PSDTYPE(2) = fixed("NB", 2);
    PSDTYPE(3) = fixed("RB", 2);
    XR(1) = 1000.0;
    // Plenty of ozone: every value is converted at the equilibrium ratio.
    O3CONC = 1.0e6;
    compute_sources();
    std::vector<double> chi;
    for (int s = 1; s <= 3; ++s) chi.push_back(CHI(1, s, 1));
    PSDCHI_A.fill(0.0);
    PSDCHI_B.fill(0.0);
    PVMRM_CALC("NAAQSRC");
    PVMRM_CALC("ALLBASE");
    EXPECT_NEAR(summed(1, 1), 0.9 * (chi[0] + chi[1]), 1e-12 * chi[0]);
    EXPECT_NEAR(summed(1, 2), 0.9 * (chi[0] + chi[1]) - 0.9 * (chi[1] + chi[2]), 1e-12 * chi[0]);
}

// A receptor without a type-1 value keeps its other types, converted in
// full; an empty merged plume ends the run with the failure line.
TEST_F(No2Test, PvmrmZeroConcentrationAndEmptyMergedPlume) {
    CHI.fill(0.0);
    CHI(1, 2, 2) = 5.0;
    PVMRM_CALC("ALLSRCS");
    EXPECT_DOUBLE_EQ(summed(1, 2, 2), 0.9 * 5.0);
    EXPECT_FALSE(RUNERR);

    // A value kept from a source without emission: nothing to merge.
    AVEVAL.fill(0.0);
    CHI(1, 1, 1) = 3.0;
    UEFF_RS(1, 1) = 3.0;
    HCEN_RS(1, 1) = 50.0;
    FOPT_RS(1, 1) = 0.5;
    FVSIN_SRC(1) = -1.0;
    FVCOS_SRC(1) = 0.0;
    XR(1) = 1000.0;
    const std::string out = temp_path("report");
    ASSERT_TRUE(unit(UNIT_OUT).open(out, OpenMode::Replace));
    PVMRM_CALC("ALLSRCS");
    unit(UNIT_OUT).close();
    EXPECT_TRUE(RUNERR);
    EXPECT_EQ(korvan::testing::read_lines(out),
              std::vector<std::string>{" Error in PVMRM_CALC; QSUM = 0.0. Aborting!!!"});
    EXPECT_EQ(summed(1, 1), 0.0);
    RUNERR = false;
}

// An open pit's emission in the molar sums is its own total, the rate per
// unit area of the effective pit times that pit's area.
TEST_F(No2Test, PitEmissionIsThePitsTotal) {
    SRCTYP(1) = fixed("OPENPIT", 8);
    QS(1) = 0.001;
    HS(1) = 5.0;
    XINIT(1) = 120.0;
    YINIT(1) = 60.0;
    ANGLE(1) = 0.0;
    PITDEEP(1) = 10.0;
    PITROT(1) = 0.0;
    NVERT(1) = 4;
    const double px[5] = {-60.0, -60.0, 60.0, 60.0, -60.0};
    const double py[5] = {-30.0, 30.0, 30.0, -30.0, -30.0};
    for (int k = 1; k <= 5; ++k) {
        POLYX(k, 1) = px[k - 1];
        POLYY(k, 1) = py[k - 1];
    }
    CENTX(1) = CENTY(1) = 0.0;
    ASSERT_TRUE(POLYX_CUR.allocated());
    AREA_ALLOCATE(8);
    SINWD = -1.0;
    COSWD = 0.0;
    ISRC = 1;
    IREC = 1;
    XR(1) = 1000.0;
    AreaExtent e;
    const double q = PVMRM_POSITION(e);
    const PitHour h = PIT_SETUP(90.0, SINWD, COSWD);
    ASSERT_LT(h.pitfra, 0.9);
    EXPECT_NEAR(q, 0.001 * 120.0 * 60.0, 1e-12);
    EXPECT_GT(e.awidth, 0.0);
}

}  // namespace
}  // namespace korvan
