#pragma once
// Frames the action with the main orthographic camera. Each frame it builds a
// wanted world rectangle from three ideas and eases the camera towards the centre
// and orthographic size that show it on the current screen:
//   - focus: the ball with the nearest unlit block, blended over blendTime when
//     the nearest block changes;
//   - temporary targets: blocks that lit by themselves, pulled into view for a
//     few seconds and faded out;
//   - the whole level, before the first tap and after the attempt (zoomOut).
// Play keeps a floor under that: the ball, the block it stands on and the nearest
// unlit block stay inside the free part of the screen (the safe area less what
// the interface covers, `hudInsets`), and a level small enough is shown whole.
// It sits on a child of the ball's template (the ball detaches it) and places the
// main camera directly. All its timing is unscaled, so the camera keeps moving
// while the game is frozen at time scale 0.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/camera/BlockGrid.h"
#include "game/level/LevelBall.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Engine {
class Camera;
class Collider2D;
} // namespace Lumora::Engine

namespace Lumora::Game {
class BlockController;
class Wall;
class PlayerController;
class GameLevel;
} // namespace Lumora::Game

namespace Lumora {

// A focus target: a block blended in over blendTime (time 0..1 and beyond).
struct CamTarget {
    Engine::Handle<Game::BlockController> target;
    float time = 0;
    Engine::Rect rect{};
};

// A collider kept in view for `time` more seconds.
struct CamTempTarget {
    Engine::Handle<Engine::Collider2D> target;
    float time = 0;
    // The collider's bounding box (zero when the collider is gone).
    Engine::Rect rect() const;
};

// Pixels the interface covers along each edge of the screen; the framing keeps
// what matters clear of them. The in-game HUD sets them while it shows.
struct ScreenInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class CameraFocus : public Game::LevelFraming {
public:
    static inline ScreenInsets hudInsets{};
    Engine::Handle<Game::PlayerController> player;
    bool hasStartPos = false; // never set: the start pose is taken at every creation
    static inline Engine::Vec3 camStartPosition{0, 0, -10};
    static inline float camStartOrthoSize = 10;
    // zoomOut comes from LevelFraming.
    // The level's unlit and lit blocks, in the level's order, and its walls.
    // They are kept, not rebuilt each frame: republished when the level's
    // blocks change (built, destroyed, lit or unlit). The nearest unlit block
    // comes from a grid of the unlit blocks kept from the level's move reports.
    std::vector<Engine::Handle<Game::BlockController>> unlitBlocks;
    std::vector<Engine::Handle<Game::BlockController>> litBlocks;
    std::vector<Engine::Handle<Game::Wall>> walls;
    static constexpr size_t kKeptTargets = 16;
    std::vector<CamTarget> targets; // oldest first
    std::vector<CamTempTarget> tempTargets;
    Engine::Vec3 currentPosition{}, wantedPosition{};
    float currentOrthoSize = 0, wantedOrthoSize = 0;
    float fullZoom = 1;      // 0 focus framing .. 1 whole level
    float zoomDirection = 1; // fullZoom's rate per second, -1..1

    // Jumps the camera to the whole-level framing, without easing.
    void Init() override;
    void AddTempTarget(Engine::Collider2D& collider, float duration) override;
    // Copies of the current lists ordered by distance from the ball, nearest
    // first (equal distances in the level's order; the level's order alone
    // with sortBlocksByPriority). Built when asked: this sorts.
    std::vector<Game::BlockController*> UnlitBlocks() const;
    std::vector<Game::BlockController*> LitBlocks() const;
    // The unlit block the focus frames: the nearest to the ball (as first in
    // UnlitBlocks), as of the last UpdateBlockLists; null with none unlit.
    Game::BlockController* NearestUnlitBlock() const { return _nearest.Get(); }

    // Rectangle helpers of the framing.
    static Engine::Rect Expand(const Engine::Rect& r, float e);
    static Engine::Rect Include(const Engine::Rect& a, const Engine::Rect& b);
    // Corners interpolated from a to b; t is clamped to 0..1.
    static Engine::Rect Blend(const Engine::Rect& a, const Engine::Rect& b, float t);
    // Orthographic size that shows r on a screen of the given aspect (width / height).
    static float SizeForRect(const Engine::Rect& r, float aspect, float minOrthoSize);
    // Same, with the main camera's aspect.
    float SizeForRect(const Engine::Rect& r) const;

    // The part of the screen the framing fills, as fractions of the screen from
    // the bottom left: the safe area less hudInsets (the whole screen when what
    // is left is too small to play in).
    static Engine::Rect FreeArea();
    // Camera centre and orthographic size that show r inside `area` (screen
    // fractions) of a screen of the given aspect; with the whole screen as area
    // the size is SizeForRect's.
    static void ViewFor(const Engine::Rect& r, float aspect, const Engine::Rect& area, float minOrthoSize,
                        Engine::Vec2& centre, float& orthoSize);
    // The world rectangle inside the free area for a camera pose.
    static Engine::Rect FreeViewRect(Engine::Vec2 centre, float orthoSize, float aspect, const Engine::Rect& area);
    // The same for the main camera as placed now.
    Engine::Rect FreeViewRect() const;
    // What play must keep in view: the ball, the block it stands on (or landed on
    // last) and the nearest unlit block, each with framingMargin. False when
    // there is no ball to frame.
    bool MustSeeRect(Engine::Rect& out) const;

    Engine::Rect FullLevelRect() const;
    Engine::Rect BlendedRect() const;
    // Brings the block lists up to date (republished only when the level's
    // blocks changed, the grid moved from the move reports since the last
    // call) and appends a focus target when the nearest unlit block changed.
    // Costs about the blocks near the ball, not the level's size.
    void UpdateBlockLists();
    void AdvanceTargets(float unscaledDelta);

    // The level being framed: the game manager's current level. Scenes without a
    // game manager (tools, tests) frame the ball's own level.
    Game::GameLevel* CurrentLevel() const;

    // The game scene's main camera, made (tagged "MainCamera", orthographic size
    // minOrthoSize at zPosition) when there is none yet.
    static Engine::Camera& EnsureMainCamera();

    // Lifecycle.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // One frame of framing with the given unscaled frame time.
    void Step(float unscaledDelta);

private:
    void PlaceCamera(Engine::Vec2 position, float orthoSize) const;
    float Aspect() const;
    // Widens and shifts the eased pose as little as it takes to hold `must`.
    void KeepInView(const Engine::Rect& must, const Engine::Rect& area);

    bool ListsStale(const Game::GameLevel* level) const;
    void RebuildLists(Game::GameLevel* level);
    void Listen(Game::GameLevel* level);
    void StopListening();
    void TakeMoves();
    void KeepWalls(const Game::GameLevel* level);
    std::vector<Game::BlockController*> SortedByDistance(
        const std::vector<Engine::Handle<Game::BlockController>>& list) const;

    BlockGrid _unlitGrid;
    std::vector<BlockGrid::Item> _gridItems; // kept for the next rebuild
    Engine::Handle<Game::BlockController> _nearest;
    // The level's blocks as last published.
    const Game::GameLevel* _seenLevel = nullptr;
    uint64_t _seenVersion = 0;
    size_t _seenSize = 0;
    const Game::BlockController* _seenFront = nullptr;
    const Game::BlockController* _seenBack = nullptr;
    // Move reports since the last UpdateBlockLists (room kept; past it, every
    // unlit block is measured again).
    Engine::Handle<Game::GameLevel> _listened;
    int _moveSubscription = 0;
    std::vector<Engine::Handle<Game::BlockController>> _moved;
    bool _allMoved = false;
    // The blocks' share of the full-level rectangle. Each counted block's
    // rectangle (border included) is kept in a packed list, measured again only
    // when the block reports a move, so the union after a move is one pass over
    // packed rectangles: measuring every block again each frame a block moved
    // was most of such a frame at 2000 blocks. Measured afresh when the lists change.
    struct CountedBlocks {
        std::vector<Engine::Handle<Game::BlockController>> blocks; // by slot
        std::vector<Engine::Rect> rects;                           // by slot
        std::vector<std::pair<const Game::BlockController*, uint32_t>> slots; // sorted by block
        bool measured = false;   // since the lists last changed
        bool unionValid = false; // `all` and `any` hold for `rects`
        bool any = false;
        Engine::Rect all{};
    };
    mutable CountedBlocks _counted;
    // Move reports not yet taken into _counted (room kept as for _moved).
    mutable std::vector<Engine::Handle<Game::BlockController>> _rectMoved;
    mutable bool _rectAllMoved = false;
    void TakeRectMoves() const;

    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("CameraFocus", camStartPosition, camStartOrthoSize);
};

} // namespace Lumora

namespace Lumora {
// Makes every ball built from now on carry a CameraFocus (LevelFraming::attach).
// Called once at boot, before the ball template is used.
void RegisterCameraFocus();
} // namespace Lumora
