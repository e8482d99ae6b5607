// Concave outlines: the convex cut, and colliding where the shape is solid.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <numeric>

#include "engine/core/Triangulate.h"
#include "engine/physics/ConvexDecomposition.h"

namespace PhysicsTests {
namespace {

using Outline = std::vector<Vec2>;

// U shape: arms up to y 3, notch floor at y 1 between x -1 and 1.
const Outline kU = {{-3, 0}, {3, 0}, {3, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-3, 3}};

// The outline is taken by value, so the shared constant stays as it is. Turning the order round
// flips the winding: kU runs counter-clockwise, its reverse clockwise.
Outline Reversed(Outline o) {
    std::reverse(o.begin(), o.end());
    return o;
}

// Corners sit pi / points apart, even ones on the outer radius and odd ones on the inner. Star(5,
// 2, 0.8f) gives ten corners: a tip at (2, 0), a dent of radius 0.8 at 36 degrees, the next tip at
// 72.
Outline Star(int points, float outer, float inner) {
    Outline o;
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi * i / points;
        float r = i % 2 ? inner : outer;
        o.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return o;
}

// Convex already, but with more corners than the limit of 8 when n is 20, so the cut has to split
// it for the limit alone.
Outline Regular(int n, float r) {
    Outline o;
    for (int i = 0; i < n; ++i) o.push_back({r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n)});
    return o;
}

// A comb: many teeth, so the cut needs many pieces.
Outline Comb(int teeth) {
    // Teeth and gaps are each 1 wide, so the base is teeth * 2 - 1 long: 11 for 6 teeth. The loop
    // walks the top from right to left to keep the outline counter-clockwise.
    Outline o = {{0, 0}, {static_cast<float>(teeth * 2 - 1), 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        float x = t * 2.f;
        o.push_back({x + 1, 3});
        o.push_back({x, 3});
        // The gap floor leads to the next tooth on the left. The leftmost tooth has none; the
        // closing edge runs from (0, 3) down to (0, 0).
        if (t > 0) {
            o.push_back({x, 1});
            o.push_back({x - 1, 1});
        }
    }
    return o;
}

// Corner (1, 1) stands at index 2 and again at index 6; NearlyPinched moves the second one by its
// index, so keep the order.
const Outline kPinched = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};

Outline NearlyPinched() {
    Outline o = kPinched;
    o[6] = {1.001f, 1.001f};
    return o;
}

// Concave, no straight corners; the mesh's and the collider's ear clippers
// once cut it along different diagonals.
const Outline kKite = {{3, 0}, {1, 3}, {-1, 1}, {-4, 0}, {-2, -3}, {1, -2}};

// Needs a counter-clockwise convex piece: the point must lie left of every edge. The small
// tolerance counts the border as inside, so a point on a cut between two pieces is in both. Sample
// points that must be in exactly one piece have to keep clear of the cuts.
bool InConvex(const Outline& piece, Vec2 p) {
    for (size_t i = 0; i < piece.size(); ++i) {
        Vec2 a = piece[i], b = piece[(i + 1) % piece.size()];
        if (Vec2::Cross(b - a, p - a) < -1e-5f) return false;
    }
    return true;
}

struct CutCase {
    // Becomes the test's name suffix, so it must be unique in the suite and use only letters,
    // digits and underscores.
    const char* name;
    Outline outline;
    std::vector<Vec2> solid; // points inside the outline
    std::vector<Vec2> empty; // points outside it
};

class ConvexCut : public ::testing::TestWithParam<CutCase> {};

// Tiling is shown from two sides: the areas of the pieces add up to that of the outline, and
// sample points fall into the right number of pieces. Area alone would miss an overlap that makes
// up for a gap of the same size.
TEST_P(ConvexCut, PiecesAreConvexWithinTheLimitAndTileTheOutline) {
    const CutCase& cc = GetParam();
    auto result = ConvexDecomposition::Decompose(cc.outline, 8);
    ASSERT_EQ(result.status, ConvexDecomposition::Status::Ok);
    ASSERT_FALSE(result.pieces.empty());
    float total = 0;
    for (auto& piece : result.pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(ConvexDecomposition::IsConvex(piece));
        float a = ConvexDecomposition::SignedArea2(piece);
        EXPECT_GT(a, 0) << "pieces are counter-clockwise";
        total += a;
    }
    // Both sides come from SignedArea2, so its scale doesn't matter. The outline may be clockwise
    // and have a negative area, hence fabs; the pieces were each checked to be positive.
    EXPECT_NEAR(total, std::fabs(ConvexDecomposition::SignedArea2(cc.outline)), 1e-3f);
    for (Vec2 p : cc.solid) {
        int inside = 0;
        // Each hit adds 1, so 0 means a gap in the tiling and 2 an overlap.
        for (auto& piece : result.pieces) inside += InConvex(piece, p);
        EXPECT_EQ(inside, 1) << "solid point " << p.x << "," << p.y;
    }
    // An empty point inside a piece means that the piece bridges a notch, as one covering (0, 2)
    // in the U would.
    for (Vec2 p : cc.empty)
        for (auto& piece : result.pieces) EXPECT_FALSE(InConvex(piece, p)) << "empty point " << p.x << "," << p.y;
}

// The L has ten points but six real corners: (1, 0) is repeated and lies on a straight edge, as do
// (0.5, 2) and (0, 1). In the comb, x 1.5 falls in the gap between the teeth at 0..1 and 2..3.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexCut,
    ::testing::Values(
        CutCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.5f, 0.5f}}, {{1.5f, 0.5f}}},
        CutCase{"UShape", kU, {{-2, 2}, {2, 2}, {0, 0.5f}}, {{0, 2}, {0, 2.9f}}},
        CutCase{"UShapeClockwise", Reversed(kU), {{-2, 2}, {0, 0.5f}}, {{0, 2}}},
        CutCase{"LShapeWithRepeatsAndStraightCorners",
                {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0.5f, 2}, {0, 2}, {0, 1}},
                {{0.5f, 1.5f}, {1.5f, 0.5f}},
                {{1.5f, 1.5f}}},
        CutCase{"Star", Star(5, 2, 0.8f), {{0, 0}, {1.5f, 0}}, {{1.2f, 0.6f}}},
        CutCase{"Regular20Gon", Regular(20, 1), {{0, 0}, {0.9f, 0}}, {{1.1f, 0}}},
        CutCase{"Comb", Comb(6), {{0.5f, 2}, {10.5f, 2}, {5, 0.5f}}, {{1.5f, 2}, {9.5f, 2.5f}}},
        // Two squares touching at one corner, which the outline passes twice.
        CutCase{"PinchedAtACorner", kPinched, {{0.5f, 0.5f}, {1.5f, 1.5f}}, {{0.5f, 1.5f}, {1.5f, 0.5f}}},
        // The same with the second pass a hair off the corner: a simple outline.
        CutCase{"NearlyPinched", NearlyPinched(), {{0.5f, 0.5f}, {1.5f, 1.5f}}, {{0.5f, 1.5f}, {1.5f, 0.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawn shape and its collider come from one ear clipper: every triangle of
// the drawn mesh lies within exactly one convex piece, so the pieces are the
// mesh's triangles merged, cut along the same diagonals.
TEST(ConvexCutAndMesh, EveryDrawnTriangleLiesInOnePiece) {
    const std::vector<std::pair<const char*, Outline>> outlines = {
        {"Kite", kKite}, {"KiteClockwise", Reversed(kKite)}, {"UShape", kU}, {"UShapeClockwise", Reversed(kU)},
        {"Star", Star(5, 2, 0.8f)}, {"Comb", Comb(6)}, {"Pinched", kPinched},
    };
    for (const auto& [name, outline] : outlines) {
        auto result = ConvexDecomposition::Decompose(outline, 8);
        ASSERT_EQ(result.status, ConvexDecomposition::Status::Ok) << name;
        // The triangles hold indices into the outline exactly as passed, so they are looked up in
        // the same vector, clockwise or not.
        const auto triangles = Triangulate(outline);
        ASSERT_FALSE(triangles.empty()) << name;
        for (const TriangleIndices& t : triangles) {
            const Vec2 a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
            // The holder is found by the centre because a triangle's corners lie on the outline
            // and may belong to several pieces, while its centre is strictly inside it. The
            // corners are then checked against that holder, with InConvex's tolerance for the
            // border.
            const Vec2 centre = (a + b + c) * (1.f / 3.f);
            int holders = 0;
            for (auto& piece : result.pieces) {
                if (!InConvex(piece, centre)) continue;
                ++holders;
                EXPECT_TRUE(InConvex(piece, a) && InConvex(piece, b) && InConvex(piece, c))
                    << name << ": a drawn triangle crosses a piece's border";
            }
            EXPECT_EQ(holders, 1) << name << ": triangle centre at " << centre.x << "," << centre.y;
        }
    }
}

// The last two outlines do have three distinct points, but one is a straight line and the other a
// sliver 1e-4 high. They are expected to report the same status as the outlines that are really
// short of points.
TEST(ConvexCutErrors, TooFewDistinctPointsGiveNoPieces) {
    for (const Outline& bad : {Outline{}, Outline{{0, 0}, {1, 1}}, Outline{{0, 0}, {0, 0}, {0, 0}, {1, 1}},
                               Outline{{0, 0}, {1, 1}, {2, 2}}, Outline{{0, 0}, {1, 0}, {1, 1e-4f}}}) {
        auto r = ConvexDecomposition::Decompose(bad, 8);
        EXPECT_EQ(r.status, ConvexDecomposition::Status::TooFewPoints);
        EXPECT_TRUE(r.pieces.empty());
    }
}

TEST(ConvexCutErrors, SelfCrossingOutlineIsFlaggedButStillEnds) {
    // The edges (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1), making two equal lobes of
    // opposite winding whose signed areas cancel to zero. Which status comes back is left open, as
    // long as it isn't Ok.
    Outline bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    auto r = ConvexDecomposition::Decompose(bowtie, 8);
    EXPECT_NE(r.status, ConvexDecomposition::Status::Ok);
}

struct DropCase {
    const char* name;
    float x;
    // Height of the surface plus the ball's radius of 0.4: 3 + 0.4 on an arm, 1 + 0.4 on the notch
    // floor.
    float restY;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one in PhysicsTest.
class ConcaveCollider : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ConcaveCollider, CollidesWhereSolidAndNotInItsNotch) {
    auto& u = world.CreateObject("u");
    auto& poly = u.AddComponent<PolygonCollider2D>();
    poly.SetPath(0, kU);
    auto& ball = MakeBall("ball", {GetParam().x, 6}, 0.4f);
    // Three seconds; the longest fall, from 6 to 1.4, takes about one, and the rest lets the ball
    // settle. The notch is 2 wide and the ball 0.8, so it drops in without touching the walls.
    Step(180);
    EXPECT_NEAR(ball.Position().y, GetParam().restY, 0.03f);
    EXPECT_NEAR(ball.Position().x, GetParam().x, 0.05f);
    // A single convex shape would fill the notch, so the U must be held as several.
    EXPECT_GT(poly.ShapeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, ConcaveCollider,
                         ::testing::Values(DropCase{"LeftArm", -2, 3.4f}, DropCase{"Notch", 0, 1.4f},
                                           DropCase{"RightArm", 2, 3.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Position and offset add up to (10, -1). World (8, 1) is therefore (-2, 2) in the outline, in the
// left arm; (10, 1) is (0, 2), in the notch; (10, -0.5) is (0, 0.5), in the base. No step is run,
// so the shape must be up to date as soon as it is set.
TEST_F(PhysicsTest, PolygonPointTestsAndBoundsFollowTheOutlineAndOffset) {
    auto& u = world.CreateObject("u");
    u.SetPosition({10, 0});
    auto& poly = u.AddComponent<PolygonCollider2D>();
    poly.SetPath(0, kU);
    poly.SetOffset({0, -1});
    EXPECT_TRUE(poly.OverlapPoint({8, 1}));
    EXPECT_FALSE(poly.OverlapPoint({10, 1})); // the notch
    EXPECT_TRUE(poly.OverlapPoint({10, -0.5f}));
    Rect b = poly.Bounds();
    EXPECT_EQ(b.min, (Vec2{7, -1}));
    EXPECT_EQ(b.max, (Vec2{13, 2}));
}

TEST_F(PhysicsTest, MultiplePathsAreAllSolid) {
    auto& go = world.CreateObject("two");
    auto& poly = go.AddComponent<PolygonCollider2D>();
    poly.SetPathCount(2);
    poly.SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    poly.SetPath(1, {{5, 0}, {6, 0}, {6, 1}, {5, 1}});
    EXPECT_TRUE(poly.OverlapPoint({0.5f, 0.5f}));
    EXPECT_TRUE(poly.OverlapPoint({5.5f, 0.5f}));
    // Between the two squares: the paths stay separate and aren't joined into one hull.
    EXPECT_FALSE(poly.OverlapPoint({3, 0.5f}));
}

TEST_F(PhysicsTest, PolygonWithTooFewPointsLogsAnErrorAndHasNoShape) {
    // Must exist before SetPath, since the error is expected at once, before any step.
    LogCapture logs;
    auto& go = world.CreateObject("flat");
    auto& poly = go.AddComponent<PolygonCollider2D>();
    poly.SetPath(0, {{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "PolygonCollider2D on flat: path 0 has fewer than 3 distinct points; it has no shape"));
    Step(1);
    EXPECT_EQ(poly.ShapeCount(), 0);
    EXPECT_FALSE(poly.OverlapPoint({1, 0}));
    // Falling onto it, a ball goes straight through.
    auto& ball = MakeBall("ball", {1, 2}, 0.25f);
    Step(60);
    // One second of free fall covers nearly 5 units, so from y 2 the ball ends near -3 unless
    // something stops it.
    EXPECT_LT(ball.Position().y, -1.f);
}

TEST_F(PhysicsTest, DegenerateBoxWarnsOnce) {
    LogCapture logs;
    auto& go = MakeBox("thin", {0, 0}, {0, 1});
    // Several steps, so a warning repeated on each step would show up in the count.
    Step(3);
    EXPECT_EQ(go.GetComponent<BoxCollider2D>()->ShapeCount(), 0);
    EXPECT_EQ(logs.Count("BoxCollider2D on thin has an empty shape; it collides with nothing"), 1);
}

TEST_F(PhysicsTest, EdgeColliderIsSolidFromBothSides) {
    auto& line = world.CreateObject("line");
    line.AddComponent<EdgeCollider2D>().SetPoints({{-4, 1}, {-2, 0}, {2, 0}, {4, 1}});
    auto& above = MakeBall("above", {-1, 3}, 0.25f);
    auto& below = MakeBall("below", {1, -2}, 0.25f);
    // Negative gravity makes this ball fall upwards onto the underside. The two balls are 2 apart
    // in x, so each rests on the line and not on the other.
    below.GetComponent<Rigidbody2D>()->SetGravityScale(-1);
    Step(120);
    EXPECT_NEAR(above.Position().y, 0.25f, 0.03f);
    EXPECT_NEAR(below.Position().y, -0.25f, 0.03f);
}

TEST_F(PhysicsTest, EdgeColliderWithOnePointLogsAnError) {
    LogCapture logs;
    auto& line = world.CreateObject("dot");
    // Two equal points count as one, which leaves no segment to build.
    line.AddComponent<EdgeCollider2D>().SetPoints({{1, 1}, {1, 1}});
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "EdgeCollider2D on dot needs at least 2 distinct points; it has no shape"));
    Step(1);
    EXPECT_EQ(line.GetComponent<EdgeCollider2D>()->ShapeCount(), 0);
}

} // namespace
} // namespace PhysicsTests
