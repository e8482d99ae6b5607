// The level list and the pre-level popup in the game scene: 20 tiles recycled
// over the rows in view, their locked, open and star looks, scrolling to the
// highest unlocked level, stepping through levels in the popup, and the ways
// out of it.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/camera/BGScaler.h"
#include "game/camera/BackgroundArt.h"
#include "engine/render/Sprite.h"
#include "game/level/Chapters.h"
#include "game/level/GameLevel.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/PlayerData.h"
#include "game/shared/ProcessState.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_Levels.h"
#include "game/ui/UI_PreLevelPopup.h"
#include "support/GameSceneTest.h"
#include "support/ScriptedGame.h"
#include "support/ShippedLevels.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;
using Data::GameDataBase;
using Data::GameManager;
using UI::CanvasController;
using UI::Panels;
using UI::Popups;
using UI::UI_LevelElement;
using UI::UI_Levels;
using UI::UI_PreLevelPopup;

namespace {

// Drives the real game scene through CanvasController and reads the result off the widgets. A
// typical test sets the save in PlayerData, opens the list with OpenList, finds a tile by level
// index with TileOf, and checks what it shows. Layout is checked against numbers worked out here,
// such as ListHeight, and not read back from the list. Two numberings meet throughout: indices
// count from 0, while labels, object names and a few calls count from 1. The last test leaves the
// fixture aside and plays a whole script, judging the screens from JSON dumps.
class LevelSelectTest : public Lumora::Testing::GameSceneTest {
protected:
    LevelSelectTest() : GameSceneTest("levels") {}
    // The source set by UseLevelCount belongs to the process, not to the scene, so without this
    // reset a count of 5 would carry over to the next test in the same run.
    void TearDown() override {
        GameSceneTest::TearDown();
        ProcessState::ResetAll(); // the level count source among the rest
    }
    // Shows the list and gives it two frames to lay itself out, so callers can read positions at
    // once. The check is an EXPECT because gtest's fatal asserts only work in functions returning
    // void.
    UI_Levels& OpenList() {
        CanvasController::Open(Panels::Levels);
        Frames(2);
        auto* list = CanvasController::GetPanel<UI_Levels>();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // The tile that shows level `idx` (from 0), or null when none does.
    static UI_LevelElement* TileOf(UI_Levels& list, int idx) {
        // Hidden tiles are passed over whatever index they hold, so a recycled or spare tile never
        // counts as showing a level.
        for (auto& h : list.Elements())
            if (auto* e = h.Get(); e && e->gameObject().ActiveSelf() && e->LevelIdx() == idx) return e;
        return nullptr;
    }
    // An empty handle counts as not shown. EXPECT_FALSE(Shown(x)) therefore holds both for an
    // object that is hidden and for one that does not exist.
    static bool Shown(const Handle<GameObject>& h) { return h && h->ActiveSelf(); }
    // The list's height for the catalogue's chapters: margins 20 + 20, each
    // chapter a 150 heading and its rows, 20 below each.
    static float ListHeight() {
        float h = 20;
        // Adding 1 before halving rounds an odd count up to a full row. A single chapter of 5
        // levels has 3 rows: 20 + 150 + 20 + 260 * 3 = 970. Chapters without levels get no heading
        // and no height.
        for (const auto& span : Data::Chapters::Instance()->Spans())
            if (span.count > 0) h += 150 + 20 + 260.f * static_cast<float>((span.count + 1) / 2);
        // The loop leaves a gap of 20 under the last row. That gap comes off and the bottom margin
        // of 20 goes on, so the two cancel out.
        return h - 20 + 20;
    }
    // Replaces the catalogue's level count and has to be called before the list opens. `n` is
    // captured by value because the source is still called after this function has returned.
    void UseLevelCount(int n) {
        Data::PlayerData::levelCountSource = [n] { return n; };
    }
};

TEST_F(LevelSelectTest, TwentyTilesInTwoColumnsOverAListAsTallAsTheCatalogue) {
    auto& list = OpenList();
    ASSERT_EQ(list.Elements().size(), 20u);
    int n = Data::PlayerData::LevelCount();
    ASSERT_EQ(n, Testing::ShippedLevelCount());
    // Index 2 is the first tile of the second row, so with fewer than three levels TileOf(list, 2)
    // would be null.
    ASSERT_GE(n, 3) << "the layout checks below need two rows";
    // Margins 20 + 20; per chapter a 150-high heading and its rows of 240-high
    // tiles, 20 below each.
    EXPECT_FLOAT_EQ(list.content->sizeDelta.y, ListHeight());
    auto* a = TileOf(list, 0);
    auto* b = TileOf(list, 1);
    auto* c = TileOf(list, 2);
    ASSERT_TRUE(a && b && c);
    // 540 is the line between the two columns. y grows upwards, so a lower row has the smaller y
    // and the difference a - c below is positive: a tile of 240 plus a gap of 20.
    auto pos = [](UI_LevelElement* e) { return e->GetComponent<RectTransform>()->anchoredPosition; };
    EXPECT_LT(pos(a).x, 540) << "level 1 on the left";
    EXPECT_GT(pos(b).x, 540) << "level 2 on the right";
    EXPECT_FLOAT_EQ(pos(a).y, pos(b).y);
    EXPECT_FLOAT_EQ(pos(c).x, pos(a).x) << "level 3 starts the second row";
    EXPECT_FLOAT_EQ(pos(a).y - pos(c).y, 260);
    EXPECT_EQ(a->gameObject().name, "LevelButton_1");
}

// Five levels fill two rows and half of a third. The other 15 tiles still exist but must be
// inactive, and the height must follow the levels and not the pool of tiles.
TEST_F(LevelSelectTest, WithFewLevelsTheSpareTilesHide) {
    UseLevelCount(5);
    auto& list = OpenList();
    ASSERT_EQ(list.Elements().size(), 20u);
    int shown = 0;
    for (auto& h : list.Elements()) shown += h->gameObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5);
    // If the five reached into a second chapter, its heading would add to the height expected
    // below.
    ASSERT_GE(Data::Chapters::Instance()->Spans().at(0).count, 5) << "the five are in the first chapter";
    // Both margins are in the 40, so only the two gaps between the three rows are added: 40 + 150
    // + 20 + 720 + 40 = 970, the same as ListHeight's sum for 5 levels.
    EXPECT_FLOAT_EQ(list.content->sizeDelta.y, 40 + 150 + 20 + 240.f * 3 + 20.f * 2);
}

TEST_F(LevelSelectTest, ScrollingRecyclesTilesOnlyWhenTheRowChanges) {
    auto& list = OpenList();
    float pitch = 260, firstRow = list.RowTop(0);
    ASSERT_FLOAT_EQ(firstRow, 20 + 150 + 20) << "under the first chapter's heading";
    // Scrolled to 190 + 156 = 346, the view's top still cuts through row 0, so the window of tiles
    // must not move.
    list.content->anchoredPosition.y = firstRow + pitch * 0.6f; // less than a row down
    Frames(1);
    EXPECT_EQ(list.LastStartIdx(), 0);
    ASSERT_NE(TileOf(list, 0), nullptr) << "the first row stays put";
    // 3.2 rows are 832 below the first row's top. Three whole rows have gone by, and at two tiles
    // a row the window starts at index 6. Its 20 tiles then cover 6 to 25, which is why 26 has
    // none.
    list.content->anchoredPosition.y = firstRow + pitch * 3.2f;
    Frames(1);
    EXPECT_EQ(list.LastStartIdx(), 6);
    EXPECT_EQ(TileOf(list, 0), nullptr);
    auto* first = TileOf(list, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text->text, "7");
    ASSERT_NE(TileOf(list, 25), nullptr) << "ten rows from the first in view";
    EXPECT_EQ(TileOf(list, 26), nullptr);
}

TEST_F(LevelSelectTest, TheMouseWheelScrollsTheListWithinItsEnds) {
    auto& list = OpenList();
    auto* view = list.content->gameObject().Parent()->GetComponent<UIScrollView>();
    ASSERT_NE(view, nullptr);
    // The wheel goes to what is under the pointer, so the pointer is put in the middle of the view
    // first.
    Input::InjectPointerMove(view->GetComponent<RectTransform>()->ScreenRect().Center());
    // One frame by hand instead of Frames: the notches are injected after BeginFrame and before
    // the tick, so exactly this tick sees them.
    auto wheel = [&](float notches) {
        Input::BeginFrame();
        Input::InjectWheel(notches);
        world.Tick(1.0 / 60);
    };
    // The steps are measured from wherever opening the list left it. Two notches down and one back
    // up leave it one step below `top`.
    float top = list.content->anchoredPosition.y;
    wheel(-2); // towards the user: down the list
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, top + 2 * view->wheelStep);
    wheel(1);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, top + view->wheelStep);
    wheel(10);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, 0) << "not past the top";
    wheel(-1000);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, view->MaxOffset()) << "nor past the bottom";
    // Half a second without input: a view that overshot its end or kept its speed would have moved
    // by now.
    Frames(30);
    EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, view->MaxOffset()) << "and it does not spring or coast";
}

// Index 2 is the highest unlocked level, so 0 to 2 are open. Level 2 is open with nothing stored
// and shows no stars; level 7 has two stored stars, which the lock must keep from showing.
TEST_F(LevelSelectTest, TilesShowLockedOpenAndStoredStars) {
    auto& pd = GameDataBase::PlayerData();
    pd.SetHighscore(0, 100, 3);
    pd.SetHighscore(1, 80, 1);
    pd.SetHighscore(7, 50, 2); // stored, but the level is still locked
    pd.unlockedLevelIdx(2);
    auto& list = OpenList();
    struct Case {
        int level;
        bool open;
        int filledStars;
    } cases[] = {{0, true, 3}, {1, true, 1}, {2, true, 0}, {3, false, 0}, {7, false, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        auto* e = TileOf(list, c.level);
        ASSERT_NE(e, nullptr);
        // The button must be both hidden and not interactable on a locked tile, with the lock
        // object in the opposite state, so that a half-updated recycled tile is caught.
        EXPECT_EQ(Shown(Handle<GameObject>(&e->button->gameObject())), c.open);
        EXPECT_EQ(e->button->interactable, c.open);
        EXPECT_EQ(Shown(e->lockObject), !c.open);
        int filled = 0;
        // All star images stay in place; a star counts as filled by the texture it carries.
        for (auto& s : e->stars) filled += s->texture == e->starFilled ? 1 : 0;
        EXPECT_EQ(filled, c.filledStars);
    }
}

TEST_F(LevelSelectTest, ShowingTheListScrollsToTheHighestUnlockedLevel) {
    const auto& spans = Data::Chapters::Instance()->Spans();
    ASSERT_GE(spans.size(), 3u);
    const int firstOfThird = spans[2].first;
    struct Case {
        int unlocked;
        float above; // of the level's row top, in view over it
        // The first case leaves 190 above the row: the gap of 20 under the heading, the heading's
        // 150 and 20 over it. The second level sits one row further down and gets just 20.
        bool headingInView;
    } cases[] = {
        {firstOfThird + 1, 20 + 150 + 20, true}, // the chapter's first row: its heading too
        {firstOfThird + 3, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        GameDataBase::PlayerData().unlockedLevelIdx(c.unlocked);
        // Going through the menu makes OpenList show the list anew for each case; the scroll to
        // the unlocked level happens on showing.
        CanvasController::Open(Panels::Menu);
        Frames(1);
        auto& list = OpenList();
        EXPECT_FLOAT_EQ(list.content->anchoredPosition.y, list.RowTop(c.unlocked) - c.above);
        EXPECT_NE(TileOf(list, c.unlocked), nullptr);
        bool heading = false;
        for (auto& h : list.Headings())
            if (h && h->gameObject().ActiveSelf() && h->ChapterIdx() == 2) heading = true;
        // A heading can be active though it lies above the view, because the tile window may begin
        // higher up. One that starts at or before the chapter's first level still includes the
        // heading, so it is expected then too.
        EXPECT_EQ(heading, c.headingInView || list.LastStartIdx() <= firstOfThird);
    }
}

// Each chapter opens a new row under its heading, named in the player's
// language; the background takes the sky of the chapter in view.
TEST_F(LevelSelectTest, ChaptersStartUnderTheirHeadingsWithTheirSky) {
    const auto* chapters = Data::Chapters::Instance();
    ASSERT_NE(chapters, nullptr);
    ASSERT_GE(chapters->Spans().size(), 2u);
    const auto& second = chapters->Spans()[1];
    ASSERT_GT(second.count, 0);
    auto& list = OpenList();
    auto* bgScaler = world.FindObjectOfType<BGScaler>();
    ASSERT_NE(bgScaler, nullptr);
    // Textures are compared by identity, which relies on Gradient handing out the same texture for
    // the same pair of colours.
    auto skyTexture = [&] { return bgScaler->sr->sprite->texture; };
    const auto firstSky = *chapters->chapters[0].sky;
    EXPECT_EQ(skyTexture(), BackgroundArt::Gradient(firstSky.top, firstSky.bottom));

    // The heading spans from 170 to 20 above its first row. At 100 above the row the view's top
    // runs through the second chapter's heading, so that chapter is the one at the top.
    list.content->anchoredPosition.y = list.RowTop(second.first) - 100;
    Frames(1);
    auto* tile = TileOf(list, second.first);
    ASSERT_NE(tile, nullptr);
    EXPECT_LT(tile->GetComponent<RectTransform>()->anchoredPosition.x, 540) << "a chapter starts on the left";
    UI::UI_ChapterHeading* heading = nullptr;
    for (auto& h : list.Headings())
        if (h && h->gameObject().ActiveSelf() && h->ChapterIdx() == 1) heading = h.Get();
    ASSERT_NE(heading, nullptr);
    float headingY = heading->GetComponent<RectTransform>()->anchoredPosition.y;
    float tileY = tile->GetComponent<RectTransform>()->anchoredPosition.y;
    // From centre to centre: half the heading, the gap and half a tile, 75 + 20 + 120 = 215.
    EXPECT_FLOAT_EQ(headingY - tileY, 150 / 2.f + 20 + 240 / 2.f) << "right above the chapter's first row";
    EXPECT_EQ(heading->name->text, chapters->chapters[1].nameEn);
    EXPECT_EQ(heading->number->text, "CHAPTER 2");
    const auto secondSky = *chapters->chapters[1].sky;
    EXPECT_EQ(skyTexture(), BackgroundArt::Gradient(secondSky.top, secondSky.bottom))
        << "the sky of the chapter at the top of the view";

    UI::Localization::UseLanguage("zh");
    // The list is left and shown again so that its headings are filled in the new language.
    // Showing it also scrolls to the unlocked level, so the offset has to be set once more.
    CanvasController::Open(Panels::Menu);
    Frames(1);
    auto& again = OpenList();
    again.content->anchoredPosition.y = again.RowTop(second.first) - 100;
    Frames(1);
    heading = nullptr;
    for (auto& h : again.Headings())
        if (h && h->gameObject().ActiveSelf() && h->ChapterIdx() == 1) heading = h.Get();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->name->text, chapters->chapters[1].nameZh);
    // The language outlives the scene, so it is put back for the tests that follow.
    UI::Localization::UseLanguage("en");
}

TEST_F(LevelSelectTest, ALockedTileSaysWhatOpensItAndAnOpenOneOpensThePopupOnIt) {
    GameDataBase::PlayerData().unlockedLevelIdx(1);
    auto& list = OpenList();
    ASSERT_TRUE(list.lockedNote);
    EXPECT_FALSE(list.lockedNote->gameObject().ActiveSelf());
    // The tap goes to the tile itself, because a locked tile's button is hidden. The open tile
    // further down is tapped on its button.
    Tap(TileOf(list, 3)->gameObject());
    Frames(20);
    EXPECT_FALSE(PopupShown(Popups::PreLevelPopup));
    EXPECT_EQ(GameDataBase::PlayerData().selectedLevelIdx(), 0) << "the locked tile selects nothing";
    EXPECT_TRUE(list.lockedNote->gameObject().ActiveSelf());
    EXPECT_EQ(list.lockedNote->text, "Win Level 3 to open Level 4");
    // The note's time in frames at 60 a second, with 5 to spare. The 20 frames already run count
    // towards it as well.
    Frames(static_cast<int>(UI_Levels::kLockedNoteSeconds * 60) + 5);
    EXPECT_FALSE(list.lockedNote->gameObject().ActiveSelf()) << "the note goes after a while";
    Tap(TileOf(list, 1)->button->gameObject());
    Frames(20);
    ASSERT_TRUE(PopupShown(Popups::PreLevelPopup));
    auto* pre = CanvasController::GetPopup<UI_PreLevelPopup>();
    EXPECT_EQ(pre->CurrentSelectLevel(), 1);
    EXPECT_EQ(pre->levelNumberText->text, "Level 2");
    EXPECT_FALSE(Shown(pre->boostersRow)) << "no boosters in a normal run";
    EXPECT_FALSE(Shown(pre->shopButton));
    // Without the text object this passes an empty handle, so the check fails cleanly instead of
    // dereferencing null.
    EXPECT_TRUE(Shown(pre->newLevelText ? Handle<GameObject>(&pre->newLevelText->gameObject()) : Handle<GameObject>()));
}

// Three levels in three states: index 0 has a score and shows stars, index 1 has only 40 percent
// and shows progress, index 2 has neither and counts as new. Since 2 is also the highest unlocked,
// both ends of the stepping are reached.
TEST_F(LevelSelectTest, ThePopupStepsOnlyBetweenUnlockedLevels) {
    auto& pd = GameDataBase::PlayerData();
    pd.SetHighscore(0, 100, 2);
    // This call takes the level number, from 1, where SetHighscore above takes the index. Number 2
    // is index 1, and its 40 becomes a fill of 0.4.
    pd.SetCompletionPercentage(40, 2); // level number 2
    pd.unlockedLevelIdx(2);
    pd.selectedLevelIdx(0);
    CanvasController::Open(Popups::PreLevelPopup);
    Frames(20);
    auto* pre = CanvasController::GetPopup<UI_PreLevelPopup>();
    ASSERT_NE(pre, nullptr);
    auto interactable = [](const Handle<GameObject>& h) { return h->GetComponent<UIButton>()->interactable; };
    EXPECT_FALSE(interactable(pre->selectLevelPrevious)) << "nothing before level 1";
    EXPECT_TRUE(interactable(pre->selectLevelNext));
    EXPECT_TRUE(Shown(pre->starsBar));
    EXPECT_FALSE(Shown(pre->progressBar));
    Tap(*pre->selectLevelNext);
    EXPECT_EQ(pre->CurrentSelectLevel(), 1);
    EXPECT_TRUE(Shown(pre->progressBar)) << "an unfinished level shows how far it got";
    EXPECT_FLOAT_EQ(pre->progressDisplay->fillAmount, 0.4f);
    EXPECT_FALSE(pre->newLevelText->gameObject().ActiveSelf());
    // The argument is a step from the level shown, not an index: 1 + 1 = 2, shown as Level 3.
    pre->SelectLevel(1);
    EXPECT_FALSE(interactable(pre->selectLevelNext)) << "nothing after the highest unlocked level";
    EXPECT_TRUE(pre->newLevelText->gameObject().ActiveSelf());
    EXPECT_EQ(pre->levelNumberText->text, "Level 3");
}

TEST_F(LevelSelectTest, StartPlaysTheShownLevelOnceThePopupHasClosed) {
    GameDataBase::PlayerData().unlockedLevelIdx(2);
    CanvasController::Open(Popups::PreLevelPopup);
    Frames(20);
    auto* pre = CanvasController::GetPopup<UI_PreLevelPopup>();
    // Again a step: the popup opens on index 0 and two steps lead to index 2.
    pre->SelectLevel(2);
    pre->OnConfirmLevelStart();
    EXPECT_EQ(GameManager::Instance()->currentLevel.Get(), nullptr) << "not before the close";
    Frames(20);
    auto* level = GameManager::Instance()->currentLevel.Get();
    ASSERT_NE(level, nullptr);
    // GameLevel counts from 1 and the save's selected level from 0, so 3 here and 2 below are the
    // same level.
    EXPECT_EQ(level->levelIdx, 3);
    EXPECT_TRUE(PanelShown(Panels::Game));
    EXPECT_EQ(GameDataBase::PlayerData().selectedLevelIdx(), 2);
}

TEST_F(LevelSelectTest, BackGoesOneStepBack) {
    OpenList();
    CanvasController::Open(Popups::PreLevelPopup);
    Frames(20);
    // The way back depends on the panel under the popup, so it is tried over the list first and
    // over the menu afterwards.
    Key(Key::Escape);
    Frames(20);
    EXPECT_FALSE(PopupShown(Popups::PreLevelPopup));
    EXPECT_TRUE(PanelShown(Panels::Levels)) << "the back key over the list returns to the list";
    EXPECT_EQ(GameManager::Instance()->currentLevel.Get(), nullptr) << "and starts nothing";
    Key(Key::Escape);
    Frames(5);
    EXPECT_TRUE(PanelShown(Panels::Menu)) << "the list's back key goes to the menu";
    CanvasController::Open(Popups::PreLevelPopup);
    Frames(20);
    CanvasController::GetPopup<UI_PreLevelPopup>()->OnBackSelected();
    Frames(20);
    EXPECT_TRUE(PanelShown(Panels::Menu));
    EXPECT_EQ(GameManager::Instance()->currentLevel.Get(), nullptr);
}

TEST_F(LevelSelectTest, TheLevelTenNoteTurnsTapHintsOffAndLeadsBackToTheLevelEnd) {
    // Turned on first, so that finding it off afterwards can be put down to the popup.
    GameDataBase::PlayerData().showControlsTutorial(true);
    CanvasController::Open(Popups::Level10Info);
    Frames(20);
    EXPECT_FALSE(GameDataBase::PlayerData().showControlsTutorial());
    CanvasController::GetPopup<UI::UI_Level10Info>()->ClosePopup();
    Frames(20);
    EXPECT_TRUE(PopupShown(Popups::GameEnded));
}

} // namespace

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "game/flow/Notice.h"
#include "game/flow/ScriptRun.h"

namespace {

// menu -> level list -> scroll -> a locked tile does nothing -> back to the top
// -> an open tile opens the pre-level popup -> start, as `lumora --script` runs it.
TEST(LevelSelectScript, ListScrollLockedTileOpenTileAndStart) {
    // Must come before the data folder is read below, so that the dumps land in the temporary
    // folder and the script starts from a fresh save.
    Lumora::Testing::TempGameData data{"levels-script"};
    Data::BoosterABTestConfig::AreBoostersActive = false;
    auto dir = Files::DataDir();
    auto at = [&](const char* name) { return (dir / name).string(); };
    // Each line is a frame number and a command; the gaps before the dumps give animations time to
    // end. The drag moves up from 0.8 to 0.3 of the height and so scrolls down. Pressing
    // LevelButton_1 needs the list reopened at frame 200, which scrolls back to level 1, the
    // highest one open.
    std::string script = "1 press LevelsButton\n30 dump " + at("01.json") +
                         "\n31 drag 0.5 0.8 0.5 0.3\n150 dump " + at("02.json") +
                         "\n151 click 0.3 0.5\n180 dump " + at("03.json") +
                         "\n181 press BackButton\n200 press LevelsButton\n230 press LevelButton_1\n260 dump " +
                         at("04.json") + "\n261 press StartButton\n300 dump " + at("05.json") + "\n";
    std::string failure = Lumora::Testing::RunScript(script, 400, true);
    ASSERT_EQ(failure, "");

    // A dump that was never written makes the parser throw, which gtest reports as a failure of
    // this test.
    auto load = [&](const char* name) {
        std::ifstream in(at(name));
        return nlohmann::json::parse(in);
    };
    // The numbers on the tiles in view, and whether a name is pressable.
    auto numbers = [](const nlohmann::json& d) {
        // Numbers come in the dump's order, so front() is its first tile. A label that is not a
        // number makes stoi throw.
        std::vector<int> n;
        for (auto& e : d["elements"])
            if (e["name"] == "Number") n.push_back(std::stoi(e["label"].get<std::string>()));
        return n;
    };
    // False both for an element that is absent and for one that cannot be pressed, so it covers
    // hidden and disabled buttons alike.
    auto pressable = [](const nlohmann::json& d, const std::string& name) {
        for (auto& e : d["elements"])
            if (e["name"] == name && e["interactable"] == true) return true;
        return false;
    };
    auto top = load("01.json");
    EXPECT_EQ(top["panel"], "Levels");
    EXPECT_TRUE(top["popup"].is_null());
    EXPECT_TRUE(pressable(top, "LevelButton_1"));
    EXPECT_FALSE(pressable(top, "LevelButton_2")) << "a fresh save has only level 1 open";
    EXPECT_EQ(numbers(top).front(), 1);

    auto scrolled = load("02.json");
    // front() on an empty vector is undefined, so the test stops here if no tile is in view.
    ASSERT_FALSE(numbers(scrolled).empty());
    EXPECT_GT(numbers(scrolled).front(), 10) << "the drag scrolled the list";
    EXPECT_LE(numbers(scrolled).size(), 20u);

    auto afterLocked = load("03.json");
    EXPECT_EQ(afterLocked["panel"], "Levels");
    EXPECT_TRUE(afterLocked["popup"].is_null()) << "a locked tile opens nothing";

    auto popup = load("04.json");
    EXPECT_EQ(popup["popup"], "PreLevelPopup");
    EXPECT_TRUE(pressable(popup, "StartButton"));
    EXPECT_FALSE(pressable(popup, "ShopButton")) << "no boosters offered in a normal run";

    auto playing = load("05.json");
    EXPECT_EQ(playing["panel"], "Game");
    EXPECT_TRUE(playing["popup"].is_null());
}

} // namespace
