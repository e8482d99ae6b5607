#pragma once
// The "My levels" screen: the player's own levels in a list (name, proven or
// not, the solver's best jump count), a tap selects one and the bar below acts
// on it (open in the editor, watch the proof, share, rename, duplicate,
// delete); new and import sit under the title. It is a panel of the canvas
// (opening another panel closes it) that the editor layer adds on first use,
// and the menu's "Create" opens it (InstallMyLevelsScreen sets that hook).
//
// The list keeps a fixed pool of rows and hands them to the entries in view,
// like the level list: the cost of a frame does not grow with the levels.
// The store (MyLevels) is read when the screen shows and after each change.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UI.h"
#include "game/editor/EditorScreen.h"
#include "game/editor/MyLevels.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Game {

class MyLevelsDialogs;

// One row of the list.
class UI_MyLevelRow : public Engine::Component {
public:
    Engine::Handle<Engine::UIButton> button;
    Engine::Handle<Engine::UIImage> face;
    Engine::Handle<Engine::UIText> name, status;
    std::string id; // the entry it shows
};

class UI_MyLevels : public Engine::Component {
public:
    static constexpr int kRowCount = 10;
    static constexpr float kRowHeight = 170, kRowGap = 18;

    // Opens the screen (building it on the canvas the first time).
    static void Open();
    // The screen, when it has been built on the current canvas.
    static UI_MyLevels* Find();
    // What the buttons do, for the dialogs and the scripts' presses alike.
    static void GoBack();

    // Where the editor opens from this screen (tests put a stand-in here); the
    // screen shows again on close.
    static inline std::function<void(std::string_view id, std::function<void()> onClose)> openEditor = OpenEditor;

    MyLevels& Store() { return *_store; }
    const std::string& Selected() const { return _selected; }
    void Select(const std::string& id);
    // Re-reads the store and redraws the list, keeping the selection if it stays.
    void Reload();
    // A line under the title for a few seconds: what the last action did, or why it failed.
    void ShowNote(const std::string& text, bool problem);
    static constexpr double kNoteSeconds = 4;

    void NewLevel();
    void OpenSelected();
    void DuplicateSelected();

    Engine::Handle<Engine::RectTransform> content;
    Engine::Handle<Engine::UIScrollView> scroll;
    Engine::Handle<Engine::UIText> note, emptyText;
    std::vector<Engine::Handle<UI_MyLevelRow>> rows;
    // The bar's buttons that need a selection (and WatchButton a proof).
    std::vector<Engine::Handle<Engine::UIButton>> selectionButtons;
    Engine::Handle<Engine::UIButton> watchButton;
    MyLevelsDialogs* dialogs = nullptr; // a component of the same object

    void OnEnable() override;
    void Update() override;

private:
    void PlaceRows(bool force);
    void RefreshBar();
    std::optional<MyLevels> _store;
    std::string _selected;
    int _firstShown = -1;
    double _noteShownAt = 0;
    static inline const bool _kept = ::Lumora::ProcessState::Keep("UI_MyLevels", openEditor);
};

// Sets the menu's "Create" to open My levels. Call once at start-up.
void InstallMyLevelsScreen();

// Builds the screen on a panel object (the screen's own look and rows).
void BuildMyLevels(Engine::GameObject& panel);

} // namespace Lumora::Game
