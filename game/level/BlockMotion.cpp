// Straight motion and spin, and the spring that holds a dynamic block to its place.
#include "game/level/BlockController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/HapticFeedback.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockSpring.h"
#include "game/level/BlockSupport.h"
#include "game/level/EffectorController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/PrefabAssets.h"
#include "game/level/RecordMirror.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;

// Straight motion and spin run from the first touch on. A kinematic block is
// moved by sweeps; a dynamic one follows its moving place through its velocity,
// with a damped spring that pulls it back there after a push.
void BlockController::FixedUpdate() {
    Rigidbody2D* rb = rb2d();
    if (!rb) return;
    float dt = Time::fixedDeltaTime();
    Vec2 v{};
    float spin = 0;
    if (isMoving && useMove) {
        v = direction;
        if (localDirection) v = gameObject().Up() * direction.y + gameObject().Right() * direction.x;
    }
    if (isMoving && useRotation) spin = rotateSpeed;
    // An orbiting block is moved by its orbit alone (Update).
    if (usePivotRotation) {
        SetFixedUpdateResting(true);
        return;
    }
    if (rb->IsKinematic()) {
        if (v != Vec2{}) rb->MovePosition(rb->Position() + v * dt);
        if (spin != 0) rb->MoveRotation(rb->Rotation() + spin * dt);
        // No motion: nothing to do until the block is lit or rebuilt.
        if (v == Vec2{} && spin == 0) SetFixedUpdateResting(true);
        return;
    }
    // Parts of a burst fly free; nothing holds them to where they were cut.
    if (!HeldBySpring()) {
        SetFixedUpdateResting(true);
        return;
    }
    restPosition += v * dt;
    restRotation += spin * dt;
    // A still block asleep stays where it settled until something wakes it.
    if (!rb->IsAwake()) {
        if (v == Vec2{} && spin == 0) {
            SetFixedUpdateResting(true);
            return;
        }
        rb->WakeUp();
    }
    // The pull is a force, not a velocity write: a write would keep the body
    // awake for ever, while a force lets Box2D put it to sleep once it has
    // settled (at its place, or pressed against a neighbour).
    SpringPull pull = RestSpringPull(rb->Position(), rb->Rotation(), rb->Velocity(), rb->AngularVelocity(),
                                     restPosition, restRotation, v, spin, dt);
    rb->AddVelocityChange(pull.dv, pull.dav);
}

bool BlockController::HeldBySpring() const {
    const Rigidbody2D* rb = _rb2d.Get();
    return rb && rb->IsDynamic() && hasRest && !isExplosionPart && !usePivotRotation;
}

void BlockController::OnBodyActivated(Rigidbody2D&) {
    if (FixedUpdateResting() && HeldBySpring()) WakeSteps();
    NoteMoved();
}

void BlockController::NoteMoved() {
    if (GameLevel* level = _level.Get()) level->NoteBlockMoved(*this);
}

// Lit, unlit or gone: also before Start, when the level is not known yet.
void BlockController::NoteChanged() {
    GameLevel* level = _level.Get();
    if (!level) level = GetComponentInParent<GameLevel>();
    if (level) level->NoteBlocksChanged();
}

void BlockController::OnDestroy() {
    if (Rigidbody2D* rb = _rb2d.Get(); rb && rb->activationListener == this) rb->activationListener = nullptr;
    NoteChanged();
    ComponentBase::OnDestroy();
}

} // namespace Lumora::Game
