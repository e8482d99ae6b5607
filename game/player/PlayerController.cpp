/*
 * Prepares the ball, brings it into play and keeps the camera's framing object on it. Awake
 * collects the components and holds the body kinematic behind the portal; Start then finds the
 * level and sets the normal state and time scale. PlayPortalAnimation later frees the body and
 * opens input, and it undoes what GameOver switched off, so a first entrance and a revive share
 * one path. WaitFor gives the other parts of the class a delay in game time.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/HapticFeedback.h"
#include "game/audio/SoundManager.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/Wall.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/AnimationController.h"
#include "game/player/LightUpAura.h"
#include "game/player/PlayerSupport.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::GameSettings;
using Sound::SoundManager;

namespace {

// Both parameters are taken by value: they are moved into the coroutine's own storage and so
// outlive the call that started the wait. References would dangle after the first suspension.
Routine WaitThenRun(float secs, std::function<void()> onComplete) {
    co_await WaitForSeconds(secs);
    if (onComplete) onComplete();
}

} // namespace

// ---- properties ----

Rect PlayerController::worldRect() const {
    // The box is centred on the object's position, without the collider's offset. At (2, 3) with
    // radius 0.5 it runs from (1.5, 2.5) to (2.5, 3.5).
    float r = _collider ? _collider->Radius() : kRadius;
    Vec2 p = gameObject().Position();
    return Rect(Vec2{p.x - r, p.y - r}, Vec2{p.x + r, p.y + r});
}

// These accessors return null when nothing is set or the target has been destroyed, so callers
// must test the result.
BlockController* PlayerController::ParentBlock() const { return _parentBC.Get(); }
Wall* PlayerController::LastWallTouched() const { return _lastWallTouched.Get(); }
BlockController* PlayerController::LastTouchedBlock() const { return _lastTouchedBlock.Get(); }
Rigidbody2D* PlayerController::Body() const { return _rigidBody.Get(); }
CircleCollider2D* PlayerController::Collider() const { return _collider.Get(); }

// ---- lifecycle ----

void PlayerController::Awake() {
    _ignoredColliders.clear();
    // Room for what touches the ball at once, taken at load: the lists are
    // filled in play.
    _ignoredColliders.reserve(kNearRoom);
    _nearScratch.reserve(kNearRoom);
    _collider = GetComponent<CircleCollider2D>();
    _rigidBody = GetComponent<Rigidbody2D>();
    // Kinematic until the entrance, so gravity cannot pull the waiting ball out of its portal.
    if (Rigidbody2D* rb = _rigidBody.Get()) rb->SetBodyType(RigidbodyType2D::Kinematic);

    isInvulnerable = false;
    _jumpsRemaining = jumpsAmmount;

    // The framing object lives beside the ball, not under it, so the camera
    // does not inherit the ball's riding and rotation.
    if (LevelFraming* focus = camFocus.Get()) focus->gameObject().SetParent(nullptr);

    // The figure is hidden while the portal shows; PlayPortalAnimation swaps the two.
    if (AnimationController* a = animC.Get()) a->gameObject().SetActive(false);
    SetActive(portal, true);

    boosterVisualObjects.clear();
    boosterVisualSprites.clear();
}

void PlayerController::Start() {
    _gameLevelRef = nullptr;
    _gameLevelRef = CurrentLevel();
    // A level built outside the manager (tests, a level placed in the scene)
    // still owns its ball.
    if (!_gameLevelRef) _gameLevelRef = GetComponentInParent<GameLevel>();
    ChangeState(State::Normal);
    // GameOver leaves the time scale at 0, so without this a level started after a failure would
    // begin frozen.
    Time::SetTimeScale(1);
}

void PlayerController::OnDestroy() {
    // Awake took the framing object out of the ball's hierarchy, so it would outlive the ball if
    // it were not destroyed here.
    if (LevelFraming* focus = camFocus.Get()) Engine::Destroy(&focus->gameObject());
}

void PlayerController::LateUpdate() {
    if (LevelFraming* focus = camFocus.Get()) focus->gameObject().SetPosition(gameObject().Position());
}

// ---- the entrance ----

void PlayerController::PlayPortalAnimation() {
    if (ParticleSystem* fx = portalEffect.Get()) fx->Emit(15);
    if (ParticleSystem* fx = portalEffect2.Get()) fx->Play();

    if (AnimationController* a = animC.Get()) a->SetColor(Color::White());

    gameObject().SetParent(nullptr);
    canInteract = true;
    SetActive(portal, false);
    if (AnimationController* a = animC.Get()) a->gameObject().SetActive(true);

    // A new attempt begins: LastFailType is empty again, and the Normal state lets GameOver
    // respond, as it ignores calls in other states.
    _lastFailType.clear();
    ChangeState(State::Normal);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = false;

    if (Rigidbody2D* rb = _rigidBody.Get()) {
        // After a failure the body is not simulated and the collider is off, so both are restored.
        // Zeroing the velocity keeps speed from before the failure out of the new attempt.
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        rb->SetSimulated(true);
        rb->SetVelocity({0, 0});
    }
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
    // A full set: two jumps by default, three with Spring Shoes.
    _jumpsRemaining = jumpsAmmount;
    if (Rigidbody2D* rb = _rigidBody.Get()) rb->WakeUp();

    // Done last, when the ball is already detached and in play. Without a level there are no block
    // colours to pass, and the aura stays off.
    if (LightUpAura* aura = _lightUpAura.Get())
        if (GameLevel* level = _gameLevelRef.Get()) aura->ActivateAura(level->GetBlocksColorList());
}

void PlayerController::WaitFor(float secs, std::function<void()> onComplete) {
    StartRoutine(WaitThenRun(secs, std::move(onComplete)));
}

} // namespace Lumora::Game
