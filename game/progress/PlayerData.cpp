/*
 * Holds the player's saved progress: switches and counters, level results, booster stock and a few
 * plain settings. Setters change the maps in memory and queue a save; booster changes and the
 * unlocking methods also write it at once. Level indices are clamped to the catalogue when used,
 * and MatchLevelOrder moves results along when the catalogue's order changes. The JSON reader
 * takes entries one by one and sets aside what it does not know, and ToJson merges that back in.
 * GameDataBase loads the one shared record on first use and keeps it until Reset.
 */
#include "game/progress/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>


namespace Lumora::Data {

using JsonFields::Json;
using JsonFields::OJson;
using JsonFields::ReadError;

namespace {
// These names are the keys inside the save's "values" object, used for both writing and reading.
// Changing a name makes the old key in existing saves an unknown entry, so its value no longer
// reaches the game. A new enum value needs a row here, or it is written under an empty name.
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
// Takes a long long so that callers can add two ints without overflow before the result is held to
// 0..kMaxCharges.
int ClampCharges(long long n) { return static_cast<int>(std::clamp<long long>(n, 0, PlayerData::kMaxCharges)); }

// Holds `v` to lo..hi; counts a change.
void Hold(int& v, int lo, int hi, int& changed) {
    // The comparison adds 1 only when the value was out of range, so ClampStoredValues can report
    // how many values it had to change.
    int held = std::clamp(v, lo, hi);
    changed += held != v;
    v = held;
}
} // namespace

std::string_view PlayerDataIntValuesName(PlayerDataIntValues key) {
    for (auto& [k, n] : kKeyNames)
        if (k == key) return n;
    // An empty name means the key has no row in the table.
    return {};
}

std::optional<PlayerDataIntValues> PlayerDataIntValuesFromName(std::string_view name) {
    for (auto& [k, n] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

// Without a source the catalogue counts as empty: level indices then read as 0 and the unlocked
// level is not written.
int PlayerData::LevelCount() { return levelCountSource ? levelCountSource() : 0; }

// ---- levels ----

int PlayerData::selectedLevelIdx() { return ClampLevel(GetValue(Key::SelectedLevelIdx, 0), LevelCount()); }
// A record without an unlocked level falls back to the selected one, so the level the player
// stands on counts as open.
int PlayerData::unlockedLevelIdx() {
    return ClampLevel(GetValue(Key::UnlockedLevelIdx, selectedLevelIdx()), LevelCount());
}

// Selecting a level past the unlocked one also unlocks it. With 10 levels, 4 unlocked and 7
// selected, both become 7; selecting 2 leaves the unlocked level at 4. The new selection is stored
// first because unlockedLevelIdx() falls back to it when no unlocked level is stored yet.
void PlayerData::selectedLevelIdx(int idx) {
    int v = ClampLevel(idx, LevelCount());
    SetValue(Key::SelectedLevelIdx, v);
    if (v >= unlockedLevelIdx()) unlockedLevelIdx(v);
}

void PlayerData::unlockedLevelIdx(int idx) {
    int n = LevelCount();
    // With no catalogue, or a single level, nothing is stored, so a stored unlocked level is not
    // cut down to 0 while the catalogue is empty.
    if (n > 1) SetValue(Key::UnlockedLevelIdx, ClampLevel(idx, n));
}

// Finds the end of the unbroken run of results that starts at level 0, not the highest index with
// a result: results at 0, 1 and 5 give 1. Returns -1 when level 0 has none or the catalogue is
// empty.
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
    // The level after the run, or the last level when the run covers them all.
    int idx = std::min(k + 1, LevelCount() - 1);
    // A won level stays open when the run of wins before it is broken (levels
    // reordered, or a level added in front of it).
    int lastWon = levelHighscores.empty() ? -1 : std::min(levelHighscores.rbegin()->first, LevelCount() - 1);
    // With results at 0, 1 and 5 among 10 levels, this selects level 2 and the next line unlocks
    // up to 5. The order matters: selecting may raise the unlocked level, and the second call then
    // sets its final value.
    selectedLevelIdx(idx);
    unlockedLevelIdx(std::max(idx, lastWon));
    SaveQueued();
}

// Results are stored by index, so a changed catalogue would attach them to the wrong levels. This
// maps each old index to its level's uid and from there to the new index. Results of levels that
// left are parked by uid and return when the level does. A save without its own levelOrder is read
// in the order given by orderOfUnstampedSaves.
void PlayerData::MatchLevelOrder(const std::vector<std::string>& uids, const std::vector<std::string>& orderOfUnstampedSaves) {
    // A copy, because levelOrder is replaced at the end. The early return below needs levelOrder
    // itself to match, so that a save without an order still gets one.
    const std::vector<std::string> was = levelOrder.empty() ? orderOfUnstampedSaves : levelOrder;
    if (was == uids && levelOrder == uids) return;
    std::map<std::string_view, int> now;
    // emplace keeps the first index if a uid occurs twice. The keys are views into uids, which
    // outlives the map.
    for (size_t i = 0; i < uids.size(); ++i) now.emplace(uids[i], static_cast<int>(i));
    // Where the level at an old index is now: unknown for an index past the
    // old order (kept where it is), none for a level that left.
    enum class Fate { Same, Moved, Gone };
    auto follow = [&](int oldIdx, int& to) {
        if (oldIdx < 0 || oldIdx >= static_cast<int>(was.size())) {
            to = oldIdx;
            return Fate::Same;
        }
        auto it = now.find(was[static_cast<size_t>(oldIdx)]);
        if (it == now.end()) return Fate::Gone;
        to = it->second;
        return Fate::Moved;
    };
    // Without a known old order there is nothing to map from, so the indices stay as they are;
    // parked results can still return below.
    const bool keepsIndices = was.empty() || was == uids;
    bool moved = false;
    if (!keepsIndices) {
        moved = true;
        const int oldSelected = GetValue(Key::SelectedLevelIdx, 0);
        // The stored values are read directly because the getters would clamp them to the new
        // catalogue, while they still refer to the old order.
        const int oldUnlocked = values.contains(Key::UnlockedLevelIdx) ? values[Key::UnlockedLevelIdx] : oldSelected;
        std::map<int, HighscoreData> scores;
        // Moved entries go into a new map, since changing keys in place could overwrite results
        // that have not been moved yet.
        for (auto& [i, h] : levelHighscores) {
            int to = i;
            if (follow(i, to) == Fate::Gone) highscoresElsewhere[was[static_cast<size_t>(i)]] = h;
            else scores[to] = h;
        }
        std::map<int, int> shares;
        for (auto& [number, share] : completionPercentages) {
            // Completion percentages are keyed by level number from 1, high scores by index from
            // 0. Number 3 is looked up as index 2; if that level is now at index 5, its share is
            // stored under 6.
            int to = number - 1;
            if (follow(number - 1, to) == Fate::Gone) completionElsewhere[was[static_cast<size_t>(number - 1)]] = share;
            else shares[to + 1] = share;
        }
        levelHighscores = std::move(scores);
        completionPercentages = std::move(shares);
        // Every level that was open stays open.
        int unlocked = 0, selected = 0;
        // Takes the furthest new place of any level that was open. If the order A, B, C becomes X,
        // A, B, C and index 1 was unlocked, A moves to 1 and B to 2, so the result is 2, which
        // opens X too. The size bound keeps a huge stored index from making the loop run long.
        for (int i = 0; i <= oldUnlocked && i < static_cast<int>(std::max(was.size(), uids.size())); ++i) {
            int to = i;
            if (follow(i, to) != Fate::Gone) unlocked = std::max(unlocked, to);
        }
        // If the selected level left the catalogue, the selection goes back to the first level.
        if (int to = oldSelected; follow(oldSelected, to) != Fate::Gone) selected = to;
        // Written straight into the map, past setters that clamp by LevelCount() and may skip the
        // write. The unlocked level is never stored below the selected one.
        values[Key::SelectedLevelIdx] = selected;
        values[Key::UnlockedLevelIdx] = std::max(unlocked, selected);
    }
    // Results of levels that are back.
    for (auto it = highscoresElsewhere.begin(); it != highscoresElsewhere.end();) {
        auto at = now.find(it->first);
        if (at == now.end()) {
            ++it;
            continue;
        }
        // A result already stored at that index stands; the parked entry is removed either way, so
        // it is considered only once.
        levelHighscores.try_emplace(at->second, it->second);
        it = highscoresElsewhere.erase(it);
        moved = true;
    }
    for (auto it = completionElsewhere.begin(); it != completionElsewhere.end();) {
        auto at = now.find(it->first);
        if (at == now.end()) {
            ++it;
            continue;
        }
        completionPercentages.try_emplace(at->second + 1, it->second);
        it = completionElsewhere.erase(it);
        moved = true;
    }
    // The order is written with the next save; only moved results need one now.
    levelOrder = uids;
    if (moved) QueueSaveData();
}

std::optional<PlayerData::HighscoreData> PlayerData::GetLevelHighscore(int level) const {
    auto it = levelHighscores.find(level);
    if (it == levelHighscores.end()) return std::nullopt;
    return it->second;
}

// Keeps the best score and the best stars separately, possibly from different runs: 50 points with
// 1 star, then 40 points with 3 stars, is stored as 50 and 3. The first result of a level counts
// as new in both, even when it is zero. The flags tell the caller which of the two improved.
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

// The share comes first and the level second, unlike in SetHighscore. Only a higher share replaces
// the stored one.
void PlayerData::SetCompletionPercentage(int completionPercentage, int level) {
    auto [it, inserted] = completionPercentages.try_emplace(level, completionPercentage);
    if (!inserted && completionPercentage > it->second) it->second = completionPercentage;
    QueueSaveData();
}

// Holds numbers from a save to their ranges after reading and returns how many changed. It does
// not consult the level catalogue, so reading a save does not depend on the catalogue being
// loaded.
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

// Sums every stored result, including any whose index lies past the current catalogue.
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
    // Gives each level at least 10 points and 1 star; better results stay, because SetHighscore
    // only raises.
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

// Queues and writes in one step, so a granted or spent charge does not wait for a later save.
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
    // The index operator creates a missing entry, even when val is false. That entry is what
    // AddRegularBoosterCharges and SetBoosterCharges need before they do anything.
    boosterScores[b].isUnlocked = val;
    SaveBoosters();
}
void PlayerData::SetBoosterPurchase(BoosterType b, bool val) {
    boosterScores[b].isPurchased = val;
    SaveBoosters();
}
// Creates the entry if needed but sets neither flag, so the charges cannot be spent until the
// booster is unlocked or purchased.
void PlayerData::AddMandatoryBoosterCharges(BoosterType b, int val) {
    auto& e = boosterScores[b];
    e.mandatoryCharges = ClampCharges(static_cast<long long>(e.mandatoryCharges) + val);
    SaveBoosters();
}
void PlayerData::AddRegularBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return;
    it->second.regularCharges = ClampCharges(static_cast<long long>(it->second.regularCharges) + val);
    SaveBoosters();
}
// Replaces the regular count only; mandatory charges stay as they are.
void PlayerData::SetBoosterCharges(BoosterType b, int val) {
    auto it = boosterScores.find(b);
    if (it == boosterScores.end()) return;
    it->second.regularCharges = ClampCharges(val);
    SaveBoosters();
}

// Takes the whole amount from one count where possible, trying the mandatory one first. With 1
// mandatory and 3 regular charges, spending 2 takes both from the regular ones and leaves 1 and 1;
// spending 4 uses up both counts. A missing entry, a locked booster or too few charges returns
// false and saves nothing.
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
//
// A save may come from an older or a newer build, or be edited by hand, so it
// is read entry by entry: what this build does not know (a member, a key, a
// booster, a field of an entry) is kept as it is and written back unchanged; an
// entry it knows but cannot read (a switch that is a string, a count that is
// 2.5) falls back alone to its default, with a warning. Counts past their
// range are held to it. Only a text that is no JSON object at all makes the
// file unreadable (and the backup used).

namespace {
// Warnings of one read, so that a file of a million bad entries logs a few lines.
class ReadNotes {
public:
    void Bad(const std::string& where, const std::string& why) {
        if (++_bad <= kMaxLines) Engine::Log::Warning("Player data: " + where + ": " + why + "; using the default");
    }
    void Kept(const std::string& where) {
        if (++_kept <= kMaxLines) _keptNames += (_keptNames.empty() ? "" : ", ") + where;
    }
    // The summary is written when the object goes out of scope. With 11 bad entries, 8 were logged
    // as they came and this line reports 3 more.
    ~ReadNotes() {
        if (_bad > kMaxLines) Engine::Log::Warning("Player data: " + std::to_string(_bad - kMaxLines) + " more entries could not be read");
        if (_kept > 0)
            Engine::Log::Warning("Player data: kept " + std::to_string(_kept) + " entries this build does not know (" +
                                 _keptNames + (_kept > kMaxLines ? ", ..." : "") + ")");
    }

private:
    static constexpr int kMaxLines = 8;
    int _bad = 0, _kept = 0;
    std::string _keptNames;
};

// An int as a save holds it: any whole number, held to the int range (the
// record's own bounds come after); anything else is an error.
void ReadCount(const Json& j, int& v) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_integer() || j.is_number_unsigned() || j.is_number_float()) {
        double d = j.get<double>();
        // A whole number written as a float, such as 3.0, is accepted, while 2.5 falls through to
        // the error. Clamping before the cast matters, because converting a double outside the int
        // range is undefined: 1e12 becomes 2147483647.
        if (std::isfinite(d) && d == std::floor(d)) {
            v = static_cast<int>(std::clamp(d, lo, hi));
            return;
        }
    }
    JsonFields::ReadValue(j, v); // throws the reason
}

// Reads one value of an entry; false (noted) when it cannot be read.
template <class T>
bool ReadEntry(const Json& j, T& out, const std::string& where, ReadNotes& notes) {
    try {
        // Counts take the tolerant reader above; every other type uses the general one.
        if constexpr (std::is_same_v<T, int>) ReadCount(j, out);
        else JsonFields::ReadValue(j, out);
        return true;
    } catch (const ReadError& e) {
        notes.Bad(e.Within(where).Path(), e.Detail());
    } catch (const std::exception& e) {
        notes.Bad(where, JsonFields::CleanMessage(e.what()));
    }
    return false;
}

// A record entry (a high score, a booster): its known fields one by one, the
// unknown ones kept in `unknown`.
template <class R>
bool ReadRecordEntry(const Json& j, R& out, const std::string& where, Json& unknown, ReadNotes& notes) {
    if (!j.is_object()) {
        notes.Bad(where, JsonFields::WrongType("an object", j).Detail());
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Plain names, not structured bindings: the lambda below captures them.
        const std::string& name = it.key();
        const Json& value = it.value();
        std::string at = where.empty() ? name : where + "." + name;
        bool known = false;
        // Compares the name with each entry of the member table and reads the matching field.
        // known is set before the read, so a known field with a bad value is reported and left at
        // its default rather than kept as unknown.
        std::apply(
            [&](const auto&... m) {
                ((name == m.name ? (known = true, ReadEntry(value, out.*m.ptr, at, notes)) : false), ...);
            },
            Members(JsonFields::Tag<R>{}));
        if (!known) {
            unknown[name] = value;
            notes.Kept(at);
        }
    }
    // True even when single fields failed: the entry survives with defaults in their place.
    return true;
}

// A dictionary member: null or missing is empty; keys go through `key`.
template <class K, class V, class KeyFn>
void ReadDictionary(const Json& j, const char* member, std::map<K, V>& out, KeyFn key, PlayerData& record,
                    ReadNotes& notes) {
    out.clear();
    auto it = j.find(member);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_object()) {
        notes.Bad(member, JsonFields::WrongType("an object", *it).Detail());
        return;
    }
    for (auto& [name, value] : it->items()) {
        std::string where = std::string(member) + "." + name;
        auto k = key(name);
        if (!k) {
            // An unknown key is stored under its dictionary's name, so AddMissing can put it back
            // in the same place on the next save.
            record.unknownMembers[member][name] = value;
            notes.Kept(where);
            continue;
        }
        V entry{};
        bool ok = false;
        // Records with a member table are read field by field and their unknown fields are kept
        // per entry. Plain values such as counts are read whole, and a bad one is left out of the
        // map.
        if constexpr (JsonFields::HasMembers<V>) {
            Json unknown = Json::object();
            ok = ReadRecordEntry(value, entry, where, unknown, notes);
            if (ok && !unknown.empty()) record.unknownFields[member][name] = std::move(unknown);
        } else {
            ok = ReadEntry(value, entry, where, notes);
        }
        if (ok) out[*k] = entry;
    }
}

// The whole text must be a decimal int. "12" gives 12, while "12a", an empty text or
// "99999999999", which does not fit, gives nullopt, and the caller then keeps the entry as
// unknown.
std::optional<int> IntKey(std::string_view s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Must name every member read through ReadDictionary. One left out would also be kept whole as an
// unknown member, and the next save would bring back entries removed since.
constexpr const char* kDictionaries[] = {"values",        "levelHighscores",     "completionPercentages",
                                         "boosterScores", "highscoresElsewhere", "completionElsewhere"};

std::optional<std::string> UidKey(std::string_view s) {
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

// Adds to `out` what `kept` has and `out` lacks, object by object; what this
// build wrote itself always stands.
void AddMissing(OJson& out, const Json& kept) {
    for (auto& [name, value] : kept.items()) {
        auto it = out.find(name);
        if (it == out.end()) {
            JsonFields::AppendNewMember(out, name, OJson(value));
        } else if (value.is_object() && (it->is_object() || it->is_null())) {
            // An empty dictionary is written as null, so it becomes an object here to give the
            // unknown entries it held somewhere to go.
            if (it->is_null()) *it = OJson::object();
            AddMissing(*it, value);
        }
    }
}
} // namespace

// The return type is deduced, so this definition has to stand above the code that uses it. The
// names are the field names in the save.
constexpr auto Members(JsonFields::Tag<PlayerData::HighscoreData>) {
    using R = PlayerData::HighscoreData;
    using JsonFields::Member;
    return std::make_tuple(Member("score", &R::score), Member("stars", &R::stars));
}
void ReadValue(const JsonFields::Json& j, PlayerData::HighscoreData& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const PlayerData::HighscoreData& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<PlayerData::BoosterInfo>) {
    using R = PlayerData::BoosterInfo;
    using JsonFields::Member;
    return std::make_tuple(Member("mandatoryCharges", &R::mandatoryCharges),
                           Member("regularCharges", &R::regularCharges), Member("isUnlocked", &R::isUnlocked),
                           Member("isPurchased", &R::isPurchased));
}
void ReadValue(const JsonFields::Json& j, PlayerData::BoosterInfo& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const PlayerData::BoosterInfo& v) { return JsonFields::WriteMembers(v); }

// The plain members of the record; the four dictionaries are read and written beside it.
constexpr auto Members(JsonFields::Tag<PlayerData>) {
    using R = PlayerData;
    using JsonFields::Member;
    return std::make_tuple(Member("game_OrthographicMax", &R::game_OrthographicMax),
                           Member("game_OrthographicMin", &R::game_OrthographicMin),
                           Member("game_OrthographicZoomSpeed", &R::game_OrthographicZoomSpeed),
                           Member("game_OrthographicZoomChangeDirectionSpeed", &R::game_OrthographicZoomChangeDirectionSpeed),
                           Member("game_DampeningX", &R::game_DampeningX),
                           Member("game_DampeningY", &R::game_DampeningY), Member("autoZoomToShow", &R::autoZoomToShow),
                           Member("wonLastGame", &R::wonLastGame), Member("useStraightJumping", &R::useStraightJumping),
                           Member("usePlayerCenterJumping", &R::usePlayerCenterJumping),
                           Member("useJumpThroughWalls", &R::useJumpThroughWalls),
                           Member("levelOrder", &R::levelOrder));
}

// The dictionaries come first, then the remaining members one at a time. A member absent from the
// save leaves the record's value as it was, while a missing dictionary is emptied.
void ReadValue(const Json& j, PlayerData& v) {
    JsonFields::RequireObject(j);
    v.unknownMembers = Json::object();
    v.unknownFields = Json::object();
    {
        // Lives in its own block so that its summary is logged before the range warning below.
        ReadNotes notes;
        ReadDictionary(j, "values", v.values, PlayerDataIntValuesFromName, v, notes);
        ReadDictionary(j, "levelHighscores", v.levelHighscores, IntKey, v, notes);
        ReadDictionary(j, "completionPercentages", v.completionPercentages, IntKey, v, notes);
        ReadDictionary(j, "boosterScores", v.boosterScores, BoosterTypeFromName, v, notes);
        ReadDictionary(j, "highscoresElsewhere", v.highscoresElsewhere, UidKey, v, notes);
        ReadDictionary(j, "completionElsewhere", v.completionElsewhere, UidKey, v, notes);
        Json plainUnknown = Json::object();
        for (auto& [name, value] : j.items()) {
            bool dictionary = false;
            for (const char* d : kDictionaries) dictionary = dictionary || name == d;
            if (dictionary) continue;
            // Each plain member is wrapped in an object of its own so that ReadRecordEntry can
            // read it straight into the record. The empty path makes warnings show just the
            // member's name.
            Json member = Json::object();
            member[name] = value;
            Json unknown = Json::object();
            ReadRecordEntry(member, v, std::string(), unknown, notes);
            for (auto& [u, uv] : unknown.items()) v.unknownMembers[u] = uv;
        }
    }
    if (int n = v.ClampStoredValues())
        Engine::Log::Warning("Player data: " + std::to_string(n) + " stored values were out of range and are held to it");
}

// Writes what this build knows first and merges the kept unknown data last, so an old copy cannot
// replace a current value.
OJson ToJson(const PlayerData& v) {
    // Builds one dictionary with the given key and value writers; an empty map becomes null, which
    // ReadDictionary reads as empty.
    auto dict = [](const auto& map, auto keyName, auto value) {
        if (map.empty()) return OJson(nullptr);
        OJson o = OJson::object();
        for (auto& [k, x] : map) JsonFields::AppendNewMember(o, std::string(keyName(k)), value(x));
        return o;
    };
    auto asInt = [](int x) { return OJson(x); };
    auto decimal = [](int k) { return std::to_string(k); };
    OJson j;
    j["values"] = dict(v.values, PlayerDataIntValuesName, asInt);
    auto record = [](const auto& r) { return JsonFields::WriteMembers(r); };
    j["levelHighscores"] = dict(v.levelHighscores, decimal, record);
    j["completionPercentages"] = dict(v.completionPercentages, decimal, asInt);
    j["boosterScores"] = dict(v.boosterScores, BoosterTypeName, record);
    auto same = [](const std::string& k) { return k; };
    // The parked results are written only when there are some, so most saves of an unchanged
    // catalogue do not carry these members.
    if (!v.highscoresElsewhere.empty()) j["highscoresElsewhere"] = dict(v.highscoresElsewhere, same, record);
    if (!v.completionElsewhere.empty()) j["completionElsewhere"] = dict(v.completionElsewhere, same, asInt);
    JsonFields::AppendMembers(j, v);
    // Unknown fields go back only into entries that are still there.
    if (v.unknownFields.is_object())
        for (auto& [member, entries] : v.unknownFields.items())
            for (auto& [key, fields] : entries.items())
                if (auto d = j.find(member); d != j.end() && d->is_object())
                    if (auto e = d->find(key); e != d->end() && e->is_object()) AddMissing(*e, fields);
    // Restores unknown top-level members as well as unknown keys inside the dictionaries, both of
    // which the reader stored here.
    if (v.unknownMembers.is_object()) AddMissing(j, v.unknownMembers);
    return j;
}

// ---- the run's record ----

std::unique_ptr<PlayerData>& GameDataBase::Slot() {
    // A function-local static is created on first use, so the slot is ready whenever it is first
    // asked for. Returning the pointer by reference lets Reset empty it.
    static std::unique_ptr<::Lumora::Data::PlayerData> record;
    return record;
}

PlayerData& GameDataBase::PlayerData() {
    auto& slot = Slot();
    // Inside this class the plain name PlayerData means this method, so the record type is fully
    // qualified. The loaded record is then shared by all callers until Reset.
    if (!slot) slot = std::make_unique<::Lumora::Data::PlayerData>(::Lumora::Data::PlayerData().Load());
    return *slot;
}

// Destroys the record, so references from PlayerData() must not be used afterwards; the next call
// loads it again. Nothing is saved here.
void GameDataBase::Reset() { Slot().reset(); }

} // namespace Lumora::Data
