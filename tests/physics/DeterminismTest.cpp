// The same scene and the same taps give the same positions, bit for bit.
#include "PhysicsTestSupport.h"

#include <bit>
#include <cstring>
#include <memory>

namespace PhysicsTests {
namespace {

// Jumps towards the tapped side; lands on kinematic blocks by riding them as a child.
struct TapJumper : Component {
    // Update sets jump and FixedUpdate clears it, so a tap waits for the next physics step and
    // causes one jump even if several steps follow in a frame.
    bool jump = false, riding = false;
    // highest starts far below the scene, so the first recorded position replaces it.
    float dir = 0, radius = 0.4f, highest = -1e9f;
    int jumps = 0, rides = 0;
    void Update() override {
        if (!Input::GetPointerDown()) return;
        jump = true;
        dir = Input::PointerPosition().x > Input::ScreenSize().x / 2 ? 1.f : -1.f;
    }
    void FixedUpdate() override {
        highest = std::max(highest, gameObject().Position().y);
        if (!jump) return;
        jump = false;
        auto* rb = GetComponent<Rigidbody2D>();
        // Undoes the ride in the reverse order of OnCollisionEnter2D. The body must be dynamic and
        // simulated again before it gets its velocity.
        if (riding) {
            riding = false;
            gameObject().SetParent(nullptr);
            rb->SetSimulated(true);
            rb->SetBodyType(RigidbodyType2D::Dynamic);
        }
        // Replaces the old velocity, and the impulse then adds to it. There is no check for
        // ground, so a tap in the air jumps as well.
        rb->SetVelocity({3 * dir, 7});
        rb->AddForce({0.5f * dir, 0}, ForceMode2D::Impulse);
        ++jumps;
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        // Static objects have no rigidbody and crates are not kinematic, so of the scene's objects
        // only the shuttle can be ridden. The count check protects contacts[0] below.
        if (riding || !c.rigidbody || !c.rigidbody->IsKinematic() || c.contactCount == 0) return;
        riding = true;
        ++rides;
        auto* rb = GetComponent<Rigidbody2D>();
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        rb->SetSimulated(false);
        gameObject().SetParent(c.gameObject);
        // The normal points from the block to the ball, so this puts the centre one radius off the
        // surface. A contact at y = 2.25 with an upward normal gives 2.25 + 0.4 = 2.65.
        rb->SetPosition(c.contacts[0].point + c.contacts[0].normal * radius);
    }
};

// Goes back and forth between two points.
struct Shuttle : Component {
    Vec2 a, b;
    float speed = 2;
    bool toB = true;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        Vec2 p = rb->Position(), target = toB ? b : a;
        Vec2 d = target - p;
        float step = speed * gameObject().world().fixedDeltaTime();
        // With a step of 0.04 and 0.03 left, it stops exactly on the target and turns round
        // instead of overshooting. This also keeps a zero distance away from Normalized().
        if (d.Length() <= step) {
            rb->MovePosition(target);
            toB = !toB;
        } else {
            rb->MovePosition(p + d.Normalized() * step);
        }
        rb->MoveRotation(rb->Rotation() + 15 * gameObject().world().fixedDeltaTime());
    }
};

struct RunResult {
    std::vector<uint32_t> bits;
    int jumps = 0, rides = 0;
    float highest = 0;
};

// Compares bit patterns because float equality would accept 0 and -0 as the same value.
void Put(std::vector<uint32_t>& out, float f) { out.push_back(std::bit_cast<uint32_t>(f)); }

RunResult PlayScene(World& w) {
    // Input is shared between worlds, so taps left from an earlier run must go before this one
    // starts.
    Input::Reset();
    RunResult result;
    auto box = [&](const char* name, Vec2 pos, Vec2 size, float rot = 0) -> GameObject& {
        auto& go = w.CreateObject(name);
        go.SetPositionAndRotation(pos, rot);
        go.AddComponent<BoxCollider2D>().SetSize(size);
        return go;
    };
    box("ground", {0, -0.5f}, {30, 1});
    box("wallL", {-15, 5}, {1, 10});
    box("wallR", {15, 5}, {1, 10});
    box("ramp", {-8, 1}, {4, 0.3f}, 20);
    for (int i = 0; i < 6; ++i) {
        // Every second crate is shifted by 0.1, and a spacing of 1.01 leaves gaps of 0.01. The
        // stack therefore has to settle, which exercises many contacts.
        auto& crate = box("crate", {6 + 0.1f * (i % 2), 0.5f + i * 1.01f}, {1, 1});
        crate.AddComponent<Rigidbody2D>();
    }
    auto& shuttle = box("shuttle", {-3, 2}, {3, 0.5f});
    auto& srb = shuttle.AddComponent<Rigidbody2D>();
    srb.SetBodyType(RigidbodyType2D::Kinematic);
    srb.useFullKinematicContacts = true;
    auto& sh = shuttle.AddComponent<Shuttle>();
    sh.a = {-5, 2};
    sh.b = {2, 3};
    auto& field = w.CreateObject("field");
    field.SetPosition({10, 4});
    auto& fc = field.AddComponent<CircleCollider2D>();
    fc.SetRadius(3);
    fc.SetTrigger(true);
    fc.usedByEffector = true;
    auto& fe = field.AddComponent<PointEffector2D>();
    fe.forceMagnitude = -15;
    fe.drag = 1;
    auto& u = w.CreateObject("u");
    u.SetPosition({-11, 0});
    u.AddComponent<PolygonCollider2D>().SetPath(0, {{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-2, 2}});
    std::vector<TapJumper*> jumpers;
    for (int i = 0; i < 3; ++i) {
        auto& ball = w.CreateObject("ball");
        ball.SetPosition({-3.f + i * 0.9f, 4.f + i});
        ball.AddComponent<Rigidbody2D>().interpolate = true;
        ball.AddComponent<CircleCollider2D>().SetRadius(0.4f);
        jumpers.push_back(&ball.AddComponent<TapJumper>());
    }
    for (int f = 0; f < 600; ++f) {
        Input::BeginFrame();
        // Taps fall on frames 11, 48, 85 and so on, 16 in 600 frames. One in three is at x = 100
        // and the others at 980.
        if (f % 37 == 11) Input::InjectTap({(f / 37) % 3 == 0 ? 100.f : 980.f, 900.f});
        w.Tick(1.0 / 60.0);
    }
    // Six values per body go in the order the search returns them, so that order has to repeat
    // between runs too.
    for (auto* rb : w.FindObjectsOfType<Rigidbody2D>(true)) {
        Put(result.bits, rb->gameObject().Position().x);
        Put(result.bits, rb->gameObject().Position().y);
        Put(result.bits, rb->gameObject().Rotation());
        Put(result.bits, rb->Velocity().x);
        Put(result.bits, rb->Velocity().y);
        Put(result.bits, rb->AngularVelocity());
    }
    for (auto* j : jumpers) {
        result.jumps += j->jumps;
        result.rides += j->rides;
        result.highest = std::max(result.highest, j->highest);
    }
    return result;
}

RunResult RunScene() {
    auto world = std::make_unique<World>();
    return PlayScene(*world);
}

void Compare(const RunResult& first, const RunResult& second) {
    // Stops before the loop could read past the end of a shorter result.
    ASSERT_EQ(first.bits.size(), second.bits.size());
    EXPECT_EQ(first.jumps, second.jumps);
    EXPECT_EQ(first.rides, second.rides);
    for (size_t i = 0; i < first.bits.size(); ++i) EXPECT_EQ(first.bits[i], second.bits[i]) << "value " << i;
}

// A level torn down and built again (a retry) must play as in a fresh run, though
// Box2D's internal orders remember what was created and destroyed before.
TEST(PhysicsDeterminism, AWorldEmptiedAndRefilledPlaysLikeAFreshOne) {
    RunResult fresh = RunScene();
    auto world = std::make_unique<World>();
    PlayScene(*world);
    // Everything PlayScene creates has a collider, so this search reaches the whole scene.
    for (auto* c : world->FindObjectsOfType<Collider2D>(true)) Destroy(&c->gameObject());
    // Gives the destructions a tick to take effect; the check below confirms that the world is
    // empty before it is refilled.
    world->Tick(1.0 / 60.0);
    ASSERT_EQ(world->FindObjectsOfType<Collider2D>(true).size(), 0u);
    Compare(fresh, PlayScene(*world));
}

TEST(PhysicsDeterminism, SameSceneAndTapsGiveBitIdenticalPosesAfter600Steps) {
    RunResult first = RunScene();
    RunResult second = RunScene();
    // The taps did make things happen.
    EXPECT_GE(first.jumps, 3 * 16);
    // The highest ball starts at y = 6, so only a real jump gets above that.
    EXPECT_GT(first.highest, 6.f);
    Compare(first, second);
}

} // namespace
} // namespace PhysicsTests
