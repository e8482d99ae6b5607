// The share dialog of My levels, and the check that earns a level its share:
// only a level the solver has won is shared, with the winning script kept so
// anyone can watch it play.
#include "engine/platform/Clipboard.h"
#include "game/editor/LevelCheck.h"
#include "game/editor/MyLevelsDialogs.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/editor/Replay.h"
#include "game/level/LevelCode.h"
#include "game/ui/Localization.h"

namespace Lumora::Game {

using namespace Engine;
using UI::Localization;

// The code is joined on as it stands, without escaping. It sits after the '#', a part of the
// address that a browser does not send to the server.
std::string MyLevelsDialogs::ShareLink(const std::string& code) { return "lumora.html#level=" + code; }

namespace {
// A code has no spaces to break at: shown in even lines, and only its start
// when long (the copy carries all of it).
std::string CodeLines(const std::string& code) {
    // Six lines of 38 bytes show at most 228. A code of 100 gives lines of 38, 38 and 24; one of
    // exactly 228 fills all six with no mark after them, and from 229 on the mark follows the
    // sixth line.
    constexpr size_t kLine = 38, kLines = 6;
    std::string out;
    for (size_t at = 0, line = 0; at < code.size(); at += kLine, ++line) {
        if (line == kLines) {
            out += "\xE2\x80\xA6";
            break;
        }
        if (line) out += '\n';
        out += code.substr(at, kLine);
    }
    return out;
}
} // namespace

void MyLevelsDialogs::OpenShare(const std::string& id) {
    auto* screen = Screen();
    if (!screen || !screen->Store().Find(id)) return;
    _id = id;
    // A check still running may belong to another level. PollCheck records a win under _id, which
    // has just been set anew, so the old checker must go before the next Update.
    if (_checker) _checker->Cancel();
    _checker.reset();
    // Cleared before ShowShare, which may write a load error into the same text.
    if (auto* t = checkText.Get()) t->text.clear();
    if (auto* b = checkButton.Get()) b->interactable = true;
    Show(share.Get());
    ShowShare();
}

// Reads the stored entry afresh on each call, so it serves both the opening and the moment a check
// has just succeeded.
void MyLevelsDialogs::ShowShare() {
    auto* screen = Screen();
    const MyLevelEntry* entry = screen ? screen->Store().Find(_id) : nullptr;
    if (!entry) return;
    bool shareable = entry->Proven();
    std::string why;
    std::optional<GameLevelData> level = shareable ? screen->Store().Load(_id, &why) : std::nullopt;
    if (shareable && !level) {
        // The file went bad since it was proven: say so rather than share it.
        shareable = false;
        if (auto* t = checkText.Get()) t->text = why;
    }
    if (auto* p = proven.Get()) p->SetActive(shareable);
    if (auto* u = unproven.Get()) u->SetActive(!shareable);
    if (!shareable) return;
    std::string code = EncodeLevelCode(*level);
    // CopyLink takes this whole link; the texts below may be cut short for display.
    _link = ShareLink(code);
    if (auto* t = shareCode.Get()) t->text = CodeLines(code);
    // Repeats the prefix written in ShareLink, so the two must change together.
    if (auto* t = shareLink.Get()) t->text = "lumora.html#level=" + code.substr(0, std::min<size_t>(code.size(), 12)) + "\xE2\x80\xA6";
    // A note left from an earlier copy would seem to speak of this link.
    if (auto* n = shareNote.Get()) n->gameObject().SetActive(false);
}

void MyLevelsDialogs::CopyLink() {
    if (_link.empty()) return;
    bool system = Clipboard::Set(_link);
    if (auto* n = shareNote.Get()) {
        n->text = Localization::GetString(system ? "mylevels.copied" : "mylevels.copiedHere");
        n->gameObject().SetActive(true);
    }
}

void MyLevelsDialogs::StartCheck() {
    auto* screen = Screen();
    if (!screen) return;
    std::string why;
    auto level = screen->Store().Load(_id, &why);
    auto* text = checkText.Get();
    if (!level) {
        if (text) text->text = why;
        return;
    }
    _checker = std::make_unique<LevelChecker>(checkOptions);
    _checker->Start(*level);
    // Stays off until PollCheck sees the end, so a second press cannot replace the running
    // checker.
    if (auto* b = checkButton.Get()) b->interactable = false;
    if (text) text->text = Localization::GetString("mylevels.checking");
    PollCheck();
}

void MyLevelsDialogs::Update() { PollCheck(); }

void MyLevelsDialogs::PollCheck() {
    if (!_checker) return;
    auto* text = checkText.Get();
    if (_checker->Poll() != LevelChecker::Status::Done) {
        if (text)
            text->text = Localization::GetStringFormatted(
                "mylevels.checkingFor", {std::to_string(static_cast<int>(_checker->Progress().seconds))});
        return;
    }
    CheckResult result = _checker->Result();
    // Dropped before the result is handled, so a check is reported once and later updates return
    // at the top.
    _checker.reset();
    if (auto* b = checkButton.Get()) b->interactable = true;
    auto* screen = Screen();
    if (!screen) return;
    if (!result.Won()) {
        std::string line;
        if (result.outcome == CheckResult::Outcome::NotWon)
            line = Localization::GetString("mylevels.checkNotWon");
        else
            line = Localization::GetStringFormatted("mylevels.checkFailed", {result.message});
        if (!result.findings.empty()) line += "\n" + result.findings.front().message;
        if (text) text->text = line;
        return;
    }
    std::string why;
    if (!screen->Store().MarkProven(_id, result.bestJumps, result.ScriptText(), &why)) {
        if (text) text->text = why;
        return;
    }
    screen->Reload();
    // Looks the entry up again, now that the win is stored, and so swaps the check for the code
    // and link.
    ShowShare();
}

void MyLevelsDialogs::Watch(const std::string& id) {
    auto* screen = Screen();
    const MyLevelEntry* entry = screen ? screen->Store().Find(id) : nullptr;
    if (!entry || !entry->Proven()) return;
    std::string why;
    auto level = screen->Store().Load(id, &why);
    if (!level) return screen->ShowNote(why, true);
    // The callback runs after this call has returned, when the caller's string may be gone, so it
    // holds its own copy.
    std::string back = id;
    if (!PlayReplay(*level, entry->name, entry->winningScript, [back] {
            UI_MyLevels::Open();
            if (auto* s = UI_MyLevels::Find()) s->Select(back);
        }, &why))
        screen->ShowNote(why, true);
}

} // namespace Lumora::Game
