#pragma once
// Turns a kind of UI feedback into a vibration, when the player has vibration on.
#include "game/shared/SharedTypes.h"

namespace Lumora {

class HapticFeedback {
public:
    // None never vibrates. On Android every kind is the device's default
    // vibration; elsewhere impacts, notifications and the selection tick map
    // to the matching haptics request.
    static void Generate(UIFeedbackType type);
};

} // namespace Lumora
