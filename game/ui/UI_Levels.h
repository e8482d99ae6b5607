#pragma once
// The level list (panel Levels): every level of the catalogue in two columns of a
// vertical scroll view. Only 20 elements exist; as the list scrolls they are
// handed to the ten rows in view, so the cost of a frame does not grow with the
// number of levels (a frame that stays in the same row does nothing).
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/UI.h"

namespace Lumora::UI {

// One tile of the list: the level number, a lock or a button, three stars.
class UI_LevelElement : public Engine::Component {
public:
    std::shared_ptr<Engine::Texture> starFilled, starEmpty;
    Engine::Handle<Engine::UIButton> button;
    Engine::Handle<Engine::UIText> text;
    Engine::Handle<Engine::GameObject> lockObject;
    Engine::Handle<Engine::UIButton> lockButton; // on the lock: says what opens the level
    std::vector<Engine::Handle<Engine::UIImage>> stars;

    // Shows level `levelIdx` (from 0): its number, locked or open by the player's
    // unlocked level, and its stored stars; a tap calls `onClicked`.
    void Setup(int levelIdx, std::function<void()> onClicked);
    int LevelIdx() const { return _levelIdx; }

private:
    int _levelIdx = -1;
};

class UI_Levels : public Engine::Component {
public:
    static constexpr int kElementCount = 20;

    // The template element (hidden); its rectangle gives the element size. The
    // copies come from `elementBuilder`, which made the template too.
    Engine::Handle<UI_LevelElement> levelElementTemplate;
    std::function<UI_LevelElement&(Engine::GameObject& parent)> elementBuilder;
    Engine::Handle<Engine::RectTransform> content;
    Engine::Vec2 spacing{20, 20};      // x: half the gap between the columns; y: between rows
    Engine::Vec2 borderTopBot{20, 20}; // x: top margin; y: bottom margin
    // Placement must be redone on the next frame (a level was unlocked, the list shown).
    bool forceUpdate = false;

    // A line under the title, shown for a few seconds after a locked tile is
    // tapped: which win opens that level.
    Engine::Handle<Engine::UIText> lockedNote;
    static constexpr float kLockedNoteSeconds = 2.5f;
    void ShowLockedNote(int levelIdx);

    static void GoBack();
    static void SelectedLevel(int levelIdx);
    // Starts the level at once while boosters are off; else the pre-level popup.
    static void ClickedLevel(int levelIdx);

    // Places the elements over the rows in view; `force` also scrolls the row of
    // the highest unlocked level into view and redoes every element.
    void TryPlaceElements(bool force);
    const std::vector<Engine::Handle<UI_LevelElement>>& Elements() const { return _elements; }
    int LastStartIdx() const { return _lastStartIdx; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void CreateElements();
    Engine::Vec2 ElementSize() const;
    float ContentWidth() const;
    std::vector<Engine::Handle<UI_LevelElement>> _elements;
    int _lastStartIdx = -1;
    bool _init = false;
    double _noteShownAt = 0;
};

void BuildLevels(Engine::GameObject& panel);

} // namespace Lumora::UI
