#pragma once
// The booster tiles of the pre-level popup and the hint under them that names a
// locked booster's unlock level.
//
// A tile shows one of five looks: selected (check mark, glowing frame,
// sparkle), deselected and enabled (the charges), disabled (locked: a padlock,
// the icon gray) and add-more (no charges: a plus; a tap opens the shop). A
// mandatory charge (from an unlock or a video) forces the pick.
#include "engine/ui/UI.h"
#include "game/shared/Event.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

class UI_PreLevelPopup;

class UI_BoosterButton : public Engine::Component {
public:
    // Raised with the unlock level (index from 0) when a locked tile is tapped.
    static inline Event<int> UI_BoosterButtonLockedAtLevel;

    Engine::Handle<Engine::UIText> boosterCharges;
    BoosterType boosterType = BoosterType::MagicHat;
    Engine::Handle<Engine::UIImage> boosterFrame, boosterIcon, statusIcon;
    Engine::Handle<Engine::GameObject> iconParticles;
    bool isSelected = false;

    void InitButton(bool isActive, bool isForceSelected, int numberOfRemainingCharges, UI_PreLevelPopup* preLevelPopup);
    void ButtonTapped();
    void OnButtonSelected() { ButtonTapped(); }
    void OpenBoosterStore();

    enum class Look { Selected, Deselected, Disabled, Enabled, AddMore };
    Look CurrentLook() const { return _look; }
    bool IsForceSelected() const { return _isForceSelected; }

private:
    void Show(Look look);
    bool _isActive = false;
    bool _isForceSelected = false;
    int _remainingCharges = 0;
    Look _look = Look::Disabled;
    Engine::Handle<UI_PreLevelPopup> _preLevelPopup;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_BoosterButton", UI_BoosterButtonLockedAtLevel);
};

// "Unlocks at level N" under the tiles, for 2.5 s of game time after a tap on a
// locked tile; a second tap meanwhile only changes the text.
class UI_BoosterLockedText : public Engine::Component {
public:
    static constexpr float kShowSeconds = 2.5f;
    Engine::Handle<Engine::UIText> unlockText;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool Showing() const { return _showExpl; }
    void OnLockedAtLevel(int level);

private:
    int _listener = 0;
    bool _showExpl = false;
    float _hideAt = 0;
};

} // namespace Lumora::UI
