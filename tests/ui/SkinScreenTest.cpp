// The skins screen in the game scene: the info popup of a locked skin, its
// video unlock, the back key, and the progress texts.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "game/flow/Boot.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/SkinsData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/UI_Menu.h"
#include "game/ui/UI_Skins.h"
#include "support/TempGameData.h"

namespace Lumora::SkinsTests {

using namespace Engine;
using UI::ProgressUIDisplay;

// Covers two layers of the skins interface. The first test puts a table of amounts through a
// progress display built by hand in an otherwise empty World. The fixture instead loads the whole
// game scene over temporary data, opens the skins panel and keeps raw pointers to its manager and
// info view, so those pointers are usable only while that World lives. Its tests call cells and
// the unlock directly, step the world with Tick or Back, and then compare what the views show with
// what was saved.
TEST(ProgressDisplay, ShowsAmountsOrPercentagesRoundedUp) {
    World world;
    auto& go = world.CreateObject("Progress");
    auto& display = go.AddComponent<ProgressUIDisplay>();
    auto& text = world.CreateObject("Text", &go).AddComponent<UIText>();
    auto& fill = world.CreateObject("Fill", &go).AddComponent<UIImage>();
    display.uiText = &text;
    display.fillImage = &fill;
    // One of three is 33.3 percent and shows as 34, while the fill keeps the exact third. Seven of
    // five keeps its true text but the fill stops at 1. An empty format falls back to the plain
    // percent sign, and the amount form ignores its format.
    struct Case {
        ProgressUIDisplay::FormatType type;
        const char* format;
        float current, total;
        const char* shown;
        float fill;
    } cases[] = {
        {ProgressUIDisplay::FormatType::Percentage, "", 1, 3, "34%", 1.f / 3},
        {ProgressUIDisplay::FormatType::Percentage, "{0} percent", 3, 3, "100 percent", 1},
        {ProgressUIDisplay::FormatType::Percentage, "", 0, 0, "100%", 1}, // nothing to reach: done
        {ProgressUIDisplay::FormatType::AmountFromTotal, "unused {0}", 2, 5, "2/5", 0.4f},
        {ProgressUIDisplay::FormatType::AmountFromTotal, "", 7, 5, "7/5", 1},
    };
    for (const Case& c : cases) {
        display.formatType = c.type;
        display.format = c.format;
        display.Set(c.current, c.total);
        EXPECT_EQ(text.text, c.shown) << c.current << "/" << c.total;
        EXPECT_FLOAT_EQ(fill.fillAmount, c.fill) << c.current << "/" << c.total;
    }
    // A bare text disables the fill component itself, so the full bar left by the 7/5 case does
    // not stay beside it.
    display.SetTextOnly("soon");
    EXPECT_EQ(text.text, "soon");
    EXPECT_FALSE(fill.Enabled());
}

class SkinScreen : public ::testing::Test {
protected:
    void SetUp() override {
        _data.emplace("skin-screen");
        // These singletons outlive a test. They are dropped once the temporary data is in place
        // and before the scene asks for them, or progress from an earlier test could show up here.
        Data::SkinsData::ResetInstance();
        Data::ConditionsManager::ResetInstance();
        Input::Reset();
        Input::SetScreenSize({540, 960});
        _world.emplace();
        RegisterGame();
        _world->LoadSceneNow(kGameScene);
        Tick(5);
        UI::CanvasController::Open(UI::Panels::Skins);
        Tick(2);
        manager = UI::CanvasController::GetPanel<UI::SkinsManager>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers unchecked.
        ASSERT_NE(manager, nullptr);
        info = manager->skinInfoView.Get();
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override {
        // The world goes first, while the singletons and the data its components may use still
        // exist; the data goes last.
        _world.reset();
        Input::Reset();
        Data::SkinsData::ResetInstance();
        Data::ConditionsManager::ResetInstance();
        _data.reset();
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            _world->Tick(1.0 / 60);
        }
    }
    // The key goes down between BeginFrame and the world's tick, so this frame sees it as newly
    // pressed. Thirty more frames, half a second, let a closing panel finish.
    void Back() {
        Input::BeginFrame();
        Input::InjectKeyDown(Key::Escape);
        _world->Tick(1.0 / 60);
        Input::InjectKeyUp(Key::Escape);
        Tick(30);
    }
    // Skips empty handles and cells without data; returns null when no cell has this id.
    UI::SkinView* Cell(const std::string& id) {
        for (auto& v : manager->skinViews())
            if (v && v->Data && v->Data->id == id) return v.Get();
        return nullptr;
    }

    UI::SkinsManager* manager = nullptr;
    UI::SkinInfoView* info = nullptr;

private:
    std::optional<Testing::TempGameData> _data;
    std::optional<World> _world;
};

TEST_F(SkinScreen, ALockedSkinOpensItsInfoAndAVideoUnlocksIt) {
    UI::SkinView* ember = Cell("ember");
    ASSERT_NE(ember, nullptr);
    EXPECT_TRUE(ember->lockIcon->ActiveSelf());
    ember->OnClick();
    Tick(30);
    ASSERT_TRUE(info->gameObject().ActiveSelf());
    EXPECT_EQ(info->Data, ember->Data);
    EXPECT_EQ(info->condition->key, "cond.levelsWon1");
    EXPECT_EQ(Data::SkinsData::CurrentSkinId(), "glow") << "a locked skin is not worn";

    info->Unlock(); // the desktop channel answers the video at once
    Tick(30);
    EXPECT_FALSE(info->gameObject().ActiveSelf());
    EXPECT_EQ(Prefs::GetInt("skin_ember"), 1);
    // Looked up again instead of reusing the old pointer, so the check holds even if the unlock
    // rebuilt the grid.
    ember = Cell("ember");
    ASSERT_NE(ember, nullptr);
    EXPECT_FALSE(ember->lockIcon->ActiveSelf()) << "the grid shows it unlocked";
    ember->OnClick();
    EXPECT_EQ(Data::SkinsData::CurrentSkinId(), "ember");
    EXPECT_TRUE(ember->Selected);
}

TEST_F(SkinScreen, TheBackKeyClosesTheInfoFirstThenLeaves) {
    Cell("frost")->OnClick();
    Tick(30);
    ASSERT_TRUE(info->gameObject().ActiveSelf());
    // One press may close just one layer: if it reached both the popup and the screen behind it,
    // the manager would already be inactive here.
    Back();
    EXPECT_FALSE(info->gameObject().ActiveSelf());
    EXPECT_TRUE(manager->gameObject().ActiveSelf()) << "still on the skins screen";
    Back();
    EXPECT_FALSE(manager->gameObject().ActiveSelf());
    auto* menu = UI::CanvasController::GetPanel<UI::UI_Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject().ActiveSelf());
}

} // namespace Lumora::SkinsTests
