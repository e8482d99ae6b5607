/*
 * Eases the pressed and disabled looks of selectables and turns presses into listener calls.
 * Animate moves one press amount between 0 and 1 and derives both the object's scale and the
 * graphic's tint from it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

void UISelectable::Awake() { _restScale = gameObject().LocalScale(); }

void UISelectable::OnEnable() {
    gameObject().world().System<UISystem>().Register(*this);
    Animate(1e3f); // take the current look at once
}

void UISelectable::OnDisable() {
    _pressed = false;
    // Only a scale that Animate has changed is put back, so one set by other code survives.
    if (_pressAmount > 0) gameObject().SetLocalScale(_restScale);
    _pressAmount = 0;
    if (auto* s = gameObject().world().FindSystem<UISystem>()) s->Unregister(*this);
}

void UISelectable::Animate(float dt) {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<UIImage>();
    float target = _pressed && IsInteractable() ? 1.f : 0.f;
    float before = _pressAmount;
    // About 0.08 s to press in, the same back out.
    float step = dt / 0.08f;
    _pressAmount = target > _pressAmount ? std::min(target, _pressAmount + step) : std::max(target, _pressAmount - step);
    // Taken afresh as each press begins, so the release returns to the scale the object had then.
    if (before == 0 && _pressAmount > 0) _restScale = gameObject().LocalScale();
    // The first test also covers the frame that reaches 0, which writes the exact rest scale.
    if (before != _pressAmount || _pressAmount > 0) {
        float s = 1 + (pressedScale - 1) * _pressAmount;
        gameObject().SetLocalScale({_restScale.x * s, _restScale.y * s});
    }
    if (auto* g = targetGraphic.Get()) {
        float dark = 1 + (pressedDarken - 1) * _pressAmount;
        g->tint = Color(dark, dark, dark, interactable ? 1.f : disabledAlpha);
    }
}

void UIButton::Click() {
    if (!interactable) return;
    anyClick.Invoke(*this);
    onClick.Invoke();
}

void UIToggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    if (auto* g = graphic.Get()) g->SetActive(on);
}

void UIToggle::SetIsOn(bool on) {
    bool changed = on != isOn;
    // Value and graphic change first, so listeners already see the new state.
    SetIsOnWithoutNotify(on);
    if (changed) onValueChanged.Invoke(on);
}

void UIToggle::Press() {
    if (!interactable) return;
    anyClick.Invoke(*this);
    SetIsOn(!isOn);
}

void UIToggle::OnEnable() {
    UISelectable::OnEnable();
    SetIsOnWithoutNotify(isOn);
}

} // namespace Lumora::Engine
