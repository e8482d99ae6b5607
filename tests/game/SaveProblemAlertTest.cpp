// When progress cannot be written the player is told, once per run of failed
// saves, by the canvas's alert naming the file and the folder; the alert takes
// the back key for itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Localization.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popups.h"
#include "support/GameSceneTest.h"

using namespace Lumora;
using namespace Lumora::Engine;
using Data::GameDataBase;
using UI::CanvasController;
namespace fs = std::filesystem;

namespace {

// Turns saving off and on by putting a plain file where the data folder should be, then looks at
// the alert and popups through the canvas. The recorded save problem, the language and the input
// state outlive a test, so set-up and tear-down reset them around the base fixture's own steps.
class SaveProblemAlertTest : public Testing::GameSceneTest {
protected:
    SaveProblemAlertTest() : GameSceneTest("save-alert", 5) {}
    // Built from the base class's data member, which exists before this initialiser runs. Nothing
    // is at this path until Block.
    fs::path blocked = data.Dir() / "blocked";
    void SetUp() override {
        UI::GameFlow::IsApplicationQuitting = false; // an earlier test may have quit
        // A problem left by an earlier test would make the first failure here look like part of an
        // old run, and no alert would show.
        Data::FileManager::ForgetProblem();
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        Data::FileManager::ForgetProblem();
        UI::Localization::UseLanguage("en");
        Input::Reset();
        GameSceneTest::TearDown();
    }
    // The data folder is a file: nothing can be written into it.
    void Block() {
        // After Unblock and a good save this path is a real folder with files in it, and a plain
        // file could not be created over it.
        fs::remove_all(blocked);
        // The temporary stream closes at the end of this statement, so the file is in place before
        // the data folder is pointed at it.
        std::ofstream(blocked) << "in the way";
        Files::SetDataDir(blocked);
    }
    // The data folder setting still names this path, so the next save creates the folder here.
    void Unblock() { fs::remove(blocked); }
    // `n` frames, the back key pressed in the first.
    void FramesAfterBack(int n) {
        // The key goes down after BeginFrame and before Tick so that this tick sees it, and is
        // released before the next frame. With `n` at 0 nothing is pressed.
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            if (i == 0) Input::InjectKeyDown(Key::Escape);
            world.Tick(1.0 / 60);
            if (i == 0) Input::InjectKeyUp(Key::Escape);
        }
    }
    GameObject& Alert() { return *CanvasController::Instance()->alert.Get(); }
    UI::UI_GenericAlert& AlertView() { return *Alert().GetComponent<UI::UI_GenericAlert>(); }
    bool AlertShown() { return Alert().ActiveInHierarchy(); }
    GameObject& Popup(UI::Popups p) { return *CanvasController::Instance()->popups[static_cast<int>(p)].Get(); }
};

TEST_F(SaveProblemAlertTest, AWinThatCannotBeSavedIsToldAtTheLevelEndAndTheBackKeyClosesOnlyTheAlert) {
    PlayFromMenu();
    Frames(20);
    Block(); // in the level no save is due; the level end writes the win
    // level 1: a start tap and one jump right win it
    TapSide(true);
    // The jump depends on this fixed wait after the start tap; a change to level 1 or to the
    // ball's movement may need a new count.
    Frames(56);
    TapSide(true);
    Frames(1 + 60 * 5);
    ASSERT_TRUE(Popup(UI::Popups::GameEnded).ActiveSelf());
    ASSERT_TRUE(AlertShown()) << "the level end's save failed and the player hears of it";
    EXPECT_EQ(AlertView().title->text, "Progress not saved");
    const std::string& body = AlertView().body->text;
    EXPECT_NE(body.find("userData.dat"), std::string::npos) << body;
    EXPECT_NE(body.find(blocked.string()), std::string::npos) << body;
    EXPECT_EQ(body.find('{'), std::string::npos) << "every parameter filled: " << body;

    FramesAfterBack(5);
    Frames(30);
    EXPECT_FALSE(AlertShown()) << "the back key closes the alert";
    EXPECT_TRUE(Popup(UI::Popups::GameEnded).ActiveSelf()) << "and leaves the level end";
    EXPECT_FALSE(Popup(UI::Popups::Quit).ActiveSelf()) << "and does not also ask to quit";
    TapButton(Popup(UI::Popups::GameEnded), "MenuButton");
    Frames(30);
    // Capturing starts only after the menu has settled, so the count covers just the 180 idle
    // frames below. A retry in each frame would log far more than the one message allowed.
    LogCapture log;
    Frames(60 * 3);
    EXPECT_FALSE(AlertShown()) << "the retries at later save points stay quiet";
    EXPECT_LE(log.Count("Could not write"), 1) << "the idle menu retries now and then, not every frame";
    Unblock();
    // The test calls no save itself: these 360 frames give the game's own retry time to come
    // round.
    Frames(60 * 6);
    EXPECT_TRUE(Data::FileManager::LastProblem().file.empty()) << "a retry writes the win once it can";
    EXPECT_TRUE(fs::exists(blocked / "userData.dat"));
}

TEST_F(SaveProblemAlertTest, OncePerRunOfFailuresInThePlayersLanguage) {
    Block();
    auto& pd = GameDataBase::PlayerData();
    // The failed save returns at once, but the alert needs frames to appear, hence the wait before
    // looking for it.
    EXPECT_FALSE(pd.SaveData());
    Frames(30);
    ASSERT_TRUE(AlertShown());
    TapButton(Alert(), "Button1");
    Frames(30);
    EXPECT_FALSE(AlertShown()) << "OK closes it";
    EXPECT_FALSE(pd.SaveData());
    Frames(30);
    EXPECT_FALSE(AlertShown()) << "the same run of failures is not told twice";
    EXPECT_FALSE(Popup(UI::Popups::Quit).ActiveSelf());

    Unblock();
    // A successful save ends the run of failures. Without it the third failure would count as part
    // of the first run and stay quiet.
    EXPECT_TRUE(pd.SaveData());
    // Switched before the next failure, so the alert raised for it is filled in the new language.
    UI::Localization::UseLanguage("zh");
    Block();
    EXPECT_FALSE(pd.SaveData());
    Frames(30);
    ASSERT_TRUE(AlertShown()) << "a new failure after a good save is told again";
    EXPECT_EQ(AlertView().title->text, "进度未保存");
    // The file name is a parameter and reads the same in both languages.
    EXPECT_NE(AlertView().body->text.find("userData.dat"), std::string::npos);
    EXPECT_EQ(AlertView().btn1Text->text, "确定");
}

} // namespace
