/*
 * Checks the splitting of polygons into triangles against geometry worked out separately here.
 * Each named outline is triangulated into index triples, which are then tested for count, winding
 * and total area, and finally by a grid of sample points. The area sum alone could hide an overlap
 * that makes up for a gap; the samples catch that. Outlines without any area and the sign of the
 * area function have tests of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Triangulate.h"

using Lumora::Engine::SignedPolygonArea;
using Lumora::Engine::Triangulate;
using Lumora::Engine::TriangleIndices;
using Lumora::Engine::Vec2;

namespace {

// Half the cross product of the sides from a to b and from a to c, positive when the corners run
// counterclockwise. For (0,0), (4,0), (0,3) it is 0.5 * (4 * 3 - 0 * 0) = 6. The subtractions are
// done in double to keep float rounding out of the sums.
double Signed(Vec2 a, Vec2 b, Vec2 c) {
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

// Casts a ray to the right and flips the answer at each edge it crosses. For (1,1) in the square
// from 0 to 2, the side at x = 2 flips it and the side at x = 0 doesn't, which leaves it inside.
bool InPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // An edge counts when just one of its ends is above the point. That leaves out horizontal
        // edges, so the division never meets a zero, and a corner shared by a rising pair of edges
        // counts once.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// The point is inside unless the three signed areas have mixed signs, so either winding works. A
// zero, for a point on an edge's line, goes with either sign.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    double d1 = Signed(a, b, p), d2 = Signed(b, c, p), d3 = Signed(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

std::vector<Vec2> Reversed(std::vector<Vec2> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

// A concave star: 2n corners alternating between two radii.
std::vector<Vec2> Star(int n, float outer, float inner) {
    std::vector<Vec2> v;
    // The angle advances by pi / n per corner, so 2n corners close one full turn. With n = 7 there
    // are 14 corners, hence the 12 triangles expected below.
    for (int i = 0; i < 2 * n; ++i) {
        float a = float(i) * 3.14159265f / float(n);
        float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// A simple outline of n corners splits into n - 2 triangles: the L-shape has six corners and gives
// four. An area of 0 skips the comparison with a known area, as for the stars.
struct PolygonCase {
    std::string name;
    std::vector<Vec2> outline;
    double area;       // absolute
    int triangles;     // expected count, or -1 when collinear corners make it vary
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const std::vector<PolygonCase> kPolygons = {
    {"Triangle", {{0, 0}, {4, 0}, {0, 3}}, 6, 1},
    {"SquareCCW", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 2},
    {"SquareCW", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4, 2},
    {"Hexagon", {{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}}, 10.2, 4},
    {"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 4, 4},
    {"LShapeCW", Reversed({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), 4, 4},
    {"UShape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 7, 6},
    {"UShapeCW", Reversed({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), 7, 6},
    // A notch whose reflex corner sits right on the obvious first diagonal.
    {"Arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 6, 2},
    {"Star", Star(7, 3, 1), 0, 12},
    {"StarCW", Reversed(Star(7, 3, 1)), 0, 12},
    {"Comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 11, 10},
    // Collinear corners along the sides, and one on the U's inner floor.
    {"SquareWithMidpoints", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 4, -1},
    {"UWithCollinear", {{0, 0}, {1.5f, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 2}, {2, 1}, {1.5f, 1}, {1, 1}, {1, 3}, {0, 3}}, 7, -1},
    // Two triangles meeting at (1, 1), which the outline passes twice.
    {"Pinched", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, 2, -1},
    {"RepeatedCorner", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, -1},
    {"ClosingRepeat", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4, -1},
};
// clang-format on

class TriangulatePolygon : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(TriangulatePolygon, CoversTheInteriorExactlyOnceInTheOutlinesWinding) {
    const PolygonCase& c = GetParam();
    // Its sign gives the outline's winding and its size the area that the triangles must add up
    // to.
    const double polyArea = SignedPolygonArea(c.outline);
    if (c.area > 0) {
        EXPECT_NEAR(std::fabs(polyArea), c.area, 1e-4);
    }
    const auto tris = Triangulate(c.outline);
    if (c.triangles >= 0) {
        EXPECT_EQ(int(tris.size()), c.triangles);
    }

    double sum = 0;
    for (const TriangleIndices& t : tris) {
        // An assertion, since a bad index would make the look-ups below read outside the outline.
        for (int i : t) ASSERT_TRUE(i >= 0 && i < int(c.outline.size()));
        double a = Signed(c.outline[t[0]], c.outline[t[1]], c.outline[t[2]]);
        // The product is positive only if both areas have the same sign; a flat triangle gives 0
        // and fails too.
        EXPECT_GT(a * polyArea, 0) << "triangle against the outline's winding or flat";
        sum += std::fabs(a);
    }
    EXPECT_NEAR(sum, std::fabs(polyArea), 1e-4 * std::fabs(polyArea));

    // Every sample inside the polygon lies in exactly one triangle, none outside
    // lies in any (the grid is offset so no sample falls on an edge).
    Lumora::Engine::Rect box{c.outline[0], c.outline[0]};
    // Grown from the first corner to hold them all. The loops start and end half a unit beyond it,
    // so that points outside the outline are sampled as well.
    for (Vec2 p : c.outline) box.Encapsulate(p);
    for (float x = box.min.x - 0.5f; x <= box.max.x + 0.5f; x += 0.1371f) {
        for (float y = box.min.y - 0.5f; y <= box.max.y + 0.5f; y += 0.1173f) {
            Vec2 p{x, y};
            int hits = 0;
            for (const TriangleIndices& t : tris) hits += InTriangle(c.outline[t[0]], c.outline[t[1]], c.outline[t[2]], p);
            // Stops at the first wrong sample, so one bad triangle doesn't print hundreds of
            // failures.
            ASSERT_EQ(hits, InPolygon(c.outline, p) ? 1 : 0) << "at (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriangulatePolygon, ::testing::ValuesIn(kPolygons),
                         [](const auto& info) { return info.param.name; });

// Covers outlines with fewer than three corners and longer ones that enclose no area.
TEST(Triangulate, DegenerateOutlinesGiveNoTriangles) {
    const std::vector<std::vector<Vec2>> cases = {
        {},
        {{1, 1}},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {2, 2}},           // collinear
        {{0, 0}, {1, 0}, {2, 0}, {1, 0}},   // folds back on itself
        {{3, 3}, {3, 3}, {3, 3}},           // one point
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(Triangulate(cases[i]).empty()) << "case " << i;
}

TEST(Triangulate, SignedAreaFollowsWinding) {
    std::vector<Vec2> ccw = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
    EXPECT_DOUBLE_EQ(SignedPolygonArea(ccw), 6);
    // The same 3 by 2 rectangle walked the other way: the size stays 6 and the sign turns.
    EXPECT_DOUBLE_EQ(SignedPolygonArea(Reversed(ccw)), -6);
    EXPECT_DOUBLE_EQ(SignedPolygonArea(std::vector<Vec2>{{0, 0}, {1, 1}}), 0);
}

} // namespace
