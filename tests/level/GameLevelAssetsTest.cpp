// The level catalogue: keeping it in line with the level folder, and finding a
// level by uid.
#include <gtest/gtest.h>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"

namespace Lumora::DataTests {
namespace {

using Data::GameLevelAssets;
using Data::TextAsset;
using Engine::LogCapture;

// Turns the texts into plain strings that can be compared and printed. An empty entry becomes
// "(empty)" and is not skipped, so its place in the order is checked too.
std::vector<std::string> Paths(const std::vector<TextAsset>& list) {
    std::vector<std::string> out;
    for (auto& t : list) out.push_back(t ? t->path : "(empty)");
    return out;
}

// "" makes an empty entry.
std::vector<TextAsset> Catalogue(const std::vector<std::string>& paths) {
    std::vector<TextAsset> out;
    for (auto& p : paths) out.push_back(p.empty() ? nullptr : GameLevelAssets::LoadTextAsset(p));
    return out;
}

// Adds nothing to DataTest; it only gives these tests a suite name of their own.
class LevelCatalogue : public DataTest {};

TEST_F(LevelCatalogue, TheAssetListsItsPathsAndMissingTextsAreEmptyEntries) {
    // The capture has to exist before Instance(), because loading the asset is what reports the
    // missing text.
    LogCapture log;
    auto* assets = GameLevelAssets::Instance();
    ASSERT_NE(assets, nullptr);
    // OtherLevels/X lies outside the level folder and is still loaded. Only UpdateAllLevels below
    // compares the list with the folder.
    EXPECT_EQ(Paths(assets->allLevels),
              (std::vector<std::string>{"GameLevels/C", "OtherLevels/X", "GameLevels/A", "(empty)"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Level text not found: GameLevels/Gone"));
    EXPECT_NE(assets->allLevels[0]->text.find("\"c3\""), std::string::npos);

    // Folder holds A, B, C; X is not in it and the missing entry is dropped.
    assets->UpdateAllLevels();
    EXPECT_EQ(Paths(assets->allLevels), (std::vector<std::string>{"GameLevels/C", "GameLevels/A", "GameLevels/B"}));
    EXPECT_EQ(assets->LevelCount(), 3);
}

TEST_F(LevelCatalogue, UpdateKeepsTheHandMadeOrderAndAppendsNewTexts) {
    // The after lists are in the form Paths gives, without an extension. That is how the case with
    // C.json shows that both spellings end up as one entry.
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::string> before, after;
    } cases[] = {
        {"deleted leave, new go to the end", "GameLevels/",
         {"GameLevels/C", "OtherLevels/X", "GameLevels/A"}, {"GameLevels/C", "GameLevels/A", "GameLevels/B"}},
        {"a text listed twice stays at its first place", "GameLevels/",
         {"GameLevels/A", "GameLevels/C", "GameLevels/A"}, {"GameLevels/A", "GameLevels/C", "GameLevels/B"}},
        {"empty entries are removed", "GameLevels/",
         {"", "GameLevels/B", ""}, {"GameLevels/B", "GameLevels/A", "GameLevels/C"}},
        {"an empty catalogue takes the folder in its order", "GameLevels/", {}, {"GameLevels/A", "GameLevels/B", "GameLevels/C"}},
        {"an entry written with its extension is the same text", "GameLevels/",
         {"GameLevels/C.json", "GameLevels/A"}, {"GameLevels/C", "GameLevels/A", "GameLevels/B"}},
        {"another folder replaces the levels", "OtherLevels/",
         {"GameLevels/C", "OtherLevels/X", "GameLevels/A"}, {"OtherLevels/X"}},
        {"a folder that does not exist empties the catalogue", "NoSuchFolder/", {"GameLevels/A"}, {}},
    };
    auto* assets = GameLevelAssets::Instance();
    ASSERT_NE(assets, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // LevelsFolder is static and keeps its value from one pass to the next, so each case sets
        // it before refreshing.
        GameLevelAssets::LevelsFolder = c.folder;
        assets->allLevels = Catalogue(c.before);
        assets->UpdateAllLevels();
        EXPECT_EQ(Paths(assets->allLevels), c.after);
        assets->UpdateAllLevels();
        EXPECT_EQ(Paths(assets->allLevels), c.after) << "a second refresh changes nothing";
    }
}

TEST_F(LevelCatalogue, GetByUidFindsTheFirstMatchAndSkipsTextsThatDoNotParse) {
    GameLevelAssets assets;
    // The broken text stands before every possible match, so each search has to get past it. The
    // twin repeats the uid of GameLevels/B behind it, so a search that took the last match would
    // return the wrong path.
    auto broken = std::make_shared<const Engine::TextResource>(Engine::TextResource{"Broken", "GameLevels/Broken", "{ uid: "});
    auto twin = std::make_shared<const Engine::TextResource>(Engine::TextResource{"Twin", "GameLevels/Twin", R"({"uid": "b2"})"});
    assets.allLevels = {nullptr, broken, GameLevelAssets::LoadTextAsset("GameLevels/A"),
                        GameLevelAssets::LoadTextAsset("GameLevels/B"), twin};

    struct Case {
        const char* uid;
        const char* path; // nullptr: none
    } cases[] = {{"a1", "GameLevels/A"}, {"b2", "GameLevels/B"}, {"zz", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        // A new capture for each search makes the count below apply to that search alone: the
        // unreadable text is reported once every time, also when nothing is found.
        LogCapture log;
        auto found = assets.GetByUid(c.uid);
        if (c.path) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->path, c.path);
        } else {
            EXPECT_FALSE(found);
        }
        EXPECT_EQ(log.Count("Could not read level GameLevels/Broken: "), 1);
    }
}

TEST_F(LevelCatalogue, EachTextIsCheckedOnceAndItsCheckGoesWithIt) {
    // Each call makes a new resource with the same name and path, so two texts differ only in
    // their body and in being separate objects.
    auto text = [](const char* body) {
        return std::make_shared<const Engine::TextResource>(Engine::TextResource{"L", "GameLevels/L", body});
    };
    TextAsset level = text(R"({"uid": "x1", "blockData": [{"shape": 0, "boxSize": {"x": 2, "y": 1}}]})");
    auto first = GameLevelAssets::Checked(level);
    ASSERT_TRUE(first && first->Playable());
    EXPECT_EQ(first->level->uid, "x1");
    // Comparing the shared pointers compares addresses, so an equal result from a second parse
    // would not pass.
    EXPECT_EQ(GameLevelAssets::Checked(level), first) << "the second look reads nothing again";

    // The same path with another text (a replaced catalogue) is read anew.
    TextAsset edited = text(R"({"uid": "x2"})");
    EXPECT_EQ(GameLevelAssets::Checked(edited)->level->uid, "x2");

    // A text that is gone leaves nothing for a later one.
    std::weak_ptr<const Engine::TextResource> gone = level;
    // With the test's own references dropped, expired() proves that the remembered check does not
    // keep the text alive.
    first.reset();
    level.reset();
    ASSERT_TRUE(gone.expired());
    TextAsset later = text("{ not json");
    auto check = GameLevelAssets::Checked(later);
    // A text that cannot be read still yields a check, with no level in it and Playable() false. A
    // null check comes back only for a null text, as the last line shows.
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->level);
    EXPECT_FALSE(check->Playable());

    // A check made before the catalogue took the text is the one handed out.
    TextAsset file = text(R"({"uid": "from-file"})");
    // The check is made under a different name, my-level.json, and then tied to the text. Getting
    // the same pointer back shows that Checked did not make one of its own.
    auto made = std::make_shared<const Game::LevelCheck>(Game::CheckLevelText(file->text, "my-level.json"));
    GameLevelAssets::RememberCheck(file, made);
    EXPECT_EQ(GameLevelAssets::Checked(file), made);
    EXPECT_EQ(GameLevelAssets::Checked(nullptr), nullptr);
}

} // namespace
} // namespace Lumora::DataTests
