// The level linter: one small fixture per check, each with exactly the fault the
// check is for.
#include <gtest/gtest.h>

#include <string>

#include "SolverTestSupport.h"
#include "game/level/LevelData.h"
#include "game/flow/TapScript.h"
#include "solver/Lint.h"
#include "solver/Search.h"

using namespace Lumora;
using namespace Lumora::Solver;

namespace {

using SolverTests::Read;

std::string LintFixture(const std::string& name) { return SolverTests::Fixture("lint/" + name); }

// A file that does not parse fails the test but does not end it: the caller goes on with an empty
// record.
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

// Each fixture must give exactly one finding, so a check that also fires on another check's
// fixture fails here as well.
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
        // ASSERT rather than EXPECT, because the lines below read findings[0]. It ends the whole
        // test, so the cases after a failing one are not run.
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
    // The start is well above both boxes, so the check for a start inside a block has nothing to
    // report.
    level.player = {0, 5};
    Game::BlockData a, b;
    a.boxSize = b.boxSize = {2, 1};
    // Both boxes are 2 wide and their positions are 2 apart, so the right edge of one lies on the
    // left edge of the other: they touch without overlapping.
    b.position = {2, 0};
    b.rotation = {0, 0, 1, 0}; // 180 degrees about z
    b.topSpikes.useSpikes = true;
    level.blockData = {a, b};
    EXPECT_TRUE(LintShapes(level, "f").empty()) << Describe(LintShapes(level, "f"));

    // Turned a quarter, the spiked right side faces up.
    b.rotation = {0, 0, 0.7071068f, 0.7071068f};
    // The z and w of 0.7071 are the sine and cosine of 45 degrees, half of the 90 degree turn. It
    // carries the side that faced +x round to +y. The top spikes go off so that only the right
    // side can be reported.
    b.topSpikes.useSpikes = false;
    b.rightSpikes.useSpikes = true;
    // On its side the box is 1 wide and 2 tall. At x = 5 it is well clear of the first box.
    b.position = {5, 0};
    // The vector holds copies, so the changes to b reach the level only when the list is assigned
    // again.
    level.blockData = {a, b};
    auto findings = LintShapes(level, "f");
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "blockData[1].rightSpikes");
}

TEST(Lint, ABlockTheSolverCannotReachIsNamed) {
    std::string file = LintFixture("unreachable.json");
    // LintLevel takes the file's text, not a parsed record, and the bounds from Quick limit its
    // search.
    auto findings = LintLevel(Read(file), file, Quick());
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].path, "blockData[1]");
    EXPECT_NE(findings[0].message.find("never lit"), std::string::npos);
}

TEST(Lint, AStarOutOfReachIsNamed) {
    std::string file = LintFixture("far_star.json");
    auto findings = LintLevel(Read(file), file, Quick());
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    // With a single finding allowed, the level's star 0 must pass as collected while star 1 is
    // named.
    EXPECT_EQ(findings[0].path, "starData[1]");
    EXPECT_NE(findings[0].message.find("never collected"), std::string::npos);
}

namespace {

// The default size is what Climb uses for its blocks, so its variants differ in where the blocks
// are and not in their shape.
Game::BlockData Box(float x, float y, float w = 2, float h = 1) {
    Game::BlockData b;
    b.position = {x, y};
    b.boxSize = {w, h};
    return b;
}

// A small climb of five blocks, shifted by (dx, dy) and scaled by (sx, sy) (-1 mirrors).
Game::GameLevelData Climb(float dx = 0, float dy = 0, float sx = 1, float sy = 1) {
    // Each spot is scaled first and shifted after. With dx = 4 and sx = -1 the x values 0, 3, 7,
    // 5, 1 become 4, 1, -3, -1, 3: the same climb seen in a mirror.
    Game::GameLevelData l;
    const Engine::Vec2 spots[] = {{0, 0}, {3, 2}, {7, 3}, {5, 6}, {1, 8}};
    for (auto p : spots) l.blockData.push_back(Box(p.x * sx + dx, p.y * sy + dy));
    // The first spot is (0, 0), so its block is at (dx, dy) under any scale, and the start is 2
    // above it. The start is not mirrored: it stays above that block in the upside down climb too.
    l.player = {dx, dy + 2};
    return l;
}

std::vector<Finding> Catalogue(std::vector<Game::GameLevelData> levels) {
    std::vector<CatalogueEntry> entries;
    // Names count from 1, so levels[0] is "Level 1.json". The expected messages rely on this
    // numbering.
    for (size_t i = 0; i < levels.size(); ++i) entries.push_back({"Level " + std::to_string(i + 1) + ".json", levels[i]});
    return LintCatalogue(entries);
}

} // namespace

TEST(LintWarnings, LayoutsThatMatchAreNamedAsTheyAreOrMirrored) {
    auto plusOne = Climb(10, 5);
    // The shifted climb ends at x = 17 and y = 13, so the extra block at (20, 20) has no partner.
    // Five of six blocks match, which is the 83% expected below.
    plusOne.blockData.push_back(Box(20, 20));
    // Two of five blocks move, by different amounts: (5, -1) and (4, 1). Three of five, 60%, is
    // too little for a warning.
    auto other = Climb();
    other.blockData[1].position = {8, 1};
    other.blockData[3].position = {9, 7};
    // Four of five blocks stay in place, the 80% expected below.
    auto oneMoved = Climb();
    oneMoved.blockData[2].position = {12, 0};
    // In the messages, "(" straight after "Level 1" makes sure that no mirroring is reported for a
    // layout that matches as it is.
    struct Case {
        const char* what;
        Game::GameLevelData second;
        const char* message; // nullptr: no warning
    } cases[] = {
        {"moved elsewhere", Climb(12, -3), "matches Level 1 ("},
        {"mirrored left to right", Climb(4, 0, -1, 1), "matches Level 1 mirrored left to right"},
        {"upside down", Climb(0, 9, 1, -1), "matches Level 1 upside down"},
        {"one block more", plusOne, "matches Level 1 (83%"},
        {"one block moved of five", oneMoved, "matches Level 1 (80%"},
        {"two blocks moved", other, nullptr},
    };
    for (auto& c : cases) {
        // The unchanged climb comes first, so the warning falls on the later level, Level 2, and
        // names the earlier one.
        auto found = Catalogue({Climb(), c.second});
        if (!c.message) {
            EXPECT_TRUE(found.empty()) << c.what << ":\n" << Describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.what << ":\n" << Describe(found);
        EXPECT_TRUE(found[0].warning);
        EXPECT_EQ(found[0].file, "Level 2.json") << c.what;
        EXPECT_NE(found[0].message.find(c.message), std::string::npos) << c.what << ": " << found[0].message;
    }
}

TEST(LintWarnings, AnElementBeforeTheHintThatNamesItIsNamed) {
    auto plain = [](float x) {
        Game::GameLevelData l;
        l.blockData.push_back(Box(x, 0));
        return l;
    };
    auto moving = plain(0);
    moving.blockData[0].useMove = true;
    // A copy of the moving level, so Level 3 shows the element together with its hint.
    auto taught = moving;
    taught.blockData[0].showTutorialtext = true;
    taught.blockData[0].tutorialText = "Ride the moving block";
    auto pushing = plain(0);
    pushing.blockData[0].useEffector = true;
    pushing.blockData[0].effectorPower = 5;

    // Level 2 moves before Level 3 teaches it; Level 4 pushes and nobody teaches it.
    auto found = Catalogue({plain(0), moving, taught, pushing, moving});
    // Level 3 teaches its own element and Level 5 comes after the hint, so neither is named. The
    // five levels share one single-block layout, so the count of two also demands that no layout
    // match is reported for them.
    ASSERT_EQ(found.size(), 2u) << Describe(found);
    EXPECT_EQ(found[0].file, "Level 2.json");
    EXPECT_NE(found[0].message.find("a moving block before its hint in Level 3"), std::string::npos) << found[0].message;
    EXPECT_EQ(found[1].file, "Level 4.json");
    EXPECT_NE(found[1].message.find("a pushing field and no level's hint names it"), std::string::npos) << found[1].message;
}

TEST(LintWarnings, ABlackHoleNeedsAHintThatNamesItToo) {
    Game::GameLevelData hole;
    hole.blockData.push_back(Box(0, 0));
    hole.blackHoleData.emplace_back();
    // The copy is taken before the hint is added, so the first level has the hole but no hint.
    auto taught = hole;
    taught.blockData[0].showTutorialtext = true;
    taught.blockData[0].tutorialText = "A black hole puts the light out";
    auto found = Catalogue({hole, taught});
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].file, "Level 1.json");
    EXPECT_NE(found[0].message.find("a black hole before its hint in Level 2"), std::string::npos) << found[0].message;
}

TEST(LintWarnings, ALevelMuchWiderThanTallIsNamed) {
    struct Case {
        float width, height;
        bool warned;
    } cases[] = {{30, 4, true}, {8, 4, false}, {6, 12, false}};
    // Width over height is 7.5, 2 and 0.5 in the three cases, and only the first may warn.
    for (auto& c : cases) {
        Game::GameLevelData l;
        l.blockData.push_back(Box(0, 0, c.width, c.height));
        l.player = {0, c.height / 2};
        auto found = LintWarnings("", l, "Level 50.json", LintOptions{});
        EXPECT_EQ(found.size(), c.warned ? 1u : 0u) << c.width << " by " << c.height << ":\n" << Describe(found);
        // EXPECT_EQ does not stop the test, so an empty list must be ruled out before found[0] is
        // read.
        if (c.warned && !found.empty()) {
            EXPECT_NE(found[0].message.find("much wider than tall"), std::string::npos);
        }
    }
}

// A tap's window counts the frames in a row it may fall on with the script still
// winning, up to the cap; the start tap has none, a losing script no windows.
TEST(LintWarnings, TapWindowsCountFramesThatStillWin) {
    std::string level = Read(SolverTests::Fixture("steps.json"));
    auto best = Search(level, "steps", [] {
        SearchBounds b;
        b.maxSeconds = 300;
        b.workers = 4;
        return b;
    }());
    ASSERT_TRUE(best.found) << best.error;
    auto windows = TapWindows(level, "steps", best.script, 3);
    ASSERT_EQ(windows.size(), best.script.taps.size());
    EXPECT_EQ(windows[0], -1);
    for (size_t i = 1; i < windows.size(); ++i) {
        // The script wins with the tap on its own frame, so a window is at least 1. The cap passed
        // above, 3, is the most it can be.
        EXPECT_GE(windows[i], 1) << "tap " << i;
        EXPECT_LE(windows[i], 3) << "tap " << i;
    }
    // A wide cap shows how far the hops can slide: a still level forgives a lot.
    auto wide = TapWindows(level, "steps", best.script, 12);
    for (size_t i = 1; i < wide.size(); ++i) EXPECT_GE(wide[i], windows[i]) << "tap " << i;

    TapScript losing;
    // The first tap only starts the level, which leaves one jump. The stairs take two, so this
    // script cannot win.
    losing.taps = {{10, true}, {40, false}};
    EXPECT_TRUE(TapWindows(level, "steps", losing, 3).empty());
}
