#include "game/progress/PlayerData.h"

#include <algorithm>
#include <charconv>


namespace Lumora::Data {

using JsonFields::Field;
using JsonFields::FloatValue;
using JsonFields::Json;
using JsonFields::OJson;
using JsonFields::ReadError;

namespace {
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

void PlayerData::selectedLevelIdx(int idx) {
    int v = ClampLevel(idx, LevelCount());
    SetValue(Key::SelectedLevelIdx, v);
    if (v >= unlockedLevelIdx()) unlockedLevelIdx(v);
}

void PlayerData::unlockedLevelIdx(int idx) {
    int n = LevelCount();
    if (n > 1) SetValue(Key::UnlockedLevelIdx, ClampLevel(idx, n));
}

int PlayerData::GetHighestLevelIndexWithHighscore() const {
    int n = LevelCount();
    if (n == 0 || !levelHighscores.contains(0)) return -1;
    int k = 0;
    while (k + 1 < n && levelHighscores.contains(k + 1)) ++k;
    return k;
}

void PlayerData::RefreshUnlockedLevel() {
    int k = GetHighestLevelIndexWithHighscore();
    if (k == -1) return;
    int idx = std::min(k + 1, LevelCount() - 1);
    selectedLevelIdx(idx);
    unlockedLevelIdx(idx);
    SaveQueued();
}

std::optional<PlayerData::HighscoreData> PlayerData::GetLevelHighscore(int level) const {
    auto it = levelHighscores.find(level);
    if (it == levelHighscores.end()) return std::nullopt;
    return it->second;
}

void PlayerData::SetHighscore(int level, int score, int stars, bool& newScore, bool& newStars) {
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
    if (!inserted && completionPercentage > it->second) it->second = completionPercentage;
    QueueSaveData();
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
    for (int level = 0; level < n; ++level) SetHighscore(level, 10, 1);
    selectedLevelIdx(n - 1);
    unlockedLevelIdx(n - 1);
    SaveQueued();
}

// ---- boosters ----

const PlayerData::BoosterInfo* PlayerData::FindBooster(BoosterType b) const {
    auto it = boosterScores.find(b);
    return it == boosterScores.end() ? nullptr : &it->second;
}

void PlayerData::SaveBoosters() {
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
    boosterScores[b].isUnlocked = val;
    SaveBoosters();
}
void PlayerData::SetBoosterPurchase(BoosterType b, bool val) {
    boosterScores[b].isPurchased = val;
    SaveBoosters();
}
void PlayerData::AddMandatoryBoosterCharges(BoosterType b, int val) {
    boosterScores[b].mandatoryCharges += val;
    SaveBoosters();
}
void PlayerData::AddRegularBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return;
    it->second.regularCharges += val;
    SaveBoosters();
}
void PlayerData::SetBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return;
    it->second.regularCharges = val;
    SaveBoosters();
}

bool PlayerData::ConsumeBooster(BoosterType b, int ammount) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return false;
    auto& e = it->second;
    if (!(e.isUnlocked || e.isPurchased) || e.mandatoryCharges + e.regularCharges < ammount) return false;
    if (e.mandatoryCharges >= ammount) {
        e.mandatoryCharges -= ammount;
    } else if (e.regularCharges >= ammount) {
        e.regularCharges -= ammount;
    } else {
        // Neither count covers it alone: use up the mandatory charges and take the
        // rest from the regular ones, so no count goes below zero.
        e.regularCharges -= ammount - e.mandatoryCharges;
        e.mandatoryCharges = 0;
    }
    SaveBoosters();
    return true;
}

// ---- file form ----

namespace {
// A dictionary member: null or missing is empty; keys go through `key`.
template <class K, class V, class KeyFn>
void ReadDictionary(const Json& j, const char* member, std::map<K, V>& out, KeyFn key) {
    out.clear();
    auto it = j.find(member);
    if (it == j.end() || it->is_null()) return;
    try {
        JsonFields::RequireObject(*it);
    } catch (const ReadError& e) {
        throw e.Within(member);
    }
    for (auto& [name, value] : it->items()) {
        std::string where = std::string(member) + "." + name;
        auto k = key(name);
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
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
} // namespace

void ReadValue(const Json& j, PlayerData::HighscoreData& v) {
    JsonFields::RequireObject(j);
    Field(j, "score", v.score);
    Field(j, "stars", v.stars);
}

void ReadValue(const Json& j, PlayerData::BoosterInfo& v) {
    JsonFields::RequireObject(j);
    Field(j, "mandatoryCharges", v.mandatoryCharges);
    Field(j, "regularCharges", v.regularCharges);
    Field(j, "isUnlocked", v.isUnlocked);
    Field(j, "isPurchased", v.isPurchased);
}

void ReadValue(const Json& j, PlayerData& v) {
    JsonFields::RequireObject(j);
    ReadDictionary(j, "values", v.values, PlayerDataIntValuesFromName);
    ReadDictionary(j, "levelHighscores", v.levelHighscores, IntKey);
    ReadDictionary(j, "completionPercentages", v.completionPercentages, IntKey);
    ReadDictionary(j, "boosterScores", v.boosterScores, BoosterTypeFromName);
    Field(j, "game_OrthographicMax", v.game_OrthographicMax);
    Field(j, "game_OrthographicMin", v.game_OrthographicMin);
    Field(j, "game_OrthographicZoomSpeed", v.game_OrthographicZoomSpeed);
    Field(j, "game_OrthographicZoomChangeDirectionSpeed", v.game_OrthographicZoomChangeDirectionSpeed);
    Field(j, "game_DampeningX", v.game_DampeningX);
    Field(j, "game_DampeningY", v.game_DampeningY);
    Field(j, "autoZoomToShow", v.autoZoomToShow);
    Field(j, "wonLastGame", v.wonLastGame);
    Field(j, "useStraightJumping", v.useStraightJumping);
    Field(j, "usePlayerCenterJumping", v.usePlayerCenterJumping);
    Field(j, "useJumpThroughWalls", v.useJumpThroughWalls);
}

OJson ToJson(const PlayerData& v) {
    auto dict = [](const auto& map, auto keyName, auto value) {
        if (map.empty()) return OJson(nullptr);
        OJson o = OJson::object();
        for (auto& [k, x] : map) o[std::string(keyName(k))] = value(x);
        return o;
    };
    auto asInt = [](int x) { return OJson(x); };
    auto decimal = [](int k) { return std::to_string(k); };
    OJson j;
    j["values"] = dict(v.values, PlayerDataIntValuesName, asInt);
    j["levelHighscores"] = dict(v.levelHighscores, decimal, [](const PlayerData::HighscoreData& h) {
        return OJson{{"score", h.score}, {"stars", h.stars}};
    });
    j["completionPercentages"] = dict(v.completionPercentages, decimal, asInt);
    j["boosterScores"] = dict(v.boosterScores, BoosterTypeName, [](const PlayerData::BoosterInfo& b) {
        return OJson{{"mandatoryCharges", b.mandatoryCharges},
                     {"regularCharges", b.regularCharges},
                     {"isUnlocked", b.isUnlocked},
                     {"isPurchased", b.isPurchased}};
    });
    j["game_OrthographicMax"] = FloatValue(v.game_OrthographicMax);
    j["game_OrthographicMin"] = FloatValue(v.game_OrthographicMin);
    j["game_OrthographicZoomSpeed"] = FloatValue(v.game_OrthographicZoomSpeed);
    j["game_OrthographicZoomChangeDirectionSpeed"] = FloatValue(v.game_OrthographicZoomChangeDirectionSpeed);
    j["game_DampeningX"] = FloatValue(v.game_DampeningX);
    j["game_DampeningY"] = FloatValue(v.game_DampeningY);
    j["autoZoomToShow"] = v.autoZoomToShow;
    j["wonLastGame"] = v.wonLastGame;
    j["useStraightJumping"] = v.useStraightJumping;
    j["usePlayerCenterJumping"] = v.usePlayerCenterJumping;
    j["useJumpThroughWalls"] = v.useJumpThroughWalls;
    return j;
}

// ---- the run's record ----

std::unique_ptr<PlayerData>& GameDataBase::Slot() {
    static std::unique_ptr<::Lumora::Data::PlayerData> record;
    return record;
}

PlayerData& GameDataBase::PlayerData() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<::Lumora::Data::PlayerData>(::Lumora::Data::PlayerData().Load());
    return *slot;
}

void GameDataBase::Reset() { Slot().reset(); }

} // namespace Lumora::Data
