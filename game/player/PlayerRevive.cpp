// The ball's side of a revive: whether the failed ball may come back and where
// (revive zones first, then the closest unlit block or a lit block near the
// last landing), putting it back behind its portal, the delayed entrance and
// the grace period after it (invulnerable, blinking, unlimited jumps, half-speed
// time). One revive per attempt.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/ReviveZone.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerController.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::GameSettings;

namespace {

// The spawn spot above a block: two units over the top of its collider.
Vec2 GetRevivePos(const Collider2D& collider) {
    // For a collider 1 unit high on an object at (4, 3), the half height is 0.5 and the spot is
    // (4, 5.5). The object's position is taken as the middle of the collider.
    float e = collider.Bounds().Height() * 0.5f;
    return collider.gameObject().Position() + Vec2{0, e + 2};
}

float Distance3(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }

} // namespace

// Where zones overlap, the earlier one in the level's list wins. No level or no match gives null.
ReviveZone* PlayerController::ZoneAt(Vec2 point) const {
    GameLevel* level = _gameLevelRef.Get();
    if (!level) return nullptr;
    for (auto& z : level->reviveZones)
        if (ReviveZone* zone = z.Get(); zone && zone->Contains(point)) return zone;
    return nullptr;
}

// The spot in pos counts only when this returns true; a failed search can leave a rejected spot in
// it.
bool PlayerController::CanRevive(Vec3& pos, ReviveConfig::ReviveType reviveType) {
    pos = Vec3{0, 0, 0};
    if (hasUsedRevive) return false;
    // The first zone in the level's order that holds the ball decides.
    if (ReviveZone* zone = ZoneAt(gameObject().Position())) {
        // Refuses outright, even if a usable block is near.
        if (zone->mode == ReviveZone::Mode::NoRevive) return false;
        GameObject* spot = zone->safeSpot.Get();
        // A zone without a safe spot uses its own position. Either way the ball appears 2 units
        // higher, and no test for obstacles is made.
        Vec2 at = spot ? spot->Position() : zone->gameObject().Position();
        pos = Vec3(at + Vec2{0, 2}, 0);
        return true;
    }
    // Without a block landed on there is no point to measure distances from.
    if (!_lastTouchedBlock) return false;
    bool found = false;
    if (reviveType == ReviveConfig::ReviveType::ClosestBlock) found = GetRevivePosForClosestBlock(pos);
    // Serves the other revive types, and is also the fallback when no unlit block will do.
    if (!found) found = GetRevivePosForLastBlock(pos);
    return found;
}

// Keeps the nearest unlit block whose spot passes the tests. A block that fails does not touch the
// best distance, so a nearer blocked one cannot hide a farther free one.
bool PlayerController::GetRevivePosForClosestBlock(Vec3& pos) {
    GameLevel* level = _gameLevelRef.Get();
    BlockController* last = _lastTouchedBlock.Get();
    if (!level || !last) return false;
    const Vec2 a = last->gameObject().Position();
    const float r = _collider ? _collider->Radius() : kRadius;
    float bestDistance = std::numeric_limits<float>::infinity();
    BlockController* best = nullptr;
    for (auto& h : level->blocks) {
        BlockController* candidate = h.Get();
        if (!candidate || candidate->IsLit() || candidate->doNotRevive || !candidate->col) continue;
        const Vec2 at = candidate->gameObject().Position();
        const float d = Distance3(a, at);
        // Blocks inside a revive zone are left out, whatever the zone's mode.
        if (ZoneAt(at)) continue;
        // Comes before the physics queries, so they run just for blocks that would improve the
        // result. At equal distance the earlier block stays.
        if (!(d < bestDistance)) continue;
        const Vec2 s = GetRevivePos(*candidate->col);
        Collider2D* blocker = Physics2D::OverlapCircle(s, r, reviveLayerMask);
        // The block's own collider may overlap the spot; something else there rules it out.
        if (blocker && blocker != candidate->col.Get()) {
            Log::Info("Cannot spawn at revive location, blocked by something!");
            continue;
        }
        if (candidate->HasSpikes()) {
            // With a radius of 0.5 the ray is 2 units long, just the height of the spot above the
            // collider's top, so it finds spikes standing above the block.
            RaycastHit2D hit = Physics2D::Raycast(s, {0, -1}, 4 * r, reviveLayerMask);
            if (hit && CheckCollisionForSpikes(hit.collider)) continue;
        }
        pos = Vec3(s, 0);
        best = candidate;
        bestDistance = d;
    }
    return best != nullptr;
}

// Keeps the ball from coming back on a block too far from the others to go on from.
bool PlayerController::CanSpawnOnBlock(const BlockController& block) const {
    const Vec2 at = block.gameObject().Position();
    if (ZoneAt(at)) return false;
    GameLevel* level = _gameLevelRef.Get();
    const BlockController* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    if (level)
        for (auto& h : level->blocks) {
            const BlockController* other = h.Get();
            // The block itself would be at distance 0 and win every time.
            if (!other || other == &block) continue;
            float d = Distance3(at, other->gameObject().Position());
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = other;
            }
        }
    // A block alone in its level has nothing to be far from.
    if (!nearest) return true;
    const float max = GameSettings::Player().maxReviveDistance;
    const Vec2 n = nearest->gameObject().Position();
    // The second test lets a high block pass. With a limit of 5 and the nearest block 7 away, 3
    // units of sideways distance is enough if this block is the higher one, but not if it is
    // lower.
    return nearestDistance < max || (std::fabs(at.x - n.x) < max && at.y > n.y);
}

bool PlayerController::GetRevivePosForLastBlock(Vec3& pos) {
    GameLevel* level = _gameLevelRef.Get();
    BlockController* last = _lastTouchedBlock.Get();
    if (!level || !last) return false;
    const Vec2 a = last->gameObject().Position();
    const float r = _collider ? _collider->Radius() : kRadius;
    std::vector<BlockController*> lit;
    for (auto& h : level->blocks)
        if (BlockController* b = h.Get(); b && b->IsLit() && b->col) lit.push_back(b);
    // Sorted by distance from the last landing, so that block comes first if it is lit. Stable, so
    // equal distances keep the level's order.
    std::stable_sort(lit.begin(), lit.end(), [a](BlockController* x, BlockController* y) {
        return Distance3(a, x->gameObject().Position()) < Distance3(a, y->gameObject().Position());
    });
    for (BlockController* candidate : lit) {
        if (!CanSpawnOnBlock(*candidate)) continue;
        const Vec2 s = GetRevivePos(*candidate->col);
        pos = Vec3(s, 0);
        // Stricter than the closest-block search: the block's own collider counts as an obstacle
        // here too.
        if (!Physics2D::OverlapCircle(s, r, reviveLayerMask)) return true;
        Log::Info("Cannot spawn at revive location, blocked by something!");
    }
    Log::Info("Cannot spawn on lastTouchedBlock");
    return false;
}

// Puts the ball in place but leaves it without its grace period; ReviveEntrance brings that.
// Without startAnimation the caller has to start the entrance.
void PlayerController::RevivePlayer(bool startAnimation) {
    // From here on CanRevive refuses.
    hasUsedRevive = true;
    // Off whatever it died on, so the spot is a place in the level, not on a block.
    gameObject().SetParent(nullptr);
    // The spot must already be stored in the player data when this is called.
    const Vec2 at = GameDataBase::PlayerData().revivePosition.xy();
    gameObject().SetPosition(at);
    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetPosition(at);
        rb->SetVelocity({0, 0});
    }
    HideDummy();
    if (GameObject* p = portal.Get()) p->SetActive(true);
    if (AnimationController* a = animC.Get()) a->gameObject().SetActive(false);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = false;
    if (startAnimation) DelayPortalAnim(1);
}

void PlayerController::DelayPortalAnim(float delay) {
    // A handle instead of a bare pointer, as the ball may be gone by the time the call comes.
    Handle<PlayerController> self(this);
    // Delayed calls that ignore the time scale: the level is frozen when they are set.
    Tweens::DelayedCall(delay, [self] {
        if (PlayerController* p = self.Get()) p->ReviveEntrance();
    }, true);
    // The sound comes before the entrance: a delay of 1 asks for it at 0.6.
    if (GameLevel* level = _gameLevelRef.Get()) level->InvokePlaySpawnSound(0.6f * delay);
}

void PlayerController::ReviveEntrance() {
    // Normal speed comes first; the slowdown is set further down, after the win check.
    Time::SetTimeScale(1);
    PlayPortalAnimation();
    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetSimulated(true);
        rb->SetVelocity({0, 0});
    }
    // The ball may have failed while riding, when SetParent had switched its collider off.
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = false;
    _jumpsRemaining = jumpsAmmount;
    HideDummy();

    // Blocks lit while the ball was away may already finish the level.
    WinConditionChecker::CheckWinCondition();

    // Starts the count in FixedUpdate, which ends the grace period after the configured time.
    currentInvisiblityTime = 0;
    currentAlphaFrame = 1;
    inifinteJumps = true;
    isInvulnerable = true;
    currentBlinkDirection = false;
    // Saved before the first blink changes the alpha. A landing during the grace period replaces
    // it with that block's colour.
    if (AnimationController* a = animC.Get()) lastKnownColor = a->GetColor();
    // A level finished by the check above must not be slowed down.
    if (!WinConditionChecker::GameOver()) Time::SetTimeScale(GameSettings::Player().slowDownTarget);

    // Switches on the safe box of a safe zone that holds the ball at its new place.
    if (GameLevel* level = _gameLevelRef.Get())
        for (auto& z : level->reviveZones)
            if (ReviveZone* zone = z.Get(); zone && zone->mode == ReviveZone::Mode::SafeZone &&
                                            zone->Contains(gameObject().Position()))
                if (GameObject* box = zone->safeBox.Get()) box->SetActive(true);
}

// Takes back what ReviveEntrance set: the slowdown, the unlimited jumps and the invulnerability.
// The ball goes on with a full set of jumps, even in mid-air.
void PlayerController::InvulnerabilityFinished() {
    Time::SetTimeScale(1);
    inifinteJumps = false;
    isInvulnerable = false;
    _jumpsRemaining = jumpsAmmount;
    // Full alpha is forced because the last blink may have left the figure invisible.
    if (AnimationController* a = animC.Get()) a->SetColor(lastKnownColor.WithAlpha(1));
    for (auto& s : boosterVisualSprites)
        if (SpriteRenderer* sr = s.Get()) sr->color = Color::White();
    if (ParticleSystem* fx = portalEffect.Get()) fx->Emit(15);
    if (ParticleSystem* fx = portalEffect2.Get()) fx->Play();
}

void PlayerController::BlinkPlayerColorWithToggleInvisibility() {
    AnimationController* a = animC.Get();
    Color c = a ? a->GetColor() : Color::White();
    // Counts physics steps from 1. With 5 visible and 3 invisible, steps 1 to 5 show the ball, 6
    // to 8 hide it, and 9 wraps back to 1.
    currentAlphaFrame += 1;
    if (currentAlphaFrame > visibleFrameCount + invisibleFrameCount) currentAlphaFrame = 1;
    float alpha = currentAlphaFrame <= visibleFrameCount ? 1.f : 0.f;
    Color shown = c.WithAlpha(alpha);
    if (a) a->SetColor(shown);
    // The booster sprites blink in step with the ball and take its colour too, which is why
    // InvulnerabilityFinished sets them back to white.
    for (auto& s : boosterVisualSprites)
        if (SpriteRenderer* sr = s.Get()) sr->color = shown;
}

} // namespace Lumora::Game
