#pragma once
// The ball the player steers: taps and arrow keys become jumps (two per landing),
// contacts land it on blocks and walls, which it then rides as their child while
// its dummy body stands in for it, and a fall or a spike ends the attempt.
//
// Physics: the ball is a dynamic body under gravity with a circle collider of
// radius 0.5 (landing puts its centre 0.5 units off the surface). While it rides,
// its own body stops simulating and its collider is off; the dummy body
// (PlayerDummy) rides along to catch spikes and collectibles.
//
// One file per concern: PlayerController.cpp (life cycle, the entrance),
// PlayerInput.cpp, PlayerJump.cpp, PlayerLanding.cpp, PlayerDeath.cpp,
// PlayerRevive.cpp, PlayerCollectibles.cpp.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelData.h"
#include "game/shared/ReviveConfig.h"
#include "game/shared/SharedTypes.h"

namespace Lumora::Engine {
class Rigidbody2D;
class CircleCollider2D;
class ParticleSystem;
class SpriteRenderer;
} // namespace Lumora::Engine

namespace Lumora {
class AnimationController;
class TutorialText;
} // namespace Lumora

namespace Lumora::Game {

class BlockController;
class Wall;
class GameLevel;
class LightUpAura;
class PlayerLitArea;
class PlayerDummy;
class ReviveZone;

class PlayerController : public LevelBall {
public:
    // State, StateChangedEvent, state, canInteract, camFocus, dummyPlayer and
    // portal come from LevelBall.

    // Template fields (set by the ball template).
    Engine::Handle<AnimationController> animC;
    Engine::Handle<PlayerLitArea> litArea;
    Engine::Handle<Engine::ParticleSystem> jumpFX;
    Engine::Handle<Engine::ParticleSystem> jumpShoesFX;
    Engine::Handle<Engine::ParticleSystem> metalBootsFX;
    Engine::Handle<Engine::ParticleSystem> deathFX;
    Engine::Handle<Engine::ParticleSystem> portalEffect;
    Engine::Handle<Engine::ParticleSystem> portalEffect2;
    Engine::Handle<Engine::GameObject> jumpMaxText;
    float extraY = 0;
    uint32_t reviveLayerMask = 0; // physics layer bits

    bool inifinteJumps = false;
    bool hasUsedRevive = false;

    std::vector<Engine::Handle<Engine::GameObject>> visualStyleObjects1;
    std::vector<Engine::Handle<Engine::GameObject>> visualStyleObjects2;
    std::vector<Engine::Handle<Engine::GameObject>> visualStyleObjects12;

    int jumpsAmmount = 2;

    bool isInvulnerable = false;
    bool currentBlinkDirection = false;
    Engine::Color lastKnownColor = Engine::Color::White();
    int currentAlphaFrame = 1;
    int visibleFrameCount = 7;
    int invisibleFrameCount = 4;
    float currentInvisiblityTime = -1;
    bool isSpikeImmune = false;
    bool magicHatActive = false;
    std::vector<Engine::Handle<Engine::GameObject>> boosterVisualObjects;
    std::vector<Engine::Handle<Engine::SpriteRenderer>> boosterVisualSprites;
    std::vector<BoosterType> currentActiveBoosters;

    // Properties.
    Engine::Rect worldRect() const override;

    // Operations.
    void PlayPortalAnimation() override;
    void GameOver(const std::string& failType) override;
    void ReleaseBlock() override;
    bool CheckCollisionForSpikes(const Engine::Collision2D& collision) const override;
    bool CheckCollisionForSpikesNoConditions(const Engine::Collision2D& collision) const;
    static bool CheckCollisionForSpikes(const Engine::Collider2D* collider);
    // Starts a routine on the ball that runs onComplete after secs of game time.
    void WaitFor(float secs, std::function<void()> onComplete);

    // Revive (PlayerRevive.cpp). CanRevive decides whether and where the failed
    // ball may come back, writing the spot to `pos`: false once this attempt's
    // revive is used, inside a NoRevive zone, or when no spot is free; a SafeZone
    // holding the ball gives its safe spot. It only reads the level (queries,
    // no changes). RevivePlayer puts the ball at PlayerData.revivePosition
    // behind its portal (still failed, no input); the entrance follows after 1 s
    // of real time with `startAnimation`, else when DelayPortalAnim is called.
    bool CanRevive(Engine::Vec3& pos, ReviveConfig::ReviveType reviveType) override;
    bool GetRevivePosForClosestBlock(Engine::Vec3& pos);
    bool GetRevivePosForLastBlock(Engine::Vec3& pos);
    bool CanSpawnOnBlock(const BlockController& block) const;
    void RevivePlayer(bool startAnimation) override;
    // The entrance after `delay` seconds of real time (the spawn sound at 0.6 x
    // delay), then the grace period: invulnerable, blinking, every tap jumps,
    // time scale slowDownTarget, for reviveInvulnerabilityDuration game seconds.
    void DelayPortalAnim(float delay) override;
    void InvulnerabilityFinished();
    void BlinkPlayerColorWithToggleInvisibility();

    // Boosters and collectibles (PlayerCollectibles.cpp). ActivateBoosters applies
    // the picked boosters once, before the first tap: the Magic Hat makes the
    // aura (switched on at the entrance), Metal Boots stop every spike present
    // from touching the ball, Spring Shoes give three jumps; the outfit follows.
    void ActivateBoosters(const std::vector<BoosterType>& activeBoosters) override;
    // Outfit 1 (Metal Boots), 2 (Spring Shoes) or 3 (both).
    void ActivateVisualStyle(int index);
    // The aura met `collider`: lights a plain, unlit, resting block.
    void OnAuraCollision(LightUpAura& aura, Engine::Collider2D& collider);
    LightUpAura* Aura() const { return _lightUpAura.Get(); }
    const std::vector<BoosterType>& GetCurrentActiveBoosters() const { return currentActiveBoosters; }
    void ActivateCollectible(CollectibleEffect effect, Engine::Vec3 pickupPos);

    // The pickup of a collectible trigger, by the ball or on its behalf by the dummy.
    void PickUpCollectible(Engine::Collider2D& other) override;

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

    // Read-outs of the private state (for the HUD and tests).
    int JumpsRemaining() const { return _jumpsRemaining; }
    BlockController* ParentBlock() const;
    Wall* LastWallTouched() const;
    BlockController* LastTouchedBlock() const;
    Engine::Rigidbody2D* Body() const;
    Engine::CircleCollider2D* Collider() const;
    size_t IgnoredColliderCount() const { return _ignoredColliders.size(); }
    int BlockedJumpDirection() const { return _blockedJumpDirection; }
    TutorialEffect PendingTutorialEffect() const { return _tutorialEffect; }
    bool TutorialTextShown() const { return static_cast<bool>(_tutorialText); }
    // The fail type of the attempt's end (empty while it goes on).
    const std::string& LastFailType() const { return _lastFailType; }

    // The ball's collider radius and the landing offset from a surface.
    static constexpr float kRadius = 0.5f;

private:
    void TryToJump(int overrideJumpDirection);
    void TriggerJump();
    void HandleJump();
    void PlayJumpSound();
    void ResetPlayerColor();
    void HandleTutorial();
    void ShowNoJumpsMessage();
    void CheckIgnoredColliders();
    bool inputOnRightSide() const;
    Engine::Vec2 PointerWorldPosition() const;

    void LandOnBlock(BlockController& block, const Engine::Collision2D& collision);
    void LandOnWall(Wall& wall, const Engine::Collision2D& collision);
    // Lights the block, restores the jumps and throws the ball off at `velocity`.
    void LaunchOffBlock(BlockController& block, const Engine::Collision2D& collision, Engine::Vec2 velocity);
    void ReportLanding(const LandingOutcome& outcome, Engine::GameObject& surface, const Engine::Collision2D& collision);
    void SetParent(Engine::GameObject& parent, Engine::Vec2 position);
    void PlayLandSound(BlockController& block);
    void SetPlayerColor(const Engine::Color& color);
    void IgnoreCollider(Engine::Collider2D* other);
    void HideDummy();
    void RideClearOf(Engine::Collider2D* surface);
    void ReviveEntrance();
    // The first revive zone of the level, in list order, that holds the point.
    ReviveZone* ZoneAt(Engine::Vec2 point) const;

    Engine::Handle<Engine::Rigidbody2D> _rigidBody;
    Engine::Handle<Engine::CircleCollider2D> _collider;
    Engine::Handle<LightUpAura> _lightUpAura;
    void CreateLightUpAura();
    Engine::Handle<BlockController> _lastTouchedBlock;
    bool _jump = false;
    int _jumpDirection = 0;
    int _jumpsRemaining = 2;
    Engine::Vec2 _jumpClickPosition{};
    Engine::Handle<BlockController> _parentBC;
    Engine::Handle<Wall> _lastWallTouched;
    static constexpr size_t kNearRoom = 16; // colliders touching the ball at once, room kept for
    std::vector<Engine::Handle<Engine::Collider2D>> _ignoredColliders;
    std::vector<Engine::Collider2D*> _nearScratch; // kept between steps: no allocation per step
    Engine::Handle<GameLevel> _gameLevelRef;
    float _lastJumpFrame = 0;
    TutorialEffect _tutorialEffect = TutorialEffect::None;
    Engine::Handle<TutorialText> _tutorialText; // the pooled hint
    float _colorFader = 0;
    int _blockedJumpDirection = 0;
    // Seconds of physics steps this ball has seen (the clock of _lastJumpFrame).
    float _physicsTime = 0;
    std::string _lastFailType; // how the last attempt ended ("falling", "Spikes")
    Engine::Handle<Engine::Collider2D> _dummyIgnored; // the surface the dummy rides
};

} // namespace Lumora::Game
