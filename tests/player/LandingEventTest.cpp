// The ball's landing event: one report per surface landed on, with the outcome
// already applied, and jumps counted only where the player jumps.
#include "PlayerTestSupport.h"

namespace Lumora::PlayerTests {
namespace {

using Game::BallLanding;
using Game::LandingOutcome;

// Every landing the ball reports, in order.
struct LandingLog {
    std::vector<BallLanding> seen;
    std::vector<bool> ridingWhenSeen;
    // The handler keeps this log and the ball by address, so both must live as long as landings
    // can be reported. The parent is read inside the call because a later look could not tell
    // whether the outcome was applied before or after the report.
    void Listen(PlayerController& p) {
        p.landed.Add([this, &p](const BallLanding& l) {
            seen.push_back(l);
            ridingWhenSeen.push_back(p.gameObject().Parent() != nullptr);
        });
    }
};

enum class Surface { Block, Wall, Spikes };

struct LandingCase {
    const char* name;
    Surface surface;
    LandingOutcome::Kind outcome;
    bool rides;
    bool dies;
};

class LandingEventTest : public PlayerTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingEventTest, EachSurfaceIsReportedOnceWithItsOutcomeAlreadyApplied) {
    const auto& c = GetParam();
    // Each surface is centred at -3 and is 1 high, so its top face is at -2.5, the height the
    // landing point is checked against.
    GameObject* surface = nullptr;
    switch (c.surface) {
    case Surface::Block: surface = &MakeBlock({0, -3}, {8, 1}).gameObject(); break;
    case Surface::Wall: surface = &MakeWall({0, -3}, {8, 1}).gameObject(); break;
    case Surface::Spikes: surface = &MakeStatic<Game::SpikeController>({0, -3}, {8, 1}, "Spikes").gameObject(); break;
    }
    PlayerController& p = SpawnBall({0, 0});
    LandingLog log;
    log.Listen(p);
    // Two seconds, well past the short fall, so that a second report for the same surface would be
    // counted too.
    Frames(120);

    ASSERT_EQ(log.seen.size(), 1u) << "one landing, reported once";
    const BallLanding& l = log.seen[0];
    EXPECT_EQ(l.outcome.kind, c.outcome);
    EXPECT_EQ(l.surface, surface);
    EXPECT_NEAR(l.normal.y, 1.f, 1e-3f) << "the normal points away from the surface";
    EXPECT_NEAR(l.point.y, -2.5f, 0.1f) << "on the top face";
    // SpawnBall gave the ball no parent, so a parent at that moment means a ride.
    EXPECT_EQ(log.ridingWhenSeen[0], c.rides) << "listeners see the outcome applied";
    EXPECT_EQ(p.PlayerDead(), c.dies);
}

INSTANTIATE_TEST_SUITE_P(Player, LandingEventTest,
                         ::testing::Values(LandingCase{"Block", Surface::Block, LandingOutcome::Kind::Ride, true, false},
                                           LandingCase{"Wall", Surface::Wall, LandingOutcome::Kind::Ride, true, false},
                                           LandingCase{"Spikes", Surface::Spikes, LandingOutcome::Kind::Kill, false,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, EveryTappedJumpCountsAndLeavingASurfaceOtherwiseDoesNot) {
    auto& pd = Data::GameDataBase::PlayerData();
    // Wide enough that two jumps to the right, at 7.2 sideways, still end on the block.
    MakeBlock({0, -3}, {40, 1});
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
    // SetUp resets the game data, so the count starts at zero, and the first landing must not have
    // raised it.
    ASSERT_EQ(pd.jumpCount(), 0);

    Tap(true);
    Frame();
    EXPECT_EQ(pd.jumpCount(), 1) << "the jump off the block";
    Tap(true);
    Frame();
    EXPECT_EQ(pd.jumpCount(), 2) << "the jump in the air";
    ASSERT_TRUE(LandWithin(300));

    // A bursting block drops its rider through the same call: that is no jump.
    p.ReleaseBlock();
    // The cleared parent shows that the ball really left the block, which is what gives the
    // unchanged count its meaning.
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    EXPECT_EQ(pd.jumpCount(), 2);
}

// A block whose kind launches: the bouncy block, from its record member.
Game::BlockData BouncyRecord(float speed) {
    // Goes through the level parser, so the launch comes from the bounceSpeed member just as a
    // level would give it.
    auto level = Game::ParseGameLevelData(
        R"({"blockData": [ {"bounceSpeed": )" + std::to_string(speed) + "} ]}", "bouncy");
    EXPECT_TRUE(level);
    // A failed parse is already recorded by the EXPECT; the default record keeps the test from
    // reading an empty result.
    return level ? level->blockData.at(0) : Game::BlockData{};
}

TEST_F(PlayerTest, ABouncyBlockLightsRestoresTheJumpsAndThrowsTheBallOffWithoutAJump) {
    auto& pd = Data::GameDataBase::PlayerData();
    constexpr float kSpeed = 24;
    BlockController& block = MakeBlock({0, -3}, {40, 1}, true, nullptr, BouncyRecord(kSpeed));
    PlayerController& p = SpawnBall({0, 0});
    LandingLog landings;
    landings.Listen(p);
    // Both jumps are spent on the way, so the 2 found after the landing must have come from it.
    Tap(true);
    Tap(true);
    Frame();
    ASSERT_EQ(p.JumpsRemaining(), 0);
    ASSERT_EQ(pd.jumpCount(), 2);
    // Drops the two jump sounds, leaving Land as the only sound expected below.
    Sounds();

    // Stops in the very frame of the landing, so the checks see the state it left before the ball
    // moves on.
    for (int i = 0; i < 300 && landings.seen.empty(); ++i) Frame();
    ASSERT_EQ(landings.seen.size(), 1u);
    const BallLanding& l = landings.seen[0];
    EXPECT_EQ(l.outcome.kind, LandingOutcome::Kind::Launch);
    EXPECT_EQ(l.surface, &block.gameObject());
    EXPECT_NEAR(Vec2::Distance(l.outcome.velocity, {0, kSpeed}), 0.f, 1e-3f) << "straight off the top face";
    EXPECT_FALSE(landings.ridingWhenSeen[0]) << "a launch is never ridden";

    EXPECT_TRUE(block.IsLit());
    EXPECT_EQ(p.LastTouchedBlock(), &block);
    // The block is remembered as touched but does not carry the ball: lighting it and getting the
    // jumps back do not depend on a ride.
    EXPECT_EQ(p.ParentBlock(), nullptr);
    EXPECT_EQ(p.JumpsRemaining(), 2) << "a landing gives the jumps back";
    EXPECT_EQ(pd.jumpCount(), 2) << "a launch is not a jump";
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Land"});
    // The ball goes on being moved by its own body, and the dummy stays off.
    EXPECT_TRUE(p.Body()->Simulated());
    EXPECT_TRUE(p.Body()->IsDynamic());
    EXPECT_FALSE(dummy->gameObject().ActiveSelf());
    EXPECT_NEAR(BallVelocity().x, 0.f, 0.01f) << "the sideways speed of the jump is gone";

    // It rises as high as the bounce speed says, comes back and is thrown again.
    const float launchY = BallPos().y;
    // GravityStep is the speed change of one 1/60 s step, so times 60 it is the acceleration per
    // second.
    const float g = std::fabs(GravityStep()) * 60.f;
    float apex = launchY;
    for (int i = 0; i < 300 && landings.seen.size() < 2; ++i) {
        Frame();
        apex = std::max(apex, BallPos().y);
    }
    // A throw at speed v rises v squared over 2g, here 576 / (2g). The 0.4 allowed is what the
    // ball travels in one frame at 24 units per second.
    EXPECT_NEAR(apex - launchY, kSpeed * kSpeed / (2 * g), 0.4f);
    ASSERT_EQ(landings.seen.size(), 2u);
    EXPECT_EQ(landings.seen[1].outcome.kind, LandingOutcome::Kind::Launch);
    EXPECT_FALSE(p.PlayerDead());

    // A tap on the way up jumps as from any landing.
    Frames(5);
    Tap(false);
    Frame();
    // Two taps before the first landing plus this one make 3; the two launches in between added
    // nothing. One of the two restored jumps is now used.
    EXPECT_EQ(pd.jumpCount(), 3);
    EXPECT_EQ(p.JumpsRemaining(), 1);
    EXPECT_NEAR(BallVelocity().x, -7.2f, 1e-3f);
}

} // namespace
} // namespace Lumora::PlayerTests
