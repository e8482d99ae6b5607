// Test play from the editor, and the check. Test play validates the record as
// a level file is validated, hides the editor and plays the level by the rules
// of normal play (GameManager::StartTestPlay); its end brings the editor back
// exactly as it was (record, selection, view, undo history: none of it is
// touched while playing).
#include "engine/core/Log.h"
#include "game/editor/EditorScreenComponent.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelValidator.h"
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
    _gesture = Gesture::None;
    SetStatusKey(won ? "editor.status.playWon" : "editor.status.playLost");
    _redraw = true;
}

void EditorScreen::Check() { SetStatusKey("editor.status.checkUnavailable"); }

void EditorScreen::PollCheck() {}

} // namespace Lumora::Game
