// Contacts: landing on blocks and walls, riding, jumping off, the collider the
// ball just left, spikes.
#include "PlayerTestSupport.h"
#include "game/shared/GameSettings.h"

namespace Lumora::PlayerTests {
namespace {

using Data::GameSettings;

// ---- landing on a block ----

TEST_F(PlayerTest, LandingOnABlockRidesItAndRestoresEveryJump) {
    // Wide enough that two jumps to the right, at 7.2 sideways, still come down on it.
    BlockController& block = MakeBlock({0, -3}, {40, 1});
    PlayerController& p = SpawnBall({0, 0});
    Tap(true);
    Tap(true);
    Frame();
    ASSERT_EQ(p.JumpsRemaining(), 0);
    // Reading the sounds also empties the list, so the jump sounds do not mix with the landing
    // sound checked below.
    Sounds();

    ASSERT_TRUE(LandWithin(300));
    EXPECT_EQ(p.gameObject().Parent(), &block.gameObject());
    EXPECT_EQ(p.ParentBlock(), &block);
    EXPECT_EQ(p.LastTouchedBlock(), &block);
    // Both jumps were used in the air, so the landing has to bring the count from 0 back to 2.
    EXPECT_EQ(p.JumpsRemaining(), 2);
    EXPECT_TRUE(block.IsLit());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Land"});
    // Half a unit off the surface, held by the block rather than by physics.
    EXPECT_NEAR(BallPos().y, -2.5f + 0.5f, 0.05f);
    // While riding, the ball has no simulated body and no active collider; its place comes from
    // being the block's child.
    EXPECT_FALSE(p.Body()->Simulated());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FALSE(p.Collider()->Enabled());
    EXPECT_EQ(p.animC->GetColor(), block.color);
    // The dummy takes the ball's place for contacts during the ride: active, a child of the same
    // block and at the same position.
    GameObject& d = dummy->gameObject();
    EXPECT_TRUE(d.ActiveSelf());
    EXPECT_EQ(d.Parent(), &block.gameObject());
    EXPECT_NEAR(Vec2::Distance(d.Position(), BallPos()), 0.f, 1e-4f);

    // Jumping off must undo the whole riding state: parent, body type, simulation, collider and
    // dummy. Anything left over would keep the ball stuck or without contacts.
    Tap(false);
    Frame();
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    EXPECT_EQ(p.ParentBlock(), nullptr);
    // The jump off the block costs one of the two restored jumps.
    EXPECT_EQ(p.JumpsRemaining(), 1);
    EXPECT_TRUE(p.Body()->Simulated());
    EXPECT_TRUE(p.Body()->IsDynamic());
    EXPECT_TRUE(p.Collider()->Enabled());
    EXPECT_FALSE(d.ActiveSelf());
    EXPECT_NEAR(BallVelocity().x, -7.2f, 1e-4f);
    // Counts every jump made, two in the air and one off the block. Landing restores the remaining
    // jumps but not this total.
    EXPECT_EQ(Data::GameDataBase::PlayerData().jumpCount(), 3);
}

TEST_F(PlayerTest, ADynamicBlockGivesUnderTheLandingAndSettlesBack) {
    BlockController& block = MakeBlock({0, -3}, {6, 1}, false);
    // Lets the block come to rest first, so that the position taken as its rest is a settled one.
    Frames(5);
    Vec2 rest = block.gameObject().Position();
    SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
    // The dip is brief and its exact frame is not known, so the lowest height over 30 frames is
    // kept.
    float lowest = rest.y;
    for (int i = 0; i < 30; ++i) {
        Frame();
        lowest = std::min(lowest, block.gameObject().Position().y);
    }
    EXPECT_LT(lowest, rest.y - 0.001f) << "the push should be felt";
    EXPECT_GT(lowest, rest.y - 0.5f) << "but not throw the block away";
    Frames(120);
    EXPECT_NEAR(Vec2::Distance(block.gameObject().Position(), rest), 0.f, 0.02f);
    // The ball must stay attached through the dip and the return.
    EXPECT_EQ(ball->gameObject().Parent(), &block.gameObject());
}

// ---- riding a moving block ----

struct RideCase {
    const char* name;
    Vec2 direction;
    // The upward speed the jump gains from the block. A sinking or sideways block gives 0.
    float carriedUp;
};

class RideTest : public PlayerTest, public ::testing::WithParamInterface<RideCase> {};

TEST_P(RideTest, TheBallMovesWithTheBlockAndJumpsOffWithItsUpwardSpeed) {
    const auto& c = GetParam();
    Game::BlockData moving;
    moving.useMove = true;
    moving.direction = c.direction;
    BlockController& block = MakeBlock({0, -2}, {30, 1}, true, nullptr, moving);
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));

    // The block starts to move only when touched. Both start positions are taken after the same
    // frame, so that the two distances can be compared.
    Frames(2);
    Vec2 ballStart = BallPos(), blockStart = block.gameObject().Position();
    Frames(30);
    Vec2 blockMoved = block.gameObject().Position() - blockStart;
    EXPECT_GT(blockMoved.Length(), 0.5f) << "the block should move once touched";
    Vec2 ballMoved = BallPos() - ballStart;
    EXPECT_NEAR(ballMoved.x, blockMoved.x, 1e-3f);
    EXPECT_NEAR(ballMoved.y, blockMoved.y, 1e-3f);

    Tap(true);
    Frame();
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    // The block's sideways speed is not added: the jump has 7.2 even off the block moving at 2.
    EXPECT_NEAR(BallVelocity().x, 7.2f, 1e-3f);
    // For UpAndAcross this is 18 + 1.5 = 19.5, plus one step of gravity, because the speed is read
    // after the frame has run.
    EXPECT_NEAR(BallVelocity().y, 18.f + c.carriedUp + GravityStep(), 1e-3f);
}

// Down expects 0 rather than -3: a sinking block must not weaken the jump, which keeps its full
// 18.
INSTANTIATE_TEST_SUITE_P(Player, RideTest,
                         ::testing::Values(RideCase{"Up", {0, 3}, 3}, RideCase{"Down", {0, -3}, 0},
                                           RideCase{"Sideways", {2, 0}, 0}, RideCase{"UpAndAcross", {-2, 1.5f}, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the block just left ----

class IgnoredColliderTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The settings are shared by all tests, so the old jump power is kept here and put back in
        // TearDown.
        saved = GameSettings::Player().jumpPower;
        // A slow, straight jump, so the ball clears the block a little each step.
        GameSettings::Player().jumpPower = {0, 6};
    }
    void TearDown() override {
        GameSettings::Player().jumpPower = saved;
        PlayerTest::TearDown();
    }
    Vec2 saved;
};

TEST_F(IgnoredColliderTest, TheLeftBlockIsPassedThroughUntilTheBallIsTwoTenthsClear) {
    BlockController& block = MakeBlock({0, -2}, {10, 1});
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
    Collider2D* blockCol = block.col.Get();
    ASSERT_NE(blockCol, nullptr);
    // The pair is already ignored during the ride, before any jump, so the ball does not hit the
    // block as its collider comes back on.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(p.Collider(), blockCol));
    // The block is 1 high, so its top lies half a unit above its centre.
    const float top = block.gameObject().Position().y + 0.5f;

    Tap(true);
    bool sawInside = false, sawReleased = false;
    for (int i = 0; i < 40 && !sawReleased; ++i) {
        // The check runs at the start of a step, on the pose of the last one.
        float gap = BallPos().y - PlayerController::kRadius - top;
        Frame();
        bool ignored = Physics2D::GetIgnoreCollision(p.Collider(), blockCol);
        // The limit is 0.2. Gaps from 0.19 to 0.21 are not judged, since float rounding could tip
        // them either way: 0.15 must still be ignored, 0.25 must be released.
        if (gap < 0.19f) {
            EXPECT_TRUE(ignored) << "gap " << gap;
            EXPECT_EQ(p.IgnoredColliderCount(), 1u);
            sawInside = true;
        } else if (gap > 0.21f) {
            EXPECT_FALSE(ignored) << "gap " << gap;
            EXPECT_EQ(p.IgnoredColliderCount(), 0u);
            sawReleased = !ignored;
        }
    }
    // Without these two checks the loop could pass having met only one side of the limit, or
    // neither.
    EXPECT_TRUE(sawInside);
    EXPECT_TRUE(sawReleased);
    // Falling back, it lands on the same block again.
    ASSERT_TRUE(LandWithin(120));
    EXPECT_EQ(p.ParentBlock(), &block);
}

// ---- walls ----

TEST_F(PlayerTest, LandingOnTheSideOfAWallBlocksJumpsIntoItAndTurnsTheBallWhite) {
    // The wall's right face is at -1.5 + 0.5 = -1, so a ball of radius 0.5 stops with its centre
    // at -0.5.
    Game::Wall& wall = MakeWall({-1.5f, 0}, {1, 20});
    PlayerController& p = SpawnBall({0, 0});
    // Starts from a colour other than white, so that the white seen later must come from the wall.
    p.animC->SetColor(Color::FromHex(0xff4080));
    p.Body()->SetVelocity({-8, 0});
    ASSERT_TRUE(LandWithin(60));
    EXPECT_EQ(p.LastWallTouched(), &wall);
    // -1 stands for left, the way into the wall.
    EXPECT_EQ(p.BlockedJumpDirection(), -1);
    EXPECT_EQ(p.JumpsRemaining(), 2);
    EXPECT_EQ(p.animC->GetColor(), Color::White());
    EXPECT_NEAR(BallPos().x, -1.f + 0.5f, 0.05f);
    Sounds();

    // A jump into the wall is refused: it plays its own sound, costs no jump and leaves the ball
    // attached.
    Key(Key::Left);
    Frame();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"CantJump"});
    EXPECT_EQ(p.JumpsRemaining(), 2);
    EXPECT_EQ(p.gameObject().Parent(), &wall.gameObject());

    Key(Key::Right);
    Frame();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Jump"});
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    // Leaving the wall lifts the block on the direction, so 0 means both ways are open again.
    EXPECT_EQ(p.BlockedJumpDirection(), 0);
}

struct OneUseWallCase {
    const char* name;
    bool disableOnJump;
};

class OneUseWallTest : public PlayerTest, public ::testing::WithParamInterface<OneUseWallCase> {};

TEST_P(OneUseWallTest, AOneUseWallVanishesWhenTheBallJumpsOffIt) {
    Game::Wall& wall = MakeWall({0, -2}, {6, 1}, GetParam().disableOnJump);
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
    EXPECT_EQ(p.gameObject().Parent(), &wall.gameObject());
    // Landing alone must not remove the wall; only the jump may.
    EXPECT_TRUE(wall.gameObject().ActiveSelf());
    Tap(true);
    Frame();
    EXPECT_EQ(wall.gameObject().ActiveSelf(), !GetParam().disableOnJump);
    // The ball itself flies on.
    EXPECT_TRUE(p.gameObject().ActiveInHierarchy());
    // The ball was the wall's child and would have gone inactive with it, so it has to be detached
    // when the wall is switched off.
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    // Slightly under the jump's 18, to leave room for one step of gravity.
    EXPECT_GT(BallVelocity().y, 17.f);
}

INSTANTIATE_TEST_SUITE_P(Player, OneUseWallTest,
                         ::testing::Values(OneUseWallCase{"OneUse", true}, OneUseWallCase{"Lasting", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- spikes ----

struct SpikeCase {
    const char* name;
    bool invulnerable;
    bool spikeImmune;
    bool dies;
};

class SpikeTest : public PlayerTest, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeTest, TheFlyingBallDiesOnSpikesUnlessProtected) {
    const auto& c = GetParam();
    MakeStatic<Game::SpikeController>({0, -2}, {6, 0.4f}, "Spikes");
    PlayerController& p = SpawnBall({0, 0});
    p.isInvulnerable = c.invulnerable;
    p.isSpikeImmune = c.spikeImmune;
    // Time enough to drop from 0 onto the spikes, whose top is at -1.8.
    Frames(60);
    EXPECT_EQ(p.PlayerDead(), c.dies);
    EXPECT_EQ(p.gameObject().Parent(), nullptr) << "spikes are never landed on";
    if (c.dies) {
        EXPECT_EQ(p.LastFailType(), "Spikes");
        EXPECT_TRUE(log->Contains("Player dead!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Player, SpikeTest,
                         ::testing::Values(SpikeCase{"Plain", false, false, true},
                                           SpikeCase{"Invulnerable", true, false, false},
                                           SpikeCase{"SpikeImmune", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The riding ball's own collider is off, so the bar can only touch the dummy, which has to pass
// the hit on.
TEST_F(PlayerTest, SpikesThatHitTheRidingBallKillItThroughTheDummy) {
    MakeBlock({0, -2}, {8, 1});
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));

    // A spike bar sweeping in from the side at ball height.
    GameObject& bar = world->CreateObject("SpikeBar");
    bar.SetPosition({3, BallPos().y});
    auto& rb = bar.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    bar.AddComponent<BoxCollider2D>().SetSize({0.4f, 2});
    bar.AddComponent<Game::SpikeController>();
    // The bar moves 0.05 a frame, up to 4.5 units in all. Its edge starts 3 - 0.2 - 0.5 = 2.3
    // units from the ball's, so they meet after about 46 frames.
    for (int i = 0; i < 90 && !p.PlayerDead(); ++i) {
        rb.MovePosition(rb.Position() + Vec2{-0.05f, 0});
        Frame();
    }
    EXPECT_TRUE(p.PlayerDead());
    EXPECT_EQ(p.LastFailType(), "Spikes");
}

// ---- collectibles ----

struct StarCase {
    const char* name;
    bool riding;
};

class StarPickupTest : public PlayerTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarPickupTest, AStarCountsWhetherTheBallFliesOrRides) {
    PlayerController& p = SpawnBall({0, 0});
    // Straight below the ball, which falls into it.
    Vec2 starAt{0, -2};
    if (GetParam().riding) {
        MakeBlock({0, -3}, {6, 1});
        ASSERT_TRUE(LandWithin(120));
        starAt = BallPos(); // it reaches the ball where the dummy stands in
    }
    auto* star = Templates::Instantiate<Game::CollectibleController>(Game::LevelTemplatePaths::StarCollectible, starAt);
    ASSERT_NE(star, nullptr);
    for (int i = 0; i < 60 && !star->IsFlying(); ++i) Frame();
    EXPECT_TRUE(star->IsFlying()) << "it flies to the ball once touched";
    EXPECT_EQ(Data::GameDataBase::PlayerData().starsCollectedInLevel, 1);
    // The star is already flying to the ball, so further contact in these frames must not count it
    // again.
    Frames(60);
    EXPECT_EQ(Data::GameDataBase::PlayerData().starsCollectedInLevel, 1) << "and counts once";
    // Picking up a star neither detaches a riding ball nor attaches a flying one.
    EXPECT_EQ(p.gameObject().Parent() != nullptr, GetParam().riding);
}

INSTANTIATE_TEST_SUITE_P(Player, StarPickupTest,
                         ::testing::Values(StarCase{"Flying", false}, StarCase{"Riding", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ASecondEndOfTheAttemptIsIgnored) {
    PlayerController& p = SpawnBall({0, 0});
    int fails = 0;
    PlayerController::StateChangedEvent.Add([&](PlayerController::State s) {
        if (s == PlayerController::State::Fail) ++fails;
    });
    // The first reason wins: the later "falling" changes neither the stored reason nor the number
    // of events and log lines.
    p.GameOver("Spikes");
    p.GameOver("falling");
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(p.LastFailType(), "Spikes");
    EXPECT_EQ(log->Count("Player dead!"), 1);
}

} // namespace
} // namespace Lumora::PlayerTests
