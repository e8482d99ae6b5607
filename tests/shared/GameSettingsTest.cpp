// Tuning values: the defaults a fresh asset starts with, members the asset
// lacks, and the design-time export.
#include <gtest/gtest.h>

#include <functional>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"

namespace Lumora::DataTests {
namespace {

using Data::GameSettings;
using Engine::Color;
using Engine::LogCapture;
using Engine::Vec2;

class Settings : public DataTest {};

TEST_F(Settings, AFreshAssetHasTheDocumentedDefaults) {
    // Built directly, without reading any asset, so these are the values that the tests below
    // expect wherever a member or the whole asset is lacking.
    GameSettings s;
    EXPECT_EQ(s.player.jumpPower, Vec2(7.2f, 18));
    EXPECT_EQ(s.player.gravityScale, 2.5f);
    EXPECT_EQ(s.block.circlePartitions, 32);
    EXPECT_EQ(s.block.pointsPlayerLightsUp, 30);
    EXPECT_EQ(s.block.pointsBlockLightsUp, 15);
    EXPECT_EQ(s.ingame.tutorialDoubleJumpTextOffset, Vec2(2, 2));
    for (auto t : {s.ingame.hapticFeedbackPlayerDead, s.ingame.hapticFeedbackCompleteLevel,
                   s.ingame.hapticFeedbackLightUpBlock, s.ingame.hapticFeedbackChangedSetting})
        EXPECT_EQ(t, UIFeedbackType::ImpactLight);
    EXPECT_EQ(s.cameraFocus.zPosition, -10.f);
    EXPECT_EQ(s.cameraFocus.zoomOutGameOverDuration, 1.f);
    EXPECT_EQ(s.cameraFocus.zoomOutWinDuration, 2.f);
    // Ease in and out from (0, 0) to (1, 1).
    EXPECT_FLOAT_EQ(s.cameraFocus.blendCurve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(s.cameraFocus.blendCurve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(s.cameraFocus.blendCurve.Evaluate(1), 1);
    // A straight line would also pass through 0, 0.5 and 1. Lying below the diagonal at 0.1 and
    // above it at 0.9 is what shows the slow start and slow end.
    EXPECT_LT(s.cameraFocus.blendCurve.Evaluate(0.1f), 0.1f);
    EXPECT_GT(s.cameraFocus.blendCurve.Evaluate(0.9f), 0.9f);
    EXPECT_EQ(s.level.safeColor, Color(0, 1, 0, 1));
    EXPECT_EQ(s.level.unsafeColor, Color(1, 0, 0, 1));
    EXPECT_TRUE(s.level.drawZonesHighlights);
    EXPECT_EQ(s.filePath, "Assets/_Game/Resources/GameSettings.txt");
}

TEST_F(Settings, MembersTheAssetLacksKeepTheirDefaults) {
    // The asset comes from the fixture. Its gravityScale of 3.5 and its switched-off highlights
    // differ from the defaults of 2.5 and true, which proves it was read; the other values checked
    // here equal the defaults.
    ASSERT_NE(GameSettings::Instance(), nullptr);
    EXPECT_EQ(GameSettings::Player().gravityScale, 3.5f);
    EXPECT_EQ(GameSettings::Player().jumpPower, Vec2(7.2f, 18));
    EXPECT_FALSE(GameSettings::Level().drawZonesHighlights);
    EXPECT_EQ(GameSettings::Level().safeColor, Color(0, 1, 0, 1));
    EXPECT_EQ(GameSettings::Block(), GameSettings::BlockSettings{});
    EXPECT_EQ(GameSettings::CameraFocus(), GameSettings::CameraFocusSettings{});
    // Comparing addresses shows that the accessor hands out the loaded instance's own section, not
    // a copy or a separate set of defaults.
    EXPECT_EQ(&GameSettings::InGame(), &GameSettings::Instance()->ingame);
}

// Instance gives null in each case, yet the section accessors must still be usable. A single
// member of the wrong type discards the whole asset instead of leaving it half read.
TEST_F(Settings, WithoutAUsableAssetTheAccessorsGiveDefaults) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no asset at all
        const char* logged;
    } cases[] = {
        {"no asset", nullptr, nullptr},
        {"not JSON", "{ player: ", "Data asset GameSettings is not valid JSON"},
        {"wrong type", R"({"player": {"gravityScale": "heavy"}})",
         "Data asset GameSettings could not be read: player.gravityScale: expected a number, found string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case or the fixture loaded, so that the asset is looked up again
        // under the root set below.
        ResetSingletons();
        auto root = TempDir("res");
        if (c.file) {
            ASSERT_TRUE(Engine::Files::WriteFileAtomic(root / "GameSettings.json", c.file));
        }
        Engine::Resources::SetRoot(root);
        // Capturing must begin before the first access, because that is when the asset is read and
        // its error logged.
        LogCapture log;
        EXPECT_EQ(GameSettings::Instance(), nullptr);
        EXPECT_EQ(GameSettings::Player().gravityScale, 2.5f);
        EXPECT_EQ(GameSettings::Block().circlePartitions, 32);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged));
        }
    }
}

TEST_F(Settings, SaveWritesFourSectionsAndLoadLeavesTheLevelSectionAlone) {
    auto project = TempDir("project");
    GameSettings edited;
    edited.player.jumpPower = {6.5f, 21};
    edited.block.circlePartitions = 48;
    edited.ingame.tutorialDoubleJumpText = "Tap again!";
    // None is stored as the number -1, which is checked in the written text below.
    edited.ingame.hapticFeedbackPlayerDead = UIFeedbackType::None;
    // An extra key shows that the curve's list of keys survives the round trip, not just its
    // default shape.
    edited.cameraFocus.blendCurve.keys.push_back({2, 0.5f, 1, -1});
    // Changed only to show that it is left out: it must appear neither in the file nor in the
    // settings loaded from it.
    edited.level.safeColor = {0, 0, 1, 1};
    ASSERT_TRUE(edited.Save(project));

    auto path = project / "Assets/_Game/Resources/GameSettings.txt";
    auto text = Engine::Files::ReadFile(path);
    ASSERT_TRUE(text);
    auto json = nlohmann::json::parse(*text);
    EXPECT_TRUE(json.contains("block") && json.contains("ingame") && json.contains("player") &&
                json.contains("cameraFocus"));
    EXPECT_FALSE(json.contains("level"));
    // Compared as parsed values, so spacing and the order of members do not matter, and 21 equals
    // 21.0.
    EXPECT_EQ(json["player"]["jumpPower"], nlohmann::json::parse(R"({"x": 6.5, "y": 21})"));
    EXPECT_EQ(json["ingame"]["hapticFeedbackPlayerDead"], -1);
    EXPECT_NE(text->find("\n  "), std::string::npos) << "indented";

    GameSettings other;
    // A value that is neither the default nor in the file. It must survive Load, whereas a Load
    // that reset the level section would turn it back to red.
    other.level.unsafeColor = {1, 1, 0, 1};
    ASSERT_TRUE(other.Load(project));
    EXPECT_EQ(other.player, edited.player);
    EXPECT_EQ(other.block, edited.block);
    EXPECT_EQ(other.ingame, edited.ingame);
    EXPECT_EQ(other.cameraFocus, edited.cameraFocus);
    EXPECT_EQ(other.level.safeColor, Color(0, 1, 0, 1));
    EXPECT_EQ(other.level.unsafeColor, Color(1, 1, 0, 1));
}

TEST_F(Settings, LoadJsonReplacesSectionsAndRejectsABadText) {
    GameSettings s;
    // Both values differ from their defaults, so the reset shows: gravityScale goes from 9 to 2.5
    // and uvScale from 4 to 0.25, although the text names neither.
    s.player.gravityScale = 9;
    s.block.uvScale = 4;
    // A section the text lacks comes back as its defaults, as the parsed record has them.
    ASSERT_TRUE(s.LoadJson(R"({"player": {"killPlayerY": 12}})"));
    EXPECT_EQ(s.player.killPlayerY, 12.f);
    EXPECT_EQ(s.player.gravityScale, 2.5f);
    EXPECT_EQ(s.block.uvScale, 0.25f);

    // Set again because the successful load reset it. Each bad text must leave the object
    // untouched; 2.5 here would mean that sections were replaced before the text proved readable.
    s.player.gravityScale = 9;
    // A number past what a double holds once escaped the reader as another exception.
    for (const char* bad : {"{ nope", R"({"block": {"circlePartitions": "many"}})", "[]", R"({"player": {"killPlayerY": 1e400}})"}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_FALSE(s.LoadJson(bad));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Could not read the settings export: "));
        EXPECT_EQ(s.player.gravityScale, 9.f);
    }

    LogCapture log;
    // A missing file also fails with false and an error, but under a different message from that
    // of unreadable text.
    EXPECT_FALSE(s.Load(TempDir("empty-project")));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Could not read settings file "));
}

// Every member name of `want`, recursively, is in `got` and the other way round.
void ExpectSameMembers(const nlohmann::json& want, const nlohmann::json& got, const std::string& at) {
    // Only objects are compared by name. Numbers, strings and arrays end the descent, so neither
    // values nor the contents of lists such as curve keys are checked.
    if (!want.is_object()) return;
    // A failed ASSERT returns from this call only, so the callers further up go on to compare
    // their remaining members.
    ASSERT_TRUE(got.is_object()) << at;
    for (auto& [k, v] : want.items()) {
        ASSERT_TRUE(got.contains(k)) << "missing " << at << k;
        // `at` grows into the path shown on failure: inside the player section it is "player.",
        // which gives "missing player.gravityScale".
        ExpectSameMembers(v, got[k], at + k + ".");
    }
    // The way back needs no recursion, since shared members were already descended into above; it
    // finds names the settings do not have, such as misspelt ones.
    for (auto& [k, v] : got.items()) EXPECT_TRUE(want.contains(k)) << "unknown " << at << k;
}

TEST_F(Settings, TheShippedAssetListsEveryMemberAndReads) {
    // The resources in the source tree, not the fixture's asset, so a member added to GameSettings
    // must be added to the JSON there as well.
    fs::path shipped = fs::path(LUMORA_SOURCE_RESOURCES);
    auto text = Engine::Files::ReadFile(shipped / "GameSettings.json");
    ASSERT_TRUE(text) << "resources/GameSettings.json";
    auto json = nlohmann::json::parse(*text);
    // The defaults serve as the list of expected names. Going through text gives a plain
    // nlohmann::json, the type the helper takes.
    ExpectSameMembers(nlohmann::json::parse(ToJson(GameSettings{}).dump()), json, "");

    // The root must point at the shipped files before either Instance call below.
    Engine::Resources::SetRoot(shipped);
    LogCapture log;
    EXPECT_NE(GameSettings::Instance(), nullptr);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, ""));
    auto* levels = Data::GameLevelAssets::Instance();
    EXPECT_NE(levels, nullptr);
}

} // namespace
} // namespace Lumora::DataTests
