// The debug panel in the game scene: present only in a development build, its
// page opened by F1 or its button, and every switch flipping its flag and
// showing the new value in its caption.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/BuildInfo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UI.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugToggles.h"
#include "game/debug/DebugTools.h"
#include "game/flow/Boot.h"
#include "game/progress/ABTestConfig.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinUnlockToggle.h"
#include "game/shared/ProcessState.h"
#include "game/shared/ReviveConfig.h"
#include "support/TempGameData.h"

namespace Lumora::DebugTests {

using namespace Engine;
using Debug::DebugMenu;

// Boots the whole game scene inside a World and works it as a player would, then reads the outcome
// from captions, stored preferences, process-wide config flags and the player data. A test must
// call Open before using the other helpers, because the world is empty until then. Keys reach the
// panel through Input followed by a world tick, while Click calls the button's own handler and
// needs no frame. TearDown puts the process-wide state back so that one test's switches don't leak
// into the next.
class DebugScene : public ::testing::Test {
protected:
    // The build override and the temporary game data are in place before the world loads the
    // scene, so whatever reads them during loading or the first two frames sees the chosen kind of
    // run.
    void Open(bool development) {
        BuildInfo::DebugOverride() = development ? 1 : 0;
        _data.emplace("debug");
        Input::Reset();
        Input::SetScreenSize({540, 960});
        _world.emplace();
        RegisterGame();
        _world->LoadSceneNow(kGameScene);
        Tick(2);
    }
    void TearDown() override {
        // The world goes first, while the switches and the temporary data still exist for the
        // objects destroyed with it.
        _world.reset();
        // The toggles set process-wide switches (and the engine's debug flag).
        ProcessState::ResetAll();
        _data.reset();
    }
    // Every frame advances the game by exactly 1/60 s, whatever the real time taken, so Tick(30)
    // is half a second of game time.
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            _world->Tick(1.0 / 60);
        }
    }
    // Inactive objects are searched too, so a button on a hidden page is found. The first match by
    // name wins, and only objects with a RectTransform are looked at.
    GameObject* Find(const std::string& name) {
        for (auto* t : _world->FindObjectsOfType<RectTransform>(true))
            if (t->gameObject().name == name) return &t->gameObject();
        return nullptr;
    }
    // Gives null for two menus as well as for none, so a duplicated panel also fails a test's null
    // check.
    DebugMenu* Menu() {
        auto menus = _world->FindObjectsOfType<DebugMenu>(true);
        return menus.size() == 1 ? menus.front() : nullptr;
    }
    // A missing button or text gives "(none)", so a comparison fails with a readable value instead
    // of a null dereference.
    std::string Caption(const std::string& button) {
        GameObject* b = Find(button);
        UIText* t = b ? b->GetComponentInChildren<UIText>(true) : nullptr;
        return t ? t->text : "(none)";
    }
    // A press of a button of the page, opened first.
    void Click(const std::string& button) {
        // DebugButton toggles the page itself, so opening the page first would change what its
        // click is meant to show.
        if (button != "DebugButton" && !Menu()->PageShown()) Menu()->ToggleGos();
        GameObject* b = Find(button);
        // A failed ASSERT here leaves only Click; the calling test goes on with its next line.
        ASSERT_NE(b, nullptr) << button;
        b->GetComponent<UIButton>()->Click();
    }

    std::optional<World> _world;

private:
    // Members are destroyed in reverse order, which would take the data away before the world; the
    // explicit resets in TearDown give the opposite order.
    std::optional<Testing::TempGameData> _data;
};

TEST_F(DebugScene, AReleaseRunHidesTheWholePanel) {
    Open(false);
    ASSERT_NE(Menu(), nullptr);
    GameObject* root = &Menu()->gameObject();
    EXPECT_FALSE(root->ActiveSelf());
    // The frame is stepped by hand because the key must go in between BeginFrame and the world's
    // tick. Tick() would begin another frame before the world saw the press.
    Input::BeginFrame();
    Input::InjectKeyDown(Key::F1);
    _world->Tick(1.0 / 60);
    EXPECT_FALSE(root->ActiveSelf()) << "the shortcut does nothing in a release run";
}

TEST_F(DebugScene, ADevelopmentRunShowsTheButtonAndF1TogglesThePage) {
    Open(true);
    DebugMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(menu->PageShown()) << "the page starts hidden";
    Input::BeginFrame();
    Input::InjectKeyDown(Key::F1);
    _world->Tick(1.0 / 60);
    EXPECT_TRUE(menu->PageShown());
    Input::InjectKeyUp(Key::F1);
    Click("DebugButton");
    EXPECT_FALSE(menu->PageShown());
}

TEST_F(DebugScene, EverySwitchFlipsItsFlagAndShowsIt) {
    Open(true);
    Menu()->ToggleGos(); // captions are written when the page shows
    struct Case {
        const char* button;
        // Tells whether the switch has left its starting value, not whether its caption says True.
        // The native campaign starts on, so its test is negated and its caption runs from True to
        // False.
        std::function<bool()> on;
        const char* before;
        const char* after;
    } cases[] = {
        {"DebugBoosters", [] { return Data::BoosterABTestConfig::AreBoostersActive; }, "Boosters: False",
         "Boosters: True"},
        {"DebugShowFps", [] { return Prefs::GetInt("debug_display_fps") == 1; }, "Show FPS: False", "Show FPS: True"},
        {"DebugFreeRv", [] { return Prefs::GetInt("debug_free_rv") == 1; }, "Free RV: False", "Free RV: True"},
        {"DebugUid", [] { return Prefs::GetInt("debug_display_uid") == 1; }, "Display Uid: False", "Display Uid: True"},
        {"DebugSkinUnlock", [] { return Data::SkinUnlockToggle::IsOn; }, "Skin Unlock: False", "Skin Unlock: True"},
        {"DebugRevive", [] { return Game::ReviveConfig::reviveType == Game::ReviveConfig::ReviveType::LastBlock; },
         "Revive: ClosestBlock", "Revive: LastBlock"},
        {"DebugNativeCampaign", [] { return !Game::NativeCampaignConfig::isOn; }, "Native campaign: True",
         "Native campaign: False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(c.on());
        EXPECT_EQ(Caption(c.button), c.before);
        Click(c.button);
        EXPECT_TRUE(c.on());
        EXPECT_EQ(Caption(c.button), c.after);
        // The second click proves a flip rather than a plain set, and leaves the switch as it was
        // for the next row, since all rows share one scene.
        Click(c.button);
        EXPECT_FALSE(c.on()) << "a second click returns to the first value";
        EXPECT_EQ(Caption(c.button), c.before);
    }
    // The default of 9 tells a stored 0 from a missing key, which would give 9 here.
    EXPECT_EQ(Prefs::GetInt("debug_free_rv", 9), 0) << "a switch off is written as 0";
}

TEST_F(DebugScene, TheFpsTextFollowsItsSwitch) {
    Open(true);
    auto counter = _world->FindObjectsOfType<HyperCasual::Components::DebugComponents::FPSCounter>(true);
    ASSERT_EQ(counter.size(), 1u);
    UIText* text = counter[0]->Display.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->Enabled());
    Click("DebugShowFps");
    Tick(30);
    EXPECT_TRUE(text->Enabled());
    // Frames of 1/60 s last 1000 / 60 = 16.67 ms, shown as 16.7, so the text doesn't depend on the
    // speed of the machine.
    EXPECT_EQ(text->text, "60fps\n[16.7ms]");
}

TEST_F(DebugScene, CameraValuesAndRulesGoToThePlayerData) {
    Open(true);
    auto& pd = Data::GameDataBase::PlayerData();
    // Copied by value, since pd refers to the live data that the step changes.
    float before = pd.game_OrthographicMin;
    GameObject* field = Find("OrthoMin");
    ASSERT_NE(field, nullptr);
    field->GetComponent<Debug::DebugNumberField>()->Step(1);
    EXPECT_FLOAT_EQ(pd.game_OrthographicMin, before + 1);
    DebugMenu* menu = Menu();
    ASSERT_TRUE(menu->jumpThroughWalls);
    EXPECT_FALSE(pd.useJumpThroughWalls);
    menu->jumpThroughWalls->Press();
    EXPECT_TRUE(pd.useJumpThroughWalls);
    EXPECT_TRUE(pd.saveQueued);
}

TEST_F(DebugScene, UnlockingAllLevelsWinsEachWithAStarAndSelectsTheLast) {
    Open(true);
    auto& pd = Data::GameDataBase::PlayerData();
    // Level 0 gets three stars beforehand, so that the one-star win has a better result it could
    // wrongly overwrite.
    pd.SetHighscore(0, 500, 3);
    Click("DebugUnlockLevels"); // the desktop channel answers the video at once
    int last = Data::PlayerData::LevelCount() - 1;
    // With a single level, last would be 0 and the checks below would ask the same level for both
    // three stars and one.
    ASSERT_GT(last, 0);
    EXPECT_EQ(pd.selectedLevelIdx(), last);
    EXPECT_EQ(pd.unlockedLevelIdx(), last);
    EXPECT_EQ(pd.levelHighscores[0].stars, 3) << "a better result is kept";
    EXPECT_EQ(pd.levelHighscores[last].stars, 1);
}

} // namespace Lumora::DebugTests
