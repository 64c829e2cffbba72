// Open-pit escape and effective-pit formulas against their closed forms.
#include "calc/pitcalc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace korvan {
namespace {

constexpr double RAD = std::numbers::pi / 180.0;

TEST(PitEscape, EscapeFractionsAndAdjustedEmissions) {
    EXPECT_DOUBLE_EQ(ESCAPE(0.029 * 4.0, 4.0), 0.5);
    EXPECT_DOUBLE_EQ(ESCAPE(0.0, 4.0), 1.0);
    EXPECT_DOUBLE_EQ(ESCAPE(0.01, 2.0), 1.0 / (1.0 + 0.01 / 0.058));
    // No wind: a settling particle stays in the pit, a weightless one leaves.
    EXPECT_EQ(ESCAPE(0.01, 0.0), 0.0);
    EXPECT_EQ(ESCAPE(0.0, 0.0), 1.0);

    const std::vector<double> esc = {0.9, 0.5, 0.1};
    const std::vector<double> frac = {0.2, 0.3, 0.5};
    std::vector<double> q(3);
    double qtot = 0.0;
    for (std::size_t i = 0; i < 3; ++i) q[i] = ADJEMI(2.0, esc[i], frac[i], qtot);
    EXPECT_DOUBLE_EQ(q[1], 2.0 * 0.5 * 0.3);
    EXPECT_DOUBLE_EQ(qtot, 2.0 * (0.18 + 0.15 + 0.05));
    std::vector<double> adjusted = frac;
    AMFRAC(q, qtot, adjusted);
    EXPECT_NEAR(adjusted[0] + adjusted[1] + adjusted[2], 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(adjusted[2], q[2] / qtot);
    AMFRAC(q, 0.0, adjusted);  // nothing escapes: the fractions stay
    EXPECT_DOUBLE_EQ(adjusted[2], q[2] / qtot);
}

TEST(PitGeometry, FoldingOfTheWindAngleToTheLongAxis) {
    struct Case {
        double flow;
        double axis;
        double theta;
    };
    const Case cases[] = {{200, 0, 20},  {300, 0, 60},  {0, 200, 20}, {0, 300, 60}, {45, 45, 0},
                          {90, 0, 90},   {270, 0, 90},  {180, 0, 0},  {150, 0, 30}, {10, 400, 30},
                          {350, 10, 20}, {100, 460, 0}, {800, 0, 80}, {0, 810, 90}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CTHETA(c.flow, c.axis), c.theta, 1e-12) << c.flow << " to " << c.axis;
    }
    EXPECT_DOUBLE_EQ(LWIND(30, 30, 300, 100).alw, 300.0);
    EXPECT_DOUBLE_EQ(LWIND(120, 30, 300, 100).alw, 100.0);
    const PitWind w = LWIND(75, 30, 300, 100);
    EXPECT_DOUBLE_EQ(w.theta, 45.0);
    EXPECT_DOUBLE_EQ(w.alw, 200.0);
}

TEST(PitGeometry, RelativeDepthAndEffectiveFraction) {
    EXPECT_EQ(PDEPTH(12.0, 12.0, 150.0), 0.0);
    EXPECT_DOUBLE_EQ(PDEPTH(30.0, 10.0, 100.0), 0.2);
    EXPECT_EQ(PTFRAC(0.2), 0.08);
    EXPECT_EQ(PTFRAC(0.5), 0.08);
    EXPECT_EQ(PTFRAC(0.0), 1.0);
    EXPECT_DOUBLE_EQ(PTFRAC(0.1), std::sqrt(1.0 - 1.7 * std::pow(0.1, 1.0 / 3.0)));
    EXPECT_EQ(PTFRAC(-0.01), 1.0);
    EXPECT_DOUBLE_EQ(PITEMI(0.6, 0.08), 7.5);
}

// A pit of sides xinit, yinit rotated by angle, corner 1 at (x0, y0), laid
// out as the source set-up lays it out.
PitShape pit(double x0, double y0, double xinit, double yinit, double angle) {
    PitShape p;
    const double s = std::sin(angle * RAD);
    const double c = std::cos(angle * RAD);
    p.polyx = {x0, x0 + yinit * s, x0 + yinit * s + xinit * c, x0 + xinit * c, x0};
    p.polyy = {y0, y0 + yinit * c, y0 + yinit * c - xinit * s, y0 - xinit * s, y0};
    p.xinit = xinit;
    p.yinit = yinit;
    p.angle = angle;
    p.pitlong = std::max(xinit, yinit);
    p.pitshort = std::min(xinit, yinit);
    return p;
}

double pit_axis(const PitShape& p) { return p.xinit <= p.yinit ? p.angle : p.angle + 90.0; }

double area(const std::array<double, 5>& x, const std::array<double, 5>& y) {
    double a = 0.0;
    for (std::size_t i = 0; i < 4; ++i) a += x[i] * y[i + 1] - x[i + 1] * y[i];
    return std::abs(0.5 * a);
}

// Whether (x, y) lies in the pit, within tol of its edges.
bool within(const PitShape& p, double x, double y, double tol) {
    const double s = std::sin(p.angle * RAD);
    const double c = std::cos(p.angle * RAD);
    const double dx = x - p.polyx[0];
    const double dy = y - p.polyy[0];
    const double along_y = dx * s + dy * c;   // along the y side
    const double along_x = dx * c - dy * s;   // along the x side
    return along_y > -tol && along_y < p.yinit + tol && along_x > -tol && along_x < p.xinit + tol;
}

TEST(PitEffectiveRectangle, AnchoredUpwindInsideThePitWithTheFractionOfItsArea) {
    for (const PitShape& p : {pit(100, 200, 80, 240, 0), pit(-50, 30, 300, 90, 25),
                              pit(0, 0, 120, 120, -40)}) {
        for (double wd = 5.0; wd < 360.0; wd += 37.0) {
            const double sinwd = std::sin(wd * RAD);
            const double coswd = std::cos(wd * RAD);
            double flow = wd + 180.0;
            if (flow > 360.0) flow -= 360.0;
            const PitWind w = LWIND(flow, pit_axis(p), p.pitlong, p.pitshort);
            const double fra = PTFRAC(PDEPTH(20.0, 0.0, w.alw));
            const PitEffective e = PITEFF(p, fra, w.theta, sinwd, coswd);
            SCOPED_TRACE(::testing::Message() << "angle " << p.angle << " wd " << wd);
            EXPECT_NEAR(area(e.polyx, e.polyy), fra * p.xinit * p.yinit, 1e-6 * p.xinit * p.yinit);
            EXPECT_NEAR(e.efflen * e.effwid, fra * p.pitlong * p.pitshort, 1e-9 * p.xinit * p.yinit);
            EXPECT_NEAR(e.effx * e.effy, e.efflen * e.effwid, 1e-9 * p.xinit * p.yinit);
            for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(within(p, e.polyx[i], e.polyy[i], 1e-6));
            // Corner 1 is the pit's most upwind corner.
            const auto up = static_cast<std::size_t>(e.iup - 1);
            EXPECT_EQ(e.polyx[0], p.polyx[up]);
            for (std::size_t i = 0; i < 4; ++i) {
                const double along_i = -(p.polyx[i] * sinwd + p.polyy[i] * coswd);
                const double along_up = -(p.polyx[up] * sinwd + p.polyy[up] * coswd);
                EXPECT_LE(along_up, along_i + 1e-5);
            }
            EXPECT_NEAR(e.centx, 0.25 * (e.polyx[0] + e.polyx[1] + e.polyx[2] + e.polyx[3]), 1e-9);
            // The rate per unit area of the effective pit keeps the pit's total.
            EXPECT_NEAR(PITEMI(1.0, fra) * area(e.polyx, e.polyy), p.xinit * p.yinit,
                        1e-6 * p.xinit * p.yinit);
        }
    }
}

TEST(PitEffectiveRectangle, WindAlongAndAcrossTheLongAxis) {
    const PitShape p = pit(0, 0, 100, 300, 0);  // long axis north-south
    const double fra = 0.25;
    // Wind from the north: along the long axis.
    PitEffective e = PITEFF(p, fra, 0.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(e.efflen, fra * 300.0);
    EXPECT_DOUBLE_EQ(e.effwid, 100.0);
    // Wind from the east: across it.
    e = PITEFF(p, fra, 90.0, 1.0, 0.0);
    EXPECT_NEAR(e.efflen, 300.0, 1e-9);
    EXPECT_NEAR(e.effwid, fra * 100.0, 1e-9);
}

TEST(PitEffectiveRectangle, TiedUpwindCornersTakeTheLowerNumber) {
    const PitShape p = pit(0, 0, 100, 300, 0);
    // From the north, corners 2 and 3 (the north side) are equally far upwind.
    EXPECT_EQ(PITEFF(p, 0.5, 0.0, 0.0, 1.0).iup, 2);
    // From the east, corners 3 and 4.
    EXPECT_EQ(PITEFF(p, 0.5, 90.0, 1.0, 0.0).iup, 3);
    // From the south, corners 1 and 4; from the west, 1 and 2.
    EXPECT_EQ(PITEFF(p, 0.5, 0.0, 0.0, -1.0).iup, 1);
    EXPECT_EQ(PITEFF(p, 0.5, 90.0, -1.0, 0.0).iup, 1);
    // A corner less than 1e-5 m farther upwind does not replace the earlier one.
    const double tiny = 0.5e-5 / 300.0;
    EXPECT_EQ(PITEFF(p, 0.5, 0.0, std::sin(tiny), std::cos(tiny)).iup, 2);
}

TEST(PitReceptors, InsideSkippedEdgeAndOutsideComputed) {
    const PitShape p = pit(0, 0, 100, 300, 0);
    EXPECT_TRUE(pit_skips_receptor(50, 150, p));
    EXPECT_TRUE(pit_skips_receptor(95, 5, p));  // far from any effective rectangle
    EXPECT_FALSE(pit_skips_receptor(100, 150, p));  // on the edge
    EXPECT_FALSE(pit_skips_receptor(0, 0, p));      // on a corner
    EXPECT_FALSE(pit_skips_receptor(150, 150, p));
}

}  // namespace
}  // namespace korvan
