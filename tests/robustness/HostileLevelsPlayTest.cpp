// The largest levels the validator lets through play headless through the whole
// game within seconds (they once took minutes a frame), and a catalogue level
// that holds hostile values is skipped with its message instead of reaching
// the physics engine.
#include <gtest/gtest.h>

#include "PlaySupport.h"
#include "RobustnessSupport.h"
#include "engine/core/Log.h"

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

} // namespace
} // namespace Lumora::RobustnessTests
