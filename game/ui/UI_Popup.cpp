/*
 * Runs a popup from being enabled to being hidden, using scale tweens for the slides. Enabling
 * starts the opening tween and ClosePopup the closing one; each raises the canvas's animation
 * count, and the matching completion method lowers it again. While the count is above zero, Update
 * ignores the back key. The relayer at the end reopens a popup that was put on hold.
 */
#include "game/ui/UI_Popup.h"

#include "engine/input/Input.h"
#include "game/audio/SoundManager.h"

namespace Lumora::UI {

using namespace Engine;

void UI_Popup::PlayState(const char* state) {
    _anim.Kill();
    GameObject& go = animTarget ? *animTarget.Get() : gameObject();
    Handle<UI_Popup> self(this);
    // Only the exact name PopupSlideOpen opens; any other string plays the closing tween. The
    // handle lets a completion that outlives the popup do nothing.
    if (std::string_view(state) == "PopupSlideOpen") {
        go.SetLocalScale({0.85f, 0.85f});
        _anim = Tweens::ScaleTo(go, {1, 1}, kOpenSeconds, Ease::OutBack, true);
        _anim.OnComplete([self] {
            if (auto* p = self.Get()) p->OpenAnimationComplete();
        });
    } else {
        _anim = Tweens::ScaleTo(go, {0.85f, 0.85f}, kCloseSeconds, Ease::InBack, true);
        _anim.OnComplete([self] {
            if (auto* p = self.Get()) p->CloseAnimationComplete();
        });
    }
}

void UI_Popup::OnEnable() {
    PlayState("PopupSlideOpen");
    CanvasController::AnimationCount(CanvasController::AnimationCount() + 1);
    Sound::SoundManager::PlaySound("PopupOpen");
    OnShown();
}

void UI_Popup::OnDisable() {
    // Hidden mid-animation: the end event never comes, as with clip events.
    _anim.Kill();
    (animTarget ? *animTarget.Get() : gameObject()).SetLocalScale({1, 1});
}

void UI_Popup::ClosePopup(std::function<void()> onComplete) {
    _onAnimationComplete = std::move(onComplete);
    Sound::SoundManager::PlaySound("PopupClose");
    PlayState("PopupSlideClosed");
    CanvasController::AnimationCount(CanvasController::AnimationCount() + 1);
}

void UI_Popup::OpenAnimationComplete() { CanvasController::AnimationCount(CanvasController::AnimationCount() - 1); }

void UI_Popup::CloseAnimationComplete() {
    CanvasController::AnimationCount(CanvasController::AnimationCount() - 1);
    gameObject().SetActive(false);
    if (auto* canvas = CanvasController::Instance()) canvas->CloseAllPopups();
    if (_onAnimationComplete) {
        // Moved out and cleared before the call, so the callback can start another close with its
        // own callback without that one being wiped.
        auto f = std::move(_onAnimationComplete);
        _onAnimationComplete = nullptr;
        f();
    }
}

void UI_Popup::Update() {
    if (!Input::BackPressed() || CanvasController::AnimationCount() > 0) return;
    // With the alert up over this popup, the key closes only the alert.
    if (CanvasController::AlertShown()) {
        // The alert is a UI_Popup too and runs this same Update, so it alone goes on past this
        // check.
        auto* canvas = CanvasController::instance.Get();
        if (!canvas || canvas->alert.Get() != &gameObject()) return;
    }
    if (!HandleBackPressed()) ClosePopup();
}

void UI_PopupRelayer::OpenOnHoldPopup() {
    if (!_isOnHold) return;
    // The level-end popup records its result only on its first opening.
    if (popUpOnHold == Popups::GameEnded) {
        if (onGameEndedReopened) onGameEndedReopened();
    }
    CanvasController::Open(popUpOnHold);
    _isOnHold = false;
}

} // namespace Lumora::UI
