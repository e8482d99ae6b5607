#pragma once
// The dialogs of the My levels screen, drawn over its list: rename (a text
// field), delete (a confirmation), import (a pasted code or link, with the
// clipboard a press away) and share (the code and its link for a proven level;
// for an unproven one why not, and "Check", which runs the solver in the
// background and keeps its proof). At most one shows; each acts on the level
// it was opened for and saves through the screen's store, so a refused name,
// code or file leaves everything as it was and says why.
#include <memory>
#include <string>

#include "engine/ui/UI.h"
#include "game/editor/LevelCheck.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Game {

class UI_MyLevels;

class MyLevelsDialogs : public Engine::Component {
public:
    // How Check runs (tests point it at the game's program).
    static inline CheckOptions checkOptions;

    // The link a shared level travels as; the browser build opens it.
    static std::string ShareLink(const std::string& code);
    // What the import dialog says of a refused code: the kind of fault in the
    // player's language (and in English the decoder's own reason).
    static std::string RefusalText(const std::string& why);

    void OpenRename(const std::string& id);
    void Rename();
    void OpenDelete(const std::string& id);
    void Delete();
    void OpenImport();
    void PasteCode();
    void Import();
    void OpenShare(const std::string& id);
    void CopyLink();
    void StartCheck();
    // Plays the kept winning script of a proven level (the replay).
    void Watch(const std::string& id);
    // Closes whatever dialog shows (cancelling a check); false when none did.
    bool CloseOpen();

    Engine::Handle<Engine::GameObject> rename, remove, import, share;
    Engine::Handle<Engine::UITextField> renameField, importField;
    Engine::Handle<Engine::UIText> renameProblem, removeBody, importProblem;
    // Share: the proven face (code, link, copied note) and the unproven one
    // (why not, the check's progress or outcome, the check button).
    Engine::Handle<Engine::GameObject> proven, unproven;
    Engine::Handle<Engine::UIText> shareCode, shareLink, shareNote, checkText;
    Engine::Handle<Engine::UIButton> checkButton;

    MyLevelsDialogs();
    ~MyLevelsDialogs() override;
    void Update() override;
    void OnDisable() override;

private:
    UI_MyLevels* Screen() const;
    void Show(Engine::GameObject* dialog);
    void ShowShare();
    void PollCheck();
    std::string _id; // the level the open dialog is about
    std::string _link;
    std::unique_ptr<LevelChecker> _checker;
    static inline const bool _kept = ::Lumora::ProcessState::Keep("MyLevelsDialogs", checkOptions);
};

// Builds the four dialogs on the screen's panel.
void BuildMyLevelsDialogs(Engine::GameObject& panel, MyLevelsDialogs& dialogs);

} // namespace Lumora::Game
