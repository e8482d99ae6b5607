// Save files a careless user or a failing disk produces: oversized, garbage
// backups, leftovers of killed writes, absurd numbers, a data folder that cannot
// be written. Nothing is lost, nothing overflows, and the player is told once.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/progress/Base64.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"

namespace Lumora::DataTests {
namespace {

using Data::FileManager;
using Data::GameDataBase;
using Data::PlayerData;
using Engine::Files;
using Engine::LogCapture;
namespace Base64 = Data::Base64;

class SaveRobustness : public DataTest {
protected:
    static std::string Encoded(const std::string& json) { return Base64::Encode(json); }
    // Writes raw bytes straight into the data folder, as a crash or a user would.
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dataDir / name, std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) { return *Files::ReadFile(dataDir / name); }
    // The one file set aside under `name`, byte for byte.
    std::string Aside(const std::string& name) {
        auto files = DataFiles(name + ".bad-");
        EXPECT_EQ(files.size(), 1u) << name;
        return files.empty() ? std::string() : Get(files[0]);
    }
};

TEST_F(SaveRobustness, AGarbageBackupIsSetAsideBeforeTheNextSaveReplacesIt) {
    Put("userData.dat", Encoded(R"({"levelHighscores": {"0": {"score": 90, "stars": 2}}})"));
    const std::string garbage = "\x01\x02 not a save \xff";
    Put("userData.dat.bak", garbage);
    auto& pd = GameDataBase::PlayerData();
    EXPECT_EQ(pd.GetLevelHighscore(0)->score, 90);
    pd.SetHighscore(1, 50, 1);
    ASSERT_TRUE(pd.SaveData());
    EXPECT_EQ(Aside("userData.dat.bak"), garbage);
    EXPECT_EQ(Get("userData.dat.bak"), Encoded(R"({"levelHighscores": {"0": {"score": 90, "stars": 2}}})"))
        << "the last good main file is the new backup";
}

TEST_F(SaveRobustness, ASaveOverOneMegabyteIsRefusedAsCorruptAndKeptAside) {
    // A valid record, 10 MB of it: reading it once took half a minute.
    UseLevelCount(5);
    std::string json = R"({"completionPercentages": {)";
    for (int i = 1; i <= 700000; ++i) json += (i > 1 ? "," : "") + ("\"" + std::to_string(i) + "\": 40");
    json += "}, \"values\": {\"SelectedLevelIdx\": 3}}";
    const std::string huge = Encoded(json);
    ASSERT_GT(huge.size(), 10u << 20);
    Put("userData.dat", huge);
    Put("userData.dat.bak", Encoded(R"({"values": {"SelectedLevelIdx": 2}})"));
    LogCapture log;
    auto start = std::chrono::steady_clock::now();
    auto& pd = GameDataBase::PlayerData();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_EQ(pd.selectedLevelIdx(), 2) << "started from the backup";
    EXPECT_EQ(Aside("userData.dat"), huge);
    bool told = false;
    for (auto& l : log.Lines()) told |= l.text.find("more than a save file may hold") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(SaveRobustness, WritingALargeSaveIsLinearInItsSize) {
    // Wall-clock on a shared machine: the disk's own latency is added noise, so
    // take the best of several runs and compare sizes far enough apart that
    // linear (16x) and quadratic (256x) cannot be confused.
    auto secondsToSave = [&](int entries) {
        GameDataBase::Reset();
        auto& pd = GameDataBase::PlayerData();
        for (int i = 1; i <= entries; ++i) pd.completionPercentages[i] = 40;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(pd.SaveData());
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    double small = secondsToSave(2000), large = secondsToSave(32000);
    EXPECT_LT(large, 64 * small + 0.05) << small << " s for 2000, " << large << " s for 32000";
}

TEST_F(SaveRobustness, StoredNumbersAreHeldToTheirRangesWhereTheyAreUsed) {
    UseLevelCount(12);
    Put("userData.dat", Encoded(R"({
        "values": {"SelectedLevelIdx": 2147483647, "UnlockedLevelIdx": -2147483648},
        "levelHighscores": {"0": {"score": -5, "stars": 99}, "1": {"score": 2147483647, "stars": -1}},
        "completionPercentages": {"3": 250, "4": -7},
        "boosterScores": {"MagicHat": {"mandatoryCharges": 2147483647, "regularCharges": 2147483647,
                                       "isUnlocked": true}}})"));
    auto& pd = GameDataBase::PlayerData();
    EXPECT_EQ(pd.selectedLevelIdx(), 11) << "the last level, so its number (index + 1) fits";
    EXPECT_EQ(pd.unlockedLevelIdx(), 0);
    EXPECT_EQ(pd.GetLevelHighscore(0)->stars, 3);
    EXPECT_EQ(pd.GetLevelHighscore(0)->score, 0);
    EXPECT_EQ(pd.TotalStarsAllLevels(), 3);
    EXPECT_EQ(pd.GetCompletionPercentage(3), 100);
    EXPECT_EQ(pd.GetCompletionPercentage(4), 0);
    EXPECT_EQ(pd.GetTotalBoosterAmmount(BoosterType::MagicHat), 2 * PlayerData::kMaxCharges) << "no overflow";
    pd.AddMandatoryBoosterCharges(BoosterType::MagicHat, INT_MAX);
    EXPECT_EQ(pd.GetMandatoryBoosterAmmount(BoosterType::MagicHat), PlayerData::kMaxCharges);
    EXPECT_TRUE(pd.ConsumeBooster(BoosterType::MagicHat, 1));
}

TEST_F(SaveRobustness, LeftoverTemporaryFilesOfInterruptedWritesAreRemovedAtStartUp) {
    Put("userData.dat", Encoded("{}"));
    Put("userData.dat.tmp", "half a sa");
    Put("prefs.json.tmp", "{\"mus");
    fs::create_directories(dataDir / "folder.tmp");
    Put("notes.tmpl", "kept");
    auto removed = Files::RemoveLeftoverTemporaries();
    EXPECT_EQ(removed, (std::vector<std::string>{"prefs.json.tmp", "userData.dat.tmp"}));
    EXPECT_TRUE(fs::exists(dataDir / "userData.dat"));
    EXPECT_TRUE(fs::exists(dataDir / "folder.tmp")) << "only files are ours to remove";
    EXPECT_TRUE(fs::exists(dataDir / "notes.tmpl"));
}

TEST_F(SaveRobustness, AnUnwritableSaveIsToldOnceAndRetriedAtEverySavePoint) {
    // The data folder is a file: nothing can be written into it.
    fs::path blocked = TempDir("blocked") / "data";
    std::ofstream(blocked) << "in the way";
    Files::SetDataDir(blocked);
    int told = 0;
    int id = PlayerData::OnSaveFailed.Add([&] { ++told; });
    auto& pd = GameDataBase::PlayerData();
    pd.SetHighscore(0, 70, 2);
    pd.SaveQueued();
    EXPECT_FALSE(pd.SaveData());
    pd.SaveQueued();
    EXPECT_EQ(told, 1) << "once, not at every failed save";
    EXPECT_TRUE(pd.saveQueued) << "the record waits for the next save point";
    EXPECT_EQ(FileManager::LastProblem().file, "userData.dat");
    EXPECT_EQ(FileManager::LastProblem().folder, blocked.string());

    // The folder becomes writable: the next save point writes the progress.
    fs::remove(blocked);
    pd.SaveQueued();
    EXPECT_FALSE(pd.saveQueued);
    EXPECT_TRUE(FileManager::LastProblem().file.empty());
    GameDataBase::Reset();
    EXPECT_EQ(GameDataBase::PlayerData().GetLevelHighscore(0)->score, 70);

    // A later failure is told again.
    fs::remove_all(blocked);
    std::ofstream(blocked) << "in the way again";
    GameDataBase::PlayerData().SaveData();
    EXPECT_EQ(told, 2);
    PlayerData::OnSaveFailed.Remove(id);
}

TEST_F(SaveRobustness, ASaveFileThatIsAFolderIsSetAsideWithItsContents) {
    fs::create_directories(dataDir / "userData.dat" / "inside");
    auto& pd = GameDataBase::PlayerData();
    pd.SetHighscore(0, 10, 1);
    ASSERT_TRUE(pd.SaveData());
    auto aside = DataFiles("userData.dat.bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_directory(dataDir / aside[0] / "inside"));
    GameDataBase::Reset();
    EXPECT_EQ(GameDataBase::PlayerData().GetLevelHighscore(0)->score, 10);
}

} // namespace
} // namespace Lumora::DataTests
