// Taps and keys into jumps: the jump count, sounds, velocity, the no-jumps
// message, what input is ignored, and the gravity rule.
#include <functional>

#include "PlayerTestSupport.h"
#include "game/shared/GameSettings.h"

namespace Lumora::PlayerTests {
namespace {

using Data::GameSettings;

// ---- jump count and sounds ----

struct JumpSequenceCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int jumpsAmmount;
    std::vector<std::string> sounds; // one per tap; "" = no sound and no jump
};

class JumpSequenceTest : public PlayerTest, public ::testing::WithParamInterface<JumpSequenceCase> {};

// Two frames pass for each tap, one inside Tap and one in the loop, so a tap without a jump is
// expected to show two steps of gravity. With TwoJumps the three taps give Jump, JumpTwice and
// then silence with the message.
TEST_P(JumpSequenceTest, EachTapPlaysItsSoundUntilNoJumpIsLeft) {
    const auto& c = GetParam();
    PlayerController& p = SpawnBall({0, 0}, nullptr, false);
    // The count is set while the ball still waits for its entrance, which is why SpawnBall is told
    // not to let it in.
    p.jumpsAmmount = c.jumpsAmmount;
    p.PlayPortalAnimation();
    // Throws away what spawning and the entrance asked for, so the first tap's list holds only its
    // own sounds.
    Sounds();

    for (size_t i = 0; i < c.sounds.size(); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        // An empty sound alone does not mean no jump: OneJumpHasNoSoundTable jumps silently on its
        // first tap, with one jump left, and only its second tap finds none. This has to be read
        // before the tap uses the jump up.
        bool expectJump = !c.sounds[i].empty() || p.JumpsRemaining() > 0;
        float vyBefore = BallVelocity().y;
        Tap(true);
        Frame(); // the jump is applied in the next physics step
        std::vector<std::string> heard = Sounds();
        if (c.sounds[i].empty())
            EXPECT_TRUE(heard.empty()) << heard.front();
        else
            EXPECT_EQ(heard, std::vector<std::string>{c.sounds[i]});
        if (expectJump) {
            EXPECT_NEAR(BallVelocity().x, 7.2f, 1e-4f);
            // A jump replaces the speed instead of adding to it: the second tap gives 18 again,
            // with one gravity step on top, whatever speed the ball had before.
            EXPECT_NEAR(BallVelocity().y, 18.f + GravityStep(), 1e-3f);
        } else {
            // Nothing changes but the message.
            EXPECT_NEAR(BallVelocity().y, vyBefore + 2 * GravityStep(), 1e-3f);
            EXPECT_EQ(p.JumpsRemaining(), 0);
            GameObject* msg = p.jumpMaxText.Get();
            ASSERT_NE(msg, nullptr);
            EXPECT_TRUE(msg->ActiveSelf());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Player, JumpSequenceTest,
    ::testing::Values(JumpSequenceCase{"TwoJumps", 2, {"Jump", "JumpTwice", ""}},
                      JumpSequenceCase{"ThreeJumps", 3, {"Jump", "JumpTwice", "SpringShoes", ""}},
                      JumpSequenceCase{"OneJumpHasNoSoundTable", 1, {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two taps spend both jumps and the third only brings up the message, whose place is compared
// straight after that tap's own frame.
TEST_F(PlayerTest, NoJumpsMessageAppearsAboveTheBallAndGoesAtTheNextContact) {
    PlayerController& p = SpawnBall({0, 0});
    // The top face is at -7.5 and the block is 60 wide, so the ball can make two jumps to the
    // right and still come down on it.
    MakeBlock({0, -8}, {60, 1});
    Tap(true);
    Tap(true);
    Frame();
    ASSERT_EQ(p.JumpsRemaining(), 0);
    Tap(true);
    GameObject* msg = p.jumpMaxText.Get();
    ASSERT_TRUE(msg && msg->ActiveSelf());
    EXPECT_NEAR(msg->Position().x, BallPos().x, 1e-4f);
    EXPECT_NEAR(msg->Position().y, BallPos().y + 2.5f, 1e-4f);
    ASSERT_TRUE(LandWithin(300));
    EXPECT_FALSE(msg->ActiveSelf());
    // The contact that hides the message also gives back both jumps.
    EXPECT_EQ(p.JumpsRemaining(), 2);
}

// ---- which input is taken ----

struct InputCase {
    const char* name;
    std::function<void(PlayerTest&, PlayerController&)> act;
    // The sign is the side the ball jumps to: +1 expects 7.2 sideways, -1 expects -7.2.
    int expectedDirection; // 0: no jump
};

class PlayerInputTest : public PlayerTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PlayerInputTest, OnlyPlayableInputJumps) {
    const auto& c = GetParam();
    PlayerController& p = SpawnBall({0, 0});
    int before = p.JumpsRemaining();
    c.act(*this, p);
    Frame();
    if (c.expectedDirection == 0) {
        EXPECT_EQ(p.JumpsRemaining(), before);
        // There is no surface under the ball, so without a jump it must already be falling.
        EXPECT_LT(BallVelocity().y, 0.f);
    } else {
        EXPECT_EQ(p.JumpsRemaining(), before - 1);
        EXPECT_NEAR(BallVelocity().x, 7.2f * static_cast<float>(c.expectedDirection), 1e-4f);
        // Looser than 18 because gravity has already acted on the jump by the time it is read.
        EXPECT_GT(BallVelocity().y, 17.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerInputTest,
    ::testing::Values(
        InputCase{"RightHalf", [](PlayerTest& t, PlayerController&) { t.Tap(true); }, +1},
        InputCase{"LeftHalf", [](PlayerTest& t, PlayerController&) { t.Tap(false); }, -1},
        InputCase{"TapOverInterface",
                  [](PlayerTest& t, PlayerController&) {
                      // Claims every screen point for the interface. The fixture's SetUp clears
                      // the query, so later tests do not inherit it.
                      Input::SetPointerOverUIQuery([](Vec2) { return true; });
                      t.Tap(true);
                  },
                  0},
        InputCase{"RightArrow", [](PlayerTest& t, PlayerController&) { t.Key(Key::Right); }, +1},
        InputCase{"TapBeatsArrowInTheSameFrame",
                  [](PlayerTest& t, PlayerController&) {
                      // A tap and a key in the same frame: the tap wins.
                      Input::InjectKeyDown(Key::Left);
                      // Tap runs the frame while the key is still down, so both arrive in one
                      // tick.
                      t.Tap(true);
                      Input::InjectKeyUp(Key::Left);
                  },
                  +1},
        InputCase{"BeforeTheEntrance",
                  [](PlayerTest& t, PlayerController& p) {
                      // SpawnBall has already let the ball in, so the flag is taken back by hand.
                      p.canInteract = false;
                      t.Tap(true);
                  },
                  0},
        InputCase{"AfterAWin",
                  [](PlayerTest& t, PlayerController&) {
                      // The win is kept outside the world; the fixture resets it in SetUp and
                      // TearDown.
                      Game::WinConditionChecker::Win();
                      t.Tap(true);
                  },
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, TapsInTheFirstTenthOfASecondAreIgnored) {
    // Built by hand because SpawnBall runs frames until 0.12 s and would skip the time under test.
    // The first tap here falls in the second frame, at about 0.03 s.
    auto* p = Templates::Instantiate<PlayerController>(Game::kPlayerTemplatePath, {0, 0});
    ASSERT_NE(p, nullptr);
    ball = p;
    Frame();
    p->PlayPortalAnimation();
    Tap(true);
    Frame();
    EXPECT_EQ(p->JumpsRemaining(), 2);
    while (world->timeSinceLevelLoad() < 0.1) Frame();
    Tap(true);
    Frame();
    EXPECT_EQ(p->JumpsRemaining(), 1);
}

// ---- gravity ----

struct GravityCase {
    const char* name;
    bool reduceWhenHolding;
    float expectedWhileHeld; // < 0: the marker value stays
};

class GravityTest : public PlayerTest, public ::testing::WithParamInterface<GravityCase> {
protected:
    void TearDown() override {
        // The settings outlive the test, so a flag left on would change the gravity in later
        // tests.
        GameSettings::Player().reduceGravityWhenHoldingJump = false;
        PlayerTest::TearDown();
    }
};

TEST_P(GravityTest, HoldingWhileRisingFollowsTheSettingAndReleaseRestoresOneAndAHalf) {
    const auto& c = GetParam();
    GameSettings::Player().reduceGravityWhenHoldingJump = c.reduceWhenHolding;
    PlayerController& p = SpawnBall({0, 0});
    Frame();
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), 2.5f * 1.5f);
    Tap(true);
    Frame();
    ASSERT_GT(BallVelocity().y, 0.f);

    // 7 is neither the normal 3.75 nor the reduced 1.25, so the scale read afterwards tells
    // whether one was written while the pointer was held.
    constexpr float kMarker = 7.f;
    p.Body()->SetGravityScale(kMarker);
    // Down with no matching up, so the pointer stays held through both frames.
    Input::InjectPointerDown({900, 800});
    Frame();
    Frame();
    // The case is about holding while rising; if the ball had begun to fall, the next check would
    // test something else.
    ASSERT_GT(BallVelocity().y, 0.f);
    float expected = c.expectedWhileHeld < 0 ? kMarker : c.expectedWhileHeld;
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), expected);

    Input::InjectPointerUp({900, 800});
    Frame();
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), 2.5f * 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Player, GravityTest,
                         ::testing::Values(GravityCase{"KeepsPreviousScale", false, -1},
                                           GravityCase{"Reduced", true, 2.5f * 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- state event ----

TEST_F(PlayerTest, EveryStateChangeIsAnnouncedEvenWithoutAChange) {
    PlayerController& p = SpawnBall({0, 0});
    std::vector<PlayerController::State> seen;
    // Added after the spawn, so states announced during the setup are not in the list. The event
    // is static and the handler refers to a local list, so it must be removed before the test
    // ends.
    int id = PlayerController::StateChangedEvent.Add([&](PlayerController::State s) { seen.push_back(s); });
    p.ChangeState(PlayerController::State::Normal);
    p.ChangeState(PlayerController::State::Normal);
    p.ChangeState(PlayerController::State::Win);
    PlayerController::StateChangedEvent.Remove(id);
    // Comes after the removal, so it must not appear: the list stays at three.
    p.ChangeState(PlayerController::State::Normal);
    using S = PlayerController::State;
    EXPECT_EQ(seen, (std::vector<S>{S::Normal, S::Normal, S::Win}));
}

} // namespace
} // namespace Lumora::PlayerTests
