#pragma once
// A block of a level: built from its level record, it rebuilds its look,
// collider and attachments from its own fields and keeps the fact the whole game
// turns on, whether it is lit. Lighting spreads at once through touching blocks
// and joint partners, plays a burst, a note and a vibration, gives points once,
// switches to the lit look, starts the block's motion and its force field, and
// raises OnLitStateChanged, which the win checker listens to.
//
// Body choice: a block is level geometry. It stays exactly where the level puts
// it unless something in play moves it, so its body has no gravity and heavy
// linear and angular drag; a dynamic block is additionally held to its place by
// a stiff, well-damped spring (BlockController::FixedUpdate), so the landing
// push of the ball makes it give a little and settle back, never drift away or
// fall out of the level. Kinematic blocks (record flag, or pivot orbit) move only
// by their own motion.
//
// One file per concern: BlockController.cpp (life cycle, contacts),
// BlockRecord.cpp (the record both ways), BlockRebuild.cpp, BlockLook.cpp,
// BlockLighting.cpp, BlockMotion.cpp, BlockSpikes.cpp, BlockBurst.cpp,
// BlockOrbit.cpp.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/BallLanding.h"
#include "game/level/BlockParts.h"
#include "game/level/LevelData.h"
#include "game/progress/PlayerData.h"
#include "game/shared/ActionRunner.h"

namespace Lumora::Engine {
class Rigidbody2D;
class Collider2D;
class SpriteRenderer;
class MeshRenderer;
struct Collision2D;
} // namespace Lumora::Engine

namespace Lumora::Data {

// The overlay a block shows for its motion and force field.
enum class ArrowType : int {
    Move = 0,
    Rotate = 1,
    Attract = 2,
    Repel = 3,
    MoveRotate = 4,
    MoveAttract = 5,
    MoveRepel = 6,
    RotateAttract = 7,
    RotateRepel = 8,
    MoveRotateAttract = 9,
    MoveRotateRepel = 10,
};
// The member name ("MoveRotate"); empty for a value outside the list.
std::string_view ArrowTypeName(ArrowType type);
std::optional<ArrowType> ArrowTypeFromName(std::string_view name);

} // namespace Lumora::Data

namespace Lumora::Game {

class EffectorController;
class GameLevel;
class PivotRotator;
class ShapeMesh;
class LineMesher;
class SpikeController;
class SpikeRoundController;

class BlockController : public ComponentBase, public Engine::BodyActivationListener {
public:
    using ShapeType = Game::ShapeType;
    using TutorialImages = Game::TutorialImages;
    using TutorialEffect = Game::TutorialEffect;
    using BlockData = Game::BlockData;

    // A side's spikes plus the collider strip built for it (not in the record).
    struct SpikeSetup : Game::SpikeSetup {
        Engine::Handle<SpikeController> spikes;
        SpikeSetup() = default;
        SpikeSetup(const Game::SpikeSetup& s) : Game::SpikeSetup(s) {}
        SpikeSetup GetCopy() const { return SpikeSetup(static_cast<const Game::SpikeSetup&>(*this)); }
        Game::SpikeSetup Record() const { return *this; }
    };

    BlockController();

    // ---- from the level record (copied both ways through its table, LevelMembers.h) ----
    int colorIdx = 0;
    bool mustBeListToWin = true;
    bool isKinematic = false;
    ShapeType shape = ShapeType::Box;
    float circleRadius = 0;
    Engine::Vec2 boxSize{};
    bool useEffector = false;
    float effectorRadius = 0;
    float effectorPower = 0;
    bool useMove = false;
    Engine::Vec2 direction{};
    bool localDirection = false;
    bool useRotation = false;
    float rotateSpeed = 0;
    bool usePivotRotation = false;
    float pivotRotationSpeed = 0;
    SpikeSetup topSpikes, botSpikes, leftSpikes, rightSpikes;
    bool useExplode = false;
    bool showTutorialText = false;
    std::string tutorialText;
    float tutorialFontSize = 5;
    Engine::Vec2 tutorialTextOffset{};
    Engine::Vec2 tutorialTextPivot{};
    TutorialImages tutorialImage = TutorialImages::None;
    TutorialEffect tutorialEffect = TutorialEffect::None;
    bool doNotRevive = false;
    // The block kinds' members (BlockKind.h), copied whole from the record.
    BlockKindValues kinds;

    // ---- other public state ----
    Engine::Handle<Engine::SpriteRenderer> sr;
    Engine::Color color = Engine::Color::White();
    float damper = 5;
    Engine::Handle<Engine::GameObject> arrow;
    Data::ArrowType arrowType = Data::ArrowType::Move;
    Engine::Handle<ExplodePartsController> explodeController;
    Engine::Handle<PivotRotator> pivotRotator;
    Engine::Handle<ShapeMesh> shapeMesh;
    std::vector<Engine::Handle<Engine::SpriteRenderer>> polyDots;
    Engine::Handle<EffectorController> effector2D;
    Engine::Handle<Engine::Collider2D> col;

    // Raised whenever the lit flag changes and once more by every lit refresh.
    Data::ValueChangedEvent OnLitStateChanged;

    // ---- properties ----
    Engine::Rigidbody2D* rb2d();
    bool IsLit() const { return _isLit; }
    Engine::Rect worldRect() const;
    bool IsBomb() const;
    bool HasSpikes() const;
    bool IsMoving() const { return isMoving; }
    bool IsExplosionPart() const { return isExplosionPart; }
    bool HasGivenPointsToPlayer() const { return hasGivenPointsToPlayer; }
    const std::vector<Engine::Handle<BlockController>>& CollisionStayBlocks() const { return collisionStayBlocks; }
    const std::vector<Engine::Handle<BlockController>>& ConnectedBlocks() const { return connectedBlocks; }
    LineMesher* GetLineMesher() const { return lineMesher.Get(); }
    // The soft additive halo drawn behind a lit block (child "Glow"), set by
    // the block template: a mesh fading out from the outline, rebuilt with the shape.
    Engine::MeshRenderer* GetGlow() const { return _glow.Get(); }
    void SetGlow(Engine::MeshRenderer* renderer);

    // ---- operations ----
    void Load(const BlockData& b);
    BlockData SaveBlock();
    virtual void PlayerHit();
    virtual bool Collide(bool focusLitBlock);
    virtual void ConnectedBlockLitStateChanged();
    virtual void LightToggle(bool triggerOnLitChanged);
    virtual void PlayerRelease();
    // What the flying ball does on touching this block along `normal` (pointing
    // away from the block): ride it unless the block's kind says otherwise.
    // Only reads the block; the ball applies the outcome.
    LandingOutcome Landing(Engine::Vec2 normal) const;
    void PlayLitEffect();
    void SetPolyPoints(const std::vector<Engine::Vec3>& p);
    void SetIsExplosionPart() {
        isExplosionPart = true;
        WakeSteps();
    }
    void GivePointsToPlayer(int points);

    // The rebuild and its steps.
    void ValidateEntireBlock();
    void ValidateColor();
    void ValidateShapeMesh();
    void ValidateShape();
    void ValidatePolyDots();
    void ValidateEffector();
    void ValidateOverlayArrows();
    Data::ArrowType GetArrowType() const;
    // Builds every spike collider: box sides, polygon edges, the circle's band.
    void ValidateSpikes();
    // One box side's strip: `pos` is the side's centre, `vertical` for left and right.
    void ValidateSpikes(SpikeSetup& spikeSetup, bool vertical, Engine::Vec2 pos, const std::string& goName);
    // Clamps both fractions to 0..1 and raises maxRange to minRange (an inverted
    // range is an empty stretch). True when anything changed.
    static bool ValidateSpikeRanges(Game::SpikeSetup& spikeSetup);
    // Removes a side's strip, then clamps its record.
    void ClearSpikes(SpikeSetup& spikeSetup);
    // The ends of a polygon edge's spiked stretch (none for an edge too short
    // for its two grace margins).
    static std::vector<Engine::Vec3> AddSpikePoses(Engine::Vec2 a, Engine::Vec2 b);
    void SetupPolySpikes(int i, Engine::Vec3 a, Engine::Vec3 b, SpikeController& spike);
    void ValidateExplode();
    // The burst, one blockExplodeDelay after the block is first lit (BlockBurst.cpp).
    void StartDelayedExplosion();
    void Explode();
    void ValidatePivotRotate();
    template <class T> T* EnsureColliderType();

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    // The motion and the spring (BlockMotion.cpp). A block with nothing to do
    // (no motion, and its body asleep where it settled) leaves
    // the fixed-step list until its body wakes, moves or is touched, or its
    // motion or body type changes.
    void FixedUpdate() override;
    void OnBodyActivated(Engine::Rigidbody2D& body) override;
    void OnDestroy() override;
    // The orbit about the pivot (frame time, from the first touch on); rests
    // for blocks that do not orbit.
    void Update() override;
    // Keeps the force field on the block; rests for blocks without one.
    void LateUpdate() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnCollisionExit2D(const Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerStay2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D& other) override;

    // Where a dynamic block's spring holds it (its place after Load), and at
    // what rotation (degrees).
    Engine::Vec2 RestPosition() const { return restPosition; }
    float RestRotation() const { return restRotation; }
    // Whether a spring holds this block to its place (a dynamic block, not a
    // burst's part, not orbiting).
    bool HeldBySpring() const;

protected:
    bool isLit() const { return _isLit; }
    void isLit(bool value);
    void ToggleEffector(bool isActive);

private:
    void TriggerCheck(Engine::Collider2D& other);
    void ValidatePolySpikes();
    void ValidateRoundSpikes();
    Engine::Vec2 PivotWorldPosition() const;
    // Keeps a record's burst points inside the box (logged once per block);
    // true when any was moved.
    bool SanitiseBurstPoints(std::vector<Engine::Vec2>& points) const;
    void DropDeadStayBlocks();
    BlockGeometry BuildGeometry() const;
    BlockShape ShapeInput() const;
    void ApplyBodyType();
    // Back on every per-frame list (each rests again when it finds nothing to do).
    void WakeSteps() {
        SetFixedUpdateResting(false);
        SetUpdateResting(false);
        SetLateUpdateResting(false);
    }
    void ApplyGlow();
    void BuildGlow(const BlockGeometry& g);

    Engine::Handle<Engine::Rigidbody2D> _rb2d;
    // Blocks lit together with this one (joint partners). The engine has no
    // joints, so nothing fills it today; the group lighting stays for when it has.
    std::vector<Engine::Handle<BlockController>> connectedBlocks;
    bool isMoving = false;
    bool isExplosionPart = false;
    Engine::Handle<LineMesher> lineMesher;
    Engine::Handle<Engine::MeshRenderer> _glow;
    std::vector<Engine::Handle<SpikeController>> polySpikes;
    Engine::Handle<SpikeRoundController> spikesRound;
    bool hasGivenPointsToPlayer = false;
    bool _isLit = false;
    std::vector<Engine::Handle<BlockController>> collisionStayBlocks;
    // The win checker's subscription to OnLitStateChanged (0: none yet).
    friend class WinConditionChecker;
    // Place in the level's list for its kept fall-out height (GameLevel::KeepLowestY).
    friend class GameLevel;
    int _lowPlace = -1;
    Engine::Handle<GameLevel> _level;
    void NoteMoved();
    void NoteChanged();
    int _winCheckerSubscription = 0;
    Engine::Vec2 restPosition{};
    float restRotation = 0;
    bool hasRest = false;
    bool explosionScheduled = false;
    // The orbit's own pose, advanced every frame and handed to the body.
    bool orbiting = false;
    Engine::Vec2 orbitPivot{};
    Engine::Vec2 orbitPosition{};
    float orbitRotation = 0;
};

template <class T>
const BlockKindValues& BlockKindOf<T>::ValuesOf(const BlockController& block) {
    return block.kinds;
}

} // namespace Lumora::Game
