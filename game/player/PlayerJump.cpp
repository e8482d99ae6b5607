// The physics step of the ball: the requested jump, its sound, the fall-out check, the double-jump pause, colliders let back in.
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Graphics.h"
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

// ---- every physics step ----

void PlayerController::FixedUpdate() {
    // A clock in seconds, advanced only by physics steps. HandleJump stamps it into
    // _lastJumpFrame, and the wall contact check compares the two.
    _physicsTime += Time::fixedDeltaTime();

    // A negative value means no grace period is running; from 0 up it is the time elapsed.
    if (currentInvisiblityTime >= 0) {
        currentInvisiblityTime += Time::fixedDeltaTime();
        if (currentInvisiblityTime >= GameSettings::Player().reviveInvulnerabilityDuration) {
            currentInvisiblityTime = -1;
            InvulnerabilityFinished();
        }
    }
    // The fade to white is for a ball in flight with its last jump spent. It stays out of the way
    // while the blinking below owns the colour.
    if (!gameObject().Parent() && _jumpsRemaining <= 0 && !isInvulnerable) ResetPlayerColor();
    if (isInvulnerable) BlinkPlayerColorWithToggleInvisibility();

    if (_jump) {
        HandleJump();
        _jump = false;
    }

    // Checked after the jump, so a jump requested this step is already applied. A fall ends the
    // step here, before colliders or the tutorial are handled.
    if (GameLevel* level = _gameLevelRef.Get(); level && gameObject().Position().y < level->lowestY) {
        GameOver("falling");
        return;
    }

    CheckIgnoredColliders();
    HandleTutorial();
}

// The order matters: ReleaseBlock has to make the body dynamic and simulated before a velocity is
// set, while _parentBC must last until the block's motion has been read.
void PlayerController::HandleJump() {
    if (!jumpMaxText)
        Log::Error("jumpMaxText 未在 Inspector 中赋值！");
    else
        jumpMaxText->SetActive(false);

    _lastJumpFrame = _physicsTime;

    // Read before ReleaseBlock, which detaches the ball and would make every jump look like one
    // from the air.
    bool wasInAir = gameObject().Parent() == nullptr;
    ReleaseBlock();
    // Counted here, where the player jumps: leaving a surface otherwise (a
    // bursting block, a launch) is not a jump.
    auto& pd = GameDataBase::PlayerData();
    pd.jumpCount(pd.jumpCount() + 1);

    // Only the upward part of the block's direction is passed on: (0, 1) adds 1 to the rise, while
    // a block heading sideways or down adds nothing.
    Vec2 carried{0, 0};
    if (BlockController* block = _parentBC.Get(); block && block->useMove) {
        Vec2 worldDir = block->transform().TransformDirection(block->direction);
        carried = {0, std::max(0.f, worldDir.y)};
    }

    Rigidbody2D* rb = _rigidBody.Get();
    const Vec2 power = GameSettings::Player().jumpPower;
    Vec2 velocity;
    if (!GameDataBase::PlayerData().useStraightJumping) {
        // With a jumpPower of (7.2, 18), a jump to the left starts at (-7.2, 18) plus the carry.
        velocity = Vec2{power.x * static_cast<float>(_jumpDirection), power.y} + carried;
    } else {
        // Aims along the click at the full length of jumpPower, about 19.4 for (7.2, 18). The dot
        // product d then scales it by angle: straight up keeps all of it, sideways half, straight
        // down none.
        Vec2 v = _jumpClickPosition.Normalized() * power.Length();
        float d = Vec2::Dot(v.Normalized(), Vec2{0, 1});
        velocity = v * (0.5f * d + 0.5f) + carried;
        // Shallow aims are evened out. With extraY at 6, a rise of 2 becomes 6 and any downward
        // speed becomes -1.8; exactly 0 stays as it is.
        if (velocity.y > 0 && velocity.y < extraY) velocity.y = extraY;
        if (velocity.y < 0) velocity.y = -0.3f * extraY;
    }
    if (rb) rb->SetVelocity(velocity);

    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
    _parentBC = nullptr;
    HideDummy();

    if (AnimationController* a = animC.Get()) {
        if (wasInAir) {
            // Restarts the fade to white that ResetPlayerColor runs.
            _colorFader = 0;
            a->DoubleJump();
        } else {
            a->Jump(false);
        }
    }
    PlayJumpSound();
}

// Picks the sound by the jumps left after this one: out of 3, 2 left is the first jump and 0 left
// the third, which also plays the shoes effect. Other values of jumpsAmmount, or a count below
// zero, are silent.
void PlayerController::PlayJumpSound() {
    if (jumpsAmmount == 2) {
        if (_jumpsRemaining == 1) SoundManager::PlaySound("Jump");
        else if (_jumpsRemaining == 0) SoundManager::PlaySound("JumpTwice");
    } else if (jumpsAmmount == 3) {
        if (_jumpsRemaining == 2) SoundManager::PlaySound("Jump");
        else if (_jumpsRemaining == 1) SoundManager::PlaySound("JumpTwice");
        else if (_jumpsRemaining == 0) {
            SoundManager::PlaySound("SpringShoes");
            if (ParticleSystem* fx = jumpShoesFX.Get()) fx->Play();
        }
    }
}

void PlayerController::ResetPlayerColor() {
    AnimationController* a = animC.Get();
    if (!a) return;
    // Blends from the current colour, not the one the fade began with, so the steps compound and
    // white comes sooner than a straight fade. At a fader of 1 it is fully white.
    a->SetColor(Color::Lerp(a->GetColor(), Color::White(), Mathf::Clamp01(_colorFader)));
    _colorFader += Time::unscaledDeltaTime();
}

void PlayerController::HandleTutorial() {
    // No jump is left to show the double jump with.
    if (_jumpsRemaining <= 0) _tutorialEffect = TutorialEffect::None;
    if (_tutorialEffect != TutorialEffect::DoubleJump) return;
    Rigidbody2D* rb = _rigidBody.Get();
    // Waits until the ball is off any surface and falling, past the top of its jump.
    if (!rb || rb->Velocity().y >= 0 || gameObject().Parent()) return;

    // Cleared first so the freeze happens once; landing on a block that carries a tutorial effect
    // arms it again.
    _tutorialEffect = TutorialEffect::None;
    Time::SetTimeScale(0);
    if (TutorialText* hint = ObjectPool::GetTutorialText()) {
        const auto& ig = GameSettings::InGame();
        if (TextRenderer* t = hint->tutorialText.Get()) t->text = UIText::Localize(ig.tutorialDoubleJumpText);
        hint->gameObject().SetPosition(gameObject().Position() + ig.tutorialDoubleJumpTextOffset);
        hint->KeepInView();
        // Kept so that TriggerJump can return the hint to the pool.
        _tutorialText = hint;
    }
}

// Landings switch off collision between the ball and the surface. This turns it back on once the
// ball is clear, so it does not collide with the block it is still leaving.
void PlayerController::CheckIgnoredColliders() {
    if (_ignoredColliders.empty()) return;
    CircleCollider2D* mine = _collider.Get();
    // The margin makes a radius of 0.5 search 0.7, so a collider must be a little way off before
    // it counts again.
    float r = (mine ? mine->Radius() : kRadius) + 0.2f;
    std::vector<Collider2D*>& near = _nearScratch;
    Physics2D::OverlapCircleAll(gameObject().Position(), r, Layers::kAllLayers, near);
    // Runs from the back so that an erase shifts only entries already visited. The test comes
    // before the decrement, which lets the unsigned index stop after 0.
    for (size_t i = _ignoredColliders.size(); i-- > 0;) {
        Collider2D* c = _ignoredColliders[i].Get();
        if (c && std::find(near.begin(), near.end(), c) != near.end()) continue;
        // A collider that has since been destroyed has nothing to restore; its entry is just
        // dropped.
        if (c && mine) Physics2D::IgnoreCollision(mine, c, false);
        _ignoredColliders.erase(_ignoredColliders.begin() + static_cast<long>(i));
    }
}

} // namespace Lumora::Game
