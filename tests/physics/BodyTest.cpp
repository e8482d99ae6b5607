// Bodies: resting, sweeping kinematic moves, mass, simulated flag, interpolation.
#include "PhysicsTestSupport.h"

#include <cmath>

namespace PhysicsTests {
namespace {

// Drops, carries, pushes and spins bodies in a small world, then checks poses, velocities and
// contact records after a fixed number of steps. Mover components drive the kinematic bodies and
// ContactLog components record collisions. The expected distances depend on the step count, with
// 60 steps making one second. Structs such as this one hold a case name and the values that vary,
// so one test body covers several kinds of ground or directions of travel.
struct GroundCase {
    const char* name;
    bool bodyless;
    RigidbodyType2D type;
};

class BallOnGround : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(BallOnGround, DroppedBallComesToRestOnTopAndReportsOneLanding) {
    const GroundCase& gc = GetParam();
    // Centred at -0.5 and 1 high, the ground has its top at y = 0, so a ball of radius 0.5 rests
    // with its centre at 0.5.
    auto& ground = MakeBox("ground", {0, -0.5f}, {6, 1}, gc.type, gc.bodyless);
    auto& groundLog = ground.AddComponent<ContactLog>();
    auto& ball = MakeBall("ball", {0.3f, 3});
    auto& ballLog = ball.AddComponent<ContactLog>();
    auto* rb = ball.GetComponent<Rigidbody2D>();

    Step(240);

    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.Position().x, 0.3f, 0.01f);
    EXPECT_LT(rb->Velocity().Length(), 0.05f);
    EXPECT_NEAR(ground.Position().y, -0.5f, 1e-6f); // the ground does not move
    // One enter and no exit means the contact held from the landing on; a bounce would have added
    // to both counts. The assertion stops the test here because the first contact is read below.
    ASSERT_EQ(ballLog.enters, 1);
    EXPECT_EQ(ballLog.exits, 0);
    ASSERT_EQ(groundLog.enters, 1);

    // In the ball's record, collider, rigidbody and gameObject belong to the ground, while the
    // fields starting with "other" belong to the ball itself. The ball moves down and the normal
    // points up, so the positive dot product at the end means relativeVelocity is the ground's
    // velocity minus the ball's.
    const Collision2D& hit = ballLog.firstEnter;
    EXPECT_EQ(hit.collider, ground.GetComponent<BoxCollider2D>());
    EXPECT_EQ(hit.otherCollider, ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(hit.otherRigidbody, rb);
    // Compared with whatever the ground object holds, so the case without a body needs no branch
    // of its own.
    EXPECT_EQ(hit.rigidbody, ground.GetComponent<Rigidbody2D>());
    EXPECT_EQ(hit.gameObject, &ground);
    ASSERT_GE(hit.contactCount, 1);
    // Seen from the ball the normal points away from the ground, and the ground sees it reversed.
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.f, 1e-4f);
    EXPECT_NEAR(groundLog.firstEnter.contacts[0].normal.y, -1.f, 1e-4f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.f, 0.05f);
    EXPECT_NEAR(hit.contacts[0].point.x, 0.3f, 0.05f);
    // It was falling onto the ground: approaching along the normal.
    EXPECT_GT(Vec2::Dot(hit.relativeVelocity, hit.Normal()), 5.f);
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Grounds, BallOnGround,
                         ::testing::Values(GroundCase{"StaticCollider", true, RigidbodyType2D::Static},
                                           GroundCase{"StaticBody", false, RigidbodyType2D::Static},
                                           GroundCase{"KinematicBody", false, RigidbodyType2D::Kinematic}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CarryCase {
    const char* name;
    Vec2 velocity;
};

class KinematicCarry : public PhysicsTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(KinematicCarry, SweptPlatformCarriesTheBallRestingOnIt) {
    auto& platform = MakeBox("platform", {0, 0}, {4, 0.5f}, RigidbodyType2D::Kinematic, false);
    platform.AddComponent<Mover>().velocity = GetParam().velocity;
    // The platform's top is at 0.25 and the ball's radius is 0.5, so it rests at 0.75; starting at
    // 0.76 leaves a gap of 0.01 to settle.
    auto& ball = MakeBall("ball", {0, 0.76f});
    // A free ball would roll on the moving floor; carrying is a matter of friction.
    ball.GetComponent<Rigidbody2D>()->SetFreezeRotation(true);
    ball.GetComponent<CircleCollider2D>()->SetMaterial({0.8f, 0.f});
    platform.GetComponent<BoxCollider2D>()->SetMaterial({0.8f, 0.f});
    Step(30); // settle and get going
    // Start positions are taken after settling, so neither the small drop nor the first slip
    // counts as carrying.
    Vec2 ballStart = ball.Position(), platStart = platform.Position();

    Step(90);

    Vec2 moved = platform.Position() - platStart;
    // 90 steps are 1.5 seconds: the sideways case at speed 2 has to cover 3 units, the diagonal
    // one about 2.12.
    EXPECT_NEAR(moved.Length(), GetParam().velocity.Length() * 1.5f, 0.02f); // the sweep reaches its targets
    Vec2 carried = ball.Position() - ballStart;
    // Sideways motion reaches the ball through friction and may slip a little, so its margin is
    // wider than the vertical one, where the platform pushes directly.
    EXPECT_NEAR(carried.x, moved.x, 0.1f);
    EXPECT_NEAR(carried.y, moved.y, 0.05f);
    // Still on top of the platform.
    EXPECT_NEAR(ball.Position().y - platform.Position().y, 0.75f, 0.03f);
    // The platform's own velocity is back to zero once each sweep is done.
    EXPECT_LT(platform.GetComponent<Rigidbody2D>()->Velocity().Length(), 1e-6f);
}

// Sideways relies on friction, up on the contact itself, and diagonal on both together.
INSTANTIATE_TEST_SUITE_P(Directions, KinematicCarry,
                         ::testing::Values(CarryCase{"Sideways", {2, 0}}, CarryCase{"Up", {0, 1.5f}},
                                           CarryCase{"Diagonal", {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SweptKinematicBoxPushesABallInItsWay) {
    MakeBox("ground", {0, -0.5f}, {40, 1});
    auto& pusher = MakeBox("pusher", {-3, 0.5f}, {1, 1}, RigidbodyType2D::Kinematic, false);
    pusher.AddComponent<Mover>().velocity = {3, 0};
    auto& ball = MakeBall("ball", {0, 0.5f});
    // In two seconds the pusher goes from x = -3 to 3. Its half width and the ball's radius add up
    // to 1, so a gap between centres above 0.9 allows for slight overlap but not for passing
    // through.
    Step(120);
    // The pusher went 6 units; the ball stays ahead of it and never passes through.
    EXPECT_GT(ball.Position().x, pusher.Position().x + 0.9f);
    EXPECT_GT(ball.Position().x, 2.5f);
}

TEST_F(PhysicsTest, MassDecidesTheVelocityAnImpulseGives) {
    // Without gravity the impulse is the one source of velocity, and no ground is needed.
    world.System<PhysicsWorld>().SetGravity({0, 0});
    for (float mass : {0.5f, 1.f, 4.f}) {
        // Balls from earlier rounds stay in the world, so the start positions 5, 10 and 40 keep
        // them apart.
        auto& ball = MakeBall("ball", {mass * 10, 0});
        auto* rb = ball.GetComponent<Rigidbody2D>();
        rb->SetMass(mass);
        Step(1); // shapes attach at the first step; the mass must survive that
        EXPECT_FLOAT_EQ(rb->Mass(), mass);
        rb->AddForce({2, 0}, ForceMode2D::Impulse);
        // An impulse of 2 gives speeds of 4, 2 and 0.5 for masses 0.5, 1 and 4.
        EXPECT_NEAR(rb->Velocity().x, 2 / mass, 1e-4f) << "mass " << mass;
    }
}

TEST_F(PhysicsTest, TriggerChildDoesNotShiftTheBodysCentreOfMass) {
    auto& ball = MakeBall("ball", {0, 5});
    auto& area = world.CreateObject("area", &ball);
    // The child has no body of its own, so its collider counts towards the ball's body. Weighted
    // by area, a solid circle of radius 2 placed 3 units away would pull the centre to about x =
    // 2.8.
    area.SetLocalPosition({3, 0});
    auto& trigger = area.AddComponent<CircleCollider2D>();
    trigger.SetRadius(2);
    trigger.SetTrigger(true);
    Step(1);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(rb->Mass(), 1.f);
    trigger.SetTrigger(false); // solid now: the centre moves towards it
    Step(1);
    EXPECT_GT(rb->WorldCenterOfMass().x, 2.f);
}

TEST_F(PhysicsTest, TemplateValuesSetBeforeWakingAreKept) {
    // Components added between the two construction calls get their values before they wake, and
    // the body has to take them over when it does.
    world.BeginConstruction();
    auto& go = world.CreateObject("ball");
    go.SetPosition({0, 10});
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetMass(3);
    rb.SetGravityScale(0);
    // Over 60 steps this drag leaves about 0.61 of the starting speed of 1.
    rb.SetLinearDrag(0.5f);
    rb.SetVelocity({1, 0});
    go.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    world.EndConstruction();
    Step(60);
    EXPECT_FLOAT_EQ(rb.Mass(), 3);
    EXPECT_NEAR(go.Position().y, 10, 1e-5f); // no gravity
    // Drag slowed it: v = 1 / (1 + h c)^60 for Box2D's damping.
    EXPECT_NEAR(rb.Velocity().x, std::pow(1.f / (1.f + kDt * 0.5f), 60.f), 1e-3f);
}

TEST_F(PhysicsTest, GravityScaleAndFallTogether) {
    auto& a = MakeBall("a", {0, 0});
    auto& b = MakeBall("b", {5, 0});
    b.GetComponent<Rigidbody2D>()->SetGravityScale(2.5f);
    Step(30);
    float fa = -a.Position().y, fb = -b.Position().y;
    // Makes sure there was a real fall before its distance is used as a divisor.
    EXPECT_GT(fa, 0.5f);
    // Both balls fall for the same number of steps from rest, so the distances have the same ratio
    // as the gravity scales, whatever the strength of gravity.
    EXPECT_NEAR(fb / fa, 2.5f, 0.01f);
}

TEST_F(PhysicsTest, NonSimulatedBodyLeavesTheSimulationWithItsColliders) {
    MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 2});
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->SetSimulated(false);
    Step(60);
    EXPECT_FLOAT_EQ(ball.Position().y, 2.f); // no gravity while off
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), nullptr); // and not found by queries
    EXPECT_FALSE(ball.GetComponent<CircleCollider2D>()->OverlapPoint({0, 2}));
    rb->SetSimulated(true);
    // No step runs between switching the body on and this query, so its collider has to be back at
    // once.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), ball.GetComponent<CircleCollider2D>());
    Step(120);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, InterpolatedPoseBlendsTheLastTwoSteps) {
    auto& ball = MakeBall("ball", {0, 10});
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->interpolate = true;
    Step(10);
    Vec2 before = ball.Position();
    Step(1);
    Vec2 after = ball.Position();
    // The two poses must differ, or the blend checks below would pass without any blending.
    ASSERT_LT(after.y, before.y);
    EXPECT_NEAR(rb->InterpolatedPosition(0).y, before.y, 1e-5f);
    EXPECT_NEAR(rb->InterpolatedPosition(1).y, after.y, 1e-5f);
    EXPECT_NEAR(rb->InterpolatedPosition(0.5f).y, (before.y + after.y) / 2, 1e-5f);
    rb->interpolate = false;
    // With interpolation off, even a blend factor of 0 gives the latest pose.
    EXPECT_NEAR(rb->InterpolatedPosition(0).y, after.y, 1e-5f);
}

TEST_F(PhysicsTest, KinematicRotationSweepTurnsTheBody) {
    auto& spinner = MakeBox("spinner", {0, 0}, {2, 0.2f}, RigidbodyType2D::Kinematic, false);
    spinner.AddComponent<Mover>().spin = 90;
    Step(60);
    // A spin of 90 degrees per second over 60 steps makes a quarter turn.
    EXPECT_NEAR(spinner.Rotation(), 90.f, 0.5f);
    // The sweep's angular velocity must be gone after the step, although the body has just been
    // turned.
    EXPECT_NEAR(spinner.GetComponent<Rigidbody2D>()->AngularVelocity(), 0.f, 1e-4f);
}

} // namespace
} // namespace PhysicsTests
