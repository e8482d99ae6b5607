// The player's progress record: defaults, level and highscore rules, boosters,
// the file form, and that a bad or interrupted save never costs progress.
#include <gtest/gtest.h>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/progress/Base64.h"

namespace Lumora::DataTests {
namespace {

using Data::FileManager;
using Data::GameDataBase;
using Data::PlayerData;
using Data::PlayerDataIntValues;
using Engine::Files;
using Engine::LogCapture;
using Engine::LogLevel;

// Reads the file itself rather than the record in memory, so a test sees what really reached the
// disk. A missing file and text that is not Base64 both give a null value; decoded text that is
// not JSON makes parse throw and fails the test.
nlohmann::json StoredJson(const std::string& name = "userData.dat") {
    auto raw = Files::ReadAllText(name);
    if (!raw) return nullptr;
    auto text = Data::Base64::Decode(*raw);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// Puts the JSON into the encoded form the loader expects, so a test can hand it a record that
// SaveData would not write. A failed ASSERT here leaves only this helper, not the calling test.
void WriteStored(const std::string& name, const std::string& json) {
    ASSERT_TRUE(Files::WriteAllText(name, FileManager::EncryptString(json)));
}

// Runs each test against a catalogue of ten levels, indices 0 to 9. The record is loaded when it
// is first asked for, so a test that prepares files must write them before its first P(). After
// Restart or Fresh use the reference they return, since an older one belongs to the dropped
// record.
class Progress : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        UseLevelCount(10);
    }
    PlayerData& P() { return GameDataBase::PlayerData(); }
    // Drops the record so the next access reads the file again, as a new run does.
    PlayerData& Restart() {
        GameDataBase::Reset();
        return GameDataBase::PlayerData();
    }
    // A new run on a fresh install.
    PlayerData& Fresh() {
        // The prefix covers the main file, its backup and the files set aside, so no case of a
        // loop can inherit data from the one before.
        for (auto& n : DataFiles("userData")) Files::Remove(n);
        return Restart();
    }
};

// Reading a switch or level index puts its default among the stored values without queuing a save.
// The five keys expected in the file are therefore exactly the five getters called here; reading
// one more value in this test would add a key.
TEST_F(Progress, AFreshInstallStartsFromDefaultsAndSavesOnlyTheKeysItRead) {
    EXPECT_TRUE(P().soundEnabled());
    EXPECT_TRUE(P().musicEnabled());
    EXPECT_FALSE(P().vibrateEnabled());
    EXPECT_EQ(P().selectedLevelIdx(), 0);
    EXPECT_EQ(P().unlockedLevelIdx(), 0);
    EXPECT_TRUE(P().levelHighscores.empty());
    EXPECT_EQ(P().game_OrthographicMin, 25.f);
    EXPECT_TRUE(P().autoZoomToShow);
    EXPECT_FALSE(P().saveQueued) << "reading a default is not a change";

    ASSERT_TRUE(P().SaveData());
    auto stored = StoredJson();
    EXPECT_EQ(stored["values"], nlohmann::json::parse(R"({"SoundEnabled": 1, "MusicEnabled": 1,
        "VibrateEnabled": 0, "SelectedLevelIdx": 0, "UnlockedLevelIdx": 0})"));
    EXPECT_TRUE(stored["levelHighscores"].is_null()) << "an untouched dictionary is written as null";
    EXPECT_TRUE(stored["boosterScores"].is_null());
    // These members belong to the current run only and must not reach the file.
    EXPECT_FALSE(stored.contains("starsCollectedInLevel"));
    EXPECT_FALSE(stored.contains("revivePosition"));
    EXPECT_FALSE(stored.contains("saveQueued"));
}

// Each switch is read again after the other one was changed, which would show two switches that
// share one stored value. The listener counts two changes, one for each setter call.
TEST_F(Progress, EachSwitchChangesOnlyItself) {
    int changes = 0;
    int id = P().OnValueChanged.Add([&] { ++changes; });
    P().vibrateEnabled(true);
    EXPECT_TRUE(P().musicEnabled());
    P().musicEnabled(false);
    EXPECT_TRUE(P().vibrateEnabled());
    EXPECT_TRUE(P().soundEnabled());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(P().saveQueued);
    P().OnValueChanged.Remove(id);
    // The event is raised once more after the listener was removed; the count staying at 2 shows
    // that Remove took effect.
    P().ValueWasUpdated();
    EXPECT_EQ(changes, 2);
    // Any stored value other than 1 reads as off.
    P().SetValue(PlayerDataIntValues::SoundEnabled, 2);
    EXPECT_FALSE(P().soundEnabled());
}

// Many values are set away from their defaults, such as 21 against 25 for the smallest zoom and
// 0.75 against 0.5 for the dampening, so a member left out of the file comes back visibly wrong.
// The fractions are exact in binary, which lets the floats be compared with EXPECT_EQ. A new
// stored member needs a line in both halves.
TEST_F(Progress, EveryStoredMemberSurvivesASaveAndANewRun) {
    auto& p = P();
    p.soundEnabled(false);
    p.ingamePoints(345);
    p.jumpCount(12);
    p.showControlsTutorial(false);
    p.selectedLevelIdx(6);
    p.SetHighscore(0, 120, 3);
    p.SetHighscore(7, 40, 1);
    p.SetCompletionPercentage(67, 9);
    p.SetBoosterUnlock(BoosterType::SpringShoes, true);
    p.AddMandatoryBoosterCharges(BoosterType::SpringShoes, 1);
    p.AddRegularBoosterCharges(BoosterType::SpringShoes, 2);
    p.SetBoosterPurchase(BoosterType::MetalBoots, true);
    p.game_OrthographicMax = 11.5f;
    p.game_OrthographicMin = 21;
    p.game_OrthographicZoomSpeed = 2.25f;
    p.game_OrthographicZoomChangeDirectionSpeed = 14;
    p.game_DampeningX = 0.75f;
    p.game_DampeningY = 0.125f;
    p.autoZoomToShow = false;
    p.wonLastGame = true;
    p.useStraightJumping = true;
    p.usePlayerCenterJumping = true;
    p.useJumpThroughWalls = true;
    p.starsCollectedInLevel = 2;
    p.revivePosition = {1, 2, 0};
    ASSERT_TRUE(p.SaveData());
    // A copy, not a reference, because Restart drops the record that p refers to.
    PlayerData before = p;

    auto stored = StoredJson();
    // Looks at the file's own key names and shapes. A round trip alone would still pass if writer
    // and reader changed together, while existing saves could no longer be read. Level indices are
    // strings here, as JSON object keys have to be.
    EXPECT_EQ(stored["levelHighscores"]["7"], nlohmann::json::parse(R"({"score": 40, "stars": 1})"));
    EXPECT_EQ(stored["completionPercentages"]["9"], 67);
    EXPECT_EQ(stored["boosterScores"]["SpringShoes"], nlohmann::json::parse(
        R"({"mandatoryCharges": 1, "regularCharges": 2, "isUnlocked": true, "isPurchased": false})"));
    EXPECT_EQ(stored["values"]["Ingame_Points"], 345);

    auto& q = Restart();
    EXPECT_EQ(q.values, before.values);
    EXPECT_EQ(q.levelHighscores, before.levelHighscores);
    EXPECT_EQ(q.completionPercentages, before.completionPercentages);
    EXPECT_EQ(q.boosterScores, before.boosterScores);
    EXPECT_EQ(q.game_OrthographicMax, before.game_OrthographicMax);
    EXPECT_EQ(q.game_OrthographicMin, before.game_OrthographicMin);
    EXPECT_EQ(q.game_OrthographicZoomSpeed, before.game_OrthographicZoomSpeed);
    EXPECT_EQ(q.game_OrthographicZoomChangeDirectionSpeed, before.game_OrthographicZoomChangeDirectionSpeed);
    EXPECT_EQ(q.game_DampeningX, before.game_DampeningX);
    EXPECT_EQ(q.game_DampeningY, before.game_DampeningY);
    EXPECT_EQ(q.autoZoomToShow, before.autoZoomToShow);
    EXPECT_EQ(q.wonLastGame, before.wonLastGame);
    EXPECT_EQ(q.useStraightJumping, before.useStraightJumping);
    EXPECT_EQ(q.usePlayerCenterJumping, before.usePlayerCenterJumping);
    EXPECT_EQ(q.useJumpThroughWalls, before.useJumpThroughWalls);
    EXPECT_EQ(q.starsCollectedInLevel, 0) << "not stored";
    EXPECT_EQ(q.revivePosition, Engine::Vec3()) << "not stored";
    EXPECT_FALSE(q.saveQueued);
}

// A dictionary that is null and one that is absent both come out empty. That wonLastGame is still
// read shows the record was loaded and not replaced by defaults, and the absent dampening keeps
// its 0.5.
TEST_F(Progress, NullOrMissingDictionariesReadAsEmpty) {
    WriteStored("userData.dat", R"({"values": null, "levelHighscores": null, "wonLastGame": true})");
    auto& p = P();
    EXPECT_TRUE(p.values.empty());
    EXPECT_TRUE(p.levelHighscores.empty());
    EXPECT_TRUE(p.boosterScores.empty());
    EXPECT_TRUE(p.wonLastGame);
    EXPECT_EQ(p.game_DampeningX, 0.5f);
}

// Selecting a level also unlocks up to it but never lowers the unlocked index: 6 and then 3 leaves
// 3 selected and 6 unlocked. With 5 levels, 7 is held to the last index, 4. With no levels the
// last index would be -1, and the result must still be 0.
TEST_F(Progress, LevelSettersClampIntoTheCatalogue) {
    struct Case {
        const char* what;
        int levels;
        std::function<void(PlayerData&)> act;
        int selected, unlocked;
    } cases[] = {
        {"past the end", 5, [](PlayerData& p) { p.selectedLevelIdx(7); }, 4, 4},
        {"below zero", 5, [](PlayerData& p) { p.selectedLevelIdx(-3); }, 0, 0},
        {"selecting back keeps the unlocked level", 10,
         [](PlayerData& p) { p.selectedLevelIdx(6); p.selectedLevelIdx(3); }, 3, 6},
        {"unlocking is clamped too", 10, [](PlayerData& p) { p.unlockedLevelIdx(40); }, 0, 9},
        {"one level: unlocking stores nothing", 1, [](PlayerData& p) { p.unlockedLevelIdx(5); }, 0, 0},
        {"no levels: index 0", 0, [](PlayerData& p) { p.selectedLevelIdx(3); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is set before the case acts, because the setters clamp against the catalogue
        // of that moment.
        UseLevelCount(c.levels);
        auto& p = Fresh();
        c.act(p);
        EXPECT_EQ(p.selectedLevelIdx(), c.selected);
        EXPECT_EQ(p.unlockedLevelIdx(), c.unlocked);
    }
}

// The refresh walks up from level 0 to the first level not won and selects it; the unlocked index
// is the higher of that and the highest win in the catalogue. Wins on 0, 1 and 3 therefore select
// 2 and leave 3 open. Without a win on level 0 it leaves both indices alone.
TEST_F(Progress, StartUpSelectsTheLevelAfterTheUnbrokenRunOfWins) {
    struct Case {
        const char* what;
        int levels;
        std::vector<int> won;
        int selected, unlocked;
    } cases[] = {
        {"won 0, 1 and 3: 2 is played next, 3 stays open", 10, {0, 1, 3}, 2, 3},
        {"nothing won changes nothing", 10, {}, 5, 7},
        {"level 0 not won changes nothing", 10, {1, 2}, 5, 7},
        {"all won selects the last", 3, {0, 1, 2}, 2, 2},
        {"a won level past the catalogue is ignored", 3, {0, 1, 2, 3, 4}, 2, 2},
        {"the run may lower a higher unlocked level", 10, {0}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseLevelCount(10);
        auto& p = Fresh();
        // Selecting 7 and then 5 leaves 5 selected and 7 unlocked, two different numbers that show
        // whether the refresh touched either. This happens with ten levels; the smaller catalogue
        // comes afterwards, so the stored indices may lie past its end.
        p.selectedLevelIdx(7);
        p.selectedLevelIdx(5);
        UseLevelCount(c.levels);
        for (int level : c.won) p.SetHighscore(level, 10, 0);
        p.RefreshUnlockedLevel();
        EXPECT_EQ(p.selectedLevelIdx(), c.selected);
        EXPECT_EQ(p.unlockedLevelIdx(), c.unlocked);
        // Only a run that starts with a win on level 0 makes the refresh save. The test looks just
        // at the first entry, so the lists of wins must stay in ascending order.
        if (!c.won.empty() && c.won[0] == 0) {
            EXPECT_FALSE(p.saveQueued) << "the refresh writes what it queued";
            EXPECT_EQ(StoredJson()["values"]["SelectedLevelIdx"], c.selected);
        }
    }
}

// Score and stars are judged separately: 80 points with 1 star against a stored 100 with 0 stars
// keeps the 100 and takes the star. The first result of a level counts as new in both, even 0
// points and 0 stars.
TEST_F(Progress, SetHighscoreKeepsTheBetterScoreAndStarsApart) {
    struct Case {
        std::optional<PlayerData::HighscoreData> stored;
        int score, stars;
        int wantScore, wantStars;
        bool newScore, newStars;
    } cases[] = {
        {std::nullopt, 80, 1, 80, 1, true, true},
        {std::nullopt, 0, 0, 0, 0, true, true},
        {PlayerData::HighscoreData{100, 0}, 80, 1, 100, 1, false, true},
        {PlayerData::HighscoreData{100, 2}, 120, 1, 120, 2, true, false},
        {PlayerData::HighscoreData{100, 2}, 100, 2, 100, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + "/" + std::to_string(c.stars));
        auto& p = Fresh();
        // The earlier result is put straight into the map, so the case does not depend on the
        // method it tests.
        if (c.stored) p.levelHighscores[4] = *c.stored;
        // Both flags start as the opposite of what is expected, so a flag that SetHighscore leaves
        // unwritten fails the check.
        bool newScore = !c.newScore, newStars = !c.newStars;
        p.SetHighscore(4, c.score, c.stars, newScore, newStars);
        EXPECT_EQ(p.GetLevelHighscore(4), (PlayerData::HighscoreData{c.wantScore, c.wantStars}));
        EXPECT_EQ(newScore, c.newScore);
        EXPECT_EQ(newStars, c.newStars);
        // Holds for the last case too, where nothing improved: a call queues a save whatever its
        // result.
        EXPECT_TRUE(p.saveQueued);
    }
}

// The highest score is the maximum over levels (90), while stars are summed: 2 + 1 + 3 = 6.
TEST_F(Progress, TotalsAndCompletionShares) {
    auto& p = P();
    EXPECT_EQ(p.GetHighestHighscore(), 0);
    EXPECT_EQ(p.TotalStarsAllLevels(), 0);
    EXPECT_FALSE(p.GetLevelHighscore(0).has_value());
    p.SetHighscore(0, 50, 2);
    p.SetHighscore(3, 90, 1);
    p.SetHighscore(5, 70, 3);
    EXPECT_EQ(p.GetHighestHighscore(), 90);
    EXPECT_EQ(p.TotalStarsAllLevels(), 6);

    EXPECT_EQ(p.GetCompletionPercentage(2), 0);
    // The shares are set one after another on the same level, and a lower one is ignored: 40, then
    // 30 stays at 40, then 70 replaces it.
    const std::pair<int, int> shares[] = {{40, 40}, {30, 40}, {70, 70}};
    for (auto [share, want] : shares) {
        p.SetCompletionPercentage(share, 2);
        EXPECT_EQ(p.GetCompletionPercentage(2), want);
    }
    EXPECT_EQ(p.GetCompletionPercentage(3), 0);
}

// Levels without a result get 10 points and 1 star, while level 4 keeps its own 500 and 3. The
// method saves by itself, so nothing is left queued and the file already lists all 30 levels.
TEST_F(Progress, UnlockingAllLevelsGivesOneStarWhereNoneAndSelectsTheLast) {
    UseLevelCount(30);
    auto& p = Restart();
    p.SetHighscore(4, 500, 3);
    p.UnlockAllLevels();
    EXPECT_EQ(p.selectedLevelIdx(), 29);
    EXPECT_EQ(p.unlockedLevelIdx(), 29);
    for (int level = 0; level < 30; ++level) {
        auto h = p.GetLevelHighscore(level);
        ASSERT_TRUE(h) << level;
        auto want = level == 4 ? PlayerData::HighscoreData{500, 3} : PlayerData::HighscoreData{10, 1};
        EXPECT_EQ(*h, want) << level;
    }
    EXPECT_FALSE(p.saveQueued);
    EXPECT_EQ(StoredJson()["levelHighscores"].size(), 30u);
}

// Regular charges are added or set only on an entry that exists; mandatory charges and a purchase
// create one. Each change is written without a call to SaveData, which is why the restart at the
// end finds the charges.
TEST_F(Progress, BoosterEntriesAreCreatedOnlyByTheirOwnOperationsAndSavedAtOnce) {
    auto& p = P();
    p.AddRegularBoosterCharges(BoosterType::MagicHat, 5);
    p.SetBoosterCharges(BoosterType::MagicHat, 5);
    EXPECT_TRUE(p.boosterScores.empty());
    EXPECT_FALSE(Files::Exists("userData.dat")) << "nothing changed, nothing written";

    p.AddMandatoryBoosterCharges(BoosterType::MagicHat, 2);
    EXPECT_FALSE(p.saveQueued);
    EXPECT_EQ(StoredJson()["boosterScores"]["MagicHat"]["mandatoryCharges"], 2);
    EXPECT_FALSE(p.IsBoosterAllowed(BoosterType::MagicHat)) << "charges alone do not unlock";

    // The purchase creates the entry, so the three regular charges that follow are kept. Being
    // purchased is enough to be allowed, although the booster is still not unlocked.
    p.SetBoosterPurchase(BoosterType::MetalBoots, true);
    p.AddRegularBoosterCharges(BoosterType::MetalBoots, 3);
    EXPECT_TRUE(p.IsBoosterPurchased(BoosterType::MetalBoots));
    EXPECT_FALSE(p.IsBoosterUnlocked(BoosterType::MetalBoots));
    EXPECT_TRUE(p.IsBoosterAllowed(BoosterType::MetalBoots));
    EXPECT_EQ(p.GetTotalBoosterAmmount(BoosterType::MetalBoots), 3);
    // Setting replaces the regular count rather than adding to it: 3 becomes 1.
    p.SetBoosterCharges(BoosterType::MetalBoots, 1);
    EXPECT_EQ(p.GetRegularBoosterAmmount(BoosterType::MetalBoots), 1);
    EXPECT_EQ(p.GetMandatoryBoosterAmmount(BoosterType::SpringShoes), 0);

    auto& q = Restart();
    EXPECT_EQ(q.GetMandatoryBoosterAmmount(BoosterType::MagicHat), 2);
    EXPECT_EQ(q.GetRegularBoosterAmmount(BoosterType::MetalBoots), 1);
}

// Mandatory charges pay if they cover the whole amount, otherwise regular ones if they do, and
// only then both together. With 1 mandatory and 3 regular, an amount of 2 comes wholly from the
// regular ones and leaves 1 and 1; with 1 and 1 it takes both. A refused call takes nothing, as
// when 3 are asked from a total of 2.
TEST_F(Progress, ConsumeBoosterTakesMandatoryChargesFirstAndNeverGoesNegative) {
    struct Case {
        const char* what;
        bool entry, unlocked, purchased;
        int mandatory, regular, amount;
        bool ok;
        int mandatoryAfter, regularAfter;
    } cases[] = {
        {"mandatory first", true, true, false, 1, 2, 1, true, 0, 2},
        {"then regular", true, true, false, 0, 2, 1, true, 0, 1},
        {"no charges", true, true, false, 0, 0, 1, false, 0, 0},
        {"neither unlocked nor purchased", true, false, false, 1, 2, 1, false, 1, 2},
        {"purchased only", true, false, true, 0, 1, 1, true, 0, 0},
        {"no entry", false, false, false, 0, 0, 1, false, 0, 0},
        {"more than the total", true, true, false, 1, 1, 3, false, 1, 1},
        {"regular covers what mandatory cannot", true, true, false, 1, 3, 2, true, 1, 1},
        {"neither covers it alone", true, true, false, 1, 1, 2, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& p = Fresh();
        // The braces fill the entry in the order mandatory, regular, unlocked, purchased; the
        // order of fields in Case is different.
        if (c.entry) p.boosterScores[BoosterType::MagicHat] = {c.mandatory, c.regular, c.unlocked, c.purchased};
        EXPECT_EQ(p.ConsumeBooster(BoosterType::MagicHat, c.amount), c.ok);
        EXPECT_EQ(p.GetMandatoryBoosterAmmount(BoosterType::MagicHat), c.mandatoryAfter);
        EXPECT_EQ(p.GetRegularBoosterAmmount(BoosterType::MagicHat), c.regularAfter);
        // Asking for a booster that has no entry must not create one.
        EXPECT_EQ(p.boosterScores.contains(BoosterType::MagicHat), c.entry);
    }
}

// ---- bad and interrupted files ----

// A record that stands for the last good save.
const char* kGoodRecord = R"({"values": {"SelectedLevelIdx": 3, "UnlockedLevelIdx": 3},
                              "levelHighscores": {"0": {"score": 70, "stars": 2}}})";

// The good record has level 3 selected and a win on level 0, neither of which a fresh record has,
// so a test can tell a loaded backup from defaults.
std::string ValidFileText() { return FileManager::EncryptString(kGoodRecord); }

// Each case breaks a different stage of loading. Base64 works in groups of four characters, so 41
// characters cannot be decoded, while 40 decode to 30 bytes of JSON that stops short and fails in
// the parser. Plain JSON contains characters outside the Base64 alphabet, and the list [1, 2, 3]
// parses but is no object.
TEST_F(Progress, ABadFileIsKeptAsideAndTheGameStartsFromTheBackupOrDefaults) {
    struct Case {
        const char* what;
        std::string content;
        const char* logged;
    } cases[] = {
        {"truncated mid-quartet", ValidFileText().substr(0, 41), "Could not decrypt: "},
        {"truncated on a quartet", ValidFileText().substr(0, 40), "Could not load userData.dat: parse error"},
        {"plain JSON, not Base64", kGoodRecord, "Could not decrypt: "},
        {"not a record", FileManager::EncryptString("[1, 2, 3]"), "Could not load userData.dat: expected an object"},
        {"empty", "", "Could not load userData.dat: the file is empty"},
    };
    for (bool withBackup : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withBackup ? " (with backup)" : " (no backup)"));
            Fresh();
            GameDataBase::Reset();
            if (withBackup) {
                ASSERT_TRUE(Files::WriteAllText("userData.dat.bak", ValidFileText()));
            }
            ASSERT_TRUE(Files::WriteAllText("userData.dat", c.content));

            // Capturing starts after the files are prepared, so the messages checked come from the
            // load in Restart.
            LogCapture log;
            auto& p = Restart();
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
            EXPECT_EQ(p.selectedLevelIdx(), withBackup ? 3 : 0);
            EXPECT_EQ(p.GetLevelHighscore(0).has_value(), withBackup);

            // The bad file is kept byte for byte under a new name.
            auto files = DataFiles("userData.dat.bad-");
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(Files::ReadAllText(files[0]), c.content);
            // The bad file is moved, not copied. That is why the save below has no earlier main
            // file to turn into a backup, and the backup exists afterwards only if the case began
            // with one.
            EXPECT_FALSE(Files::Exists("userData.dat"));

            // Saving writes a good file and leaves the kept one and the backup alone.
            p.SetHighscore(1, 5, 0);
            ASSERT_TRUE(p.SaveData());
            EXPECT_EQ(DataFiles("userData.dat.bad-"), files);
            EXPECT_EQ(Files::ReadAllText(files[0]), c.content);
            EXPECT_EQ(Files::Exists("userData.dat.bak"), withBackup);
            EXPECT_EQ(Restart().GetLevelHighscore(1), (PlayerData::HighscoreData{5, 0}));
        }
    }
}

// A save of a newer build, or one edited by hand: what this build does not know
// is kept and written back unchanged, an entry it cannot read falls back alone,
// and neither sets the file aside or rolls progress back to the backup.
TEST_F(Progress, ASaveWithEntriesThisBuildDoesNotKnowKeepsThemAndLosesNoWin) {
    // The backup differs from the main file on purpose, with level 1 selected and a score of 9, so
    // any fall back to it would show in the checks below.
    WriteStored("userData.dat.bak", R"({"values": {"SelectedLevelIdx": 1}, "levelHighscores": {"0": {"score": 9}}})");
    // Mixes two kinds of trouble: names this build does not know, which have to survive, and known
    // names with values of the wrong type or range, which fall back one by one.
    WriteStored("userData.dat", R"({
        "values": {"SelectedLevelIdx": 3, "UnlockedLevelIdx": 3, "Bogus": 7, "SoundEnabled": "yes"},
        "levelHighscores": {"0": {"score": 70, "stars": 2, "time": 41}, "1": {"score": 2147483648, "stars": 1},
                            "2": {"score": 12, "stars": "three"}, "abc": {"score": 1}, "5": [1]},
        "completionPercentages": {"4": 2.5, "6": 40},
        "boosterScores": {"RocketPack": {"regularCharges": 4}, "MagicHat": {"regularCharges": "many", "isUnlocked": true}},
        "seasonPass": {"tier": 4},
        "game_DampeningX": "soft", "wonLastGame": true})");
    LogCapture log;
    auto& p = P();
    EXPECT_EQ(log.Count("Could not"), 0) << "nothing is unreadable";
    EXPECT_TRUE(DataFiles("userData.dat.bad-").empty()) << "the file is not set aside";
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "from its backup"));

    EXPECT_EQ(p.selectedLevelIdx(), 3) << "the latest progress, not the backup's";
    EXPECT_EQ(p.GetLevelHighscore(0), (PlayerData::HighscoreData{70, 2}));
    // 2147483648 is one more than an int can hold. The score is held at the maximum instead of
    // dropping the entry, because losing the entry would lose the win.
    EXPECT_EQ(p.GetLevelHighscore(1), (PlayerData::HighscoreData{PlayerData::kMaxScore, 1})) << "held, still won";
    EXPECT_EQ(p.GetLevelHighscore(2), (PlayerData::HighscoreData{12, 0})) << "the bad field alone falls back";
    EXPECT_FALSE(p.GetLevelHighscore(5)) << "an entry that is no record is dropped";
    EXPECT_EQ(p.GetCompletionPercentage(4), 0);
    EXPECT_EQ(p.GetCompletionPercentage(6), 40);
    EXPECT_TRUE(p.soundEnabled()) << "a switch that cannot be read keeps its default";
    EXPECT_TRUE(p.IsBoosterUnlocked(BoosterType::MagicHat));
    EXPECT_EQ(p.GetRegularBoosterAmmount(BoosterType::MagicHat), 0);
    EXPECT_EQ(p.game_DampeningX, 0.5f);
    EXPECT_TRUE(p.wonLastGame);
    for (const char* where : {"values.SoundEnabled", "levelHighscores.2.stars", "levelHighscores.5",
                              "completionPercentages.4", "boosterScores.MagicHat.regularCharges", "game_DampeningX"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("Player data: ") + where + ": ")) << where;
    // The five are values.Bogus, the time in level 0, the level key abc, the booster RocketPack
    // and seasonPass. Entries with bad values are not counted among them; each has its own warning
    // above.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "kept 5 entries this build does not know"));

    // Written back: the unknown entries as they were, the bad ones replaced.
    p.SetHighscore(7, 5, 0);
    ASSERT_TRUE(p.SaveData());
    // The second pass looks at a file written by a record that was itself loaded from the first
    // save, so the unknown entries must survive loading as well as one write.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first save" : "saved again after a restart");
        auto stored = StoredJson();
        EXPECT_EQ(stored["values"]["Bogus"], 7);
        EXPECT_EQ(stored["boosterScores"]["RocketPack"], nlohmann::json::parse(R"({"regularCharges": 4})"));
        EXPECT_EQ(stored["levelHighscores"]["abc"], nlohmann::json::parse(R"({"score": 1})"));
        EXPECT_EQ(stored["levelHighscores"]["0"]["time"], 41);
        EXPECT_EQ(stored["levelHighscores"]["7"]["score"], 5);
        EXPECT_EQ(stored["seasonPass"], nlohmann::json::parse(R"({"tier": 4})"));
        // The key may be absent or hold a number; only the unreadable text must be gone.
        EXPECT_FALSE(stored["values"].contains("SoundEnabled") && stored["values"]["SoundEnabled"].is_string());
        EXPECT_TRUE(stored["game_DampeningX"].is_number());
        EXPECT_EQ(Restart().GetLevelHighscore(7), (PlayerData::HighscoreData{5, 0}));
        // Uses P() and not p, because the restart in the line above has replaced the record.
        ASSERT_TRUE(P().SaveData());
    }
}

// Neither text is Base64, one for its exclamation mark and the other for its space, so the decode
// error is logged once per file. The two prefixes do not overlap, which lets each kept file be
// counted by itself.
TEST_F(Progress, ABadBackupIsKeptAsideTooAndTheGameStartsFromDefaults) {
    ASSERT_TRUE(Files::WriteAllText("userData.dat", "garbage!"));
    ASSERT_TRUE(Files::WriteAllText("userData.dat.bak", "more garbage"));
    LogCapture log;
    auto& p = P();
    EXPECT_EQ(log.Count("Could not decrypt: "), 2);
    EXPECT_TRUE(p.levelHighscores.empty());
    EXPECT_EQ(DataFiles("userData.dat.bad-").size(), 1u);
    EXPECT_EQ(DataFiles("userData.dat.bak.bad-").size(), 1u);
}

// A missing main file counts as a fresh install only when there is no backup either. The warning
// is the sign that older progress may have been loaded.
TEST_F(Progress, AMissingFileWithABackupLoadsTheBackup) {
    ASSERT_TRUE(Files::WriteAllText("userData.dat.bak", ValidFileText()));
    LogCapture log;
    EXPECT_EQ(P().selectedLevelIdx(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Loaded userData.dat from its backup userData.dat.bak"));
}

// The backup is one save behind: the first save has no earlier file to keep, and the second keeps
// the one with score 10 while writing 20.
TEST_F(Progress, EachSaveKeepsThePreviousGoodFileAsBackup) {
    auto& p = P();
    p.SetHighscore(0, 10, 1);
    ASSERT_TRUE(p.SaveData());
    p.SetHighscore(0, 20, 2);
    ASSERT_TRUE(p.SaveData());
    EXPECT_EQ(StoredJson("userData.dat.bak")["levelHighscores"]["0"]["score"], 10);
    EXPECT_EQ(StoredJson()["levelHighscores"]["0"]["score"], 20);
}

// The save looks at the file on disk before making it the backup. Without that, the spoiled text
// would replace the last good backup, and only the new main file would be left to load.
TEST_F(Progress, AFileSpoiledDuringTheRunIsKeptNotOverwrittenNorBackedUp) {
    auto& p = P();
    p.SetHighscore(0, 10, 1);
    ASSERT_TRUE(p.SaveData());
    // Taken while the file holds score 10; the next save turns this very text into the backup,
    // which is compared byte for byte at the end.
    auto goodText = Files::ReadAllText("userData.dat");
    p.SetHighscore(0, 20, 1);
    ASSERT_TRUE(p.SaveData()); // .bak now holds score 10
    ASSERT_TRUE(Files::WriteAllText("userData.dat", "spoiled"));

    LogCapture log;
    p.SetHighscore(0, 30, 1);
    ASSERT_TRUE(p.SaveData());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not decrypt: "));
    auto kept = DataFiles("userData.dat.bad-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Files::ReadAllText(kept[0]), "spoiled");
    EXPECT_EQ(Files::ReadAllText("userData.dat.bak"), goodText);
    // The record in memory was never affected by the spoiled file, so the new save carries the
    // full progress.
    EXPECT_EQ(StoredJson()["levelHighscores"]["0"]["score"], 30);
}

TEST_F(Progress, ACrashBetweenWriteAndRenameLeavesTheOldFileAndKeepsTheSaveQueued) {
    auto& p = P();
    p.selectedLevelIdx(2);
    p.SaveQueued();
    EXPECT_FALSE(p.saveQueued);
    // No save comes between the two selections, so only 5 is written and the backup holds 2, never
    // 4.
    p.selectedLevelIdx(4);
    p.selectedLevelIdx(5);
    p.SaveQueued(); // selected 5 on disk, selected 2 in the backup

    p.selectedLevelIdx(8);
    // From here a write stops before the new file takes the place of the old one, as if the
    // process had ended at that point.
    Files::SimulateCrashBeforeRename(true);
    p.SaveQueued();
    EXPECT_TRUE(p.saveQueued) << "the failed write stays queued";
    Files::SimulateCrashBeforeRename(false);
    // Both files are as they were before the attempt. A backup holding 5 would mean the failed
    // save had already moved the files along.
    EXPECT_EQ(StoredJson()["values"]["SelectedLevelIdx"], 5);
    EXPECT_EQ(StoredJson("userData.dat.bak")["values"]["SelectedLevelIdx"], 2);

    // The next run finds the last completed save.
    {
        // Loads into a separate record instead of calling Restart, which would drop p along with
        // its queued selection of 8.
        PlayerData again = PlayerData().Load();
        EXPECT_EQ(again.selectedLevelIdx(), 5);
    }
    // The queued flag is what makes this second attempt write at all; had the failed save cleared
    // it, the selection of 8 would be lost.
    p.SaveQueued();
    EXPECT_FALSE(p.saveQueued);
    EXPECT_EQ(Restart().selectedLevelIdx(), 8);
}

} // namespace
} // namespace Lumora::DataTests
