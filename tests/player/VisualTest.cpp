// The ball's visual child: how it turns to the surface it lands on and back,
// the landing values it feeds its state machine, and the look-ahead distance.
#include "PlayerTestSupport.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "game/player/BallArt.h"

namespace Lumora::PlayerTests {
namespace {

// Each pass builds its own ball, because a visual style once switched on would hide whether the
// picture was missing before. The pointer to member lets one loop reach a different outfit list
// for each style: style 3 has visualStyleObjects12, not a mix of the first two lists.
TEST_F(PlayerTest, ABoosterOutfitGetsItsPictureWhenItFirstShows) {
    struct Case {
        int style;
        std::vector<Handle<GameObject>> PlayerController::*objects;
    };
    for (Case c : {Case{1, &PlayerController::visualStyleObjects1}, Case{2, &PlayerController::visualStyleObjects2},
                   Case{3, &PlayerController::visualStyleObjects12}}) {
        SCOPED_TRACE(c.style);
        PlayerController& p = SpawnBall({0, 0});
        ASSERT_EQ((p.*c.objects).size(), 1u);
        GameObject* outfit = (p.*c.objects)[0].Get();
        ASSERT_NE(outfit, nullptr);
        auto* sr = outfit->GetComponent<SpriteRenderer>();
        ASSERT_NE(sr, nullptr);
        EXPECT_FALSE(outfit->ActiveSelf());
        // The sprite renderer exists from the start but has no sprite until the style is
        // activated, so code that reads sprite->texture must expect null on a hidden outfit.
        EXPECT_EQ(sr->sprite, nullptr) << "not painted while hidden";
        p.ActivateVisualStyle(c.style);
        EXPECT_TRUE(outfit->ActiveInHierarchy());
        ASSERT_NE(sr->sprite, nullptr);
        EXPECT_EQ(sr->sprite->texture, Game::BallArt::Outfit(c.style));
        Destroy(&p.gameObject());
        Frame();
    }
}

// The wall is 1 wide and centred at x = -1.5, so its right face is at x = -1 and a ball sent left
// at 8 units per second soon meets it.
TEST_F(PlayerTest, AWallOnTheLeftTurnsTheFigureAtOnceAndItTurnsBackAfterTheJump) {
    MakeWall({-1.5f, 0}, {1, 20});
    PlayerController& p = SpawnBall({0, 0});
    p.Body()->SetVelocity({-8, 0});
    ASSERT_TRUE(LandWithin(60));
    GameObject& figure = p.animC->gameObject();
    EXPECT_NEAR(figure.LocalRotation(), -90.f, 1e-3f);
    EXPECT_TRUE(p.animC->StandingOnWall());
    Frames(10);
    EXPECT_NEAR(figure.LocalRotation(), -90.f, 1e-3f) << "it stays turned while it stands";

    Key(Key::Right); // the jump is applied in the next step, and the turn starts then
    float before = figure.LocalRotation();
    Frame();
    // One step of 1/60 s at 360 degrees per second turns the figure 6 degrees. From -90 to 0 takes
    // 15 such steps: this one and the 14 that follow.
    EXPECT_NEAR(figure.LocalRotation() - before, 6.f, 1e-3f) << "360 degrees per second";
    Frames(14);
    EXPECT_NEAR(figure.LocalRotation(), 0.f, 1e-3f);
    EXPECT_FALSE(p.animC->StandingOnWall());
}

// Only differences over a measured half second are compared, so the values left by the landing
// itself do not matter. A gain of 35 in 0.5 s is 70 per second, and a loss of 15 is 30 per second.
TEST_F(PlayerTest, WhileLandedTheLandForcesRunAtTheirRates) {
    MakeBlock({0, -2}, {10, 1});
    PlayerController& p = SpawnBall({0, 0});
    ASSERT_TRUE(LandWithin(120));
    Animator* anim = p.animC->anim.Get();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->GetBool("Land"));
    Frame();
    float force = p.animC->landForce, side = p.animC->landForceSide;
    Advance(0.5);
    EXPECT_NEAR(p.animC->landForce - force, 35.f, 1e-2f);
    EXPECT_NEAR(p.animC->landForceSide - side, -15.f, 1e-2f);
    // The animator must hold the same number as the field, since its parameter is a copy that has
    // to be fed again as the field runs on.
    EXPECT_NEAR(anim->GetFloat("LandForce"), p.animC->landForce, 1e-4f);

    Tap(true);
    Frame();
    Frame();
    EXPECT_FALSE(anim->GetBool("Land"));
    // In flight they follow the velocity again.
    EXPECT_NEAR(p.animC->landForce, BallVelocity().y, 1.f);
    EXPECT_NEAR(p.animC->landForceSide, 7.2f, 1e-3f);
}

struct BraceCase {
    const char* name;
    float floorY; // below the ball; NaN: nothing there
    bool expectHit;
};

class BraceTest : public PlayerTest, public ::testing::WithParamInterface<BraceCase> {};

TEST_P(BraceTest, BraceIsTheLookAheadDistanceOrFive) {
    const auto& c = GetParam();
    // NaN is unequal even to itself, so the missing floor can only be told by isnan, not by
    // comparing.
    if (!std::isnan(c.floorY)) MakeBlock({0, c.floorY}, {10, 1});
    PlayerController& p = SpawnBall({0, 0});
    p.Body()->SetVelocity({0, -20});
    Frame();
    Animator* anim = p.animC->anim.Get();
    ASSERT_NE(anim, nullptr);
    float brace = anim->GetFloat("Brace");
    if (c.expectHit) {
        // The block is 1 high, so its top is half a unit above its centre: a floor at -3.5 has its
        // top at -3. After one step at about 20 units per second the ball is near -0.33, which
        // leaves about 2.67.
        float expected = BallPos().y - (c.floorY + 0.5f);
        EXPECT_NEAR(brace, expected, 0.05f);
    } else {
        // Five is a fixed fallback, not a measured distance, so it is compared exactly. The floor
        // at -30 gives the same 5 as no floor at all.
        EXPECT_EQ(brace, 5.f);
    }
}

// The last argument names each case after its name field. GoogleTest allows only letters, digits
// and underscores there, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Player, BraceTest,
                         ::testing::Values(BraceCase{"NothingAhead", std::nanf(""), false},
                                           BraceCase{"FloorWithinReach", -3.5f, true},
                                           BraceCase{"FloorOutOfReach", -30.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last argument of SpawnBall leaves the ball waiting in its portal, with a kinematic body that
// gravity does not move until PlayPortalAnimation releases it.
TEST_F(PlayerTest, TheEntranceShowsTheBallAndHidesThePortal) {
    PlayerController& p = SpawnBall({0, 0}, nullptr, false);
    EXPECT_FALSE(p.animC->gameObject().ActiveSelf());
    EXPECT_TRUE(p.portal->ActiveSelf());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_EQ(p.camFocus->gameObject().Parent(), nullptr) << "the framing object lives beside the ball";
    Vec2 at = BallPos();
    Frames(10);
    EXPECT_EQ(BallPos(), at) << "it waits in its portal";

    // A colour other than white is set first, so the later check for white proves that the
    // entrance resets it.
    p.animC->SetColor(Color::FromHex(0x30ff90));
    p.PlayPortalAnimation();
    EXPECT_TRUE(p.animC->gameObject().ActiveSelf());
    EXPECT_FALSE(p.portal->ActiveSelf());
    EXPECT_TRUE(p.canInteract);
    EXPECT_FALSE(p.camFocus->zoomOut);
    EXPECT_EQ(p.animC->GetColor(), Color::White());
    Frames(10);
    EXPECT_LT(BallPos().y, at.y) << "and then falls";
    // The framing object follows the ball after every frame.
    EXPECT_EQ(p.camFocus->gameObject().Position(), BallPos());
}

} // namespace
} // namespace Lumora::PlayerTests
