/*
 * Keeps the player's record: keyed settings, level results and booster stock, with its JSON form.
 * GameDataBase loads it on first access and hands out that one instance. Setters change the maps
 * and mark the record as queued; the booster setters, RefreshUnlockedLevel and UnlockAllLevels
 * also write it at once, while the others leave that to a later SaveQueued. Level indices are
 * clamped to the catalogue size from levelCountSource whenever they are read or set, and stored
 * counts are held to fixed ranges when a file is read.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <tuple>


namespace Lumora::Data {

using JsonFields::Json;
using JsonFields::OJson;
using JsonFields::ReadError;

namespace {
// Serves both directions, writing and reading the keys of "values". An enumerator without a row
// here would be written under an empty name, which the reader then refuses as an unknown key.
constexpr std::pair<PlayerDataIntValues, std::string_view> kKeyNames[] = {
    {PlayerDataIntValues::SoundEnabled, "SoundEnabled"},
    {PlayerDataIntValues::MusicEnabled, "MusicEnabled"},
    {PlayerDataIntValues::VibrateEnabled, "VibrateEnabled"},
    {PlayerDataIntValues::Ingame_Points, "Ingame_Points"},
    {PlayerDataIntValues::Ingame_JumpCount, "Ingame_JumpCount"},
    {PlayerDataIntValues::UnlockedLevelIdx, "UnlockedLevelIdx"},
    {PlayerDataIntValues::SelectedLevelIdx, "SelectedLevelIdx"},
    {PlayerDataIntValues::ShowControlsTutorial, "ShowControlsTutorial"},
};

// Clamp as the level setters need it; an empty catalogue still gives index 0.
int ClampLevel(int idx, int count) { return std::clamp(idx, 0, std::max(count - 1, 0)); }
// Takes a long long so that callers can add to a stored count before clamping without overflowing
// int.
int ClampCharges(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, PlayerData::kMaxCharges)); }

// Holds `v` to lo..hi; counts a change.
void Hold(int& v, int lo, int hi, int& changed) {
    int held = std::clamp(v, lo, hi);
    // The comparison adds 1 when the value was out of range and 0 otherwise.
    changed += held != v;
    v = held;
}
} // namespace

std::string_view PlayerDataIntValuesName(PlayerDataIntValues key) {
    for (auto& [k, n] : kKeyNames)
        if (k == key) return n;
    return {};
}

std::optional<PlayerDataIntValues> PlayerDataIntValuesFromName(std::string_view name) {
    for (auto& [k, n] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

int PlayerData::LevelCount() { return levelCountSource ? levelCountSource() : 0; }

// ---- levels ----

int PlayerData::selectedLevelIdx() { return ClampLevel(GetValue(Key::SelectedLevelIdx, 0), LevelCount()); }
int PlayerData::unlockedLevelIdx() {
    // The default argument is evaluated even when the key is present, so this read also stores a
    // missing SelectedLevelIdx. With no unlocked index stored, the selected one is used.
    return ClampLevel(GetValue(Key::UnlockedLevelIdx, selectedLevelIdx()), LevelCount());
}

void PlayerData::selectedLevelIdx(int idx) {
    int v = ClampLevel(idx, LevelCount());
    SetValue(Key::SelectedLevelIdx, v);
    // Keeps the unlocked index from falling behind the selected one: with 5 levels and index 2
    // unlocked, selecting 3 raises the unlocked index to 3, while selecting 1 leaves it at 2.
    if (v >= unlockedLevelIdx()) unlockedLevelIdx(v);
}

void PlayerData::unlockedLevelIdx(int idx) {
    int n = LevelCount();
    if (n > 1) SetValue(Key::UnlockedLevelIdx, ClampLevel(idx, n));
}

int PlayerData::GetHighestLevelIndexWithHighscore() const {
    int n = LevelCount();
    if (n == 0 || !levelHighscores.contains(0)) return -1;
    // Counts on from level 0 and stops at the first gap: results for 0, 1 and 3 give 1. Without a
    // result for level 0 the answer is -1, whatever else was won.
    int k = 0;
    while (k + 1 < n && levelHighscores.contains(k + 1)) ++k;
    return k;
}

void PlayerData::RefreshUnlockedLevel() {
    int k = GetHighestLevelIndexWithHighscore();
    if (k == -1) return;
    // The level after the last one won, or the last level when all are won: with 5 levels, k = 1
    // gives 2 and k = 4 stays at 4.
    int idx = std::min(k + 1, LevelCount() - 1);
    selectedLevelIdx(idx);
    // Selecting a level only ever raises the unlocked index; this call can also lower it. With 10
    // levels, 7 stored as unlocked and idx 2, the result is 2.
    unlockedLevelIdx(idx);
    SaveQueued();
}

std::optional<PlayerData::HighscoreData> PlayerData::GetLevelHighscore(int level) const {
    auto it = levelHighscores.find(level);
    if (it == levelHighscores.end()) return std::nullopt;
    return it->second;
}

void PlayerData::SetHighscore(int level, int score, int stars, bool& newScore, bool& newStars) {
    // The first result of a level counts as a new score and new stars, even when both are 0. After
    // that each part improves on its own: 500 points with 2 stars followed by 700 with 1 leaves
    // 700 with 2.
    auto [it, inserted] = levelHighscores.try_emplace(level, HighscoreData{score, stars});
    if (inserted) {
        newScore = newStars = true;
    } else {
        newScore = score > it->second.score;
        newStars = stars > it->second.stars;
        if (newScore) it->second.score = score;
        if (newStars) it->second.stars = stars;
    }
    QueueSaveData();
}

void PlayerData::SetHighscore(int level, int score, int stars) {
    bool a = false, b = false;
    SetHighscore(level, score, stars, a, b);
}

int PlayerData::GetCompletionPercentage(int level) const {
    auto it = completionPercentages.find(level);
    return it == completionPercentages.end() ? 0 : it->second;
}

void PlayerData::SetCompletionPercentage(int completionPercentage, int level) {
    auto [it, inserted] = completionPercentages.try_emplace(level, completionPercentage);
    // A lower percentage never replaces a higher one, but the record is queued for saving either
    // way.
    if (!inserted && completionPercentage > it->second) it->second = completionPercentage;
    QueueSaveData();
}

// Changes the values in place without queueing a save, so corrected values reach the file with the
// next save that happens for another reason.
int PlayerData::ClampStoredValues() {
    int changed = 0;
    for (auto& [key, v] : values) {
        switch (key) {
        case Key::SelectedLevelIdx:
        case Key::UnlockedLevelIdx: Hold(v, 0, kMaxScore, changed); break; // the catalogue bound comes on reading
        case Key::Ingame_Points:
        case Key::Ingame_JumpCount: Hold(v, 0, kMaxScore, changed); break;
        default: break; // switches: anything but 1 reads as off
        }
    }
    for (auto& [level, h] : levelHighscores) {
        Hold(h.score, 0, kMaxScore, changed);
        Hold(h.stars, 0, 3, changed);
    }
    for (auto& [level, share] : completionPercentages) Hold(share, 0, 100, changed);
    for (auto& [b, e] : boosterScores) {
        Hold(e.mandatoryCharges, 0, kMaxCharges, changed);
        Hold(e.regularCharges, 0, kMaxCharges, changed);
    }
    return changed;
}

int PlayerData::TotalStarsAllLevels() const {
    int sum = 0;
    for (auto& [level, h] : levelHighscores) sum += h.stars;
    return sum;
}

int PlayerData::GetHighestHighscore() const {
    int best = 0;
    for (auto& [level, h] : levelHighscores) best = std::max(best, h.score);
    return best;
}

void PlayerData::UnlockAllLevels() {
    int n = LevelCount();
    // Goes through SetHighscore, so a better result already stored is kept: 500 points with 3
    // stars stay as they are.
    for (int level = 0; level < n; ++level) SetHighscore(level, 10, 1);
    // With an empty catalogue n - 1 is -1, which the setter clamps to index 0.
    selectedLevelIdx(n - 1);
    unlockedLevelIdx(n - 1);
    SaveQueued();
}

// ---- boosters ----

const PlayerData::BoosterInfo* PlayerData::FindBooster(BoosterType b) const {
    // Looks up without inserting, so asking about a booster does not add it to the record. The
    // getters below turn the null for an absent booster into false or 0.
    auto it = boosterScores.find(b);
    return it == boosterScores.end() ? nullptr : &it->second;
}

void PlayerData::SaveBoosters() {
    // The mark has to be set first, because SaveQueued does nothing without it. If the write fails
    // the mark stays up and a later SaveQueued tries again.
    QueueSaveData();
    SaveQueued();
}

bool PlayerData::IsBoosterUnlocked(BoosterType b) const {
    auto* e = FindBooster(b);
    return e && e->isUnlocked;
}
bool PlayerData::IsBoosterPurchased(BoosterType b) const {
    auto* e = FindBooster(b);
    return e && e->isPurchased;
}
bool PlayerData::IsBoosterAllowed(BoosterType b) const {
    auto* e = FindBooster(b);
    return e && (e->isUnlocked || e->isPurchased);
}
int PlayerData::GetTotalBoosterAmmount(BoosterType b) const {
    auto* e = FindBooster(b);
    return e ? e->regularCharges + e->mandatoryCharges : 0;
}
int PlayerData::GetMandatoryBoosterAmmount(BoosterType b) const {
    auto* e = FindBooster(b);
    return e ? e->mandatoryCharges : 0;
}
int PlayerData::GetRegularBoosterAmmount(BoosterType b) const {
    auto* e = FindBooster(b);
    return e ? e->regularCharges : 0;
}

void PlayerData::SetBoosterUnlock(BoosterType b, bool val) {
    // Creates the entry, with no charges, when the booster is not in the record yet;
    // SetBoosterPurchase and AddMandatoryBoosterCharges do the same.
    boosterScores[b].isUnlocked = val;
    SaveBoosters();
}
void PlayerData::SetBoosterPurchase(BoosterType b, bool val) {
    boosterScores[b].isPurchased = val;
    SaveBoosters();
}
void PlayerData::AddMandatoryBoosterCharges(BoosterType b, int val) {
    auto& e = boosterScores[b];
    // The sum is held to 0..kMaxCharges: 999,990 plus 20 gives 1,000,000, and a negative val takes
    // charges away down to 0.
    e.mandatoryCharges = ClampCharges(static_cast<long long>(e.mandatoryCharges) + val);
    SaveBoosters();
}
void PlayerData::AddRegularBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    // Unlike the mandatory charges, regular ones are added only to a booster already in the
    // record; otherwise nothing changes and nothing is saved.
    if (it == boosterScores.end()) return;
    it->second.regularCharges = ClampCharges(static_cast<long long>(it->second.regularCharges) + val);
    SaveBoosters();
}
void PlayerData::SetBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return;
    // Replaces the regular count only; mandatory charges stay as they were.
    it->second.regularCharges = ClampCharges(val);
    SaveBoosters();
}

bool PlayerData::ConsumeBooster(BoosterType b, int ammount) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return false;
    auto& e = it->second;
    // The booster must be unlocked or purchased, and both counts together must cover the amount;
    // otherwise no charge is taken.
    if (!(e.isUnlocked || e.isPurchased) || e.mandatoryCharges + e.regularCharges < ammount) return false;
    // One count pays alone if it can, the mandatory one first. With 2 mandatory and 3 regular
    // charges, an amount of 3 comes wholly from the regular ones, while 4 uses both mandatory
    // charges and 2 regular, leaving 0 and 1.
    if (e.mandatoryCharges >= ammount) {
        e.mandatoryCharges -= ammount;
    } else if (e.regularCharges >= ammount) {
        e.regularCharges -= ammount;
    } else {
        // Neither count covers it alone: use up the mandatory charges and take the
        // rest from the regular ones, so no count goes below zero.
        e.regularCharges -= ammount - e.mandatoryCharges;
        // Zeroed last, since the line above still needs the mandatory count.
        e.mandatoryCharges = 0;
    }
    // The result is true even when this write fails: the charges are gone from the record, which
    // stays queued.
    SaveBoosters();
    return true;
}

// ---- file form ----

namespace {
// A dictionary member: null or missing is empty; keys go through `key`.
template <class K, class V, class KeyFn>
void ReadDictionary(const Json& j, const char* member, std::map<K, V>& out, KeyFn key) {
    // Emptied first, so entries the record held before do not mix with those read.
    out.clear();
    auto it = j.find(member);
    if (it == j.end() || it->is_null()) return;
    try {
        JsonFields::RequireObject(*it);
    } catch (const ReadError& e) {
        throw e.Within(member);
    }
    for (auto& [name, value] : it->items()) {
        // Names the entry in errors, for example "levelHighscores.3".
        std::string where = std::string(member) + "." + name;
        auto k = key(name);
        // One unknown key fails the whole read; the entry is not skipped.
        if (!k) throw ReadError(where, "unknown key");
        try {
            using JsonFields::ReadValue;
            ReadValue(value, out[*k]);
        } catch (const ReadError& e) {
            throw e.Within(where);
        }
    }
}

std::optional<int> IntKey(std::string_view s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one number that fits an int: "12" is accepted, while "12a", "+1", an
    // empty key and a number too large are refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
} // namespace

LUMORA_MEMBER_TABLE(PlayerData::HighscoreData, score, stars)

LUMORA_MEMBER_TABLE(PlayerData::BoosterInfo, mandatoryCharges, regularCharges, isUnlocked, isPurchased)

// The plain members of the record; the four dictionaries are read and written beside it.
LUMORA_MEMBERS(PlayerData,
    game_OrthographicMax, game_OrthographicMin, game_OrthographicZoomSpeed, game_OrthographicZoomChangeDirectionSpeed,
    game_DampeningX, game_DampeningY, autoZoomToShow, wonLastGame, useStraightJumping, usePlayerCenterJumping,
    useJumpThroughWalls)

void ReadValue(const Json& j, PlayerData& v) {
    JsonFields::RequireObject(j);
    ReadDictionary(j, "values", v.values, PlayerDataIntValuesFromName);
    ReadDictionary(j, "levelHighscores", v.levelHighscores, IntKey);
    ReadDictionary(j, "completionPercentages", v.completionPercentages, IntKey);
    ReadDictionary(j, "boosterScores", v.boosterScores, BoosterTypeFromName);
    JsonFields::ReadMembers(j, v);
    // Has to come last, when all dictionaries are filled. Out-of-range values are corrected and
    // logged, whereas a malformed entry throws before this point and leaves v partly read.
    if (int n = v.ClampStoredValues())
        Engine::Log::Warning("Player data: " + std::to_string(n) + " stored values were out of range and are held to it");
}

OJson ToJson(const PlayerData& v) {
    auto dict = [](const auto& map, auto keyName, auto value) {
        // An empty map is written as null, which ReadDictionary reads back as empty.
        if (map.empty()) return OJson(nullptr);
        OJson o = OJson::object();
        for (auto& [k, x] : map) JsonFields::AppendNewMember(o, std::string(keyName(k)), value(x));
        return o;
    };
    auto asInt = [](int x) { return OJson(x); };
    // Writes level keys in the form IntKey reads back.
    auto decimal = [](int k) { return std::to_string(k); };
    OJson j;
    j["values"] = dict(v.values, PlayerDataIntValuesName, asInt);
    auto record = [](const auto& r) { return JsonFields::WriteMembers(r); };
    j["levelHighscores"] = dict(v.levelHighscores, decimal, record);
    j["completionPercentages"] = dict(v.completionPercentages, decimal, asInt);
    j["boosterScores"] = dict(v.boosterScores, BoosterTypeName, record);
    JsonFields::AppendMembers(j, v);
    return j;
}

// ---- the run's record ----

std::unique_ptr<PlayerData>& GameDataBase::Slot() {
    static std::unique_ptr<::Lumora::Data::PlayerData> record;
    return record;
}

PlayerData& GameDataBase::PlayerData() {
    auto& slot = Slot();
    // A temporary record is made just to call Load. The full name is needed because inside this
    // class PlayerData means the method.
    if (!slot) slot = std::make_unique<::Lumora::Data::PlayerData>(::Lumora::Data::PlayerData().Load());
    return *slot;
}

// References obtained earlier become invalid, and changes not yet saved are lost.
void GameDataBase::Reset() { Slot().reset(); }

} // namespace Lumora::Data
