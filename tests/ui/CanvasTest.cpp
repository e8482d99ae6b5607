/*
 * Runs the canvas controller through its static calls on a small world of two panels, two popups
 * and a blocker, then checks active objects, counters and logged errors. Opening takes effect
 * inside the call, while animations and the back key need frames, which the fixture supplies by
 * starting an input frame and ticking the world by a sixtieth of a second. Global input is reset
 * before a canvas test and the controller's opening flag after it. Two further tests build their
 * own worlds and follow a click, or a tap on the screen, to its button.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/ui/UI.h"
#include "game/audio/AudioTemplates.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popup.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;
using namespace Lumora::UI;

namespace {

// Counts the shown handler of a popup, and can open another popup from inside it.
class ProbePopup : public UI_Popup {
public:
    int shown = 0;
    bool openOtherWhenShown = false;
    bool takeBack = false;
    // True tells the controller that the popup has dealt with the key itself, so the popup stays
    // open.
    bool HandleBackPressed() override { return takeBack; }

protected:
    void OnShown() override {
        ++shown;
        // This call comes while the Open that shows this popup is still running, which is the
        // nested case the controller refuses.
        if (openOtherWhenShown) CanvasController::Open(Popups::Quit);
    }
};

class CanvasTest : public ::testing::Test {
protected:
    Lumora::Testing::TempGameData data{"canvas"}; // first: made before the world, gone after it
    void SetUp() override {
        Sound::RegisterAudioTemplates();
        Input::Reset();
        world.BeginConstruction();
        auto& root = world.CreateObject("Canvas");
        auto& c = root.AddComponent<CanvasController>();
        // Neither spelling matches Menu or Game exactly, so the panels are found only if case is
        // ignored. Index 0 is the menu, 1 the game.
        for (const char* n : {"menu", "GAME"}) {
            auto& p = world.CreateObject(n, &root);
            p.SetActive(false);
            c.panels.push_back(&p);
        }
        // Tests reach the popups by their place in the list: 0 is Settings, 1 is Quit.
        for (const char* n : {"Settings", "Quit"}) {
            auto& p = world.CreateObject(n, &root);
            p.AddComponent<ProbePopup>();
            p.SetActive(false);
            c.popups.push_back(&p);
        }
        auto& blocker = world.CreateObject("Blocker", &root);
        c.interactionBlocker = &blocker;
        world.EndConstruction();
        canvas = &c;
    }
    void TearDown() override {
        // The flag is static, so a value left behind by one test would carry over into the next.
        CanvasController::isPopupOpening = false;
    }
    ProbePopup* Popup(int i) { return canvas->popups[i]->GetComponent<ProbePopup>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            world.Tick(1.0 / 60);
        }
    }
    // One frame in which the back key goes down, as the app shell feeds it.
    void PressBack() {
        // The key goes down after the input frame begins and comes up after the tick, so the tick
        // sees it held and a later call counts as a new press.
        Input::BeginFrame();
        Input::InjectKeyDown(Key::Escape);
        world.Tick(1.0 / 60);
        Input::InjectKeyUp(Key::Escape);
    }
    World world;
    CanvasController* canvas = nullptr;
    LogCapture log;
};

TEST_F(CanvasTest, OpeningAPanelShowsOnlyItByCaseInsensitiveName) {
    CanvasController::Open(Panels::Menu);
    EXPECT_TRUE(canvas->panels[0]->ActiveSelf());
    CanvasController::Open(Panels::Game);
    EXPECT_FALSE(canvas->panels[0]->ActiveSelf());
    EXPECT_TRUE(canvas->panels[1]->ActiveSelf());
    // The fixture has no panel of this name. The error is logged, yet the open panel is hidden all
    // the same, which leaves none showing.
    CanvasController::Open(Panels::Skins);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No panel with name: Skins"));
    EXPECT_FALSE(canvas->panels[1]->ActiveSelf());
}

TEST_F(CanvasTest, OpeningAPopupHidesTheOtherAtOnceAndCountsItsAnimation) {
    CanvasController::Open(Popups::Settings);
    // The handler has already run when Open returns; no frame has passed yet.
    EXPECT_EQ(Popup(0)->shown, 1);
    EXPECT_EQ(CanvasController::AnimationCount(), 1);
    EXPECT_TRUE(canvas->interactionBlocker->ActiveSelf());
    Frames(30); // the open animation ends
    EXPECT_EQ(CanvasController::AnimationCount(), 0);
    EXPECT_FALSE(canvas->interactionBlocker->ActiveSelf());
    CanvasController::Open(Popups::Quit);
    // Again no frame has run since Open, so the first popup went without waiting for a closing
    // animation.
    EXPECT_FALSE(canvas->popups[0]->ActiveSelf());
    EXPECT_TRUE(canvas->popups[1]->ActiveSelf());
}

TEST_F(CanvasTest, APopupOpenedFromAnotherPopupsShowHandlerIsRefused) {
    Popup(0)->openOtherWhenShown = true;
    CanvasController::Open(Popups::Settings);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "阻止递归调用：Open 已在执行中"));
    EXPECT_TRUE(canvas->popups[0]->ActiveSelf());
    EXPECT_FALSE(canvas->popups[1]->ActiveSelf());
}

TEST_F(CanvasTest, TheEndOfACloseAnimationHidesEveryPopupAndRunsTheCallbackOnce) {
    CanvasController::Open(Popups::Settings);
    Frames(30);
    int calls = 0;
    Popup(0)->ClosePopup([&] { ++calls; });
    // Another popup shown by hand while the first closes.
    canvas->popups[1]->SetActive(true);
    // When the first popup's animation ends, the second one is hidden too, although nobody asked
    // for it to close.
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(canvas->popups[0]->ActiveSelf());
    EXPECT_FALSE(canvas->popups[1]->ActiveSelf());
}

TEST_F(CanvasTest, BackKeyClosesAPopupOnlyWhenIdleAndNotHandled) {
    CanvasController::Open(Popups::Settings);
    PressBack(); // still animating: ignored
    // Half a second is enough for a close to finish, so a popup still active afterwards shows that
    // the key was dropped and not merely delayed.
    Frames(30);
    EXPECT_TRUE(canvas->popups[0]->ActiveSelf());
    Popup(0)->takeBack = true;
    PressBack();
    Frames(30);
    EXPECT_TRUE(canvas->popups[0]->ActiveSelf());
    Popup(0)->takeBack = false;
    PressBack();
    Frames(30);
    EXPECT_FALSE(canvas->popups[0]->ActiveSelf());
}

TEST_F(CanvasTest, CountersClampAtZeroWithTheirErrors) {
    struct Case {
        std::function<void(int)> set;
        std::function<int()> get;
        const char* text;
    } cases[] = {
        {[](int v) { CanvasController::AnimationCount(v); }, [] { return CanvasController::AnimationCount(); },
         "Negative animationCount!"},
        {[](int v) { CanvasController::LoadingCount(v); }, [] { return CanvasController::LoadingCount(); },
         "Negative loadingCount!"},
    };
    for (auto& c : cases) {
        c.set(2);
        // The call sets the count and does not add to it: after 2, adding -1 would give 1, while
        // setting -1 is clamped to 0 and logged.
        c.set(-1);
        EXPECT_EQ(c.get(), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.text));
    }
    EXPECT_FALSE(canvas->interactionBlocker->ActiveSelf());
}

TEST(UIButtonTest, ANonInteractableButtonNeitherClicksNorSounds) {
    World world;
    int clicks = 0, sounds = 0;
    // The listener list is static and the lambda refers to locals of this test, so it has to be
    // removed before they go out of scope.
    int listener = UISelectable::anyClick.Add([&](UISelectable&) { ++sounds; });
    auto& go = world.CreateObject("b");
    auto& b = go.AddComponent<UIButton>();
    b.SetOnClick([&] { ++clicks; });
    b.Click();
    b.interactable = false;
    b.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 1);
    UISelectable::anyClick.Remove(listener);
}

TEST(UILayoutTest, AnchorsScaleWithTheScreenAndTapsHitTheirButton) {
    World world;
    Input::Reset();
    Input::SetScreenSize({540, 960}); // half the reference
    world.System<UISystem>();
    auto& root = world.CreateObject("Canvas");
    root.AddComponent<UICanvas>();
    auto& go = world.CreateObject("Button", &root);
    auto& rt = go.AddComponent<RectTransform>();
    rt.At({0.5f, 0.5f}, {100, 0}, {200, 100});
    go.AddComponent<UIImage>();
    int clicks = 0;
    go.AddComponent<UIButton>().SetOnClick([&] { ++clicks; });
    Rect r = rt.ScreenRect();
    // At half the reference size a unit is half a pixel: the offset of 100 becomes 50 from the
    // middle at 270, and the width of 200 becomes 100. The tap at x 320 below is therefore the
    // button's centre.
    EXPECT_NEAR(r.Center().x, 270 + 50, 1e-3);
    EXPECT_NEAR(r.Width(), 100, 1e-3);
    EXPECT_TRUE(Input::IsPointerOverUI() == false);
    Input::InjectTap({320, 480});
    EXPECT_TRUE(Input::IsPointerOverUI());
    world.Tick(1.0 / 60);
    Input::BeginFrame();
    world.Tick(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}

} // namespace
