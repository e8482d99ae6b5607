#pragma once
// The game scene in a fresh data folder, stepped frame by frame, with taps on
// interface elements and key presses as a player would make them. Boosters and
// every A/B holder start at their defaults and are put back after the test.
// A fixture with set-up of its own does it before calling SetUp() here.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/progress/ABTestConfig.h"
#include "game/ui/CanvasController.h"
#include "support/TempGameData.h"

namespace Lumora::Testing {

class GameSceneTest : public ::testing::Test {
protected:
    // `warmFrames`: frames run after the scene loads, before the test.
    explicit GameSceneTest(const char* what, int warmFrames = 2) : data(what), _warmFrames(warmFrames) {}
    TempGameData data; // first: made before the world, gone after it
    Engine::World world;

    void SetUp() override {
        Engine::Input::Reset();
        Engine::Input::SetScreenSize({540, 960});
        Game::ResetABTestConfigs();
        RegisterGame();
        world.LoadSceneNow(kGameScene);
        Frames(_warmFrames);
    }
    void TearDown() override { Game::ResetABTestConfigs(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Input::BeginFrame();
            world.Tick(1.0 / 60);
        }
    }
    void Key(Engine::Key k) {
        Engine::Input::BeginFrame();
        Engine::Input::InjectKeyDown(k);
        world.Tick(1.0 / 60);
        Engine::Input::InjectKeyUp(k);
        Frames(1);
    }
    // One frame with a tap at `p` (screen pixels).
    void TapAt(Engine::Vec2 p) {
        Engine::Input::BeginFrame();
        Engine::Input::InjectTap(p);
        world.Tick(1.0 / 60);
    }
    // A tap on the left or right half, as a jump.
    void TapSide(bool right) { TapAt({right ? 405.f : 135.f, 480}); }
    // Taps the centre of the element wherever it is on the screen, then one
    // more frame for what the tap opened.
    void Tap(Engine::GameObject& go) {
        TapAt(go.GetComponent<Engine::RectTransform>()->ScreenRect().Center());
        Frames(1);
    }
    // The same for the button of that name, anywhere on the canvas.
    void TapButton(const char* name) {
        Engine::GameObject* go = nullptr;
        for (auto* b : world.FindObjectsOfType<Engine::UIButton>())
            if (b->gameObject().name == name) go = &b->gameObject();
        ASSERT_NE(go, nullptr) << name;
        Tap(*go);
    }
    // The same for the element of that name under `root`.
    void TapButton(Engine::GameObject& root, const char* name) {
        Engine::GameObject* go = root.FindDeep(name);
        ASSERT_NE(go, nullptr) << name;
        Tap(*go);
    }
    static Game::GameLevel* Level() { return Data::GameManager::Instance()->currentLevel.Get(); }
    // Menu PLAY, then the pre-level popup's start button, as a player goes into
    // the selected level; returns once the level is built (or fails the test).
    void PlayFromMenu() {
        TapButton("PlayButton");
        auto* pre = UI::CanvasController::Instance()->popups[static_cast<int>(UI::Popups::PreLevelPopup)].Get();
        ASSERT_TRUE(pre && pre->ActiveSelf()) << "PLAY opens the pre-level popup";
        Frames(30); // its opening animation
        TapButton(*pre, "StartButton");
        for (int i = 0; i < 120 && !Level(); ++i) Frames(1);
        ASSERT_NE(Level(), nullptr) << "the start button starts the level";
    }
    static bool PanelShown(UI::Panels p) {
        return UI::CanvasController::Instance()->panels[static_cast<int>(p)]->ActiveSelf();
    }
    static bool PopupShown(UI::Popups p) {
        return UI::CanvasController::Instance()->popups[static_cast<int>(p)]->ActiveSelf();
    }

private:
    int _warmFrames;
};

} // namespace Lumora::Testing
