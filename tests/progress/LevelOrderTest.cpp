// Progress follows its levels by uid: a save written before saves named their
// level order (the fixture is one, made by playing Levels 1 to 3 of that build)
// keeps its wins when the catalogue is reordered, a level that leaves keeps its
// result aside until it comes back, and a matched save is stamped with its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/DataTestSupport.h"
#include "game/progress/Base64.h"

namespace Lumora::DataTests {
namespace {

using Data::GameDataBase;
using Data::PlayerData;
using Engine::Files;

// The order of the build that wrote the fixture (resources/Data/UnstampedSaveOrder.json).
std::vector<std::string> OrderOfUnstampedSaves() {
    std::ifstream in(LUMORA_SOURCE_RESOURCES "/Data/UnstampedSaveOrder.json");
    auto j = nlohmann::json::parse(in);
    return j["levels"].get<std::vector<std::string>>();
}

std::vector<std::string> Uids(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "lm-%03d", i);
        out.push_back(buf);
    }
    return out;
}

nlohmann::json Stored() {
    auto raw = Files::ReadAllText("userData.dat");
    EXPECT_TRUE(raw);
    auto text = raw ? Data::Base64::Decode(*raw) : std::nullopt;
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

class LevelOrder : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        UseLevelCount(60);
        std::ifstream in(LUMORA_TEST_DIR "/progress/fixtures/save-before-uids/userData.dat", std::ios::binary);
        std::string save((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(save.empty());
        ASSERT_TRUE(Files::WriteAllText("userData.dat", save));
        GameDataBase::Reset();
    }
    PlayerData& P() { return GameDataBase::PlayerData(); }
};

TEST_F(LevelOrder, TheFixtureIsASaveOfTheBuildBeforeByIndexWithThreeWins) {
    // What the old build wrote, read as it was: by index, no order named.
    auto& p = P();
    EXPECT_TRUE(p.levelOrder.empty());
    EXPECT_EQ(p.GetLevelHighscore(0), (PlayerData::HighscoreData{60, 1}));
    EXPECT_EQ(p.GetLevelHighscore(1), (PlayerData::HighscoreData{120, 0}));
    EXPECT_EQ(p.GetLevelHighscore(2), (PlayerData::HighscoreData{90, 0}));
    EXPECT_EQ(p.unlockedLevelIdx(), 3);
}

TEST_F(LevelOrder, AReorderedCatalogueKeepsEveryWinOnItsLevelAndOpen) {
    // The first three levels move apart; level 10 comes first.
    std::vector<std::string> now = Uids(60);
    std::rotate(now.begin(), now.begin() + 9, now.begin() + 10); // lm-010 first, the rest shift by one
    std::swap(now[1], now[3]);                                     // lm-003 at 1, lm-001 at 3
    ASSERT_EQ(now[0], "lm-010");
    auto at = [&](const char* uid) { return static_cast<int>(std::find(now.begin(), now.end(), uid) - now.begin()); };

    auto& p = P();
    p.MatchLevelOrder(now, OrderOfUnstampedSaves());
    p.RefreshUnlockedLevel();
    EXPECT_EQ(p.GetLevelHighscore(at("lm-001")), (PlayerData::HighscoreData{60, 1}));
    EXPECT_EQ(p.GetLevelHighscore(at("lm-002")), (PlayerData::HighscoreData{120, 0}));
    EXPECT_EQ(p.GetLevelHighscore(at("lm-003")), (PlayerData::HighscoreData{90, 0}));
    EXPECT_FALSE(p.GetLevelHighscore(0)) << "the level now first was never won";
    for (const char* uid : {"lm-001", "lm-002", "lm-003"}) EXPECT_GE(p.unlockedLevelIdx(), at(uid)) << uid;
    EXPECT_EQ(p.selectedLevelIdx(), at("lm-004")) << "the level the player was about to play";
    EXPECT_GE(p.unlockedLevelIdx(), at("lm-004"));

    // The save names its order now; the next run reads it without moving anything.
    p.SaveData();
    EXPECT_EQ(Stored()["levelOrder"], nlohmann::json(now));
    GameDataBase::Reset();
    auto& again = P();
    again.MatchLevelOrder(now, OrderOfUnstampedSaves());
    EXPECT_EQ(again.GetLevelHighscore(at("lm-002")), (PlayerData::HighscoreData{120, 0}));
    EXPECT_EQ(again.levelHighscores.size(), 3u);
}

TEST_F(LevelOrder, ALevelThatLeavesKeepsItsResultUntilItComesBack) {
    std::vector<std::string> without = Uids(60);
    without.erase(without.begin() + 1); // lm-002 is gone
    auto& p = P();
    p.MatchLevelOrder(without, OrderOfUnstampedSaves());
    EXPECT_EQ(p.GetLevelHighscore(0), (PlayerData::HighscoreData{60, 1}));
    EXPECT_EQ(p.GetLevelHighscore(1), (PlayerData::HighscoreData{90, 0})) << "lm-003 moved up";
    EXPECT_EQ(p.levelHighscores.size(), 2u);
    p.SaveData();
    EXPECT_EQ(Stored()["highscoresElsewhere"]["lm-002"]["score"], 120);

    GameDataBase::Reset();
    auto& back = P();
    std::vector<std::string> all = Uids(60);
    back.MatchLevelOrder(all, OrderOfUnstampedSaves());
    EXPECT_EQ(back.GetLevelHighscore(1), (PlayerData::HighscoreData{120, 0})) << "lm-002 is back with its win";
    EXPECT_EQ(back.GetLevelHighscore(2), (PlayerData::HighscoreData{90, 0}));
    EXPECT_TRUE(back.highscoresElsewhere.empty());
}

TEST_F(LevelOrder, TheSameOrderMovesNothingAndAnUnknownOneKeepsIndices) {
    auto& p = P();
    p.MatchLevelOrder(Uids(60), OrderOfUnstampedSaves());
    EXPECT_EQ(p.GetLevelHighscore(1), (PlayerData::HighscoreData{120, 0}));
    EXPECT_EQ(p.levelOrder, Uids(60)) << "stamped";

    // No order known for an unstamped save (the asset missing): indices stand.
    GameDataBase::Reset();
    auto& q = P();
    std::vector<std::string> other = Uids(60);
    std::reverse(other.begin(), other.end());
    q.MatchLevelOrder(other, {});
    EXPECT_EQ(q.GetLevelHighscore(0), (PlayerData::HighscoreData{60, 1}));
    EXPECT_EQ(q.levelOrder, other);
}

} // namespace
} // namespace Lumora::DataTests
