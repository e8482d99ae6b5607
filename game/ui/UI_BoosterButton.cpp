/*
 * Runs a booster tile as a small state machine and shows a timed hint for locked ones. InitButton
 * must come first: it stores the tile's state and picks the starting look, and taps then move
 * between looks or ask the popup for the shop. Show is the one place that changes the look, so
 * widgets and selection stay in step. A tap on a locked tile travels through a static event to the
 * hint, which knows no tile.
 */
#include "game/ui/UI_BoosterButton.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/progress/BoosterService.h"
#include "game/ui/BoosterIcons.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_PreLevelPopup.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;

namespace {
const Color kGray{0.42f, 0.44f, 0.58f, 1};
const Color kSelectedFrame = Palette::Accent;
const Color kUnselectedFrame = Palette::Inset;

// Sets the active state only when it differs, so repeated calls do not toggle the object again; an
// empty handle is ignored.
void SetShown(Handle<GameObject> go, bool on) {
    if (auto* g = go.Get(); g && g->ActiveSelf() != on) g->SetActive(on);
}
// For component handles: the component's whole game object is shown or hidden.
template <class T>
void SetShown(Handle<T>& c, bool on) {
    if (auto* p = c.Get()) SetShown(Handle<GameObject>(&p->gameObject()), on);
}
} // namespace

void UI_BoosterButton::InitButton(bool isActive, bool isForceSelected, int numberOfRemainingCharges,
                                  UI_PreLevelPopup* preLevelPopup) {
    // Undoes a pop that may have left the frame enlarged when the tile was last used.
    if (auto* f = boosterFrame.Get()) f->gameObject().SetLocalScale({1, 1});
    _preLevelPopup = preLevelPopup;
    _isActive = isActive;
    _isForceSelected = isForceSelected;
    _remainingCharges = numberOfRemainingCharges;
    isSelected = isForceSelected;
    // The order is the priority: a locked tile is disabled even if forced, and a forced one is
    // selected even with no charges.
    if (!isActive) Show(Look::Disabled);
    else if (isForceSelected) Show(Look::Selected);
    else if (numberOfRemainingCharges <= 0) Show(Look::AddMore);
    else Show(Look::Enabled);
}

void UI_BoosterButton::Show(Look look) {
    _look = look;
    // Only these two looks change the selection; the others leave the value InitButton gave it.
    if (look == Look::Selected) isSelected = true;
    if (look == Look::Deselected) isSelected = false;
    auto* status = statusIcon.Get();
    if (status) {
        status->texture = look == Look::Selected ? CheckmarkIcon() : look == Look::AddMore ? PlusIcon() : nullptr;
        if (look == Look::Disabled) status->texture = LockIcon();
        status->color = look == Look::Selected ? Palette::Accent : look == Look::AddMore ? Palette::Gold : Palette::Dim;
    }
    SetShown(statusIcon, look == Look::Selected || look == Look::Disabled || look == Look::AddMore);
    bool chargesShown = look == Look::Deselected || look == Look::Enabled;
    SetShown(boosterCharges, chargesShown);
    if (auto* t = boosterCharges.Get(); t && chargesShown) t->text = std::to_string(_remainingCharges);
    if (auto* icon = boosterIcon.Get()) {
        // Deselected leaves the colour alone: it is reached from Selected, which has already set
        // the booster's own colour.
        if (look == Look::Disabled || look == Look::AddMore) icon->color = kGray;
        else if (look != Look::Deselected) icon->color = BoosterColor(boosterType);
    }
    if (auto* f = boosterFrame.Get()) f->color = look == Look::Selected ? kSelectedFrame : kUnselectedFrame;
    SetShown(iconParticles, look == Look::Selected);
}

void UI_BoosterButton::ButtonTapped() {
    // A forced pick cannot be tapped off, so this check comes before the others.
    if (_isForceSelected) return;
    if (!_isActive) {
        Log::Info("1");
        int level = 0;
        // Without the service the level stays 0, which the hint shows as 1.
        if (auto* s = BoosterService::Instance()) level = s->GetBoosterUnlockLevel(boosterType);
        UI_BoosterButtonLockedAtLevel.Invoke(level);
        return;
    }
    if (_remainingCharges == 0) {
        Log::Info("2");
        OpenBoosterStore();
        return;
    }
    auto* frame = boosterFrame.Get();
    if (isSelected) {
        Log::Info("4");
        if (frame) frame->gameObject().SetLocalScale({1, 1});
        // Selecting and deselecting do not touch the charge count, so the number shown again is
        // the one from InitButton.
        Show(Look::Deselected);
        return;
    }
    Log::Info("3");
    // A short pop of the frame marks the pick.
    if (frame) {
        // The frame jumps to 1.18 and eases back in 0.18 seconds; OutBack dips slightly below 1
        // before settling.
        frame->gameObject().SetLocalScale({1.18f, 1.18f});
        Tweens::ScaleTo(frame->gameObject(), {1, 1}, 0.18f, Ease::OutBack, true);
    }
    Show(Look::Selected);
}

void UI_BoosterButton::OpenBoosterStore() {
    // The source is set before the popup is asked, so code reading it while the shop opens sees
    // this tile's value.
    switch (boosterType) {
    case BoosterType::MagicHat: Analytics::SendDeltaEvent::currentBtnSrc = "btnSrc_addMoreBoosterAura"; break;
    case BoosterType::SpringShoes: Analytics::SendDeltaEvent::currentBtnSrc = "btnSrc_addMoreBoosterShoes"; break;
    case BoosterType::MetalBoots: Analytics::SendDeltaEvent::currentBtnSrc = "btnSrc_addMoreBoosterMetal"; break;
    }
    if (auto* p = _preLevelPopup.Get()) p->RequestBoosterStore();
}

// ---- the locked hint

void UI_BoosterLockedText::OnEnable() {
    // The event is static, so its listener holds a handle and not a bare pointer to this
    // component.
    Handle<UI_BoosterLockedText> self(this);
    _listener = UI_BoosterButton::UI_BoosterButtonLockedAtLevel.Add([self](int level) {
        if (auto* t = self.Get()) t->OnLockedAtLevel(level);
    });
    // Enabling starts hidden, so a hint cut short by OnDisable does not reappear.
    _showExpl = false;
    if (auto* t = unlockText.Get()) t->gameObject().SetActive(false);
}

void UI_BoosterLockedText::OnDisable() { UI_BoosterButton::UI_BoosterButtonLockedAtLevel.Remove(_listener); }

void UI_BoosterLockedText::OnLockedAtLevel(int level) {
    // Levels are numbered from 1 on screen; the catalogue counts from 0.
    if (auto* t = unlockText.Get()) t->text = Localization::GetStringFormatted("booster.unlockAt", {std::to_string(level + 1)});
    // The text is already changed, but the deadline stays: a tap at 10.0 sets it to 12.5, and
    // another at 12.0 does not extend it.
    if (_showExpl) return;
    _showExpl = true;
    // Unscaled time keeps the hint running out even when the game's time scale is zero.
    _hideAt = static_cast<float>(Time::unscaledTime()) + kShowSeconds;
    if (auto* t = unlockText.Get()) t->gameObject().SetActive(true);
}

void UI_BoosterLockedText::Update() {
    if (!_showExpl || Time::unscaledTime() < _hideAt) return;
    _showExpl = false;
    if (auto* t = unlockText.Get()) t->gameObject().SetActive(false);
}

} // namespace Lumora::UI
