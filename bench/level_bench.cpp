// Levels played headless without drawing: the cost of one frame of physics and
// game logic, and of loading and building a level.
//
// BM_LevelFrame runs the goal level (uid lm-012, the largest of the first sixty) and generated levels
// of 50, 200, 800 and 2000 box blocks (the most a level file may hold). Each
// round of the level's frames alternates with as many steps of a bare Box2D
// world copied, just before the round, from the level's own bodies as they are
// then (same shapes, masses, speeds, awake or asleep; same step and
// iterations; one untimed step finds its contacts), given what the game does
// to them besides (BareCopy: the blocks' spring, the ball's jumps and rides),
// so the ratio of the two is measured in one run against the same bodies in
// the same states; the bodies awake at each round's end are counted in both
// and printed. Only Box2D's steps of the copy are timed. Heap allocations during the level's frames are counted
// as well.
// The goals: at most 3 times bare Box2D at every size, a cost per block that
// does not grow with the level, and no allocation in a running level's frame.
// A frame that allocates makes the program exit with status 1 (deterministic),
// and so does a ratio above its bound (RatioBound: the figures this design
// reaches, with room for a loaded machine) or a cost per block at 2000 blocks
// above 1.2 times that at 50 (not linear). With --goals, a ratio above 3 or a
// first load above its goal does too.
//
// BM_LevelLoad builds a level warm (its second and later loads in a process).
// BM_LevelLoadCold times the first load in a fresh process, as a player meets
// it after start-up: each round starts this program again with --cold-load=N,
// which starts the game (untimed), loads the level once and prints the time.
// The goals: at most 5 ms for the goal level and 60 ms for the largest generated
// level (2000 blocks, the most a level file may hold). Each median is shown
// against its goal; a median past its bound (the figure reached, with room for
// a loaded machine) makes the program exit with status 1.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/ChildProcess.h"
#include "bench/Goals.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/GeneratedLevels.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/BlockController.h"
#include "game/level/BlockSpring.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/PlayerDummy.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

constexpr int kFramesPerRound = 120;
constexpr size_t kFramesPerRoundMax = kFramesPerRound;
constexpr int kSettleFrames = 120;

// ---------------------------------------------------------------- bare Box2D copy

// The level's bodies copied into a fresh b2World with no listener, and what the
// game does to them that Box2D alone would not: the spring that holds each
// dynamic block to its place (the same pull, applied as the game applies it,
// as a force that does not wake the body), and the ball's jumps and landings
// (its body leaves the world while it rides a block and comes back with the
// jump's speed: the copy follows each change the frame it happens). Without
// them the copy's pushed blocks drift on and stay awake while the game's
// settle and sleep, which flattered the ratio.
struct BareCopy {
    struct Held {
        b2Body* body;
        Vec2 rest;
        float restRotation; // degrees
        Vec2 motion;        // how the place moves, units per second
        float spin;         // degrees per second
    };
    // A body the game moves by hand (the ball: its jumps, its rides on a block
    // while its own body is out of the world; the dummy that stands in for it
    // there), as it was after each of the game's frames in a round.
    struct State {
        bool enabled, awake;
        b2BodyType type;
        b2Transform pose;
        b2Vec2 velocity;
        float angularVelocity;
    };
    struct Followed {
        const Rigidbody2D* source; // the game's (its Box2D body may be remade)
        b2Body* copy;
        std::vector<State> states;
    };
    std::unique_ptr<b2World> world;
    std::vector<Held> held;
    std::vector<Followed> followed;

    // After the game's frame: what each followed body is now (reserved: no allocation).
    void Record() {
        const float toRad = kDeg2Rad;
        for (Followed& f : followed) {
            const Rigidbody2D& b = *f.source;
            b2BodyType type = b.IsDynamic() ? b2_dynamicBody : b.IsKinematic() ? b2_kinematicBody : b2_staticBody;
            Vec2 p = b.Position(), v = b.Velocity();
            f.states.push_back({b.Simulated(), b.IsAwake(), type, b2Transform(b2Vec2(p.x, p.y), b2Rot(b.Rotation() * toRad)),
                                b2Vec2(v.x, v.y), b.AngularVelocity() * toRad});
        }
    }
    // One step as the game's frame `frame` of the round took it; returns the
    // time Box2D spent in it (the game's own additions are not timed).
    double Step(size_t frame, float dt) {
        for (Followed& f : followed) {
            if (frame >= f.states.size()) continue;
            const State& s = f.states[frame];
            b2Body* c = f.copy;
            // Free flight agrees by itself; a jump, a landing or a move by hand does not.
            bool differs = s.enabled != c->IsEnabled() || s.type != c->GetType() || s.awake != c->IsAwake() ||
                           (s.velocity - c->GetLinearVelocity()).Length() > 2.f ||
                           (s.pose.p - c->GetPosition()).Length() > 0.25f;
            if (!differs) continue;
            c->SetType(s.type);
            c->SetEnabled(s.enabled);
            c->SetTransform(s.pose.p, s.pose.q.GetAngle());
            c->SetLinearVelocity(s.velocity);
            c->SetAngularVelocity(s.angularVelocity);
            c->SetAwake(s.awake);
        }
        for (Held& h : held) {
            h.rest += h.motion * dt;
            h.restRotation += h.spin * dt;
            b2Body* b = h.body;
            if (!b->IsAwake()) continue;
            const float toDeg = 180.f / kPi;
            Game::SpringPull pull = Game::RestSpringPull(
                {b->GetPosition().x, b->GetPosition().y}, b->GetAngle() * toDeg,
                {b->GetLinearVelocity().x, b->GetLinearVelocity().y}, b->GetAngularVelocity() * toDeg, h.rest,
                h.restRotation, h.motion, h.spin, dt);
            float mass = b->GetMass();
            b2Vec2 c = b->GetLocalCenter();
            float inertia = b->GetInertia() - mass * b2Dot(c, c);
            b->ApplyForceToCenter(b2Vec2(pull.dv.x * mass / dt, pull.dv.y * mass / dt), false);
            if (inertia > 0 && pull.dav != 0) b->ApplyTorque(inertia * pull.dav * kDeg2Rad / dt, false);
        }
        auto t0 = std::chrono::steady_clock::now();
        world->Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
};

// A copy of every body and fixture of `src`, in the same order and state.
BareCopy CopyBodies(b2World& src, const Game::GameLevel* level) {
    BareCopy out;
    out.world = std::make_unique<b2World>(src.GetGravity());
    b2World* w = out.world.get();
    w->SetAllowSleeping(src.GetAllowSleeping());
    // The ball and its stand-in, followed frame by frame.
    std::vector<const Rigidbody2D*> byHand;
    if (level && level->player)
        if (auto* rb = level->player->gameObject().GetComponent<Rigidbody2D>()) byHand.push_back(rb);
    for (auto* dummy : World::Current().FindObjectsOfType<Game::PlayerDummy>())
        if (auto* rb = dummy->gameObject().GetComponent<Rigidbody2D>()) byHand.push_back(rb);
    // Box2D keeps its body list newest first: copy oldest first to keep the order.
    std::vector<b2Body*> bodies;
    for (b2Body* b = src.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        b2Body* b = *it;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = w->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto ft = fixtures.rbegin(); ft != fixtures.rend(); ++ft) {
            b2Fixture* f = *ft;
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
        b2MassData md;
        b->GetMassData(&md);
        if (def.type == b2_dynamicBody) copy->SetMassData(&md);
        // Owners: user data is a Rigidbody2D, or a collider's static body (low bit set).
        uintptr_t owner = b->GetUserData().pointer;
        auto* rb = (owner & 1u) ? nullptr : reinterpret_cast<Rigidbody2D*>(owner);
        if (!rb) continue;
        if (std::find(byHand.begin(), byHand.end(), rb) != byHand.end()) {
            out.followed.push_back({rb, copy, {}});
            out.followed.back().states.reserve(kFramesPerRoundMax);
            continue;
        }
        auto* block = rb->gameObject().GetComponent<Game::BlockController>();
        if (!block || def.type != b2_dynamicBody || !block->HeldBySpring()) continue;
        BareCopy::Held h{copy, block->RestPosition(), block->RestRotation(), {}, 0};
        if (block->IsMoving() && block->useMove)
            h.motion = block->localDirection ? rb->gameObject().Up() * block->direction.y +
                                                   rb->gameObject().Right() * block->direction.x
                                             : block->direction;
        if (block->IsMoving() && block->useRotation) h.spin = block->rotateSpeed;
        out.held.push_back(h);
    }
    return out;
}

// ---------------------------------------------------------------- frames

struct FrameFigures {
    double engineUs = 0, bareUs = 0;
    long long allocations = 0, frames = 0;
    long long rounds = 0, awakeLevel = 0, awakeBare = 0; // bodies awake at each round's end, summed
    int blocks = 0;
    int arg = 0; // the benchmark's argument: 0 for the goal level (LevelFixtures::GoalLevel)
};

// The ratio to bare Box2D past which the program fails. The goal is 3; what
// keeps the small levels near it is the fixed cost of a frame (interface
// walk, particles, the ball's animation and queries, the framing) against a
// bare world of a few bodies that costs about 1 us (README, "Performance").
double RatioBound(int arg) {
    switch (arg) {
    case 0: return 8;  // the goal level (lm-012), 7 blocks: 3.2 to 3.5 measured
    case 50: return 8; // 3.5 to 4
    default: return 6; // 200 to 2000 blocks: 1.8 to 3
    }
}
constexpr double kRatioGoal = 3;
Bench::Goals g_goals;

int AwakeBodies(b2World& w) {
    int n = 0;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        n += b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody;
    return n;
}
constexpr double kLinearBound = 1.2; // cost per block, 2000 against 50 blocks
std::map<std::string, FrameFigures> g_frames;

using Clock = std::chrono::steady_clock;

// One timed frame of a round, kept out of line so a profiler can collect just
// these (valgrind --tool=callgrind --toggle-collect='*PlayTimedFrame*').
[[gnu::noinline]] void PlayTimedFrame(LevelFixtures::Game& game, long long& frameNo) { game.Play(1, frameNo); }

void RunFrames(benchmark::State& state, const LevelFixtures::LevelPlan& plan) {
    LevelFixtures::Game game;
    if (!game.Start(plan)) {
        state.SkipWithError("the level did not start");
        return;
    }
    World& world = *game.world;
    auto& physics = world.System<PhysicsWorld>();
    long long frameNo = 0;
    game.Play(kSettleFrames, frameNo); // the first tap starts the level; let it settle
    FrameFigures fig;
    fig.blocks = game.BlockCount();
    Game::GameLevel* level = Data::GameManager::Instance() ? Data::GameManager::Instance()->currentLevel.Get() : nullptr;
    const float dt = static_cast<float>(world.fixedDeltaTime());
    for (auto _ : state) {
        state.PauseTiming();
        BareCopy bare = CopyBodies(physics.Box2D(), level); // the level's bodies as they are now
        // A new world's first step pairs every shape; the level's world has its
        // contacts already. One untimed step gives the copy its own.
        bare.world->Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
        state.ResumeTiming();
        AllocationCount::counting = true;
        long long before = AllocationCount::count.load();
        double levelUs = 0;
        for (int f = 0; f < kFramesPerRound; ++f) {
            auto t0 = Clock::now();
            PlayTimedFrame(game, frameNo);
            levelUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            bare.Record();
        }
        fig.allocations += AllocationCount::count.load() - before;
        AllocationCount::counting = false;
        double bareUs = 0;
        for (int f = 0; f < kFramesPerRound; ++f) bareUs += bare.Step(static_cast<size_t>(f), dt);
        fig.engineUs += levelUs;
        fig.bareUs += bareUs;
        fig.frames += kFramesPerRound;
        ++fig.rounds;
        fig.awakeLevel += AwakeBodies(physics.Box2D());
        fig.awakeBare += AwakeBodies(*bare.world);
        state.PauseTiming();
        bare.world.reset();
        state.ResumeTiming();
    }
    double n = static_cast<double>(fig.frames);
    state.counters["blocks"] = fig.blocks;
    state.counters["level_us"] = fig.engineUs / n;
    state.counters["box2d_us"] = fig.bareUs / n;
    state.counters["ratio"] = fig.bareUs > 0 ? fig.engineUs / fig.bareUs : 0;
    state.counters["us_per_block"] = fig.blocks > 0 ? fig.engineUs / n / fig.blocks : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(fig.allocations) / n;
    state.SetLabel(plan.name);
    FrameFigures& total = g_frames[plan.name];
    total.engineUs += fig.engineUs;
    total.bareUs += fig.bareUs;
    total.allocations += fig.allocations;
    total.frames += fig.frames;
    total.rounds += fig.rounds;
    total.awakeLevel += fig.awakeLevel;
    total.awakeBare += fig.awakeBare;
    total.blocks = fig.blocks;
    total.arg = static_cast<int>(state.range(0));
}

void BM_LevelFrame(benchmark::State& state) { RunFrames(state, LevelFixtures::Plan(static_cast<int>(state.range(0)))); }
// 0 is the goal level (lm-012); other arguments are generated levels of that many blocks.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(50)->Arg(200)->Arg(800)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    LevelFixtures::Game game;
    auto plan = LevelFixtures::Plan(static_cast<int>(state.range(0)));
    if (!game.Start(plan)) {
        state.SkipWithError("the level did not start");
        return;
    }
    long long allocations = 0, loads = 0;
    for (auto _ : state) {
        AllocationCount::counting = true;
        long long before = AllocationCount::count.load();
        game.Restart();
        allocations += AllocationCount::count.load() - before;
        AllocationCount::counting = false;
        ++loads;
        state.PauseTiming();
        game.world->CollectDestroyed();
        state.ResumeTiming();
    }
    int blocks = game.BlockCount();
    state.counters["blocks"] = blocks;
    state.counters["allocs_per_block"] =
        loads > 0 && blocks > 0 ? static_cast<double>(allocations) / static_cast<double>(loads * blocks) : 0;
    state.SetLabel(plan.name + ", warm");
}
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- cold loads

constexpr int kColdRounds = 9;

// The goal for a level's first load, in milliseconds, and the bound past
// which the program fails: the 2000-block goal is not reached (README,
// "Performance": half of it is the JSON reader building its tree).
double ColdLoadGoalMs(int blocks) { return blocks <= 0 ? 5.0 : 60.0; }
double ColdLoadBoundMs(int blocks) { return blocks <= 0 ? 15.0 : 250.0; } // about 4.3 and 132 measured (8.5 and 168 under load)

struct ColdFigures {
    std::string name;
    double goalMs = 0, boundMs = 0;
    std::vector<double> ms;
};
std::map<int, ColdFigures> g_cold;
std::string g_coldFailure;

// In the child: the game started, then the level's first load timed.
int ColdLoadChild(int blocks) {
    LevelFixtures::Game game;
    auto plan = LevelFixtures::Plan(blocks);
    auto t0 = Clock::now();
    bool started = game.Start(plan);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!started) return 1;
    std::printf("%.4f\n", ms);
    std::fflush(stdout);
    return 0;
}

void BM_LevelLoadCold(benchmark::State& state) {
    int blocks = static_cast<int>(state.range(0));
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    ColdFigures& fig = g_cold[blocks];
    fig.name = LevelFixtures::Plan(blocks).name;
    fig.goalMs = ColdLoadGoalMs(blocks);
    fig.boundMs = ColdLoadBoundMs(blocks);
    for (auto _ : state) {
        auto run = Bench::Run({self, "--cold-load=" + std::to_string(blocks)});
        if (!run.ok) {
            g_coldFailure = fig.name + ": " + run.error;
            state.SkipWithError(g_coldFailure.c_str());
            return;
        }
        double ms = std::stod(run.line);
        fig.ms.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(fig.name + ", first load in a fresh process");
}
BENCHMARK(BM_LevelLoadCold)->Arg(0)->Arg(2000)->Iterations(kColdRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Log::SetStderrLevel(LogLevel::Error);
    if (argc == 2 && std::strncmp(argv[1], "--cold-load=", 12) == 0) return ColdLoadChild(std::atoi(argv[1] + 12));
    g_goals.TakeFlag(argc, argv);
    if (!Lumora::Bench::RunBenchmarks(argc, argv)) return 1;

    double smallestPerBlock = 0, largestPerBlock = 0;
    std::printf("\nlevel frame against bare Box2D copied from its bodies each round (goal: ratio at most %.0f, no "
                "allocation per frame)\n",
                kRatioGoal);
    for (auto& [name, f] : g_frames) {
        if (f.frames == 0) continue;
        double n = static_cast<double>(f.frames);
        double rounds = static_cast<double>(std::max(f.rounds, 1LL));
        double ratio = f.bareUs > 0 ? f.engineUs / f.bareUs : 0;
        double allocs = static_cast<double>(f.allocations) / n;
        std::printf("  %-18s %5d blocks  awake %5.1f / %5.1f  level %8.1f us  box2d %8.1f us  ratio %5.2f  ",
                    name.c_str(), f.blocks, static_cast<double>(f.awakeLevel) / rounds,
                    static_cast<double>(f.awakeBare) / rounds, f.engineUs / n, f.bareUs / n, ratio);
        g_goals.Check(ratio, kRatioGoal, RatioBound(f.arg));
        std::printf("  allocations/frame %.2f %s\n", allocs, allocs == 0 ? "ok" : "FAIL");
        g_goals.Require(f.allocations == 0);
        if (f.blocks >= 50) {
            double perBlock = f.engineUs / n / f.blocks;
            if (f.blocks == 50) smallestPerBlock = perBlock;
            if (f.blocks == 2000) largestPerBlock = perBlock;
        }
    }
    if (!g_frames.empty()) std::printf("  (awake: bodies awake at a round's end, level / bare copy)\n");
    if (smallestPerBlock > 0 && largestPerBlock > 0) {
        double growth = largestPerBlock / smallestPerBlock;
        std::printf("  cost per block, 2000 against 50 blocks: %.2f  ", growth);
        g_goals.Check(growth, kLinearBound, kLinearBound);
        std::printf("\n");
    }

    if (!g_coldFailure.empty()) {
        std::printf("\ncold load: %s\n", g_coldFailure.c_str());
        g_goals.Require(false);
    }
    if (!g_cold.empty()) std::printf("\nfirst level load in a fresh process (median of %d)\n", kColdRounds);
    for (auto& [blocks, f] : g_cold) {
        if (f.ms.empty()) continue;
        std::vector<double> sorted = f.ms;
        std::sort(sorted.begin(), sorted.end());
        double median = sorted[sorted.size() / 2];
        std::printf("  %-18s median %7.2f ms (%.2f to %.2f)  ", f.name.c_str(), median, sorted.front(), sorted.back());
        g_goals.Check(median, f.goalMs, f.boundMs, " ms");
        std::printf("\n");
    }
    g_goals.Summary();
    return g_goals.ExitCode();
}
