// Level records: the JSON names and defaults designers rely on, and that a bad
// level text is reported instead of taking the game down.
#include <gtest/gtest.h>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/level/LevelData.h"

namespace Lumora::DataTests {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Quat;
using Engine::Vec2;
using Game::BlockData;
using Game::GameLevelData;
using Game::ParseGameLevelData;

// Records a failure and returns a default level, since an ASSERT macro can't be used where a value
// is returned; the caller's checks then run against defaults.
GameLevelData MustParse(const std::string& text) {
    auto level = ParseGameLevelData(text, "test level");
    if (!level) ADD_FAILURE() << "did not parse: " << text;
    return level.value_or(GameLevelData{});
}

// Missing, null and unknown members are normal input: the parse must succeed, and the empty log
// shows that it raises no message. The loop holds an empty block and one with nulls to the same
// expectations.
TEST(LevelRecord, MissingNullAndUnknownMembersGiveTheDefaults) {
    LogCapture log;
    auto level = MustParse(R"({
        "uid": "3f", "comment": "ignored",
        "blockData": [ {}, { "topSpikes": null, "polygonPoints": null, "name": null, "extra": [1, 2] } ],
        "wallData": [ {} ], "starData": null, "noReviveZonesData": [ {} ] })");
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(level.uid, "3f");
    EXPECT_EQ(level.version, 0);
    EXPECT_EQ(level.player, Vec2(0, 0));
    EXPECT_EQ(level.jumps1Star, 5);
    EXPECT_EQ(level.jumps2Star, 3);
    EXPECT_TRUE(level.starData.empty());

    ASSERT_EQ(level.blockData.size(), 2u);
    for (const BlockData& b : level.blockData) {
        EXPECT_FALSE(b.name.has_value());
        EXPECT_TRUE(b.mustBeListToWin);
        EXPECT_FALSE(b.isKinematic);
        EXPECT_EQ(b.shape, Game::ShapeType::Box);
        EXPECT_EQ(b.rotation, (Quat{0, 0, 0, 0})) << "a record without rotation keeps the all-zero quaternion";
        EXPECT_TRUE(b.polygonPoints.empty());
        for (auto* s : {&b.topSpikes, &b.botSpikes, &b.leftSpikes, &b.rightSpikes}) {
            EXPECT_FALSE(s->useSpikes);
            EXPECT_EQ(s->maxRange, 1.f);
            EXPECT_EQ(s->minRange, 0.f);
        }
        EXPECT_EQ(b.tutorialImage, Game::TutorialImages::None);
        EXPECT_EQ(b.tutorialEffect, Game::TutorialEffect::None);
        EXPECT_FALSE(b.doNotRevive);
    }
    // Comparing whole records also covers members the loop doesn't name. at(0) throws on an empty
    // list, so a dropped record fails the test instead of being read out of range.
    EXPECT_EQ(level.blockData[0], BlockData{});
    EXPECT_EQ(level.wallData.at(0), Game::WallData{});
    EXPECT_EQ(level.noReviveZonesData.at(0).mode, Game::ReviveZoneMode::SafeZone);
}

TEST(LevelRecord, EveryMemberIsReadAndWrittenUnderItsName) {
    // The fixture sets every member to a value other than its default, so a
    // misspelt or forgotten member on either side shows up as a difference.
    auto text = Engine::Files::ReadFile(FixturesDir() / "records" / "full_level.json");
    ASSERT_TRUE(text);
    auto level = MustParse(*text);

    // A round trip can't show two members or enum values swapped the same way in reading and
    // writing, so a few are pinned by value here.
    const BlockData& b = level.blockData.at(0);
    EXPECT_TRUE(b.showTutorialtext);
    EXPECT_EQ(b.tutorialImage, Game::TutorialImages::RightTap);
    EXPECT_EQ(b.tutorialEffect, Game::TutorialEffect::DoubleJump);
    EXPECT_EQ(b.pivotPos, Engine::Vec3(1, 2, 3));
    EXPECT_EQ(level.starData.size(), 5u) << "all star positions are kept; the level runtime uses three";
    EXPECT_EQ(level.noReviveZonesData.at(0).mode, Game::ReviveZoneMode::NoRevive);
    const Game::BlackHoleData& hole = level.blackHoleData.at(0);
    EXPECT_EQ(hole.radius, 1.25f);
    EXPECT_EQ(hole.pivotPos, Engine::Vec2(0, -2));
    EXPECT_EQ(hole.pivotRotateSpeed, -45.f);

    // Compared as parsed JSON, so member order, spacing and 1 against 1.0 make no difference,
    // while a member missing on either side does. The last check reads the written text again and
    // expects the same record.
    auto written = nlohmann::json::parse(Game::WriteGameLevelData(level));
    EXPECT_EQ(written, nlohmann::json::parse(*text));
    EXPECT_EQ(MustParse(written.dump()), level);
}

struct NameCase {
    const char* record;
    const char* nameMember; // JSON text of the member, or "" for none
    const char* expected;
};

TEST(LevelRecord, ObjectNamesFallBackPerRecordKind) {
    const NameCase cases[] = {
        {"blockData", "", "Block"},          {"blockData", R"("name": "",)", "Block"},
        {"blockData", R"("name": null,)", "Block"}, {"blockData", R"("name": "Box7",)", "Box7"},
        {"wallData", "", "Wall"},            {"wallData", R"("name": "",)", "Wall"},
        {"wallData", R"("name": "W",)", "W"},
        {"noReviveZonesData", "", "ReviveZone"}, {"noReviveZonesData", R"("name": "",)", ""},
        {"noReviveZonesData", R"("name": "Safe",)", "Safe"},
        {"blackHoleData", "", "BlackHole"},  {"blackHoleData", R"("name": "",)", "BlackHole"},
        {"blackHoleData", R"("name": "Maw",)", "Maw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.nameMember);
        // Builds a level with a single record, for example {"wallData": [ {"name": "W",
        // "position": {"x": 1}} ]}. The position member has to follow the comma that ends
        // nameMember, as JSON allows no trailing comma.
        auto level = MustParse(std::string("{\"") + c.record + "\": [ {" + c.nameMember + " \"position\": {\"x\": 1}} ]}");
        std::string got;
        // Only the list named by the row is filled, so the order of this chain doesn't matter. A
        // misspelt list name would be skipped as an unknown member and end in FAIL.
        if (!level.blockData.empty()) got = level.blockData[0].ObjectName();
        else if (!level.wallData.empty()) got = level.wallData[0].ObjectName();
        else if (!level.noReviveZonesData.empty()) got = level.noReviveZonesData[0].ObjectName();
        else if (!level.blackHoleData.empty()) got = level.blackHoleData[0].ObjectName();
        else FAIL() << "no record parsed";
        EXPECT_EQ(got, c.expected);
    }
}

// A turn by angle a about z has z = sin(a/2) and w = cos(a/2), so 0.70710678 in both means 90
// degrees. All zeros is no valid rotation, yet it is what a record without a rotation holds, so it
// has to read as 0 degrees.
TEST(LevelRecord, RotationAngleTreatsTheAllZeroQuaternionAsNoRotation) {
    struct Case {
        const char* rotation;
        float degrees;
    } cases[] = {
        {"", 0},
        {R"("rotation": {"x": 0, "y": 0, "z": 0, "w": 0},)", 0},
        {R"("rotation": {"x": 0, "y": 0, "z": 0, "w": 1},)", 0},
        {R"("rotation": {"x": 0, "y": 0, "z": 0.70710678, "w": 0.70710678},)", 90},
        {R"("rotation": {"x": 0, "y": 0, "z": -0.70710678, "w": 0.70710678},)", -90},
        {R"("rotation": {"z": 1, "w": 0},)", 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto level = MustParse(std::string(R"({"blockData": [ {)") + c.rotation + R"( "colorIdx": 1} ],
                                                "wallData": [ {)" + c.rotation + R"( "size": {"x": 1}} ]})");
        // A half turn may come out as 180 or -180, which is the same rotation, so magnitudes are
        // compared first and the sign is checked below for the other angles. Block and wall get
        // the same text and must agree on the sign in each case.
        EXPECT_NEAR(std::fabs(level.blockData.at(0).RotationZ()), std::fabs(c.degrees), 1e-3);
        EXPECT_NEAR(level.wallData.at(0).RotationZ(), level.blockData.at(0).RotationZ(), 1e-6);
        if (c.degrees != 180) {
            EXPECT_NEAR(level.blockData.at(0).RotationZ(), c.degrees, 1e-3);
        }
    }
}

// The rows fail at two stages. Broken syntax and 3e400, beyond a double's limit of about 1.8e308,
// are stopped by the JSON parser; the rest is valid JSON with a wrong type or range, such as 1e12,
// far above the largest 32-bit integer, 2147483647. Where a member is at fault the message gives
// its path, with indices from 0, so blockData[1] is the second block.
TEST(LevelRecord, ABadTextIsLoggedWithTheLevelNameAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"not json", "parse error"},
        {R"({"uid": "a", "blockData": [{"position": {"x": 1)", "parse error"},
        {"", "parse error"},
        {"null", "expected an object, found null"},
        {"[]", "expected an object, found array"},
        {R"({"jumps1Star": "five"})", "jumps1Star: expected an integer, found string"},
        {R"({"jumps1Star": 2.5})", "jumps1Star: expected an integer"},
        {R"({"jumps2Star": 1e12})", "jumps2Star: integer out of range"},
        {R"({"player": {"x": 0, "y": 3e400}})", "number overflow parsing '3e400'"},
        {R"({"blockData": [{}, {"shape": true}]})", "blockData[1].shape: expected an integer, found boolean"},
        {R"({"blockData": {}})", "blockData: expected a list, found object"},
        {R"({"player": [1, 2]})", "player: expected an object, found array"},
        {R"({"wallData": [{"size": {"x": "1"}}]})", "wallData[0].size.x: expected a number, found string"},
        {R"({"blockData": [{"topSpikes": {"useSpikes": 1}}]})", "blockData[0].topSpikes.useSpikes: expected true or false"},
        {R"({"noReviveZonesData": [{"name": 4}]})", "noReviveZonesData[0].name: expected a string, found number"},
        {R"({"starData": [{"x": 1}, 3]})", "starData[1]: expected an object, found number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each row keeps the count below to that row's messages: exactly one
        // line, so a bad text is neither silent nor reported twice.
        LogCapture log;
        EXPECT_FALSE(ParseGameLevelData(c.text, "GameLevels/Level 7").has_value());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("Could not read level GameLevels/Level 7: ")) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.why)) << log.Lines()[0].text;
    }
}

// Records are read and written through one member table each; a written record
// keeps the record's order, floats in their shortest form, a missing name as null
// and enumerations as integers, and reading it back gives the same record.
TEST(LevelRecord, WritingFollowsTheMemberTableAndReadsBack) {
    Game::WallData wall;
    wall.position = {1.1f, -2};
    wall.size = {3, 0.25f};
    wall.disableOnJump = true;
    // Compared character by character, so 1.1f must appear as 1.1 and not as 1.100000023841858,
    // which widening it to double would print. The untouched rotation is written in full, not left
    // out as a default.
    EXPECT_EQ(Game::ToJson(wall).dump(),
              R"({"name":null,"position":{"x":1.1,"y":-2.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":0.0},)"
              R"("size":{"x":3.0,"y":0.25},"disableOnJump":true})");

    GameLevelData level;
    level.uid = "u1";
    BlockData block;
    block.name = "B";
    block.shape = Game::ShapeType::Circle;
    block.circleRadius = 0.7f;
    block.topSpikes.useSpikes = true;
    block.explodePoints = {{0.1f, 0.2f}};
    level.blockData = {block};
    std::string text = Game::WriteGameLevelData(level);
    EXPECT_NE(text.find("\"shape\": 1"), std::string::npos) << text;
    GameLevelData back = MustParse(text);
    // Writing what was read must give the same text again, so loading and saving a written level
    // changes nothing.
    EXPECT_EQ(Game::WriteGameLevelData(back), text);
    ASSERT_EQ(back.blockData.size(), 1u);
    EXPECT_EQ(back.blockData[0].name, "B");
    EXPECT_FLOAT_EQ(back.blockData[0].circleRadius, 0.7f);
    EXPECT_TRUE(back.blockData[0].topSpikes.useSpikes);
    // A level without black holes is written as it was before they existed.
    EXPECT_EQ(text.find("blackHoleData"), std::string::npos) << text;
    // One black hole with nothing but defaults is enough to bring the list into the text: what
    // counts is whether the list is empty, not what its records hold. The level keeps its block,
    // so the last comparison covers both kinds.
    level.blackHoleData = {Game::BlackHoleData{}};
    text = Game::WriteGameLevelData(level);
    EXPECT_NE(text.find("\"blackHoleData\""), std::string::npos) << text;
    EXPECT_EQ(MustParse(text), level);
}

} // namespace
} // namespace Lumora::DataTests
