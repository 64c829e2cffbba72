// SRCPARAM of area, polygon, circle, open-pit and line sources, and the
// AREAVERT vertices of polygon sources: the shapes stored, the range checks
// and the bounds of the vertex arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "input/soset.h"
#include "input/soset_fixture.h"
#include "state/array_limits.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

using testing::Lines;

constexpr double PI = 3.141592653589793;

struct XY {
    double x;
    double y;
};

XY vertex(int k, int isrc) {
    return {POLYX(k, isrc), POLYY(k, isrc)};
}

void expect_vertex(int k, int isrc, XY want) {
    SCOPED_TRACE("vertex " + std::to_string(k) + " of source " + std::to_string(isrc));
    EXPECT_NEAR(POLYX(k, isrc), want.x, 1e-9);
    EXPECT_NEAR(POLYY(k, isrc), want.y, 1e-9);
}

// Sources of every surface type; vertex arrays of 28 vertices per source.
class AreaParam : public testing::SoTest {
  protected:
    void set_limits() override {
        NSRC = 8;
        NVMAX = 28;
    }
    void SetUp() override {
        SoTest::SetUp();
        feed({"SO STARTING", "SO LOCATION A1 AREA 100 200 0", "SO LOCATION P1 OPENPIT 0 0 0",
              "SO LOCATION L1 LINE 0 0 0 100 0", "SO LOCATION C1 AREACIRC 500 -300 0",
              "SO LOCATION Y1 AREAPOLY 0 0 0", "SO LOCATION Y2 AREAPOLY 50 50 0",
              "SO LOCATION S1 POINT 0 0 0"});
        LINENO = 0;
    }
    void TearDown() override {
        NVMAX = 0;
        SoTest::TearDown();
    }
    // The messages of the lines fed, with the line numbers from 1.
    Lines run(const Lines& lines) {
        const std::size_t before = records().size();
        LINENO = 0;
        feed(lines);
        const Lines all = messages();
        return Lines(all.begin() + static_cast<long>(before), all.end());
    }
};

TEST_F(AreaParam, RotatedRectangles) {
    // The corners walked from the first: yinit along the rotation's heading
    // (clockwise from north), then xinit to the right of it.
    const double xs = 50.0;
    const double ys = 30.0;
    for (const double angle : {0.0, 30.0, 90.0}) {
        SCOPED_TRACE(angle);
        PARMGIVEN(1) = 'N';
        ASSERT_EQ(run({"SO SRCPARAM A1 2.0 5 50 30 " + std::to_string(angle)}), Lines{});
        const double a = angle * PI / 180.0;
        const XY ahead{std::sin(a), std::cos(a)};
        const XY right{std::sin(a + PI / 2), std::cos(a + PI / 2)};
        const XY c1{100, 200};
        const XY c2{c1.x + ys * ahead.x, c1.y + ys * ahead.y};
        const XY c3{c2.x + xs * right.x, c2.y + xs * right.y};
        const XY c4{c1.x + xs * right.x, c1.y + xs * right.y};
        for (int k = 1; k <= 5; ++k)
            expect_vertex(k, 1, std::vector<XY>{c1, c2, c3, c4, c1}[k - 1]);
        EXPECT_NEAR(CENTX(1), (c1.x + c3.x) / 2, 1e-9);
        EXPECT_NEAR(CENTY(1), (c1.y + c3.y) / 2, 1e-9);
        EXPECT_EQ(NVERT(1), 4);
        EXPECT_EQ(XINIT(1), 50.0);
        EXPECT_EQ(YINIT(1), 30.0);
        EXPECT_EQ(ANGLE(1), angle);
        EXPECT_EQ(SZINIT(1), 1.0E-5);  // not given: raised to the floor
    }
    // At 90 degrees the second corner lies yinit east, the fourth xinit south.
    expect_vertex(2, 1, {130, 200});
    expect_vertex(4, 1, {100, 150});

    // XINIT alone: a square, not rotated.
    PARMGIVEN(1) = 'N';
    ASSERT_EQ(run({"SO SRCPARAM A1 2.0 5 50"}), Lines{});
    const std::vector<XY> square{{100, 200}, {100, 250}, {150, 250}, {150, 200}, {100, 200}};
    for (int k = 1; k <= 5; ++k) expect_vertex(k, 1, square[k - 1]);
    EXPECT_EQ(YINIT(1), 50.0);
    EXPECT_EQ(ANGLE(1), 0.0);
}

TEST_F(AreaParam, LinesBecomeRectanglesCentredOnThem) {
    const struct {
        XY from, to;
        double angle;
        std::vector<XY> corner;
        XY centre;
        double length;
    } cases[] = {
        {{0, 0}, {0, 100}, 0.0, {{-5, 0}, {-5, 100}, {5, 100}, {5, 0}}, {0, 50}, 100},
        {{0, 0}, {100, 0}, 90.0, {{0, 5}, {100, 5}, {100, -5}, {0, -5}}, {50, 0}, 100},
        // Heading (0.6, 0.8): the first corner lies 5 m to its left, (-0.8, 0.6) x 5.
        {{0, 0},
         {30, 40},
         std::atan2(3.0, 4.0) * 180.0 / PI,
         {{-4, 3}, {26, 43}, {34, 37}, {4, -3}},
         {15, 20},
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        LINEX1(3) = c.from.x;
        LINEY1(3) = c.from.y;
        LINEX2(3) = c.to.x;
        LINEY2(3) = c.to.y;
        PARMGIVEN(3) = 'N';
        ASSERT_EQ(run({"SO SRCPARAM L1 1.0 2 10"}), Lines{});
        for (int k = 1; k <= 4; ++k) expect_vertex(k, 3, c.corner[k - 1]);
        expect_vertex(5, 3, c.corner[0]);
        EXPECT_NEAR(ANGLE(3), c.angle, 1e-12);
        EXPECT_NEAR(CENTX(3), c.centre.x, 1e-9);
        EXPECT_NEAR(CENTY(3), c.centre.y, 1e-9);
        EXPECT_EQ(XINIT(3), 10.0);
        EXPECT_NEAR(YINIT(3), c.length, 1e-12);
        EXPECT_EQ(LINEWID(3), 10.0);
        EXPECT_EQ(NVERT(3), 4);
    }
}

TEST_F(AreaParam, OpenPitDepthAndOrientation) {
    EXPECT_EQ(run({"SO SRCPARAM P1 1.0 5 100 50 50000 20"}), Lines{});
    EXPECT_DOUBLE_EQ(PITDEEP(2), 10.0);
    EXPECT_DOUBLE_EQ(SZINIT(2), 10.0 / 4.3);
    EXPECT_EQ(PITROT(2), 110.0);  // the longer side is x: the angle + 90
    EXPECT_EQ(AVOLUM(2), 50000.0);
    EXPECT_EQ(NVERT(2), 4);
    expect_vertex(5, 2, {0, 0});

    PARMGIVEN(2) = 'N';
    EXPECT_EQ(run({"SO SRCPARAM P1 1.0 12 50 100 50000 20"}), Lines{"SO E 322 1 OPARM P1"});
    EXPECT_EQ(PITROT(2), 20.0);
}

TEST_F(AreaParam, CircleOfEqualArea) {
    ASSERT_EQ(run({"SO SRCPARAM C1 1.0 5 100"}), Lines{});
    ASSERT_EQ(NVERT(4), 20);
    // Shoelace area of the 20 vertices, and their distances from the centre.
    double twice_area = 0.0;
    for (int k = 1; k <= 20; ++k) {
        const XY a = vertex(k, 4);
        const XY b = vertex(k + 1, 4);
        twice_area += (a.x - 500) * (b.y + 300) - (b.x - 500) * (a.y + 300);
    }
    EXPECT_NEAR(std::fabs(twice_area) / 2 / (PI * 10000.0), 1.0, 1e-12);
    const XY first = vertex(1, 4);
    EXPECT_EQ(first.x, 500.0);  // due north of the centre
    const double r = first.y + 300.0;
    EXPECT_GT(r, 100.0);
    EXPECT_LT(r, 101.0);
    for (int k = 2; k <= 20; ++k)
        EXPECT_NEAR(std::hypot(vertex(k, 4).x - 500, vertex(k, 4).y + 300), r, 1e-9);
    EXPECT_GT(vertex(2, 4).x, 500.0);  // clockwise: the second vertex is east of north
    expect_vertex(21, 4, first);
    EXPECT_DOUBLE_EQ(XINIT(4), std::sqrt(PI) * 100.0);
    EXPECT_DOUBLE_EQ(YINIT(4), std::sqrt(PI) * 100.0);
    EXPECT_EQ(CENTX(4), 500.0);
    EXPECT_EQ(CENTY(4), -300.0);

    // 3.6 vertices round to 4: a square of the circle's area.
    PARMGIVEN(4) = 'N';
    ASSERT_EQ(run({"SO SRCPARAM C1 1.0 5 100 3.6"}), Lines{});
    ASSERT_EQ(NVERT(4), 4);
    EXPECT_NEAR(std::hypot(vertex(1, 4).x - vertex(2, 4).x, vertex(1, 4).y - vertex(2, 4).y),
                std::sqrt(PI) * 100.0, 1e-9);
    // Clockwise from north: the second corner due east, half a diagonal away.
    expect_vertex(2, 4, {500.0 + std::sqrt(PI) * 100.0 / std::sqrt(2.0), -300.0});
    expect_vertex(5, 4, vertex(1, 4));
}

// One SRCPARAM line, its messages and, where it matters, a value stored.
struct Limit {
    const char* line;
    Lines messages;
};

TEST_F(AreaParam, RangeChecks) {
    const std::vector<Limit> cases = {
        {"A1 0 5 10", {"SO W 320 1 APARM QS"}},
        {"A1 1 -1 10", {"SO E 209 1 APARM HS"}},
        {"A1 1 3500 10", {"SO E 324 1 APARM A1"}},
        {"A1 1 150 10", {"SO W 320 1 APARM HS"}},
        {"A1 1 5 -1 10", {"SO E 209 1 APARM XINIT"}},
        {"A1 1 5 0 10", {"SO W 320 1 APARM XINIT", "SO W 391 1 APARM A1"}},
        {"A1 1 5 2500 2500", {"SO W 320 1 APARM XINIT", "SO W 320 1 APARM YINIT"}},
        {"A1 1 5 10 10 190", {"SO W 320 1 APARM ANGLE"}},
        {"A1 1 5 10 10 0 -1", {"SO E 209 1 APARM SZINIT"}},
        {"A1 1 5 10 10 0 250", {"SO W 320 1 APARM SZINIT"}},
        {"A1 1 5 1 150", {"SO W 391 1 APARM A1"}},
        {"A1 1 5 1 100", {}},
        {"A1 1 5 150 1", {"SO W 391 1 APARM A1"}},
        {"P1 1 250 100 50 50000", {"SO W 320 1 OPARM HS", "SO E 322 1 OPARM P1"}},
        {"P1 1 0 100 50 0", {"SO E 209 1 OPARM AVOLUM"}},
        {"P1 1 0 100 9 50000", {"SO W 392 1 OPARM P1"}},
        {"P1 1 0 100 10 50000 -200", {"SO W 320 1 OPARM ANGLE"}},
        {"L1 1 3500 10", {"SO W 320 1 LPARM HS"}},  // no 3000 m test for lines
        {"L1 1 5 0.5", {"SO E 320 1 LPARM WIDTH"}},
        {"L1 1 5 10 -2", {"SO E 209 1 LPARM SZINIT"}},
        {"C1 1 5 0.5", {"SO E 203 1 ACPARM RADIUS"}},
        {"C1 1 5 -1", {"SO E 209 1 ACPARM RADIUS"}},
        {"C1 1 5 20000", {"SO W 320 1 ACPARM RADIUS"}},
        {"C1 1 5 100 2", {"SO E 380 1 ACPARM NVERT"}},
        {"C1 1 5 100 24", {}},
        {"C1 1 5 100 25", {"SO E 406 1 ACPARM C1"}},  // NVMAX - 4 at most
        {"C1 1 3500 100 20 300", {"SO E 324 1 ACPARM C1", "SO W 320 1 ACPARM SZINIT"}},
        {"Y1 1 5 2", {"SO E 380 1 APPARM NVERT"}},
        {"Y1 1 5 20", {}},
        {"Y1 1 5 21", {"SO E 406 1 APPARM Y1"}},  // NVMAX - 8 at most
        {"Y1 1 5 1000000000000", {"SO E 406 1 APPARM Y1"}},
        {"Y1 0 5 4 -1", {"SO W 320 1 APPARM QS", "SO E 209 1 APPARM SZINIT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PARMGIVEN.fill('N');
        EXPECT_EQ(run({std::string("SO SRCPARAM ") + c.line}), c.messages);
    }
    // Values are stored as read; a side below the floor is raised.
    PARMGIVEN.fill('N');
    run({"SO SRCPARAM A1 1 5 0 10", "SO SRCPARAM Y1 1 5 2"});
    EXPECT_EQ(XINIT(1), 1.0E-5);
    EXPECT_EQ(NVERT(5), 2);
}

TEST_F(AreaParam, VerticesOverSeveralLines) {
    const Lines m =
        run({"SO SRCPARAM Y1 1.0 5 5", "SO AREAVERT Y1 0 0 10 0", "SO AREAVERT Y1 10 10 5 15 0",
             "SO AREAVERT Y1 0 10", "SO AREAVERT Y1 20 20"});
    // The last unpaired value of line 3 is ignored; a sixth vertex is refused.
    EXPECT_EQ(m, Lines{"SO E 264 5 ARVERT Y1"});
    const std::vector<XY> want{{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
    for (int k = 1; k <= 5; ++k) expect_vertex(k, 5, want[k - 1]);
    EXPECT_EQ(POLYX(6, 5), 0.0);
    EXPECT_EQ(KEYCOUNT(5, 10), 6);
}

TEST_F(AreaParam, RefusedVertices) {
    const Lines m = run({
        "SO AREAVERT Y1 0 0",                  // before SRCPARAM: no vertex allowed
        "SO SRCPARAM Y2 1.0 5 4",              //
        "SO AREAVERT Y2 50.01 50 60 X 60 60",  // first vertex off, an unreadable value
        "SO AREAVERT TOOLONGSOURCEID 0 0",     //
        "SO AREAVERT BACKGROUND 0 0",          //
        "SO AREAVERT Q9 0 0",                  //
        "SO SRCPARAM A1 1 5 10",               //
        "SO AREAVERT A1 100 200 0 0",          // not a polygon source: its corners stay
    });
    EXPECT_EQ(
        m, (Lines{"SO E 264 1 ARVERT Y1", "SO E 262 3 ARVERT Y2", "SO E 208 3 ARVERT AREAVERT",
                  "SO E 230 4 ARVERT TOOLONGSOURC", "SO E 230 5 ARVERT BACKGROUND",
                  "SO E 300 6 ARVERT AREAVERT", "SO E 264 8 ARVERT A1", "SO E 264 8 ARVERT A1"}));
    expect_vertex(2, 1, {100, 210});
    // The mismatched first vertex is still stored; the unreadable pair is not counted.
    expect_vertex(1, 6, {50.01, 50});
    expect_vertex(2, 6, {60, 60});
    EXPECT_EQ(KEYCOUNT(6, 10), 2);
    EXPECT_EQ(KEYCOUNT(5, 10), 1);
}

TEST_F(AreaParam, SquarePolygonInEitherOrder) {
    const struct {
        const char* order;
        const char* vertices;
    } cases[] = {{"anticlockwise", "0 0 10 0 10 10 0 10"}, {"clockwise", "0 0 0 10 10 10 10 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        PARMGIVEN.fill('N');
        KEYCOUNT.fill(0);
        KWCOUNT_SO(so_slot::FINISHED) = 0;
        const Lines m = run({"SO SRCPARAM Y1 1.0 5 4", std::string("SO AREAVERT Y1 ") + c.vertices,
                             "SO SRCGROUP ALL", "SO FINISHED"});
        for (const auto& s : m) EXPECT_EQ(s.find("Y1"), std::string::npos) << s;
        EXPECT_NEAR(XINIT(5), 10.0, 1e-12);
        EXPECT_NEAR(YINIT(5), 10.0, 1e-12);
        EXPECT_NEAR(CENTX(5), 5.0, 1e-12);
        EXPECT_NEAR(CENTY(5), 5.0, 1e-12);
        expect_vertex(5, 5, {0, 0});
    }
}

// A source without the area arrays: a run whose only surface source is an
// open pit written OPEN_PIT, which the pre-scan does not count as one.
using NoVertexArrays = testing::SoTest;

TEST_F(NoVertexArrays, SurfaceSourceIsRefusedNotWrittenOutside) {
    feed({"SO STARTING", "SO LOCATION P1 OPEN_PIT 0 0 0", "SO LOCATION C1 AREACIRC 0 0 0",
          "SO LOCATION Y1 AREAPOLY 0 0 0"});
    LINENO = 0;
    feed({"SO SRCPARAM P1 1.0 5 100 50 50000", "SO SRCPARAM C1 1.0 5 100", "SO SRCPARAM Y1 1.0 5 4",
          "SO AREAVERT Y1 0 0 1 1"});
    EXPECT_EQ(messages(),
              (Lines{"SO E 406 1 OPARM P1", "SO E 406 2 ACPARM C1", "SO E 406 3 APPARM Y1",
                     "SO E 264 4 ARVERT Y1", "SO E 264 4 ARVERT Y1"}));
    EXPECT_DOUBLE_EQ(SZINIT(1), 10.0 / 4.3);
    EXPECT_FALSE(POLYX.allocated());
}

// Vertex arrays of 9 vertices, as the pre-scan counts them when two sources'
// AREAVERT lines of one pair each alternate; the first source declares 12.
class InterleavedVertices : public testing::SoTest {
  protected:
    void set_limits() override { NVMAX = 9; }
    void TearDown() override {
        NVMAX = 0;
        SoTest::TearDown();
    }
};

TEST_F(InterleavedVertices, StayInTheirSourcesColumns) {
    feed({"SO STARTING", "SO LOCATION Y1 AREAPOLY 0 0 0", "SO LOCATION Y2 AREAPOLY 1000 0 0",
          "SO SRCPARAM Y1 1.0 5 12", "SO SRCPARAM Y2 1.0 5 3"});
    Lines lines;
    const XY y2[] = {{1000, 0}, {1001, 7}, {1002, 0}};
    for (int k = 0; k < 12; ++k) {
        lines.push_back("SO AREAVERT Y1 " + std::to_string(k) + " " + std::to_string(k * k));
        if (k < 3)
            lines.push_back("SO AREAVERT Y2 " + std::to_string(y2[k].x) + " " +
                            std::to_string(y2[k].y));
    }
    lines.push_back("SO AREAVERT Y1 99 99 98 98");
    lines.push_back("SO SRCGROUP ALL");
    lines.push_back("SO FINISHED");
    LINENO = 0;
    feed(lines);
    // Both counts are beyond NVMAX - 8 when read. Y1's vertex 10 is the first
    // beyond the arrays (line 13): E406 there and no vertex stored after it;
    // the two beyond its count of 12 are refused (line 16). The end-of-pathway
    // checks leave Y1's unclosable polygon alone and close Y2's.
    EXPECT_EQ(messages(),
              (Lines{"SO E 406 4 APPARM Y1", "SO E 406 5 APPARM Y2", "SO E 406 13 ARVERT Y1",
                     "SO E 264 16 ARVERT Y1", "SO E 264 16 ARVERT Y1"}));
    for (int k = 1; k <= 9; ++k) expect_vertex(k, 1, {k - 1.0, (k - 1.0) * (k - 1.0)});
    EXPECT_EQ(KEYCOUNT(1, 10), 14);
    // Y2's column holds its own three vertices, closed, and nothing else.
    for (int k = 1; k <= 3; ++k) expect_vertex(k, 2, y2[k - 1]);
    expect_vertex(4, 2, y2[0]);
    for (int k = 5; k <= 9; ++k) expect_vertex(k, 2, {0, 0});
    EXPECT_NEAR(CENTX(2), 1001.0, 1e-9);
    EXPECT_NEAR(CENTY(2), 7.0 / 3.0, 1e-9);
}

}  // namespace
}  // namespace korvan
