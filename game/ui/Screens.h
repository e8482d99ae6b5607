#pragma once
// The screens of the canvas. The menu, the pause popup and the plain popups are
// simple until their own screens are built; the level-end popup records results.
#include "engine/ui/UI.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

// Main menu: title, the selected level and the play control.
class UI_Menu : public Engine::Component {
public:
    Engine::Handle<Engine::UIText> levelText;
    void OnEnable() override;
    void Update() override;
    static void Play();
};

// Level end: records the result on its first showing and leads on.
class UI_GameEnded : public UI_Popup {
public:
    Engine::Handle<Engine::UIText> winText;
    Engine::Handle<Engine::UIText> detailText;
    std::vector<Engine::Handle<Engine::GameObject>> wonElements, lostElements;
    std::vector<Engine::Handle<Engine::GameObject>> starImages;
    bool isFirstTimeOpen = true;
    bool didWin = false;
    int levelIdx = 0;

    static int menuDisplayCount();
    static void menuDisplayCount(int v);

    void SetFirstTimeOpen(bool b) { isFirstTimeOpen = b; }
    void GoNext();
    void Retry();
    void GoBack();
    bool HandleBackPressed() override {
        GoBack();
        return true;
    }

protected:
    void OnShown() override;
};

// Pause: resume or leave to the menu.
class UI_Pause : public UI_Popup {
public:
    void Resume();
    void ToMenu();
    bool HandleBackPressed() override {
        Resume();
        return true;
    }
};

// A popup whose screen comes later: a caption and a close control.
class UI_PlainPopup : public UI_Popup {};

// Builds the canvas with every panel and popup, the blocker and loading views.
void BuildCanvas(Engine::World& world);

} // namespace Lumora::UI
