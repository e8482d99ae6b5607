#pragma once
// A black hole of the level record (blackHoleData): a circle that puts out the
// light of every block that touches it, drawn as a dark disc with a rim and
// particles pulled after it (ParticleFollow). The block's own trigger check
// finds the marker BlackHoleController on the same object and goes dark; the
// hole itself does nothing to blocks.
//
// The hole is a kinematic body with a trigger circle. An orbiting hole circles
// its centre (start + pivotPos) at pivotRotateSpeed degrees per second of game
// time from the level's first tap on, moved in the fixed step by velocity, so
// contacts see it move and a run replays it exactly.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/LevelData.h"

namespace Lumora::Engine {
class CircleCollider2D;
class Rigidbody2D;
class SpriteRenderer;
class ParticleSystem;
} // namespace Lumora::Engine

namespace Lumora::Game {

class BlackHole : public Engine::Component {
public:
    Engine::Handle<Engine::CircleCollider2D> col;
    Engine::Handle<Engine::Rigidbody2D> rb;
    Engine::Handle<Engine::SpriteRenderer> core; // the dark disc
    Engine::Handle<Engine::SpriteRenderer> rim;  // a thin bright edge
    Engine::Handle<Engine::SpriteRenderer> halo; // the glow around it
    Engine::Handle<Engine::ParticleSystem> particles;
    float radius = 1;

    // Applies a record (level-local position). Takes effect at once.
    void Load(const BlackHoleData& data);
    Engine::Rect worldRect() const;
    bool Orbits() const { return _orbitSpeed != 0; }

    void FixedUpdate() override;

private:
    Engine::Vec2 _start{};  // level-local
    Engine::Vec2 _centre{}; // level-local
    float _orbitSpeed = 0;
    float _angle = 0;
};

} // namespace Lumora::Game
