/*
 * Load copies a record into level-local fields and sizes the collider, sprites and particles from
 * its radius. FixedUpdate then turns the stored start point about the stored centre and gives the
 * body the velocity that reaches the result in one step. A speed of zero is the mark for a hole
 * that stays put.
 */
#include "game/level/BlackHole.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/level/GameLevel.h"

namespace Lumora::Game {

using namespace Engine;

void BlackHole::Load(const BlackHoleData& data) {
    gameObject().name = data.ObjectName();
    gameObject().SetLocalPosition(data.position);
    radius = data.radius;
    _start = data.position;
    _centre = data.position + data.pivotPos;
    _orbitSpeed = data.Orbits() ? data.pivotRotateSpeed : 0;
    _angle = 0;
    if (CircleCollider2D* c = col.Get()) c->SetRadius(radius);
    if (SpriteRenderer* s = core.Get()) s->size = {2 * radius, 2 * radius};
    if (SpriteRenderer* s = rim.Get()) s->size = {2.1f * radius, 2.1f * radius};
    if (SpriteRenderer* s = halo.Get()) s->size = {3.4f * radius, 3.4f * radius};
    if (ParticleSystem* p = particles.Get()) {
        p->shape.radius = 1.6f * radius;
        p->main.startSize = MinMax(0.25f * radius, 0.45f * radius);
    }
}

Rect BlackHole::worldRect() const {
    Vec2 p = gameObject().Position();
    return {p - Vec2{radius, radius}, p + Vec2{radius, radius}};
}

void BlackHole::FixedUpdate() {
    Rigidbody2D* body = rb.Get();
    if (!body || _orbitSpeed == 0) return;
    GameObject* parent = gameObject().Parent();
    GameLevel* level = parent ? parent->GetComponent<GameLevel>() : nullptr;
    // With no GameLevel on the parent there is no start to wait for, and the hole orbits at once.
    if (level && !level->hasStarted) return;
    float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    // The angle is total turn from the start point, so position errors do not add up; fmod keeps
    // it small. At 90 degrees per second, a 0.02 s step adds 1.8.
    _angle = std::fmod(_angle + _orbitSpeed * dt, 360.f);
    Vec2 origin = parent ? parent->Position() : Vec2{};
    Vec2 next = origin + _centre + Vec2::Rotate(_start - _centre, _angle);
    // By velocity, so the step lands on the orbit and the body reports its motion.
    body->SetVelocity((next - body->Position()) / dt);
}

} // namespace Lumora::Game
