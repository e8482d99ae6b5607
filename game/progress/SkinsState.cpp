/*
 * Turns newly completed conditions into unlocked skins: the conditions manager reports what
 * changed, the completed ones select the skins, and each skin is stored as unlocked.
 */
#include "game/progress/SkinsState.h"

#include <algorithm>

#include "engine/io/Prefs.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/progress/ConditionsManager.h"

namespace Lumora::Data {

using Engine::Prefs;

bool SkinsState::HasNewSkins() { return Prefs::GetInt(newSkinsKey, 0) == 1; }
void SkinsState::HasNewSkins(bool on) { Prefs::SetInt(newSkinsKey, on ? 1 : 0); }

std::vector<const SkinConfig*> SkinsState::CheckConditionsForNewSkins() {
    auto& conditions = ConditionsManager::Instance();
    auto changed = conditions.UpdateConditions();
    auto completed = [](const ConditionData* c) { return c->DidComplete(); };
    // With nothing completed, the second pass is skipped and the flag keeps its value, so skins
    // still waiting to be seen stay announced.
    if (std::none_of(changed.begin(), changed.end(), completed)) return {};
    // A second pass picks up what the first one's changes made reachable.
    auto more = conditions.UpdateConditions();
    changed.insert(changed.end(), more.begin(), more.end());
    // Changed conditions need not be complete, and those must not unlock anything.
    std::erase_if(changed, [&](const ConditionData* c) { return !completed(c); });

    auto skins = SkinsData::Instance().SkinsWithConditions(changed);
    for (const SkinConfig* skin : skins) {
        Analytics::SendDeltaEvent::UnlockConditionUpdated(skin->id);
        skin->Unlocked(true);
    }
    HasNewSkins(true);
    return skins;
}

} // namespace Lumora::Data
