#pragma once
// Things the pointer presses: buttons and toggles.
//
// A press starts when the pointer goes down over the selectable (the topmost
// raycast target under the pointer is it or one of its children) and becomes a
// click when the pointer comes up over it again. While pressed the target graphic
// darkens and the object shrinks a little; a disabled (not interactable)
// selectable shows its target graphic faded and takes no press. Both looks ease
// in unscaled time, so they work while the game is frozen.
//
// Listener lists belong to the selectable; a listener may destroy it (the list
// is copied before the calls).
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Lumora::Engine {

// Events the interface raises.
template <class... Args>
using UIEvent = Event<Args...>;

class UISelectable : public Component {
public:
    bool interactable = true;
    // The graphic that shows pressed and disabled; the first image of the object
    // when unset.
    Handle<UIGraphic> targetGraphic;
    float pressedScale = 0.94f;
    float pressedDarken = 0.82f;
    float disabledAlpha = 0.45f;
    // Where a controller's focus lands when it is placed anew (a popup opened,
    // the focused button went away): reachable ones with this set come before
    // the one nearest the middle of the screen (UIFocus).
    bool firstFocus = false;
    // Off for buttons that float above every screen (a developer's switch): a
    // controller's focus never lands on them, so it cannot stay there while a
    // popup opens beneath.
    bool focusable = true;

    bool IsPressed() const { return _pressed; }
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    // Called by the interface system on a click that went through.
    virtual void Press() = 0;

    // Raised for every click that goes through, before the selectable's own
    // listeners: the game's click sound and interaction analytics listen here.
    static inline UIEvent<UISelectable&> anyClick;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Eases the pressed and disabled looks (the interface system calls it).
    void Animate(float unscaledDt);

private:
    friend class UISystem;
    bool _pressed = false;
    float _pressAmount = 0; // 0 released, 1 fully pressed
    Vec2 _restScale{1, 1};
};

// A click: pointer down and up again over the element while interactable.
class UIButton : public UISelectable {
public:
    UIEvent<> onClick;
    // Replaces every listener (as a button base does on creation).
    void SetOnClick(std::function<void()> f) {
        onClick.Clear();
        onClick.Add(std::move(f));
    }
    // Runs the click as the pointer would: nothing when not interactable.
    void Click();
    void Press() override { Click(); }
};

// A switch: each click flips isOn. `graphic`, when set, is shown exactly while on.
class UIToggle : public UISelectable {
public:
    bool isOn = true;
    Handle<GameObject> graphic;
    UIEvent<bool> onValueChanged;

    // Sets the value; listeners hear of it only when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void Press() override;
    void OnEnable() override;
};

} // namespace Lumora::Engine
