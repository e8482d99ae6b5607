/*
 * Shows the player's levels through a recycled pool of rows and runs the actions of the bar below
 * them. Open builds the panel when the canvas has none yet and activates it; OnEnable then
 * re-reads the store, and from there each change of levels, selection or scroll position is drawn
 * by PlaceRows. The selection is held as an id, not as a row or an index, so it survives scrolling
 * and re-reading. Creating and duplicating need the store that Reload fills, and both select the
 * new entry before reloading.
 */
#include "game/editor/MyLevelsScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "game/editor/MyLevelsDialogs.h"
#include "game/editor/NewLevel.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_Menu.h"
#include "game/ui/Widgets.h"

namespace Lumora::Game {

using namespace Engine;
using UI::CanvasController;
using UI::Localization;
namespace Palette = UI::Palette;

namespace {
constexpr const char* kPanelName = "MyLevels";

// Searches the canvas's direct children only, and gives null when there is no canvas or no child
// of that name; Find and Open both treat that as having nowhere to show the screen.
GameObject* PanelsRoot() {
    auto* canvas = CanvasController::instance.Get();
    if (!canvas) return nullptr;
    for (GameObject* child : canvas->gameObject().Children())
        if (child->name == "Panels") return child;
    return nullptr;
}

// One jump has a text of its own because the formatted one takes a number: a best of 1 uses
// "provenOne", a best of 3 puts "3" into "proven".
std::string StatusOf(const MyLevelEntry& e) {
    if (!e.Proven()) return Localization::GetString("mylevels.unproven");
    if (e.bestJumps == 1) return Localization::GetString("mylevels.provenOne");
    return Localization::GetStringFormatted("mylevels.proven", {std::to_string(e.bestJumps)});
}
} // namespace

UI_MyLevels* UI_MyLevels::Find() {
    GameObject* panels = PanelsRoot();
    if (!panels) return nullptr;
    for (GameObject* child : panels->Children())
        if (child->name == kPanelName)
            if (auto* screen = child->GetComponent<UI_MyLevels>()) return screen;
    return nullptr;
}

void UI_MyLevels::Open() {
    auto* canvas = CanvasController::instance.Get();
    GameObject* panels = PanelsRoot();
    if (!canvas || !panels) return;
    UI_MyLevels* screen = Find();
    if (!screen) {
        World& world = panels->world();
        world.BeginConstruction();
        auto& panel = UI::MakeScreen(*panels, kPanelName);
        BuildMyLevels(panel);
        world.EndConstruction();
        // Among the canvas's panels, so opening another closes this one.
        canvas->panels.emplace_back(&panel);
        // Relies on BuildMyLevels having put the component on the panel.
        screen = panel.GetComponent<UI_MyLevels>();
    }
    // The canvas's panels include this one, so closing them all has to come before the activation;
    // the other way round the screen would be closed again at once.
    canvas->CloseAllPopups();
    canvas->CloseAllPanels();
    screen->gameObject().SetActive(true);
}

void UI_MyLevels::GoBack() { CanvasController::Open(UI::Panels::Menu); }

void UI_MyLevels::OnEnable() {
    // A note from an earlier visit may still be active, since its timer runs in Update.
    if (auto* n = note.Get()) n->gameObject().SetActive(false);
    Reload();
}

void UI_MyLevels::Reload() {
    // Replaces the store object, so entry pointers taken before a reload must not be used after
    // it.
    _store.emplace();
    if (!_store->Find(_selected)) _selected.clear();
    const auto& entries = _store->Entries();
    // One gap on top, then a row and a gap per entry: three levels give 18 + 3 * 188 = 582.
    if (auto* c = content.Get())
        c->sizeDelta.y = kRowGap + static_cast<float>(entries.size()) * (kRowHeight + kRowGap);
    if (auto* e = emptyText.Get()) e->gameObject().SetActive(entries.empty());
    // Forced, because the entries can differ while the first row in view stays the same.
    PlaceRows(true);
    RefreshBar();
}

void UI_MyLevels::Select(const std::string& id) {
    // An id the store does not hold clears the selection instead of keeping a dangling one.
    _selected = _store && _store->Find(id) ? id : std::string();
    PlaceRows(true);
    RefreshBar();
}

void UI_MyLevels::ShowNote(const std::string& text, bool problem) {
    if (auto* n = note.Get()) {
        n->text = text;
        n->color = problem ? Palette::Warm : Palette::Gold;
        n->gameObject().SetActive(!text.empty());
    }
    // Unscaled time keeps the note's duration independent of the game's time scale.
    _noteShownAt = Time::unscaledTime();
}

void UI_MyLevels::RefreshBar() {
    const MyLevelEntry* entry = _store ? _store->Find(_selected) : nullptr;
    auto enable = [](UIButton* b, bool on) {
        if (!b) return;
        b->interactable = on;
        // The caption fades with its button, so a bar waiting for a choice reads as such.
        if (auto* t = b->GetComponentInChildren<UIText>(true)) t->alpha = on ? 1.f : 0.4f;
    };
    for (auto& h : selectionButtons) enable(h.Get(), entry != nullptr);
    enable(watchButton.Get(), entry && entry->Proven());
}

void UI_MyLevels::PlaceRows(bool force) {
    auto* c = content.Get();
    if (!c || !_store) return;
    float pitch = kRowHeight + kRowGap;
    // Starts one row above the view: at a scroll of 400 with a pitch of 188, floor gives 2 and the
    // pool starts at entry 1. The lower limit of 0 covers the top of the list and a pull beyond
    // it.
    int first = std::max(0, static_cast<int>(std::floor(c->anchoredPosition.y / pitch)) - 1);
    // Update calls this each frame, so the work below is done only when the window has moved by a
    // whole row or the caller knows the content changed.
    if (!force && first == _firstShown) return;
    _firstShown = first;
    const auto& entries = _store->Entries();
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        auto* row = rows[k].Get();
        if (!row) continue;
        int i = first + k;
        // Pool rows that fall past the last entry are hidden, which also covers an empty list.
        bool shown = i < static_cast<int>(entries.size());
        row->gameObject().SetActive(shown);
        if (!shown) continue;
        const MyLevelEntry& e = entries[i];
        row->id = e.id;
        row->gameObject().name = "MyLevel_" + std::to_string(i + 1);
        // The button carries the name too, so scripts can press a row by its place.
        if (auto* b = row->button.Get()) b->gameObject().name = row->gameObject().name;
        if (auto* t = row->name.Get()) t->text = e.name;
        if (auto* t = row->status.Get()) {
            t->text = StatusOf(e);
            t->color = e.Proven() ? Palette::Gold : Palette::Dim;
        }
        bool selected = e.id == _selected;
        if (auto* f = row->face.Get()) f->color = selected ? Palette::Quiet : Palette::Inset;
        // Placed by entry index, not by pool index, measured down from the top to the row's
        // centre: entry 0 sits at -103, entry 1 at -291.
        if (auto* rt = row->GetComponent<RectTransform>())
            rt->anchoredPosition = {0, -kRowGap - kRowHeight / 2 - static_cast<float>(i) * pitch};
        // The handler owns a copy of the id, because the row is handed to other entries and the
        // store is replaced on reload.
        std::string id = e.id;
        if (auto* b = row->button.Get()) b->SetOnClick([id] {
            if (auto* s = Find()) s->Select(id);
        });
    }
}

void UI_MyLevels::Update() {
    PlaceRows(false);
    if (UIText* n = note.Get(); n && n->gameObject().ActiveSelf() && Time::unscaledTime() - _noteShownAt > kNoteSeconds)
        n->gameObject().SetActive(false);
    // A dialog, or a field being typed in, takes the back key first.
    if (!Input::BackPressed() || TextInput::Active()) return;
    // CloseOpen both closes and reports, so one press of back removes the dialog and leaves the
    // screen up. The next press can then reach GoBack.
    if (dialogs && dialogs->CloseOpen()) return;
    if (!CanvasController::HasOpenPopups()) GoBack();
}

void UI_MyLevels::NewLevel() {
    std::string why;
    std::string name = Localization::GetStringFormatted("mylevels.newName",
                                                        {std::to_string(_store->Entries().size() + 1)});
    auto id = _store->Create(name, NewLevelRecord(), &why);
    // A refused creation leaves the selection and the list as they were.
    if (!id) return ShowNote(why, true);
    _selected = *id;
    Reload();
    OpenSelected();
}

void UI_MyLevels::OpenSelected() {
    if (_selected.empty()) return;
    if (!openEditor) return;
    // Copied because the callback runs when the editor closes, by which time the selection may
    // have changed. The callback also looks the screen up afresh instead of holding a pointer to
    // it.
    std::string id = _selected;
    openEditor(id, [id] {
        UI_MyLevels::Open();
        if (auto* s = Find()) s->Select(id);
    });
}

void UI_MyLevels::DuplicateSelected() {
    std::string why;
    auto id = _store->Duplicate(_selected, &why);
    if (!id) return ShowNote(why, true);
    _selected = *id;
    Reload();
    // Looked up only now, as Reload has just replaced the store.
    if (const auto* e = _store->Find(*id)) ShowNote(Localization::GetStringFormatted("mylevels.duplicated", {e->name}), false);
    if (auto* s = scroll.Get()) s->SetOffset(s->MaxOffset());
}

void InstallMyLevelsScreen() { UI::UI_Menu::openCreate = [] { UI_MyLevels::Open(); }; }

} // namespace Lumora::Game
