// Stack-height and effective meteorology on synthetic gridded profiles.
#include "met/iblval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/units.h"
#include "main/message_fixture.h"
#include "met/gridsearch.h"
#include "model_state_fixture.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/plume_state.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

// Every level of every profile holds `far`, except the two levels of one
// interval: a value taken from any other interval shows at once.
void fill_far(double far) {
    for (Array<double>* p : {&GPWS, &GPWD, &GPSV, &GPSW, &GPTG, &GPPT, &GPEPS}) p->fill(far);
}

// Profiles linear in height, so that interpolation and layer means are exact.
void fill_linear() {
    for (int k = 1; k <= NGLEVHT; ++k) {
        const double z = GLEVHT(k);
        GPWS(k) = 2.0 + 0.01 * z;
        GPWD(k) = 200.0 + 0.01 * z;
        GPSV(k) = 0.5 + 0.001 * z;
        GPSW(k) = 0.4 + 0.0005 * z;
        GPTG(k) = 0.01 + 1.0e-5 * z;
        GPPT(k) = 290.0 + 0.005 * z;
        GPEPS(k) = 0.001;
    }
}

class StackMetTest : public testing::ModelStateTest {
  protected:
    void SetUp() override {
        testing::ModelStateTest::SetUp();
        STABFLG = true;
        CONVFLG = false;
        ZI = 400.0;
        SVMIN = 0.2;
        WSMIN = 0.2828;
        ISRC = 1;
        ASSERT_TRUE(SRCTYP.allocate(8, 1));
        SRCTYP(1) = "POINT   ";
    }
};

TEST_F(StackMetTest, ValuesHalfwayThroughTheWorkingHeightsInterval) {
    fill_far(1000.0);
    // Interval 9 (30 to 40 m).
    GPWS(9) = 4.0, GPWS(10) = 6.0;
    GPSV(9) = 0.6, GPSV(10) = 0.8;
    GPSW(9) = 0.3, GPSW(10) = 0.5;
    GPTG(9) = 0.01, GPTG(10) = 0.03;
    GPPT(9) = 290.0, GPPT(10) = 292.0;
    GPWD(9) = 250.0, GPWD(10) = 270.0;
    BASELEV = 100.0;
    HS_CUR = 35.0;
    // The set-up interval of another height (a 200 m stack): the working
    // height decides, so nothing is extrapolated from 180 to 200 m.
    ASSERT_TRUE(HSGRIDX.allocate(1));
    HSGRIDX(1) = 20;
    METINI();
    EXPECT_DOUBLE_EQ(USCAL, 5.0);
    EXPECT_DOUBLE_EQ(SIGV, 0.7);
    EXPECT_DOUBLE_EQ(SIGW, 0.4);
    EXPECT_DOUBLE_EQ(DTHDZ, 0.02);
    EXPECT_DOUBLE_EQ(PTSTK, 291.0);
    EXPECT_DOUBLE_EQ(WDIR, 260.0);
    EXPECT_DOUBLE_EQ(FLOWVEC, 80.0);
    EXPECT_EQ(IFV, 8);
    EXPECT_DOUBLE_EQ(SINWD, std::sin(260.0 * DEG2RAD));
    EXPECT_DOUBLE_EQ(TA, 291.0 - 0.00977 * 135.0);
    EXPECT_EQ(URISE, USCAL);
    EXPECT_EQ(TGRISE, DTHDZ);
    EXPECT_DOUBLE_EQ(BVFREQ, std::sqrt(9.80616 * 0.02 / 291.0));
    EXPECT_DOUBLE_EQ(BVFRISE, 0.7 * BVFREQ);
    // Every plume starts from the stack-height values.
    for (double u : {UEFF, UEFFD, UEFFI, UEFF3}) EXPECT_EQ(u, USCAL);
    for (double sv : {SVEFF, SVEFFD, SVEFFI, SVEFF3}) EXPECT_EQ(sv, SIGV);
    for (double sw : {SWEFF, SWEFFD, SWEFFI, SWEFF3}) EXPECT_EQ(sw, SIGW);
    EXPECT_EQ(TGEFF, DTHDZ);
    EXPECT_EQ(TGEFFPEN, DTHDZ);
    EXPECT_EQ(HCOM, 35.0);
    EXPECT_TRUE(SFCPLUME);  // 35 m below 0.1 ZI = 40 m
}

TEST_F(StackMetTest, ReleaseAtGroundAndAboveSixHundredMetres) {
    fill_far(1000.0);
    GPWS(1) = 1.5, GPWS(2) = 9.0;
    GPWD(1) = 90.0;
    // An open pit releases at 0 m: level 1 exactly.
    HS_CUR = 0.0;
    METINI();
    EXPECT_EQ(USCAL, 1.5);
    EXPECT_EQ(WDIR, 90.0);
    // A release below the ground takes level 1 too.
    HS_CUR = -3.0;
    METINI();
    EXPECT_EQ(USCAL, 1.5);
    // Above 600 m: extrapolated along 550 to 600 m.
    GPWS(28) = 10.0, GPWS(29) = 11.0;
    HS_CUR = 750.0;
    METINI();
    EXPECT_DOUBLE_EQ(USCAL, 14.0);
    EXPECT_EQ(release_height_interval(750.0), 28);
    EXPECT_EQ(release_height_interval(35.0), 9);
}

TEST_F(StackMetTest, DirectionInterpolatedTheShortWayRound) {
    struct Case {
        double low, high, expected;
    } cases[] = {{350.0, 10.0, 360.0},
                 {355.0, 15.0, 5.0},
                 {10.0, 350.0, 360.0},
                 {90.0, 90.0, 90.0},
                 {100.0, 120.0, 110.0}};
    for (const auto& c : cases) {
        GPWD.fill(180.0);
        GPWD(9) = c.low;
        GPWD(10) = c.high;
        EXPECT_DOUBLE_EQ(direction_at(GPWD, 9, 35.0), c.expected) << c.low << " " << c.high;
    }
}

TEST(FlowSector, SectorOfTheTransportDirection) {
    struct Case {
        double wdir, flowvec;
        int ifv;
    } cases[] = {{180.0, 0.0, 36},   {185.0, 5.0, 36},   {186.0, 6.0, 1},  {360.0, 180.0, 18},
                 {175.0, 355.0, 35}, {179.0, 359.0, 36}, {90.0, 270.0, 27}};
    for (const auto& c : cases) {
        const FlowSector f = flow_sector(c.wdir);
        EXPECT_DOUBLE_EQ(f.flowvec, c.flowvec) << c.wdir;
        EXPECT_EQ(f.ifv, c.ifv) << c.wdir;
    }
}

TEST(MetMinima, FloorsOfSigmasAndWindSpeed) {
    const double vec = std::sqrt(2.0 * 0.25 * 0.25 + 25.0);
    struct Case {
        double u, sv, sw;
        bool vectorws, lowwind;
        double eu, esv, esw;
    } cases[] = {
        // sigma-v 0.1 with wind 5: 0.05 U = 0.25 beats SVMIN 0.2.
        {5.0, 0.1, 0.01, false, false, 5.0, 0.25, 0.02},
        {5.0, 0.1, 0.5, true, false, vec, 0.25, 0.5},
        // With a low-wind option the vector speed uses the raw sigma-v.
        {5.0, 0.1, 0.5, true, true, std::sqrt(2.0 * 0.01 + 25.0), 0.25, 0.5},
        {0.1, 0.1, 0.5, false, false, 0.2828, 0.2, 0.5},
        {0.0, 0.0, 0.0, true, true, 0.2828, 0.2, 0.02},
        // Vector speed alone has no floor of its own.
        {0.0, 0.0, 0.0, true, false, std::sqrt(2.0 * 0.04), 0.2, 0.02},
        {2.0, 0.7, 0.9, false, false, 2.0, 0.7, 0.9},
    };
    for (const auto& c : cases) {
        const WindTurbulence m = met_minima(c.u, c.sv, c.sw, {0.2, 0.2828, c.vectorws, c.lowwind});
        EXPECT_DOUBLE_EQ(m.u, c.eu) << c.u << " " << c.sv << " " << c.vectorws << c.lowwind;
        EXPECT_DOUBLE_EQ(m.sv, c.esv) << c.u << " " << c.sv;
        EXPECT_DOUBLE_EQ(m.sw, c.esw) << c.sw;
        EXPECT_EQ(m.sv0, c.sv);
    }
}

TEST_F(StackMetTest, FrequencyOnlyAboveAStableRelease) {
    fill_linear();
    HS_CUR = 100.0;
    METINI();
    EXPECT_GT(BVFREQ, 1e-3);
    // Convective hour, release below ZI: the floor.
    STABFLG = false;
    CONVFLG = true;
    METINI();
    EXPECT_EQ(BVFREQ, 1e-10);
    // Convective hour, release at ZI: as stable.
    ZI = 100.0;
    METINI();
    EXPECT_DOUBLE_EQ(BVFREQ, std::sqrt(9.80616 * DTHDZ / PTSTK));
    EXPECT_FALSE(SFCPLUME);
    // A negative gradient gives the floor on any hour.
    EXPECT_EQ(stack_bvfreq(-0.01, 300.0, true), 1e-10);
}

TEST_F(StackMetTest, CalmHourKeepsTheSector) {
    fill_linear();
    HS_CUR = 50.0;
    IFV = 7;
    FLOWVEC = 65.0;
    CALMFLG = true;
    METINI();
    EXPECT_EQ(IFV, 7);
    EXPECT_EQ(FLOWVEC, 65.0);
}

TEST(LayerLimits, BetweenPlumeAndReceptor) {
    struct Case {
        char kind;  // s stable, p penetrated, d direct
        double h, s, r, zi;
        double zbot, ztop;
    } cases[] = {
        {'s', 3.0, 1.0, 1.5, 0.0, 0.0, 5.0},         // both within 5 m
        {'s', 5.0, 1.0, 5.0, 0.0, 0.0, 5.0},         //
        {'s', 100.0, 10.0, 50.0, 0.0, 78.5, 100.0},  // receptor below: down 2.15 sigma-z
        {'s', 100.0, 10.0, 90.0, 0.0, 90.0, 100.0},  // ... no further than the receptor
        {'s', 100.0, 10.0, 150.0, 0.0, 100.0, 121.5},
        {'s', 100.0, 10.0, 110.0, 0.0, 100.0, 110.0},
        {'s', 100.0, 10.0, 100.0, 0.0, 100.0, 100.0},
        {'p', 3.0, 1.0, 1.5, 0.0, 1.5, 3.0},  // no 5 m rule
        {'p', 800.0, 50.0, 10.0, 0.0, 692.5, 800.0},
        {'p', 80.0, 50.0, 80.0, 0.0, 80.0, 80.0},
        {'d', 3.0, 1.0, 2.0, 4.0, 0.0, 4.0},  // 5 m rule capped at ZI
        {'d', 3.0, 1.0, 2.0, 400.0, 0.0, 5.0},
        {'d', 600.0, 100.0, 10.0, 500.0, 385.0, 500.0},
        {'d', 100.0, 10.0, 400.0, 110.0, 100.0, 110.0},
        {'d', 700.0, 10.0, 650.0, 500.0, 678.5, 500.0},  // both above ZI: empty layer
    };
    for (const auto& c : cases) {
        Layer l{};
        if (c.kind == 's') l = stable_layer(c.h, c.s, c.r);
        if (c.kind == 'p') l = penetrated_layer(c.h, c.s, c.r);
        if (c.kind == 'd') l = direct_layer(c.h, c.s, c.r, c.zi);
        EXPECT_DOUBLE_EQ(l.zbot, c.zbot) << c.kind << " h " << c.h << " r " << c.r;
        EXPECT_DOUBLE_EQ(l.ztop, c.ztop) << c.kind << " h " << c.h << " r " << c.r;
    }
}

TEST_F(StackMetTest, LayerMeanFloorsTheSurfaceLayer) {
    fill_linear();
    Layer l = stable_layer(3.0, 1.0, 1.5);
    EXPECT_DOUBLE_EQ(layer_mean(GPWS, l), 2.0 + 0.01 * 2.75);
    EXPECT_EQ(l.zbot, 0.5);
    EXPECT_EQ(l.ztop, 5.0);
    Layer high{4000.0, 6000.0};
    GPSV.fill(0.3);
    EXPECT_DOUBLE_EQ(layer_mean(GPSV, high), 0.3);
}

// Profiles whose values carry all their bits, so that a sum formed in another
// order or over other levels shows in the last bits.
void fill_rough(std::mt19937_64& gen) {
    std::uniform_real_distribution<double> d(0.1, 10.0);
    for (Array<double>* p : {&GPWS, &GPWD, &GPSV, &GPSW, &GPTG, &GPPT, &GPEPS})
        for (int k = 1; k <= NGLEVHT; ++k) (*p)(k) = d(gen);
}

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The kept whole-interval sums, alone and with the shared weights, give the
// plain layer mean's doubles (and the same floored layer ends) over a table of
// layers, for one profile and then, after a clear, for another.
TEST(LayerSums, KeptSumsGiveThePlainMeansBitForBit) {
    std::mt19937_64 gen(38);
    std::uniform_real_distribution<double> z(-5.0, 5200.0);
    std::uniform_real_distribution<double> low(-1.0, 25.0);
    std::vector<Layer> layers;
    for (int k = 1; k <= NGLEVHT; ++k)
        for (int m = k; m <= NGLEVHT; m += 7) layers.push_back({GLEVHT(k), GLEVHT(m)});
    for (int i = 0; i < 4000; ++i) {
        const double a = i % 4 == 0 ? low(gen) : z(gen);
        const double b = i % 4 == 0 ? low(gen) : z(gen);
        layers.push_back({std::min(a, b), std::max(a, b)});
    }
    layers.push_back({0.0, 0.3});
    layers.push_back({0.2, 5000.0});
    layers.push_back({300.0, 100.0});
    LayerSums sums;
    for (int profile = 0; profile < 3; ++profile) {
        fill_rough(gen);
        sums.clear();
        for (int pass = 0; pass < 2; ++pass) {
            for (const Layer& l0 : layers) {
                Layer plain = l0;
                Layer kept = l0;
                const double a = layer_mean(GPSV, plain);
                const double b = layer_mean(GPSV, kept, sums);
                ASSERT_TRUE(same_bits(a, b))
                    << "profile " << profile << " layer " << l0.zbot << " to " << l0.ztop << ": "
                    << a << " and " << b;
                ASSERT_TRUE(same_bits(plain.zbot, kept.zbot) && same_bits(plain.ztop, kept.ztop));
                // The shared weights give the same double and the same floors;
                // formed again on the floored layer with the same levels they
                // are the same weights, so the later means may reuse them.
                Layer shared = l0;
                const LayerWeights w = layer_weights(shared);
                ASSERT_TRUE(same_bits(a, layer_mean(GPSV, w, sums)));
                ASSERT_TRUE(same_bits(plain.zbot, shared.zbot) &&
                            same_bits(plain.ztop, shared.ztop));
                Layer again = shared;
                const LayerWeights w2 = layer_weights(again);
                if (w2.ndxbot == w.ndxbot && w2.ndxtop == w.ndxtop) {
                    for (double LayerWeights::*f :
                         {&LayerWeights::zbot, &LayerWeights::ztop, &LayerWeights::fmid,
                          &LayerWeights::fbot, &LayerWeights::wbot, &LayerWeights::ftop,
                          &LayerWeights::wtop, &LayerWeights::depth})
                        ASSERT_TRUE(same_bits(w.*f, w2.*f));
                }
            }
        }
    }
}

// IBLVAL's layer means of a source-hour after another source-hour with other
// profiles equal those of the same source-hour run first.
TEST_F(StackMetTest, LayerMeansOfOneSourceHourOutliveNoProfileChange) {
    auto run = [&](unsigned seed, bool stable) {
        std::mt19937_64 g(seed);
        fill_rough(g);
        STABFLG = stable;
        CONVFLG = !stable;
        ZI = 700.0;
        HS_CUR = 40.0;
        METINI();
        FRICVEL = 0.3;
        MOLEN = stable ? 80.0 : -60.0;
        CONVVEL = 1.2;
        BUP = 0.8;
        BDN = 0.4;
        ZIMCH = 400.0;
        PENFRAC = 0.4;
        RISESTB = 60.0;
        std::vector<double> out;
        for (double x : {100.0, 300.0, 700.0, 1500.0, 4000.0, 12000.0}) {
            for (double r : {0.0, 1.5, 30.0}) {
                HESTB = 100.0;
                HCOM = 100.0;
                HEPEN = 900.0;
                ZRECBASE = r;
                IBLVAL(x);
                for (double v : {UEFF, SVEFF, SWEFF, TGEFF, UEFFD, SVEFFD, SWEFFD, UEFF3, SVEFF3,
                                 SWEFF3, TGEFFPEN})
                    out.push_back(v);
            }
        }
        return out;
    };
    for (bool stable : {true, false}) {
        const std::vector<double> alone = run(2, stable);
        run(1, stable);
        const std::vector<double> after = run(2, stable);
        ASSERT_EQ(alone.size(), after.size());
        for (std::size_t i = 0; i < alone.size(); ++i)
            EXPECT_TRUE(same_bits(alone[i], after[i])) << (stable ? "stable " : "convective ") << i;
    }
}

TEST_F(StackMetTest, StablePlumeAveragedOverItsLayer) {
    fill_linear();
    HS_CUR = 30.0;
    METINI();
    HESTB = 80.0;
    ZRECBASE = 0.0;
    RISESTB = 50.0;
    ZIMCH = 400.0;
    FRICVEL = 0.3;
    MOLEN = 100.0;
    IBLVAL(500.0);
    // Initial values interpolated at HESTB, then the sigma-z estimate.
    EXPECT_EQ(ZINTERP, 80.0);
    EXPECT_EQ(HCOM, 80.0);
    const double zbot = std::max(80.0 - 2.15 * SZTOT, 0.0);
    const double mid = 0.5 * (std::max(zbot, 0.5) + 80.0);
    EXPECT_NEAR(UEFF, 2.0 + 0.01 * mid, 1e-12);
    EXPECT_NEAR(SVRAW, 0.5 + 0.001 * mid, 1e-12);
    EXPECT_NEAR(SVEFF, SVRAW, 1e-15);
    EXPECT_NEAR(SWEFF, 0.4 + 0.0005 * mid, 1e-12);
    EXPECT_NEAR(TGEFF, 0.01 + 1.0e-5 * mid, 1e-12);
}

TEST_F(StackMetTest, DirectPlumeAboveTheMixedLayerTakesItsValuesAtZi) {
    fill_linear();
    STABFLG = false;
    CONVFLG = true;
    ZI = 500.0;
    HS_CUR = 50.0;
    METINI();
    CONVVEL = 1.5;
    FRICVEL = 0.4;
    MOLEN = -50.0;
    PENFRAC = 0.0;
    HCOM = 700.0;
    ZRECBASE = 650.0;
    BUP = 0.8;
    BDN = 0.4;
    IBLVAL(300.0);
    EXPECT_EQ(ZINTERP, 500.0);
    EXPECT_DOUBLE_EQ(UEFFD, 2.0 + 0.01 * 500.0);
    EXPECT_DOUBLE_EQ(SVEFFD, 0.5 + 0.001 * 500.0);
    EXPECT_EQ(UEFFI, UEFFD);
    EXPECT_EQ(SVEFFI, SVEFFD);
    EXPECT_EQ(SWEFFI, SWEFFD);
}

TEST_F(StackMetTest, PenetratedAndDirectPlumesBothAveraged) {
    fill_linear();
    STABFLG = false;
    CONVFLG = true;
    ZI = 500.0;
    HS_CUR = 50.0;
    METINI();
    PVMRM = true;
    CONVVEL = 1.5;
    FRICVEL = 0.4;
    MOLEN = -50.0;
    PENFRAC = 0.5;
    HCOM = 200.0;
    HEPEN = 700.0;
    ZRECBASE = 0.0;
    BUP = 0.8;
    BDN = 0.4;
    IBLVAL(300.0);
    const double pbot = std::max(700.0 - 2.15 * SZTOT3, 0.0);
    EXPECT_NEAR(UEFF3, 2.0 + 0.01 * 0.5 * (std::max(pbot, 0.5) + 700.0), 1e-9);
    EXPECT_NEAR(TGEFFPEN, 0.01 + 1e-5 * 0.5 * (std::max(pbot, 0.5) + 700.0), 1e-12);
    const double dbot = std::max(200.0 - 2.15 * 0.5 * (SZTOTD1 + SZTOTD2), 0.0);
    EXPECT_NEAR(UEFFD, 2.0 + 0.01 * 0.5 * (std::max(dbot, 0.5) + 200.0), 1e-9);
    EXPECT_DOUBLE_EQ(DISSEFFD, 0.001);
    EXPECT_DOUBLE_EQ(DISSEFF3, 0.001);
    EXPECT_EQ(UEFFI, UEFFD);
}

TEST_F(StackMetTest, DebugListingOfTheStablePlume) {
    const std::string path = temp_path("moddbg");
    ASSERT_TRUE(unit(UNIT_MODDBG).open(path, OpenMode::Replace));
    fill_linear();
    HS_CUR = 30.0;
    METINI();
    HESTB = 3.0;
    ZRECBASE = 1.5;
    IREC = 7;
    ZIMCH = 400.0;
    FRICVEL = 0.3;
    MOLEN = 100.0;
    DBGMODEL = true;
    IBLVAL(200.0);
    unit(UNIT_MODDBG).close();
    const auto lines = testing::file_lines(path);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "     Initial effective parameters for the stable plume:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 17), "     Ueff =    2.");
    EXPECT_EQ(lines[4], "     Stable plume calculation for receptor #   7");
    EXPECT_EQ(lines[6].substr(0, 44), "     Height of plume center of mass =    3.0");
    EXPECT_NE(lines[6].find(" m; Receptor height =    1.5 m; "), std::string::npos) << lines[6];
    // The layer of a plume and receptor below 5 m, floored at 0.5 m.
    EXPECT_EQ(lines[7],
              "     New effective parameters are averaged between    0.5 and    5.0 meters.");
    EXPECT_EQ(lines[9], "     Effective parameters for stable plume:");
    EXPECT_EQ(lines[11], "     Ueff =    2.03 m/s; SVeff =    0.50 m/s; SWeff =    0.40 m/s.");
}

}  // namespace
}  // namespace korvan
