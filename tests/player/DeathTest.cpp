// The end of an attempt: falling out below the level, what GameOver does, and
// the completion share it records.
#include "PlayerTestSupport.h"

namespace Lumora::PlayerTests {
namespace {

struct FallCase {
    const char* name;
    float y;
    bool fails;
};

class FallTest : public LevelPlayerTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, BelowTheLowestHeightTheAttemptEndsInThatVeryStep) {
    const auto& c = GetParam();
    MakeLevel();
    AddBlock({0, 0}); // lowest bottom -0.5, so the ball falls out below -10.5
    // Far to the side of the block, so that nothing can stop the fall.
    PlayerController& p = SpawnBall({20, 0}, &level->gameObject());
    // The level has its lowest height by the end of this frame: the block's bottom at -0.5 less 10
    // gives -10.5.
    Frame();
    ASSERT_NEAR(level->lowestY, -10.5f, 1e-4f);
    ASSERT_FALSE(p.PlayerDead());

    p.Body()->SetPosition({20, c.y});
    // Without speed, one step barely moves the ball, so the height it was placed at decides the
    // result.
    p.Body()->SetVelocity({0, 0});
    Frame();
    EXPECT_EQ(p.PlayerDead(), c.fails);
    if (c.fails) {
        EXPECT_EQ(p.LastFailType(), "falling");
    }
}

// Both heights lie 0.05 from the limit of -10.5, one on each side.
INSTANTIATE_TEST_SUITE_P(Player, FallTest,
                         ::testing::Values(FallCase{"JustAbove", -10.45f, false}, FallCase{"JustBelow", -10.55f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelPlayerTest, GameOverFreezesTheLevelHidesTheBallAndZoomsOut) {
    MakeLevel();
    // Far below the ball, so that no landing gets in the way.
    AddBlock({0, -30});
    PlayerController& p = SpawnBall({0, 0}, &level->gameObject());
    Sounds();
    // Vibration is switched on because a haptic request is expected below. Older sounds and
    // requests are cleared so that those found come from GameOver.
    Data::GameDataBase::PlayerData().vibrateEnabled(true);
    Haptics::ClearRecent();

    p.GameOver("falling");
    EXPECT_TRUE(p.PlayerDead());
    EXPECT_EQ(world->timeScale(), 0.f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Death"});
    ASSERT_FALSE(Haptics::Recent().empty());
    EXPECT_EQ(Haptics::Recent().back(), Haptics::ImpactRequest(Haptics::ImpactStyle::Light));
    EXPECT_FALSE(p.animC->gameObject().ActiveSelf());
    EXPECT_TRUE(p.camFocus->zoomOut);
    EXPECT_FALSE(p.Body()->Simulated());
    EXPECT_FALSE(p.Collider()->Enabled());
    EXPECT_FALSE(Data::GameDataBase::PlayerData().wonLastGame);
    EXPECT_TRUE(log->Contains("Player dead!"));

    // Frozen: taps do nothing and nothing moves.
    Vec2 at = BallPos();
    Tap(true);
    Frames(10);
    // Compared exactly: with the time scale at 0 not even gravity may move the ball.
    EXPECT_EQ(BallPos(), at);
    EXPECT_EQ(p.JumpsRemaining(), 2);
}

struct CompletionCase {
    const char* name;
    int lit, total, expected;
};

class CompletionTest : public LevelPlayerTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, TheShareOfLitBlocksIsRoundedUp) {
    const auto& c = GetParam();
    MakeLevel(4);
    std::vector<BlockController*> blocks;
    for (int i = 0; i < c.total; ++i) blocks.push_back(&AddBlock({i * 10.f, -5}));
    PlayerController& p = SpawnBall({-30, 0}, &level->gameObject());
    // Lights the blocks directly, without landing on them; the ball waits at x = -30, away from
    // the row.
    for (int i = 0; i < c.lit; ++i) blocks[static_cast<size_t>(i)]->Collide(false);
    ASSERT_EQ(level->LitBlockCount(), c.lit);
    p.GameOver("falling");
    EXPECT_EQ(Data::GameDataBase::PlayerData().GetCompletionPercentage(4), c.expected);
}

// 3 of 7 is 42.9 and gives 43. 1 of 3 is 33.3 and gives 34, where rounding to the nearest would
// give 33.
INSTANTIATE_TEST_SUITE_P(Player, CompletionTest,
                         ::testing::Values(CompletionCase{"ThreeOfSeven", 3, 7, 43}, CompletionCase{"OneOfThree", 1, 3, 34},
                                           CompletionCase{"NoneLit", 0, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no blocks there is no total to divide by. The attempt must still end, and the share for
// level 2 stays at 0.
TEST_F(LevelPlayerTest, ALevelWithoutBlocksStoresNoShare) {
    MakeLevel(2);
    AddWallBelow();
    PlayerController& p = SpawnBall({0, 0}, &level->gameObject());
    p.GameOver("Spikes");
    EXPECT_TRUE(p.PlayerDead());
    EXPECT_EQ(Data::GameDataBase::PlayerData().GetCompletionPercentage(2), 0);
}

} // namespace
} // namespace Lumora::PlayerTests
