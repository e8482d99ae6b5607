// Test play from the editor, and the check. Test play validates the record as
// a level file is validated, hides the editor and plays the level by the rules
// of normal play (GameManager::StartTestPlay); its end brings the editor back
// exactly as it was (record, selection, view, undo history: none of it is
// touched while playing).
#include <algorithm>

#include "engine/core/Log.h"
#include "game/editor/EditorScreenComponent.h"
#include "game/editor/MyLevels.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelValidator.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Localization.h"

namespace Lumora::Game {

using namespace Engine;

void EditorScreen::Play() {
    if (_playing) return;
    std::string text = WriteGameLevelData(_doc.Level());
    LevelCheck check = CheckLevelText(text, "the level");
    if (!check.Playable()) {
        SetStatusKey("editor.status.cannotPlay", {check.FirstError()});
        return;
    }
    auto* gm = Data::GameManager::Instance();
    if (!gm) return;
    auto res = std::make_shared<TextResource>();
    res->name = _levelName.empty() ? _levelId : _levelName;
    res->path = "MyLevels/" + _levelId;
    res->text = std::move(text);
    _playing = true;
    if (auto* s = _screen.Get()) s->SetActive(false);
    Handle<EditorScreen> self(this);
    gm->StartTestPlay(res, [self](bool won) {
        if (EditorScreen* editor = self.Get()) editor->EndPlay(won);
    });
}

void EditorScreen::EndPlay(bool won) {
    _playing = false;
    if (auto* s = _screen.Get()) s->SetActive(true);
    // The game's screen of the play (its HUD) goes; the editor is the screen again.
    if (auto* canvas = UI::CanvasController::instance.Get()) canvas->CloseAllPanels();
    _gesture = Gesture::None;
    SetStatusKey(won ? "editor.status.playWon" : "editor.status.playLost");
    _redraw = true;
}

// The check proves the stored level: the record is saved first (a refused one
// is not checked), and a win is kept with My levels only while the stored
// record is still the one checked. Any edit cancels a running check, since its
// findings would be about another level.
void EditorScreen::Check() {
    if (_checker) {
        CancelCheck("editor.status.checkCancelled");
        return;
    }
    if (_doc.Dirty() && !Save()) return;
    _checked = _doc.Level();
    _marks.clear();
    _redraw = true;
    _checker = std::make_unique<LevelChecker>();
    _checkPercent = -1;
    if (!_checker->Start(_checked) && _checker->Poll() != LevelChecker::Status::Done) {
        _checker.reset();
        SetStatusKey("editor.status.checkFailed", {""});
        return;
    }
    SetStatusKey("editor.status.checking", {"0"});
}

void EditorScreen::CancelCheck(const char* whyKey) {
    if (!_checker) return;
    _checker->Cancel();
    _checker.reset();
    SetStatusKey(whyKey);
}

void EditorScreen::PollCheck() {
    if (!_checker) return;
    if (_checker->Poll() != LevelChecker::Status::Done) {
        int percent = static_cast<int>(_checker->Progress().fraction * 100);
        if (percent != _checkPercent) {
            _checkPercent = percent;
            SetStatusKey("editor.status.checking", {std::to_string(percent)});
        }
        return;
    }
    CheckResult result = _checker->Result();
    _checker.reset();
    CheckDone(result);
}

void EditorScreen::CheckDone(const CheckResult& result) {
    // Marks on what the findings name.
    _marks.clear();
    for (const CheckFinding& f : result.findings) {
        std::optional<ElementRef> e;
        switch (f.target) {
        case CheckFinding::Target::Block: e = ElementRef{ElementKind::Block, f.index}; break;
        case CheckFinding::Target::Wall: e = ElementRef{ElementKind::Wall, f.index}; break;
        case CheckFinding::Target::Star: e = ElementRef{ElementKind::Star, f.index}; break;
        case CheckFinding::Target::Zone: e = ElementRef{ElementKind::Zone, f.index}; break;
        case CheckFinding::Target::Start: e = ElementRef{ElementKind::Start, 0}; break;
        case CheckFinding::Target::Level: break;
        }
        if (!e || !Exists(_doc.Level(), *e)) continue;
        Outline o = OutlineOf(_doc.Level(), *e);
        Vec2 first = o.points.empty() ? o.center : o.points.front();
        Rect box{first, first};
        for (Vec2 p : o.points) box.Encapsulate(p);
        float r = o.circle ? o.radius : std::max(box.Width(), box.Height()) * 0.5f;
        _marks.push_back({o.circle ? o.center : box.Center(), r + 0.4f});
    }
    _redraw = true;
    std::string first = result.findings.empty() ? std::string() : result.findings.front().message;
    switch (result.outcome) {
    case CheckResult::Outcome::Won: {
        MyLevels store;
        std::string why;
        auto stored = store.Load(_levelId, &why);
        if (!stored || !(*stored == _checked)) {
            SetStatusKey("editor.status.checkStale");
            return;
        }
        if (!store.MarkProven(_levelId, result.bestJumps, result.ScriptText(), &why)) {
            SetStatusKey("editor.status.checkFailed", {why});
            return;
        }
        if (result.findings.empty())
            SetStatusKey("editor.status.checkWon", {std::to_string(result.bestJumps)});
        else
            SetStatusKey("editor.status.checkWonWithNotes", {std::to_string(result.bestJumps), first});
        return;
    }
    case CheckResult::Outcome::NotWon:
        SetStatusKey("editor.status.checkNotWon", {first.empty() ? result.message : first});
        return;
    case CheckResult::Outcome::Unplayable:
        SetStatusKey("editor.status.cannotPlay", {result.message});
        return;
    case CheckResult::Outcome::Cancelled: SetStatusKey("editor.status.checkCancelled"); return;
    case CheckResult::Outcome::Failed: SetStatusKey("editor.status.checkFailed", {result.message}); return;
    }
}

} // namespace Lumora::Game
