// Contacts: spikes, landing on blocks and walls (ride, launch or kill, as the
// block says), riding them with the dummy, leaving them, pickups.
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

// Looks at the object itself, not at its parents or children.
bool IsSpikeObject(const GameObject& go) {
    return go.GetComponent<SpikeController>() || go.GetComponent<SpikeRoundController>();
}

} // namespace

// ---- contacts ----

void PlayerController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider || !Engine::IsAlive(collision.collider) || collision.contactCount == 0) return;
    if (gameObject().Parent()) return;

    SetActive(jumpMaxText, false);

    GameObject& other = collision.collider->gameObject();
    if (CheckCollisionForSpikes(collision) && !isInvulnerable) {
        GameOver("Spikes");
        ReportLanding(LandingOutcome::Kill(), other, collision);
        return;
    }
    if (BlockController* block = other.GetComponent<BlockController>()) {
        LandingOutcome outcome = block->Landing(collision.GetContact(0).normal);
        // The revive's grace period holds off a deadly block as it does spikes.
        if (outcome.kind == LandingOutcome::Kind::Kill && isInvulnerable) outcome = LandingOutcome::Ride();
        switch (outcome.kind) {
        case LandingOutcome::Kind::Ride: LandOnBlock(*block, collision); break;
        case LandingOutcome::Kind::Launch: LaunchOffBlock(*block, collision, outcome.velocity); break;
        case LandingOutcome::Kind::Kill: GameOver("Spikes"); break;
        }
        ReportLanding(outcome, other, collision);
        return;
    }
    if (Wall* wall = other.GetComponent<Wall>()) {
        // Just after a jump the ball may still graze the wall it left.
        if (_physicsTime - _lastJumpFrame > 0.01f) {
            LandOnWall(*wall, collision);
            ReportLanding(LandingOutcome::Ride(), other, collision);
        }
    }
}

void PlayerController::ReportLanding(const LandingOutcome& outcome, GameObject& surface, const Collision2D& collision) {
    if (landed.Count() == 0) return;
    const ContactPoint2D& contact = collision.GetContact(0);
    BallLanding landing{outcome, surface.IsAlive() ? &surface : nullptr, contact.point, contact.normal};
    landed.Invoke(landing);
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) { PickUpCollectible(other); }

void PlayerController::PickUpCollectible(Collider2D& other) {
    if (!Engine::IsAlive(&other)) return;
    CollectibleController* collectible = other.gameObject().GetComponent<CollectibleController>();
    if (!collectible) return;
    // Taken before the collectible is sent moving, so the effect gets the place of the pickup.
    Vec2 p = collectible->transform().Position();
    ActivateCollectible(collectible->effect, Vec3{p, 0});
    collectible->MoveToTransform(_rigidBody.Get());
}

// The deadly test: the plain spike test, narrowed by the ball's immunity and its grace period.
bool PlayerController::CheckCollisionForSpikes(const Collision2D& collision) const {
    return CheckCollisionForSpikesNoConditions(collision) && !isSpikeImmune && !isInvulnerable;
}

bool PlayerController::CheckCollisionForSpikesNoConditions(const Collision2D& collision) const {
    return CheckCollisionForSpikes(collision.collider);
}

// Takes no account of the ball's state, so the revive search can also use it on what a ray hits.
bool PlayerController::CheckCollisionForSpikes(const Collider2D* collider) {
    return collider && Engine::IsAlive(collider) && IsSpikeObject(collider->gameObject());
}

void PlayerController::LandOnBlock(BlockController& block, const Collision2D& collision) {
    const ContactPoint2D& contact = collision.GetContact(0);
    _lastTouchedBlock = &block;
    if (block.tutorialEffect != TutorialEffect::None) _tutorialEffect = block.tutorialEffect;

    _parentBC = &block;
    _lastWallTouched = nullptr;
    block.PlayerHit();

    if (Rigidbody2D* rb = _rigidBody.Get()) rb->SetBodyType(RigidbodyType2D::Kinematic);
    SetParent(block.gameObject(), contact.point + contact.normal * 0.5f);
    RideClearOf(collision.collider);
    // Built in a kept buffer: this runs on every landing.
    static std::string contactsLine;
    contactsLine.assign(">>>>collision.contacts>>").append(std::to_string(collision.contactCount));
    Log::Debug(contactsLine);

    // The landing push: a dynamic block gives a little under the ball.
    if (Rigidbody2D* blockBody = block.rb2d()) blockBody->AddForce(contact.normal * -100.f);

    if (AnimationController* a = animC.Get()) a->Land(contact.normal);
    PlayLandSound(block);
    SetPlayerColor(block.color);

    IgnoreCollider(collision.collider);
}

void PlayerController::LaunchOffBlock(BlockController& block, const Collision2D& collision, Vec2 velocity) {
    const ContactPoint2D& contact = collision.GetContact(0);
    // A landing like any other (lit, jumps back, the last block for a revive),
    // except that the ball stays in flight: no parent, no dummy.
    _lastTouchedBlock = &block;
    if (block.tutorialEffect != TutorialEffect::None) _tutorialEffect = block.tutorialEffect;
    _lastWallTouched = nullptr;
    _blockedJumpDirection = 0;
    block.PlayerHit();

    // Thrown from half a unit off the surface, as a ride would sit.
    const Vec2 at = contact.point + contact.normal * kRadius;
    gameObject().SetPosition(at);
    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetPosition(at);
        rb->SetVelocity(velocity);
        rb->SetAngularVelocity(0);
    }
    _jumpsRemaining = jumpsAmmount;
    _colorFader = 0;

    if (Rigidbody2D* blockBody = block.rb2d()) blockBody->AddForce(contact.normal * -100.f);
    if (AnimationController* a = animC.Get()) {
        a->Land(contact.normal);
        a->Jump(false);
    }
    PlayLandSound(block);
    SetPlayerColor(block.color);
    // Through the block until clear of it, as after a jump off it.
    IgnoreCollider(collision.collider);
}

// Leaves _parentBC alone, and the last jump has cleared it, so a jump off a wall carries no block
// movement.
void PlayerController::LandOnWall(Wall& wall, const Collision2D& collision) {
    const ContactPoint2D& contact = collision.GetContact(0);
    if (AnimationController* a = animC.Get()) a->LandWall();
    _lastWallTouched = &wall;
    SetParent(wall.gameObject(), contact.point + contact.normal * 0.5f);
    RideClearOf(collision.collider);
    if (AnimationController* a = animC.Get()) a->Land(contact.normal);
    SoundManager::PlaySound("Land");

    // Without this setting the wall stays solid for the ball as it jumps off.
    if (GameDataBase::PlayerData().useJumpThroughWalls) IgnoreCollider(collision.collider);

    // Blocks a jump straight into the wall. A normal of (1, 0) means the wall is on the left, so
    // -1 is blocked. A floor gives 0 and blocks neither side, and so does a wall tilted by 3
    // degrees, at about 0.9986.
    float d = Vec2::Dot(contact.normal, Vec2{1, 0});
    if (d > 0.999f) _blockedJumpDirection = -1;
    else if (d < -0.999f) _blockedJumpDirection = 1;
    else _blockedJumpDirection = 0;
}

void PlayerController::IgnoreCollider(Collider2D* other) {
    CircleCollider2D* mine = _collider.Get();
    if (!other || !mine) return;
    Physics2D::IgnoreCollision(mine, other, true);
    // Recorded so that the pair can be let back in later. A repeat landing may add the same
    // collider again, and both entries are then dropped in the same way.
    _ignoredColliders.emplace_back(other);
}

// Turns the flying ball into a carried one: it moves with its parent, its own body and collider
// are switched off, and the dummy takes the contacts in its place. ReleaseBlock is the way back.
void PlayerController::SetParent(GameObject& parent, Vec2 position) {
    Rigidbody2D* rb = _rigidBody.Get();
    if (rb) rb->SetBodyType(RigidbodyType2D::Kinematic);
    gameObject().SetParent(&parent);
    gameObject().SetPosition(position);
    if (rb) {
        // The body is moved along with the object, and its speed is cleared so that nothing of the
        // fall is left when it is simulated again.
        rb->SetPosition(position);
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
    }
    // Landing on a block or a wall refills the jumps.
    _jumpsRemaining = jumpsAmmount;
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(false);

    if (GameObject* dummy = dummyPlayer.Get()) {
        dummy->SetParent(&parent);
        dummy->SetPosition(gameObject().Position());
        dummy->SetActive(true);
    }
    if (rb) rb->SetSimulated(false);
}

void PlayerController::RideClearOf(Collider2D* surface) {
    // The dummy stands in for the ball half a unit off this surface; a deep
    // landing must not leave it pressing into the surface it rides.
    GameObject* dummy = dummyPlayer.Get();
    Collider2D* dc = dummy ? dummy->GetComponent<Collider2D>() : nullptr;
    if (!dc || !surface) return;
    Physics2D::IgnoreCollision(dc, surface, true);
    // Holds a single surface, so HideDummy has to undo this pair before the next landing replaces
    // it. ReleaseBlock sees to that on a jump.
    _dummyIgnored = surface;
}

// A repeated call finds no surface and no parent and changes nothing more, which matters because
// HandleJump reaches it twice.
void PlayerController::HideDummy() {
    GameObject* dummy = dummyPlayer.Get();
    if (!dummy) return;
    // Collisions are restored before the dummy is put away, or it would pass through this surface
    // on a later ride.
    if (Collider2D* surface = _dummyIgnored.Get())
        if (Collider2D* dc = dummy->GetComponent<Collider2D>()) Physics2D::IgnoreCollision(dc, surface, false);
    _dummyIgnored = nullptr;
    dummy->SetActive(false);
    // Off the surface it rode, so it lives on if that block bursts or goes.
    if (dummy->Parent()) dummy->SetParent(nullptr);
}

void PlayerController::ReleaseBlock() {
    if (BlockController* block = _parentBC.Get()) block->PlayerRelease();

    // A one-use wall vanishes when the ball leaves it. Found before the ball
    // detaches, switched off after, so the ball is never inside a switched-off tree.
    Wall* oneUseWall = nullptr;
    if (Wall* wall = GetComponentInParent<Wall>(); wall && wall->disableOnJump) oneUseWall = wall;

    gameObject().SetParent(nullptr);
    HideDummy();
    if (oneUseWall) oneUseWall->gameObject().SetActive(false);

    _jump = false;
    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetSimulated(true);
        rb->SetBodyType(RigidbodyType2D::Dynamic);
    }
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
}

void PlayerController::PlayLandSound(BlockController& block) {
    // Both parts are needed: a spiked block without immunity, or immunity on a plain block, gives
    // the ordinary sound.
    if (block.HasSpikes() && isSpikeImmune) {
        SoundManager::PlaySound("MetalBoots");
        if (ParticleSystem* fx = metalBootsFX.Get()) fx->Play();
    } else {
        SoundManager::PlaySound("Land");
    }
}

void PlayerController::SetPlayerColor(const Color& color) {
    if (!isInvulnerable) {
        if (AnimationController* a = animC.Get()) a->SetColor(color);
    } else {
        // Blinking owns the visible colour during the grace period, so the block's colour is kept
        // here and InvulnerabilityFinished puts it on.
        lastKnownColor = color;
    }
}

} // namespace Lumora::Game
