// Fills, corner dots, colliders, sprite sizes and the block rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GeometryTestSupport.h"
#include "engine/core/Log.h"

using namespace BlockTests;
using Lumora::Engine::Affine2;
using Lumora::Engine::LogCapture;
using Lumora::Engine::LogLevel;
using Lumora::Engine::Rect;
using Lumora::Game::BlockShape;
using Lumora::Game::BuildBlockGeometry;
using Lumora::Game::BlockWorldRect;
using Lumora::Game::CrackLine;
using Lumora::Game::GetCirclePoints;
using Lumora::Game::GetMesh;
using Lumora::Game::GetSize;
using Lumora::Game::PolyCorner;
using Lumora::Game::PolyDotPositions;
using Lumora::Game::ShapeType;
using Lumora::Game::SpikeSetup;

namespace {

void ExpectNear(Vec2 got, Vec2 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

// The size check is an ASSERT, so a mismatch leaves this helper before the loop can index past the
// shorter list. It returns only from the helper: the calling test carries on. Points are compared
// by index, so their order is part of what is checked.
void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kTol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kTol) << "point " << i;
    }
}

double RegularPolygonArea(int n, double r) { return 0.5 * n * std::sin(2 * std::numbers::pi / n) * r * r; }

// ---- Circle fill -------------------------------------------------------------

TEST(CirclePoints, StartAtTheTopAndRunClockwiseBackToIt) {
    const auto pts = GetCirclePoints(2, 32);
    // 32 partitions give 33 points, because the closing point is stored again. A quarter turn is
    // therefore 8 steps, which is why indexes 8, 16 and 24 land on the axes.
    ASSERT_EQ(pts.size(), 33u);
    ExpectNear(pts[0], {0, 2}, "top");
    ExpectNear(pts[8], {2, 0}, "right");
    ExpectNear(pts[16], {0, -2}, "bottom");
    ExpectNear(pts[24], {-2, 0}, "left");
    ExpectNear(pts[32], pts[0], "last repeats first");
    EXPECT_GT(pts[1].x, 0);
    for (Vec2 p : pts) EXPECT_NEAR(p.Length(), 2, kTol);
    // Zero partitions must give an empty list and not a lone start point.
    EXPECT_TRUE(GetCirclePoints(1, 0).empty());
}

TEST(CircleFill, FanFromTheTopPointCoversThePolygon) {
    struct Case { int partitions; float radius; size_t points, triangles; };
    // Points are partitions + 1 and triangles are partitions - 1. One partition gives the top
    // point twice, which is too few for a triangle, so the expected count drops to 0.
    for (Case c : {Case{32, 1, 33, 31}, {32, 2.5f, 33, 31}, {4, 1, 5, 3}, {3, 1, 4, 2}, {1, 1, 2, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.partitions << " partitions");
        MeshData m = GetMesh(ShapeType::Circle, GetCirclePoints(c.radius, c.partitions));
        ExpectWellFormed(m);
        ASSERT_EQ(m.vertices.size(), c.points);
        ASSERT_EQ(m.triangles.size(), c.triangles * 3);
        EXPECT_TRUE(m.uvs.empty());
        ExpectNear(m.vertices[0], {0, c.radius});
        // Triangle t joins point 0 to points t + 1 and t + 2. With 4 partitions that is (0,1,2),
        // (0,2,3) and (0,3,4), where point 4 lies on point 0.
        for (size_t t = 0; t < c.triangles; ++t) {
            EXPECT_EQ(m.triangles[3 * t], 0);
            EXPECT_EQ(m.triangles[3 * t + 1], int(t) + 1);
            EXPECT_EQ(m.triangles[3 * t + 2], int(t) + 2);
        }
        const AreaSum area = MeshArea(m);
        if (c.triangles > 0) { // the last rim point repeats the first: the last triangle is flat
            // Points at the last three indexes. The guard on the triangle count matters because
            // the subtraction would wrap around on an empty index list.
            const int* last = &m.triangles[m.triangles.size() - 3];
            EXPECT_NEAR(TriangleArea(m.vertices[last[0]], m.vertices[last[1]], m.vertices[last[2]]), 0, 1e-5);
        }
        // The area formula describes a polygon only from three sides on. The flat last triangle
        // adds nothing, so the fan's sum still equals the full polygon: 2 for 4 partitions at
        // radius 1.
        if (c.partitions >= 3) {
            EXPECT_NEAR(area.total, RegularPolygonArea(c.partitions, c.radius), 1e-4);
        }
        // This also covers the flat closing triangle, which must not be counted as turning the
        // wrong way.
        EXPECT_EQ(area.counterClockwise, 0);
    }
}

// ---- Polygon fill ------------------------------------------------------------

TEST(PolygonFill, TriangulatesTheCornersClockwiseWhicheverWayTheyRun) {
    // An L made of a 1 x 3 bar and a 1 x 1 foot, so its area is 3 + 1 = 4. The corner at (1, 1)
    // points inwards: a plain fan from (0, 3) would spill outside the shape there.
    const std::vector<Vec2> lClockwise = {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
    std::vector<Vec2> lCounter(lClockwise.rbegin(), lClockwise.rend());
    for (const auto& corners : {lClockwise, lCounter}) {
        LogCapture log;
        MeshData m = GetMesh(ShapeType::Polygon, corners);
        ExpectWellFormed(m);
        // The vertices keep the order they were given in, even when it is counterclockwise. Only
        // the triangles' winding is made uniform.
        EXPECT_EQ(m.vertices, corners);
        EXPECT_TRUE(m.uvs.empty());
        // A simple polygon with n corners splits into n - 2 triangles, here 6 - 2 = 4.
        EXPECT_EQ(m.triangles.size(), 4u * 3);
        const AreaSum area = MeshArea(m);
        EXPECT_NEAR(area.total, 4, 1e-5);
        EXPECT_EQ(area.clockwise, 4);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(PolygonFill, RepeatedPointsLeaveTheContour) {
    // Two kinds of repeat are in this list: (0, 2) directly after itself, and a closing (0, 0)
    // that equals the first point. Both go, which leaves the four corners of a 2 x 2 square.
    MeshData m = GetMesh(ShapeType::Polygon, std::vector<Vec2>{{0, 0}, {0, 2}, {0, 2}, {2, 2}, {2, 0}, {0, 0}});
    EXPECT_EQ(m.vertices, (std::vector<Vec2>{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
    EXPECT_NEAR(MeshArea(m).total, 4, 1e-5);
}

TEST(PolygonFill, FewerThanThreeDistinctPointsLogAndGiveNothing) {
    // Distinct points are what counts, not the length of the list: (0,0), (1,1), (0,0), (1,1) has
    // four entries but two places, so it is refused like a list of two.
    const std::vector<std::vector<Vec2>> cases = {
        {}, {{1, 1}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 0}}, {{0, 0}, {1, 1}, {0, 0}, {1, 1}}, {{2, 2}, {2, 2}, {2, 2}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A fresh capture for each case makes the count of 1 below mean once per call.
        LogCapture log;
        MeshData m = GetMesh(ShapeType::Polygon, cases[i]);
        EXPECT_TRUE(m.vertices.empty() && m.triangles.empty()) << "case " << i;
        EXPECT_EQ(log.Count("Not enough verts in poly!!!"), 1) << "case " << i;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Not enough verts in poly!!!")) << "case " << i;
    }
    LogCapture log;
    // Three points on one line pass the count of distinct points, yet enclose no area. The result
    // is no triangles and no log line, unlike the cases above.
    MeshData flat = GetMesh(ShapeType::Polygon, std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(flat.triangles.empty());
    EXPECT_TRUE(log.Lines().empty()); // three distinct points are enough; there is just nothing to fill
}

TEST(PolygonSize, IsTheLargestAbsoluteCornerCoordinate) {
    EXPECT_EQ(GetSize(std::vector<PolyCorner>{{{-1, 2}}, {{3, -1}}, {{-2, -1}}}), 3);
    // The sign is dropped before comparing: -5 gives 5. The first polygon gives 3 from its x of 3,
    // and an empty list gives 0.
    EXPECT_EQ(GetSize(std::vector<PolyCorner>{{{-5, 1}}, {{0.5f, -4}}}), 5);
    EXPECT_EQ(GetSize(std::vector<PolyCorner>{}), 0);
}

// ---- Corner dots ---------------------------------------------------------------

TEST(PolyDots, SitAtEveryCornerOfBoxesAndPolygonsAndNowhereOnCircles) {
    // Each crack adds two dots, its start and then its end, after the four box corners: 4 + 2 · 2
    // = 8 for the exploding box.
    const std::vector<CrackLine> cracks = {{{-0.5f, 0.2f}, {-0.5f, 1}}, {{0.5f, -0.2f}, {2, -0.2f}}};
    struct Case {
        std::string name;
        BlockShape block;
        std::vector<Vec2> dots;
    };
    BlockShape box;
    box.boxSize = {4, 2};
    BlockShape exploding = box;
    exploding.useExplode = true;
    exploding.explodeEdges = cracks;
    // The next two blocks each carry half of what crack dots need: one has the flag without edges,
    // the other has edges without the flag. Both must fall back to the plain corners.
    BlockShape explodingWithoutController = box;
    explodingWithoutController.useExplode = true;
    BlockShape cracksWithoutExplode = box;
    cracksWithoutExplode.explodeEdges = cracks;
    BlockShape polygon;
    polygon.shape = ShapeType::Polygon;
    // The corners differ in their second member, and each still gets its dot at the corner point
    // itself.
    polygon.corners = {{{0, 2}, true}, {{2, -1}, false}, {{-2, -1}, false}};
    BlockShape circle;
    circle.shape = ShapeType::Circle;
    circle.circleRadius = 1;
    // Half of 4 x 2 gives corners at ±2 and ±1. They run counterclockwise from the top right, and
    // ExpectPoints holds the code to that order.
    const std::vector<Vec2> boxDots = {{2, 1}, {-2, 1}, {-2, -1}, {2, -1}};

    const std::vector<Case> cases = {
        {"Box", box, boxDots},
        {"ExplodingBox", exploding,
         {{2, 1}, {-2, 1}, {-2, -1}, {2, -1}, {-0.5f, 0.2f}, {-0.5f, 1}, {0.5f, -0.2f}, {2, -0.2f}}},
        {"ExplodingBoxWithoutController", explodingWithoutController, boxDots},
        {"CracksOnAPlainBox", cracksWithoutExplode, boxDots},
        {"Polygon", polygon, {{0, 2}, {2, -1}, {-2, -1}}},
        {"Circle", circle, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(PolyDotPositions(c.block), c.dots);
    }
}

// ---- The whole block ------------------------------------------------------------

struct BlockCase {
    std::string name;
    BlockShape block;
    // Expected:
    float circleRadius;
    // Stays zero for circles. For polygons it is a square with sides of twice the largest absolute
    // corner coordinate.
    Vec2 boxSize;
    // Equals boxSize for boxes and polygons, and the diameter both ways for circles: radius 2
    // gives 4 x 4.
    Vec2 spriteSize;
    // Zero for boxes, whose fill is drawn by the sprite and not by a mesh.
    size_t fillTriangles;
    size_t outlineVertices; // 0: no outline built
    size_t dots;
};
// GoogleTest finds this overload through the type's own namespace and prints the case's name where
// it would otherwise dump the struct's bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// The collider size matters only when the box size is too small to use, so most rows leave it at
// the default.
BlockShape Box(Vec2 size, Vec2 colliderSize = {1, 1}) {
    BlockShape b;
    b.boxSize = size;
    b.colliderSize = colliderSize;
    return b;
}
BlockShape Circle(float radius, float colliderRadius = 0.5f) {
    BlockShape b;
    b.shape = ShapeType::Circle;
    b.circleRadius = radius;
    b.colliderRadius = colliderRadius;
    return b;
}
BlockShape Polygon(std::vector<PolyCorner> corners) {
    BlockShape b;
    b.shape = ShapeType::Polygon;
    b.corners = std::move(corners);
    return b;
}
// Takes the block by value and returns the changed copy, which lets a table row adjust a block
// inside its initializer.
template <class F> BlockShape With(BlockShape b, F f) {
    f(b);
    return b;
}

// After the block, each row lists the circle radius, box size, sprite size, fill triangles,
// outline vertices and dots. A spiked stretch on the box's top adds two pieces of 4 vertices, 48 +
// 8 = 56. On the circle it adds one pair, 66 + 2 = 68, and only when the flag is set.
const std::vector<BlockCase> kBlocks = {
    // 12 pieces of 4 vertices.
    {"Box", Box({4, 2}), 0, {4, 2}, {4, 2}, 0, 48, 4},
    {"BoxWithSpikedTop", With(Box({4, 2}), [](BlockShape& b) { b.topSpikes = {true, 0.5f, 0.25f}; }),
     0, {4, 2}, {4, 2}, 0, 56, 4},
    // Squared length 0.08 < 0.1: the collider's size is taken.
    {"TinyBoxTakesColliderSize", Box({0.2f, 0.2f}, {3, 1}), 0, {3, 1}, {3, 1}, 0, 48, 4},
    // Its sides are shorter than two grace margins: one plain piece each.
    {"SmallBoxKeepsItsSize", Box({0.3f, 0.2f}, {3, 1}), 0, {0.3f, 0.2f}, {0.3f, 0.2f}, 0, 16, 4},
    {"ExplodingBoxWithoutController", With(Box({4, 2}), [](BlockShape& b) { b.useExplode = true; }),
     0, {4, 2}, {4, 2}, 0, 0, 4},
    {"ExplodingBox",
     With(Box({4, 2}), [](BlockShape& b) {
         b.useExplode = true;
         // The first crack ends on the top side at y = 1, the second on the right side at x = 2.
         // The outline comes to 8 pieces of 4 vertices, 32 in all.
         b.explodeEdges = std::vector<CrackLine>{{{-0.5f, 0.2f}, {-0.5f, 1}}, {{0.5f, -0.2f}, {2, -0.2f}}};
     }),
     0, {4, 2}, {4, 2}, 0, 4 * (4 + 2 + 2), 8},
    // 32 partitions: 33 pairs.
    {"Circle", Circle(2), 2, {0, 0}, {4, 4}, 31, 66, 0},
    {"CircleTopSpikes", With(Circle(2), [](BlockShape& b) { b.topSpikes = {true, 0.25f, 0}; }),
     2, {0, 0}, {4, 4}, 31, 68, 0},
    {"CircleRangesWithoutFlag", With(Circle(2), [](BlockShape& b) { b.topSpikes = {false, 0.25f, 0}; }),
     2, {0, 0}, {4, 4}, 31, 66, 0},
    {"TinyCircleTakesColliderRadius", Circle(0.05f, 0.5f), 0.5f, {0, 0}, {1, 1}, 31, 66, 0},
    {"CircleAtThreshold", Circle(0.1f, 0.5f), 0.1f, {0, 0}, {0.2f, 0.2f}, 31, 66, 0},
    // Largest corner coordinate 3: shown as a 6 x 6 box.
    {"Polygon", Polygon({{{-1, 2}}, {{3, -1}}, {{-2, -1}}}), 0, {6, 6}, {6, 6}, 1, 12, 3},
    {"PolygonNoCorners", Polygon({}), 0, {0, 0}, {0, 0}, 0, 0, 0},
};

class WholeBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(WholeBlock, SettlesSizesAndBuildsEveryPartFromThem) {
    const BlockCase& c = GetParam();
    LogCapture log;
    const auto g = BuildBlockGeometry(c.block, kSettings);
    EXPECT_FLOAT_EQ(g.circleRadius, c.circleRadius);
    ExpectNear(g.boxSize, c.boxSize, "boxSize");
    ExpectNear(g.spriteSize, c.spriteSize, "spriteSize");
    // Exactly one of sprite and mesh fills a block: boxes use the sprite and expect no fill
    // triangles.
    EXPECT_EQ(g.spriteDrawsFill, c.block.shape == ShapeType::Box);
    EXPECT_EQ(g.fill.triangles.size(), c.fillTriangles * 3);
    // A polygon has an outline object even without corners, and then it holds zero vertices. For
    // boxes and circles, an expected count of zero means that there is no outline at all.
    EXPECT_EQ(g.outline.has_value(), c.outlineVertices > 0 || c.block.shape == ShapeType::Polygon);
    if (g.outline) {
        ExpectWellFormed(*g.outline);
        EXPECT_EQ(g.outline->vertices.size(), c.outlineVertices);
    }
    EXPECT_EQ(g.polyDots.size(), c.dots);
    // The rectangle is centred on the block's own origin and follows the settled sprite size, not
    // the size in the record.
    EXPECT_EQ(g.localRect, Rect::FromCenterSize({0, 0}, c.spriteSize));

    EXPECT_EQ(g.collider.type, c.block.shape);
    EXPECT_EQ(g.collider.offset, Vec2(0, 0));
    switch (c.block.shape) {
    case ShapeType::Box:
        ExpectNear(g.collider.size, c.boxSize, "collider size");
        break;
    case ShapeType::Circle:
        EXPECT_FLOAT_EQ(g.collider.radius, c.circleRadius);
        // Fill and outline share the settled radius.
        for (Vec2 p : g.fill.vertices) EXPECT_NEAR(p.Length(), c.circleRadius, kTol);
        // The first outline vertex is at the top, 0.4 inside the radius: 1.6 for radius 2. At
        // radius 0.1 it is -0.3, on the far side of the centre.
        EXPECT_NEAR(g.outline->vertices[0].y, c.circleRadius - 0.4f, kTol);
        break;
    case ShapeType::Polygon: {
        std::vector<Vec2> corners;
        for (const PolyCorner& pc : c.block.corners) corners.push_back(pc.point);
        EXPECT_EQ(g.collider.path, corners);
        // The message is expected once for a whole build, so an empty polygon must not be reported
        // by several of the parts built from it.
        EXPECT_EQ(log.Count("Not enough verts in poly!!!"), corners.size() < 3 ? 1 : 0);
        break;
    }
    }
}

// GoogleTest requires these names to be unique and to contain only letters, digits and
// underscores, so a new row's name must fit that.
INSTANTIATE_TEST_SUITE_P(Shapes, WholeBlock, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return info.param.name; });

TEST(WholeBlock, BoxDotsUseTheSettledSize) {
    // A box size of zero makes the collider's 2 x 4 the settled size, hence dots at ±1 and ±2.
    const auto g = BuildBlockGeometry(Box({0, 0}, {2, 4}), kSettings);
    ExpectPoints(g.polyDots, {{1, 2}, {-1, 2}, {-1, -2}, {1, -2}});
    // The outline is drawn around the collider's size too: top side at y = 2.
    ASSERT_TRUE(g.outline);
    // The first two vertices lie on either side of the border line, so their mean height is the
    // line itself, whatever the stroke's width.
    EXPECT_NEAR((g.outline->vertices[0].y + g.outline->vertices[1].y) / 2, 2, kTol);
}

// ---- Block rectangle ---------------------------------------------------------------

TEST(BlockRect, IsTheSpritesBoundsAroundTheBlocksPosition) {
    struct Case { std::string name; Affine2 toWorld; Vec2 sprite; Rect rect; };
    // The diagonal of a 2 x 2 square, about 2.83. Turned by 45 degrees, the square reaches half of
    // that, about 1.41, along each axis.
    const float diag = 2 * std::sqrt(2.f);
    // The rectangle stays aligned to the world's axes. A quarter turn makes 4 x 2 into 2 x 4, so
    // around (10, 5) it spans 9 to 11 and 3 to 7. Scale applies first: 1 x 1 scaled by (2, 3)
    // reaches 1 and 1.5 from the position. An empty sprite collapses to the position at any angle.
    const std::vector<Case> cases = {
        {"Unrotated", Affine2::TRS({10, 5}, 0, {1, 1}), {4, 2}, {{8, 4}, {12, 6}}},
        {"QuarterTurn", Affine2::TRS({10, 5}, 90, {1, 1}), {4, 2}, {{9, 3}, {11, 7}}},
        {"EighthTurn", Affine2::TRS({0, 0}, 45, {1, 1}), {2, 2}, {{-diag / 2, -diag / 2}, {diag / 2, diag / 2}}},
        {"Scaled", Affine2::TRS({-1, 0}, 0, {2, 3}), {1, 1}, {{-2, -1.5f}, {0, 1.5f}}},
        {"Empty", Affine2::TRS({3, 4}, 30, {1, 1}), {0, 0}, {{3, 4}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = BlockWorldRect(c.toWorld, c.sprite);
        ExpectNear(r.min, c.rect.min, "min");
        ExpectNear(r.max, c.rect.max, "max");
    }
}

} // namespace
