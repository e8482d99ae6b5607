// Spike colliders against the drawn spikes, the range rule, orbiting blocks,
// small circles and level rotations.
#include "support/LevelWorld.h"

#include <cmath>

#include "game/level/BlockParts.h"

namespace Lumora::LevelTests {
namespace {

using Game::SpikeController;
using Game::SpikeRoundController;
using Game::SpikeSetup;

SpikeController* Strip(BlockController& b, const std::string& name) {
    for (SpikeController* s : b.gameObject().GetComponentsInChildren<SpikeController>(true))
        if (s->gameObject().name == name) return s;
    return nullptr;
}

Rect StripBounds(SpikeController& s) { return s.col->Bounds(); }

BlockData CircleRecord(float radius) {
    BlockData r;
    r.shape = ShapeType::Circle;
    r.circleRadius = radius;
    r.isKinematic = true;
    return r;
}

class Spikes : public LevelWorld {};

struct SideCase {
    const char* name;
    SpikeSetup BlockData::*side;
    const char* strip;
    SpikeSetup setup;
    Rect expected; // world bounds of the strip, block at the origin, 4 x 2
};

TEST_F(Spikes, SideStripsCoverExactlyTheDrawnStretchAtTheSpikeTips) {
    const SideCase cases[] = {
        // Middle stretch 3.6 (0.2 grace at each end), 0.2 to 0.4 above the top.
        {"top 0..1", &BlockData::topSpikes, "SpikesTop", {true, 1, 0}, {{-1.8f, 1.2f}, {1.8f, 1.4f}}},
        {"bottom 0..0.5", &BlockData::botSpikes, "SpikesBot", {true, 0.5f, 0}, {{-1.8f, -1.4f}, {0, -1.2f}}},
        // Middle stretch 1.6; the upper half, counted bottom to top.
        {"left 0.5..1", &BlockData::leftSpikes, "SpikesLeft", {true, 1, 0.5f}, {{-2.4f, 0}, {-2.2f, 0.8f}}},
        {"right 0.25..0.75", &BlockData::rightSpikes, "SpikesRight", {true, 0.75f, 0.25f},
         {{2.2f, -0.4f}, {2.4f, 0.4f}}},
    };
    for (const auto& c : cases) {
        BlockData r = BoxRecord({0, 0}, {4, 2});
        r.isKinematic = true;
        r.*c.side = c.setup;
        BlockController* b = AddBlock(r);
        ASSERT_NE(b, nullptr);
        Frame();
        SpikeController* s = Strip(*b, c.strip);
        ASSERT_NE(s, nullptr) << c.name;
        Rect got = StripBounds(*s);
        EXPECT_NEAR(got.min.x, c.expected.min.x, 1e-4f) << c.name;
        EXPECT_NEAR(got.min.y, c.expected.min.y, 1e-4f) << c.name;
        EXPECT_NEAR(got.max.x, c.expected.max.x, 1e-4f) << c.name;
        EXPECT_NEAR(got.max.y, c.expected.max.y, 1e-4f) << c.name;
        EXPECT_TRUE(b->HasSpikes()) << c.name;
        EXPECT_EQ(b->gameObject().GetComponentsInChildren<SpikeController>(true).size(), 1u) << c.name;
        Destroy(&b->gameObject());
        RecordLevel()->blocks.clear();
    }
}

TEST_F(Spikes, BadFractionsAreClampedLoggedOnceAndNeverPointIntoTheBlock) {
    struct Case {
        const char* name;
        SpikeSetup in;
        float min, max;
        bool logged;
    } cases[] = {
        {"inverted", {true, 0.3f, 0.7f}, 0.7f, 0.7f, true},
        {"outside 0..1", {true, 1.5f, -0.5f}, 0, 1, true},
        {"not a number", {true, NAN, NAN}, 0, 0, true},
        {"sound", {true, 0.8f, 0.2f}, 0.2f, 0.8f, false},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        BlockData r = BoxRecord({0, 0}, {4, 2});
        r.isKinematic = true;
        r.topSpikes = c.in;
        BlockController* b = AddBlock(r);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->topSpikes.minRange, c.min) << c.name;
        EXPECT_FLOAT_EQ(b->topSpikes.maxRange, c.max) << c.name;
        int warnings = 0;
        for (auto& line : capture.Lines())
            if (line.level == LogLevel::Warning && line.text.find("spike range") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, c.logged ? 1 : 0) << c.name;
        Frame();
        SpikeController* s = Strip(*b, "SpikesTop");
        ASSERT_NE(s, nullptr) << c.name;
        Rect got = StripBounds(*s);
        EXPECT_TRUE(std::isfinite(got.min.x) && std::isfinite(got.max.x)) << c.name;
        // Whatever the record said, the strip stays above the block's top edge.
        EXPECT_GE(got.min.y, 1.2f - 1e-4f) << c.name;
        EXPECT_NEAR(got.Width(), 3.6f * (c.max - c.min), 1e-4f) << c.name;
        Destroy(&b->gameObject());
        RecordLevel()->blocks.clear();
    }
}

TEST_F(Spikes, SwitchingSpikesOffOrChangingShapeRemovesTheStrips) {
    BlockData r = BoxRecord({0, 0}, {4, 2});
    r.isKinematic = true;
    r.topSpikes = {true, 1, 0};
    r.leftSpikes = {true, 1, 0};
    BlockController* b = AddBlock(r);
    Frame();
    ASSERT_TRUE(b->HasSpikes());
    r.shape = ShapeType::Circle;
    r.circleRadius = 1;
    r.topSpikes.useSpikes = false;
    b->Load(r);
    Frame();
    EXPECT_FALSE(b->HasSpikes());
}

TEST_F(Spikes, ACircleBandRunsAlongTheSpikedArcAtTheTips) {
    BlockData r = CircleRecord(1);
    r.topSpikes = {true, 0.25f, 0};
    BlockController* b = AddBlock(r);
    Frame();
    auto* band = b->gameObject().GetComponentInChildren<SpikeRoundController>(true);
    ASSERT_NE(band, nullptr);
    const auto& path = band->p->Points();
    ASSERT_EQ(path.size(), 18u); // steps 0..8 outside, then back inside
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(path[i].Length(), 1.4f, 1e-4f) << i;
    for (size_t i = 9; i < 18; ++i) EXPECT_NEAR(path[i].Length(), 1.2f, 1e-4f) << i;
    // Clockwise from the top: the first point straight up, the last outer one
    // a quarter turn round to the right.
    EXPECT_NEAR(path[0].x, 0, 1e-4f);
    EXPECT_NEAR(path[8].x, 1.4f, 1e-4f);
    EXPECT_TRUE(b->HasSpikes());

    // All the way round: a closed ring, which the collider still takes whole.
    LogCapture capture;
    BlockData ring = CircleRecord(1);
    ring.position = {5, 0};
    ring.topSpikes = {true, 1, 0};
    BlockController* full = AddBlock(ring);
    Frame();
    auto* fullBand = full->gameObject().GetComponentInChildren<SpikeRoundController>(true);
    ASSERT_NE(fullBand, nullptr);
    EXPECT_EQ(fullBand->p->Points().size(), 66u);
    for (auto& line : capture.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // A ball dropped on it anywhere meets the band.
    EXPECT_NE(Physics2D::OverlapPoint({5 - 1.3f, 0}), nullptr);
}

TEST_F(Spikes, PolygonEdgeStripsLieOutsideTheirEdges) {
    BlockData r;
    r.shape = ShapeType::Polygon;
    r.isKinematic = true;
    r.polygonPoints = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}; // clockwise
    BlockController* b = AddBlock(r);
    ASSERT_NE(b->shapeMesh, nullptr);
    // Spikes on the top edge only (both its corners carry them).
    b->shapeMesh->points[0].addSpikes = true;
    b->shapeMesh->points[1].addSpikes = true;
    b->ValidateSpikes();
    Frame();
    auto strips = b->gameObject().GetComponentsInChildren<SpikeController>(true);
    ASSERT_EQ(strips.size(), 1u);
    Rect got = strips[0]->col->Bounds();
    EXPECT_NEAR(got.min.x, -0.8f, 1e-4f);
    EXPECT_NEAR(got.max.x, 0.8f, 1e-4f);
    EXPECT_NEAR(got.min.y, 1.2f, 1e-4f);
    EXPECT_NEAR(got.max.y, 1.4f, 1e-4f);
    // An edge no longer than its two grace margins gets no strip.
    EXPECT_TRUE(BlockController::AddSpikePoses({0, 0}, {0.3f, 0}).empty());
}

// ---- orbits ----

class Orbits : public LevelWorld {};

TEST_F(Orbits, AnOrbitingBlockIsKinematicAndTurnsAboutItsPivotOnceTouched) {
    BlockData r = BoxRecord({2, 0}, {1, 1});
    r.isKinematic = false; // the orbit overrides this
    r.usePivotRotation = true;
    r.pivotRotateSpeed = 90;
    r.pivotPos = {-2, 0, 0}; // the pivot at the level's origin
    BlockController* b = AddBlock(r);
    ASSERT_NE(b->pivotRotator, nullptr);
    EXPECT_EQ(b->pivotRotator->gameObject().name, "Pivot Rotator");
    EXPECT_TRUE(b->isKinematic);
    EXPECT_TRUE(b->rb2d()->IsKinematic());
    // The drawn line runs from the block's centre to the pivot.
    auto* line = b->pivotRotator->line.Get();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[1], (Vec2{-2, 0}));

    RunGameTime(0.5f);
    EXPECT_NEAR(b->gameObject().Position().x, 2, 1e-3f) << "still until touched";
    b->Collide(false);
    RunGameTime(1.0f);
    // A quarter turn counter-clockwise about the origin: from (2, 0) to (0, 2).
    Vec2 p = b->gameObject().Position();
    EXPECT_NEAR(p.x, 0, 0.1f);
    EXPECT_NEAR(p.y, 2, 0.1f);
    EXPECT_NEAR(Vec2::Distance(p, {0, 0}), 2, 0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(b->gameObject().Rotation(), 90), 0, 2);
    // The pivot itself stays where it was.
    EXPECT_NEAR(Vec2::Distance(b->pivotRotator->pivot->Position(), {0, 0}), 0, 0.02f);
}

TEST_F(Orbits, AnOrbitingBlockLightsTheBlockItSweeps) {
    BlockData arm = BoxRecord({2, 0}, {1.4f, 0.6f});
    arm.usePivotRotation = true;
    arm.pivotRotateSpeed = 120;
    arm.pivotPos = {-2, 0, 0};
    BlockController* sweeper = AddBlock(arm);
    BlockController* target = AddBlock(BoxRecord({0, 2}, {1, 1}, 1));
    sweeper->Collide(false);
    RunGameTime(1.5f);
    EXPECT_TRUE(target->IsLit());
}

// ---- small circles and rotations ----

TEST_F(Orbits, ACircleTooSmallToBuildKeepsTheColliderRadius) {
    BlockController* b = AddBlock(CircleRecord(0.05f));
    auto* c = dynamic_cast<CircleCollider2D*>(b->col.Get());
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->Radius(), 0.5f);
    EXPECT_FLOAT_EQ(b->circleRadius, 0.5f);
}

TEST_F(Orbits, LevelRotationsAreNormalisedAndHalfTurnsInThePlaneMirror) {
    struct Case {
        const char* name;
        Quat q;
        float degrees;
        bool mirrors;
    } cases[] = {
        {"unnormalised quarter turn", {0, 0, 1, 1}, 90, false},
        {"no rotation record", {0, 0, 0, 0}, 0, false},
        {"identity", {0, 0, 0, 1}, 0, false},
        {"half turn about x", {1, 0, 0, 0}, 0, true},
        {"half turn about y", {0, 1, 0, 0}, 180, true},
        {"scaled half turn about z", {0, 0, 3, 0}, 180, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.q.ZDegrees(), c.degrees), 0, 1e-3f) << c.name;
        EXPECT_EQ(c.q.MirrorsPlane(), c.mirrors) << c.name;
    }

    // A block turned over about x shows its top spikes at the bottom and its
    // polygon upside down.
    BlockData box = BoxRecord({0, 0}, {4, 2});
    box.isKinematic = true;
    box.rotation = {1, 0, 0, 0};
    box.topSpikes = {true, 1, 0};
    BlockController* b = AddBlock(box);
    Frame();
    EXPECT_EQ(Strip(*b, "SpikesTop"), nullptr);
    SpikeController* bottom = Strip(*b, "SpikesBot");
    ASSERT_NE(bottom, nullptr);
    EXPECT_LT(StripBounds(*bottom).max.y, -1.f);

    BlockData poly;
    poly.shape = ShapeType::Polygon;
    poly.isKinematic = true;
    poly.position = {0, 6};
    poly.rotation = {0, 1, 0, 0}; // turned over about y: mirrored left to right
    poly.polygonPoints = {{-1, 1}, {2, 1}, {2, -1}, {-1, -1}};
    BlockController* p = AddBlock(poly);
    Frame();
    Rect pb = p->col->Bounds();
    EXPECT_NEAR(pb.min.x, -2, 1e-3f);
    EXPECT_NEAR(pb.max.x, 1, 1e-3f);
}

} // namespace
} // namespace Lumora::LevelTests
