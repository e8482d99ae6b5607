/*
 * Builds the level editor's interface, lays it out for the screen's shape and runs it frame by
 * frame. Buttons call methods that change the record through Edit, Undo or Redo; when the document
 * reports a change, Changed brings selection, marks, property rows and buttons back in line with
 * it. Drawing is deferred: methods set _redraw, and Update rebuilds the sketch once at the end of
 * the frame. Build must run before Layout, which uses the objects it made. The openEditor handle
 * records which editor is the current one, and both Close and OnDestroy give it up.
 */
#include "game/editor/EditorScreen.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/editor/EditorScreenComponent.h"
#include "game/editor/MyLevels.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::Game {

using namespace Engine;
namespace Palette = UI::Palette;

namespace {

constexpr int kSortingOrder = 40; // above the game's canvases and their alert
Handle<EditorScreen> openEditor;

// Layout, in reference pixels of the 1080 x 1920 canvas.
constexpr float kBarHeight = 150;
constexpr float kToolHeight = 90;
constexpr float kGap = 12;

// The object must already carry a RectTransform, since the pointer is dereferenced without a test.
RectTransform& RectOf(GameObject& go) { return *go.GetComponent<RectTransform>(); }

// A region: anchored between two corners of its parent, inset by offsets.
void Place(GameObject& go, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    RectTransform& rt = RectOf(go);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = {0.5f, 0.5f};
    // RectTransform keeps a position and a size: from offsets at both corners.
    rt.sizeDelta = offsetMax - offsetMin;
    // The midpoint is right because the pivot is the centre. The top bar's offsets {0, -150} and
    // {0, 0} give a size delta of {0, 150} and a position of {0, -75}.
    rt.anchoredPosition = (offsetMin + offsetMax) * 0.5f;
}

// Reuses a grid that is already there, so Layout can call this again after each change of screen
// size. Padding is left alone; a caller that wants some sets it on the returned grid.
UIGridLayout& Grid(GameObject& go, int columns, Vec2 cell) {
    auto* grid = go.GetComponent<UIGridLayout>();
    if (!grid) grid = &go.AddComponent<UIGridLayout>();
    grid->columns = columns;
    grid->cellSize = cell;
    grid->spacing = {kGap, kGap};
    return *grid;
}

// The position and the 200-wide size are starting values; the parent's grid cells decide the final
// ones, so Layout has to give the parent its cell size.
UIButton& ToolButton(GameObject& parent, const std::string& name, const std::string& key, Color color,
                     std::function<void()> onClick) {
    return UI::MakeButton(parent, name, key, {0.5f, 0.5f}, {}, {200, kToolHeight}, color, std::move(onClick));
}

} // namespace

void OpenEditor(std::string_view levelId, std::function<void()> onClose) {
    if (EditorScreen* old = openEditor.Get()) Destroy(&old->gameObject());
    World& world = World::Current();
    auto& root = world.CreateObject("Editor");
    root.AddComponent<UICanvas>().sortingOrder = kSortingOrder;
    auto& screen = root.AddComponent<EditorScreen>();
    openEditor = &screen;
    // Nothing beneath runs while the editor is up (a list's back key, say).
    if (auto* canvas = UI::CanvasController::instance.Get()) canvas->CloseAllPanels();
    // The id is copied into a string because the view's characters need not outlive this call,
    // while the editor keeps the id for saving and checking.
    screen.Open(std::string(levelId), std::move(onClose));
}

bool EditorOpen() { return openEditor.Get() != nullptr; }

void InstallEditor() {
    UI_MyLevels::openEditor = [](std::string_view id, std::function<void()> onClose) {
        OpenEditor(id, std::move(onClose));
    };
}

// Builds the interface before loading, so that a failed load has a status line to report to. The
// failure path returns before the document, title and pending fit are set.
void EditorScreen::Open(std::string levelId, std::function<void()> onClose) {
    _levelId = std::move(levelId);
    _onClose = std::move(onClose);
    Build();
    MyLevels store;
    std::string why;
    const MyLevelEntry* entry = store.Find(_levelId);
    std::optional<GameLevelData> level = entry ? store.Load(_levelId, &why) : std::nullopt;
    if (!entry) why = "no level " + _levelId;
    if (!level) {
        // Nothing to edit: say so; Done leaves.
        Log::Warning("Editor: could not open " + _levelId + ": " + why);
        // With this set, Done skips its save and closes, so the document that was not loaded is
        // not written over the entry.
        _leaveArmed = true;
        SetStatusKey("editor.status.cannotOpen", {why});
        return;
    }
    _levelName = entry->name;
    if (auto* t = _title.Get()) t->text = _levelName;
    _doc = EditorDocument(std::move(*level));
    // The view's rectangle may have no width yet, so the fit waits for the first Update that sees
    // one.
    _fitPending = true;
    SetStatusKey("editor.status.hint");
    Changed();
}

// Creates the objects once and keeps handles to those that Layout, RefreshButtons or Play need
// later. Many positions and sizes are left empty here because Layout fills them in.
void EditorScreen::Build() {
    GameObject& root = gameObject();
    auto& screen = UI::MakeFill(root, "EditorScreen");
    // The interface hangs under this child and not on the root, so Play can hide it without
    // deactivating the object that holds this component.
    _screen = &screen;
    UI::MakeImage(screen, "Backdrop", {0.5f, 0.5f}, {}, {}, Color::FromHex(0x070a18)).gameObject()
        .GetComponent<RectTransform>()->Stretch();

    // The level view first, so the bars draw over what runs past its edges.
    auto& viewArea = UI::MakeFill(screen, "EditorView");
    _viewArea = &viewArea;
    _sketch = &viewArea.AddComponent<LevelSketch>();

    auto& top = UI::MakeImage(screen, "TopBar", {0.5f, 1}, {}, {}, Palette::Panel).gameObject();
    _topBar = &top;
    auto& bar = UI::MakeFill(top, "Buttons");
    Grid(bar, 6, {165, 110}).padding = {kGap, kGap, 20, 0};
    ToolButton(bar, "EditorDone", "editor.done", Palette::Accent, [this] { Done(); });
    _undoButton = &ToolButton(bar, "EditorUndo", "editor.undo", Palette::Dim, [this] { Undo(); });
    _redoButton = &ToolButton(bar, "EditorRedo", "editor.redo", Palette::Dim, [this] { Redo(); });
    ToolButton(bar, "EditorSave", "editor.save", Palette::Dim, [this] { Save(); });
    ToolButton(bar, "EditorPlay", "editor.play", Palette::Gold, [this] { Play(); });
    ToolButton(bar, "EditorCheck", "editor.check", Palette::Warm, [this] { Check(); });

    auto& tools = UI::MakeFill(screen, "ToolRow");
    _toolRow = &tools;
    auto& grid = ToolButton(tools, "EditorGrid", "editor.grid", Palette::Inset, [this] { ToggleGrid(); });
    if (auto* label = grid.gameObject().GetComponentInChildren<UIText>()) {
        label->color = Palette::Text;
        // Kept because RefreshButtons switches this caption between grid on and grid off.
        _gridLabel = label;
    }
    auto tool = [&](const char* name, const char* key, std::function<void()> f) -> UIButton& {
        UIButton& b = ToolButton(tools, name, key, Palette::Inset, std::move(f));
        if (auto* label = b.gameObject().GetComponentInChildren<UIText>()) label->color = Palette::Text;
        return b;
    };
    // The two zoom factors are inverses (1.25 x 0.8 = 1), so one press of each cancels out.
    tool("EditorZoomIn", "editor.zoomIn", [this] { Zoom(1.25f); });
    tool("EditorZoomOut", "editor.zoomOut", [this] { Zoom(0.8f); });
    tool("EditorFit", "editor.fit", [this] { FitView(); });
    _deleteButton = &tool("EditorDelete", "editor.delete", [this] { DeleteSelection(); });
    _copyButton = &tool("EditorCopy", "editor.copy", [this] { DuplicateSelection(); });
    _addPointButton = &tool("AddPoint", "editor.addPoint", [this] { AddPointToSelection(); });
    _removePointButton = &tool("RemovePoint", "editor.removePoint", [this] { RemovePointFromSelection(); });

    auto& palette = UI::MakeImage(screen, "Palette", {0.5f, 0}, {}, {}, Palette::Panel).gameObject();
    _palette = &palette;
    for (const PresetInfo& p : Presets()) {
        // Copied so that the button's callback, which runs long after the loop, holds its own
        // value.
        Preset preset = p.preset;
        UIButton& b = UI::MakeButton(palette, p.id, p.captionKey, {0.5f, 0.5f}, {}, {200, 80}, Palette::Inset,
                                     [this, preset] { AddPreset(preset); });
        if (auto* label = b.gameObject().GetComponentInChildren<UIText>()) label->color = Palette::Text;
    }

    auto& props = UI::MakeImage(screen, "Properties", {0.5f, 0}, {}, {}, Palette::Inset).gameObject();
    _props = &props;
    auto& viewport = UI::MakeFill(props, "Viewport");
    auto& scroll = viewport.AddComponent<UIScrollView>();
    auto& content = viewport.world().CreateObject("Content", &viewport);
    auto& crt = content.AddComponent<RectTransform>();
    // Anchored along the viewport's top edge with the pivot there too, so a list that gets longer
    // grows downwards and its first row stays in place.
    crt.anchorMin = {0, 1};
    crt.anchorMax = {1, 1};
    crt.pivot = {0.5f, 1};
    crt.sizeDelta = {0, 0};
    auto& list = content.AddComponent<UIVerticalLayout>();
    list.stretchWidth = true;
    list.fitHeight = true;
    list.spacing = 6;
    list.padding = {16, 16, 16, 16};
    scroll.content = &crt;
    _propsContent = &content;

    _title = &UI::MakeText(screen, "EditorTitle", "", {0, 1}, {}, {}, 44, Palette::Text, TextAlign::Left);
    _status = &UI::MakeText(screen, "EditorStatus", "", {0, 1}, {}, {}, 34, Palette::Dim, TextAlign::Left);
    if (auto* s = _status.Get()) s->wrap = true;
    // The labels must not take raycasts, or they would catch presses meant for what lies beneath
    // them.
    for (auto* t : {_title.Get(), _status.Get()}) t->raycastTarget = false;
    Layout();
}

// Runs at the end of Build and again when the screen size changes. It replaces anchors, offsets
// and cell sizes without creating interface objects, so repeating it is harmless. A square screen
// counts as portrait.
void EditorScreen::Layout() {
    Vec2 size = Input::ScreenSize();
    _lastScreen = size;
    bool wide = size.x > size.y;
    // The canvas in reference pixels (Expand: the whole 1080 x 1920 stays in view).
    float scale = std::min(size.x / 1080.f, size.y / 1920.f);
    // A 1920 x 1080 screen has scale min(1.78, 0.5625) = 0.5625, which gives about 3413 x 1920
    // reference pixels. A screen of zero size falls back to the reference canvas instead of
    // dividing by zero.
    Vec2 ref = scale > 0 ? size / scale : Vec2{1080, 1920};

    Place(*_topBar, {0, 1}, {1, 1}, {0, -kBarHeight}, {0, 0});
    if (auto* g = _topBar->GetComponentInChildren<UIGridLayout>()) {
        // Six buttons in a row have seven gaps, counting both edges: at a width of 1080, (1080 -
        // 84) / 6 = 166.
        float w = wide ? 220.f : (ref.x - 7 * kGap) / 6;
        g->cellSize = {w, 110};
    }
    const int tools = static_cast<int>(_toolRow->Children().size());
    float toolTop = -kBarHeight - kGap;
    int toolRows = wide ? 1 : 2;
    // Rounds up so that no tool is left without a cell: the eight tools in two rows give (8 + 2 -
    // 1) / 2 = 4 columns.
    int toolColumns = (tools + toolRows - 1) / toolRows;
    float toolW = wide ? 250.f : (ref.x - (toolColumns + 1) * kGap) / toolColumns;
    Place(*_toolRow, {0, 1}, {1, 1}, {0, toolTop - toolRows * (kToolHeight + kGap)}, {0, toolTop});
    Grid(*_toolRow, toolColumns, {toolW, kToolHeight});
    // The distance from the top of the screen to the lower edge of the tool row, from which the
    // regions below are measured. Portrait gives 150 + 12 + 2 x 102 = 366, wide 264. It must agree
    // with the offsets given to _toolRow above.
    float belowTools = kBarHeight + kGap + toolRows * (kToolHeight + kGap);

    const int presets = static_cast<int>(Presets().size());
    if (wide) {
        // Palette down the left, properties down the right, the view between.
        float side = 460, propsW = 720;
        Place(*_palette, {0, 0}, {0, 1}, {0, 0}, {side, -belowTools});
        Grid(*_palette, 2, {(side - 3 * kGap) / 2, 84}).padding = {kGap, kGap, kGap, kGap};
        Place(*_props, {1, 0}, {1, 1}, {-propsW, 0}, {0, -belowTools});
        // The 120 left free above the view holds the title and the status line, 60 each.
        Place(*_viewArea, {0, 0}, {1, 1}, {side, 0}, {-propsW, -belowTools - 120});
        Place(_title->gameObject(), {0, 1}, {1, 1}, {side + 24, -belowTools - 60}, {-propsW - 24, -belowTools});
        Place(_status->gameObject(), {0, 1}, {1, 1}, {side + 24, -belowTools - 120}, {-propsW - 24, -belowTools - 60});
    } else {
        int columns = 5;
        // Rounded up, so a part-filled last row still gets its height. Sixteen presets, for
        // example, need 4 rows and a palette 4 x 92 + 12 = 380 high.
        int rows = (presets + columns - 1) / columns;
        float paletteH = rows * (80 + kGap) + kGap;
        float propsH = 520;
        Place(*_palette, {0, 0}, {1, 0}, {0, 0}, {0, paletteH});
        Grid(*_palette, columns, {(ref.x - (columns + 1) * kGap) / columns, 80}).padding = {kGap, kGap, kGap, kGap};
        Place(*_props, {0, 0}, {1, 0}, {0, paletteH}, {0, paletteH + propsH});
        // The view takes what remains between the properties and the 130 kept for the title (60)
        // and the status (70). Changing one of these heights means changing the offsets of its
        // neighbours.
        Place(*_viewArea, {0, 0}, {1, 1}, {0, paletteH + propsH}, {0, -belowTools - 130});
        Place(_title->gameObject(), {0, 1}, {1, 1}, {24, -belowTools - 60}, {-24, -belowTools});
        Place(_status->gameObject(), {0, 1}, {1, 1}, {24, -belowTools - 130}, {-24, -belowTools - 60});
    }
    _redraw = true;
}

// During test play nothing here runs: no input is read and no check is polled. Otherwise the frame
// is settled first, as pointer positions are converted through the view, and drawing comes last,
// so that changes made by input or by a finished check show in the same frame.
void EditorScreen::Update() {
    if (_playing) return;
    if (Input::ScreenSize() != _lastScreen) Layout();
    if (auto* rt = _viewArea ? _viewArea->GetComponent<RectTransform>() : nullptr) {
        Rect frame = rt->ScreenRect();
        // Compared on each frame rather than set in Layout, so the view follows the rectangle the
        // interface really ended up with.
        if (frame.min != _lastFrame.min || frame.max != _lastFrame.max) {
            // Keep the level point at the middle of the view where it was.
            _view.SetFrame(frame);
            _lastFrame = frame;
            _redraw = true;
        }
        if (_fitPending && frame.Width() > 0) {
            _fitPending = false;
            FitView();
        }
    }
    if (Input::BackPressed()) {
        Done();
        // Done may have closed the editor and asked for its destruction, so the rest of the frame
        // is skipped.
        return;
    }
    HandlePointer();
    PollCheck();
    if (_redraw) {
        _redraw = false;
        if (auto* s = _sketch.Get()) {
            LevelSketch::Scene scene;
            scene.level = &_doc.Level();
            scene.view = &_view;
            scene.selection = _selection;
            scene.selectedPoint = _selectedPoint;
            scene.marks = _marks;
            s->Rebuild(scene);
        }
    }
}

void EditorScreen::OnDestroy() {
    _checker.reset(); // cancels a running check: no process outlives the editor
    // The handle may already name a newer editor, as OpenEditor replaces the old one, so it is
    // cleared only while it still names this one.
    if (openEditor.Get() == this) openEditor.Reset();
}

void EditorScreen::SetStatus(const std::string& text) {
    // Kept beside the label so that Done can append its warning to the message already shown.
    _statusText = text;
    if (auto* s = _status.Get()) s->text = text;
}

void EditorScreen::SetStatusKey(const std::string& key, const std::vector<std::string>& params) {
    SetStatus(UI::Localization::GetStringFormatted(key, params));
}

// Must follow a completed change of the record, whether from Edit, Undo, Redo or the end of a
// drag, because the state below is derived from it.
void EditorScreen::Changed() {
    // A selection is a kind and an index, so a delete or an undo can leave it naming nothing. It
    // is dropped before the selected point is tested, since that test relies on it.
    if (_selection && !Exists(_doc.Level(), *_selection)) _selection.reset();
    if (_selectedPoint >= 0 && !(_selection && HasPoints(_doc.Level(), *_selection))) _selectedPoint = -1;
    _redraw = true;
    // After a change the record may be acceptable again, so Done has to try saving once more
    // before it lets the player leave.
    _leaveArmed = false;
    // Findings belong to the record they were found in.
    _marks.clear();
    CancelCheck("editor.status.checkCancelledEdit");
    BuildPropertyRows();
    RefreshButtons();
}

// Callers bring results out through captured references and call Select afterwards, once the new
// element or point exists in the record.
void EditorScreen::Edit(const std::function<void(GameLevelData&)>& change) {
    if (_doc.Edit(change)) Changed();
}

void EditorScreen::RefreshButtons() {
    auto enable = [](const Handle<UIButton>& b, bool on) {
        if (auto* button = b.Get()) button->interactable = on;
    };
    enable(_undoButton, _doc.CanUndo());
    enable(_redoButton, _doc.CanRedo());
    // The start can be neither deleted nor copied. Adding a point needs just an element that has
    // points, while removing one also needs a selected point.
    bool removable = _selection && _selection->kind != ElementKind::Start;
    enable(_deleteButton, removable);
    enable(_copyButton, removable);
    bool points = _selection && HasPoints(_doc.Level(), *_selection);
    enable(_addPointButton, points);
    enable(_removePointButton, points && _selectedPoint >= 0);
    if (auto* g = _gridLabel.Get()) g->SetKey(_view.Snapping() ? "editor.gridOn" : "editor.gridOff");
}

// A reference to something that does not exist becomes a deselection, and a point is dropped when
// the element has none. Deselecting leaves the status text as it was.
void EditorScreen::Select(std::optional<ElementRef> e, int point) {
    if (e && !Exists(_doc.Level(), *e)) e.reset();
    _selection = e;
    _selectedPoint = e && HasPoints(_doc.Level(), *e) ? point : -1;
    _redraw = true;
    BuildPropertyRows();
    RefreshButtons();
    if (e) {
        // Indices count from 0 but are shown from 1, so the element at index 0 reads as number 1.
        SetStatusKey(KindKey(e->kind), {std::to_string(e->index + 1)});
    }
}

void EditorScreen::AddPreset(Preset preset) {
    std::optional<ElementRef> made;
    Vec2 at = _view.Snap(_view.ToLevel(_view.Frame().Center()));
    // The qualifier is needed: inside the class, plain AddPreset would name this method and hide
    // the free function.
    Edit([&](GameLevelData& level) { made = Game::AddPreset(level, preset, at); });
    if (!made) {
        SetStatusKey("editor.status.starsFull", {std::to_string(kMaxStars)});
        return;
    }
    Select(made);
}

void EditorScreen::Undo() {
    if (_doc.Undo()) Changed();
}

void EditorScreen::Redo() {
    if (_doc.Redo()) Changed();
}

void EditorScreen::DeleteSelection() {
    if (!_selection) return;
    ElementRef e = *_selection;
    Edit([&](GameLevelData& level) { RemoveElement(level, e); });
}

void EditorScreen::DuplicateSelection() {
    if (!_selection) return;
    std::optional<ElementRef> made;
    // Copied because Edit can run Changed, which may reset _selection before the kind is read
    // below.
    ElementRef e = *_selection;
    Edit([&](GameLevelData& level) { made = DuplicateElement(level, e); });
    if (made) Select(made);
    else if (e.kind == ElementKind::Star) SetStatusKey("editor.status.starsFull", {std::to_string(kMaxStars)});
}

// Snapping belongs to the view and not to the record, so this bypasses Edit: no undo step is made
// and a running check goes on. Zoom and FitView do the same.
void EditorScreen::ToggleGrid() {
    _view.SetSnapping(!_view.Snapping());
    _redraw = true;
    RefreshButtons();
}

void EditorScreen::Zoom(float factor) {
    _view.ZoomAbout(_view.Frame().Center(), factor);
    _redraw = true;
}

void EditorScreen::FitView() {
    // Uses the frame Update last recorded, or the view's own while none with a width has been
    // seen.
    _view.SetFrame(_lastFrame.Width() > 0 ? _lastFrame : _view.Frame());
    _view.Fit(LevelBounds(_doc.Level()));
    _redraw = true;
}

void EditorScreen::AddPointToSelection() {
    if (!_selection) return;
    ElementRef e = *_selection;
    std::optional<int> made;
    // With no point selected, index 0 is passed as the one to add after. The new point is then
    // selected, so repeated presses continue from it.
    int after = _selectedPoint >= 0 ? _selectedPoint : 0;
    Edit([&](GameLevelData& level) { made = AddPoint(level, e, after); });
    if (made) Select(e, *made);
}

void EditorScreen::RemovePointFromSelection() {
    if (!_selection || _selectedPoint < 0) return;
    ElementRef e = *_selection;
    int point = _selectedPoint;
    bool removed = false;
    Edit([&](GameLevelData& level) { removed = RemovePoint(level, e, point); });
    // Leaves the element selected but no point, which disables the remove button until another
    // point is picked.
    if (removed) Select(e, -1);
    else SetStatusKey("editor.status.threePoints");
}

// Returns whether the store accepted the record; Check and Done both stop when it did not. The
// document is marked saved only after success, so a refused record stays dirty and the reason
// stays in the status line.
bool EditorScreen::Save() {
    MyLevels store;
    std::string why;
    if (!store.Save(_levelId, _doc.Level(), &why)) {
        SetStatusKey("editor.status.notSaved", {why});
        return false;
    }
    _doc.MarkSaved();
    SetStatusKey("editor.status.saved");
    return true;
}

// Leaving with a refused record takes two requests: the first tries to save, reports the refusal
// and arms _leaveArmed; the second closes without saving. An edit in between disarms it.
void EditorScreen::Done() {
    if (_doc.Dirty() && !_leaveArmed) {
        if (!Save()) {
            _leaveArmed = true;
            SetStatus(_statusText + " " + UI::Localization::GetString("editor.status.leaveUnsaved"));
            return;
        }
    }
    Close(true);
}

// The callback is moved to a local first because the member goes with the destroyed object. The
// handle is released before the callback runs, so EditorOpen already reports false and the
// callback can open another editor. Passing false drops the callback unrun.
void EditorScreen::Close(bool runOnClose) {
    std::function<void()> onClose = runOnClose ? std::move(_onClose) : nullptr;
    _onClose = nullptr;
    if (openEditor.Get() == this) openEditor.Reset();
    Destroy(&gameObject());
    if (onClose) onClose();
}

} // namespace Lumora::Game
