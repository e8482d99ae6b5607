#pragma once
// The player's progress and preferences: best results per level, completion of
// unfinished levels, booster stock, the sound/music/vibration switches, the
// selected and unlocked level, and the score and jumps of the level in play.
// One record per run, GameDataBase::PlayerData(), loaded from "userData.dat" on
// first access and saved through FileManager (atomic, with a backup).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/progress/SaveFiles.h"
#include "game/shared/Event.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

// A parameterless event; listeners are removed by the id Add returns.
using ValueChangedEvent = Event<>;

// Keyed integer settings plus saving, shared by player records. T is the key
// enumeration, U the record.
template <class T, class U>
class PlayerDataBase {
public:
    std::map<T, int> values;
    bool saveQueued = false;                              // not stored
    static inline std::string filePath = "userData.dat"; // in the data folder
    ValueChangedEvent OnValueChanged;                     // not stored
    // Saving started failing: raised once, and again only after a save has
    // worked in between (FileManager::LastProblem says where). The interface
    // tells the player; the record stays queued and every later save point
    // tries again.
    static inline ValueChangedEvent OnSaveFailed;

    virtual ~PlayerDataBase() = default;

    // The stored record, or GetDefault() when there is none (or none readable).
    U Load() {
        if (auto stored = FileManager::LoadFile<U>(filePath, true)) return std::move(*stored);
        return GetDefault();
    }
    virtual U GetDefault() { return U(); }

    // False when the write failed; the file then still holds the last save, and
    // the record is queued for the next save point.
    bool SaveData() {
        if (FileManager::SaveFile(filePath, static_cast<const U&>(*this), true)) return true;
        saveQueued = true;
        if (FileManager::TakeNewProblem()) OnSaveFailed.Invoke();
        return false;
    }
    void QueueSaveData() { saveQueued = true; }
    // Writes a queued change. The queue mark stays up when the write fails, so
    // the next check tries again.
    void SaveQueued() {
        if (saveQueued && SaveData()) saveQueued = false;
    }
    void ValueWasUpdated() { OnValueChanged.Invoke(); }

    // Reading an absent key stores `def` under it (and so saves it with the record).
    int GetValue(T key, int def) { return values.try_emplace(key, def).first->second; }
    void SetValue(T key, int value) {
        values[key] = value;
        QueueSaveData();
        OnValueChanged.Invoke();
    }
};

// Keys of PlayerData's keyed settings (PlayerData::PlayerDataIntValues).
enum class PlayerDataIntValues : int {
    SoundEnabled,
    MusicEnabled,
    VibrateEnabled,
    Ingame_Points,
    Ingame_JumpCount,
    UnlockedLevelIdx,
    SelectedLevelIdx,
    ShowControlsTutorial,
};
std::string_view PlayerDataIntValuesName(PlayerDataIntValues key);
std::optional<PlayerDataIntValues> PlayerDataIntValuesFromName(std::string_view name);

class PlayerData : public PlayerDataBase<::Lumora::Data::PlayerDataIntValues, ::Lumora::Data::PlayerData> {
public:
    using PlayerDataIntValues = ::Lumora::Data::PlayerDataIntValues;
    using Key = PlayerDataIntValues;

    struct HighscoreData {
        int score = 0;
        int stars = 0; // 0 to 3
        bool operator==(const HighscoreData&) const = default;
    };
    struct BoosterInfo {
        int mandatoryCharges = 0;
        int regularCharges = 0;
        bool isUnlocked = false;
        bool isPurchased = false;
        bool operator==(const BoosterInfo&) const = default;
    };

    std::map<int, HighscoreData> levelHighscores; // by level index from 0
    std::map<int, int> completionPercentages;     // by level number from 1
    std::map<BoosterType, BoosterInfo> boosterScores;
    // The uid of the level at each index when the record was last matched to
    // the catalogue (MatchLevelOrder), so the index-keyed dictionaries above
    // keep their levels when the catalogue is reordered. Empty in saves of
    // builds before it.
    std::vector<std::string> levelOrder;
    // Results of levels the catalogue no longer has, by uid, kept for when
    // they come back (a reorder never loses a win).
    std::map<std::string, HighscoreData> highscoresElsewhere;
    std::map<std::string, int> completionElsewhere;
    // Debug-tool camera tuning and rule switches.
    float game_OrthographicMax = 15;
    float game_OrthographicMin = 25;
    float game_OrthographicZoomSpeed = 4;
    float game_OrthographicZoomChangeDirectionSpeed = 20;
    float game_DampeningX = 0.5f;
    float game_DampeningY = 0.5f;
    bool autoZoomToShow = true;
    bool wonLastGame = false;
    bool useStraightJumping = false;
    bool usePlayerCenterJumping = false;
    bool useJumpThroughWalls = false;
    // What the stored file held that this build does not know, kept to be
    // written back unchanged (a save of a newer build loses nothing here):
    // whole members and dictionary entries ({"values": {"NewKey": 1}}), and
    // fields of known entries ({"levelHighscores": {"0": {"time": 30}}}),
    // written back while their entry exists.
    JsonFields::Json unknownMembers = JsonFields::Json::object();
    JsonFields::Json unknownFields = JsonFields::Json::object();
    // Not stored.
    int starsCollectedInLevel = 0;
    Engine::Vec3 revivePosition{};

    // Keyed settings. A bool reads true exactly when the stored value is 1.
    bool soundEnabled() { return GetValue(Key::SoundEnabled, 1) == 1; }
    void soundEnabled(bool on) { SetValue(Key::SoundEnabled, on ? 1 : 0); }
    bool musicEnabled() { return GetValue(Key::MusicEnabled, 1) == 1; }
    void musicEnabled(bool on) { SetValue(Key::MusicEnabled, on ? 1 : 0); }
    bool vibrateEnabled() { return GetValue(Key::VibrateEnabled, 0) == 1; }
    void vibrateEnabled(bool on) { SetValue(Key::VibrateEnabled, on ? 1 : 0); }
    int ingamePoints() { return GetValue(Key::Ingame_Points, 0); }
    void ingamePoints(int v) { SetValue(Key::Ingame_Points, v); }
    int jumpCount() { return GetValue(Key::Ingame_JumpCount, 0); }
    void jumpCount(int v) { SetValue(Key::Ingame_JumpCount, v); }
    bool showControlsTutorial() { return GetValue(Key::ShowControlsTutorial, 1) == 1; }
    void showControlsTutorial(bool on) { SetValue(Key::ShowControlsTutorial, on ? 1 : 0); }

    // Read back clamped into the catalogue too: a stored index comes from a file.
    int selectedLevelIdx();
    // Clamped into the catalogue; raises unlockedLevelIdx to it when needed.
    void selectedLevelIdx(int idx);
    int unlockedLevelIdx();
    // Stored (clamped) only when the catalogue holds more than one level.
    void unlockedLevelIdx(int idx);

    // Start-up: select the first level after the unbroken run of won levels.
    // The unlocked level is never set below the last won level, so a won level
    // stays open when a reorder put an unwon one before it.
    void RefreshUnlockedLevel();
    // Start-up, after the catalogue is refreshed: moves the results stored by
    // index to where their levels (by uid) are now. `uids` is the catalogue's
    // order; `orderOfUnstampedSaves` the order of the builds whose saves carry
    // no levelOrder. Levels that left the catalogue keep their results aside;
    // the unlocked level covers every level that was open. Queues a save when
    // results moved (the order alone is written with the next save). Linear in the results and levels.
    void MatchLevelOrder(const std::vector<std::string>& uids, const std::vector<std::string>& orderOfUnstampedSaves);
    int GetHighestLevelIndexWithHighscore() const;
    std::optional<HighscoreData> GetLevelHighscore(int level) const;
    // Keeps the better score and the better star count independently.
    void SetHighscore(int level, int score, int stars, bool& newScore, bool& newStars);
    void SetHighscore(int level, int score, int stars);
    int GetCompletionPercentage(int level) const;
    void SetCompletionPercentage(int completionPercentage, int level);
    int TotalStarsAllLevels() const;
    int GetHighestHighscore() const;
    // Debug: one star and score 10 on every level, the last level selected.
    void UnlockAllLevels();

    // Boosters; every change is saved at once.
    bool IsBoosterUnlocked(BoosterType b) const;
    bool IsBoosterPurchased(BoosterType b) const;
    bool IsBoosterAllowed(BoosterType b) const;
    int GetTotalBoosterAmmount(BoosterType b) const;
    int GetMandatoryBoosterAmmount(BoosterType b) const;
    int GetRegularBoosterAmmount(BoosterType b) const;
    void SetBoosterUnlock(BoosterType b, bool val);
    void SetBoosterPurchase(BoosterType b, bool val);
    void AddMandatoryBoosterCharges(BoosterType b, int val);
    void AddRegularBoosterCharges(BoosterType b, int val);
    void SetBoosterCharges(BoosterType b, int val);
    bool ConsumeBooster(BoosterType b, int ammount);

    // Levels in the catalogue (0 without one). The level catalogue, a layer up,
    // supplies levelCountSource when it is linked in.
    static int LevelCount();
    static inline std::function<int()> levelCountSource;

    // Bounds of the stored counts. A file may hold anything; values are held to
    // these when read, so that sums and the "+ 1" of level numbers cannot overflow.
    static constexpr int kMaxCharges = 1'000'000;
    static constexpr int kMaxScore = 1'000'000'000;
    // Holds every stored count to its range; returns how many were changed.
    int ClampStoredValues();

private:
    const BoosterInfo* FindBooster(BoosterType b) const;
    void SaveBoosters();

private:
    // Emptied on ProcessState::ResetAll. The base's filePath is left out: a
    // class template's static is initialised in no fixed order with this one,
    // so its start value could not be read here.
    static inline const bool _kept = ::Lumora::ProcessState::Keep("PlayerData", OnSaveFailed);
};

// The file form: the stored members under their own names; an untouched
// dictionary is null, and null or missing reads as empty.
void ReadValue(const JsonFields::Json& j, PlayerData& v);
JsonFields::OJson ToJson(const PlayerData& v);

class GameDataBase {
public:
    // The one player record of the run, loaded on first access.
    static ::Lumora::Data::PlayerData& PlayerData();
    // Forgets the record, so the next access loads it again (tests).
    static void Reset();

private:
    static std::unique_ptr<::Lumora::Data::PlayerData>& Slot();
};

} // namespace Lumora::Data
