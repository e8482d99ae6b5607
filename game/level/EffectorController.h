#pragma once
// The circular force field a block may carry: pulls the ball in (negative
// power, "Attractor") or pushes it away (zero or positive, "Deflector").
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Lumora::Engine {
class CircleCollider2D;
class PointEffector2D;
class SpriteRenderer;
class ParticleSystem;
} // namespace Lumora::Engine

namespace Lumora::Game {

class EffectorController : public Engine::Component {
public:
    Engine::Handle<Engine::CircleCollider2D> col;
    Engine::Handle<Engine::PointEffector2D> effector;
    Engine::Handle<Engine::SpriteRenderer> sr;
    Engine::Handle<Engine::ParticleSystem> attractParticles;
    Engine::Handle<Engine::ParticleSystem> deflectParticles;

    void Setup(float radius, float power, Engine::Color color, float damper);
};

// A marker: a block that touches an object carrying it goes dark again.
class BlackHoleController : public Engine::Component {};

} // namespace Lumora::Game
