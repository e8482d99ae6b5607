// When progress cannot be written the player is told, once per run of failed
// saves, by the canvas's alert naming the file and the folder; the alert takes
// the back key for itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// Makes saving or loading fail for real, through files and switches on disk, and then reads the
// alert on the canvas. Three fixtures do it at different moments: one blocks the data folder while
// the game runs, one makes writes fail while the scene loads, and one plants damaged saves before
// the start. The recorded problem, the language and the write switch belong to the process, so
// fixtures set them before GameSceneTest::SetUp loads the scene and put them back in TearDown.
class SaveProblemAlertTest : public Testing::GameSceneTest {
protected:
    SaveProblemAlertTest() : GameSceneTest("save-alert", 5) {}
    // `data` is a member of the base class and so already built when this initializer uses it.
    // Nothing exists at the path until Block is called.
    fs::path blocked = data.Dir() / "blocked";
    // The statics are cleared before the base loads the scene. A problem left by an earlier test
    // would make the first failure here look like part of an old run, and no alert would come.
    void SetUp() override {
        UI::GameFlow::IsApplicationQuitting = false; // an earlier test may have quit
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
        // remove_all and not remove: after a good save `blocked` is a folder with the save in it,
        // and remove fails on a folder that is not empty. It also copes with a path that does not
        // exist.
        fs::remove_all(blocked);
        std::ofstream(blocked) << "in the way";
        Files::SetDataDir(blocked);
    }
    // Only the file goes away. The data folder setting still points at this path, so the next save
    // has to create the folder itself.
    void Unblock() { fs::remove(blocked); }
    // `n` frames, the back key pressed in the first.
    void FramesAfterBack(int n) {
        // The key goes down after BeginFrame and up after the tick, so exactly one tick sees it
        // pressed. A longer press could close the alert and then act on the popup below it.
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            if (i == 0) Input::InjectKeyDown(Key::Escape);
            world.Tick(1.0 / 60);
            if (i == 0) Input::InjectKeyUp(Key::Escape);
        }
    }
    GameObject& Alert() { return *CanvasController::Instance()->alert.Get(); }
    UI::UI_GenericAlert& AlertView() { return *Alert().GetComponent<UI::UI_GenericAlert>(); }
    // Asks the hierarchy, so an alert under an inactive parent does not count as shown.
    bool AlertShown() { return Alert().ActiveInHierarchy(); }
    GameObject& Popup(UI::Popups p) { return *CanvasController::Instance()->popups[static_cast<int>(p)].Get(); }
};

TEST_F(SaveProblemAlertTest, AWinThatCannotBeSavedIsToldAtTheLevelEndAndTheBackKeyClosesOnlyTheAlert) {
    PlayFromMenu();
    Frames(20);
    Block(); // in the level no save is due; the level end writes the win
    // level 1: a start tap and one jump right win it
    TapSide(true);
    Frames(56);
    TapSide(true);
    // Five seconds and a frame, time for the jump to win the level and for the level end to open
    // and save.
    Frames(1 + 60 * 5);
    ASSERT_TRUE(Popup(UI::Popups::GameEnded).ActiveSelf());
    ASSERT_TRUE(AlertShown()) << "the level end's save failed and the player hears of it";
    EXPECT_EQ(AlertView().title->text, "Progress not saved");
    const std::string& body = AlertView().body->text;
    EXPECT_NE(body.find("userData.dat"), std::string::npos) << body;
    EXPECT_NE(body.find(blocked.string()), std::string::npos) << body;
    // Localization::Format leaves a slot without a parameter as written, so a brace left in the
    // text gives away a missing one.
    EXPECT_EQ(body.find('{'), std::string::npos) << "every parameter filled: " << body;

    FramesAfterBack(5);
    Frames(30);
    EXPECT_FALSE(AlertShown()) << "the back key closes the alert";
    EXPECT_TRUE(Popup(UI::Popups::GameEnded).ActiveSelf()) << "and leaves the level end";
    EXPECT_FALSE(Popup(UI::Popups::Quit).ActiveSelf()) << "and does not also ask to quit";
    TapButton(Popup(UI::Popups::GameEnded), "MenuButton");
    Frames(30);
    // Captured from here on, so the failure at the level end is not counted. One attempt per frame
    // would log 180 times in these three seconds.
    LogCapture log;
    Frames(60 * 3);
    EXPECT_FALSE(AlertShown()) << "the retries at later save points stay quiet";
    EXPECT_LE(log.Count("Could not write"), 1) << "the idle menu retries now and then, not every frame";
    Unblock();
    // Twice the time watched above, so that an idle retry falls due. An empty file name in
    // LastProblem means no failure is outstanding.
    Frames(60 * 6);
    EXPECT_TRUE(Data::FileManager::LastProblem().file.empty()) << "a retry writes the win once it can";
    EXPECT_TRUE(fs::exists(blocked / "userData.dat"));
}

// A run of failures ends with the first save that succeeds. The order is therefore: fail and be
// told, fail in silence, save well, fail and be told again, the last time in Chinese to show that
// the text is chosen when the alert opens.
TEST_F(SaveProblemAlertTest, OncePerRunOfFailuresInThePlayersLanguage) {
    Block();
    auto& pd = GameDataBase::PlayerData();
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
    EXPECT_TRUE(pd.SaveData());
    UI::Localization::UseLanguage("zh");
    Block();
    EXPECT_FALSE(pd.SaveData());
    Frames(30);
    ASSERT_TRUE(AlertShown()) << "a new failure after a good save is told again";
    EXPECT_EQ(AlertView().title->text, "进度未保存");
    EXPECT_NE(AlertView().body->text.find("userData.dat"), std::string::npos);
    EXPECT_EQ(AlertView().btn1Text->text, "确定");
}

// The alert's opening and closing animations are counted like a popup's. One
// that opens while the game starts (the start saves the level it selects)
// must leave the count balanced: neither below 0 (logged) nor above it (the
// back key and every idle save would wait for ever).
class AlertAtStartTest : public Testing::GameSceneTest {
protected:
    AlertAtStartTest() : GameSceneTest("alert-at-start", 0) {}
    void SetUp() override {
        Data::FileManager::ForgetProblem();
        // Written with a plain stream, which the simulated crash does not touch, and before the
        // scene loads. The save has a score but no selected level, so the start picks one and
        // tries to save it.
        std::ofstream(data.Dir() / "userData.dat")
            << Data::FileManager::EncryptString(R"({"levelHighscores": {"0": {"score": 5, "stars": 1}}})");
        Files::SimulateCrashBeforeRename(true); // every write fails from here on
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        // Switched off before the base tears down, so that neither it nor a later test inherits
        // failing writes.
        Files::SimulateCrashBeforeRename(false);
        Data::FileManager::ForgetProblem();
        GameSceneTest::TearDown();
    }
    Engine::LogCapture log; // made before the scene loads
};

// The count must be 0 at rest after opening and again after closing. The log is searched as well,
// since a count that dipped below 0 and came back would pass both checks.
TEST_F(AlertAtStartTest, KeepsTheAnimationCountBalanced) {
    GameObject& alert = *CanvasController::Instance()->alert.Get();
    Frames(60);
    ASSERT_TRUE(alert.ActiveInHierarchy()) << "the failed save of the start is told";
    EXPECT_EQ(CanvasController::AnimationCount(), 0) << "the alert finished opening";
    TapButton(alert, "Button1");
    Frames(60);
    EXPECT_FALSE(alert.ActiveInHierarchy());
    EXPECT_EQ(CanvasController::AnimationCount(), 0) << "and finished closing";
    EXPECT_EQ(log.Count("Negative animationCount!"), 0);
}

// A save that could not be read at start is never replaced in silence: the
// menu tells what was restored, in the player's language.
struct RestoreCase {
    // Also the source of the test's name, so no two cases may have the same text once punctuation
    // is replaced.
    std::string what;
    std::optional<std::string> main, backup; // file contents; unset: no file
    const char* language;
    const char* title;             // nullptr: no notice
    std::vector<std::string> body; // parts of the body
    int selected;                  // the level selected after the start
};

std::string Stored(const char* json) { return Data::FileManager::EncryptString(json); }
// The selected level tells which file was loaded: 3 for this save and the next, 1 for kOlder, 0
// for a fresh start.
const char* kLatest = R"({"values": {"SelectedLevelIdx": 3, "UnlockedLevelIdx": 3}, "levelHighscores":
    {"0": {"score": 1, "stars": 0}, "1": {"score": 1, "stars": 0}, "2": {"score": 1, "stars": 0}}})";
// Carries extra entries such as a season pass. These must not make the save count as damaged:
// falling back to the backup would select level 1 and raise a notice.
const char* kNewer = R"({"values": {"SelectedLevelIdx": 3, "DailyStreak": 4}, "levelHighscores":
    {"0": {"score": 1, "stars": 0}, "1": {"score": 1, "stars": 0}, "2": {"score": 1, "stars": 0, "time": 9}},
    "boosterScores": {"RocketPack": {"regularCharges": 2}}, "seasonPass": {"tier": 3}})";
const char* kOlder = R"({"values": {"SelectedLevelIdx": 1}, "levelHighscores": {"0": {"score": 1, "stars": 0}}})";

class RestoreNoticeTest : public Testing::GameSceneTest, public ::testing::WithParamInterface<RestoreCase> {
protected:
    RestoreNoticeTest() : GameSceneTest("restore", 5) {}
    // Files and language must be in place before the base loads the scene, because the save is
    // read and the notice prepared during the start. Each stream is a temporary, closed and
    // written out by the end of its statement.
    void SetUp() override {
        const RestoreCase& c = GetParam();
        if (c.main) std::ofstream(data.Dir() / "userData.dat") << *c.main;
        if (c.backup) std::ofstream(data.Dir() / "userData.dat.bak") << *c.backup;
        UI::Localization::UseLanguage(c.language);
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        UI::Localization::UseLanguage("en");
        GameSceneTest::TearDown();
    }
};

TEST_P(RestoreNoticeTest, TheMenuNamesWhatWasRestored) {
    const RestoreCase& c = GetParam();
    Frames(30);
    GameObject& alert = *CanvasController::Instance()->alert.Get();
    EXPECT_EQ(GameDataBase::PlayerData().selectedLevelIdx(), c.selected);
    // For a good save the test ends here, after checking that no alert opened.
    if (!c.title) {
        EXPECT_FALSE(alert.ActiveInHierarchy()) << "nothing to tell";
        return;
    }
    ASSERT_TRUE(alert.ActiveInHierarchy()) << "the restore is told";
    auto& view = *alert.GetComponent<UI::UI_GenericAlert>();
    EXPECT_EQ(view.title->text, c.title);
    const std::string& body = view.body->text;
    for (const std::string& part : c.body) EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
    EXPECT_EQ(body.find('{'), std::string::npos) << "every parameter filled: " << body;
    TapButton(alert, "Button1");
    // Two seconds are enough for the alert to close and for a second telling to show up, if there
    // were one.
    Frames(60 * 2);
    EXPECT_FALSE(alert.ActiveInHierarchy()) << "OK closes it, and it is told once";
    EXPECT_EQ(CanvasController::AnimationCount(), 0);
}

// Covers main and backup each as good, damaged or absent where it changes the outcome. In the
// Chinese case "[1]" decrypts and parses but is an array, not an object, and still counts as
// unreadable. The expected names stop at "bad-" because the part after it is not checked.
INSTANTIATE_TEST_SUITE_P(
    Saves, RestoreNoticeTest,
    ::testing::Values(
        RestoreCase{"a corrupt save with a good backup", "not base64!", Stored(kOlder), "en", "Progress restored",
                    {"userData.dat could not be read", "its last good copy, userData.dat.bak", "kept as userData.dat.bad-"},
                    1},
        RestoreCase{"a missing save with a good backup", std::nullopt, Stored(kOlder), "en", "Progress restored",
                    {"userData.dat was missing", "userData.dat.bak"}, 1},
        RestoreCase{"a corrupt save and no backup", "not base64!", std::nullopt, "en", "Progress could not be read",
                    {"userData.dat could not be read", "kept as userData.dat.bad-", "lumora-restore-"}, 0},
        RestoreCase{"a corrupt save and a corrupt backup", "!!", "??", "en", "Progress could not be read",
                    {"kept as userData.dat.bad-"}, 0},
        RestoreCase{"in Chinese", Stored("[1]"), Stored(kOlder), "zh", "进度已恢复",
                    {"userData.dat.bak", "userData.dat.bad-"}, 1},
        RestoreCase{"a good save", Stored(kLatest), std::nullopt, "en", nullptr, {}, 3},
        RestoreCase{"a save of a newer build", Stored(kNewer), Stored(kOlder), "en", nullptr, {}, 3}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) {
        std::string n;
        // gtest allows only letters, digits and underscores in these names: "a good save" becomes
        // "a_good_save". The cast matters because isalnum is undefined for negative char values.
        for (char ch : info.param.what) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

} // namespace
