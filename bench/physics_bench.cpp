// The physics layer against bare Box2D on the same scene: 60 bodies (resting
// stacks, swept kinematic movers carrying balls, a force field with balls in
// it, static ground and walls) stepped 600 times at 1/60 s.
//
// BM_EngineLayer runs the scene through World::Tick (components, sync,
// contact bookkeeping and callbacks included: every moving body carries a
// component that receives its collisions and triggers); BM_BareBox2D builds the
// same bodies straight in a b2World and does by hand what the scene needs
// (mover velocities, field forces, a contact listener). BM_Ratio alternates the
// two inside one benchmark and reports their ratio; the layer must stay at or
// below 1.3 times bare Box2D.
//
// Before timing, both run once and must agree: every moving body ends where
// its bare twin does, and the components received as many contact begins and
// ends as Box2D reported. A mismatch ends the program with status 1.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/Goals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

using namespace Lumora::Engine;

namespace {

// Passed to Check as both goal and bound, so a ratio of 1.35 ends the run with status 1 with or
// without --goals.
constexpr double kRatioLimit = 1.3;

// 600 steps of 1/60 s make 10 simulated seconds, long enough for the movers to turn round and for
// the riders to make and break contacts.
constexpr int kSteps = 600;
// MoverTarget uses this step for both sides, so the engine's fixed step has to have the same
// length; otherwise the shuttles would travel at another speed than their bare twins.
constexpr float kDt = 1.f / 60.f;

// ---------------------------------------------------------------- scene description

struct BoxDesc {
    // The size is the full width and height. The ground, centred at y = -0.5 and 1 high, therefore
    // has its top at y = 0.
    Vec2 pos, size;
};
struct MoverDesc {
    Vec2 a, b;
    float speed;
};
struct BallDesc {
    Vec2 pos;
    float radius;
};

// The single source of the scene for both builders. A value changed here reaches both sides, but a
// new kind of body has to be added to both builders and to BodyCount.
struct Scene {
    BoxDesc ground{{0, -0.5f}, {60, 1}};
    std::vector<BoxDesc> walls{{{-30, 10}, {1, 20}}, {{30, 10}, {1, 20}}};
    std::vector<BoxDesc> crates;  // dynamic, in stacks
    std::vector<MoverDesc> movers; // kinematic, 3 x 0.4, full kinematic contacts
    std::vector<BallDesc> riders;  // dynamic, one resting on each mover
    Vec2 fieldPos{20, 8};
    float fieldRadius = 4, fieldForce = -30, fieldDrag = 1;
    std::vector<BallDesc> orbiters; // dynamic, inside the field

    Scene() {
        // Four stacks at x = -24, -21, -18 and -15. The centres go from 0.5 to 7.5 in steps of the
        // crate height, so each crate starts exactly touching the one below.
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 8; ++i) crates.push_back({{-24.f + s * 3.f, 0.5f + i * 1.0f}, {1, 1}});
        // The remainder picks one of five heights and the integer division one of two columns. For
        // m = 7, y = 3 + 2 * 2.5 = 8 and x = -8 + 12 = 4, so it runs from (1, 8) to (7, 9) at
        // speed 2.9.
        for (int m = 0; m < 10; ++m) {
            float y = 3.f + (m % 5) * 2.5f, x = -8.f + (m / 5) * 12.f;
            movers.push_back({{x - 3, y}, {x + 3, y + (m % 2) * 1.f}, 1.5f + 0.2f * m});
            // The rider's centre lies half the mover's thickness (0.2) plus its own radius (0.4)
            // above the mover's centre, so it starts resting on the top face.
            riders.push_back({{x - 3 + 0.3f, y + 0.2f + 0.4f}, 0.4f});
        }
        // The orbiters start at most about 2.2 from the field's centre, well within its radius of
        // 4, so the field takes hold of them from the start.
        for (int o = 0; o < 4; ++o) orbiters.push_back({{fieldPos.x - 2.f + o * 1.3f, fieldPos.y + (o % 2)}, 0.3f});
    }
    // 1 ground + 2 walls + 32 crates + 10 movers + 10 riders + 1 field + 4 orbiters = 60.
    int BodyCount() const {
        return 1 + static_cast<int>(walls.size() + crates.size() + movers.size() + riders.size()) + 1 +
               static_cast<int>(orbiters.size());
    }
};

// Where a mover at `p` should be one step later. `toB` is read and written: it flips on arrival,
// so the caller must keep it between steps. At speed 1.5 a step is 0.025, so a 6-unit leg takes
// about 240 steps.
Vec2 MoverTarget(const MoverDesc& m, Vec2 p, bool& toB) {
    Vec2 target = toB ? m.b : m.a;
    Vec2 d = target - p;
    float step = m.speed * kDt;
    // The last, shorter step lands exactly on the end point and drops the remainder, so rounding
    // does not build up over the legs. It also keeps a zero distance away from Normalized.
    if (d.Length() <= step) {
        toB = !toB;
        return target;
    }
    return p + d.Normalized() * step;
}

// ---------------------------------------------------------------- through the engine layer

// Contact begins and ends seen by moving bodies, counted once per moving body
// in the pair on both sides.
struct ContactTally {
    long long begins = 0, ends = 0;
    // SameOutcome compares tallies with this, so begins and ends must both match exactly.
    bool operator==(const ContactTally&) const = default;
};

// Each moving body carries one and all of them share one tally. Two touching crates thus add 2 to
// begins, while a crate touching the ground adds 1, because the ground carries no counter. The
// pointer must be set before the first callback.
struct ContactCounter : Component {
    ContactTally* tally = nullptr;
    void OnCollisionEnter2D(const Collision2D&) override { ++tally->begins; }
    void OnCollisionExit2D(const Collision2D&) override { ++tally->ends; }
    void OnTriggerEnter2D(Collider2D&) override { ++tally->begins; }
    void OnTriggerExit2D(Collider2D&) override { ++tally->ends; }
};

// Where a moving body ended.
struct Pose {
    // The angle is in degrees on both sides; RunBare converts Box2D's radians.
    float x, y, angle;
};

// Needs a Rigidbody2D on the same object, which is why the builder adds the body first. `toB`
// starts true because the mover is placed at its `a` end.
struct Shuttle : Component {
    MoverDesc desc{};
    bool toB = true;
    Rigidbody2D* rb = nullptr;
    void Awake() override { rb = GetComponent<Rigidbody2D>(); }
    void FixedUpdate() override { rb->MovePosition(MoverTarget(desc, rb->Position(), toB)); }
};

// The world owns the objects, so the pointers in `moving` are good only while it lives. The
// counters keep the address of `tally`, so the scene is held by pointer and must not be copied or
// moved once built.
struct EngineScene {
    std::unique_ptr<World> world;
    std::vector<Rigidbody2D*> moving; // in the order the bare scene makes them
    ContactTally tally;
};

std::unique_ptr<EngineScene> BuildEngineScene(const Scene& sc) {
    auto scene = std::make_unique<EngineScene>();
    scene->world = std::make_unique<World>();
    World& w = *scene->world;
    // Call this only after the object has its Rigidbody2D, since that component is looked up here
    // and later read for the end pose.
    auto counted = [&](GameObject& go) {
        go.AddComponent<ContactCounter>().tally = &scene->tally;
        scene->moving.push_back(go.GetComponent<Rigidbody2D>());
    };
    // A box by itself is static ground or wall; crates and movers become moving bodies when the
    // caller adds a Rigidbody2D.
    auto box = [&](const BoxDesc& b) -> GameObject& {
        auto& go = w.CreateObject("box");
        go.SetPosition(b.pos);
        go.AddComponent<BoxCollider2D>().SetSize(b.size);
        return go;
    };
    auto ball = [&](const BallDesc& b) {
        auto& go = w.CreateObject("ball");
        go.SetPosition(b.pos);
        go.AddComponent<Rigidbody2D>();
        go.AddComponent<CircleCollider2D>().SetRadius(b.radius);
        counted(go);
    };
    box(sc.ground);
    for (auto& b : sc.walls) box(b);
    for (auto& b : sc.crates) {
        GameObject& go = box(b);
        go.AddComponent<Rigidbody2D>();
        counted(go);
    }
    for (auto& m : sc.movers) {
        auto& go = box({m.a, {3, 0.4f}});
        auto& rb = go.AddComponent<Rigidbody2D>();
        rb.SetBodyType(RigidbodyType2D::Kinematic);
        rb.useFullKinematicContacts = true;
        // This has no counterpart in the bare scene, so whatever it costs counts as the layer's.
        rb.interpolate = true;
        go.AddComponent<Shuttle>().desc = m;
        counted(go);
    }
    for (auto& b : sc.riders) ball(b);
    // The field gets a collider but no Rigidbody2D, so it is absent from `moving`, and RunEngine
    // adds it to the body count by hand. The negative force pulls towards the centre.
    auto& field = w.CreateObject("field");
    field.SetPosition(sc.fieldPos);
    auto& fc = field.AddComponent<CircleCollider2D>();
    fc.SetRadius(sc.fieldRadius);
    fc.SetTrigger(true);
    fc.usedByEffector = true;
    auto& fe = field.AddComponent<PointEffector2D>();
    fe.forceMagnitude = sc.fieldForce;
    fe.drag = sc.fieldDrag;
    for (auto& b : sc.orbiters) ball(b);
    w.Tick(0); // wake everything before timing
    return scene;
}

struct Outcome {
    std::vector<Pose> poses;
    ContactTally contacts;
};

// Returns the seconds spent in the ticks alone, without building or tearing down. Either pointer
// may be null: SameOutcome passes only `outcome`, BM_Ratio only `state`.
double RunEngine(const Scene& sc, benchmark::State* state, Outcome* outcome) {
    auto scene = BuildEngineScene(sc);
    World& world = *scene->world;
    // Rigidbody2D bodies, plus the static ground, walls and field.
    size_t bodies = world.System<PhysicsWorld>().BodyCount() + 2 + sc.walls.size();
    // 56 Rigidbody2D bodies plus the ground, the field and two walls should give 60. A difference
    // is only reported here; the run goes on.
    if (bodies != static_cast<size_t>(sc.BodyCount())) std::fprintf(stderr, "engine scene has %zu bodies\n", bodies);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world.Tick(1.0 / 60.0);
    auto t1 = std::chrono::steady_clock::now();
    // The poses must be copied out before the world is destroyed below, since the body pointers
    // die with it.
    if (outcome) {
        for (Rigidbody2D* rb : scene->moving) outcome->poses.push_back({rb->Position().x, rb->Position().y, rb->Rotation()});
        outcome->contacts = scene->tally;
    }
    if (state) state->PauseTiming();
    scene.reset();
    if (state) state->ResumeTiming();
    return std::chrono::duration<double>(t1 - t0).count();
}

// ---------------------------------------------------------------- bare Box2D

// Tracks what is inside the force field, and counts contacts as the
// components do: once per moving body in the pair.
struct FieldTracker final : b2ContactListener {
    // Must be set before the first step, or the first contacts with the field would not be
    // recognised.
    b2Fixture* field = nullptr;
    std::vector<b2Body*> inside;
    ContactTally tally;
    // Gives 1 for a crate on the ground and 2 for a crate on a crate, which matches one
    // ContactCounter per moving body.
    static int Moving(b2Contact* c) {
        return (c->GetFixtureA()->GetBody()->GetType() != b2_staticBody) +
               (c->GetFixtureB()->GetBody()->GetType() != b2_staticBody);
    }
    void BeginContact(b2Contact* c) override {
        tally.begins += Moving(c);
        // With one fixture per body, a body is listed at most once. EndContact relies on this
        // begin having come first, because erase needs an element that was found.
        if (c->GetFixtureA() == field) inside.push_back(c->GetFixtureB()->GetBody());
        if (c->GetFixtureB() == field) inside.push_back(c->GetFixtureA()->GetBody());
    }
    void EndContact(b2Contact* c) override {
        tally.ends += Moving(c);
        b2Body* other = c->GetFixtureA() == field ? c->GetFixtureB()->GetBody()
                        : c->GetFixtureB() == field ? c->GetFixtureA()->GetBody() : nullptr;
        if (other) inside.erase(std::find(inside.begin(), inside.end(), other));
    }
};

// `movers`, `toB` and the scene's own mover list share one index. The world keeps a pointer to
// `tracker`, so this struct also has to stay at one address.
struct BareScene {
    std::unique_ptr<b2World> world;
    FieldTracker tracker;
    std::vector<b2Body*> movers;
    std::vector<bool> toB;
    std::vector<b2Body*> all;
};

// The damping, density and friction here stand for defaults that the engine scene leaves unset. If
// the layer's defaults change, these must follow or SameOutcome fails.
b2Body* BareBody(b2World& w, b2BodyType type, Vec2 pos, const b2Shape& shape, bool sensor = false) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(pos.x, pos.y);
    def.angularDamping = 0.05f;
    b2Body* b = w.CreateBody(&def);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.isSensor = sensor;
    b->CreateFixture(&fd);
    if (type == b2_dynamicBody) { // unit mass, as the layer's default
        b2MassData md;
        b->GetMassData(&md);
        // Box2D gives inertia about the body's origin. This moves it to the centre of mass, scales
        // it to mass 1 and moves it back. A ball of radius 0.4 has mass 0.503 and inertia 0.0402,
        // which become 1 and 0.08; a 1 x 1 crate already has mass 1 and keeps its inertia.
        float c2 = b2Dot(md.center, md.center);
        float k = 1.f / md.mass;
        md.I = (md.I - md.mass * c2) * k + c2;
        md.mass = 1;
        b->SetMassData(&md);
    }
    return b;
}

// Creates the moving bodies in the order of BuildEngineScene (crates, movers, riders, orbiters),
// because the end poses are compared by index.
std::unique_ptr<BareScene> BuildBareScene(const Scene& sc) {
    auto s = std::make_unique<BareScene>();
    s->world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    b2World& w = *s->world;
    w.SetContactListener(&s->tracker);
    // SetAsBox takes half extents. Returning the shape by value is enough, since CreateFixture
    // clones it.
    auto boxShape = [](Vec2 size) {
        b2PolygonShape p;
        p.SetAsBox(size.x / 2, size.y / 2);
        return p;
    };
    auto circle = [](float r) {
        b2CircleShape c;
        c.m_radius = r;
        return c;
    };
    s->all.push_back(BareBody(w, b2_staticBody, sc.ground.pos, boxShape(sc.ground.size)));
    for (auto& b : sc.walls) s->all.push_back(BareBody(w, b2_staticBody, b.pos, boxShape(b.size)));
    for (auto& b : sc.crates) s->all.push_back(BareBody(w, b2_dynamicBody, b.pos, boxShape(b.size)));
    for (auto& m : sc.movers) {
        b2Body* b = BareBody(w, b2_kinematicBody, m.a, boxShape({3, 0.4f}));
        s->movers.push_back(b);
        s->toB.push_back(true);
        s->all.push_back(b);
    }
    for (auto& b : sc.riders) s->all.push_back(BareBody(w, b2_dynamicBody, b.pos, circle(b.radius)));
    b2Body* field = BareBody(w, b2_staticBody, sc.fieldPos, circle(sc.fieldRadius), true);
    s->tracker.field = field->GetFixtureList();
    s->all.push_back(field);
    for (auto& b : sc.orbiters) s->all.push_back(BareBody(w, b2_dynamicBody, b.pos, circle(b.radius)));
    return s;
}

// One step by hand: mover velocities and field forces must be set before Step uses them. The list
// of bodies inside the field is the one left by the contacts of earlier steps.
void BareStep(BareScene& s, const Scene& sc) {
    for (size_t i = 0; i < s.movers.size(); ++i) {
        b2Body* b = s.movers[i];
        Vec2 p{b->GetPosition().x, b->GetPosition().y};
        // A vector<bool> element cannot bind to bool&, so the direction goes through a local and
        // is written back.
        bool toB = s.toB[i];
        Vec2 t = MoverTarget(sc.movers[i], p, toB);
        s.toB[i] = toB;
        // A kinematic body moves by velocity times step, so this speed brings it to the target in
        // exactly one step: 0.025 in 1/60 s is 1.5.
        b->SetLinearVelocity(b2Vec2((t.x - p.x) / kDt, (t.y - p.y) / kDt));
    }
    b2Vec2 src(sc.fieldPos.x, sc.fieldPos.y);
    for (b2Body* b : s.tracker.inside) {
        if (b->GetType() != b2_dynamicBody) continue;
        b2Vec2 d = b->GetWorldCenter() - src;
        float len = d.Length();
        // Dividing by the length makes the pull equally strong at every distance. With d = (-2, 0)
        // the factor is -15 and the force (30, 0), towards the centre. The length test avoids
        // dividing by zero there.
        if (len > 1e-6f) b->ApplyForceToCenter((sc.fieldForce / len) * d, true);
        b->SetLinearDamping(sc.fieldDrag);
    }
    // The iteration counts have to be those the layer steps with, or the two solutions drift
    // apart.
    s.world->Step(kDt, 8, 3);
    for (b2Body* b : s.movers) b->SetLinearVelocity(b2Vec2(0, 0));
}

// The counterpart of RunEngine, with the same timed span and the same meaning of null arguments.
double RunBare(const Scene& sc, benchmark::State* state, Outcome* outcome) {
    auto s = BuildBareScene(sc);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) BareStep(*s, sc);
    auto t1 = std::chrono::steady_clock::now();
    if (outcome) {
        // `all` also holds the ground, walls and field; leaving out static bodies gives the same
        // sequence as the engine scene's `moving`.
        for (b2Body* b : s->all)
            if (b->GetType() != b2_staticBody)
                outcome->poses.push_back({b->GetPosition().x, b->GetPosition().y, b->GetAngle() * kRad2Deg});
        outcome->contacts = s->tracker.tally;
    }
    if (state) state->PauseTiming();
    s.reset();
    if (state) state->ResumeTiming();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Built on first use and then only read, so every run starts from identical data.
const Scene& TheScene() {
    static Scene sc;
    return sc;
}

// Filled by BM_Ratio only. It adds rather than assigns, because Google Benchmark may call the
// function several times while it settles the iteration count.
struct Totals {
    double engine = 0, bare = 0;
} g_totals;

void BM_EngineLayer(benchmark::State& state) {
    for (auto _ : state) {
        // Building and destroying the scene are kept out of the timing, so an iteration measures
        // just the 600 steps.
        state.PauseTiming();
        auto scene = BuildEngineScene(TheScene());
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) scene->world->Tick(1.0 / 60.0);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = TheScene().BodyCount();
}

void BM_BareBox2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = BuildBareScene(TheScene());
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) BareStep(*s, TheScene());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = TheScene().BodyCount();
}

// Both in turns, timed by hand, so that drift of the machine hits both alike.
void BM_Ratio(benchmark::State& state) {
    double engine = 0, bare = 0;
    for (auto _ : state) {
        bare += RunBare(TheScene(), &state, nullptr);
        engine += RunEngine(TheScene(), &state, nullptr);
    }
    g_totals.engine += engine;
    g_totals.bare += bare;
    double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engine / n * 1e3;
    state.counters["box2d_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}

BENCHMARK(BM_EngineLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond);
// The longer minimum time averages the ratio over more alternating pairs.
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both sides must have simulated the same thing.
bool SameOutcome() {
    Outcome layer, bare;
    RunEngine(TheScene(), nullptr, &layer);
    RunBare(TheScene(), nullptr, &bare);
    std::printf("scene: %d bodies, %d steps\n", TheScene().BodyCount(), kSteps);
    // Checked first because the loop below indexes both lists by the length of one.
    if (layer.poses.size() != bare.poses.size()) {
        std::printf("MISMATCH: %zu moving bodies through the layer, %zu in bare Box2D\n", layer.poses.size(),
                    bare.poses.size());
        return false;
    }
    constexpr float kPositionTolerance = 1e-3f, kAngleTolerance = 0.05f; // metres, degrees
    float worstPos = 0, worstAngle = 0;
    size_t worst = 0;
    for (size_t i = 0; i < layer.poses.size(); ++i) {
        const Pose &a = layer.poses[i], &b = bare.poses[i];
        float d = std::hypot(a.x - b.x, a.y - b.y);
        float da = std::fabs(Mathf::DeltaAngle(a.angle, b.angle));
        // Must come before the maxima are updated. The index is that of the last body to raise
        // either maximum: if body 5 sets the largest distance and body 9 then the largest angle, 9
        // is printed.
        if (d > worstPos || da > worstAngle) worst = i;
        worstPos = std::max(worstPos, d);
        worstAngle = std::max(worstAngle, da);
    }
    std::printf("largest difference of a body's end pose: %.6f m, %.4f degrees (body %zu)\n", worstPos, worstAngle,
                worst);
    std::printf("contact begins/ends: layer %lld/%lld, bare %lld/%lld\n", layer.contacts.begins, layer.contacts.ends,
                bare.contacts.begins, bare.contacts.ends);
    // Poses get a tolerance for rounding, but contact counts are whole numbers and must be equal.
    bool ok = worstPos <= kPositionTolerance && worstAngle <= kAngleTolerance && layer.contacts == bare.contacts;
    if (!ok) std::printf("MISMATCH: the layer and bare Box2D ended in different states\n");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Log::SetStderrLevel(LogLevel::Error);
    Lumora::Bench::Goals goals;
    goals.TakeFlag(argc, argv);
    // Runs whatever benchmarks are selected, so no ratio is reported for two scenes that behave
    // differently.
    if (!SameOutcome()) return 1;
    if (!Lumora::Bench::RunBenchmarks(argc, argv)) return 1;
    // Stays zero when a filter on the command line leaves BM_Ratio out; then there is no ratio to
    // judge and the division is skipped.
    if (g_totals.bare > 0) {
        // The goal is the bound: the layer may cost Box2D's step and 30 % more.
        double ratio = g_totals.engine / g_totals.bare;
        std::printf("physics layer / bare Box2D: %.3f  ", ratio);
        goals.Check(ratio, kRatioLimit, kRatioLimit);
        std::printf("\n");
    }
    goals.Summary();
    return goals.ExitCode();
}
