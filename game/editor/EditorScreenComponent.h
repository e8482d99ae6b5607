#pragma once
// The editor screen's component (OpenEditor in EditorScreen.h makes it). Its
// files, one concern each:
//   EditorScreen.cpp   building the screen, the tool bar, saving, closing
//   EditorPointer.cpp  presses, drags, pinches and the wheel on the level view
//   PropertyPanel.cpp  the property panel's rows
//   EditorPlay.cpp     test play and the check
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/editor/EditorDocument.h"
#include "game/editor/EditorElements.h"
#include "game/editor/EditorView.h"
#include "game/editor/LevelCheck.h"
#include "game/editor/LevelSketch.h"
#include "game/editor/PropertyRows.h"

namespace Lumora::Game {

class EditorScreen : public Engine::Component {
public:
    // ---- state the tests read ----
    const EditorDocument& Document() const { return _doc; }
    const EditorView& View() const { return _view; }
    std::optional<ElementRef> Selection() const { return _selection; }
    const std::string& LevelId() const { return _levelId; }
    const std::string& Status() const { return _statusText; }
    bool Playing() const { return _playing; }
    bool Checking() const { return _checker != nullptr; }
    const std::vector<SketchMark>& Marks() const { return _marks; }

    // ---- EditorScreen.cpp ----
    void Open(std::string levelId, std::function<void()> onClose);
    void Update() override;
    void OnDestroy() override;
    void AddPreset(Preset preset);
    void Undo();
    void Redo();
    void DeleteSelection();
    void DuplicateSelection();
    void ToggleGrid();
    void Zoom(float factor);
    void FitView();
    void AddPointToSelection();
    void RemovePointFromSelection();
    /// Saves through My levels; false (and the reason on the status line) when
    /// the record is refused.
    bool Save();
    /// Saves and closes; a refused record keeps the screen open (a second
    /// press leaves without saving).
    void Done();
    void Select(std::optional<ElementRef> e, int point = -1);

    // ---- PropertyPanel.cpp ----
    void StepProperty(const std::string& path, int direction);

    // ---- EditorPlay.cpp ----
    void Play();
    void Check();

private:
    // EditorScreen.cpp
    void Build();
    void Layout();
    void SetStatus(const std::string& text);
    void SetStatusKey(const std::string& key, const std::vector<std::string>& params = {});
    void Changed(); // the record or selection changed: redraw, refresh the panel and buttons
    void Edit(const std::function<void(GameLevelData&)>& change);
    void RefreshButtons();
    void Close(bool runOnClose);

    // EditorPointer.cpp
    void HandlePointer();
    void BeginPress(Engine::Vec2 screen);
    void DragTo(Engine::Vec2 screen);
    void EndPress(Engine::Vec2 screen);
    void HandlePinch();
    bool OverView(Engine::Vec2 screen) const;

    // PropertyPanel.cpp
    void BuildPropertyRows();
    void RefreshPropertyValues();

    // EditorPlay.cpp
    void PollCheck();
    void CheckDone(const CheckResult& result);
    void CancelCheck(const char* whyKey);
    void EndPlay(bool won);

    std::string _levelId;
    std::string _levelName;
    std::function<void()> _onClose;
    EditorDocument _doc;
    EditorView _view;
    std::optional<ElementRef> _selection;
    int _selectedPoint = -1;
    std::vector<SketchMark> _marks;
    std::string _statusText;
    bool _leaveArmed = false; // Done pressed after a refused save: the next leaves unsaved
    bool _redraw = true;
    bool _fitPending = false; // frame the level once the view knows its size
    bool _playing = false;
    std::unique_ptr<LevelChecker> _checker;
    GameLevelData _checked;   // the record the running check is about
    int _checkPercent = -1;   // last shown
    Engine::Rect _lastFrame;
    Engine::Vec2 _lastScreen;

    // The pointer on the view.
    enum class Gesture { None, Pan, Move, Handle };
    Gesture _gesture = Gesture::None;
    Engine::Vec2 _pressAt{}, _lastPointer{};
    Engine::Vec2 _grabOffset{}; // element position less the pointer's level point
    ElementHandle _handle;
    bool _moved = false;
    bool _pinching = false;
    float _pinchDistance = 0;
    Engine::Vec2 _pinchCenter{};

    // The screen's parts.
    Engine::Handle<Engine::GameObject> _screen, _topBar, _toolRow, _palette, _props, _propsContent, _viewArea;
    Engine::Handle<LevelSketch> _sketch;
    Engine::Handle<Engine::UIText> _title, _status, _gridLabel;
    Engine::Handle<Engine::UIButton> _undoButton, _redoButton, _deleteButton, _copyButton, _addPointButton,
        _removePointButton;
    struct PropertyWidgets {
        std::string path;
        Engine::Handle<Engine::UIText> value;
    };
    std::vector<PropertyWidgets> _propWidgets;
    std::optional<ElementRef> _propsFor; // whose rows the panel holds
    bool _propsForSet = false;
};

} // namespace Lumora::Game
