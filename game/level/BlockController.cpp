/*
 * Holds a block's lit flag, its start-up and its answers to contacts. Awake rebuilds the block and
 * notes its pose, and Start registers it with the win checker and notes the pose again. Collision
 * and trigger events then end in Collide, PlayerHit or a cleared flag, and flag changes go through
 * the isLit setter, which tells the listeners. The list of touching blocks is kept by the enter
 * and exit events together.
 */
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

using namespace BlockSupport;

bool BlockSupport::LiveAndActive(const Handle<BlockController>& h) {
    BlockController* b = h.Get();
    return b && b->gameObject().ActiveInHierarchy();
}

BlockController::BlockController() {
    Release(polyDots);
    Release(connectedBlocks);
    Release(collisionStayBlocks);
    Release(polySpikes);
}

// ---------------------------------------------------------------- properties

Rigidbody2D* BlockController::rb2d() {
    // Looked up again whenever the handle no longer resolves, so a replaced body is picked up on
    // the next call.
    if (!_rb2d) _rb2d = GetComponent<Rigidbody2D>();
    return _rb2d.Get();
}

// Setting the value it already has raises nothing. The field is written before the event, so a
// listener that reads IsLit sees the new state.
void BlockController::isLit(bool value) {
    if (_isLit == value) return;
    _isLit = value;
    NoteChanged();
    OnLitStateChanged.Invoke();
}

// The rect is centred on the block's position whichever source gives the size: the sprite's
// bounds, or without a sprite the box's turned corners.
Rect BlockController::worldRect() const {
    Vec2 pos = gameObject().Position();
    Vec2 size{};
    if (SpriteRenderer* r = sr.Get()) size = r->Bounds().Size();
    else size = BlockWorldRect(gameObject().LocalToWorld(), boxSize).Size();
    return {pos - size * 0.5f, pos + size * 0.5f};
}

bool BlockController::IsBomb() const {
    ExplodePartsController* e = explodeController.Get();
    return e && e->HasLiveParts();
}

bool BlockController::HasSpikes() const {
    return gameObject().GetComponentInChildren<SpikeController>(true) != nullptr ||
           gameObject().GetComponentInChildren<SpikeRoundController>(true) != nullptr;
}

// ---------------------------------------------------------------- lifecycle

void BlockController::Awake() {
    col = GetComponent<Collider2D>();
    connectedBlocks.clear();
    isLit(false);
    ValidateEntireBlock();
    ToggleEffector(false);
    if (Rigidbody2D* rb = rb2d()) rb->interpolate = true;
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
}

void BlockController::Start() {
    WinConditionChecker::Add(this);
    ToggleEffector(false);
    // Read again because a block may be placed between Awake and Start; the pose from Awake would
    // then be out of date.
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
    hasRest = true;
    WakeSteps();
    _level = gameObject().GetComponentInParent<GameLevel>();
    // The ball, its stand-in and the lighting effects ride on the block as
    // children: room for them now, not at the first landing.
    gameObject().ReserveChildren(gameObject().Children().size() + 4);
}

void BlockController::LateUpdate() {
    if (EffectorController* e = effector2D.Get())
        e->gameObject().SetPosition(gameObject().Position());
    else
        SetLateUpdateResting(true); // until a rebuild gives it a field
}

// ---------------------------------------------------------------- contacts

void BlockController::DropDeadStayBlocks() { std::erase_if(collisionStayBlocks, [](auto& h) { return !LiveAndActive(h); }); }

void BlockController::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->IsAlive() || collision.contactCount < 1) return;
    if (BlockController* b = other->GetComponent<BlockController>()) {
        // A repeated enter from the same block adds no second entry, which matters because the
        // exit handler erases just one.
        bool listed = std::any_of(collisionStayBlocks.begin(), collisionStayBlocks.end(),
                                  [b](auto& h) { return h.Get() == b; });
        if (!listed) {
            collisionStayBlocks.push_back(b);
            // Dead or inactive entries are dropped when the list changes, not when a block dies,
            // so readers of the list must still test each handle.
            DropDeadStayBlocks();
        }
        // Either block being lit is enough, so it does not matter which of the two was lit first.
        if (_isLit || b->IsLit()) Collide(true);
    }
    // Collide can run listeners that destroy the other object, hence the second IsAlive test.
    if (other->IsAlive() && other->GetComponent<PlayerDummy>()) PlayerHit();
}

LandingOutcome BlockController::Landing(Vec2 normal) const {
    // The first kind that returns an outcome wins, so the order of BlockKinds() decides when
    // several would answer. A kind with no say returns an empty optional.
    for (const BlockKind* kind : BlockKinds())
        if (auto outcome = kind->Landing(*this, normal)) return *outcome;
    return LandingOutcome::Ride();
}

void BlockController::OnCollisionExit2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->IsAlive()) return;
    BlockController* b = other->GetComponent<BlockController>();
    if (!b) return;
    auto it = std::find_if(collisionStayBlocks.begin(), collisionStayBlocks.end(), [b](auto& h) { return h.Get() == b; });
    if (it == collisionStayBlocks.end()) return;
    collisionStayBlocks.erase(it);
    DropDeadStayBlocks();
}

// Enter, stay and exit all come here, so a block lit while it overlaps a black hole goes dark at
// the next event, the exit included.
void BlockController::TriggerCheck(Collider2D& other) {
    GameObject& go = other.gameObject();
    if (go.GetComponent<BlackHoleController>()) {
        // The setter is silent for a block that is already dark, while LightToggle runs on every
        // call.
        isLit(false);
        LightToggle(true);
    }
    if (go.IsAlive() && go.GetComponent<PlayerLitArea>()) Collide(true);
}

void BlockController::OnTriggerEnter2D(Collider2D& other) { TriggerCheck(other); }
void BlockController::OnTriggerStay2D(Collider2D& other) { TriggerCheck(other); }
void BlockController::OnTriggerExit2D(Collider2D& other) { TriggerCheck(other); }

} // namespace Lumora::Game
