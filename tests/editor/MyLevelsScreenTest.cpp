// The My levels screen as a player meets it: Create opens it, the list acts on
// the chosen level through its dialogs, refused codes say why and store
// nothing, only a proven level shares, and a replay plays the proof and
// returns to the list without touching the player's progress.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/input/TextInput.h"
#include "engine/io/Deflate.h"
#include "engine/platform/Clipboard.h"
#include "game/editor/MyLevelsDialogs.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/editor/Replay.h"
#include "game/level/LevelCode.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/Base64.h"
#include "game/shared/ProcessState.h"
#include "support/GameSceneTest.h"

namespace Lumora::Game {
namespace {

namespace fs = std::filesystem;
using Engine::UIText;

// Level 1's shape: two blocks, won by its shipped two-tap script.
GameLevelData TwoBlocks() {
    // Tests compare decoded and stored levels with a fresh call of this function, so it has to
    // build the same record each time.
    GameLevelData level;
    level.version = 1;
    level.player = {0, 3};
    BlockData a, b;
    a.boxSize = b.boxSize = {4, 1};
    b.position = {8, 1};
    level.blockData = {a, b};
    return level;
}
// One tap a line. The tests store this text as a proof and the replay test plays it to a win, so
// it belongs to the exact layout of TwoBlocks: moving or resizing a box there can break it.
const char* const kTwoBlocksWin = "10 R\n55 R\n";

// Opens My levels from the menu and works its buttons and dialogs. Most tests first fill a
// MyLevels store in a block of its own, then open the screen, act, and read the outcome from a new
// store, so they judge what was kept and not only what is shown.
class MyLevelsScreenTest : public Testing::GameSceneTest {
protected:
    MyLevelsScreenTest() : GameSceneTest("mylevels-screen") {}
    void SetUp() override {
        InstallMyLevelsScreen(); // before the menu shows, as main does
        // The clipboard outlives a single test, so it is emptied both before and after; otherwise
        // a code copied in one test could be pasted in the next.
        Engine::Clipboard::Reset();
        GameSceneTest::SetUp();
    }
    void TearDown() override {
        ProcessState::ResetAll();
        Engine::Clipboard::Reset();
        GameSceneTest::TearDown();
    }
    // Menu Create, as a player opens the screen.
    UI_MyLevels& OpenScreen() {
        TapButton("CreateButton");
        UI_MyLevels* screen = UI_MyLevels::Find();
        // Throws because a function that returns a reference can't use a fatal ASSERT. The test
        // framework reports the exception as a failure and ends the test.
        if (!screen || !screen->gameObject().ActiveInHierarchy()) throw std::runtime_error("Create did not open My levels");
        return *screen;
    }
    // Nothing is checked for null here, so call it only after OpenScreen has found the screen.
    static MyLevelsDialogs& Dialogs() { return *UI_MyLevels::Find()->dialogs; }
    // Asks for the whole chain of parents to be active, so a dialog that is switched on under a
    // hidden screen does not count as shown. An empty handle counts as hidden.
    static bool Shown(const Engine::Handle<Engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    // Counts regular files directly in the folder, the index included: two levels make 3. A folder
    // that does not exist yet counts as 0.
    static size_t StoredFiles() {
        size_t n = 0;
        fs::path dir = Engine::Files::DataDir() / "MyLevels";
        if (fs::exists(dir))
            for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
        return n;
    }
};

TEST_F(MyLevelsScreenTest, CreateOpensTheListAndNewGoesToTheEditorAndBack) {
    std::string edited;
    std::function<void()> closeEditor;
    // Stands in for the real editor: it notes which level was asked for and keeps the close
    // callback, so the test decides when the editor closes. It captures locals by reference and
    // must not be called after this test ends.
    UI_MyLevels::openEditor = [&](std::string_view id, std::function<void()> onClose) {
        edited = std::string(id);
        closeEditor = std::move(onClose);
        UI::CanvasController::Open(UI::Panels::Menu); // the editor takes the screen
    };
    UI_MyLevels& screen = OpenScreen();
    EXPECT_TRUE(screen.emptyText->gameObject().ActiveSelf());
    TapButton("NewButton");
    ASSERT_EQ(edited, "level-1");
    EXPECT_FALSE(screen.gameObject().ActiveInHierarchy());
    // Created after the tap, so it reads what the New button stored.
    MyLevels store;
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_TRUE(store.Load("level-1")) << "a new level is a valid record from the start";
    // Plays the editor's part in closing. The list has to come back by itself, with the new level
    // chosen and the empty text gone.
    closeEditor();
    Frames(1);
    EXPECT_TRUE(screen.gameObject().ActiveInHierarchy());
    EXPECT_EQ(screen.Selected(), "level-1");
    EXPECT_FALSE(screen.emptyText->gameObject().ActiveSelf());
    // Back goes to the menu.
    Key(Engine::Key::Escape);
    EXPECT_TRUE(PanelShown(UI::Panels::Menu));
}

TEST_F(MyLevelsScreenTest, RenameDuplicateAndDeleteGoThroughTheirDialogs) {
    {
        MyLevels store;
        // Ids follow the order of creation: Stairs becomes level-1, Gap level-2, and the duplicate
        // made later level-3.
        store.Create("Stairs", TwoBlocks());
        store.Create("Gap", TwoBlocks());
    }
    UI_MyLevels& screen = OpenScreen();
    TapButton("MyLevel_1");
    ASSERT_EQ(screen.Selected(), "level-1");

    TapButton("RenameButton");
    auto* field = Dialogs().renameField.Get();
    ASSERT_TRUE(field->IsEditing()) << "the name is ready to type over";
    EXPECT_EQ(Engine::TextInput::Text(), "Stairs");
    // A line break in the typed name must be stored as a space, so that a name stays on one line.
    Engine::TextInput::SetText("Spiral\nstairs");
    Frames(1);
    TapButton("SaveButton");
    EXPECT_FALSE(Shown(Dialogs().rename));
    EXPECT_EQ(MyLevels().Find("level-1")->name, "Spiral stairs");

    TapButton("DuplicateButton");
    EXPECT_EQ(MyLevels().Entries().size(), 3u);
    EXPECT_EQ(screen.Selected(), "level-3");

    // Delete asks first; keeping it keeps it, and Escape only closes the dialog.
    TapButton("DeleteButton");
    ASSERT_TRUE(Shown(Dialogs().remove));
    TapButton("KeepButton");
    EXPECT_EQ(MyLevels().Entries().size(), 3u);
    TapButton("DeleteButton");
    // Escape must reach the dialog alone. If the screen took it as well, the list would close and
    // the next DeleteButton tap would have nothing to hit.
    Key(Engine::Key::Escape);
    EXPECT_FALSE(Shown(Dialogs().remove));
    EXPECT_TRUE(screen.gameObject().ActiveInHierarchy());
    TapButton("DeleteButton");
    TapButton("ConfirmDeleteButton");
    MyLevels after;
    EXPECT_EQ(after.Entries().size(), 2u);
    EXPECT_FALSE(after.Find("level-3"));
    // Counting files as well as entries shows that the deleted level's own file went too, and not
    // just its line in the index.
    EXPECT_EQ(StoredFiles(), 3u) << "two levels and the index";
    EXPECT_TRUE(screen.Selected().empty());
}

TEST_F(MyLevelsScreenTest, RefusedCodesSayWhyAndStoreNothing) {
    {
        MyLevels store;
        store.Create("Mine", TwoBlocks());
    }
    std::string good = EncodeLevelCode(TwoBlocks());
    std::string altered = good;
    // Changes one character in the middle. An A becomes B and anything else becomes A, so the code
    // differs whatever stood there.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    // Wraps any text in a proper format mark, compression and encoding, so a bad level gets
    // through decoding and is refused for its content.
    auto codeOf = [](std::string_view text) {
        return kLevelCodeFormat + Data::Base64::EncodeUrl(Engine::Deflate::Compress(text));
    };
    const struct {
        const char* name;
        std::string code;
        const char* says;
    } cases[] = {
        {"nothing pasted", "", "Paste or type a code first."},
        {"cut", good.substr(0, good.size() / 2), "The code is damaged"},
        {"altered", altered, "The code is damaged"},
        {"ten megabytes", std::string(10 * 1024 * 1024, 'A'), "too long"},
        {"a valid encoding of an invalid level",
         codeOf(R"({"blockData":[{"position":{"x":0,"y":0},"boxSize":{"x":1e30,"y":1}}]})"), "cannot be played"},
    };
    OpenScreen();
    // Taken once the screen is open, so files made by opening it are not blamed on the refused
    // codes.
    size_t files = StoredFiles();
    for (const auto& c : cases) {
        // Adds the case's name to each failure in the loop, since all the cases share the same
        // assertions.
        SCOPED_TRACE(c.name);
        TapButton("ImportButton");
        ASSERT_TRUE(Shown(Dialogs().import));
        // As a player does: the code on the clipboard, then Paste.
        Engine::Clipboard::Set(c.code);
        TapButton("PasteButton");
        TapButton("ConfirmImportButton");
        UIText* problem = Dialogs().importProblem.Get();
        ASSERT_TRUE(problem->gameObject().ActiveSelf());
        EXPECT_NE(problem->text.find(c.says), std::string::npos) << problem->text;
        EXPECT_TRUE(Shown(Dialogs().import)) << "the dialog stays for another try";
        EXPECT_EQ(MyLevels().Entries().size(), 1u);
        EXPECT_EQ(StoredFiles(), files);
        // Closes the dialog so that the next round can reach ImportButton again.
        TapButton("CancelButton");
    }

    // A whole link, typed: the level joins the list, chosen and named.
    TapButton("ImportButton");
    ASSERT_TRUE(Engine::TextInput::Active());
    // Append adds to what the field holds, so this also needs the dialog to open empty after the
    // refused code before it. The space, the address in front of the code and the line break must
    // all be tolerated.
    Engine::TextInput::Append(" https://example.org/lumora.html#level=" + good + "\n");
    Frames(1);
    TapButton("ConfirmImportButton");
    EXPECT_FALSE(Shown(Dialogs().import));
    MyLevels after;
    ASSERT_EQ(after.Entries().size(), 2u);
    // The code was made from the record alone, which has no name, so the import gives the level
    // this general one.
    EXPECT_EQ(after.Entries()[1].name, "Shared level");
    EXPECT_EQ(after.Load(after.Entries()[1].id).value(), TwoBlocks());
    EXPECT_EQ(UI_MyLevels::Find()->Selected(), after.Entries()[1].id);
}

TEST_F(MyLevelsScreenTest, OnlyAProvenLevelSharesAndItsLinkCarriesTheRecord) {
    {
        MyLevels store;
        store.Create("Unproven", TwoBlocks());
        store.Create("Proven", TwoBlocks());
        // Only the second level gets a proof, so one list shows both states of the Share and Watch
        // buttons.
        store.MarkProven("level-2", 2, kTwoBlocksWin);
    }
    UI_MyLevels& screen = OpenScreen();
    TapButton("MyLevel_1");
    EXPECT_FALSE(screen.watchButton->interactable) << "nothing to watch before a proof";
    TapButton("ShareButton");
    EXPECT_TRUE(Shown(Dialogs().unproven));
    EXPECT_FALSE(Shown(Dialogs().proven));
    EXPECT_TRUE(Dialogs().checkButton->IsInteractable());
    TapButton("CloseButton");

    TapButton("MyLevel_2");
    EXPECT_TRUE(screen.watchButton->interactable);
    TapButton("ShareButton");
    ASSERT_TRUE(Shown(Dialogs().proven));
    TapButton("CopyLinkButton");
    std::string link = Engine::Clipboard::Get();
    // A search that may only match at position 0 is a test for the prefix.
    ASSERT_EQ(link.rfind("lumora.html#level=", 0), 0u) << link;
    LevelCheck shared = DecodeLevelCode(link);
    ASSERT_TRUE(shared.Playable()) << shared.FirstError();
    EXPECT_EQ(*shared.level, TwoBlocks());
    EXPECT_TRUE(Dialogs().shareNote->gameObject().ActiveSelf());
}

TEST_F(MyLevelsScreenTest, CheckProvesALevelSoItSharesAndKeepsTheWinningScript) {
    {
        MyLevels store;
        store.Create("Fresh", TwoBlocks());
    }
    // This test runs the real game program as the checker. The options are static, so they are set
    // before CheckButton starts the check.
    MyLevelsDialogs::checkOptions.program = LUMORA_GAME_BIN;
    MyLevelsDialogs::checkOptions.maxSeconds = 20;
    MyLevelsDialogs::checkOptions.workers = 2;
    UI_MyLevels& screen = OpenScreen();
    TapButton("MyLevel_1");
    TapButton("ShareButton");
    TapButton("CheckButton");
    EXPECT_FALSE(Dialogs().checkButton->interactable) << "one check at a time";
    // The wait of 90 seconds is far longer than the 20 given to the search, so a search that runs
    // out of time can still report before the loop gives up, and its text is printed below.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!Shown(Dialogs().proven) && std::chrono::steady_clock::now() < end) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Shown(Dialogs().proven)) << Dialogs().checkText->text;
    MyLevels after;
    // Points into the store above, which has to stay alive as long as the entry is read.
    const MyLevelEntry* entry = after.Find("level-1");
    ASSERT_TRUE(entry && entry->Proven());
    EXPECT_GE(entry->bestJumps, 1);
    std::string error;
    EXPECT_TRUE(TapScript::Parse(entry->winningScript, error)) << error;
    EXPECT_TRUE(screen.watchButton->interactable);
}

// A check that finds no win says so with what the linter found, and keeps no proof.
class NoWin : public CheckBackend {
public:
    // Answers at once and ignores its arguments. The finding's index counts from 0 and its message
    // from 1, so index 1 is Block 2.
    CheckResult Run(const GameLevelData&, const CheckOptions&, const std::atomic<bool>&,
                    const std::function<void(const CheckProgress&)>&) override {
        CheckResult r;
        r.outcome = CheckResult::Outcome::NotWon;
        r.findings.push_back({CheckFinding::Kind::NeverLit, CheckFinding::Target::Block, 1, "blockData[1]",
                              "Block 2 is never lit"});
        return r;
    }
};

TEST_F(MyLevelsScreenTest, ACheckWithoutAWinSaysWhyAndKeepsNoProof) {
    {
        MyLevels store;
        store.Create("Out of reach", TwoBlocks());
    }
    SetCheckBackend(std::make_shared<NoWin>());
    OpenScreen();
    TapButton("MyLevel_1");
    TapButton("ShareButton");
    TapButton("CheckButton");
    // The button is disabled while a check runs, so its return marks the end. The loop stops after
    // 200 rounds in case it never comes back.
    for (int i = 0; i < 200 && !Dialogs().checkButton->interactable; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Cleared as soon as the answer is in, so that later tests do not get this backend.
    SetCheckBackend(nullptr);
    std::string said = Dialogs().checkText->text;
    EXPECT_NE(said.find("no way to win"), std::string::npos) << said;
    EXPECT_NE(said.find("Block 2 is never lit"), std::string::npos) << said;
    EXPECT_TRUE(Shown(Dialogs().unproven));
    EXPECT_FALSE(MyLevels().Find("level-1")->Proven());
}

TEST_F(MyLevelsScreenTest, AReplayWinsFromTheKeptScriptAndReturnsWithoutTouchingProgress) {
    {
        MyLevels store;
        store.Create("Proven", TwoBlocks());
        store.MarkProven("level-1", 2, kTwoBlocksWin);
    }
    auto& pd = Data::GameDataBase::PlayerData();
    // The chosen level and the level count are noted before the replay, to show afterwards that it
    // left both alone.
    int selected = pd.selectedLevelIdx();
    int levels = Data::PlayerData::LevelCount();
    UI_MyLevels& screen = OpenScreen();
    TapButton("MyLevel_1");
    TapButton("WatchButton");
    ASSERT_TRUE(ReplayPlaying());
    ASSERT_NE(Level(), nullptr);
    bool won = false;
    for (int i = 0; i < 600 && ReplayPlaying(); ++i) {
        Frames(1);
        // Remembers a win seen in any frame, because the level is gone by the time the replay has
        // ended and the state could no longer be asked for.
        won = won || WinConditionChecker::GameOver();
    }
    EXPECT_TRUE(won) << "the kept script wins the level";
    EXPECT_FALSE(ReplayPlaying());
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(screen.gameObject().ActiveInHierarchy()) << "back to the list";
    EXPECT_EQ(screen.Selected(), "level-1");
    EXPECT_FALSE(PopupShown(UI::Popups::GameEnded));
    EXPECT_EQ(Data::PlayerData::LevelCount(), levels);
    EXPECT_EQ(pd.selectedLevelIdx(), selected);
    // Relies on the player having no results at the start, so a single highscore on any level
    // means the replay recorded one.
    for (int i = 0; i < levels; ++i) EXPECT_FALSE(pd.GetLevelHighscore(i)) << "a result recorded for level " << i + 1;
}

} // namespace
} // namespace Lumora::Game
