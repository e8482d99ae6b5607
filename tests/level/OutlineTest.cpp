// The outline band: straight pieces, box sides with grace margins and spike
// ranges, polygon edges, exploding boxes and the circle band.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "GeometryTestSupport.h"

using namespace BlockTests;
using Lumora::Game::AddLine;
using Lumora::Game::AddLineSpiked;
using Lumora::Game::CrackLine;
using Lumora::Game::FlipSpikes;
using Lumora::Game::MakeCircle;
using Lumora::Game::MakeExploding;
using Lumora::Game::MakePolygon;
using Lumora::Game::MakeQuad;
using Lumora::Game::PolyCorner;
using Lumora::Game::SpikeSetup;

namespace {

SpikeSetup Spikes(float min, float max) { return SpikeSetup{true, max, min}; }
Piece P(Vec2 a, Vec2 b) { return {a, b, false}; }
Piece S(Vec2 a, Vec2 b) { return {a, b, true}; }

std::vector<Piece> Join(std::initializer_list<std::vector<Piece>> parts) {
    std::vector<Piece> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// ---- Straight pieces -------------------------------------------------------

TEST(AddLine, BandIsCentredOnTheBorderWithOuterEdgeOnTheLeftOfTravel) {
    MeshData m;
    AddLine({1, 1}, {1, 5}, m, false, kSettings);
    AddLine({1, 5}, {1, 9}, m, true, kSettings);
    // Walking up, the left (outside of a clockwise outline) is -x.
    const std::vector<Vec2> verts = {{0.6f, 1}, {1.4f, 1}, {0.6f, 5}, {1.4f, 5},
                                     {0.6f, 5}, {1.4f, 5}, {0.6f, 9}, {1.4f, 9}};
    ASSERT_EQ(m.vertices.size(), verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        EXPECT_NEAR(m.vertices[i].x, verts[i].x, kTol) << i;
        EXPECT_NEAR(m.vertices[i].y, verts[i].y, kTol) << i;
    }
    // The spiked piece runs over eight whole teeth, from the edge of the first.
    const std::vector<Vec2> uvs = {{0, 0.5f},       {0, 0},          {1, 0.5f},          {1, 0},
                                   {0.0625f, 1},    {0.0625f, 0.5f}, {1.0625f, 1},       {1.0625f, 0.5f}};
    EXPECT_EQ(m.uvs, uvs);
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
}

TEST(AddLine, TextureRepeatsInWholeTimesAlongThePieceAtLeastOnce) {
    struct Case { float length; float repeats; };
    for (Case c : {Case{0.5f, 1}, {3.6f, 1}, {4, 1}, {7.9f, 1}, {8, 2}, {10, 2}, {19.6f, 4}}) {
        MeshData m;
        AddLine({0, 0}, {0, -c.length}, m, false, kSettings);
        ASSERT_EQ(m.uvs.size(), 4u);
        EXPECT_EQ(m.uvs[2].x, c.repeats) << "length " << c.length;
        EXPECT_EQ(m.uvs[3].x, c.repeats) << "length " << c.length;
    }
}

// A short spiked stretch keeps its teeth triangles: fewer whole teeth at about
// their own width (half a unit here), never one repeat squeezed into a comb.
TEST(AddLine, ShortSpikedStretchesHoldFewerWholeTeethAtAboutTheirWidth) {
    struct Case { float length; float teeth; };
    for (Case c : {Case{0.2f, 1}, {0.5f, 1}, {0.7f, 1}, {1.08f, 2}, {1.3f, 3}, {3.6f, 7}, {10, 20}}) {
        MeshData m;
        AddLine({0, 0}, {c.length, 0}, m, true, kSettings);
        ASSERT_EQ(m.uvs.size(), 4u);
        const float k = float(Lumora::Game::kSpikeTeethPerRepeat);
        float teeth = (m.uvs[2].x - m.uvs[0].x) * k;
        EXPECT_NEAR(teeth, c.teeth, 1e-4) << "length " << c.length;
        if (c.length >= 0.5f) {
            float width = c.length / teeth;
            EXPECT_GT(width, 0.33f) << "length " << c.length;
            EXPECT_LT(width, 0.75f) << "length " << c.length;
        }
    }
}

TEST(AddLine, ZeroLengthPieceAddsNothing) {
    MeshData m;
    AddLine({2, 3}, {2, 3}, m, true, kSettings);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
}

TEST(AddLineSpiked, SpikedStretchSitsBetweenTheFractionsOfThePiece) {
    struct Case { float min, max; std::vector<Piece> pieces; };
    const Vec2 o{0, 0}, e{10, 0};
    const std::vector<Case> cases = {
        {0, 1, {S(o, e)}},
        {0.2f, 1, {P(o, {2, 0}), S({2, 0}, e)}},
        {0, 0.5f, {S(o, {5, 0}), P({5, 0}, e)}},
        {0.2f, 0.6f, {P(o, {2, 0}), S({2, 0}, {6, 0}), P({6, 0}, e)}},
        // Collapsed range: the spiked stretch has no length and is left out.
        {0.5f, 0.5f, {P(o, {5, 0}), P({5, 0}, e)}},
        // Out-of-range fractions stay on the piece.
        {-0.5f, 1.5f, {S(o, e)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range " << c.min << ".." << c.max);
        MeshData m;
        AddLineSpiked(o, e, m, c.min, c.max, kSettings);
        ExpectPieces(Pieces(m), c.pieces);
    }
    MeshData off;
    AddLineSpiked(o, e, off, SpikeSetup{false, 0.6f, 0.2f}, kSettings);
    ExpectPieces(Pieces(off), {P(o, e)});
    MeshData on;
    AddLineSpiked(o, e, on, Spikes(0.2f, 0.6f), kSettings);
    ExpectPieces(Pieces(on), cases[3].pieces);
}

TEST(FlipSpikes, MirrorsTheRangeAndKeepsTheFlag) {
    EXPECT_EQ(FlipSpikes(Spikes(0.25f, 0.5f)), Spikes(0.5f, 0.75f));
    EXPECT_EQ(FlipSpikes(SpikeSetup{false, 1, 0}), (SpikeSetup{false, 1, 0}));
    EXPECT_EQ(FlipSpikes(Spikes(0, 1)), Spikes(0, 1));
}

// ---- Box outline -------------------------------------------------------------

// A 4 x 2 box: corners at (+-2, +-1); grace margins of 0.2 at every corner.
const std::vector<Piece> kTop = {P({-2, 1}, {-1.8f, 1}), P({-1.8f, 1}, {1.8f, 1}), P({1.8f, 1}, {2, 1})};
const std::vector<Piece> kBot = {P({2, -1}, {1.8f, -1}), P({1.8f, -1}, {-1.8f, -1}), P({-1.8f, -1}, {-2, -1})};
const std::vector<Piece> kLeft = {P({-2, -1}, {-2, -0.8f}), P({-2, -0.8f}, {-2, 0.8f}), P({-2, 0.8f}, {-2, 1})};
const std::vector<Piece> kRight = {P({2, 1}, {2, 0.8f}), P({2, 0.8f}, {2, -0.8f}), P({2, -0.8f}, {2, -1})};

struct BoxCase {
    std::string name;
    Vec2 size;
    std::array<SpikeSetup, 4> spikes; // top, bottom, left, right
    std::vector<Piece> pieces;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

const SpikeSetup kNone{};

const std::vector<BoxCase> kBoxes = {
    {"NoSpikes", {4, 2}, {kNone, kNone, kNone, kNone}, Join({kTop, kBot, kLeft, kRight})},
    {"TopWholeMiddle", {4, 2}, {Spikes(0, 1), kNone, kNone, kNone},
     Join({{P({-2, 1}, {-1.8f, 1}), S({-1.8f, 1}, {1.8f, 1}), P({1.8f, 1}, {2, 1})}, kBot, kLeft, kRight})},
    // Bottom ranges count from the left although the side is walked leftwards.
    {"BottomQuarterToHalf", {4, 2}, {kNone, Spikes(0.25f, 0.5f), kNone, kNone},
     Join({kTop,
           {P({2, -1}, {1.8f, -1}), P({1.8f, -1}, {0, -1}), S({0, -1}, {-0.9f, -1}), P({-0.9f, -1}, {-1.8f, -1}),
            P({-1.8f, -1}, {-2, -1})},
           kLeft, kRight})},
    {"LeftUpperHalf", {4, 2}, {kNone, kNone, Spikes(0.5f, 1), kNone},
     Join({kTop, kBot,
           {P({-2, -1}, {-2, -0.8f}), P({-2, -0.8f}, {-2, 0}), S({-2, 0}, {-2, 0.8f}), P({-2, 0.8f}, {-2, 1})},
           kRight})},
    // Right ranges count from the bottom although the side is walked downwards.
    {"RightLowestQuarter", {4, 2}, {kNone, kNone, kNone, Spikes(0, 0.25f)},
     Join({kTop, kBot, kLeft,
           {P({2, 1}, {2, 0.8f}), P({2, 0.8f}, {2, -0.4f}), S({2, -0.4f}, {2, -0.8f}), P({2, -0.8f}, {2, -1})}})},
    {"AllSidesWhole", {4, 2}, {Spikes(0, 1), Spikes(0, 1), Spikes(0, 1), Spikes(0, 1)},
     {P({-2, 1}, {-1.8f, 1}), S({-1.8f, 1}, {1.8f, 1}), P({1.8f, 1}, {2, 1}),
      P({2, -1}, {1.8f, -1}), S({1.8f, -1}, {-1.8f, -1}), P({-1.8f, -1}, {-2, -1}),
      P({-2, -1}, {-2, -0.8f}), S({-2, -0.8f}, {-2, 0.8f}), P({-2, 0.8f}, {-2, 1}),
      P({2, 1}, {2, 0.8f}), S({2, 0.8f}, {2, -0.8f}), P({2, -0.8f}, {2, -1})}},
    {"RangeWithoutFlag", {4, 2}, {SpikeSetup{false, 0.5f, 0.25f}, kNone, kNone, kNone},
     Join({kTop, kBot, kLeft, kRight})},
    // After clamping, an inverted range is empty: no spiked piece, no gap.
    {"CollapsedTopRange", {4, 2}, {Spikes(0.7f, 0.7f), kNone, kNone, kNone},
     Join({{P({-2, 1}, {-1.8f, 1}), P({-1.8f, 1}, {0.72f, 1}), P({0.72f, 1}, {1.8f, 1}), P({1.8f, 1}, {2, 1})},
           kBot, kLeft, kRight})},
    {"WideTopMiddleHalf", {20, 2}, {Spikes(0.25f, 0.75f), kNone, kNone, kNone},
     {P({-10, 1}, {-9.8f, 1}), P({-9.8f, 1}, {-4.9f, 1}), S({-4.9f, 1}, {4.9f, 1}), P({4.9f, 1}, {9.8f, 1}),
      P({9.8f, 1}, {10, 1}),
      P({10, -1}, {9.8f, -1}), P({9.8f, -1}, {-9.8f, -1}), P({-9.8f, -1}, {-10, -1}),
      P({-10, -1}, {-10, -0.8f}), P({-10, -0.8f}, {-10, 0.8f}), P({-10, 0.8f}, {-10, 1}),
      P({10, 1}, {10, 0.8f}), P({10, 0.8f}, {10, -0.8f}), P({10, -0.8f}, {10, -1})}},
    // Sides no longer than their two grace margins carry no spikes (nor do their
    // colliders): one plain piece each, not crossed ends with teeth turned in.
    {"SidesShorterThanTheirMargins", {4, 0.3f}, {kNone, kNone, Spikes(0, 1), Spikes(0, 1)},
     {P({-2, 0.15f}, {-1.8f, 0.15f}), P({-1.8f, 0.15f}, {1.8f, 0.15f}), P({1.8f, 0.15f}, {2, 0.15f}),
      P({2, -0.15f}, {1.8f, -0.15f}), P({1.8f, -0.15f}, {-1.8f, -0.15f}), P({-1.8f, -0.15f}, {-2, -0.15f}),
      P({-2, -0.15f}, {-2, 0.15f}), P({2, 0.15f}, {2, -0.15f})}},
    // A box of no width has no top or bottom to draw.
    {"NoWidth", {0, 2}, {Spikes(0, 1), kNone, kNone, kNone},
     {P({0, -1}, {0, -0.8f}), P({0, -0.8f}, {0, 0.8f}), P({0, 0.8f}, {0, 1}),
      P({0, 1}, {0, 0.8f}), P({0, 0.8f}, {0, -0.8f}), P({0, -0.8f}, {0, -1})}},
};

class BoxOutline : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxOutline, SidesRunClockwiseWithGraceMarginsAndSpikeRanges) {
    const BoxCase& c = GetParam();
    MeshData m = MakeQuad(c.size, c.spikes, kSettings);
    ExpectPieces(Pieces(m), c.pieces);
    // Outer edges lie outside the box (the band is centred on the border).
    const float w = c.size.x / 2, h = c.size.y / 2;
    for (size_t i = 0; i < m.vertices.size(); i += 2) {
        Vec2 outer = m.vertices[i];
        EXPECT_TRUE(std::fabs(outer.x) > w + 0.3f || std::fabs(outer.y) > h + 0.3f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoxOutline, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return info.param.name; });

TEST(BoxOutline, NoSizeDrawsNothing) {
    MeshData m = MakeQuad({0, 0}, {Spikes(0, 1), kNone, kNone, kNone}, kSettings);
    EXPECT_TRUE(m.vertices.empty());
}

// ---- Polygon outline -----------------------------------------------------------

struct PolygonCase {
    std::string name;
    std::vector<PolyCorner> corners;
    std::vector<Piece> pieces;
};
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

std::vector<PolyCorner> Square(bool s0, bool s1, bool s2, bool s3) {
    return {{{-2, 2}, s0}, {{2, 2}, s1}, {{2, -2}, s2}, {{-2, -2}, s3}};
}

const std::vector<PolygonCase> kPolygons = {
    {"NoSpikes", Square(false, false, false, false),
     {P({-2, 2}, {2, 2}), P({2, 2}, {2, -2}), P({2, -2}, {-2, -2}), P({-2, -2}, {-2, 2})}},
    {"FirstEdge", Square(true, true, false, false),
     {P({-2, 2}, {-1.8f, 2}), S({-1.8f, 2}, {1.8f, 2}), P({1.8f, 2}, {2, 2}), P({2, 2}, {2, -2}),
      P({2, -2}, {-2, -2}), P({-2, -2}, {-2, 2})}},
    {"ClosingEdge", Square(true, false, false, true),
     {P({-2, 2}, {2, 2}), P({2, 2}, {2, -2}), P({2, -2}, {-2, -2}), P({-2, -2}, {-2, -1.8f}),
      S({-2, -1.8f}, {-2, 1.8f}), P({-2, 1.8f}, {-2, 2})}},
    {"AlternateCornersGiveNoSpikedEdge", Square(true, false, true, false),
     {P({-2, 2}, {2, 2}), P({2, 2}, {2, -2}), P({2, -2}, {-2, -2}), P({-2, -2}, {-2, 2})}},
    {"AllEdges", Square(true, true, true, true),
     {P({-2, 2}, {-1.8f, 2}), S({-1.8f, 2}, {1.8f, 2}), P({1.8f, 2}, {2, 2}),
      P({2, 2}, {2, 1.8f}), S({2, 1.8f}, {2, -1.8f}), P({2, -1.8f}, {2, -2}),
      P({2, -2}, {1.8f, -2}), S({1.8f, -2}, {-1.8f, -2}), P({-1.8f, -2}, {-2, -2}),
      P({-2, -2}, {-2, -1.8f}), S({-2, -1.8f}, {-2, 1.8f}), P({-2, 1.8f}, {-2, 2})}},
    // A slanted edge keeps 0.2 units clear at both corners: |(2, -3)| = 3.6056.
    {"SlantedEdge", {{{0, 2}, true}, {{2, -1}, true}, {{-2, -1}, false}},
     {P({0, 2}, {0.110940f, 1.833590f}), S({0.110940f, 1.833590f}, {1.889060f, -0.833590f}),
      P({1.889060f, -0.833590f}, {2, -1}), P({2, -1}, {-2, -1}), P({-2, -1}, {0, 2})}},
    // Two corners: one edge and no closing edge.
    {"TwoCorners", {{{-1, 0}, true}, {{1, 0}, true}},
     {P({-1, 0}, {-0.8f, 0}), S({-0.8f, 0}, {0.8f, 0}), P({0.8f, 0}, {1, 0})}},
    {"TwoPlainCorners", {{{-1, 0}, false}, {{1, 0}, true}}, {P({-1, 0}, {1, 0})}},
    {"OneCorner", {{{1, 1}, true}}, {}},
    {"NoCorners", {}, {}},
    // A repeated spiked corner: its empty edge is left out, no NaN.
    {"RepeatedCorner", {{{0, 0}, true}, {{0, 0}, true}, {{0, 2}, false}, {{2, 0}, false}},
     {P({0, 0}, {0, 2}), P({0, 2}, {2, 0}), P({2, 0}, {0, 0})}},
};

class PolygonOutline : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonOutline, EdgesBetweenTwoSpikedCornersCarrySpikesBetweenGraceMargins) {
    ExpectPieces(Pieces(MakePolygon(GetParam().corners, kSettings)), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Corners, PolygonOutline, ::testing::ValuesIn(kPolygons),
                         [](const auto& info) { return info.param.name; });

// ---- Exploding box ----------------------------------------------------------------

TEST(ExplodingOutline, FullSidesThenCracksThenTheRingThroughTheBurstPoints) {
    const std::vector<CrackLine> cracks = {{{-0.5f, 0.2f}, {-0.5f, 1}}, {{0.5f, -0.2f}, {2, -0.2f}},
                                           {{-0.3f, -0.4f}, {-2, -0.4f}}};
    const std::vector<Piece> sides = {P({-2, 1}, {2, 1}), P({2, -1}, {-2, -1}), P({-2, -1}, {-2, 1}),
                                      P({2, 1}, {2, -1})};
    ExpectPieces(Pieces(MakeExploding({4, 2}, {}, kSettings)), sides);
    ExpectPieces(Pieces(MakeExploding({4, 2}, std::span(cracks).first(1), kSettings)),
                 Join({sides, {P({-0.5f, 0.2f}, {-0.5f, 1})}}));
    ExpectPieces(Pieces(MakeExploding({4, 2}, cracks, kSettings)),
                 Join({sides,
                       {P({-0.5f, 0.2f}, {-0.5f, 1}), P({0.5f, -0.2f}, {2, -0.2f}), P({-0.3f, -0.4f}, {-2, -0.4f})},
                       {P({-0.5f, 0.2f}, {0.5f, -0.2f}), P({0.5f, -0.2f}, {-0.3f, -0.4f}),
                        P({-0.3f, -0.4f}, {-0.5f, 0.2f})}}));
}

// ---- Circle band --------------------------------------------------------------------

struct CircleCase {
    std::string name;
    float radius, min, max;
    int firstSpiked, lastSpiked; // spiked steps, by hand; first > last: none
    int start, steps;            // spiked arc in steps (S and D)
    float repeats;               // texture span over it: whole teeth, round(arc x 0.25 x 8) / 8
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

// With 32 partitions a step is 1/32 = 0.03125 of the circle.
const std::vector<CircleCase> kCircles = {
    // No spikes: min = max = 1 -> S 0, D 31; 2 pi / 32 * 31 * 2 = 12.2 -> 12 teeth, 1.5.
    {"NoSpikes", 1, 1, 1, 1, 0, 0, 31, 1.5f},
    // Left half, bottom to top: steps 16..31; no end step below 1 -> E 31.
    {"LeftHalf", 4, 0.5f, 1, 16, 31, 16, 15, 3},
    {"FirstQuarter", 5, 0, 0.25f, 0, 7, 0, 8, 2},
    {"SecondQuarter", 5, 0.25f, 0.5f, 8, 15, 8, 8, 2},
    {"WholeCircle", 2, 0, 1, 0, 31, 0, 31, 3},
    // Fractions between steps: spiked where 0.1 <= j/32 < 0.3.
    {"BetweenSteps", 8, 0.1f, 0.3f, 4, 9, 4, 6, 2.375f},
    // A collapsed range has no spiked step and no arc: u stays put.
    {"Collapsed", 1, 0.7f, 0.7f, 1, 0, 23, 0, 0},
};

class CircleOutline : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleOutline, BandFollowsTheSpikedArcWithSeamsWhereItChanges) {
    const CircleCase& c = GetParam();
    const int parts = kSettings.circlePartitions;
    auto spiked = [&](int j) { return j >= c.firstSpiked && j <= c.lastSpiked; };
    MeshData m = MakeCircle(c.radius, c.min, c.max, kSettings);
    ExpectWellFormed(m);

    // The pairs expected in order: step, band; an extra pair where the band changes.
    struct Pair { int step; bool spiked; };
    std::vector<Pair> pairs;
    for (int j = 0; j < parts; ++j) {
        if (j > 0 && spiked(j) != spiked(j - 1)) pairs.push_back({j, spiked(j - 1)});
        pairs.push_back({j, spiked(j)});
    }
    pairs.push_back({parts, spiked(parts - 1)});

    ASSERT_EQ(m.vertices.size(), pairs.size() * 2);
    EXPECT_EQ(m.triangles.size(), size_t(parts) * 6);
    for (size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "pair " << k << " at step " << pairs[k].step);
        const float theta = 2 * Lumora::Engine::kPi * float(pairs[k].step) / float(parts);
        const Vec2 dir{std::sin(theta), std::cos(theta)};
        const Vec2 inner = m.vertices[2 * k], outer = m.vertices[2 * k + 1];
        EXPECT_NEAR(inner.x, dir.x * (c.radius - 0.4f), kTol);
        EXPECT_NEAR(inner.y, dir.y * (c.radius - 0.4f), kTol);
        EXPECT_NEAR(outer.x, dir.x * (c.radius + 0.4f), kTol);
        EXPECT_NEAR(outer.y, dir.y * (c.radius + 0.4f), kTol);
        const float v = pairs[k].spiked ? 0.5f : 0.f;
        // From the edge of a tooth (teeth sit on whole eighths).
        const float u = 0.0625f + (c.steps == 0 ? 0.f : float(c.start - pairs[k].step) * c.repeats / float(c.steps));
        EXPECT_NEAR(m.uvs[2 * k].x, u, kTol);
        EXPECT_NEAR(m.uvs[2 * k + 1].x, u, kTol);
        EXPECT_EQ(m.uvs[2 * k].y, v);
        EXPECT_EQ(m.uvs[2 * k + 1].y, v + 0.5f);
    }

    // Each triangle lies in one band, the band of the step it starts from, and
    // together they cover the ring between the two 32-gons, clockwise.
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        float vmin = 1, vmax = 0;
        Vec2 centre{};
        for (int i = 0; i < 3; ++i) {
            const int idx = m.triangles[t + i];
            vmin = std::min(vmin, m.uvs[idx].y);
            vmax = std::max(vmax, m.uvs[idx].y);
            centre += m.vertices[idx] / 3.f;
        }
        float turn = std::atan2(centre.x, centre.y) / (2 * Lumora::Engine::kPi);
        if (turn < 0) turn += 1;
        const int step = int(turn * float(parts));
        EXPECT_EQ(vmax - vmin, 0.5f) << "triangle " << t / 3 << " mixes bands";
        EXPECT_EQ(vmin, spiked(step) ? 0.5f : 0.f) << "triangle " << t / 3 << " near step " << step;
    }
    const AreaSum area = MeshArea(m);
    const double ring = 0.5 * parts * std::sin(2 * std::numbers::pi / parts) *
                        (std::pow(c.radius + 0.4, 2) - std::pow(c.radius - 0.4, 2));
    EXPECT_NEAR(area.total, ring, 1e-3 * ring);
    EXPECT_EQ(area.counterClockwise, 0);
}

INSTANTIATE_TEST_SUITE_P(Arcs, CircleOutline, ::testing::ValuesIn(kCircles),
                         [](const auto& info) { return info.param.name; });

TEST(CircleOutline, LeftHalfSpikesAreOnTheLeft) {
    MeshData m = MakeCircle(4, 0.5f, 1, kSettings);
    int spikedOuter = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        if (m.uvs[i].y == 1.f) { // outer edge of the spiked band
            EXPECT_LE(m.vertices[i].x, kTol) << i;
            ++spikedOuter;
        }
        if (m.uvs[i].y == 0.f) { // inner edge of the plain band
            EXPECT_GE(m.vertices[i].x, -kTol) << i;
        }
    }
    EXPECT_EQ(spikedOuter, 17); // steps 16..31 and the closing pair at the top
}

} // namespace
