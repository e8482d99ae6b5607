#pragma once
// The level list (panel Levels): every level of the catalogue in two columns of a
// vertical scroll view, chapter by chapter under a heading with the chapter's
// number and name on a band of its sky's colour; each chapter starts a new row.
// Only 20 elements exist; as the list scrolls they are handed to the ten rows in
// view, and headings to the chapters that start among them, so the cost of a
// frame does not grow with the number of levels (a frame that stays in the same
// row does nothing). The background takes the sky of the chapter at the top of
// the view.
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

// The heading above a chapter's levels.
class UI_ChapterHeading : public Engine::Component {
public:
    Engine::Handle<Engine::UIText> number; // "CHAPTER 2"
    Engine::Handle<Engine::UIText> name;
    Engine::Handle<Engine::UIImage> band; // the chapter's sky, left to right
    void Setup(int chapterIdx);
    int ChapterIdx() const { return _chapterIdx; }

private:
    int _chapterIdx = -1;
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
    float headingHeight = 150;         // a chapter heading's row, spacing.y below it
    std::function<UI_ChapterHeading&(Engine::GameObject& parent)> headingBuilder;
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
    const std::vector<Engine::Handle<UI_ChapterHeading>>& Headings() const { return _headings; }
    // Where level `levelIdx` sits: its top, down from the content's top
    // (after Layout, which placing and showing do).
    float RowTop(int levelIdx) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CreateElements();
    // Rows of every level and heading for the catalogue and chapters as they
    // are; sizes the content.
    void Layout();
    UI_ChapterHeading* HeadingFor(size_t slot);
    Engine::Vec2 ElementSize() const;
    float ContentWidth() const;
    std::vector<Engine::Handle<UI_LevelElement>> _elements;
    std::vector<Engine::Handle<UI_ChapterHeading>> _headings;
    struct Place {
        float top = 0;  // of the level's row, down from the content's top
        float x = 0;    // anchored x of its column
        int chapter = -1;
        bool firstRow = false; // in the first row of its chapter (under the heading)
    };
    std::vector<Place> _places;
    std::vector<float> _headingTops; // per chapter; < 0 for one with no levels
    int _laidOutCount = -1;
    int _lastStartIdx = -1;
    bool _init = false;
    double _noteShownAt = 0;
};

void BuildLevels(Engine::GameObject& panel);

} // namespace Lumora::UI
