// The engine's guard in front of Box2D: bodies, shapes and queries with values
// it cannot simulate (non-finite, past the world's extent, inertia lost to
// float cancellation) are refused with one log line, and the rest of the world
// carries on. Each case once tripped an assertion inside Box2D.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <limits>

namespace PhysicsTests {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class GuardTest : public PhysicsTest {
protected:
    // A ball dropped beside the hostile object must land on a sane floor.
    void ExpectTheRestStillWorks() {
        MakeBox("floor", {100, -0.5f}, {6, 1});
        auto& ball = MakeBall("probe", {100, 3});
        Step(180);
        EXPECT_NEAR(ball.Position().y, 0.5f, 0.05f);
    }
    // A body "lever" with one box piece `offset` from its origin.
    static Rigidbody2D& Lever(World& w, Vec2 offset, Vec2 size) {
        auto& body = w.CreateObject("lever");
        auto& rb = body.AddComponent<Rigidbody2D>();
        auto& piece = w.CreateObject("piece");
        piece.SetParent(&body);
        piece.SetLocalPosition(offset);
        piece.AddComponent<BoxCollider2D>().SetSize(size);
        return rb;
    }
    static int Count(const LogCapture& log, const std::string& part) {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(GuardTest, BodiesWithNonFiniteOrFarPositionsAreRefusedWithOneLine) {
    for (Vec2 at : {Vec2{kNaN, 0}, Vec2{0, 3.4e38f}, Vec2{1e30f, 1e30f}, Vec2{0, 2e5f}}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        World fresh;
        LogCapture log;
        auto& go = fresh.CreateObject("hostile");
        go.SetPosition(at);
        auto& rb = go.AddComponent<Rigidbody2D>();
        go.AddComponent<BoxCollider2D>().SetSize({1, 1});
        for (int i = 0; i < 30; ++i) fresh.Tick(1.0 / 60.0);
        EXPECT_EQ(Count(log, "Rigidbody2D on hostile refused"), 1);
        EXPECT_EQ(rb.Velocity(), Vec2{}) << "no body, no motion";
    }
    ExpectTheRestStillWorks();
}

TEST_F(GuardTest, ShapesPastTheWorldsExtentAreRefusedAndCollideWithNothing) {
    struct Case {
        const char* name;
        void (*make)(GameObject&);
    } cases[] = {
        {"wall 1e30", [](GameObject& g) { g.AddComponent<BoxCollider2D>().SetSize({1e30f, 1}); }},
        {"circle 1e30", [](GameObject& g) { g.AddComponent<CircleCollider2D>().SetRadius(1e30f); }},
        {"polygon corner 1e30", [](GameObject& g) {
             g.AddComponent<PolygonCollider2D>().SetPoints({{-1, 0}, {-1, 1}, {0, 1e30f}, {1, 1}, {1, 0}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World fresh;
        LogCapture log;
        auto& wall = fresh.CreateObject("wall");
        c.make(wall);
        auto& ball = fresh.CreateObject("ball");
        ball.SetPosition({0, 3});
        ball.AddComponent<Rigidbody2D>();
        ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        for (int i = 0; i < 60; ++i) fresh.Tick(1.0 / 60.0);
        EXPECT_EQ(Count(log, "shape refused"), 1);
        EXPECT_LT(ball.Position().y, 0) << "the refused shape is not there to stand on";
    }
}

TEST_F(GuardTest, ATinyShapeFarFromItsBodyIsRefusedAndABigEnoughOneDoesNotTurn) {
    // Inertia about the centre is m (w^2 + h^2) / 12 against m d^2 about the
    // origin: at 0.25 wide and 1000 out, float arithmetic loses it entirely
    // (Box2D asserts on a zero inertia); at 1.5 wide it survives the sum but
    // not the scaling, and the body keeps its rotation.
    struct Case {
        float size;
        const char* line;
    } cases[] = {{0.25f, "shape refused"}, {1.5f, "too far from its origin to turn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        World fresh;
        LogCapture log;
        auto& rb = Lever(fresh, {1000, 0}, {c.size, c.size});
        rb.SetAngularVelocity(90);
        for (int i = 0; i < 30; ++i) fresh.Tick(1.0 / 60.0);
        EXPECT_EQ(Count(log, c.line), 1);
        EXPECT_TRUE(std::isfinite(rb.gameObject().Position().y));
    }
}

TEST_F(GuardTest, ReSummingTheMassOfAFarShapeNeverLosesItsInertiaInsideBox2D) {
    // Boxes just big enough for the guard whose inertia about the centre comes
    // out as exactly zero in Box2D's own float sum. Box2D re-sums a body's mass
    // (and asserts on that zero) when a fixture goes, when the body changes type
    // and when its rotation lock is lifted: each of those must leave the body
    // with the mass it was given, turning or not, and never abort.
    struct Case {
        float distance, halfX, halfY;
    } cases[] = {
        {154.56189f, 0.1093027f, 0.1093027f},  {301.068542f, 0.212908924f, 0.212908924f},
        {547.874634f, 0.490083009f, 0.245041505f}, {1096.63745f, 1.09130418f, 0.10913042f},
        {2447.48804f, 1.73080862f, 1.73080862f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        World fresh;
        LogCapture log;
        auto& rb = Lever(fresh, {c.distance, 0}, {2 * c.halfX, 2 * c.halfY});
        GameObject& body = rb.gameObject();
        rb.SetGravityScale(0);
        rb.SetMass(3);
        auto& spare = fresh.CreateObject("spare");
        spare.SetParent(&body);
        spare.AddComponent<BoxCollider2D>().SetSize({1, 1});
        auto tick = [&] { fresh.Tick(1.0 / 60.0); };
        tick();
        fresh.Destroy(&spare); // the far shape is left alone in the sum
        tick();
        rb.SetBodyType(RigidbodyType2D::Kinematic);
        tick();
        rb.SetBodyType(RigidbodyType2D::Dynamic);
        rb.SetFreezeRotation(true);
        tick();
        rb.SetFreezeRotation(false);
        tick();
        EXPECT_EQ(Count(log, "refused"), 0) << "the guard lets these shapes through";
        EXPECT_LE(Count(log, "too far from its origin to turn"), 1);
        // Still the given mass, centred on the far shape (not Box2D's area mass).
        EXPECT_NEAR(rb.WorldCenterOfMass().x, body.Position().x + c.distance, 1e-3f * c.distance);
        rb.AddForce({3, 0}, ForceMode2D::Impulse);
        tick();
        EXPECT_NEAR(rb.Velocity().x, 1.f, 1e-3f);
        EXPECT_TRUE(std::isfinite(body.Position().x) && std::isfinite(body.Rotation()));
    }
}

TEST_F(GuardTest, RaysFromPastTheWorldsExtentHitNothing) {
    MakeBox("floor", {0, -0.5f}, {6, 1});
    Step();
    for (Vec2 from : {Vec2{0, 3.4e38f}, Vec2{kNaN, 1}, Vec2{1e6f, 0}}) {
        auto hit = Physics2D::Raycast(from, {0, -1});
        EXPECT_EQ(hit.collider, nullptr);
    }
    EXPECT_NE(Physics2D::Raycast({0, 3}, {0, -1}).collider, nullptr) << "a sane ray still hits";
}

} // namespace
} // namespace PhysicsTests
