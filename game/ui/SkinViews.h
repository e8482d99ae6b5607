#pragma once
// The small pieces of the skins screen: one grid cell (SkinView), a progress
// text with its fill bar (ProgressUIDisplay), and the level end's badge that
// announces a newly unlocked skin (SkinUnlockedButton).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/progress/SkinsData.h"
#include "game/shared/Event.h"

namespace Lumora::UI {

// A skin's picture by its catalogue name (drawn by the ball's painter); null
// and an error line for a name it does not know.
std::shared_ptr<Engine::Texture> SkinPicture(const std::string& name);

class SkinView : public Engine::Component {
public:
    const Data::SkinConfig* Data = nullptr;
    Engine::Handle<Engine::UIImage> bg, icon;
    Engine::Handle<Engine::UIText> caption; // the skin's name
    Engine::Handle<Engine::GameObject> tapToPlay, lockIcon;
    bool Selected = false;
    // Raised by OnClick; the skins screen listens.
    Event<SkinView&> Click;

    // Data = skin, not selected, refreshed.
    void SetData(const Data::SkinConfig* skin);
    void ToggleSelected(bool selected);
    void OnClick();
    // The look for Data and Selected: the background's alpha (0.3 selected,
    // 0.1 not), the highlighted icon when selected, the icon faded when locked,
    // "tap to play" on the selected cell and the lock on locked ones.
    void Refresh();

    void Start() override;
};

class ProgressUIDisplay : public Engine::Component {
public:
    enum class FormatType { AmountFromTotal = 0, Percentage = 1 };

    Engine::Handle<Engine::UIText> uiText;
    Engine::Handle<Engine::UIImage> fillImage;
    FormatType formatType = FormatType::AmountFromTotal;
    std::string format; // Percentage: "{0}%" when empty

    // "current/total", or the percentage rounded up; the fill is current/total.
    // A total of 0 or less counts as done (100%, full).
    void Set(float current, float total);
    void SetTextOnly(const std::string& text);
    float Current() const { return _current; }
    float Total() const { return _total; }

private:
    float _total = 0, _current = 0;
};

class SkinUnlockedButton : public Engine::Component {
public:
    Engine::Handle<Engine::UIImage> icon;
    Engine::Handle<Engine::UIText> caption;
    // Shows itself with the skin's round icon and name.
    void Show(const Data::SkinConfig& skin);
    void Hide();
};

} // namespace Lumora::UI
