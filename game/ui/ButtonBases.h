#pragma once
// Small widgets every screen shares: the button and toggle bases that own their
// widget's listener list, the per-button click sound, the link button, the
// invisible touch area and the two-position switch.
#include <string>

#include "engine/ui/UI.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

// A button behaviour: on creation it replaces the button's listeners with its
// own OnClick (listeners added before are dropped).
class ButtonBase : public Engine::Component {
public:
    Engine::UIButton* button();
    void Awake() override;
    virtual void OnClick() = 0;

protected:
    Engine::Handle<Engine::UIButton> _button;
};

// A toggle behaviour: on creation it replaces the toggle's value listeners with
// its own ToggleValue.
class ToggleBase : public Engine::Component {
public:
    Engine::UIToggle* toggle();
    void Awake() override;
    virtual void ToggleValue(bool value) = 0;

protected:
    Engine::Handle<Engine::UIToggle> _toggle;
};

// The click sound of a button: `clipName`, or "MenuClick" when empty. A click on
// a disabled button plays nothing (disabled buttons raise no click).
class ButtonClick : public Engine::Component {
public:
    std::string clipName;
    const std::string& Clip() const { return clipName.empty() ? _defaultClip : clipName; }
    // Wires every button's click to the sound of its ButtonClick (once, at boot).
    static void Install();

private:
    std::string _defaultClip = "MenuClick";
};

// Opens one of the game's links in the system browser. An empty address does
// nothing; only http and https addresses are handed to the system.
class ButtonUrl : public ButtonBase {
public:
    enum class UrlLinks { Terms = 0, PrivacyPolicy = 1 };
    UrlLinks urlToOpen = UrlLinks::Terms;
    static std::string Address(UrlLinks link);
    void OnClick() override;
    // How an address is opened (SDL's browser call; tests replace it).
    static inline std::function<void(const std::string&)> openUrl;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("ButtonUrl", openUrl);
};

// Moves its element between two anchored positions.
class UI_PositionSwitch : public Engine::Component {
public:
    Engine::Vec2 posA{}, posB{};
    void Toggle(bool t);
};

// Draws nothing but still catches the pointer: an invisible touch area.
class NoImage : public Engine::UIGraphic {
public:
    void Collect(Engine::UIDrawContext&, const Engine::Rect&) override {}
};

} // namespace Lumora::UI
