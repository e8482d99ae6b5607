#pragma once
// Helpers shared by the block geometry tests: the game's default tunables, mesh
// measurements, and the straight band pieces an outline is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/BlockGeometry.h"

namespace BlockTests {

using Lumora::Engine::Vec2;
using Lumora::Game::BlockGeometrySettings;
using Lumora::Game::MeshData;

inline constexpr BlockGeometrySettings kSettings{0.8f, 0.25f, 32, 0.2f};
inline constexpr float kTol = 1e-4f;

inline double TriangleArea(Vec2 a, Vec2 b, Vec2 c) { // signed, > 0 counter-clockwise
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

struct AreaSum {
    double total = 0;    // of absolute areas
    int clockwise = 0;   // triangles with negative signed area
    int counterClockwise = 0;
};

inline AreaSum MeshArea(const MeshData& m) {
    AreaSum s;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        double a = TriangleArea(m.vertices[m.triangles[t]], m.vertices[m.triangles[t + 1]],
                                m.vertices[m.triangles[t + 2]]);
        s.total += std::fabs(a);
        // Flat triangles (the circle fan's last one) count as neither.
        if (a < -1e-6) ++s.clockwise;
        if (a > 1e-6) ++s.counterClockwise;
    }
    return s;
}

// Indices in range, one uv per vertex (when there are uvs), nothing NaN.
inline void ExpectWellFormed(const MeshData& m) {
    EXPECT_EQ(m.triangles.size() % 3, 0u);
    for (int i : m.triangles) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, int(m.vertices.size()));
    }
    if (!m.uvs.empty()) {
        EXPECT_EQ(m.uvs.size(), m.vertices.size());
    }
    for (Vec2 v : m.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    for (Vec2 v : m.uvs) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// One straight band piece as the outline draws it: the border line it is
// centred on, and which band of the texture it shows.
struct Piece {
    Vec2 from, to;
    bool spiked = false;
};

inline std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "(" << p.from.x << "," << p.from.y << ")->(" << p.to.x << "," << p.to.y << ")"
              << (p.spiked ? " spiked" : " plain");
}

// Reads an outline made of straight pieces (4 vertices each: start outer,
// start inner, end outer, end inner) and checks each piece on the way: its
// width is the line thickness, it is centred on its border line, the outer
// edge gets the higher v of its band, u counts whole repeats along a plain
// piece and whole teeth along a spiked one, and its
// two triangles cover exactly length x thickness, clockwise.
inline std::vector<Piece> Pieces(const MeshData& m, const BlockGeometrySettings& s = kSettings) {
    ExpectWellFormed(m);
    std::vector<Piece> pieces;
    EXPECT_EQ(m.vertices.size() % 4, 0u);
    EXPECT_EQ(m.triangles.size(), m.vertices.size() / 4 * 6);
    for (size_t i = 0; i + 3 < m.vertices.size(); i += 4) {
        Vec2 so = m.vertices[i], si = m.vertices[i + 1], eo = m.vertices[i + 2], ei = m.vertices[i + 3];
        Piece p{(so + si) * 0.5f, (eo + ei) * 0.5f, m.uvs[i].y > 0.75f};
        Vec2 d = p.to - p.from;
        float len = d.Length();
        EXPECT_NEAR(Vec2::Distance(so, si), s.lineThickness, kTol) << p;
        EXPECT_NEAR(Vec2::Distance(eo, ei), s.lineThickness, kTol) << p;
        EXPECT_NEAR(Vec2::Dot(so - si, d), 0, kTol) << p << ": band not square to its piece";
        // Outer edge on the left of travel (outside for a clockwise outline).
        EXPECT_GT(Vec2::Cross(d, so - p.from), 0) << p;
        float v0 = p.spiked ? 0.5f : 0.f;
        EXPECT_EQ(m.uvs[i].y, v0 + 0.5f) << p;
        EXPECT_EQ(m.uvs[i + 1].y, v0) << p;
        EXPECT_EQ(m.uvs[i + 2].y, v0 + 0.5f) << p;
        EXPECT_EQ(m.uvs[i + 3].y, v0) << p;
        EXPECT_EQ(m.uvs[i].x, m.uvs[i + 1].x) << p;
        EXPECT_EQ(m.uvs[i + 2].x, m.uvs[i + 3].x) << p;
        if (p.spiked) {
            // Whole teeth, from a tooth's edge (teeth are centred on whole multiples of 1 / k).
            const float k = float(Lumora::Game::kSpikeTeethPerRepeat);
            float first = m.uvs[i].x * k - 0.5f, teeth = (m.uvs[i + 2].x - m.uvs[i].x) * k;
            EXPECT_NEAR(first, std::round(first), 1e-4) << p;
            EXPECT_NEAR(teeth, std::round(teeth), 1e-4) << p;
            EXPECT_GE(teeth, 1 - 1e-4) << p;
        } else {
            float repeats = std::max(std::floor(len * s.uvScale), 1.f);
            EXPECT_EQ(m.uvs[i].x, 0) << p;
            EXPECT_EQ(m.uvs[i + 2].x, repeats) << p;
        }
        pieces.push_back(p);
    }
    AreaSum area = MeshArea(m);
    double expected = 0;
    for (const Piece& p : pieces) expected += Vec2::Distance(p.from, p.to) * s.lineThickness;
    EXPECT_NEAR(area.total, expected, 1e-3);
    EXPECT_EQ(area.counterClockwise, 0);
    return pieces;
}

inline void ExpectPieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].from.x, want[i].from.x, kTol) << "piece " << i << ": " << got[i] << " want " << want[i];
        EXPECT_NEAR(got[i].from.y, want[i].from.y, kTol) << "piece " << i << ": " << got[i] << " want " << want[i];
        EXPECT_NEAR(got[i].to.x, want[i].to.x, kTol) << "piece " << i << ": " << got[i] << " want " << want[i];
        EXPECT_NEAR(got[i].to.y, want[i].to.y, kTol) << "piece " << i << ": " << got[i] << " want " << want[i];
        EXPECT_EQ(got[i].spiked, want[i].spiked) << "piece " << i << ": " << got[i] << " want " << want[i];
    }
}

} // namespace BlockTests
