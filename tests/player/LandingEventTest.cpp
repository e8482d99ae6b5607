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
    GameObject* surface = nullptr;
    switch (c.surface) {
    case Surface::Block: surface = &MakeBlock({0, -3}, {8, 1}).gameObject(); break;
    case Surface::Wall: surface = &MakeWall({0, -3}, {8, 1}).gameObject(); break;
    case Surface::Spikes: surface = &MakeStatic<Game::SpikeController>({0, -3}, {8, 1}, "Spikes").gameObject(); break;
    }
    PlayerController& p = SpawnBall({0, 0});
    LandingLog log;
    log.Listen(p);
    Frames(120);

    ASSERT_EQ(log.seen.size(), 1u) << "one landing, reported once";
    const BallLanding& l = log.seen[0];
    EXPECT_EQ(l.outcome.kind, c.outcome);
    EXPECT_EQ(l.surface, surface);
    EXPECT_NEAR(l.normal.y, 1.f, 1e-3f) << "the normal points away from the surface";
    EXPECT_NEAR(l.point.y, -2.5f, 0.1f) << "on the top face";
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
    MakeBlock({0, -3}, {40, 1});
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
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
    EXPECT_EQ(p.gameObject().Parent(), nullptr);
    EXPECT_EQ(pd.jumpCount(), 2);
}

} // namespace
} // namespace Lumora::PlayerTests
