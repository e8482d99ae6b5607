// Analytics from a played game: the menu's play button, a fall, a revive, a
// replay won, and a level left from the pause popup, each reported with the
// payload the moment calls for, and the mission time measured from the start.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingSink.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UI.h"
#include "game/flow/AnalyticsHooks.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/player/PlayerController.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "support/GameSceneTest.h"

namespace Lumora {
namespace {

using namespace Engine;
using Analytics::AnalyticsPayload;
using Analytics::AnalyticsValue;
using Data::GameManager;
using UI::CanvasController;
using Testing::RecordedEvent;

// Goes through std::string so the expected value is built from text and not from a raw pointer.
AnalyticsValue S(const char* s) { return std::string(s); }

// Each test plays the real scene with taps and frames, then reads back what reached the recorder.
// Events pile up in rec for the whole test, so a check on a later moment relies either on the
// newest event of a name or on how many there are.
class ScriptedRun : public Testing::GameSceneTest {
protected:
    ScriptedRun() : GameSceneTest("analytics-run", 0) {}
    void SetUp() override {
        // The recorder is installed after the hooks, which makes its sink the last one set, and
        // before the base set-up, so events sent while the scene comes up are kept too.
        AnalyticsHooks::Install(false);
        rec = std::make_unique<Testing::Recording>();
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        // Dropping the recording first swaps its sink out while the event list still exists, since
        // the sink holds a reference to that list. The context source is then cleared before the
        // base takes the scene down.
        rec.reset();
        Analytics::SendDeltaEvent::contextSource = nullptr;
        GameSceneTest::TearDown();
    }
    // The last event of that name.
    const AnalyticsPayload* Last(const std::string& name) const {
        // Searches from the newest event back. The pointer leads into the vector, so it holds only
        // until another event is recorded: read the payload before running more frames.
        for (auto it = rec->events.rbegin(); it != rec->events.rend(); ++it)
            if (it->name == name) return &it->payload;
        return nullptr;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : rec->events) n += e.name == name;
        return n;
    }
    double Now() const { return world.realtimeSinceStartup(); }

    // Held by pointer so that it lives exactly from SetUp to TearDown, and so that the list the
    // sink refers to stays at one address.
    std::unique_ptr<Testing::Recording> rec;
};

TEST_F(ScriptedRun, StartFallReviveReplayAndWin) {
    TapButton("PlayButton");
    // The press itself, from the menu, before the pre-level popup's start.
    const AnalyticsPayload* click = Last("uiInteraction");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(*click->Find("UIAction"), S("click"));
    EXPECT_EQ(*click->Find("UIType"), S("button"));
    EXPECT_EQ(*click->Find("UILocation"), S("Menu"));
    EXPECT_EQ(*click->Find("UIName"), S("PlayButton"));
    EXPECT_FALSE(click->Has("notification"));
    EXPECT_EQ(Count("missionStarted"), 0) << "PLAY opens the pre-level popup first";
    Frames(30);
    TapButton("StartButton");
    // Stops on the frame the level appears, so the time read next is close to the stored start; at
    // most 120 frames are tried.
    for (int i = 0; i < 120 && !Level(); ++i) Frames(1);
    double started = Now();
    ASSERT_EQ(Count("missionStarted"), 1);
    const AnalyticsPayload& start = *Last("missionStarted");
    EXPECT_EQ(*start.Find("missionID"), S("1"));
    EXPECT_EQ(*start.Find("missionStartedType"), S("new"));
    EXPECT_EQ(*start.Find("litPercent"), AnalyticsValue(0));
    EXPECT_EQ(*start.Find("userLevel"), AnalyticsValue(1));
    EXPECT_EQ(*start.Find("jumpButtonsShown"), AnalyticsValue(true));
    EXPECT_NEAR(Prefs::GetFloat("missionStartTime"), started, 0.02);

    // Onto the first block, then a jump left off its edge: a fall.
    Frames(20);
    TapSide(true);
    Frames(55);
    TapSide(false);
    double failedAt = 0;
    // The clock is read after each frame, so failedAt ends as the time of the frame that reported
    // the fall, or of the 240th if none did.
    for (int i = 0; i < 60 * 4 && !Last("missionFailed"); ++i) {
        Frames(1);
        failedAt = Now();
    }
    const AnalyticsPayload* fail = Last("missionFailed");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(*fail->Find("failType"), S("falling"));
    EXPECT_EQ(*fail->Find("lastBlockBeforeFail"), S("0,0")) << "level 1's first block sits at the origin";
    EXPECT_EQ(*fail->Find("litPercent"), AnalyticsValue(50));
    EXPECT_EQ(*fail->Find("missionStartedType"), S("new"));
    EXPECT_EQ(*fail->Find("jumpCount"), AnalyticsValue(Data::GameDataBase::PlayerData().jumpCount()));
    // Whole seconds, rounded to nearest with halves going up: 2.4 s of play gives 2, and 2.5 s
    // gives 3.
    EXPECT_EQ(*fail->Find("missionPlayTime"), AnalyticsValue(static_cast<int>(std::lround(failedAt - started))));
    EXPECT_EQ(Count("missionFailed"), 1) << "an attempt ends once";

    // A revive is reported as a new start that keeps the attempt's start time.
    Frames(60 * 3);
    // Read after three seconds' worth of frames and before the revive, so a start time rewritten
    // by the revive would differ clearly from this one.
    float storedStart = Prefs::GetFloat("missionStartTime");
    GameManager::Instance()->RevivePlayer();
    ASSERT_EQ(Count("missionStarted"), 2);
    EXPECT_TRUE(Level()->PlayerAs<Game::PlayerController>()->hasUsedRevive) << "the ball has used its revive";
    EXPECT_EQ(*Last("missionStarted")->Find("missionStartedType"), S("revive"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("missionStartTime"), storedStart);

    // Played again from the start, as the retry control does, and won.
    CanvasController::Instance()->CloseAllPopups();
    world.SetTimeScale(1);
    // Must be set before StartLevel, which reports the start before it returns: the type is
    // checked below with no frame run in between.
    GameManager::Instance()->isReplay = true;
    GameManager::Instance()->StartLevel(0, false);
    double replayStarted = Now();
    EXPECT_EQ(*Last("missionStarted")->Find("missionStartedType"), S("replay"));
    Frames(20);
    TapSide(true);
    Frames(55);
    TapSide(true);
    double completedAt = 0;
    // No completion has been recorded earlier in this test, so the first one found is the
    // replay's.
    for (int i = 0; i < 60 * 6 && !Last("missionCompleted"); ++i) {
        Frames(1);
        completedAt = Now();
    }
    const AnalyticsPayload* won = Last("missionCompleted");
    ASSERT_NE(won, nullptr) << "reported when the level-end popup opens";
    EXPECT_TRUE(CanvasController::GetPopup<UI::UI_GameEnded>()->gameObject().ActiveSelf());
    EXPECT_EQ(*won->Find("litPercent"), AnalyticsValue(100));
    EXPECT_EQ(*won->Find("missionStartedType"), S("replay"));
    EXPECT_EQ(*won->Find("jumpCount"), AnalyticsValue(1)) << "the first tap starts the level, the second jumps";
    EXPECT_EQ(*won->Find("missionPlayTime"),
              AnalyticsValue(static_cast<int>(std::lround(completedAt - replayStarted))));
    EXPECT_FALSE(won->Has("failType"));
    EXPECT_EQ(Count("endOfContent"), 0) << "level 1 is not the last";
    // Further frames give a repeated report the chance to show up in the count.
    Frames(120);
    EXPECT_EQ(Count("missionCompleted"), 1);
}

TEST_F(ScriptedRun, LeavingFromThePausePopupIsAnAbandonedMission) {
    PlayFromMenu();
    Frames(20);
    TapSide(true);
    Frames(60);
    TapButton("PauseButton");
    Frames(30);
    GameObject* pause = CanvasController::Instance()->popups[static_cast<int>(UI::Popups::Pause)].Get();
    ASSERT_NE(pause, nullptr);
    // Looked up under the pause popup, so a button of the same name elsewhere in the scene can't
    // be the one tapped.
    GameObject* menu = pause->FindDeep("HomeButton");
    ASSERT_NE(menu, nullptr);
    TapAt(menu->GetComponent<RectTransform>()->ScreenRect().Center());
    Frames(30);
    const AnalyticsPayload* left = Last("missionAbandoned");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(*left->Find("missionID"), S("1"));
    EXPECT_EQ(*left->Find("litPercent"), AnalyticsValue(50)) << "measured before the level goes";
    // The pause button was tapped earlier, so the newest interaction is the one made inside the
    // popup.
    EXPECT_EQ(*Last("uiInteraction")->Find("UILocation"), S("Pause"));
    EXPECT_EQ(Count("missionFailed"), 0);
}

} // namespace
} // namespace Lumora
