// The largest levels the validator lets through play headless through the whole
// game within seconds (they once took minutes a frame), and a catalogue level
// that holds hostile values is skipped with its message instead of reaching
// the physics engine.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/PlaySupport.h"
#include "support/RobustnessSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/level/GameLevelAssets.h"
#include "engine/render/Offscreen.h"
#include "engine/render/ParticleSystem.h"

namespace Lumora::RobustnessTests {
namespace {

using namespace Lumora::Engine;

TEST(HostileLevels, TheLargestAcceptedLevelsPlayWithinSeconds) {
    struct Case {
        const char* what;
        std::string text;
        int blocks;
    } cases[] = {
        {"a polygon of 256 corners", PolygonLevel(256), 1},
        {"30 polygons of 256 corners", PolygonsLevel(30, 256), 30},
        {"a burst box of 32 points", BurstLevel(32), 1},
        {"1,000 blocks", BoxesLevel(1000, false), 1000},
        {"a pile of 23 blocks", BoxesLevel(23, true), 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(LevelRun::Validate(c.text, "hostile", why)) << why;
        Outcome o = Play(c.text, "0 R\n40 L\n80 R\n", 2);
        EXPECT_EQ(o.result.blocks, c.blocks);
        EXPECT_LT(o.wallSeconds, 60.0) << "generous for sanitizer builds; a release build takes well under one";
    }
}

TEST(HostileLevels, TheLargestAcceptedShapesDrawInBoundedPieces) {
    // Outline bands, tiles and particles are capped by area, so a screenshot of
    // the whole level costs about what a normal one does.
    const std::string level = HugeShapesLevel();
    std::string why;
    ASSERT_TRUE(LevelRun::Validate(level, "hostile", why)) << why;
    RenderStats stats;
    double drawSeconds = 0, particleArea = 0;
    size_t particles = 0;
    Outcome o = Play(level, "10 R\n", 3, [&](App& app) {
        Offscreen screen(108, 192);
        auto start = std::chrono::steady_clock::now();
        stats = screen.DrawWorld(app.world());
        drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<Particle> live;
        for (ParticleSystem* ps : app.world().EnabledComponents<ParticleSystem>()) {
            ps->GetParticles(live);
            particles += live.size();
            for (const Particle& p : live) particleArea += double(p.startSize) * p.startSize;
        }
    });
    EXPECT_EQ(o.result.blocks, 4);
    EXPECT_EQ(o.result.lit, 1) << "the ball landed and the field came on";
    EXPECT_GT(stats.triangles, 0) << "the level is on screen";
    EXPECT_LT(stats.vertices, 20000) << "about 200,000 with every period of the outline bands cut";
    EXPECT_LT(drawSeconds, 5.0);
    EXPECT_GT(particles, 0u) << "the field is running";
    EXPECT_LT(particleArea, 10000.0) << "square units of particles, whatever the field's size";
}

TEST(HostileLevels, ACatalogueLevelWithHostileValuesIsSkippedWithItsMessage) {
    LogCapture log;
    Outcome o = Play(R"({"player":{"x":0,"y":4},"blockData":[{"boxSize":{"x":4,"y":1}}],
                         "wallData":[{"size":{"x":1e30,"y":1}}]})",
                     "0 R\n", 0.5);
    EXPECT_EQ(o.result.blocks, 0) << "nothing of the level was built";
    bool told = false;
    for (const auto& l : log.Lines())
        told |= l.level == LogLevel::Error &&
                l.text == "Could not play level GameLevels/hostile: wallData[0].size.x: 1e+30 is out of range (0 to 10000)";
    EXPECT_TRUE(told);
}

TEST(HostileLevels, AnUnplayableCatalogueLevelStopsAHeadlessRunInsteadOfWinningEmpty) {
    // An empty level counts as won; a run must not report a broken entry so.
    Testing::TempGameData data("hostile-catalogue");
    Engine::App app(SmallHeadless(60));
    std::string error;
    ASSERT_TRUE(OpenGameScene(app, error)) << error;
    auto* assets = Data::GameLevelAssets::Instance();
    ASSERT_TRUE(assets && assets->LevelCount() > 0);
    auto broken = std::make_shared<TextResource>();
    broken->name = "Level 1";
    broken->path = "GameLevels/Level 1";
    broken->text = R"({"player":{"x":0,"y":4},"wallData":[{"size":{"x":1e30,"y":1}}]})";
    assets->allLevels[0] = broken;
    LevelRun run(0, std::nullopt, "", TapScript{});
    EXPECT_FALSE(run.Start(app, error));
    EXPECT_EQ(error, "Could not play level GameLevels/Level 1: wallData[0].size.x: 1e+30 is out of range (0 to 10000)");
}

} // namespace
} // namespace Lumora::RobustnessTests
