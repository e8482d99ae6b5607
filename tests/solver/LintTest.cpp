// The level linter: one small fixture per check, each with exactly the fault the
// check is for.
#include <gtest/gtest.h>

#include <string>

#include "SolverTestSupport.h"
#include "game/level/LevelData.h"
#include "solver/Lint.h"

using namespace Lumora;
using namespace Lumora::Solver;

namespace {

using SolverTests::Read;

std::string LintFixture(const std::string& name) { return SolverTests::Fixture("lint/" + name); }

Game::GameLevelData Record(const std::string& path) {
    auto level = Game::ParseGameLevelData(Read(path), path);
    EXPECT_TRUE(level) << path;
    return level.value_or(Game::GameLevelData{});
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string s;
    for (auto& f : findings) s += FormatFinding(f) + "\n";
    return s;
}

LintOptions Quick() {
    LintOptions o;
    // The reach checks only need to see the fixture's block or star never reached:
    // a short search shows it (and sanitizer builds search slowly).
    o.bounds.maxSeconds = 20;
    o.bounds.workers = 4;
    return o;
}

} // namespace

TEST(Lint, EachShapeCheckFlagsItsFixtureAndNothingElse) {
    struct Case {
        const char* fixture;
        const char* path;
        const char* message;
    } cases[] = {
        {"overlap.json", "blockData[0]", "overlaps blockData[1]"},
        {"absurd.json", "blockData[1].boxSize.x", ""},
        {"start_inside.json", "player", "inside blockData[0]"},
        {"not_simple.json", "blockData[1].polygonPoints", "crosses itself"},
        {"burst_order.json", "blockData[0].explodePoints", "clockwise"},
        {"landing_spikes.json", "blockData[1].topSpikes", "whole top"},
        {"zone_corners.json", "noReviveZonesData[0].positions", "at least three corners, it has 2"},
    };
    for (auto& c : cases) {
        std::string file = LintFixture(c.fixture);
        auto findings = LintShapes(Record(file), file);
        ASSERT_EQ(findings.size(), 1u) << c.fixture << ":\n" << Describe(findings);
        EXPECT_EQ(findings[0].file, file);
        EXPECT_EQ(findings[0].path, c.path) << c.fixture;
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << Describe(findings);
    }
}

TEST(Lint, BlocksLaidEdgeToEdgeAndTurnedSpikesAreNoFault) {
    // Two boxes sharing an edge, and a box turned upside down with spikes on its
    // (now downward) top: both are fine.
    Game::GameLevelData level;
    level.player = {0, 5};
    Game::BlockData a, b;
    a.boxSize = b.boxSize = {2, 1};
    b.position = {2, 0};
    b.rotation = {0, 0, 1, 0}; // 180 degrees about z
    b.topSpikes.useSpikes = true;
    level.blockData = {a, b};
    EXPECT_TRUE(LintShapes(level, "f").empty()) << Describe(LintShapes(level, "f"));

    // Turned a quarter, the spiked right side faces up.
    b.rotation = {0, 0, 0.7071068f, 0.7071068f};
    b.topSpikes.useSpikes = false;
    b.rightSpikes.useSpikes = true;
    b.position = {5, 0};
    level.blockData = {a, b};
    auto findings = LintShapes(level, "f");
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "blockData[1].rightSpikes");
}

TEST(Lint, ABlockTheSolverCannotReachIsNamed) {
    std::string file = LintFixture("unreachable.json");
    auto findings = LintLevel(Read(file), file, Quick());
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "blockData[1]");
    EXPECT_NE(findings[0].message.find("never lit"), std::string::npos);
}

TEST(Lint, AStarOutOfReachIsNamed) {
    std::string file = LintFixture("far_star.json");
    auto findings = LintLevel(Read(file), file, Quick());
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "starData[1]");
    EXPECT_NE(findings[0].message.find("never collected"), std::string::npos);
}
