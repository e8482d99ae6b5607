/*
 * Builds the skin catalogue on first access and answers which skins are open and which one is
 * worn. Instance() copies the asset's list and then resolves the conditions, so the condition
 * pointers are set on that copy. Unlocks and the worn id go through the preferences, not through
 * fields of the skins. Lookups return pointers into list, so they must not be kept across a change
 * of the list or ResetInstance().
 */
#include "game/progress/SkinsData.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Prefs.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/SkinUnlockToggle.h"

namespace Lumora::Data {

using Engine::Log;
using Engine::Prefs;

namespace {
std::unique_ptr<SkinsData>& Loaded() {
    static std::unique_ptr<SkinsData> loaded;
    return loaded;
}
} // namespace

bool SkinConfig::Unlocked() const {
    // A stored unlock is tested first, so it holds whatever the condition reports later. An
    // unresolved condition is null and ends as false in the next line.
    if (Prefs::GetInt(unlockKeyPrefix + id, 0) == 1 || !HasCondition() || SkinUnlockToggle::IsOn) return true;
    return condition && condition->DidComplete();
}

void SkinConfig::Unlocked(bool on) const { Prefs::SetInt(unlockKeyPrefix + id, on ? 1 : 0); }

void ReadValue(const JsonFields::Json& j, SkinConfig& skin) {
    JsonFields::ReadMembers(j, skin);
    if (skin.id.empty()) throw JsonFields::ReadError("id", "a skin needs an id");
    if (skin.modelResourcePath.empty()) throw JsonFields::ReadError("modelResourcePath", "a skin needs a model");
}

void from_json(const JsonFields::Json& j, SkinsData& data) {
    JsonFields::RequireObject(j);
    JsonFields::Field(j, "list", data.list);
    // Ids key the stored unlocks and Find stops at the first match, so they must be unique. Each
    // id is compared with the earlier ones, so the later copy is named: a, b, a fails at
    // list[2].id.
    for (size_t i = 0; i < data.list.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (data.list[k].id == data.list[i].id)
                throw JsonFields::ReadError("list[" + std::to_string(i) + "].id",
                                            "\"" + data.list[i].id + "\" is used twice");
}

SkinsData& SkinsData::Instance() {
    auto& loaded = Loaded();
    if (!loaded) {
        loaded = std::make_unique<SkinsData>();
        // Without the asset the empty catalogue is still kept, so the error is not logged again
        // until a reset.
        if (auto* asset = Engine::Resources::LoadAsset<SkinsData>(kResourcePath)) loaded->list = asset->list;
        else Log::Error("No skin catalogue at " + kResourcePath);
        loaded->ResolveConditions();
    }
    return *loaded;
}

void SkinsData::ResetInstance() { Loaded().reset(); }

void SkinsData::ResolveConditions() {
    auto& conditions = ConditionsManager::Instance();
    for (SkinConfig& skin : list) {
        skin.condition = skin.HasCondition() ? conditions.Find(skin.conditionId) : nullptr;
        if (skin.HasCondition() && !skin.condition)
            Log::Error("Skin " + skin.id + " names a missing condition: " + skin.conditionId);
    }
}

int SkinsData::UnlockedCount() const {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const SkinConfig& s) { return s.Unlocked(); }));
}

const SkinConfig* SkinsData::Find(std::string_view id) const {
    auto it = std::find_if(list.begin(), list.end(), [&](const SkinConfig& s) { return s.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// Compares addresses, not ids: null or a copy of a skin gives -1.
int SkinsData::IndexOf(const SkinConfig* skin) const {
    for (size_t i = 0; i < list.size(); ++i)
        if (&list[i] == skin) return static_cast<int>(i);
    return -1;
}

const SkinConfig* SkinsData::DefaultSkin() const {
    if (list.empty()) return nullptr;
    auto it = std::find_if(list.begin(), list.end(), [](const SkinConfig& s) { return !s.HasCondition(); });
    return it == list.end() ? &list.front() : &*it;
}

const SkinConfig* SkinsData::CurrentSkin() {
    std::string stored = CurrentSkinId();
    if (stored.empty()) {
        const SkinConfig* first = DefaultSkin();
        // Storing the id makes the choice stick: later calls take the Find path even if the list
        // order changes.
        if (first) CurrentSkinId(first->id);
        return first;
    }
    if (const SkinConfig* skin = Find(stored)) return skin;
    const SkinConfig* fallback = DefaultSkin();
    // Only the last reported id is remembered, so a different unknown id is logged again.
    if (stored != _reportedUnknownId) {
        _reportedUnknownId = stored;
        Log::Warning("Unknown skin id \"" + stored + "\" in the preferences; wearing " +
                     (fallback ? fallback->id : std::string("nothing")));
    }
    return fallback;
}

int SkinsData::CurrentSkinIndex() { return IndexOf(CurrentSkin()); }

std::string SkinsData::CurrentSkinId() { return Prefs::GetString(currentSkinKey, ""); }

void SkinsData::CurrentSkinId(std::string_view id) {
    Prefs::SetString(currentSkinKey, id);
    Prefs::Save();
}

std::string SkinsData::GetCurrentSkinResourcePath() {
    const SkinConfig* skin = CurrentSkin();
    return skin ? skin->modelResourcePath : "Default";
}

std::vector<const SkinConfig*> SkinsData::SkinsWithConditions(
    const std::vector<const ConditionData*>& conditions) const {
    std::vector<const SkinConfig*> out;
    // Walking the list on the outside gives catalogue order and returns a skin once, even when a
    // condition is passed twice. Null conditions are skipped.
    for (const SkinConfig& skin : list)
        if (skin.HasCondition() && std::any_of(conditions.begin(), conditions.end(), [&](const ConditionData* c) {
                return c && c->id == skin.conditionId;
            }))
            out.push_back(&skin);
    return out;
}

} // namespace Lumora::Data
