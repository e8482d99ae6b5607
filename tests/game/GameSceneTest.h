#pragma once
// The game scene in a fresh data folder, stepped frame by frame, with taps on
// interface elements and key presses as a player would make them. Boosters and
// every A/B holder start at their defaults and are put back after the test.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/progress/ABTestConfig.h"
#include "game/ui/CanvasController.h"
#include "support/TempGameData.h"

namespace Lumora::Testing {

class GameSceneTest : public ::testing::Test {
protected:
    explicit GameSceneTest(const char* what) : data(what) {}
    TempGameData data; // first: made before the world, gone after it
    Engine::World world;

    void SetUp() override {
        Engine::Input::Reset();
        Engine::Input::SetScreenSize({540, 960});
        Game::ResetABTestConfigs();
        RegisterGame();
        world.LoadSceneNow(kGameScene);
        Frames(2);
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
    // Taps the centre of the element wherever it is on the screen.
    void Tap(Engine::GameObject& go) {
        Engine::Input::BeginFrame();
        Engine::Input::InjectTap(go.GetComponent<Engine::RectTransform>()->ScreenRect().Center());
        world.Tick(1.0 / 60);
        Frames(1);
    }
    static bool PanelShown(UI::Panels p) {
        return UI::CanvasController::Instance()->panels[static_cast<int>(p)]->ActiveSelf();
    }
    static bool PopupShown(UI::Popups p) {
        return UI::CanvasController::Instance()->popups[static_cast<int>(p)]->ActiveSelf();
    }
};

} // namespace Lumora::Testing
