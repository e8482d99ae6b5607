// Queries and the layer registry.
#include "PhysicsTestSupport.h"

namespace PhysicsTests {
namespace {

class Queries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        world.System<PhysicsWorld>().SetGravity({0, 0});
        solid = &MakeBox("solid", {0, 0}, {2, 2});
        // Runs again for each test; adding a name that is already registered returns the same
        // layer, so no new one is used up.
        solid->layer = Layers::Add("Test Solid");
        zone = &MakeBox("zone", {5, 0}, {2, 2});
        zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
        hidden = &MakeBall("hidden", {-5, 0}, 1.f, RigidbodyType2D::Kinematic);
        hidden->layer = Layers::kIgnoreRaycast;
    }
    // Asks for the base type, so it works for boxes, circles and polygons alike; tests compare the
    // pointer it returns.
    Collider2D* Col(GameObject* go) { return go->GetComponent<Collider2D>(); }
    GameObject* solid = nullptr;
    GameObject* zone = nullptr;
    GameObject* hidden = nullptr;
};

struct CircleCase {
    const char* name;
    Vec2 center;
    float radius;
    // 0 means every layer except "Test Solid"; the test body works out the real mask.
    uint32_t mask;
    const char* expected; // object name, or "" for none
};

class OverlapCircleCases : public Queries, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(OverlapCircleCases, FindsTheColliderItTouches) {
    const CircleCase& cc = GetParam();
    uint32_t mask = cc.mask;
    // Done here and not in the case table because the layer's number is only known once SetUp has
    // registered the name.
    if (mask == 0) mask = ~Layers::MaskOf(Layers::NameToLayer("Test Solid"));
    Collider2D* found = Physics2D::OverlapCircle(cc.center, cc.radius, mask);
    if (*cc.expected == 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        // ASSERT ends the test here, so the next line can't read through a null pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->gameObject().name, cc.expected);
    }
}

// The box edge is at x 1: from 1.4 the gap is 0.4, within a radius of 0.5, and from 1.6 it is 0.6,
// beyond it. At (1.5, 1.5) the corner is about 0.71 away, more than 0.6, although the bounding
// boxes overlap; a test on bounds alone would wrongly find it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapCircleCases,
    ::testing::Values(CircleCase{"Inside", {0, 0}, 0.1f, Layers::kDefaultRaycastLayers, "solid"},
                      CircleCase{"TouchingTheEdge", {1.4f, 0}, 0.5f, Layers::kDefaultRaycastLayers, "solid"},
                      CircleCase{"Apart", {1.6f, 0}, 0.5f, Layers::kDefaultRaycastLayers, ""},
                      CircleCase{"OutsideTheCorner", {1.5f, 1.5f}, 0.6f, Layers::kDefaultRaycastLayers, ""},
                      CircleCase{"MaskedOut", {0, 0}, 0.1f, 0, ""},
                      CircleCase{"Trigger", {5, 0}, 0.1f, Layers::kDefaultRaycastLayers, "zone"},
                      CircleCase{"IgnoreRaycastByDefault", {-5, 0}, 0.1f, Layers::kDefaultRaycastLayers, ""},
                      CircleCase{"IgnoreRaycastWithAllLayers", {-5, 0}, 0.1f, Layers::kAllLayers, "hidden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, OverlapCircleAllListsEachColliderOnce) {
    // A concave polygon is several shapes; it is still one collider.
    auto& u = world.CreateObject("u");
    u.SetPosition({0, -10});
    u.AddComponent<PolygonCollider2D>().SetPath(
        0, {{-3, 0}, {3, 0}, {3, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-3, 3}});
    // The circle reaches up to y 0, so it takes in the U and the lower part of `solid`. The
    // nearest corner of `zone`, (4, -1), is about 5.7 away and `hidden` about 6.1, so exactly two
    // colliders are expected even with all layers.
    auto all = Physics2D::OverlapCircleAll({0, -5}, 5.f, Layers::kAllLayers);
    EXPECT_GT(u.GetComponent<PolygonCollider2D>()->ShapeCount(), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), Col(&u)), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), Col(solid)), 1);
    EXPECT_EQ(all.size(), 2u);
    // The switch belongs to the world and affects every later query in this test. `zone` is the
    // only collider at (5, 0), so nothing is left to find.
    world.System<PhysicsWorld>().queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), nullptr);
}

TEST_F(Queries, RayCastReportsTheClosestHit) {
    RaycastHit2D hit = Physics2D::Raycast({-3, 0.5f}, {1, 0});
    // `hidden` (Ignore Raycast) lies behind the origin anyway; `solid` is first ahead.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, Col(solid));
    EXPECT_NEAR(hit.point.x, -1.f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    // From x -3 to the box's left face at -1.
    EXPECT_NEAR(hit.distance, 2.f, 0.02f);

    // Past the solid box the trigger is next, unless triggers are off.
    hit = Physics2D::Raycast({2, 0}, {1, 0}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, Col(zone));
    world.System<PhysicsWorld>().queriesHitTriggers = false;
    EXPECT_FALSE(Physics2D::Raycast({2, 0}, {1, 0}, 10.f));
    world.System<PhysicsWorld>().queriesHitTriggers = true;

    EXPECT_FALSE(Physics2D::Raycast({-3, 0.5f}, {1, 0}, 1.5f)); // too short
    EXPECT_FALSE(Physics2D::Raycast({-3, 0.5f}, {0, 0}));        // no direction
    // All layers are needed, since the default mask leaves out Ignore Raycast. The ray meets
    // `hidden` at x -6, before it could get to `solid`.
    hit = Physics2D::Raycast({-8, 0}, {1, 0}, 10.f, Layers::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, Col(hidden));
    EXPECT_EQ(hit.rigidbody, hidden->GetComponent<Rigidbody2D>());
}

TEST_F(Queries, RayStartingInsideAColliderHitsItAtOnce) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, Col(solid));
    EXPECT_EQ(hit.distance, 0.f);
    // There is no surface to take a normal from at the start, so the hit reports the reverse of
    // the ray's direction: up gives (0, -1).
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-6f);
    // With this off the collider around the origin is skipped altogether, not hit on the way out,
    // and nothing else lies above it.
    world.System<PhysicsWorld>().queriesStartInColliders = false;
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 5.f));
}

TEST_F(Queries, PointTestsMatchTheShapes) {
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, -0.9f}), Col(solid));
    EXPECT_EQ(Physics2D::OverlapPoint({1.1f, 0}), nullptr);
    EXPECT_TRUE(Col(solid)->OverlapPoint({-0.5f, 0.5f}));
    // (5, 0) is inside `zone`, but a collider's own test looks at that collider alone.
    EXPECT_FALSE(Col(solid)->OverlapPoint({5, 0}));
    EXPECT_TRUE(Col(zone)->OverlapPoint({5, 0}));
    Rect b = Col(solid)->Bounds();
    EXPECT_EQ(b.min, (Vec2{-1, -1}));
    EXPECT_EQ(b.max, (Vec2{1, 1}));
    // A collider switched off is found by nothing.
    Col(solid)->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(Col(solid)->OverlapPoint({0, 0}));
}

// No step is run anywhere here: a query must itself take in moved and newly made objects. The old
// place is checked too, so a shape left behind would be noticed.
TEST_F(Queries, QueriesSeeObjectsMovedByCodeInTheSameFrame) {
    solid->SetPosition({20, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), Col(solid));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    auto& fresh = MakeBox("fresh", {30, 0}, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({30, 0}), Col(&fresh));
}

TEST(LayersTest, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::kIgnoreRaycast);
    int a = Layers::Add("Test LayersA");
    EXPECT_EQ(Layers::Add("Test LayersA"), a); // naming again finds it
    EXPECT_EQ(Layers::LayerToName(a), "Test LayersA");
    EXPECT_EQ(Layers::NameToLayer("No Such Layer"), -1);
    // Layers run from 0 to 31; a number outside them gives an empty name.
    EXPECT_EQ(Layers::LayerToName(40), "");
    LogCapture logs;
    // Default is layer 0 and gives bit 1u. The unknown name adds no bit and logs an error, but the
    // names around it still count.
    EXPECT_EQ(Layers::GetMask({"Default", "Test LayersA", "No Such Layer"}), 1u | (1u << a));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "No physics layer named No Such Layer"));
    EXPECT_EQ(Layers::Add(""), -1);
}

TEST_F(PhysicsTest, LayerOutsideTheRangeIsReportedAndCollidesAsDefault) {
    LogCapture logs;
    MakeBox("floor", {0, -0.5f}, {6, 1});
    auto& ball = MakeBall("ball", {0, 0.6f});
    // Set before the first step, so the ball never takes part in the simulation with a valid
    // layer.
    ball.layer = 40;
    Step(30);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Physics layer 40 of ball is outside 0..31; it collides as Default"));
    // Thirty steps with the bad layer in place must give one report, not one per step.
    EXPECT_EQ(logs.Count("Physics layer 40 of ball is outside 0..31; it collides as Default"), 1);
    // The floor's top is at y 0 and the ball's radius is 0.5, so resting here shows that it still
    // collides.
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
}

} // namespace
} // namespace PhysicsTests
