// A catalogue level that cannot be played (it fails validation, or its entry
// is empty) must not start: an empty level would count as won with 0 points
// and unlock the next. The player is told instead, and nothing is recorded.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/PlayerData.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popups.h"
#include "support/GameSceneTest.h"

namespace Lumora {
namespace {

using namespace Engine;
using Data::GameDataBase;
using UI::CanvasController;

// Puts a bad entry in the first place of the live catalogue and then taps through the menu as a
// player would. Each round checks the log, the running level, the popups and the player data, and
// closes the alert so that the next round starts from the menu again.
class UnplayableLevel : public Testing::GameSceneTest {
protected:
    UnplayableLevel() : GameSceneTest("unplayable", 5) {}
};

TEST_F(UnplayableLevel, IsRefusedWithANoticeAndRecordsNothing) {
    auto* assets = Data::GameLevelAssets::Instance();
    // The first entry is replaced below, and a second level has to exist for the check that it
    // stays locked to mean anything.
    ASSERT_TRUE(assets && assets->LevelCount() > 1);
    auto broken = std::make_shared<TextResource>();
    broken->name = "Level 1";
    broken->path = "GameLevels/Level 1";
    // 1e30 is valid JSON and still fits a float, so the text parses and it is the validation that
    // has to refuse this width. The expected log line names the very field.
    broken->text = R"({"player": {"x": 0, "y": 4}, "blockData": [{"boxSize": {"x": 1e30, "y": 1}}]})";
    // The null entry has no path to report, so its message gives the number instead, counted from
    // 1 although the entry sits at index 0.
    struct Case {
        const char* what;
        std::shared_ptr<TextResource> entry;
        const char* logged;
    } cases[] = {
        {"a level that fails validation", broken, "Could not play level GameLevels/Level 1: blockData[0].boxSize.x"},
        {"an empty catalogue entry", nullptr, "No level with idx: 1"},
    };
    GameObject& alert = *CanvasController::Instance()->alert.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        assets->allLevels[0] = c.entry;
        // A fresh capture each round, opened before the taps, so the first round's error cannot
        // satisfy the second.
        LogCapture log;
        TapButton("PlayButton"); // the pre-level popup, then its START
        Frames(30);
        TapButton("StartButton");
        // A long wait on purpose: a level started by mistake gets time to end, so the checks below
        // do not pass merely by looking too early.
        Frames(60 * 4);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_EQ(Level(), nullptr) << "the level is not left running";
        EXPECT_FALSE(Game::WinConditionChecker::GameOver()) << "nor won";
        EXPECT_FALSE(PopupShown(UI::Popups::GameEnded));
        EXPECT_TRUE(PanelShown(UI::Panels::Menu));
        // Fatal, because the lines below read the alert's texts and tap its button.
        ASSERT_TRUE(alert.ActiveInHierarchy()) << "the player is told";
        auto& view = *alert.GetComponent<UI::UI_GenericAlert>();
        EXPECT_EQ(view.title->text, "Level cannot be played");
        EXPECT_NE(view.body->text.find("Level 1 is damaged"), std::string::npos) << view.body->text;

        auto& pd = GameDataBase::PlayerData();
        EXPECT_TRUE(pd.levelHighscores.empty()) << "no win recorded";
        EXPECT_EQ(pd.unlockedLevelIdx(), 0) << "Level 2 stays locked";
        EXPECT_EQ(pd.selectedLevelIdx(), 0);
        TapButton(alert, "Button1");
        Frames(60);
        EXPECT_FALSE(alert.ActiveInHierarchy());
    }
}

} // namespace
} // namespace Lumora
