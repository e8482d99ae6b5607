/*
 * Turns one kind of UI feedback into a haptics call. The None kind and the player's vibration
 * switch are tested first, and the switch is read on each call, so a changed setting counts at
 * once.
 */
#include "game/audio/HapticFeedback.h"

#include "engine/audio/Haptics.h"
#include "engine/core/BuildInfo.h"
#include "game/progress/PlayerData.h"

namespace Lumora {

using Engine::Haptics;

void HapticFeedback::Generate(UIFeedbackType type) {
    if (type == UIFeedbackType::None || !Data::GameDataBase::PlayerData().vibrateEnabled()) return;
    if (Engine::BuildInfo::IsAndroid()) {
        Haptics::Vibrate();
        return;
    }
    switch (type) {
    case UIFeedbackType::ImpactLight: Haptics::Impact(Haptics::ImpactStyle::Light); break;
    case UIFeedbackType::ImpactMedium: Haptics::Impact(Haptics::ImpactStyle::Medium); break;
    case UIFeedbackType::ImpactHeavy: Haptics::Impact(Haptics::ImpactStyle::Heavy); break;
    case UIFeedbackType::Success: Haptics::Notification(Haptics::NotificationType::Success); break;
    case UIFeedbackType::Warning: Haptics::Notification(Haptics::NotificationType::Warning); break;
    case UIFeedbackType::Error: Haptics::Notification(Haptics::NotificationType::Error); break;
    // Takes the selection tick and also every kind without a case of its own.
    default: Haptics::Selection(); break;
    }
}

} // namespace Lumora
