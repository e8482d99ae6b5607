#pragma once
// Base of every popup: slides in when shown and out on close, counting its
// animations on the canvas so the input blocker covers them; the back key closes
// it unless the popup handles the key itself.
#include <functional>

#include "engine/core/Tween.h"
#include "game/shared/Singletons.h"
#include "game/ui/CanvasController.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

class UI_Popup : public Engine::Component {
public:
    // Lengths of the "PopupSlideOpen" and "PopupSlideClosed" states.
    static constexpr float kOpenSeconds = 0.28f;
    static constexpr float kCloseSeconds = 0.2f;

    // What the open and close animations scale: the popup's card, so the
    // dimmed backdrop stays full screen. The popup's own object when unset.
    Engine::Handle<Engine::GameObject> animTarget;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ClosePopup() { ClosePopup(nullptr); }
    virtual void ClosePopup(std::function<void()> onComplete);
    // Ends of the two animations.
    virtual void OpenAnimationComplete();
    virtual void CloseAnimationComplete();
    // True when the popup took the back key itself.
    virtual bool HandleBackPressed() { return false; }

protected:
    virtual void OnShown() {}
    void PlayState(const char* state);

private:
    std::function<void()> _onAnimationComplete;
    Engine::TweenHandle _anim;
};

// Remembers a popup to come back to (around the booster shop).
class UI_PopupRelayer : public Singletons::SingletonCreate<UI_PopupRelayer> {
public:
    Popups popUpOnHold = Popups::Settings;
    void PutPopupOnHold(Popups p) {
        popUpOnHold = p;
        _isOnHold = true;
    }
    Popups PullPopupOnHold() {
        _isOnHold = false;
        return popUpOnHold;
    }
    bool IsPopupOnHold() const { return _isOnHold; }
    void RemovePreviousHeldPopup() { _isOnHold = false; }
    void OpenOnHoldPopup();
    // Set by the level-end popup: clears its first-time flag before a reopening.
    static inline std::function<void()> onGameEndedReopened;

private:
    bool _isOnHold = false;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_PopupRelayer", onGameEndedReopened);
};

} // namespace Lumora::UI
