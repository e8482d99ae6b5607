#pragma once
// The skin catalogue: every look the ball can wear, in grid order, loaded on
// first use from the data asset "Data/SkinsData". A skin is free (no
// condition), tied to an unlock condition of the ConditionsManager, or - for a
// condition no statistic reaches - only unlocked by a rewarded video. What is
// unlocked and which skin is worn live in the preference store ("skin_" + id,
// "current_skin_id").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/ConditionData.h"

namespace Lumora::Data {

struct SkinConfig {
    std::string id;
    std::string description; // a localization key: the skin's name
    // The condition's id in the data asset; empty for a free skin.
    std::string conditionId;
    // Pictures of the skin, drawn by the game's icon painter from the names.
    std::string icon, iconHighlighted, iconCircle;
    // The ball template under "SkinModels/".
    std::string modelResourcePath;

    // Resolved from conditionId when the catalogue loads; null for a free skin.
    // A skin whose condition is missing stays locked (logged at load).
    const ConditionData* condition = nullptr;
    bool HasCondition() const { return !conditionId.empty(); }

    // "skin_" + id is 1, or no condition, or every skin unlocked by the debug
    // switch; otherwise the condition's DidComplete. Setting writes "skin_" + id.
    bool Unlocked() const;
    void Unlocked(bool on) const;

    static inline const std::string unlockKeyPrefix = "skin_";
};

constexpr auto Members(JsonFields::Tag<SkinConfig>) {
    using R = SkinConfig;
    using JsonFields::Member;
    return std::make_tuple(Member("id", &R::id), Member("description", &R::description),
                           Member("condition", &R::conditionId), Member("icon", &R::icon),
                           Member("iconHighlighted", &R::iconHighlighted), Member("iconCircle", &R::iconCircle),
                           Member("modelResourcePath", &R::modelResourcePath));
}

class SkinsData {
public:
    static inline const std::string kResourcePath = "Data/SkinsData";
    static inline const std::string currentSkinKey = "current_skin_id";

    std::vector<SkinConfig> list;

    // The catalogue, loaded once with its conditions resolved; empty (logged)
    // when the asset is missing.
    static SkinsData& Instance();
    static void ResetInstance();

    int Count() const { return static_cast<int>(list.size()); }
    int UnlockedCount() const;
    // With no stored id: the first free skin (the first skin when all have a
    // condition), stored at once. A stored id no skin has falls back to that
    // skin too, with one log line per run, and the stored id is kept. Null only
    // for an empty catalogue.
    const SkinConfig* CurrentSkin();
    int CurrentSkinIndex();
    const SkinConfig* Find(std::string_view id) const;
    int IndexOf(const SkinConfig* skin) const;

    // The preference "current_skin_id"; setting also writes the store to disk.
    static std::string CurrentSkinId();
    static void CurrentSkinId(std::string_view id);

    // CurrentSkin's modelResourcePath ("Default" for an empty catalogue).
    std::string GetCurrentSkinResourcePath();
    // Skins, in list order, whose condition is one of these.
    std::vector<const SkinConfig*> SkinsWithConditions(const std::vector<const ConditionData*>& conditions) const;

    // Resolves every skin's condition through the conditions manager.
    void ResolveConditions();

private:
    const SkinConfig* DefaultSkin() const;
    std::string _reportedUnknownId; // the unknown stored id already logged
};

void ReadValue(const JsonFields::Json& j, SkinConfig& skin);
void from_json(const JsonFields::Json& j, SkinsData& data);

} // namespace Lumora::Data
