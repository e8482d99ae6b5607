#pragma once
// The testers' switch that counts every skin as unlocked (for this run only),
// and the debug-panel button that flips it: its caption under Button reads
// "Skin Unlock: True" or "... False", refreshed when shown and on each click.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Engine {
class UIButton;
}

namespace Lumora::Data {

class SkinUnlockToggle : public Engine::Component {
public:
    static inline bool IsOn = false;

    Engine::Handle<Engine::UIButton> Button;

    static std::string Caption() { return std::string("Skin Unlock: ") + (IsOn ? "True" : "False"); }
    void Toggle();

    void Awake() override;
    void OnEnable() override;

private:
    void Refresh();

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("SkinUnlockToggle", IsOn);
};

} // namespace Lumora::Data
