// Transforms and bodies in step: code moves, riding by parenting, activation,
// scale and re-parenting.
#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

TEST_F(PhysicsTest, RidingBodyFollowsItsMovingParentAndResumesWhereItWasLeft) {
    auto& platform = MakeBox("platform", {0, 0}, {3, 0.5f}, RigidbodyType2D::Kinematic, false);
    auto& move = platform.AddComponent<Mover>();
    move.velocity = {1, 0.5f};
    move.spin = 20;
    auto& ball = MakeBall("ball", {0.5f, 0.75f});
    auto* rb = ball.GetComponent<Rigidbody2D>();
    Step(1);

    // Ride: body off, child of the platform.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetSimulated(false);
    ball.SetParent(&platform);
    Vec2 local = ball.LocalPosition();
    auto& log = ball.AddComponent<ContactLog>();
    Step(60);

    // The pose comes from the hierarchy: the platform moved and turned, the ball with it.
    Vec2 expected = platform.TransformPoint(local);
    EXPECT_NEAR(ball.Position().x, expected.x, 1e-4f);
    EXPECT_NEAR(ball.Position().y, expected.y, 1e-4f);
    EXPECT_NEAR(platform.Position().x, 1.f, 0.02f);
    EXPECT_NEAR(platform.Rotation(), 20.f, 0.5f);
    EXPECT_NEAR(rb->Position().x, expected.x, 1e-4f);
    EXPECT_EQ(log.enters, 0); // out of the simulation: no contact with its ride

    // Jump off: detached, simulated and dynamic again, with a velocity.
    Vec2 leftAt = ball.Position();
    ball.SetParent(nullptr);
    rb->SetSimulated(true);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetVelocity({3, 8});
    Step(1);
    EXPECT_NEAR(ball.Position().x, leftAt.x + 3 * kDt, 1e-3f);
    EXPECT_NEAR(ball.Position().y, leftAt.y + (8 - 9.81f * kDt) * kDt, 1e-3f);
    EXPECT_NEAR(rb->Velocity().x, 3.f, 1e-4f);
    Step(10);
    EXPECT_GT(ball.Position().y, leftAt.y + 0.5f); // flying, not stuck where the ride began
}

TEST_F(PhysicsTest, BodyUnderAnInactiveParentLeavesAndComesBackWithItsVelocity) {
    world.System<PhysicsWorld>().SetGravity({0, 0});
    auto& holder = world.CreateObject("holder");
    auto& ball = MakeBall("ball", {0, 0});
    ball.SetParent(&holder);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->SetVelocity({2, 0});
    Step(30);
    Vec2 p = ball.Position();
    holder.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr);
    Step(30);
    EXPECT_EQ(ball.Position(), p); // nothing moves it while it is inactive
    holder.SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint(p), ball.GetComponent<Collider2D>());
    Step(30);
    EXPECT_NEAR(ball.Position().x, p.x + 1.f, 1e-3f);
}

TEST_F(PhysicsTest, MovingAStaticColliderByCodeWakesWhatRestsOnIt) {
    auto& ground = MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    Step(180); // long enough to fall asleep
    ASSERT_TRUE(ball.GetComponent<Rigidbody2D>()->IsSleeping());
    ground.SetPosition({0, -1.5f});
    Step(60);
    EXPECT_NEAR(ball.Position().y, -0.5f, 0.02f);
}

// A sleeping body is off the step's list; a move by code must still reach it,
// wherever in the hierarchy above it the move is made.
struct CodeMove {
    const char* name;
    void (*move)(GameObject& ball, GameObject& parent, GameObject& grandparent, GameObject& other);
};
class SleepingBodyMovedByCode : public PhysicsTest, public ::testing::WithParamInterface<CodeMove> {};

TEST_P(SleepingBodyMovedByCode, IsTeleportedAtTheNextStepAndStaysThere) {
    Phys().SetGravity({0, 0});
    auto& grandparent = world.CreateObject("grandparent");
    auto& parent = world.CreateObject("parent", &grandparent);
    parent.SetLocalPosition({3, 0});
    auto& other = world.CreateObject("other");
    other.SetPosition({-7, 3});
    const Vec2 start{3, 0};
    auto& ball = MakeBall("ball", start);
    ball.SetParent(&parent);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    auto* col = ball.GetComponent<Collider2D>();
    Step(120); // long enough to fall asleep
    ASSERT_TRUE(rb->IsSleeping());
    GetParam().move(ball, parent, grandparent, other);
    Vec2 moved = ball.Position();
    ASSERT_GT((moved - start).Length(), 1.f);
    Step(1);
    EXPECT_EQ(Physics2D::OverlapPoint(moved), col);
    EXPECT_EQ(Physics2D::OverlapPoint(start), nullptr);
    Step(30);
    // Nothing writes the old pose back over the move.
    EXPECT_NEAR(ball.Position().x, moved.x, 1e-4f);
    EXPECT_NEAR(ball.Position().y, moved.y, 1e-4f);
    EXPECT_NEAR(rb->Position().x, moved.x, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint(moved), col);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SleepingBodyMovedByCode,
    ::testing::Values(
        CodeMove{"itsObject", [](GameObject& b, GameObject&, GameObject&, GameObject&) { b.SetPosition({4, 1}); }},
        CodeMove{"itsParent", [](GameObject&, GameObject& p, GameObject&, GameObject&) { p.SetLocalPosition({3, 5}); }},
        CodeMove{"aGrandparent",
                 [](GameObject&, GameObject&, GameObject& g, GameObject&) { g.SetLocalPosition({-3, -3}); }},
        CodeMove{"aTurnAbove",
                 [](GameObject&, GameObject&, GameObject& g, GameObject&) { g.SetLocalRotation(90); }},
        CodeMove{"aNewParent",
                 [](GameObject& b, GameObject&, GameObject&, GameObject& o) { b.SetParent(&o, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SleepingBodiesWokenByAHitAreReadBackThroughTheirContacts) {
    Phys().SetGravity({0, 0});
    // Two balls resting against each other, asleep; a third one shot at them.
    auto& near = MakeBall("near", {0, 0});
    auto& far = MakeBall("far", {0.995f, 0});
    Step(120);
    ASSERT_TRUE(near.GetComponent<Rigidbody2D>()->IsSleeping());
    ASSERT_TRUE(far.GetComponent<Rigidbody2D>()->IsSleeping());
    auto& shot = MakeBall("shot", {-4, 0});
    shot.GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
    Step(60);
    // The hit woke the first through the new contact and the second through the
    // one it already had; both moved, and their objects show it.
    EXPECT_GT(near.Position().x, 0.05f);
    EXPECT_GT(far.Position().x, 1.05f);
    for (GameObject* go : {&near, &far}) {
        Vec2 body = go->GetComponent<Rigidbody2D>()->Position();
        EXPECT_EQ(Physics2D::OverlapPoint(go->Position()), go->GetComponent<Collider2D>());
        EXPECT_NEAR(body.x, go->Position().x, 1e-5f);
    }
}

TEST_F(PhysicsTest, TeleportingADynamicBodyKeepsItsVelocity) {
    world.System<PhysicsWorld>().SetGravity({0, 0});
    auto& ball = MakeBall("ball", {0, 0});
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    Step(10);
    ball.SetPosition({10, 10});
    EXPECT_EQ(rb->Position(), (Vec2{10, 10})); // reads see the move at once
    Step(6);
    EXPECT_NEAR(ball.Position().x, 10.1f, 1e-4f);
    EXPECT_NEAR(ball.Position().y, 10.f, 1e-5f);
    rb->SetPosition({-5, 0});
    EXPECT_EQ(ball.Position(), (Vec2{-5, 0}));
}

TEST_F(PhysicsTest, DeactivatedColliderLetsThingsThroughUntilActivatedAgain) {
    auto& floor = MakeBox("floor", {0, -0.5f}, {6, 1});
    floor.SetActive(false);
    auto& ball = MakeBall("ball", {0, 2});
    Step(60);
    EXPECT_LT(ball.Position().y, -1.f);
    ball.SetPosition({0, 2});
    ball.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    floor.SetActive(true);
    Step(120);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
}

struct ScaleCase {
    const char* name;
    Vec2 parentScale;
    Vec2 ownScale;
    float expectedTop;
};

class ScaledShapes : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledShapes, CollidersUseTheObjectsWorldScale) {
    const ScaleCase& sc = GetParam();
    auto& parent = world.CreateObject("parent");
    parent.SetLocalScale(sc.parentScale);
    auto& box = world.CreateObject("box", &parent);
    box.SetLocalScale(sc.ownScale);
    box.AddComponent<BoxCollider2D>().SetSize({1, 1});
    Rect r = box.GetComponent<BoxCollider2D>()->Bounds();
    EXPECT_NEAR(r.max.y, sc.expectedTop, 1e-5f);
    // A ball dropped off-centre still lands on the widened box.
    auto& ball = MakeBall("ball", {r.max.x - 0.2f, 3}, 0.25f);
    Step(120);
    EXPECT_NEAR(ball.Position().y, sc.expectedTop + 0.25f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledShapes,
                         ::testing::Values(ScaleCase{"Own", {1, 1}, {4, 2}, 1.f}, ScaleCase{"Parent", {3, 1}, {1, 1}, 0.5f},
                                           ScaleCase{"Both", {2, 2}, {2, 0.5f}, 0.5f},
                                           ScaleCase{"Mirrored", {-1, 1}, {3, 1}, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ScalingABodyObjectByCodeResizesItsShapes) {
    MakeBox("ground", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    Step(60);
    ASSERT_NEAR(ball.Position().y, 0.5f, 0.02f);
    ball.SetLocalScale(2.f);
    Step(60);
    EXPECT_NEAR(ball.Position().y, 1.f, 0.02f); // pushed up out of the ground, resting on a radius of 1
    EXPECT_NEAR(ball.GetComponent<CircleCollider2D>()->Bounds().Width(), 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(ball.GetComponent<Rigidbody2D>()->Mass(), 1.f); // the mass is the body's, not the shape's
}

TEST_F(PhysicsTest, ChildColliderSitsAtItsOffsetFromTheBodyAndFollowsLocalMoves) {
    world.System<PhysicsWorld>().SetGravity({0, 0});
    auto& body = world.CreateObject("body");
    body.AddComponent<Rigidbody2D>();
    auto& arm = world.CreateObject("arm", &body);
    arm.SetLocalPosition({2, 0});
    arm.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    auto* col = arm.GetComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), col);
    body.SetRotation(90); // the arm swings round with its body
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), col);
    arm.SetLocalPosition({3, 0}); // moved against the body
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), col);
    EXPECT_EQ(col->AttachedRigidbody(), body.GetComponent<Rigidbody2D>());
}

TEST_F(PhysicsTest, ReparentedColliderJoinsTheNewBody) {
    auto& body = MakeBall("body", {0, 5});
    auto& loose = MakeBox("loose", {3, 5}, {0.5f, 0.5f});
    auto* col = loose.GetComponent<BoxCollider2D>();
    Step(1);
    EXPECT_EQ(col->AttachedRigidbody(), nullptr);
    loose.SetParent(&body);
    Step(30);
    EXPECT_EQ(col->AttachedRigidbody(), body.GetComponent<Rigidbody2D>());
    EXPECT_LT(loose.Position().y, 4.5f); // falls with its body now
    loose.SetParent(nullptr);
    Step(1);
    EXPECT_EQ(col->AttachedRigidbody(), nullptr);
    float y = loose.Position().y;
    Step(30);
    EXPECT_FLOAT_EQ(loose.Position().y, y); // static again
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
    auto& thing = MakeBall("thing", {0, 5});
    auto* col = thing.GetComponent<CircleCollider2D>();
    Step(10);
    world.Destroy(thing.GetComponent<Rigidbody2D>());
    Step(1);
    EXPECT_EQ(col->AttachedRigidbody(), nullptr);
    EXPECT_EQ(col->ShapeCount(), 1);
    float y = thing.Position().y;
    Step(30);
    EXPECT_FLOAT_EQ(thing.Position().y, y);
    EXPECT_EQ(Physics2D::OverlapPoint(thing.Position()), col);
}

TEST_F(PhysicsTest, LayerChangeByCodeTakesEffectAtTheNextStep) {
    int ghost = Layers::Add("Test Ghost");
    MakeBox("floor", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    Physics2D::IgnoreLayerCollision(ghost, Layers::kDefault);
    Step(30);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
    ball.layer = ghost;
    Step(60);
    EXPECT_LT(ball.Position().y, -1.f);
}

} // namespace
} // namespace PhysicsTests
