/*
 * Flies a pick-up into a moving body and destroys it on arrival. MoveToTransform switches off the
 * colliders, notes position and speed and sets the target. Update does nothing until then;
 * afterwards it blends from the old path to the target's present position.
 */
#include "game/level/CollectibleController.h"

#include "engine/physics/Physics2D.h"
#include "game/audio/SoundManager.h"
#include "game/effects/ObjectPool.h"

namespace Lumora::Game {

using namespace Engine;

namespace {
constexpr float kFlightSeconds = 0.2f;
}

void CollectibleController::Awake() {
    if (!rb2d) rb2d = GetComponent<Rigidbody2D>();
    if (!col) col = GetComponent<Collider2D>();
    if (!childCol)
        if (GameObject* child = gameObject().Child(0)) childCol = child->GetComponent<Collider2D>();
}

void CollectibleController::MoveToTransform(Rigidbody2D* otherRb2d) {
    if (!rb2d) rb2d = GetComponent<Rigidbody2D>();
    if (Collider2D* c = col.Get()) c->SetEnabled(false);
    if (Collider2D* c = childCol.Get()) c->SetEnabled(false);
    Rigidbody2D* rb = rb2d.Get();
    // Speed and position are read before the body becomes kinematic.
    vel = rb ? rb->Velocity() : Vec2{};
    target = otherRb2d;
    startPos = rb ? rb->Position() : gameObject().Position();
    if (rb) rb->SetBodyType(RigidbodyType2D::Kinematic);
}

void CollectibleController::Update() {
    Rigidbody2D* to = target.Get();
    if (!to) return;
    float dt = Time::deltaTime();
    // Frozen game clock: the star waits where it is.
    if (dt <= 0) return;
    // At 0.05 s a frame this adds 0.25, so the flight takes four frames.
    t += dt / kFlightSeconds;
    vel = vel * 0.9f;
    // The old motion carries the start point on while fading by a tenth a frame.
    travel = travel + vel * Time::fixedDeltaTime();
    gameObject().SetPosition(Vec2::Lerp(startPos + travel, to->Position(), Mathf::Clamp01(t)));
    if (t >= 1) {
        ParticleFXBasic* fx = ObjectPool::GetStarFX();
        Sound::SoundManager::PlaySound("CollectStar");
        if (fx) {
            // The sparkle takes the star's last position, so this precedes Destroy.
            fx->gameObject().SetPosition(gameObject().Position());
            fx->Play();
        }
        Destroy(&gameObject());
    }
}

Rect CollectibleController::worldRect() const {
    Vec2 pos = gameObject().Position();
    Vec2 size = col ? col->Bounds().Size() : Vec2{};
    return {pos - size * 0.5f, pos + size * 0.5f};
}

} // namespace Lumora::Game
