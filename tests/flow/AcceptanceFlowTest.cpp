// A player's way through every screen, driven by an interface script from a
// fresh data folder, as `lumora --script` runs it: each step checks the panel
// and popup that the dump shows, and the settings survive quitting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/analytics/LocalLog.h"
#include "game/flow/Boot.h"
#include "game/flow/LevelRun.h"
#include "game/flow/ScriptRun.h"
#include "game/level/LevelEvents.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Localization.h"
#include "game/ui/Screens.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedGame.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

// An interface script whose dumps go to the data folder.
std::string ScriptIn(const std::filesystem::path& dir, std::initializer_list<const char*> lines) {
    std::string script;
    for (std::string line : lines) {
        if (auto dump = line.find(" dump "); dump != std::string::npos)
            line = line.substr(0, dump + 6) + (dir / line.substr(dump + 6)).string();
        script += line + "\n";
    }
    return script;
}

// What one dump must show.
struct Step {
    const char* file;
    const char* panel;
    const char* popup; // nullptr: none
    const char* label; // a text that must be on screen, or nullptr
};

void ExpectSteps(const std::filesystem::path& dir, std::initializer_list<Step> steps) {
    for (auto& s : steps) {
        std::ifstream in(dir / s.file);
        ASSERT_TRUE(in) << s.file;
        auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << s.file;
        EXPECT_EQ(j["panel"], s.panel ? nlohmann::json(s.panel) : nlohmann::json()) << s.file;
        EXPECT_EQ(j["popup"], s.popup ? nlohmann::json(s.popup) : nlohmann::json()) << s.file;
        if (s.label) {
            bool found = false;
            for (auto& e : j["elements"]) found = found || e["label"] == s.label;
            EXPECT_TRUE(found) << s.file << " shows " << s.label;
        }
    }
}

// Runs the game from the start-up notice on, as `lumora --script` does; true
// when the game asked to quit.
bool RunScript(const std::string& script, long long frames) {
    bool quit = false;
    std::string failure = Testing::RunScript(script, frames, false, &quit);
    EXPECT_EQ(failure, "");
    return quit;
}

TEST(AcceptanceFlow, EveryStepShowsItsScreenAndTheMusicSwitchIsSaved) {
    Lumora::Testing::TempGameData data{"acceptance"};
    auto dir = Files::DataDir();
    // Level 1 is won by a start tap and one jump 56 frames later. On level 2 a
    // start tap to the left and a jump right 48 frames later miss every block:
    // the ball falls, the revive offer counts down to the level end as a loss.
    std::string script = ScriptIn(dir, {
        "1 dump 01.json", "2 press SettingsButton", "30 dump 02.json", "31 press Music", "50 press Done",
        "80 dump 03.json", "81 press play", "100 dump 03b.json", "111 press StartButton", "130 dump 04.json", "140 R",
        "180 press PauseButton", "210 dump 05.json",
        "211 press RestartButton", "240 dump 06.json", "244 R", "300 R", "624 dump 07.json", "625 press NEXT",
        "680 dump 08.json",
        // Level 2, to its death and through the whole countdown.
        "724 L", "772 R", "800 dump 09.json", "1000 dump 10.json", "1340 dump 11.json", "1520 dump 12.json",
        "1521 press MenuButton", "1560 dump 13.json", "1561 key Escape", "1590 dump 14.json", "1591 press QuitButton",
    });
    EXPECT_TRUE(RunScript(script, 1760)) << "the quit popup's button quits";

    ExpectSteps(dir, {
        {"01.json", "Menu", nullptr, "PLAY"},
        {"02.json", "Menu", "Settings", "Music"},
        {"03.json", "Menu", nullptr, nullptr},
        {"03b.json", "Menu", "PreLevelPopup", "Level 1"}, // PLAY shows the level first, boosters or not
        {"04.json", "Game", nullptr, nullptr},
        {"05.json", "Game", "Pause", "RESUME"},
        {"06.json", "Game", nullptr, nullptr},
        {"07.json", nullptr, "GameEnded", "Level 1 complete"},
        {"08.json", "Game", nullptr, "Level 2"},
        {"09.json", "Game", nullptr, "Lvl: 2"}, // the top bar names the new level, not the last one
        {"10.json", "Game", "ReviveOffer", "8"},
        {"11.json", "Game", "ReviveOffer", "3"}, // the countdown runs while the level is frozen
        {"12.json", nullptr, "GameEnded", "Game over"},
        {"13.json", "Menu", nullptr, "Level 2"},
        {"14.json", "Menu", "Quit", "Leave Lumora?"},
    });
    auto saved = Data::FileManager::LoadFile<Data::PlayerData>("userData.dat", true);
    ASSERT_TRUE(saved.has_value()) << "the player data is written on quitting";
    EXPECT_EQ(saved->values[Data::PlayerDataIntValues::MusicEnabled], 0) << "music stays off";
}

TEST(AcceptanceFlow, TheEventLogSwitchOnTheSettingsScreenIsKeptForTheNextStart) {
    Lumora::Testing::TempGameData data{"event-log"};
    auto dir = Files::DataDir();
    // What the log holds: the interface clicks, in order.
    auto loggedClicks = [&] {
        std::vector<std::string> names;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j["event"] == "uiInteraction") names.push_back(j["payload"]["UIName"]);
        }
        return names;
    };
    std::string flipTheSwitch =
        ScriptIn(dir, {"2 press SettingsButton", "30 dump settings.json", "31 press EventLog", "50 press Done"});
    RunScript(flipTheSwitch, 100);
    ExpectSteps(dir, {{"settings.json", "Menu", "Settings", "Event log"}});
    EXPECT_EQ(Prefs::GetInt("analyticsLog", 0), 1);
    EXPECT_EQ(loggedClicks(), std::vector<std::string>{"DoneButton"}) << "the log starts with the switch";

    // The next start: the log is on from the stored choice, until switched off.
    Prefs::Reload();
    Data::GameDataBase::Reset();
    RunScript(flipTheSwitch, 100);
    EXPECT_FALSE(Analytics::LocalLog::IsOn());
    EXPECT_EQ(Prefs::GetInt("analyticsLog", 1), 0);
    EXPECT_EQ(loggedClicks(), (std::vector<std::string>{"DoneButton", "SettingsButton", "EventLog"}))
        << "nothing after the switch went off";
}

TEST(AcceptanceFlow, TheReviveButtonBringsTheBallBackAndTheLevelIsStillWon) {
    Lumora::Testing::TempGameData data{"revive-button"};
    auto dir = Files::DataDir();
    // The same fall on level 2; revived above the middle block, the ball lights
    // it, jumps right to the top block and comes back down left to the last one.
    std::string script = ScriptIn(dir, {
        "10 L", "58 R", "300 dump 01.json", "301 press ReviveButton", "340 dump 02.json",
        "420 R", "465 R", "560 L", "605 L", "1100 dump 03.json",
    });
    std::string err;
    auto parsed = UIScript::Parse(script, err);
    ASSERT_TRUE(parsed) << err;

    App app(Testing::HeadlessConfig(2000, 540, 960));
    ASSERT_TRUE(Testing::OpenGameScene(app, err)) << err;
    LevelRun level(1, std::nullopt, "", TapScript{});
    ASSERT_TRUE(level.Start(app, err)) << err;
    ScriptRun run(std::move(*parsed));
    run.Attach(app, &level, true);
    app.Run();
    ASSERT_FALSE(run.Failed()) << run.Error();
    EXPECT_EQ(level.Result().result, "won");

    ExpectSteps(dir, {
        {"01.json", "Game", "ReviveOffer", "REVIVE"},
        {"02.json", "Game", nullptr, "TAP"}, // the hands ask for the tap that carries on
        {"03.json", nullptr, "GameEnded", "Level 2 complete"},
    });
}

// Paused before the first tap, what the player does goes to the pause popup:
// arrows move its focus ring, a tap on the dimmed level hits the popup. None
// of it starts the level behind, on resume or ever; a tap after resuming does.
TEST(AcceptanceFlow, KeysAndTapsUnderAPopupNeverReachTheLevel) {
    struct Case {
        const char* name;
        std::vector<const char*> underPopup;
    } cases[] = {
        {"right arrow", {"60 key Right"}},
        {"left arrow", {"60 key Left"}},
        {"arrows both ways", {"60 key Right", "70 key Left", "80 key Right"}},
        {"tap beside the card", {"60 click 0.9 0.95"}},
    };
    for (auto& c : cases) {
        Lumora::Testing::TempGameData data{"popup-input"};
        std::string script = "30 press PauseButton\n";
        for (const char* line : c.underPopup) script += std::string(line) + "\n";
        script += "120 press ResumeButton\n400 R\n";
        std::string err;
        auto parsed = UIScript::Parse(script, err);
        ASSERT_TRUE(parsed) << err;
        int started = 0;
        long long startFrame = -1;
        App app(Testing::HeadlessConfig(520, 540, 960));
        int sub = Game::LevelEvents::playStarted.Add([&] {
            ++started;
            startFrame = app.world().frameCount();
        });
        ASSERT_TRUE(Testing::OpenGameScene(app, err)) << err;
        LevelRun level(1, std::nullopt, "", TapScript{});
        ASSERT_TRUE(level.Start(app, err)) << err;
        ScriptRun run(std::move(*parsed));
        run.Attach(app, &level, false);
        app.Run();
        Game::LevelEvents::playStarted.Remove(sub);
        EXPECT_FALSE(run.Failed()) << c.name << ": " << run.Error();
        EXPECT_EQ(started, 1) << c.name;
        EXPECT_GE(startFrame - level.FirstFrame(), 400) << c.name << ": the level started under the popup";
    }
}

// The revive offer's second button says what it does, in both languages, and
// does it: the level starts again from its beginning.
TEST(AcceptanceFlow, TheReviveOffersRetryButtonRestartsTheLevel) {
    Lumora::Testing::TempGameData data{"revive-retry"};
    auto dir = Files::DataDir();
    // The fall on level 2 of the revive test, then the retry instead of the video.
    std::string script = ScriptIn(dir, {
        "10 L", "58 R", "300 dump 01.json", "301 press RETRY LEVEL", "360 dump 02.json",
    });
    std::string err;
    auto parsed = UIScript::Parse(script, err);
    ASSERT_TRUE(parsed) << err;
    App app(Testing::HeadlessConfig(400, 540, 960));
    ASSERT_TRUE(Testing::OpenGameScene(app, err)) << err;
    LevelRun level(1, std::nullopt, "", TapScript{});
    ASSERT_TRUE(level.Start(app, err)) << err;
    ScriptRun run(std::move(*parsed));
    run.Attach(app, &level, false);
    int starts = 0;
    int sub = Game::LevelEvents::levelStarting.Add([&](Game::GameLevel&) { ++starts; });
    app.Run();
    Game::LevelEvents::levelStarting.Remove(sub);
    ASSERT_FALSE(run.Failed()) << run.Error();
    ExpectSteps(dir, {
        {"01.json", "Game", "ReviveOffer", "RETRY LEVEL"},
        {"02.json", "Game", nullptr, "Level 2"}, // the banner of a fresh start
    });
    EXPECT_EQ(starts, 2) << "the first start, then the retry built the level again";
    UI::Localization::UseLanguage("zh");
    EXPECT_EQ(UI::Localization::GetString("revive.retry"), "重玩本关");
    UI::Localization::UseLanguage("en");
}

} // namespace

namespace {

TEST(ReviveOfferCountdown, TheRingStepsInThirteenthsAndTheEndIsALoss) {
    struct Case {
        float share, fill;
    } cases[] = {{0, 12.f / 13}, {0.05f, 12.f / 13}, {1.f / 13 + 0.001f, 11.f / 13}, {0.5f, 6.f / 13},
                 {12.f / 13 - 0.001f, 1.f / 13}, {12.f / 13, 1.f / 13}, {0.999f, 1.f / 13}};
    for (auto& c : cases) EXPECT_NEAR(UI::UI_GameOver::FillFor(c.share), c.fill, 1e-5) << c.share;

    Lumora::Testing::TempGameData data{"revive-countdown"};
    Input::Reset();
    Input::SetScreenSize({540, 960});
    World world;
    RegisterGame();
    world.LoadSceneNow(kGameScene);
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            world.Tick(1.0 / 60);
        }
    };
    UI::GameFlow::FindOrCreate()->StartSelectedLevel();
    tick(5);
    UI::CanvasController::Open(UI::Popups::ReviveOffer);
    auto* offer = UI::CanvasController::GetPopup<UI::UI_GameOver>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(world.timeScale(), 0.f) << "the offer freezes the game";
    tick(30);
    EXPECT_EQ(offer->CurrentState(), UI::UI_GameOver::State::Countdown);
    tick(60 * 8 + 30); // the eight seconds run on real time, then the close animation
    EXPECT_FALSE(offer->gameObject().ActiveSelf());
    auto* ended = UI::CanvasController::GetPopup<UI::UI_GameEnded>();
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->gameObject().ActiveSelf()) << "the countdown reaching 0 opens the level end as a loss";
    EXPECT_EQ(offer->CurrentState(), UI::UI_GameOver::State::Timeout);
    offer->Revive();
    EXPECT_EQ(offer->CurrentState(), UI::UI_GameOver::State::Timeout) << "revive after the end does nothing";
    Input::Reset();
}

} // namespace
