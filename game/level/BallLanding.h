#pragma once
// What touching a surface does to the flying ball, and the one event in which
// the ball reports it. A block's kind decides the outcome (BlockKind.h); walls
// are always ridden and spikes always kill. The ball applies the outcome and
// then raises LevelBall::landed, so a listener (the solver, a test, an effect)
// sees every landing once, whatever it did, instead of guessing it from
// whether the ball happens to ride something.
#include "engine/core/Math.h"

namespace Lumora::Engine {
class GameObject;
}

namespace Lumora::Game {

struct LandingOutcome {
    enum class Kind : int {
        Ride = 0,   // the ball sits on the surface and moves with it until it jumps
        Launch = 1, // the ball is thrown off at `velocity`, its jumps restored
        Kill = 2,   // the attempt ends
    };
    Kind kind = Kind::Ride;
    Engine::Vec2 velocity{}; // Launch only: the ball's velocity as it leaves, world units per second

    static LandingOutcome Ride() { return {}; }
    static LandingOutcome Launch(Engine::Vec2 velocity) { return {Kind::Launch, velocity}; }
    static LandingOutcome Kill() { return {Kind::Kill, {}}; }
};

// One landing, as the ball raises it after applying the outcome.
struct BallLanding {
    LandingOutcome outcome;
    // The block, wall or spike object touched. Alive while the event runs; a
    // listener that keeps it must hold a handle.
    Engine::GameObject* surface = nullptr;
    Engine::Vec2 point{};  // first contact point, world
    Engine::Vec2 normal{}; // first contact normal, pointing away from the surface
};

} // namespace Lumora::Game
