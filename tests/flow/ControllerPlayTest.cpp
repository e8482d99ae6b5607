// A whole round with only a game controller, its events pushed through SDL's
// queue: A on the menu, the d-pad to start and jump, B to pause, the d-pad to
// walk the pause popup and A to leave for the menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popups.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

// Drives the game as its main loop would: button events enter SDL's queue, Frames hands them to
// Input, and the world's tick acts on them. The world is declared after the data folder and so is
// destroyed before it.
class ControllerPlayTest : public ::testing::Test {
protected:
    Lumora::Testing::TempGameData data{"pad"};
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops events already waiting, such as those from starting the subsystem, so that the
        // first frame sees only what the test pushes. Input is static and could carry state over
        // from an earlier test, hence the reset after it.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
        Input::SetScreenSize({540, 960});
        RegisterGame();
        world.LoadSceneNow(kGameScene);
        Frames(5);
    }
    void TearDown() override {
        Input::Reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    // A button pressed in one frame and let go in the next, as a thumb does.
    void Press(Uint8 button) {
        // Each half gets a frame of its own, so one Press moves the game on by two frames.
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = button;
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            Frames(1);
        }
    }
    void Frames(int n) {
        // BeginFrame has to come before the events, so that they count for the frame the tick then
        // plays. The step is fixed, so waits are counted and not timed: 30 frames are half a
        // second of game time.
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            SDL_Event e;
            while (SDL_PollEvent(&e)) Input::HandleEvent(e);
            world.Tick(1.0 / 60);
        }
    }
    // An empty string stands for no focus, which the test relies on to show that the ring is gone
    // during play.
    std::string FocusedName() {
        auto* f = world.System<UIFocus>().Focused();
        return f ? f->gameObject().name : "";
    }
    Game::GameLevel* Level() { return Data::GameManager::Instance()->currentLevel.Get(); }
    World world;
};

TEST_F(ControllerPlayTest, PlayARoundWithOnlyAController) {
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(FocusedName(), "PlayButton") << "the first A shows the focus";
    EXPECT_EQ(Level(), nullptr);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Level(), nullptr) << "the second A presses Play: the pre-level popup comes first";
    Frames(30);
    EXPECT_EQ(FocusedName(), "StartButton") << "the popup's focus starts on its start button";
    Press(SDL_CONTROLLER_BUTTON_A);
    // Waits up to 120 frames, two seconds of game time, and stops at the first one with a level,
    // so the test does not depend on the exact length of the transition.
    for (int i = 0; i < 120 && !Level(); ++i) Frames(1);
    ASSERT_NE(Level(), nullptr) << "A on the start button starts the level";
    Frames(20);

    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); // starts the level, as a first tap does
    EXPECT_TRUE(Level()->hasStarted);
    EXPECT_EQ(FocusedName(), "") << "no focus ring during play";
    Frames(60);
    auto& pd = Data::GameDataBase::PlayerData();
    // Later checks compare with this count, so jumps already recorded do not matter.
    int jumps = pd.jumpCount();
    Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Frames(2);
    EXPECT_EQ(pd.jumpCount(), jumps + 1) << "the shoulder jumps";
    Frames(40);
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Frames(2);
    EXPECT_EQ(pd.jumpCount(), jumps + 2) << "the d-pad jumps";

    Press(SDL_CONTROLLER_BUTTON_B);
    Frames(30);
    auto* pause = UI::CanvasController::GetPopup<UI::UI_Pause>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->gameObject().ActiveSelf()) << "B pauses";
    EXPECT_EQ(FocusedName(), "ResumeButton") << "a controller player finds the focus on the popup's first button at once";
    // Starts from ResumeButton, so two presses end on HomeButton, the button the A below relies
    // on. Another button in between would break both.
    for (const char* next : {"RestartButton", "HomeButton"}) {
        Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        EXPECT_EQ(FocusedName(), next) << "the d-pad walks the popup";
    }
    // The d-pad jumps during play, so an unchanged count shows that the popup kept these presses
    // from the ball.
    EXPECT_EQ(pd.jumpCount(), jumps + 2) << "walking the popup never jumps";
    Press(SDL_CONTROLLER_BUTTON_A);
    Frames(60);
    EXPECT_EQ(Level(), nullptr) << "A on Home leaves the level";
}

// The cases share one world, so the loop goes back to a bare menu before each of them.
TEST_F(ControllerPlayTest, EveryPopupShowsTheFocusOnItsNaturalFirstButton) {
    auto* gm = Data::GameManager::Instance();
    // The pause, revive and level end cases need a running level, so they call this before opening
    // their popup.
    auto inLevel = [gm] { gm->StartSelectedLevel(); };
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* first;
    } cases[] = {
        {"settings", [] { UI::CanvasController::Open(UI::Popups::Settings); }, "Sound"},
        {"quit", [] { UI::CanvasController::Open(UI::Popups::Quit); }, "StayButton"},
        {"rate us", [] { UI::CanvasController::Open(UI::Popups::RateUs); }, "RateButton"},
        {"alert",
         [] {
             UI::CanvasController::Instance()->alert->GetComponent<UI::UI_GenericAlert>()->Open("saveFailed", [] {}, [] {});
         },
         "Button1"},
        {"pause", [&] { inLevel(); UI::CanvasController::Open(UI::Popups::Pause); }, "ResumeButton"},
        {"revive offer", [&] { inLevel(); UI::CanvasController::Open(UI::Popups::ReviveOffer); }, "ReviveButton"},
        {"level end, lost", [&] { inLevel(); gm->OpenGameEnded(false); }, "RetryButton"},
        {"level end, won",
         [&] {
             inLevel();
             // Nothing in the loop clears this flag again, so a case for a lost level belongs
             // before this one.
             Data::GameDataBase::PlayerData().wonLastGame = true; // as the win checker records it
             gm->OpenGameEnded(true);
         },
         "NextButton"},
    };
    auto& focus = world.System<UIFocus>();
    for (auto& c : cases) {
        gm->CleanupScene();
        UI::CanvasController::Instance()->CloseAllPopups();
        // The alert is held apart from the popup list and is switched off by itself.
        UI::CanvasController::Instance()->alert->SetActive(false);
        UI::CanvasController::Open(UI::Panels::Menu);
        Frames(5);
        c.open();
        Frames(40);
        // The press of the previous case leaves the focus engaged. Without this the d-pad would
        // walk on from the first button, and the pause popup would answer RestartButton instead of
        // ResumeButton. Once disengaged, the first press only shows the focus.
        focus.Disengage();
        Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        EXPECT_EQ(FocusedName(), c.first) << c.what;
    }
}

} // namespace
