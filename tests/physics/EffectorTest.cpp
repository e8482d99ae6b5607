// Force fields.
#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

// A circular trigger field of radius 3 at the origin, in a world without gravity. Any change in a
// body's motion therefore comes from the effector, and each test sets only the values it needs.
class ForceField : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        world.System<PhysicsWorld>().SetGravity({0, 0});
        field = &world.CreateObject("field");
        auto& col = field->AddComponent<CircleCollider2D>();
        col.SetRadius(3);
        // As a trigger the circle lets bodies move in and out without blocking them.
        col.SetTrigger(true);
        col.usedByEffector = true;
        effector = &field->AddComponent<PointEffector2D>();
    }
    GameObject* field = nullptr;
    PointEffector2D* effector = nullptr;
};

struct FieldCase {
    const char* name;
    float magnitude;
    Vec2 start;
    // Only the sign is used; 1 does not mean one unit of travel.
    float expectedDx; // sign of the motion along x, 0 = none
};

class FieldPush : public ForceField, public ::testing::WithParamInterface<FieldCase> {};

// The force acts along the line from the centre. A repelled ball at x = 1 must pass 1.05, one at x
// = -1 must pass -1.05, and y must not change.
TEST_P(FieldPush, PushesOutOrPullsInBodiesInside) {
    effector->forceMagnitude = GetParam().magnitude;
    auto& ball = MakeBall("ball", GetParam().start, 0.25f);
    Step(20);
    float dx = ball.Position().x - GetParam().start.x;
    if (GetParam().expectedDx > 0) {
        EXPECT_GT(dx, 0.05f);
    } else if (GetParam().expectedDx < 0) {
        EXPECT_LT(dx, -0.05f);
    } else {
        EXPECT_NEAR(dx, 0.f, 1e-6f);
    }
    EXPECT_NEAR(ball.Position().y, GetParam().start.y, 1e-4f); // along the line to the centre
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldPush,
                         ::testing::Values(FieldCase{"Repels", 10, {1, 0}, 1}, FieldCase{"Attracts", -10, {1, 0}, -1},
                                           FieldCase{"NoForce", 0, {1, 0}, 0}, FieldCase{"Outside", 10, {6, 0}, 0},
                                           FieldCase{"RepelsLeftSide", 10, {-1, 0}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForceField, ForceIsOncePerBodyAndMatchesItsMagnitude) {
    effector->forceMagnitude = 6;
    auto& ball = MakeBall("ball", {1, 0}, 0.25f);
    // A second collider on the same body inside the field must not double the push.
    auto& extra = world.CreateObject("extra", &ball);
    extra.AddComponent<CircleCollider2D>().SetRadius(0.2f);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    // The expected speed is 6 / 2 = 3 times the step length. Pushing once per collider would give
    // twice that.
    rb->SetMass(2);
    Step(2); // first step finds the overlap, the second pushes
    // a = F / m for one step.
    EXPECT_NEAR(rb->Velocity().x, 6.f / 2.f * kDt, 1e-4f);
}

TEST_F(ForceField, DragSlowsBodiesOnlyWhileInside) {
    effector->drag = 5;
    auto& inside = MakeBall("inside", {0, 0}, 0.25f);
    // Ten units up and so outside the radius of 3, this ball is the control that must keep its
    // speed.
    auto& outside = MakeBall("outside", {0, 10}, 0.25f);
    inside.GetComponent<Rigidbody2D>()->SetVelocity({0, 1});
    outside.GetComponent<Rigidbody2D>()->SetVelocity({0, 1});
    Step(30);
    EXPECT_LT(inside.GetComponent<Rigidbody2D>()->Velocity().y, 0.2f);
    EXPECT_NEAR(outside.GetComponent<Rigidbody2D>()->Velocity().y, 1.f, 1e-5f);
    // Out of the field, its own drag (none) is back.
    inside.SetPosition({10, 0});
    Step(2);
    // Read after two steps, so the change of place has taken effect. From here ten more steps must
    // not slow the ball.
    float v = inside.GetComponent<Rigidbody2D>()->Velocity().y;
    Step(10);
    EXPECT_NEAR(inside.GetComponent<Rigidbody2D>()->Velocity().y, v, 1e-6f);
    // The field's drag must not have been written into the body's own setting.
    EXPECT_FLOAT_EQ(inside.GetComponent<Rigidbody2D>()->LinearDrag(), 0.f);
}

TEST_F(ForceField, ColliderMaskAndBodyTypeLimitWhatIsPushed) {
    effector->forceMagnitude = 10;
    effector->useColliderMask = true;
    // Only the default layer is let through, and the masked ball is moved off it.
    effector->colliderMask = Layers::MaskOf(Layers::kDefault);
    auto& masked = MakeBall("masked", {1, 0}, 0.25f);
    masked.layer = Layers::Add("Test Unpushed");
    // This ball is on a layer the mask lets through and its flag asks for contacts, so only its
    // body type can keep it still.
    auto& kinematic = MakeBall("kinematic", {-1, 0}, 0.25f, RigidbodyType2D::Kinematic);
    kinematic.GetComponent<Rigidbody2D>()->useFullKinematicContacts = true;
    Step(20);
    EXPECT_FLOAT_EQ(masked.Position().x, 1.f);
    EXPECT_FLOAT_EQ(kinematic.Position().x, -1.f);
}

TEST_F(ForceField, SwitchingTheEffectorOffStopsIt) {
    effector->forceMagnitude = 10;
    auto& ball = MakeBall("ball", {1, 0}, 0.25f);
    effector->SetEnabled(false);
    Step(20);
    EXPECT_FLOAT_EQ(ball.Position().x, 1.f);
    // The ball is already inside by now, so the push has to start without a new entry into the
    // field.
    effector->SetEnabled(true);
    Step(20);
    EXPECT_GT(ball.Position().x, 1.05f);
}

// Calls ForceAt on a bare component, with no world or steps. The settings build on each other, so
// the order of the lines matters.
TEST(PointEffectorModes, ForceFallsOffWithDistance) {
    PointEffector2D e;
    e.forceMagnitude = 8;
    EXPECT_FLOAT_EQ(e.ForceAt(2), 8);
    e.forceMode = EffectorForceMode2D::InverseLinear;
    // 8 / 2 = 4 here, and 8 / (2 * 2) = 2 for the squared mode.
    EXPECT_FLOAT_EQ(e.ForceAt(2), 4);
    e.forceMode = EffectorForceMode2D::InverseSquared;
    EXPECT_FLOAT_EQ(e.ForceAt(2), 2);
    e.distanceScale = 0.5f;
    // The scale turns distance 2 into 2 * 0.5 = 1, so the full 8 is back.
    EXPECT_FLOAT_EQ(e.ForceAt(2), 8);
    // At the centre the distance is held at kMinDistance, which avoids a division by zero.
    EXPECT_FLOAT_EQ(e.ForceAt(0), 8 / (PointEffector2D::kMinDistance * PointEffector2D::kMinDistance));
}

} // namespace
} // namespace PhysicsTests
