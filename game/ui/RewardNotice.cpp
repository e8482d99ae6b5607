/*
 * Shows a short line naming a reward that was granted without a video. BuildRewardNotice leaves
 * the card inactive and registers it as the shared instance; Granted writes the text, stamps the
 * unscaled time and activates the card, and Update deactivates it once kSeconds have passed.
 * Callers make the reward's name first, with Revive, Skin or Boosters, because Granted puts it
 * into the sentence unchanged.
 */
#include "game/ui/RewardNotice.h"

#include "engine/core/World.h"
#include "game/platform/ChannelBridge.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;

// With no bridge at all this is false, so Granted shows nothing then either.
bool RewardNotice::WithoutVideo() { return Constant::instance && !Constant::instance->HasVideoProvider(); }

void RewardNotice::Granted(const std::string& what) {
    if (!WithoutVideo()) return;
    RewardNotice* n = instance.Get();
    UIText* t = n ? n->text.Get() : nullptr;
    if (!t) return;
    t->text = Localization::GetStringFormatted("reward.withoutVideo", {what});
    n->_shownAt = Time::unscaledTime();
    n->gameObject().SetActive(true);
}

std::string RewardNotice::Revive() { return Localization::GetString("reward.revive"); }

std::string RewardNotice::Skin(const std::string& nameKey) {
    return Localization::GetStringFormatted("reward.skin", {Localization::GetString(nameKey)});
}

// Two entries give the first one's text, the separator, then the second one's; an empty list gives
// an empty string.
std::string RewardNotice::Boosters(const std::vector<std::pair<std::string, int>>& nameKeysAndCounts) {
    std::string out;
    for (const auto& [key, count] : nameKeysAndCounts) {
        if (!out.empty()) out += Localization::GetString("reward.separator");
        out += Localization::GetStringFormatted("reward.booster", {Localization::GetString(key), std::to_string(count)});
    }
    return out;
}

void RewardNotice::Awake() {
    if (!instance) instance = this;
}

void RewardNotice::OnDestroy() {
    // Destroying an older notice must not unregister a newer one.
    if (instance.Get() == this) instance = nullptr;
}

void RewardNotice::Update() {
    if (Time::unscaledTime() - _shownAt > kSeconds) gameObject().SetActive(false);
}

void BuildRewardNotice(GameObject& canvas) {
    // In the top band, above the popups' cards.
    auto& card = MakeImage(canvas, "RewardNotice", {0.5f, 1}, {0, -105}, {980, 150}, Palette::PanelEdge, 44);
    card.raycastTarget = false;
    auto& face = MakeImage(card.gameObject(), "Face", {0.5f, 0.5f}, {0, 0}, {972, 142}, Palette::Panel, 40);
    face.raycastTarget = false;
    auto& line = MakeText(face.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {920, 124}, 40, Palette::Gold);
    line.wrap = true;
    line.raycastTarget = false;
    auto& notice = card.gameObject().AddComponent<RewardNotice>();
    notice.text = &line;
    // Registered here too, so that Granted finds the notice whether or not Awake has run.
    RewardNotice::instance = &notice;
    card.gameObject().SetActive(false);
}

} // namespace Lumora::UI
