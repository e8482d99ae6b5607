/*
 * Follows particle systems through their life: starting, emitting by rate, burst or direct call,
 * ageing, stopping and being drawn. The fixture builds a quiet emitter that does nothing until
 * told to, and steps the world frame by frame, so each test switches on only what it measures.
 * Emission works without a frame, which lets several tests look at particles exactly as they were
 * born. Playing, emitting and having live particles are separate states, and the early tests pin
 * down the order in which they end.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "render/BlockScene.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

class ParticleTest : public RenderTest {
protected:
    // A one-shot burst: no rate, not looping, short lives.
    ParticleSystem& Burst(float lifetime = 0.5f, float duration = 0.2f) {
        auto& go = world.CreateObject("fx");
        auto& ps = go.AddComponent<ParticleSystem>();
        // Keeps the first Frame from starting the system; the tests call Play or Emit themselves.
        ps.main.playOnAwake = false;
        ps.main.looping = false;
        ps.main.duration = duration;
        ps.main.startLifetime = lifetime;
        ps.emission.rateOverTime = 0;
        // A fixed seed makes runs repeatable, and two systems built here emit alike.
        ps.randomSeed = 7;
        return ps;
    }
    // Calls Frame once per sixtieth of a second, rounding up, so Run(0.5f) is about 30 frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60.f) Frame();
    }
};

TEST_F(ParticleTest, StopsPlayingOnceItsParticlesHaveDied) {
    auto& ps = Burst(0.5f, 0.2f);
    Frame(); // awake and started
    ps.Play();
    ps.Emit(80);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 80u);
    Run(0.3f); // past the duration, particles still alive: still playing
    EXPECT_TRUE(ps.IsPlaying());
    // Emission ends with the 0.2 s duration, but the system counts as playing while particles
    // live, here for 0.5 s.
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_GT(ps.ParticleCount(), 0u);
    // About 0.6 s in total, past the 0.5 s lifetime.
    Run(0.3f);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
    // A second use plays and ends the same way.
    ps.Clear();
    ps.Play();
    ps.Emit(5);
    EXPECT_TRUE(ps.IsAlive());
    Run(0.7f);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, StopLetsLiveParticlesFinishAndClearEndsAtOnce) {
    // A duration of 5 s is longer than the whole test, so Stop is what ends emission.
    auto& ps = Burst(1.f, 5.f);
    ps.emission.rateOverTime = 100;
    Frame();
    ps.Play();
    Run(0.5f);
    size_t live = ps.ParticleCount();
    // 100 per second for half a second is about 50; 30 leaves slack.
    EXPECT_GT(live, 30u);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying()); // its particles are still out
    Frame();
    EXPECT_LE(ps.ParticleCount(), live);
    // Longer than the 1 s lifetime, so even the youngest particle has died.
    Run(1.1f);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    Run(0.2f);
    ps.Stop(StopBehavior::StopEmittingAndClear);
    // Checked with no frame in between: clearing takes effect within the call.
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, EmitsByRateAndBurstsAndLoops) {
    // With a 10 s lifetime nothing dies during the test, so the live count equals the total
    // emitted.
    auto& ps = Burst(10.f, 1.f);
    ps.main.looping = true;
    ps.emission.rateOverTime = 30;
    ps.emission.bursts.push_back({0.5f, 20, 1, 0.1f});
    Frame();
    ps.Play();
    // Just under 1 gives 60 steps; with exactly 1, rounding in the summed time could add another.
    // The burst at 0.5 s falls inside this cycle.
    Run(0.999f);
    EXPECT_NEAR(static_cast<int>(ps.ParticleCount()), 30 + 20, 2);
    Run(1.0f); // second cycle: the burst fires again
    EXPECT_NEAR(static_cast<int>(ps.ParticleCount()), 2 * (30 + 20), 3);
    EXPECT_TRUE(ps.IsEmitting());
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    auto& ps = Burst(5.f);
    ps.main.maxParticles = 25;
    // The system was not played and no frame has run; a direct Emit still works, and the cap drops
    // the other 75.
    ps.Emit(100);
    EXPECT_EQ(ps.ParticleCount(), 25u);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto& a = Burst();
    auto& b = Burst();
    a.Emit(10);
    b.Emit(10);
    // Must hold before the loop, which indexes both lists by a's count.
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    for (size_t i = 0; i < a.ParticleCount(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    }
    auto& c = Burst();
    // The seed is changed before this system's first Emit, so its whole sequence differs.
    c.randomSeed = 8;
    c.Emit(10);
    EXPECT_NE(c.Particles()[0].position, a.Particles()[0].position);
}

struct ShapeCase {
    const char* name;
    EmitShape shape;
    bool edgeOnly;
};

// ParticleTest already derives from the test base class, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class ParticleShapeTest : public ParticleTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShapeTest, EmitsInsideTheShapeWithTheStartValues) {
    const ShapeCase& c = GetParam();
    auto& ps = Burst();
    // Off the origin, so positions that ignore the emitter would fail; the loop subtracts this
    // offset again.
    ps.gameObject().SetPosition({2, 1});
    ps.main.simulationSpace = SimulationSpace::World;
    ps.shape.shapeType = c.shape;
    ps.shape.edgeOnly = c.edgeOnly;
    ps.shape.radius = 1.5f;
    // The box is 4 by 2, which gives the half sizes 2 and 1 checked below.
    ps.shape.scale = c.shape == EmitShape::Box ? Vec2{4, 2} : Vec2{1, 1};
    // A triangle for mesh emission: (0,0), (2,0), (0,2).
    auto tri = std::make_shared<Mesh>();
    tri->SetVertices({{0, 0}, {2, 0}, {0, 2}});
    tri->SetTriangles({0, 1, 2});
    ps.shape.mesh = tri;
    ps.main.startSpeed = MinMax(1, 3);
    ps.main.startSize = MinMax(0.2f, 0.4f);
    ps.main.startColor = MinMaxColor({1, 0, 0, 1}, {0, 0, 1, 1});
    ps.Emit(200);
    // No frame has run since Emit, so positions, speeds and colours are still the start values.
    for (const Particle& p : ps.Particles()) {
        Vec2 l = p.position - Vec2{2, 1};
        switch (c.shape) {
        case EmitShape::Circle:
            if (c.edgeOnly) {
                EXPECT_NEAR(l.Length(), 1.5f, 1e-3);
            } else {
                EXPECT_LE(l.Length(), 1.5f + 1e-3);
            }
            break;
        case EmitShape::Box:
            EXPECT_LE(std::fabs(l.x), 2.f + 1e-3);
            EXPECT_LE(std::fabs(l.y), 1.f + 1e-3);
            if (c.edgeOnly) {
                // On the border at least one coordinate sits on its side; the other may be
                // anywhere within range.
                EXPECT_TRUE(std::fabs(std::fabs(l.x) - 2) < 1e-3 || std::fabs(std::fabs(l.y) - 1) < 1e-3);
            }
            break;
        case EmitShape::Mesh:
            EXPECT_GE(l.x, -1e-4);
            EXPECT_GE(l.y, -1e-4);
            // The slanted side of the triangle is the line x + y = 2.
            EXPECT_LE(l.x + l.y, 2 + 1e-3);
            break;
        case EmitShape::Point: EXPECT_NEAR(l.Length(), 0, 1e-5); break;
        }
        float speed = p.velocity.Length();
        EXPECT_GE(speed, 1 - 1e-3);
        EXPECT_LE(speed, 3 + 1e-3);
        EXPECT_GE(p.startSize, 0.2f - 1e-5);
        EXPECT_LE(p.startSize, 0.4f + 1e-5);
        EXPECT_NEAR(p.startColor.g, 0, 1e-5);
        // Red and blue come from one mix fraction: a quarter of the way gives 0.75 and 0.25.
        // Separate picks per channel would not sum to 1.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ParticleShapeTest,
                         ::testing::Values(ShapeCase{"Circle", EmitShape::Circle, false},
                                           ShapeCase{"CircleEdge", EmitShape::Circle, true},
                                           ShapeCase{"Box", EmitShape::Box, false},
                                           ShapeCase{"BoxEdge", EmitShape::Box, true},
                                           ShapeCase{"MeshTriangles", EmitShape::Mesh, false},
                                           ShapeCase{"Point", EmitShape::Point, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, LocalSpaceParticlesMoveWithTheEmitterWorldSpaceOnesStay) {
    auto& local = Burst(5.f);
    auto& global = Burst(5.f);
    for (auto* ps : {&local, &global}) {
        ps->shape.shapeType = EmitShape::Point;
        ps->main.startSpeed = 0;
        ps->Emit(1);
    }
    // The loop emitted this one in local space too, so it is cleared and emitted again after the
    // switch, while the emitter is still at the origin.
    global.main.simulationSpace = SimulationSpace::World;
    global.Clear();
    global.Emit(1);
    local.gameObject().SetPosition({3, 0});
    global.gameObject().SetPosition({3, 0});
    // Speed is 0 and no frame runs, so the difference comes from the simulation space alone.
    EXPECT_NEAR(local.Bounds().Center().x, 3, 1e-4);
    EXPECT_NEAR(global.Bounds().Center().x, 0, 1e-4);
}

TEST_F(ParticleTest, LiveParticlesCanBeReadAndWritten) {
    auto& ps = Burst(5.f);
    ps.Emit(3);
    std::vector<Particle> buf;
    // The buffer holds copies; edits reach the system when SetParticles is called.
    ASSERT_EQ(ps.GetParticles(buf), 3u);
    buf[0].position = {1, 1};
    buf[0].velocity = {};
    buf[0].startColor = {0, 1, 0, 1};
    buf[0].custom = {1, 2, 3, 4};
    buf[2].remainingLifetime = 0; // written back dead: gone
    ps.SetParticles(buf, 3);
    ASSERT_EQ(ps.ParticleCount(), 2u);
    EXPECT_EQ(ps.Particles()[0].position, Vec2(1, 1));
    EXPECT_EQ(ps.Particles()[0].custom[3], 4.f);
    // The count wins over the buffer's size: the buffer still has three entries, but the first
    // alone is kept.
    ps.SetParticles(buf, 1);
    EXPECT_EQ(ps.ParticleCount(), 1u);
}

TEST_F(ParticleTest, GravityPullsAndUnscaledTimeRunsWhileFrozen) {
    // Lives of 5 s outlast both half-second runs, so index 0 stays valid.
    auto& ps = Burst(5.f);
    ps.main.simulationSpace = SimulationSpace::World;
    ps.main.gravityModifier = 1;
    ps.shape.shapeType = EmitShape::Point;
    ps.main.startSpeed = 0;
    Frame();
    ps.Emit(1);
    world.SetTimeScale(0);
    Run(0.5f);
    EXPECT_EQ(ps.Particles()[0].position, Vec2(0, 0)); // frozen
    // The world's time scale is still 0; only this system's clock changes.
    ps.main.useUnscaledTime = true;
    Run(0.5f);
    EXPECT_LT(ps.Particles()[0].position.y, -0.5f);
    EXPECT_NEAR(ps.Particles()[0].position.x, 0, 1e-5);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWhenTheObjectIsShown) {
    auto& go = world.CreateObject("aura");
    // Hidden before the component is added, so waking is put off until the object is shown.
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.emission.rateOverTime = 60;
    Frame();
    EXPECT_FALSE(ps.IsPlaying());
    go.SetActive(true);
    // Playing starts inside SetActive, before the next frame.
    EXPECT_TRUE(ps.IsPlaying());
    Run(0.5f);
    // 60 per second for half a second is about 30.
    EXPECT_GT(ps.ParticleCount(), 20u);
}

TEST_F(ParticleTest, FadingParticlesAreDrawnAsAdditiveGlows) {
    auto& ps = Burst(1.f);
    ps.shape.shapeType = EmitShape::Point;
    ps.main.startSpeed = 0;
    // A size of 3 reaches 1.5 units from the centre, so 1.2 is inside the glow and 1.6 outside.
    ps.main.startSize = 3;
    ps.main.startColor = Color{1, 0.5f, 0, 1};
    ps.colorOverLifetime.enabled = true;
    // Multiplies the start colour, keeping its hue while alpha runs from 1 at birth to 0 at death.
    ps.colorOverLifetime.color = Gradient(Color::White(), Color::White().WithAlpha(0));
    ps.Emit(1);
    auto stats = Draw();
    EXPECT_EQ(stats.drawCalls, 1);
    Color centre = screen.PixelAtWorld({0, 0});
    Color rim = screen.PixelAtWorld({1.2f, 0});
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_LT(rim.r, centre.r); // soft falloff
    EXPECT_NEAR(screen.PixelAtWorld({1.6f, 0}).r, 0, 0.02f);
    Run(0.5f); // half-way: half the alpha
    Draw();
    // Over black, the added light scales with alpha: at 0.5 s of a 1 s life, half the first
    // brightness.
    EXPECT_NEAR(screen.PixelAtWorld({0, 0}).r, centre.r * 0.5f, 0.08f);
}

} // namespace
