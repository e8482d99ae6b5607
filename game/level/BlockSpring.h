#pragma once
// The damped spring that holds a dynamic block to its place: how much it
// changes the block's velocity in one physics step. BlockController applies it
// as a force that does not wake the body, so a settled block falls asleep;
// level_bench applies the same pull to its bare Box2D copy of a level, so both
// end a round with the same bodies awake. Pure arithmetic, a few multiplies.
#include "engine/core/Math.h"

namespace Lumora::Game {

// A landing ball pushes the block a few hundredths of a unit; it settles back
// within a fraction of a second.
constexpr float kRestFrequency = 3.0f; // Hz
constexpr float kRestDamping = 0.9f;   // of critical

struct SpringPull {
    Engine::Vec2 dv; // units per second
    float dav = 0;   // degrees per second
};

// Rotations in degrees, angular speeds in degrees per second; `motion` and
// `spin` are how the place itself moves (a moving or spinning block).
inline SpringPull RestSpringPull(Engine::Vec2 position, float rotation, Engine::Vec2 velocity, float angularVelocity,
                                 Engine::Vec2 restPosition, float restRotation, Engine::Vec2 motion, float spin,
                                 float dt) {
    const float w = 2 * Engine::kPi * kRestFrequency;
    Engine::Vec2 rel = velocity - motion;
    Engine::Vec2 dv = ((restPosition - position) * (w * w) - rel * (2 * kRestDamping * w)) * dt;
    float relAv = angularVelocity - spin;
    float dav = (Engine::Mathf::DeltaAngle(rotation, restRotation) * (w * w) - relAv * (2 * kRestDamping * w)) * dt;
    return {dv, dav};
}

} // namespace Lumora::Game
