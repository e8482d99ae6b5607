// A player's way through the screens: the menu's play button starts the selected
// level, a win shows the result, and "next" starts the following level.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "support/GameSceneTest.h"

using namespace Lumora;
using namespace Lumora::Engine;
using Data::GameDataBase;
using Data::GameManager;
using UI::CanvasController;

namespace {

class FlowTest : public Testing::GameSceneTest {
protected:
    FlowTest() : GameSceneTest("flow", 0) {}
};

TEST_F(FlowTest, PlayWinAndGoOnToTheNextLevel) {
    PlayFromMenu();
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->levelIdx, 1);
    Frames(20);
    TapSide(true); // starts the level: the ball comes in and lands on the first block
    Frames(55);
    TapSide(true); // over to the second block
    Frames(60 * 4);
    auto* popup = CanvasController::GetPopup<UI::UI_GameEnded>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject().ActiveSelf()) << "the level-end popup shows after the win";
    EXPECT_EQ(GameDataBase::PlayerData().selectedLevelIdx(), 1) << "the win moves the selection on";
    EXPECT_TRUE(GameDataBase::PlayerData().GetLevelHighscore(0).has_value());
    Frames(30); // its opening animation
    TapButton("NextButton");
    Frames(30);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->levelIdx, 2);
    EXPECT_EQ(world.timeScale(), 1.f);
}

// A phone or a browser tab may be closed while the level end shows, with no
// pause and no return to the menu: the result is on disk from its first frame.
TEST_F(FlowTest, TheWinIsStoredWhenTheLevelEndFirstShows) {
    PlayFromMenu();
    Frames(20);
    TapSide(true);
    Frames(55);
    TapSide(true);
    auto* popup = CanvasController::GetPopup<UI::UI_GameEnded>();
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 60 * 5 && !popup->gameObject().ActiveSelf(); ++i) Frames(1);
    ASSERT_TRUE(popup->gameObject().ActiveSelf());
    Data::PlayerData stored = Data::PlayerData().Load();
    EXPECT_TRUE(stored.GetLevelHighscore(0).has_value()) << "the high score is written with the popup";
    EXPECT_EQ(stored.selectedLevelIdx(), 1);
    EXPECT_EQ(stored.unlockedLevelIdx(), 1);
}

TEST_F(FlowTest, PauseFreezesAndMenuLeavesTheLevel) {
    PlayFromMenu();
    Frames(20);
    TapSide(true);
    Frames(60);
    TapButton("PauseButton");
    EXPECT_EQ(world.timeScale(), 0.f);
    Frames(30);
    auto popups = CanvasController::Instance()->popups;
    EXPECT_TRUE(popups[static_cast<int>(UI::Popups::Pause)]->ActiveSelf());
    // The menu button of the pause popup.
    GameObject* menuButton = popups[static_cast<int>(UI::Popups::Pause)]->FindDeep("HomeButton");
    ASSERT_NE(menuButton, nullptr);
    Input::BeginFrame();
    Input::InjectTap(menuButton->GetComponent<RectTransform>()->ScreenRect().Center());
    world.Tick(1.0 / 60);
    Frames(30);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(world.timeScale(), 1.f);
    EXPECT_TRUE(CanvasController::Instance()->panels[static_cast<int>(UI::Panels::Menu)]->ActiveSelf());
}

} // namespace

namespace {
TEST_F(FlowTest, BackInTheMenuAsksBeforeQuitting) {
    Frames(30);
    Input::BeginFrame();
    Input::InjectKeyDown(Key::Escape);
    world.Tick(1.0 / 60);
    Input::InjectKeyUp(Key::Escape);
    Frames(30);
    auto* quit = CanvasController::Instance()->popups[static_cast<int>(UI::Popups::Quit)].Get();
    ASSERT_TRUE(quit->ActiveSelf());
    EXPECT_FALSE(world.QuitRequested());
    TapButton("QuitButton");
    EXPECT_TRUE(world.QuitRequested());
}
} // namespace
