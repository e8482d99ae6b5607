/*
 * Routes widget events to the virtual hooks of the button and toggle behaviours, plays click
 * sounds and opens links. On Awake each base looks up the widget on its own object and forwards
 * the event to OnClick or ToggleValue through a handle, so a behaviour that is already gone is
 * skipped. A subclass that overrides Awake has to call the base version, or its hook is not
 * connected.
 */
#include "game/ui/ButtonBases.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"

namespace Lumora::UI {

using namespace Engine;

UIButton* ButtonBase::button() {
    if (!_button) _button = GetComponent<UIButton>();
    return _button.Get();
}

void ButtonBase::Awake() {
    if (auto* b = button()) {
        Handle<ButtonBase> self(this);
        b->SetOnClick([self] {
            if (auto* s = self.Get()) s->OnClick();
        });
    }
}

UIToggle* ToggleBase::toggle() {
    if (!_toggle) _toggle = GetComponent<UIToggle>();
    return _toggle.Get();
}

void ToggleBase::Awake() {
    if (auto* t = toggle()) {
        Handle<ToggleBase> self(this);
        t->onValueChanged.Clear();
        t->onValueChanged.Add([self](bool v) {
            if (auto* s = self.Get()) s->ToggleValue(v);
        });
    }
}

void ButtonClick::Install() {
    static bool installed = false;
    if (installed) return;
    // Add stacks listeners on the shared anyClick event, so a second run would play each sound
    // twice.
    installed = true;
    UISelectable::anyClick.Add([](UISelectable& s) {
        if (auto* click = s.GetComponent<ButtonClick>()) Sound::SoundManager::PlaySound(click->Clip());
    });
}

std::string ButtonUrl::Address(UrlLinks link) {
    // The game has no published terms or privacy pages yet: both stay empty.
    switch (link) {
    case UrlLinks::Terms: return "";
    case UrlLinks::PrivacyPolicy: return "";
    }
    return "";
}

void ButtonUrl::OnClick() {
    std::string url = Address(urlToOpen);
    if (url.empty()) return;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("Not a web address: " + url);
        return;
    }
    if (openUrl)
        openUrl(url);
    else if (SDL_OpenURL(url.c_str()) != 0)
        Log::Warning(std::string("Could not open ") + url + ": " + SDL_GetError());
}

void UI_PositionSwitch::Toggle(bool t) {
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = t ? posB : posA;
}

} // namespace Lumora::UI
