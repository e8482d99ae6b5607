// The level runtime: building from a record, the fall-out height, colours, the
// first tap, the celebration, tutorial hints and the failure paths.
#include <cfloat>

#include "support/LevelWorld.h"
#include "game/level/CollectibleController.h"
#include "game/level/PlayerDummy.h"
#include "game/level/ReviveZone.h"
#include "game/level/Wall.h"

namespace Lumora::LevelTests {
namespace {

using Game::PlayerController;

// ---- building ----

TEST_F(LevelWorld, LoadBuildsEveryElementUnderTheLevelAndSpawnsTheBall) {
    // The values differ from one another and the ball does not start at the origin, so a field
    // that is mixed up or left at its default shows.
    GameLevelData data;
    data.uid = "ab12";
    data.version = 3;
    data.jumps1Star = 7;
    data.jumps2Star = 4;
    data.player = {-2, 3};
    data.blockData = {Box({0, 0}, {2, 1}, 0, "First"), Box({4, 1}, {1, 1}, 1, "Second")};
    data.wallData = {WallAt({-5, -1}, {3, 1})};
    data.starData = {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    Game::ReviveZoneData zone;
    zone.safeSpotPosition = {1, 1};
    data.noReviveZonesData = {zone};

    GameLevel* level = Build(data);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameObject().name, "Level 1");
    EXPECT_EQ(level->levelIdx, 1);
    EXPECT_EQ(level->uid, "ab12");
    EXPECT_EQ(level->version, 3);
    EXPECT_EQ(level->jumps1Star, 7);
    EXPECT_EQ(level->jumps2Star, 4);

    ASSERT_EQ(level->blocks.size(), 2u);
    EXPECT_EQ(level->blocks[0]->gameObject().name, "First");
    EXPECT_EQ(level->blocks[1]->gameObject().name, "Second");
    EXPECT_EQ(level->blocks[1]->gameObject().Parent(), &level->gameObject());
    EXPECT_EQ(level->walls.size(), 1u);
    EXPECT_EQ(level->reviveZones.size(), 1u);

    // Only the first three star positions are used, each with a collectible.
    ASSERT_EQ(level->stars.size(), 3u);
    auto& spawned = level->GetSpawnedStars();
    ASSERT_EQ(spawned.size(), 3u);
    // The anchor is compared by its local position and the collectible by its world position, so
    // both must agree with the record.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(level->stars[i]->LocalPosition(), data.starData[i]);
        EXPECT_EQ(spawned[i]->gameObject().Position(), data.starData[i]);
        EXPECT_EQ(spawned[i]->effect, CollectibleEffect::Star);
    }

    ASSERT_TRUE(level->player);
    EXPECT_EQ(level->playerStart->LocalPosition(), data.player);
    EXPECT_EQ(level->player->gameObject().Position(), data.player);
    // The ball exists from the start but takes no input until the first tap has been accepted and
    // the portal wait is over, which the FirstTap tests cover.
    EXPECT_FALSE(level->player->canInteract);
    ASSERT_TRUE(level->playerDummy);
    EXPECT_FALSE(level->playerDummy->gameObject().ActiveSelf());
    // Ball and dummy refer to each other, so both directions are checked.
    EXPECT_EQ(level->player->dummyPlayer.Get(), &level->playerDummy->gameObject());
    EXPECT_EQ(level->playerDummy->player.Get(), level->player.Get());
}

TEST_F(LevelWorld, DestroyingTheLevelTakesTheBallItsDummyAndItsCameraWithIt) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {2, 1})};
    GameLevel* level = Build(data);
    ASSERT_TRUE(level && level->player && level->player->camFocus);
    // The handles are taken before the destruction because they test false once their object is
    // gone, whereas a raw pointer would be left dangling.
    Handle<PlayerController> ball = level->PlayerAs<PlayerController>();
    Handle<Game::PlayerDummy> dummy = level->playerDummy;
    Handle<CameraFocus> focus = static_cast<CameraFocus*>(level->player->camFocus.Get());
    Frame();
    Destroy(&level->gameObject());
    Frame();
    EXPECT_FALSE(ball);
    EXPECT_FALSE(dummy);
    EXPECT_FALSE(focus);
}

// One way of asking for a level that has no record. Level numbers count from 1. PrintTo makes a
// failing test print the name of the case instead of its raw bytes.
struct MissingCase {
    const char* name;
    int entries;      // texts in the catalogue ("Level 1" ...)
    bool nullEntry;   // entry 0 is an empty reference
    int levelNumber;  // what the game manager asks for
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingLevel : public LevelWorld, public ::testing::WithParamInterface<MissingCase> {};

// Without a record the level stays empty but finalized, so the game does not stall.
TEST_P(MissingLevel, LogsTheIndexAndLeavesAnEmptyFinalizedLevel) {
    const auto& c = GetParam();
    GameLevelData one;
    one.blockData = {Box({0, 0}, {1, 1})};
    for (int i = 0; i < c.entries; ++i)
        catalogue.allLevels.push_back(LevelText("Level " + std::to_string(i + 1), Game::WriteGameLevelData(one)));
    // Inserting at the front moves the real text to second place, so level number 1 meets the
    // empty reference.
    if (c.nullEntry) catalogue.allLevels.insert(catalogue.allLevels.begin(), nullptr);

    GameLevel* level = Build(c.levelNumber);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No level with idx: " + std::to_string(c.levelNumber)));
    EXPECT_TRUE(level->blocks.empty());
    EXPECT_FALSE(level->player);
    // FinalizeStartLevel ran: with nothing to stand on the kill height is
    // measured from the ball's start at the origin.
    EXPECT_FLOAT_EQ(level->lowestY, -Data::GameSettings::Player().killPlayerY);
    EXPECT_TRUE(level->isLoadFinalized);

    // Play goes on: frames and taps on the empty level are harmless.
    RunFor(0.2f);
    Tap({540, 600});
    RunFor(0.6f);
    EXPECT_TRUE(level->hasStarted);
}

// Number 3 of 2 and number 0 lie just outside the range on either side. The last argument builds
// the test names, for which the test library accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, MissingLevel,
                         ::testing::Values(MissingCase{"PastTheEnd", 2, false, 3}, MissingCase{"Zero", 2, false, 0},
                                           MissingCase{"EmptyEntry", 1, true, 1},
                                           MissingCase{"EmptyCatalogue", 0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelWorld, ALevelTextThatDoesNotParseIsReportedAndLeavesAnEmptyLevel) {
    // The outer brace is never closed, so the text is not valid JSON. The error must name the
    // text's path, since a level number alone would not lead to the file.
    catalogue.allLevels = {LevelText("Broken", "{\"blockData\": [ {\"position\": 5} ]")};
    GameLevel* level = Build(1);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameLevels/Broken"));
    EXPECT_TRUE(level->blocks.empty());
    EXPECT_FALSE(level->player);
    RunFor(0.2f);
    Tap({540, 600});
    RunFor(0.6f);
}

// ---- fall-out height ----

struct LowestCase {
    // lowestBottom is worked out by hand as the centre's y less half the height, for example 1 - 4
    // / 2 = -1 for the tall block.
    const char* name;
    std::vector<BlockData> blocks;
    std::vector<WallData> walls;
    float lowestBottom; // before the kill margin
    friend void PrintTo(const LowestCase& c, std::ostream* os) { *os << c.name; }
};

class LowestY : public LevelWorld, public ::testing::WithParamInterface<LowestCase> {};

TEST_P(LowestY, IsTheLowestBottomOfBlocksAndWallsMinusTheKillMargin) {
    const auto& c = GetParam();
    GameLevelData data;
    data.blockData = c.blocks;
    data.wallData = c.walls;
    GameLevel* level = Build(data);
    ASSERT_NE(level, nullptr);
    float margin = Data::GameSettings::Player().killPlayerY;
    EXPECT_NEAR(level->lowestY, c.lowestBottom - margin, 1e-3f);
    // The height is worked out once while building and kept up as frames run. The second check
    // makes sure that a frame does not change the value of a level at rest.
    Frame();
    EXPECT_NEAR(level->lowestY, c.lowestBottom - margin, 1e-3f);
}

// The block comes in by value, so the caller's record stays as it was.
BlockData Rotated(BlockData b, float degrees) {
    b.rotation = Quat::FromZDegrees(degrees);
    return b;
}

// In WallsOnly the bottoms are 2 - 1 = 1 and 4 - 0.5 = 3.5, so the answer is above zero. A search
// for the minimum that started at 0 would fail there.
INSTANTIATE_TEST_SUITE_P(
    Levels, LowestY,
    ::testing::Values(
        // All blocks at y >= 0 with half-height 0.5, the lowest at 0: -0.5 (then - 10).
        LowestCase{"UnitBlocksLowestAtZero", {Box({0, 0}, {1, 1}), Box({3, 2}, {1, 1}), Box({-2, 5}, {1, 1})}, {}, -0.5f},
        LowestCase{"TallBlockReachesLower", {Box({0, 0}, {1, 1}), Box({4, 1}, {2, 4})}, {}, -1.f},
        // The collider's world bounds count: a 3 x 1 box turned upright reaches 1.5 down.
        LowestCase{"UprightBlockUsesWorldBounds", {Rotated(Box({0, 0}, {3, 1}), 90)}, {}, -1.5f},
        LowestCase{"WallBelowTheBlocks", {Box({0, 0}, {1, 1})}, {WallAt({0, -3}, {4, 1})}, -3.5f},
        LowestCase{"WallsOnly", {}, {WallAt({0, 2}, {1, 2}), WallAt({5, 4}, {1, 1})}, 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelWorld, LowestYFollowsBlocksThatMoveOrGoAway) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {1, 1}), Box({0, 4}, {1, 1})};
    GameLevel* level = Build(data);
    ASSERT_EQ(level->blocks.size(), 2u);
    float margin = Data::GameSettings::Player().killPlayerY;
    // The moved block's bottom is now -6 - 0.5 = -6.5, which lowers the height.
    level->blocks[0]->gameObject().SetLocalPosition({0, -6});
    Frame();
    EXPECT_NEAR(level->lowestY, -6.5f - margin, 1e-3f);
    // With the low block gone the other one counts, at 4 - 0.5 = 3.5. The height has to rise
    // again, so keeping the lowest value ever seen would not be enough.
    Destroy(&level->blocks[0]->gameObject());
    Frame();
    EXPECT_EQ(level->blocks.size(), 1u);
    EXPECT_NEAR(level->lowestY, 3.5f - margin, 1e-3f);
}

// ---- colours ----

struct ColorCase {
    // Both lists hold colour indexes. The expected list is ordered by first appearance and not by
    // number: {2, 2, 0} gives {2, 0}.
    const char* name;
    std::vector<int> colorIdx;
    std::vector<int> want; // scheme-0 indexes, in order
    friend void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }
};

class BlocksColorList : public LevelWorld, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(BlocksColorList, ListsEachColourOnceInOrderOfFirstAppearance) {
    const auto& c = GetParam();
    GameLevelData data;
    // Blocks one unit wide stand three units apart, so they do not touch. The cast is needed
    // because braces do not allow an implicit conversion from size_t to float.
    for (size_t i = 0; i < c.colorIdx.size(); ++i)
        data.blockData.push_back(Box({static_cast<float>(3 * i), 0}, {1, 1}, c.colorIdx[i]));
    GameLevel* level = Build(data);
    ASSERT_NE(level, nullptr);
    auto* sprites = Data::SpriteAssets::Instance();
    ASSERT_NE(sprites, nullptr);
    std::vector<Color> want;
    for (int idx : c.want) want.push_back(sprites->GetColorFromScheme(0, idx));
    EXPECT_EQ(level->GetBlocksColorList(), want);
}

INSTANTIATE_TEST_SUITE_P(Levels, BlocksColorList,
                         ::testing::Values(ColorCase{"TwoSameOneOther", {2, 2, 0}, {2, 0}},
                                           ColorCase{"Interleaved", {0, 1, 0, 2, 1}, {0, 1, 2}},
                                           ColorCase{"AllSame", {3, 3, 3}, {3}}, ColorCase{"NoBlocks", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SameColor, ColoursWithinTheToleranceCountAsOne) {
    // The two near misses enclose the limit: a squared difference of 2.5e-11 still counts as the
    // same colour and 4e-10 does not. Alpha is part of the comparison, so a faded copy is another
    // colour.
    Color a{0.2f, 0.4f, 0.6f, 1};
    EXPECT_TRUE(Game::SameColor(a, a));
    EXPECT_TRUE(Game::SameColor(a, {0.2f + 5e-6f, 0.4f, 0.6f, 1})); // squared 2.5e-11
    EXPECT_FALSE(Game::SameColor(a, {0.2f + 2e-5f, 0.4f, 0.6f, 1})); // squared 4e-10
    EXPECT_FALSE(Game::SameColor(a, a.WithAlpha(0.5f)));
}

// ---- lit count ----

TEST_F(LevelWorld, LitBlockCountCountsLitBlocksThatStillExist) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {1, 1}), Box({5, 0}, {1, 1}), Box({10, 0}, {1, 1})};
    GameLevel* level = Build(data);
    ASSERT_EQ(level->blocks.size(), 3u);
    Frame();
    EXPECT_EQ(level->LitBlockCount(), 0);
    // Blocks 0 and 2 are lit by a direct call, without a ball, and block 1 stays dark so that the
    // count differs from the number of blocks.
    level->blocks[0]->Collide(false);
    level->blocks[2]->Collide(false);
    EXPECT_EQ(level->LitBlockCount(), 2);
    Destroy(&level->blocks[2]->gameObject());
    // No frame runs after the destruction: OnLitChanged itself has to drop the dead block from the
    // list, and its light with it, which takes the count from 2 to 1.
    level->OnLitChanged();
    EXPECT_EQ(level->blocks.size(), 2u);
    EXPECT_EQ(level->LitBlockCount(), 1);
}

// ---- the first tap ----

class FirstTap : public LevelWorld {
protected:
    // A single block with the ball's start above it. Passing false leaves the call to
    // ConfirmGameLoadFinalized to the test.
    GameLevel* BuildSimple(bool finalize = true) {
        GameLevelData data;
        data.player = {0, 2};
        data.blockData = {Box({0, 0}, {3, 1})};
        return Build(data, finalize);
    }
    // Screen positions in pixels. The tests' interface query claims everything above y = 1750, so
    // 1850 is on the interface and 700 is not.
    static constexpr Vec2 kPlayField{540, 700};
    static constexpr Vec2 kPauseButton{1000, 1850};
};

TEST_F(FirstTap, ATapOnTheInterfaceDoesNotStartTheLevel) {
    // The pause button sits in the top strip of the screen.
    Input::SetPointerOverUIQuery([](Vec2 p) { return p.y > 1750; });
    GameLevel* level = BuildSimple();
    // Waiting past the first tenth of a second leaves the interface as the only reason for the
    // next tap to be refused.
    RunFor(0.2f);
    Tap(kPauseButton);
    // One second is longer than the portal wait, so a level started by mistake would also show as
    // a ball that takes input.
    RunFor(1.f);
    EXPECT_FALSE(level->hasStarted);
    EXPECT_FALSE(level->player->canInteract);
    EXPECT_TRUE(level->player->camFocus->zoomOut);

    Tap(kPlayField);
    EXPECT_TRUE(level->hasStarted);
    EXPECT_FALSE(level->player->camFocus->zoomOut);
}

TEST_F(FirstTap, TapsInTheFirstTenthOfASecondAreIgnored) {
    GameLevel* level = BuildSimple();
    // The taps come at roughly 0, 0.05 and 0.15 s. Only the last one is past the limit, and the
    // refused ones must not be remembered and start the level later.
    Tap(kPlayField);
    RunFor(0.05f);
    Tap(kPlayField);
    EXPECT_FALSE(level->hasStarted);
    RunFor(0.1f);
    Tap(kPlayField);
    EXPECT_TRUE(level->hasStarted);
}

TEST_F(FirstTap, TapsBeforeTheLevelIsFinalizedAreIgnored) {
    GameLevel* level = BuildSimple(false);
    RunFor(0.3f);
    Tap(kPlayField);
    RunFor(0.5f);
    EXPECT_FALSE(level->hasStarted);
    EXPECT_FALSE(level->player->canInteract);
    // The tap right after this call is accepted without another wait, so the ignored tenth of a
    // second does not start over when the level is finalized.
    level->ConfirmGameLoadFinalized();
    Tap(kPlayField);
    EXPECT_TRUE(level->hasStarted);
}

TEST_F(FirstTap, TheBallComesOutOfItsPortalFourTenthsOfASecondLater) {
    GameLevel* level = BuildSimple();
    RunFor(0.2f);
    Tap(kPlayField);
    ASSERT_TRUE(level->hasStarted);
    double tapTime = world.time();
    // The loop stops a little short of 0.4 s and the run after it ends a little beyond, at about
    // 0.43 s, so the length of a frame does not decide the result.
    while (world.time() - tapTime < 0.38) {
        EXPECT_FALSE(level->player->canInteract) << "at " << world.time() - tapTime;
        Frame();
    }
    RunFor(0.05f);
    EXPECT_TRUE(level->player->canInteract);
}

TEST_F(FirstTap, ThePortalWaitsInGameTime) {
    GameLevel* level = BuildSimple();
    RunFor(0.2f);
    Tap(kPlayField);
    // At time scale 0 a whole second passes without any game time, so the ball must still be
    // waiting. Once time runs again, 0.45 s are enough for the full 0.4 s.
    world.SetTimeScale(0);
    RunFor(1.f);
    EXPECT_FALSE(level->player->canInteract);
    world.SetTimeScale(1);
    RunFor(0.45f);
    EXPECT_TRUE(level->player->canInteract);
}

TEST_F(FirstTap, AfterAReviveTheNextTapClearsReviveOnTap) {
    GameLevel* level = BuildSimple();
    RunFor(0.2f);
    Tap(kPlayField);
    RunFor(0.5f);
    // Set by hand in place of a real revive. The level has already started, so the taps below test
    // this flag and not the first start.
    level->reviveOnTap = true;
    Input::SetPointerOverUIQuery([](Vec2 p) { return p.y > 1750; });
    Tap(kPauseButton);
    EXPECT_TRUE(level->reviveOnTap);
    Tap(kPlayField);
    EXPECT_FALSE(level->reviveOnTap);
}

// ---- celebration ----

class Celebration : public LevelWorld {
protected:
    // A pulse steps the colour of every block; count the frames where it changed.
    int CountPulses(BlockController& block, float seconds) {
        // Counts at most one change per frame, starting from the colour at the moment of the call,
        // so consecutive calls can be added up. The end is measured in unscaled time, because game
        // time may stand still and the loop would then never finish.
        int pulses = 0;
        int last = block.colorIdx;
        double until = world.unscaledTime() + seconds;
        while (world.unscaledTime() < until) {
            Frame();
            if (block.colorIdx != last) ++pulses;
            last = block.colorIdx;
        }
        return pulses;
    }
};

TEST_F(Celebration, PulsesAboutTenTimesASecondInRealTimeForSixtySeconds) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {1, 1}), Box({4, 0}, {1, 1})};
    GameLevel* level = Build(data);
    Frame();
    // Watching the second block shows that the pulse reaches beyond the first. The reference stays
    // good because no block is destroyed in this test.
    BlockController& block = *level->blocks[1];
    world.SetTimeScale(0); // the level-end popup freezes the game
    level->PlayCelebration();
    int first = CountPulses(block, 10.f);
    // Ten seconds at ten pulses a second make about 100. The lower limit leaves room for pulses
    // that wait for the next frame, and the 101 for one right at the start.
    EXPECT_GE(first, 80);
    EXPECT_LE(first, 101);
    // Both counts together cover 59.8 s, just inside the 60. The half second that follows leads
    // past the end before the last count, which must find nothing.
    int rest = CountPulses(block, 49.8f);
    EXPECT_GE(first + rest, 480);
    EXPECT_LE(first + rest, 600);
    // Over after 60 s of real time.
    RunFor(0.5f);
    EXPECT_EQ(CountPulses(block, 3.f), 0);
}

TEST_F(Celebration, EndsWithTheLevel) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {1, 1})};
    GameLevel* level = Build(data);
    Frame();
    level->PlayCelebration();
    // Makes sure the celebration is really running, or the silence on the next level would prove
    // nothing.
    EXPECT_GT(CountPulses(*level->blocks[0], 0.5f), 0);
    Destroy(&level->gameObject());
    Frame();
    // The next level's blocks are not pulsed by the old celebration.
    GameLevel* next = Build(data);
    ASSERT_TRUE(next && !next->blocks.empty());
    Frame();
    EXPECT_EQ(CountPulses(*next->blocks[0], 1.f), 0);
}

// ---- tutorial hints ----

class Hints : public LevelWorld {
protected:
    // The base set-up comes first because Build and the pool depend on the world it makes. A
    // failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override {
        LevelWorld::SetUp();
        GameLevelData data;
        data.blockData = {Box({0, 0}, {2, 1}), Box({6, 2}, {2, 1})};
        level = Build(data);
        ASSERT_EQ(level->blocks.size(), 2u);
        pool = ObjectPool::Instance();
        ASSERT_TRUE(pool && pool->tutorialTexts);
        // A wide view, so hints stand where they are put unless a test narrows it.
        ASSERT_TRUE(Camera::Main());
        Camera::Main()->orthographicSize = 40;
    }
    // Reads the pool's own list and not the level's, so a hint the level has forgotten but not
    // given back is still counted.
    size_t HintsInUse() const { return pool->tutorialTexts->usedObjects.size(); }
    GameLevel* level = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(Hints, ShowingAgainOnTheSameBlockUpdatesTheOneHint) {
    BlockController* a = level->blocks[0].Get();
    // Block 0 stands at the origin, so the offset {1, 2} is also the hint's world position.
    level->ShowTutorial("Tap right", 5, {1, 2}, {0, 0}, Game::TutorialImages::RightTap, a);
    ASSERT_EQ(level->tutorialTexts.size(), 1u);
    TutorialText* hint = level->FindTutorial(a)->textObj.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->gameObject().Position(), (Vec2{1, 2}));

    level->ShowTutorial("Tap left", 5, {-1, 3}, {1, 0}, Game::TutorialImages::LeftTap, a);
    EXPECT_EQ(level->tutorialTexts.size(), 1u);
    EXPECT_EQ(HintsInUse(), 1u);
    // The same object must come back with new text, pivot and position. Taking a second one from
    // the pool would leave the first on the screen with nobody to hide it.
    EXPECT_EQ(level->FindTutorial(a)->textObj.Get(), hint);
    EXPECT_EQ(hint->tutorialText->text, "Tap left");
    EXPECT_EQ(hint->tutorialText->pivot, (Vec2{1, 0}));
    EXPECT_EQ(hint->gameObject().Position(), (Vec2{-1, 3}));
}

TEST_F(Hints, AHintKeepsInsideTheViewOnTwoLinesWhenTooWide) {
    Camera& cam = *Camera::Main();
    cam.SetPixelSize({390, 844}); // an upright phone: a narrow view
    cam.orthographicSize = 8;
    cam.SetPosition({0, 0});
    // Taken after the size, zoom and position are set, since the rectangle depends on all of them.
    Rect view = cam.ViewRect();
    BlockController* a = level->blocks[0].Get();
    // Past the right edge: it moves in and keeps its one line.
    level->ShowTutorial("Jump", 5, {view.max.x, 0}, {0.5f, 0}, Game::TutorialImages::None, a);
    TutorialText* hint = level->FindTutorial(a)->textObj.Get();
    ASSERT_NE(hint, nullptr);
    Rect b = hint->tutorialText->Bounds();
    EXPECT_LE(b.max.x, view.max.x);
    EXPECT_EQ(hint->tutorialText->text, "Jump");
    // Wider than the view: two lines, inside it.
    const std::string longHint = "Tap again in the air to jump twice!";
    level->ShowTutorial(longHint, 5, {0, 0}, {0.5f, 0}, Game::TutorialImages::None, a);
    // The pointer from the first call is still right here, because showing on the same block
    // reuses its hint.
    EXPECT_EQ(hint->tutorialText->text, TutorialText::TwoLines(longHint));
    b = hint->tutorialText->Bounds();
    EXPECT_GE(b.min.x, view.min.x);
    EXPECT_LE(b.max.x, view.max.x);
}

TEST(HintLines, BreakAtTheSpaceOrCharacterNearestTheMiddle) {
    // The text has 20 characters with spaces at 3, 9, 12 and 16, counted from 0. The one at 9 is
    // nearest the middle and gives way to the line break.
    EXPECT_EQ(TutorialText::TwoLines("Tap again in the air"), "Tap again\nin the air");
    // Without a space the break falls between two characters, three on each side. These characters
    // take several bytes each in UTF-8, so the split must not land inside one.
    EXPECT_EQ(TutorialText::TwoLines("点击右侧跳跃"), "点击右\n侧跳跃");
    // A single short word stays whole, and a text that already has a line break is not broken
    // again.
    EXPECT_EQ(TutorialText::TwoLines("Jump"), "Jump");
    EXPECT_EQ(TutorialText::TwoLines("One\nTwo"), "One\nTwo");
}

TEST_F(Hints, HintsFollowTheirBlocksAndGoBackToThePool) {
    BlockController* a = level->blocks[0].Get();
    BlockController* b = level->blocks[1].Get();
    level->ShowTutorial("A", 5, {0, 2}, {0.5f, 0.5f}, Game::TutorialImages::None, a);
    level->ShowTutorial("B", 5, {0, 2}, {0.5f, 0.5f}, Game::TutorialImages::None, b);
    EXPECT_EQ(HintsInUse(), 2u);
    RunFor(0.2f);
    b->gameObject().SetLocalPosition({7, 3});
    Frame();
    // The offset is kept from the block's new place: {7, 3} plus {0, 2} gives {7, 5}.
    EXPECT_EQ(level->FindTutorial(b)->textObj->gameObject().Position(), (Vec2{7, 5}));

    level->HideTutorial(a);
    EXPECT_EQ(level->FindTutorial(a), nullptr);
    EXPECT_EQ(HintsInUse(), 1u);
    // Hiding twice must not give the same hint back twice or take the one that belongs to the
    // other block.
    level->HideTutorial(a); // no hint: only the fingers are hidden
    EXPECT_EQ(HintsInUse(), 1u);

    level->CleanTutorials();
    EXPECT_TRUE(level->tutorialTexts.empty());
    EXPECT_EQ(HintsInUse(), 0u);
}

TEST_F(Hints, AHintOutlivingItsBlockOrItsLevelIsGivenBack) {
    level->ShowTutorial("A", 5, {0, 2}, {0.5f, 0.5f}, Game::TutorialImages::None, level->blocks[0].Get());
    level->ShowTutorial("B", 5, {0, 2}, {0.5f, 0.5f}, Game::TutorialImages::None, level->blocks[1].Get());
    RunFor(0.2f);
    // Nobody calls HideTutorial here. The level has to notice the missing block during the frame
    // and return only that block's hint.
    Destroy(&level->blocks[0]->gameObject());
    Frame();
    EXPECT_EQ(level->tutorialTexts.size(), 1u);
    EXPECT_EQ(HintsInUse(), 1u);
    // The pool outlives the level, so the remaining hint has to be returned as the level goes, or
    // it would stay in use for good.
    Destroy(&level->gameObject());
    Frame();
    EXPECT_EQ(HintsInUse(), 0u);
}

// ---- camera requests ----

TEST_F(LevelWorld, ZoomOutCameraAsksTheBallsFramingForTheWholeLevel) {
    GameLevelData data;
    data.blockData = {Box({0, 0}, {1, 1})};
    GameLevel* level = Build(data);
    // The framing is zoomed out before the first tap, so the flag is cleared first. Otherwise the
    // check would pass even if ZoomOutCamera did nothing.
    level->player->camFocus->zoomOut = false;
    level->ZoomOutCamera();
    EXPECT_TRUE(level->player->camFocus->zoomOut);
}

} // namespace
} // namespace Lumora::LevelTests
