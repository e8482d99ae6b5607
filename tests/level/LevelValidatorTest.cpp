// The level validator: hostile level texts (the values that used to crash the
// physics engine or hang the game) are refused with the file and member path,
// while every shipped level passes untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/RobustnessSupport.h"
#include "engine/io/Files.h"
#include "game/level/LevelValidator.h"

namespace Lumora::RobustnessTests {
namespace {

using Game::CheckLevelText;
using Game::LevelFinding;

// Joins n copies of the text, and gives an empty string when n is zero or less. The black hole
// case uses 64 copies of "{}," and one closing "{}" to make 65 entries, one more than the limit.
std::string Repeat(const char* text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Runs each text through the checker and compares its first error with the row. An empty path
// stands for an error that belongs to no single member, such as a parse error or the corner total.
// The sizes cover both kinds of excess: 3.4e38 still fits a float and is refused by the range,
// while 1e39 does not fit one at all.
TEST(LevelValidator, RefusesEachHostileValueAtItsMemberPath) {
    struct Case {
        const char* what;
        // A std::string, not a char pointer, because two rows hold a NUL byte. Those rows also
        // pass their length, as the text would otherwise end at the NUL: 17 characters of JSON,
        // the NUL and 5 of junk make 23, and in the other row 10 before the NUL and 3 after it
        // make 14.
        std::string text;
        const char* path;    // member path of the first error
        const char* message; // part of its message
    } cases[] = {
        {"a wall of size 1e30", R"({"wallData":[{"size":{"x":1e30,"y":1}}]})", "wallData[0].size.x", "out of range"},
        {"a start point at 3.4e38", R"({"player":{"x":0,"y":3.4e38}})", "player.y", "out of range"},
        {"a number past float", R"({"blockData":[{"position":{"x":1e39}}]})", "blockData[0].position.x",
         "out of range"},
        {"a negative box", R"({"blockData":[{},{"boxSize":{"x":-4,"y":1}}]})", "blockData[1].boxSize.x",
         "out of range"},
        {"a hair-thin box", R"({"blockData":[{"boxSize":{"x":4,"y":0.0001}}]})", "blockData[0].boxSize.y",
         "too small"},
        {"a huge circle", R"({"blockData":[{"shape":1,"circleRadius":1e20}]})", "blockData[0].circleRadius",
         "out of range"},
        {"a polygon of 1,000 corners", PolygonLevel(1000), "blockData[0].polygonPoints", "1000 points, at most 256"},
        {"a polygon of 100,000 corners", PolygonLevel(100000), "blockData[0].polygonPoints", "100000 points"},
        {"a burst box of 100,000 points", BurstLevel(100000), "blockData[0].explodePoints", "at most 32"},
        {"too many blocks", BoxesLevel(2001, false), "blockData", "2001 entries, at most 2000"},
        {"too many corners in all", PolygonsLevel(40, 250), "", "corners together"},
        {"a speed of light", R"({"blockData":[{"useMove":true,"direction":{"x":3e8,"y":0}}]})",
         "blockData[0].direction.x", "out of range"},
        {"a spin past reason", R"({"blockData":[{"useRotation":true,"rotateSpeed":-1e9}]})",
         "blockData[0].rotateSpeed", "out of range"},
        {"an unknown shape", R"({"blockData":[{"shape":7}]})", "blockData[0].shape", "unknown value 7"},
        {"an unknown zone mode", R"({"noReviveZonesData":[{"mode":-1}]})", "noReviveZonesData[0].mode",
         "unknown value -1"},
        {"a zone corner far out", R"({"noReviveZonesData":[{"positions":[{"x":0,"y":0},{"x":5e5,"y":1}]}]})",
         "noReviveZonesData[0].positions[1].x", "out of range"},
        {"a spike fraction of 1e30", R"({"blockData":[{"topSpikes":{"useSpikes":true,"maxRange":1e30}}]})",
         "blockData[0].topSpikes.maxRange", "out of range"},
        {"a rotation of 1e20", R"({"wallData":[{"size":{"x":1,"y":1},"rotation":{"x":0,"y":0,"z":1e20,"w":1}}]})",
         "wallData[0].rotation.z", "out of range"},
        {"a black hole of no size", R"({"blackHoleData":[{"radius":0}]})", "blackHoleData[0].radius", "too small"},
        {"a black hole far out", R"({"blackHoleData":[{},{"position":{"x":2e4,"y":0}}]})",
         "blackHoleData[1].position.x", "out of range"},
        {"a black hole spun past reason", R"({"blackHoleData":[{"pivotPos":{"x":1,"y":0},"pivotRotateSpeed":1e6}]})",
         "blackHoleData[0].pivotRotateSpeed", "out of range"},
        {"a black hole of negative radius", R"({"blackHoleData":[{"radius":-1}]})", "blackHoleData[0].radius",
         "out of range"},
        {"too many black holes", "{\"blackHoleData\":[" + Repeat("{},", 64) + "{}]}", "blackHoleData",
         "65 entries, at most 64"},
        {"type confusion", R"({"blockData":[{"boxSize":"big"}]})", "blockData[0].boxSize", "expected an object"},
        {"not JSON", "{\"blockData\": [", "", "parse error"},
        {"bad UTF-8", "{\"uid\": \"\xff\xfe\"}", "", "UTF-8"},
        // Not JSON, though a lenient reader takes them: a comment, and junk after
        // a NUL byte, which the parser alone reads as the end of the text.
        {"a line comment", "{\"blockData\": [] // the one block comes later\n}", "", "parse error"},
        {"a block comment", "/* level 1 */ {\"blockData\": []}", "", "parse error"},
        {"junk after a NUL", std::string("{\"blockData\": []}\0 junk", 23), "", "NUL byte at offset 17"},
        {"a NUL inside", std::string("{\"uid\": \"a\0b\"}", 14), "", "NUL byte at offset 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto check = CheckLevelText(c.text, "hostile.json");
        ASSERT_FALSE(check.Playable());
        // Warnings may stand before the first error, so they are skipped. The row names only that
        // first error, so a change in the order of the checks can fail a case even though the text
        // is still refused.
        const LevelFinding* first = nullptr;
        for (const auto& f : check.findings)
            if (f.IsError()) {
                first = &f;
                break;
            }
        // A refused text has to come with an error that explains it; stopping here also keeps the
        // lines below from using a null pointer.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->file, "hostile.json");
        EXPECT_EQ(first->path, c.path);
        EXPECT_NE(first->message.find(c.message), std::string::npos) << first->message;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the summary begins with the file name.
        EXPECT_EQ(check.FirstError().rfind("hostile.json: ", 0), 0u) << check.FirstError();
    }
}

TEST(LevelValidator, AcceptsALeadingByteOrderMark) {
    // The three bytes are the UTF-8 byte order mark. The brace right after them is no hex digit,
    // so it ends the last escape and starts the JSON.
    auto check = CheckLevelText("\xEF\xBB\xBF{\"uid\": \"b0m\"}", "bom.json");
    ASSERT_TRUE(check.Playable()) << check.FirstError();
    // Shows that the text behind the mark was really read, not merely let through.
    EXPECT_EQ(check.level->uid, "b0m");
}

// The counterpart of the refusals above: the limits are inclusive. 256 corners and 32 burst points
// pass here, as do coordinates of exactly 10000 either way and a spin of -3600.
TEST(LevelValidator, AcceptsTheLimitsThemselvesAndTheTemplateDefaults) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty record", "{}"},
        {"defaults that keep the template's size", R"({"blockData":[{},{"shape":1},{"boxSize":{"x":0.1,"y":0.1}}],
            "wallData":[{}]})"},
        {"a polygon of 256 corners", PolygonLevel(256)},
        {"a burst box of 32 points", BurstLevel(32)},
        {"positions at the edge", R"({"player":{"x":-10000,"y":10000}})"},
        {"black holes, still and orbiting",
         R"({"blackHoleData":[{},{"radius":0.5,"pivotPos":{"x":0,"y":-2},"pivotRotateSpeed":-3600}]})"},
        {"spike fractions outside 0 to 1 (clamped later)",
         R"({"blockData":[{"topSpikes":{"useSpikes":true,"minRange":-0.5,"maxRange":1.5}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto check = CheckLevelText(c.text, "fine.json");
        // Only errors make a text unplayable, so a case may carry warnings and still pass here.
        EXPECT_TRUE(check.Playable()) << check.FirstError();
    }
}

// Stricter than the test above: a single warning in a shipped level is a failure too. Each entry
// of the folder is read as a level, so a file of another kind placed there would be checked as
// one.
TEST(LevelValidator, EveryShippedLevelPassesWithoutFindings) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedLevelsDir())) {
        auto text = Engine::Files::ReadFile(entry.path());
        ASSERT_TRUE(text);
        auto check = CheckLevelText(*text, entry.path().filename().string());
        EXPECT_TRUE(check.Playable()) << check.FirstError();
        // Records a failure for each finding without stopping, so one run lists the findings of
        // all the levels.
        for (const auto& f : check.findings) ADD_FAILURE() << f.ToString();
        ++seen;
    }
    // An empty folder would skip the loop and pass, so a minimum count is required.
    EXPECT_GE(seen, 12);
}

// Blocks 0 and 1 share x from 1 to 2 and y from 0 to 0.5; blocks 2 and 3 meet at x = 22. Block 5
// is turned by 90 degrees and so reaches down to 1.2 - 2 = -0.8, across block 4; unturned it would
// end at 0.95, clear of block 4's top at 0.25. The bounding boxes of the two circles do overlap,
// so the pair passes only if the true distance is measured.
TEST(LevelValidator, ReportsBlocksThatOverlapAtTheStartAsWarnings) {
    // Two boxes sharing a corner region, one rotated box reaching into a third,
    // and two that only touch along an edge (not an overlap).
    auto check = CheckLevelText(R"({"blockData":[
        {"position":{"x":0,"y":0},"boxSize":{"x":4,"y":1}},
        {"position":{"x":3,"y":0.5},"boxSize":{"x":4,"y":1}},
        {"position":{"x":20,"y":0},"boxSize":{"x":4,"y":1}},
        {"position":{"x":24,"y":0},"boxSize":{"x":4,"y":1}},
        {"position":{"x":40,"y":0},"boxSize":{"x":4,"y":0.5}},
        {"position":{"x":40,"y":1.2},"boxSize":{"x":4,"y":0.5},"rotation":{"x":0,"y":0,"z":0.7071,"w":0.7071}},
        {"position":{"x":60,"y":0},"shape":1,"circleRadius":1},
        {"position":{"x":61.5,"y":1.5},"shape":1,"circleRadius":1}]})",
                                "overlap.json");
    ASSERT_TRUE(check.Playable()) << "overlaps are warnings";
    std::vector<std::string> seen;
    for (const auto& f : check.findings) {
        EXPECT_FALSE(f.IsError());
        seen.push_back(f.path + " " + f.message);
    }
    // Compares the whole list in order, so an extra finding, or a pair reported from both of its
    // blocks, fails as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"blockData[0] overlaps blockData[1] when the level starts",
                                              "blockData[4] overlaps blockData[5] when the level starts"}))
        << "circles 2.1 apart with radius 1 do not overlap; edge-to-edge boxes only touch";
}

// Every block in a pile overlaps every other, so n blocks give n(n - 1)/2 pairs: 45 for 10, 253
// for 23 and 276 for 24. The limit of 256 therefore falls between 23 and 24. A refused pile has no
// summary warning, as the error takes its place, which leaves 20.
TEST(LevelValidator, APileOfOverlappingBlocksIsRefusedQuickly) {
    struct Case {
        int blocks;
        bool playable;
        size_t warnings; // twenty pairs named, then one summary
    } cases[] = {{10, true, 20 + 1}, {23, true, 20 + 1}, {24, false, 20}, {2000, false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        auto start = std::chrono::steady_clock::now();
        // 2000 blocks is the most that the count limit lets through, so the last case is the
        // largest pile that reaches the overlap check. Building the text is part of the measured
        // time.
        auto check = CheckLevelText(BoxesLevel(c.blocks, true), "pile.json");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(check.Playable(), c.playable) << check.FirstError();
        size_t warnings = 0;
        for (const auto& f : check.findings) warnings += !f.IsError();
        EXPECT_EQ(warnings, c.warnings);
        if (!c.playable) {
            EXPECT_NE(check.FirstError().find("more than 256 pairs of blocks overlap"), std::string::npos);
        }
        // A wide bound, meant to catch a search that goes on through the 1,999,000 pairs of the
        // largest pile at great cost, not to measure speed.
        EXPECT_LT(seconds, 5.0);
    }
}

} // namespace
} // namespace Lumora::RobustnessTests
