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
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::GameSettings;
using Sound::SoundManager;

// ---- small helpers ----

namespace {

bool IsSpikeObject(const GameObject& go) {
    return go.GetComponent<SpikeController>() || go.GetComponent<SpikeRoundController>();
}

void SetActive(const Handle<GameObject>& h, bool active) {
    if (GameObject* go = h.Get()) go->SetActive(active);
}

Routine OpenReviveAfter(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    // The level may have been left in the meantime.
    if (LevelHost* host = LevelHost::Current())
        if (host->CurrentLevel()) host->OpenRevive();
}

Routine WaitThenRun(float secs, std::function<void()> onComplete) {
    co_await WaitForSeconds(secs);
    if (onComplete) onComplete();
}

} // namespace

// ---- properties ----

Rect PlayerController::worldRect() const {
    float r = _collider ? _collider->Radius() : kRadius;
    Vec2 p = gameObject().Position();
    return Rect(Vec2{p.x - r, p.y - r}, Vec2{p.x + r, p.y + r});
}

BlockController* PlayerController::ParentBlock() const { return _parentBC.Get(); }
Wall* PlayerController::LastWallTouched() const { return _lastWallTouched.Get(); }
BlockController* PlayerController::LastTouchedBlock() const { return _lastTouchedBlock.Get(); }
Rigidbody2D* PlayerController::Body() const { return _rigidBody.Get(); }
CircleCollider2D* PlayerController::Collider() const { return _collider.Get(); }

// ---- lifecycle ----

void PlayerController::Awake() {
    _ignoredColliders.clear();
    _collider = GetComponent<CircleCollider2D>();
    _rigidBody = GetComponent<Rigidbody2D>();
    if (Rigidbody2D* rb = _rigidBody.Get()) rb->SetBodyType(RigidbodyType2D::Kinematic);

    isInvulnerable = false;
    _jumpsRemaining = jumpsAmmount;

    // The framing object lives beside the ball, not under it, so the camera
    // does not inherit the ball's riding and rotation.
    if (LevelFraming* focus = camFocus.Get()) focus->gameObject().SetParent(nullptr);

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
    Time::SetTimeScale(1);
}

void PlayerController::OnDestroy() {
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

    _lastFailType.clear();
    ChangeState(State::Normal);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = false;

    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        rb->SetSimulated(true);
        rb->SetVelocity({0, 0});
    }
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
    _jumpsRemaining = jumpsAmmount;
    if (Rigidbody2D* rb = _rigidBody.Get()) rb->WakeUp();

    if (LightUpAura* aura = _lightUpAura.Get())
        if (GameLevel* level = _gameLevelRef.Get()) aura->ActivateAura(level->GetBlocksColorList());
}

// ---- every frame: input and gravity ----

void PlayerController::Update() {
    if (Time::timeSinceLevelLoad() < 0.1) return;
    if (state == State::Fail) return;
    if (WinConditionChecker::GameOver()) return;
    if (!canInteract) return;
    // The pause freezes the game too; a key press must not thaw it under the popup.
    if (LevelHost* host = LevelHost::Current(); host && host->Paused()) return;

    if (Input::GetPointerDown() && !Input::IsPointerOverUI())
        TryToJump(0);
    else if (Input::GetKeyDown(Key::Right))
        TryToJump(+1);
    else if (Input::GetKeyDown(Key::Left))
        TryToJump(-1);

    Rigidbody2D* rb = _rigidBody.Get();
    if (!rb) return;
    const auto& ps = GameSettings::Player();
    if (Input::GetPointer() && rb->Velocity().y > 0) {
        if (ps.reduceGravityWhenHoldingJump) rb->SetGravityScale(ps.gravityScale * ps.reduceGravityScale);
    } else {
        rb->SetGravityScale(ps.gravityScale * 1.5f);
    }
}

bool PlayerController::inputOnRightSide() const {
    if (GameDataBase::PlayerData().usePlayerCenterJumping)
        return PointerWorldPosition().x > gameObject().Position().x;
    int halfWidth = static_cast<int>(Input::ScreenSize().x) / 2;
    return Input::PointerPosition().x > static_cast<float>(halfWidth);
}

Vec2 PlayerController::PointerWorldPosition() const {
    if (Camera* cam = Camera::Main()) return cam->ScreenToWorldPoint(Input::PointerPosition());
    return gameObject().Position();
}

void PlayerController::TryToJump(int overrideJumpDirection) {
    if (_jumpsRemaining <= 0 && !inifinteJumps) {
        ShowNoJumpsMessage();
        return;
    }
    int direction = overrideJumpDirection != 0 ? overrideJumpDirection : (inputOnRightSide() ? 1 : -1);
    _jumpDirection = direction;
    if (direction == _blockedJumpDirection) {
        SoundManager::PlaySound("CantJump");
        return;
    }
    TriggerJump();
}

void PlayerController::ShowNoJumpsMessage() {
    GameObject* text = jumpMaxText.Get();
    if (!text) return;
    text->SetPosition(gameObject().Position() + Vec2{0, 2.5f});
    text->SetRotation(0);
    text->SetActive(true);
}

void PlayerController::TriggerJump() {
    _blockedJumpDirection = 0;
    if (TutorialText* hint = _tutorialText.Get()) {
        std::string shown;
        if (TextRenderer* t = hint->tutorialText.Get()) shown = t->text;
        Log::Info(">>>_tutorialText> " + shown);
        ObjectPool::ReturnTutorialText(hint);
        _tutorialText = nullptr;
    }
    if (Time::timeScale() == 0) Time::SetTimeScale(1);

    _jump = true;
    LevelEvents::ballJumped.Invoke(_jumpDirection);
    _jumpClickPosition = (PointerWorldPosition() - gameObject().Position()).Normalized();
    _jumpsRemaining -= 1;
    if (ParticleSystem* fx = jumpFX.Get()) fx->Emit(10);
}

// ---- every physics step ----

void PlayerController::FixedUpdate() {
    _physicsTime += Time::fixedDeltaTime();

    if (currentInvisiblityTime >= 0) {
        currentInvisiblityTime += Time::fixedDeltaTime();
        if (currentInvisiblityTime >= GameSettings::Player().reviveInvulnerabilityDuration) {
            currentInvisiblityTime = -1;
            InvulnerabilityFinished();
        }
    }
    if (!gameObject().Parent() && _jumpsRemaining <= 0 && !isInvulnerable) ResetPlayerColor();
    if (isInvulnerable) BlinkPlayerColorWithToggleInvisibility();

    if (_jump) {
        HandleJump();
        _jump = false;
    }

    if (GameLevel* level = _gameLevelRef.Get(); level && gameObject().Position().y < level->lowestY) {
        GameOver("falling");
        return;
    }

    CheckIgnoredColliders();
    HandleTutorial();
}

void PlayerController::HandleJump() {
    if (!jumpMaxText)
        Log::Error("jumpMaxText 未在 Inspector 中赋值！");
    else
        jumpMaxText->SetActive(false);

    _lastJumpFrame = _physicsTime;

    bool wasInAir = gameObject().Parent() == nullptr;
    ReleaseBlock();

    Vec2 carried{0, 0};
    if (BlockController* block = _parentBC.Get(); block && block->useMove) {
        Vec2 worldDir = block->transform().TransformDirection(block->direction);
        carried = {0, std::max(0.f, worldDir.y)};
    }

    Rigidbody2D* rb = _rigidBody.Get();
    const Vec2 power = GameSettings::Player().jumpPower;
    Vec2 velocity;
    if (!GameDataBase::PlayerData().useStraightJumping) {
        velocity = Vec2{power.x * static_cast<float>(_jumpDirection), power.y} + carried;
    } else {
        Vec2 v = _jumpClickPosition.Normalized() * power.Length();
        float d = Vec2::Dot(v.Normalized(), Vec2{0, 1});
        velocity = v * (0.5f * d + 0.5f) + carried;
        if (velocity.y > 0 && velocity.y < extraY) velocity.y = extraY;
        if (velocity.y < 0) velocity.y = -0.3f * extraY;
    }
    if (rb) rb->SetVelocity(velocity);

    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
    _parentBC = nullptr;
    HideDummy();

    if (AnimationController* a = animC.Get()) {
        if (wasInAir) {
            _colorFader = 0;
            a->DoubleJump();
        } else {
            a->Jump(false);
        }
    }
    PlayJumpSound();
}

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
    a->SetColor(Color::Lerp(a->GetColor(), Color::White(), Mathf::Clamp01(_colorFader)));
    _colorFader += Time::unscaledDeltaTime();
}

void PlayerController::HandleTutorial() {
    // No jump is left to show the double jump with.
    if (_jumpsRemaining <= 0) _tutorialEffect = TutorialEffect::None;
    if (_tutorialEffect != TutorialEffect::DoubleJump) return;
    Rigidbody2D* rb = _rigidBody.Get();
    if (!rb || rb->Velocity().y >= 0 || gameObject().Parent()) return;

    _tutorialEffect = TutorialEffect::None;
    Time::SetTimeScale(0);
    if (TutorialText* hint = ObjectPool::GetTutorialText()) {
        const auto& ig = GameSettings::InGame();
        if (TextRenderer* t = hint->tutorialText.Get()) t->text = ig.tutorialDoubleJumpText;
        hint->gameObject().SetPosition(gameObject().Position() + ig.tutorialDoubleJumpTextOffset);
        _tutorialText = hint;
    }
}

void PlayerController::CheckIgnoredColliders() {
    if (_ignoredColliders.empty()) return;
    CircleCollider2D* mine = _collider.Get();
    float r = (mine ? mine->Radius() : kRadius) + 0.2f;
    std::vector<Collider2D*> near = Physics2D::OverlapCircleAll(gameObject().Position(), r, Layers::kAllLayers);
    for (size_t i = _ignoredColliders.size(); i-- > 0;) {
        Collider2D* c = _ignoredColliders[i].Get();
        if (c && std::find(near.begin(), near.end(), c) != near.end()) continue;
        if (c && mine) Physics2D::IgnoreCollision(mine, c, false);
        _ignoredColliders.erase(_ignoredColliders.begin() + static_cast<long>(i));
    }
}

// ---- contacts ----

void PlayerController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider || !Engine::IsAlive(collision.collider) || collision.contactCount == 0) return;
    if (gameObject().Parent()) return;

    SetActive(jumpMaxText, false);

    if (CheckCollisionForSpikes(collision) && !isInvulnerable) {
        GameOver("Spikes");
        return;
    }
    GameObject& other = collision.collider->gameObject();
    if (BlockController* block = other.GetComponent<BlockController>()) {
        LandOnBlock(*block, collision);
        return;
    }
    if (Wall* wall = other.GetComponent<Wall>()) {
        // Just after a jump the ball may still graze the wall it left.
        if (_physicsTime - _lastJumpFrame > 0.01f) LandOnWall(*wall, collision);
    }
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) { PickUpCollectible(other); }

void PlayerController::PickUpCollectible(Collider2D& other) {
    if (!Engine::IsAlive(&other)) return;
    CollectibleController* collectible = other.gameObject().GetComponent<CollectibleController>();
    if (!collectible) return;
    Vec2 p = collectible->transform().Position();
    ActivateCollectible(collectible->effect, Vec3{p, 0});
    collectible->MoveToTransform(_rigidBody.Get());
}

bool PlayerController::CheckCollisionForSpikes(const Collision2D& collision) const {
    return CheckCollisionForSpikesNoConditions(collision) && !isSpikeImmune && !isInvulnerable;
}

bool PlayerController::CheckCollisionForSpikesNoConditions(const Collision2D& collision) const {
    return CheckCollisionForSpikes(collision.collider);
}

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
    Log::Info(">>>>collision.contacts>>" + std::to_string(collision.contactCount));

    // The landing push: a dynamic block gives a little under the ball.
    if (Rigidbody2D* blockBody = block.rb2d()) blockBody->AddForce(contact.normal * -100.f);

    if (AnimationController* a = animC.Get()) a->Land(contact.normal);
    PlayLandSound(block);
    SetPlayerColor(block.color);

    IgnoreCollider(collision.collider);
}

void PlayerController::LandOnWall(Wall& wall, const Collision2D& collision) {
    const ContactPoint2D& contact = collision.GetContact(0);
    if (AnimationController* a = animC.Get()) a->LandWall();
    _lastWallTouched = &wall;
    SetParent(wall.gameObject(), contact.point + contact.normal * 0.5f);
    RideClearOf(collision.collider);
    if (AnimationController* a = animC.Get()) a->Land(contact.normal);
    SoundManager::PlaySound("Land");

    if (GameDataBase::PlayerData().useJumpThroughWalls) IgnoreCollider(collision.collider);

    float d = Vec2::Dot(contact.normal, Vec2{1, 0});
    if (d > 0.999f) _blockedJumpDirection = -1;
    else if (d < -0.999f) _blockedJumpDirection = 1;
    else _blockedJumpDirection = 0;
}

void PlayerController::IgnoreCollider(Collider2D* other) {
    CircleCollider2D* mine = _collider.Get();
    if (!other || !mine) return;
    Physics2D::IgnoreCollision(mine, other, true);
    _ignoredColliders.emplace_back(other);
}

void PlayerController::SetParent(GameObject& parent, Vec2 position) {
    Rigidbody2D* rb = _rigidBody.Get();
    if (rb) rb->SetBodyType(RigidbodyType2D::Kinematic);
    gameObject().SetParent(&parent);
    gameObject().SetPosition(position);
    if (rb) {
        rb->SetPosition(position);
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
    }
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
    _dummyIgnored = surface;
}

void PlayerController::HideDummy() {
    GameObject* dummy = dummyPlayer.Get();
    if (!dummy) return;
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

    auto& pd = GameDataBase::PlayerData();
    pd.jumpCount(pd.jumpCount() + 1);

    _jump = false;
    if (Rigidbody2D* rb = _rigidBody.Get()) {
        rb->SetSimulated(true);
        rb->SetBodyType(RigidbodyType2D::Dynamic);
    }
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(true);
}

void PlayerController::PlayLandSound(BlockController& block) {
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
        lastKnownColor = color;
    }
}

// ---- end of the attempt ----

void PlayerController::GameOver(const std::string& failType) {
    if (state != State::Normal) return;
    _lastFailType = failType;
    ChangeState(State::Fail);
    HapticFeedback::Generate(GameSettings::InGame().hapticFeedbackPlayerDead);

    if (LightUpAura* aura = _lightUpAura.Get()) {
        aura->isActivated = false;
        aura->HideAura();
    }

    SetActive(jumpMaxText, false);
    if (ParticleSystem* fx = deathFX.Get()) fx->Play();
    SoundManager::PlaySound("Death");

    if (AnimationController* a = animC.Get()) a->gameObject().SetActive(false);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = true;

    if (Rigidbody2D* rb = _rigidBody.Get()) rb->SetSimulated(false);
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(false);

    Log::Info("Player dead!");

    GameLevel* level = _gameLevelRef.Get();
    if (level) level->ZoomOutCamera();
    LevelEvents::gameStateChanged.Invoke(GameState::EndLevel);
    auto& pd = GameDataBase::PlayerData();
    pd.wonLastGame = false;

    // An attempt that ends before the first landing reports nothing.
    if (BlockController* last = _lastTouchedBlock.Get())
        Analytics::SendDeltaEvent::MissionFailed(failType, last->gameObject().Position());

    Time::SetTimeScale(0);

    if (level) {
        int blockCount = static_cast<int>(level->blocks.size());
        // A level without blocks has nothing to share out (and no division by zero).
        int percentage = blockCount > 0
                             ? static_cast<int>(std::ceil(static_cast<double>(level->LitBlockCount()) * 100.0 /
                                                          static_cast<double>(blockCount)))
                             : 0;
        pd.SetCompletionPercentage(percentage, level->levelIdx);
    }

    StartRoutine(OpenReviveAfter(GameSettings::CameraFocus().zoomOutWinDuration));
}

void PlayerController::WaitFor(float secs, std::function<void()> onComplete) {
    StartRoutine(WaitThenRun(secs, std::move(onComplete)));
}

// ---- boosters and collectibles ----

void PlayerController::ActivateBoosters(const std::vector<BoosterType>& activeBoosters) {
    // Boosters are switched off for now (AreBoostersActive is false): the ball
    // keeps the list and nothing else changes.
    currentActiveBoosters = activeBoosters;
}

void PlayerController::ActivateCollectible(CollectibleEffect effect, Vec3 pickupPos) {
    (void)pickupPos;
    if (PlayerLitArea* area = litArea.Get()) area->gameObject().SetActive(false);
    inifinteJumps = false;

    Handle<PlayerController> self(this);
    switch (effect) {
    case CollectibleEffect::InfiniteJumps:
        inifinteJumps = true;
        WaitFor(3, [self] {
            if (PlayerController* p = self.Get()) p->inifinteJumps = false;
        });
        break;
    case CollectibleEffect::Taser:
        if (litArea) litArea->gameObject().SetActive(true);
        WaitFor(3, [self] {
            if (PlayerController* p = self.Get())
                if (p->litArea) p->litArea->gameObject().SetActive(false);
        });
        break;
    case CollectibleEffect::Star:
        GameDataBase::PlayerData().starsCollectedInLevel += 1;
        WaitFor(0.2f, [] { GameDataBase::PlayerData().ValueWasUpdated(); });
        break;
    case CollectibleEffect::LightWave:
        if (LitArea* wave = ObjectPool::GetLitArea()) {
            wave->gameObject().SetPosition(gameObject().Position());
            wave->gameObject().SetParent(nullptr);
            wave->Play();
        }
        break;
    case CollectibleEffect::HomingJumps:
    case CollectibleEffect::None:
        break;
    }
}

} // namespace Lumora::Game
