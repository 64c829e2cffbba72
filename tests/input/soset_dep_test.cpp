// Deposition inputs of the SO pathway (PARTDIAM, MASSFRAX, PARTDENS, METHOD_2,
// GASDEPOS) and the deposition constants of VDP1.
#include "input/soset_dep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/units.h"
#include "input/setup.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "main/allocate.h"
#include "state/array_limits.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/position_indices.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using testing::Lines;

// ---- Settling and gas units ------------------------------------------------------

TEST(ParticleSettling, TenMicrometresOfUnitDensity) {
    // The expected values are worked out again here in centimetres and grams, so the 10 micrometre
    // argument becomes 0.001 cm. With unit density the slip correction c comes to about 1.01634
    // and v to about 3.0554e-3 m/s.
    const double d = 10.0e-4;  // cm
    const double c = 1.0 + (1.3e-5 / d) * (1.257 + 0.4 * std::exp(-0.55 * d / 6.5e-6));
    const double v = 9.80616 * d * d * (1.0 - 0.0012) * c / 0.003258;
    const deposition::Settling s = deposition::particle_settling(10.0, 1.0);
    EXPECT_DOUBLE_EQ(s.cunningham, c);
    EXPECT_DOUBLE_EQ(s.vgrav, v);
    // The literal bound pins the speed independently of the formula above, so an error made in
    // both places would still show.
    EXPECT_NEAR(s.vgrav, 3.06e-3, 0.01e-3);
    // The stopping time is the settling speed divided by gravity, here about 3.1158e-4 s.
    EXPECT_DOUBLE_EQ(s.tstop, v / 9.80616);
}

TEST(ParticleSettling, NoSettlingForParticlesNoDenserThanAirOrWithoutSize) {
    // The first density equals the 0.0012 subtracted in the settling formula, so the buoyancy term
    // is exactly zero. The second is below it and would give an upward speed. The last two cases
    // have a size of zero and a negative size.
    const struct {
        double diam;
        double dens;
    } cases[] = {{10.0, 0.0012}, {10.0, 0.001}, {0.0, 1.0}, {-1.0, 1.0}};
    for (const auto& c : cases) {
        const deposition::Settling s = deposition::particle_settling(c.diam, c.dens);
        EXPECT_EQ(s.vgrav, 0.0) << c.diam << " " << c.dens;
        EXPECT_EQ(s.tstop, 0.0) << c.diam << " " << c.dens;
        // The slip correction divides by the diameter, so a size of zero must be handled before
        // that division or the factor would be infinite or not a number.
        EXPECT_TRUE(std::isfinite(s.cunningham)) << c.diam << " " << c.dens;
    }
}

TEST(GasUnits, CentimetresToMetres) {
    // Diffusivities go from cm²/s to m²/s, a factor of 1e-4, while the cuticular term is a
    // resistance in s/cm and goes to s/m, a factor of 100. The two factors run in opposite
    // directions.
    const deposition::GasSI g = deposition::gas_to_si(0.1, 0.2, 5.0);
    EXPECT_DOUBLE_EQ(g.pdiff, 1.0e-5);
    EXPECT_DOUBLE_EQ(g.pdiffw, 2.0e-5);
    EXPECT_DOUBLE_EQ(g.rcli, 500.0);
}

// ---- Runstream lines ---------------------------------------------------------------

// Sources S1, S2 and S3 defined by lines 1 to 4, particle arrays for five
// categories.
class DepTest : public testing::SoTest {
  protected:
    void SetUp() override {
        SoTest::SetUp();
        with_categories(5);
        feed({"SO STARTING", "SO LOCATION S1 POINT 0 0 0", "SO LOCATION S2 POINT 10 0 0",
              "SO LOCATION S3 POINT 20 0 0"});
        ASSERT_EQ(NUMSRC, 3);
    }
    // The flags and limits are globals shared by the whole test program. Those the deposition
    // tests can switch on are put back here, so that a later test does not start with debugging or
    // dry deposition enabled.
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        DBGMODEL = false;
        DO_GASDEPVD = false;
        DFAULT = NONDFAULT = false;
        GASDRYDEP = GASWETDEP = PARTDRYDEP = PARTWETDEP = false;
        NPDMAX = 0;
        SoTest::TearDown();
    }
    // The set-up arrays again, with room for npdmax categories per source.
    void with_categories(int npdmax) {
        // The order matters: the old arrays are released first, the limit is changed, and then
        // ALLSETUP sizes the new arrays from it. VARINI fills in defaults after that, because the
        // new arrays replace whatever was stored before.
        release_model_arrays();
        NPDMAX = npdmax;
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        VARINI();
        // Source numbering starts again from nothing, so a test that calls this after SetUp must
        // define its sources again. The line counter is not reset and goes on from the lines
        // already fed.
        NUMSRC = NUMGROUP = NUMAVPER = NUMOTYP = 0;
        ISRC = IGROUP = 0;
    }
    // The report, opened for the debug listings.
    void open_report() {
        report_path_ = temp_path("out");
        ASSERT_TRUE(unit(UNIT_OUT).open(report_path_, OpenMode::Replace));
    }
    Lines report() {
        // Text still held in the unit's buffer would be absent from the file, so it is flushed
        // before the file is read back.
        unit(UNIT_OUT).flush();
        return testing::file_lines(report_path_);
    }
    // The particle categories of the sources, as the end-of-pathway checks count them.
    void count_categories() {
        // KEYCOUNT(i, 5) is the number of diameters read for source i. It stays 0 for a METHOD_2
        // source, so this call overwrites the NPD of 1 that METHOD_2 stored, and the test must set
        // it again.
        for (int i = 1; i <= NUMSRC; ++i) NPD(i) = KEYCOUNT(i, 5);
    }
    std::string report_path_;
};

using V = std::vector<double>;

// The first n category values of a source.
V categories(const Array<double, 2>& a, int isrc, int n) {
    // Both indices start at 1, the category first and the source second. The caller must keep n
    // within NPDMAX, since KEYCOUNT can be larger than the arrays.
    V v;
    for (int k = 1; k <= n; ++k) v.push_back(a(k, isrc));
    return v;
}

// One runstream fragment with the messages it must produce, in order, and the state it must leave
// behind. The check reads the global arrays, so it has to run after the lines are fed and before
// TearDown releases them.
struct Case {
    const char* name;
    Lines lines;  // from line 5 on
    Lines messages;
    std::function<void()> check;
};

// The table is a local static, built on first use, because the suite instantiation below asks for
// its size before any fixture exists. The lambdas touch the model arrays only when they are
// called.
const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"diameter 0.001 is out of range, 1000 is not; both stored",
         {"SO PARTDIAM S1 0.001 1000"},
         {"SO E 335 5 INPPDM S1"},
         [] {
             // An out-of-range diameter is reported but still takes a category, so the later value
             // stays in position 2.
             EXPECT_EQ(KEYCOUNT(1, 5), 2);
             EXPECT_EQ(categories(APDIAM, 1, 2), (V{0.001, 1000.0}));
         }},
        {"a repeated diameter is E288 and skipped on a single-source line",
         {"SO PARTDIAM S1 3*10.0 5"},
         {"SO E 288 5 INPPDM PARTDIAM"},
         [] {
             // The whole field 3*10.0 is dropped without using a category, so 5 becomes the first
             // diameter instead of the fourth.
             EXPECT_EQ(KEYCOUNT(1, 5), 1);
             EXPECT_EQ(categories(APDIAM, 1, 1), V{5.0});
         }},
        {"a repeated diameter ends a range line for each source",
         {"SO PARTDIAM S1-S2 4 3*10.0 5"},
         {"SO E 288 5 INPPDM PARTDIAM", "SO E 288 5 INPPDM PARTDIAM"},
         [] {
             // The value 4 stands before the refused field, yet neither source counts it: on a
             // range line the count is not advanced once a field has failed.
             EXPECT_EQ(KEYCOUNT(1, 5), 0);
             EXPECT_EQ(KEYCOUNT(2, 5), 0);
         }},
        {"diameters over two lines continue the categories",
         {"SO PARTDIAM S1 1 2 3", "SO PARTDIAM S1 4 5"},
         {},
         [] {
             // The second line starts from the stored count of 3, so its values go to categories 4
             // and 5.
             EXPECT_EQ(KEYCOUNT(1, 5), 5);
             EXPECT_EQ(categories(APDIAM, 1, 5), (V{1, 2, 3, 4, 5}));
         }},
        {"a category beyond NPDMAX is E245 and dropped",
         {"SO PARTDIAM S1 1 2 3 4 5 6"},
         {"SO E 245 5 INPPDM 5"},
         [] {
             // The sixth value is counted although there is no room for it. KEYCOUNT can therefore
             // exceed NPDMAX, and code that loops up to it must apply the limit itself.
             EXPECT_EQ(KEYCOUNT(1, 5), 6);
             EXPECT_EQ(categories(APDIAM, 1, 5), (V{1, 2, 3, 4, 5}));
         }},
        {"densities 0.05 (warning) and 0 (error) are stored; repeats allowed",
         {"SO PARTDENS S1 0.05 0 2*1.0"},
         {"SO W 334 5 INPPDN S1", "SO E 334 5 INPPDN S1"},
         [] {
             // The same message number is a warning for 0.05 and an error for 0. Both values are
             // kept and the repeat fills two more categories, so the count is 1 + 1 + 2 = 4.
             EXPECT_EQ(KEYCOUNT(1, 7), 4);
             EXPECT_EQ(categories(APDENS, 1, 4), (V{0.05, 0.0, 1.0, 1.0}));
         }},
        {"a repeated density is an illegal number on a range line",
         {"SO PARTDENS S1-S2 1.0 2*1.0"},
         {"SO E 208 5 INPPDN PARTDENS", "SO E 208 5 INPPDN PARTDENS"},
         [] {
             // The repeat that a single-source density line accepts is refused here, and the 1.0
             // before it is not counted for either source.
             EXPECT_EQ(KEYCOUNT(1, 7), 0);
             EXPECT_EQ(KEYCOUNT(2, 7), 0);
         }},
        {"mass fractions over a range, out of range per source, repeats allowed",
         {"SO MASSFRAX S1-S2 -0.1 2*0.5"},
         {"SO E 332 5 INPPHI S1", "SO E 332 5 INPPHI S2"},
         [] {
             // One negative fraction and two copies of 0.5 make three categories. The values are
             // read from S2 to show that the later source of the range is filled as well.
             EXPECT_EQ(KEYCOUNT(1, 6), 3);
             EXPECT_EQ(categories(APHI, 2, 3), (V{-0.1, 0.5, 0.5}));
         }},
        {"an illegal fraction is skipped on a single-source line",
         {"SO MASSFRAX S1 0.5 X 0.25"},
         {"SO E 208 5 INPPHI MASSFRAX"},
         [] {
             // The unreadable field takes no category, so 0.25 moves up to position 2.
             EXPECT_EQ(KEYCOUNT(1, 6), 2);
             EXPECT_EQ(categories(APHI, 1, 2), (V{0.5, 0.25}));
         }},
        {"an illegal fraction on a range line keeps each source's count of earlier lines",
         {"SO MASSFRAX S1 0.25", "SO MASSFRAX S1-S2 0.5 X 0.25"},
         {"SO E 208 6 INPPHI MASSFRAX", "SO E 208 6 INPPHI MASSFRAX"},
         [] {
             // S1 keeps the one fraction from the line before and S2 stays at zero, so a failed
             // range line leaves both counts as they were.
             EXPECT_EQ(KEYCOUNT(1, 6), 1);
             EXPECT_EQ(KEYCOUNT(2, 6), 0);
         }},
        {"an undefined source and an invalid range",
         {"SO PARTDIAM S9 1", "SO PARTDENS S3-S1 1"},
         {"SO E 300 5 INPPDM PARTDIAM", "SO E 203 6 INPPDN SRCRANGE"},
         [] {
             for (int i = 1; i <= 3; ++i) EXPECT_EQ(KEYCOUNT(i, 5) + KEYCOUNT(i, 7), 0);
         }},
        {"METHOD_2 makes one category; PARTDIAM after it is E386",
         {"SO METHOD_2 S1 0.5 5", "SO PARTDIAM S1 1"},
         {"SO E 386 6 INPPDM S1"},
         [] {
             // METHOD_2 sets NPD to 1 itself and supplies a mass fraction and a density of 1,
             // leaving the PARTDIAM count at 0. The refused PARTDIAM line must not replace the
             // diameter of 5.
             EXPECT_TRUE(METH2FLAG(1));
             EXPECT_TRUE(NONDFAULT);
             EXPECT_DOUBLE_EQ(FINEFRAC(1), 0.5);
             EXPECT_EQ(NPD(1), 1);
             EXPECT_EQ(APDIAM(1, 1), 5.0);
             EXPECT_EQ(APHI(1, 1), 1.0);
             EXPECT_EQ(APDENS(1, 1), 1.0);
             EXPECT_EQ(KEYCOUNT(1, 5), 0);
         }},
        {"METHOD_2 after PARTDIAM is E386, a second METHOD_2 E387",
         {"SO PARTDIAM S1 1", "SO METHOD_2 S1-S2 0.5 5", "SO METHOD_2 S2 0.5 5"},
         {"SO E 386 6 METH_2 S1", "SO E 387 7 METH_2 S2"},
         [] {
             // Each source of the range is judged by itself: S1 already has a diameter and is
             // refused, while S2 is accepted by the same line. NPD(1) is 0 because PARTDIAM
             // advances KEYCOUNT and not NPD.
             EXPECT_FALSE(METH2FLAG(1));
             EXPECT_EQ(NPD(1), 0);
             EXPECT_EQ(APDIAM(1, 1), 1.0);
             EXPECT_TRUE(METH2FLAG(2));
             EXPECT_EQ(NPD(2), 1);
         }},
        {"METHOD_2 field counts",
         {"SO METHOD_2", "SO METHOD_2 S1 0.5", "SO METHOD_2 S1 0.5 5 6"},
         {"SO E 200 5 METH_2 METHOD_2", "SO E 201 6 METH_2 METHOD_2",
          "SO E 202 7 METH_2 METHOD_2"},
         [] { EXPECT_FALSE(METH2FLAG(1)); }},
        {"METHOD_2: a fraction out of range is stored, a bad diameter stores nothing more",
         {"SO METHOD_2 S1 1.5 X", "SO METHOD_2 S2 X 5"},
         {"SO E 332 5 METH_2 S1", "SO E 208 5 METH_2 METHOD_2", "SO E 208 6 METH_2 METHOD_2"},
         [] {
             // The fraction is stored before the diameter is read, so 1.5 remains although X then
             // ends the work for S1 with no category made. For S2 the fraction itself fails, and
             // the valid 5 after it is not stored.
             EXPECT_DOUBLE_EQ(FINEFRAC(1), 1.5);
             EXPECT_EQ(NPD(1), 0);
             EXPECT_EQ(FINEFRAC(2), 0.0);
             EXPECT_EQ(NPD(2), 0);
             EXPECT_EQ(APDIAM(1, 2), 0.0);
         }},
        {"METHOD_2: a mean diameter of 0 or below is E335",
         {"SO METHOD_2 S1 0.5 0", "SO METHOD_2 S2 0.5 -1", "SO METHOD_2 S3 0.5 0.0005"},
         {"SO E 335 5 METH_2 S1", "SO E 335 6 METH_2 S2"},
         [] {
             // The error does not stop the storing: S1 still gets its category and S2 keeps -1.
             // The limit is zero itself, so 0.0005 passes here although PARTDIAM reports 0.001.
             EXPECT_EQ(NPD(1), 1);
             EXPECT_EQ(APDIAM(1, 2), -1.0);
             EXPECT_EQ(APDIAM(1, 3), 0.0005);
         }},
        {"GASDEPOS: a zero Henry coefficient is E380 and stored",
         {"SO GASDEPOS S1 0.1 0.2 5 0"},
         {"SO E 380 5 GASDEP HENRY"},
         [] {
             // The source is marked as having gas data even though one of its values is in error.
             EXPECT_EQ(GASGIVEN(1), 'Y');
             EXPECT_EQ(GASGIVEN(2), 'N');
             EXPECT_DOUBLE_EQ(PDIFF(1), 0.1);
             EXPECT_DOUBLE_EQ(PDIFFW(1), 0.2);
             EXPECT_EQ(RCLI(1), 5.0);
             EXPECT_EQ(HENRY(1), 0.0);
         }},
        {"GASDEPOS over a range: a field not converted leaves its value, which is checked",
         {"SO GASDEPOS S1-S2 0.1 X 5 -2"},
         {"SO E 208 5 GASDEP GASDEPOS", "SO E 380 5 GASDEP PDIFFW", "SO E 380 5 GASDEP HENRY",
          "SO E 208 5 GASDEP GASDEPOS", "SO E 380 5 GASDEP PDIFFW", "SO E 380 5 GASDEP HENRY"},
         [] {
             // The unreadable PDIFFW keeps its initial 0, which then fails the check for a
             // positive value, so one bad field gives two messages. The complete set is repeated
             // for the second source.
             EXPECT_EQ(GASGIVEN(2), 'Y');
             EXPECT_DOUBLE_EQ(PDIFF(2), 0.1);
             EXPECT_EQ(PDIFFW(2), 0.0);
             EXPECT_EQ(RCLI(2), 5.0);
             EXPECT_EQ(HENRY(2), -2.0);
         }},
        {"GASDEPOS: a repeated or too large value is E208 and still stored and checked",
         {"SO GASDEPOS S1 2*0.1 0.2 3*0 1.5E31"},
         {"SO E 208 5 GASDEP GASDEPOS", "SO E 208 5 GASDEP GASDEPOS", "SO E 380 5 GASDEP RCLI",
          "SO E 208 5 GASDEP GASDEPOS"},
         [] {
             // Each field is converted and checked before the next one is read, which fixes the
             // message order. The repeat counts are reported but their values are used, 0.1 and 0.
             // The oversized 1.5E31 is stored as 1.5e30, and being positive it draws no E380.
             EXPECT_DOUBLE_EQ(PDIFF(1), 0.1);
             EXPECT_DOUBLE_EQ(PDIFFW(1), 0.2);
             EXPECT_EQ(RCLI(1), 0.0);
             EXPECT_DOUBLE_EQ(HENRY(1), 1.5e30);
         }},
        {"GASDEPOS field counts",
         {"SO GASDEPOS", "SO GASDEPOS S1 1 2 3", "SO GASDEPOS S1 1 2 3 4 5"},
         {"SO E 200 5 GASDEP GASDEPOS", "SO E 201 6 GASDEP GASDEPOS",
          "SO E 202 7 GASDEP GASDEPOS"},
         [] { EXPECT_EQ(GASGIVEN(1), 'N'); }},
    };
    return c;
}

// Running each table entry as its own test gives it a fresh SetUp and TearDown, so counts and
// flags do not carry over between entries.
class DepCases : public DepTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DepCases, MessagesAndStoredValues) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // The complete fragment is fed before anything is compared, so the messages cover all its
    // lines.
    feed(c.lines);
    EXPECT_EQ(messages(), c.messages);
    if (c.check) c.check();
}

INSTANTIATE_TEST_SUITE_P(So, DepCases, ::testing::Range<std::size_t>(0, cases().size()));

// Repeat counts near the largest integer: the fractions beyond NPDMAX are each
// E245 up to the limit of 999 error messages, and the count is held at the
// largest integer instead of overflowing into a category outside the arrays.
TEST_F(DepTest, HugeRepeatCountsReportUpToTheMessageLimitAndHoldTheCount) {
    // The counts add up to 4,000,000,000, more than the INT_MAX of 2,147,483,647, so a plain sum
    // would wrap.
    feed({"SO MASSFRAX S1 2000000000*0.5 2000000000*0.25"});
    const Lines m = messages();
    ASSERT_EQ(m.size(), 999u);
    // The last message is left out of the loop because it is the notice that the limit was
    // reached, not another E245.
    for (std::size_t i = 0; i + 1 < m.size(); ++i) ASSERT_EQ(m[i], "SO E 245 5 INPPHI 5") << i;
    EXPECT_EQ(m.back().substr(0, 9), "SO E 999 ");
    EXPECT_EQ(KEYCOUNT(1, 6), INT_MAX);
    // The parentheses make a vector of five copies of 0.5. The first repeat alone fills the
    // arrays, so no 0.25 is stored.
    EXPECT_EQ(categories(APHI, 1, 5), V(5, 0.5));
    EXPECT_EQ(KEYCOUNT(2, 6), 0);
}

// ---- VDP1 ----------------------------------------------------------------------------

TEST_F(DepTest, Vdp1SettlesParticlesAndConvertsCompleteGases) {
    // S1 has one category that settles and one lighter than air, S2 has a METHOD_2 category, S3 a
    // complete gas and S4 a gas with a zero Henry coefficient.
    feed({"SO LOCATION S4 POINT 30 0 0", "SO PARTDIAM S1 10 20", "SO MASSFRAX S1 0.5 0.5",
          "SO PARTDENS S1 1 0.001", "SO METHOD_2 S2 0.5 5", "SO GASDEPOS S3 0.1 0.2 5 2",
          "SO GASDEPOS S4 0.1 0.2 5 0"});
    count_categories();
    // The count just taken from the PARTDIAM lines is 0 for S2, so its METHOD_2 category has to be
    // restored or VDP1 would pass over it.
    NPD(2) = 1;
    VDP1();
    EXPECT_EQ(VAIRMS, 1.5e-5);
    EXPECT_EQ(VDPHOR, 1.0e-4);
    const deposition::Settling s10 = deposition::particle_settling(10.0, 1.0);
    EXPECT_EQ(AVGRAV(1, 1), s10.vgrav);
    EXPECT_EQ(ATSTOP(1, 1), s10.tstop);
    EXPECT_EQ(AVGRAV(2, 1), 0.0);  // no denser than air
    EXPECT_EQ(ATSTOP(2, 1), 0.0);
    // METHOD_2's category settles like any other; CUNFAC holds the last particle source's.
    const deposition::Settling s5 = deposition::particle_settling(5.0, 1.0);
    EXPECT_EQ(AVGRAV(1, 2), s5.vgrav);
    EXPECT_EQ(CUNFAC(1), s5.cunningham);
    EXPECT_DOUBLE_EQ(PDIFF(3), 0.1e-4);
    EXPECT_DOUBLE_EQ(PDIFFW(3), 0.2e-4);
    EXPECT_DOUBLE_EQ(RCLI(3), 500.0);
    EXPECT_EQ(HENRY(3), 2.0);
    // A zero value leaves the gas unconverted.
    EXPECT_DOUBLE_EQ(PDIFF(4), 0.1);
    EXPECT_EQ(RCLI(4), 5.0);
}

TEST_F(DepTest, Vdp1LeavesAGasWithAnyZeroValueUnconverted) {
    // Each source has its zero in a different field, so a check that looked at just one of them
    // would convert the other two gases.
    feed({"SO GASDEPOS S1 0 0.2 5 2", "SO GASDEPOS S2 0.1 0 5 2", "SO GASDEPOS S3 0.1 0.2 0 2"});
    VDP1();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // The comparison is exact because an unconverted value must be left alone. A conversion
        // would give 1e-5 here.
        EXPECT_EQ(PDIFF(i), i == 1 ? 0.0 : 0.1);
        EXPECT_EQ(PDIFFW(i), i == 2 ? 0.0 : 0.2);
        EXPECT_EQ(RCLI(i), i == 3 ? 0.0 : 5.0);
    }
}

TEST_F(DepTest, FinishedPathwayConvertsTheGasOfGasDryDeposition) {
    KWCOUNT_CO(18) = KWCOUNT_CO(20) = 1;  // GDSEASON and GDLANUSE given
    // VDP1 is not called directly: the FINISHED line has to reach it. A single conversion gives a
    // PDIFF of 1e-5, and a second pass would shrink it again to 1e-9.
    feed({"SO GASDEPOS S1 0.1 0.2 5 2", "SO SRCPARAM S1 1 10 300 5 1",
          "SO SRCPARAM S2 1 10 300 5 1", "SO SRCPARAM S3 1 10 300 5 1", "SO SRCGROUP ALL",
          "SO FINISHED"});
    EXPECT_TRUE(GASDRYDEP);
    EXPECT_DOUBLE_EQ(PDIFF(1), 0.1e-4);
    EXPECT_DOUBLE_EQ(RCLI(1), 500.0);
    EXPECT_EQ(VDPHOR, 1.0e-4);
}

TEST_F(DepTest, Vdp1LeavesGasesAloneWithAUserVelocity) {
    feed({"SO GASDEPOS S3 0.1 0.2 5 2"});
    // With this flag set, even a gas with four positive values keeps its input units.
    DO_GASDEPVD = true;
    VDP1();
    EXPECT_DOUBLE_EQ(PDIFF(3), 0.1);
    EXPECT_EQ(RCLI(3), 5.0);
}

TEST_F(DepTest, Vdp1ListingsUnderModelDebugging) {
    open_report();
    feed({"SO PARTDIAM S1 10 20", "SO PARTDENS S1 1 2", "SO GASDEPOS S2 0.1 0.2 5 2"});
    count_categories();
    DBGMODEL = true;
    VDP1();
    // The lines are compared exactly, including the four blanks that follow a number printed
    // without an exponent. Sources with no categories still get their labels, with nothing after
    // them for AVGRAV and ATSTOP. APHI is zero because no MASSFRAX line was fed.
    const Lines want = {
        "",
        " SUBR. VDP1 -- INPUTS",
        "",
        " SOURCE          =      1",
        " INPD            =      2",
        " APDIAM (um)     =    10.000       20.000    ",
        " APHI            =    0.0000       0.0000    ",
        " APDENS(g/cm**3) =    1.0000       2.0000    ",
        "",
        " SOURCE          =      2",
        " INPD            =      0",
        "",
        " SOURCE          =      3",
        " INPD            =      0",
        "",
        "",
        " SUBR. VDP1 -- OUTPUT for PARTICLES",
        "",
        " SOURCE          =      1",
        " AVGRAV (m/s)    =   0.30554E-02  0.24261E-01",
        " ATSTOP (s)      =   0.31158E-03  0.24741E-02",
        " VAIRMS (m**2/s) =   0.15000E-04",
        " ZRDEP (m)       =    0.0000    ",
        " VDPHOR (m/s)    =   0.10000E-03",
        "",
        " SOURCE          =      2",
        " AVGRAV (m/s)    = ",
        " ATSTOP (s)      = ",
        " VAIRMS (m**2/s) =   0.15000E-04",
        " ZRDEP (m)       =    0.0000    ",
        " VDPHOR (m/s)    =   0.10000E-03",
        "",
        " SOURCE          =      3",
        " AVGRAV (m/s)    = ",
        " ATSTOP (s)      = ",
        " VAIRMS (m**2/s) =   0.15000E-04",
        " ZRDEP (m)       =    0.0000    ",
        " VDPHOR (m/s)    =   0.10000E-03",
        "",
        "",
        " SUBR. VDP1 -- OUTPUT for GASES",
        " PDIFF (m**2/s)  =    0.0000      0.10000E-04   0.0000    ",
        " PDIFFW(m**2/s)  =    0.0000      0.20000E-04   0.0000    ",
        " RCLI(s/m)       =    0.0000       500.00       0.0000    ",
        " ZRDEP (m)       =    0.0000    ",
    };
    EXPECT_EQ(report(), want);
}

TEST_F(DepTest, ListingsOfManyValuesContinueUnderTheirLabel) {
    open_report();
    // Six diameters against a limit of five make NPD 6, so the listing has to stop at NPDMAX and
    // not at NPD.
    feed({"SO PARTDIAM S1 1 2 3 4 5 6", "SO PARTDENS S1 6*1"});
    count_categories();
    DBGMODEL = true;
    VDP1();
    const Lines r = report();
    // The size is asserted first because the next lines index the vector directly.
    ASSERT_GE(r.size(), 7u);
    EXPECT_EQ(r[5], " APDIAM (um)     =    1.0000       2.0000       3.0000       4.0000       5.0000    ");
    EXPECT_EQ(r[6], " APHI            =    0.0000       0.0000       0.0000       0.0000       0.0000    ");
}

// The pre-scan counts NPDMAX from consecutive PARTDIAM lines of one source, so
// lines of two sources that interleave give a source more categories than the
// arrays hold: the extra values are refused, and VDP1 and its listings stay
// within NPDMAX although NPD is larger.
TEST_F(DepTest, InterleavedDiameterLinesStayWithinTheArrays) {
    with_categories(3);
    feed({"SO LOCATION S1 POINT 0 0 0", "SO LOCATION S2 POINT 10 0 0"});
    open_report();
    feed({"SO PARTDIAM S1 1 2 3", "SO PARTDIAM S2 1 2", "SO PARTDIAM S1 4 5",
          "SO MASSFRAX S1 5*0.2", "SO PARTDENS S1 5*1", "SO PARTDENS S2 2*1"});
    EXPECT_EQ(messages(), (Lines{"SO E 245 9 INPPDM 3", "SO E 245 9 INPPDM 3",
                                 "SO E 245 10 INPPHI 3", "SO E 245 10 INPPHI 3",
                                 "SO E 245 11 INPPDN 3", "SO E 245 11 INPPDN 3"}));
    EXPECT_EQ(KEYCOUNT(1, 5), 5);
    count_categories();
    DBGMODEL = true;
    VDP1();
    EXPECT_EQ(categories(APDIAM, 1, 3), (V{1, 2, 3}));
    // The last category that fits must still be settled, so the limit may not cut the loop one
    // short.
    EXPECT_EQ(AVGRAV(3, 1), deposition::particle_settling(3.0, 1.0).vgrav);
    EXPECT_EQ(AVGRAV(2, 2), deposition::particle_settling(2.0, 1.0).vgrav);
    const Lines r = report();
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[4], " INPD            =      5");
    EXPECT_EQ(r[5], " APDIAM (um)     =    1.0000       2.0000       3.0000    ");
}

// A huge repeat count beyond NPDMAX: the copies that fit are stored, the
// rest are counted and reported up to the message handler's limit, without
// a report per copy.
TEST_F(DepTest, HugeRepeatCountsNeitherHangNorOverflow) {
    // The first line fills the arrays with 0.5 and four copies of 0.1. The second starts with them
    // already full, and the total of 4,000,000,001 has to be held at INT_MAX.
    feed({"SO MASSFRAX S1 0.5 2000000000*0.1", "SO MASSFRAX S1 2000000000*0.1"});
    EXPECT_EQ(categories(APHI, 1, 5), (V{0.5, 0.1, 0.1, 0.1, 0.1}));
    EXPECT_EQ(KEYCOUNT(1, 6), INT_MAX);
    const Lines m = messages();
    ASSERT_EQ(m.size(), 999u);
    EXPECT_EQ(m.front(), "SO E 245 5 INPPHI 5");
    EXPECT_EQ(m.back().substr(0, 8), "SO E 999");
}

}  // namespace
}  // namespace korvan
