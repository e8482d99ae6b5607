/*
 * Gathers the ball, blocks, walls and stars into rectangles and turns the result into a pose for
 * the main camera. Step sets the order: refresh the block lists, age the targets, blend their
 * rectangles, add what must be seen, ease, then place the camera. Block moves arrive through the
 * level's event and are only queued, in two queues with different readers: one updates the grid
 * behind the nearest-block search, the other the cached rectangles behind the whole-level framing.
 * A change of level or of its block list leads to a rebuild instead of a patch.
 */
#include "game/camera/CameraFocus.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/level/BlockController.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelHost.h"
#include "game/level/Wall.h"
#include "game/player/PlayerController.h"
#include "game/shared/GameSettings.h"

namespace Lumora {

using namespace Engine;
using Data::GameSettings;
using Game::BlockController;

namespace {

// Accumulates rectangles; empty until the first one.
struct RectSum {
    // Optional, because starting from a zero rectangle would pull the sum towards the world
    // origin.
    std::optional<Rect> r;
    void Add(const Rect& q) { r = r ? CameraFocus::Include(*r, q) : q; }
    Rect Get() const { return r.value_or(Rect{}); }
};

} // namespace

Rect CamTempTarget::rect() const {
    Collider2D* c = target.Get();
    if (!c) return {};
    Rect b = c->Bounds();
    return {b.Center() - b.Size() * 0.5f, b.Center() + b.Size() * 0.5f};
}

// ---- rectangle helpers ----

Rect CameraFocus::Expand(const Rect& r, float e) { return {r.min - Vec2{e, e}, r.max + Vec2{e, e}}; }

Rect CameraFocus::Include(const Rect& a, const Rect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

Rect CameraFocus::Blend(const Rect& a, const Rect& b, float t) {
    t = Mathf::Clamp01(t);
    return {Vec2::Lerp(a.min, b.min, t), Vec2::Lerp(a.max, b.max, t)};
}

float CameraFocus::SizeForRect(const Rect& r, float aspect, float minOrthoSize) {
    // Height over width of the screen; a degenerate screen falls back to square.
    float hOverW = (aspect > 0 && std::isfinite(aspect)) ? 1.f / aspect : 1.f;
    // A 16 by 6 rectangle at aspect 2 needs 0.5 * 8 = 4 for its width and 3 for its height, so the
    // size is 4 unless minOrthoSize is larger.
    return std::max({minOrthoSize, hOverW * (r.Width() / 2.f), r.Height() / 2.f});
}

float CameraFocus::SizeForRect(const Rect& r) const {
    return SizeForRect(r, Aspect(), GameSettings::CameraFocus().minOrthoSize);
}

float CameraFocus::Aspect() const {
    if (Camera* cam = Camera::Main()) return cam->Aspect();
    Vec2 s = Input::ScreenSize();
    return s.y > 0 ? s.x / s.y : 1.f;
}

// ---- the free part of the screen ----

Rect CameraFocus::FreeArea() {
    Vec2 screen = Input::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return {{0, 0}, {1, 1}};
    Rect safe = Input::SafeArea();
    // Both the safe area and the insets are measured from the screen's edges, so the larger wins
    // and they do not add up: a safe area starting at 40 with a left inset of 60 starts the free
    // part at 60.
    Rect px{{std::max(safe.min.x, hudInsets.left), std::max(safe.min.y, hudInsets.bottom)},
            {std::min(safe.max.x, screen.x - hudInsets.right), std::min(safe.max.y, screen.y - hudInsets.top)}};
    // Insets that leave less than a third of either side are not a layout to play in.
    if (px.Width() < screen.x / 3 || px.Height() < screen.y / 3) return {{0, 0}, {1, 1}};
    return {{px.min.x / screen.x, px.min.y / screen.y}, {px.max.x / screen.x, px.max.y / screen.y}};
}

// The free area is only a fraction of the view, so the size grows by one over that fraction. Take
// a 10 by 10 rectangle at aspect 1 with the lower half of the screen free: its height needs 10 /
// (2 * 0.5) = 10. The area's centre at 0.25 gives an offset of -5, so the camera sits 5 above the
// rectangle's centre.
void CameraFocus::ViewFor(const Rect& r, float aspect, const Rect& area, float minOrthoSize, Vec2& centre,
                          float& orthoSize) {
    // Written as a negated comparison so that a NaN aspect also falls back to 1.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1.f;
    float fw = std::max(1e-3f, area.Width()), fh = std::max(1e-3f, area.Height());
    orthoSize = std::max({minOrthoSize, r.Width() / (2.f * aspect * fw), r.Height() / (2.f * fh)});
    // The rectangle's centre sits at the free area's centre, not the screen's.
    Vec2 off{(area.Center().x - 0.5f) * 2.f * orthoSize * aspect, (area.Center().y - 0.5f) * 2.f * orthoSize};
    centre = r.Center() - off;
}

// The reverse of ViewFor: scales the area's screen fractions by the view's world size, measured
// from the view's bottom left corner.
Rect CameraFocus::FreeViewRect(Vec2 centre, float orthoSize, float aspect, const Rect& area) {
    Vec2 size{2.f * orthoSize * aspect, 2.f * orthoSize};
    Vec2 corner = centre - size * 0.5f;
    return {corner + Vec2::Scale(area.min, size), corner + Vec2::Scale(area.max, size)};
}

Rect CameraFocus::FreeViewRect() const {
    Camera* cam = Camera::Main();
    if (!cam) return {};
    return FreeViewRect(cam->Position(), cam->orthographicSize, cam->Aspect(), FreeArea());
}

bool CameraFocus::MustSeeRect(Rect& out) const {
    Game::PlayerController* p = player.Get();
    if (!p || p->PlayerDead()) return false;
    float m = GameSettings::CameraFocus().framingMargin;
    Rect r = Expand(p->worldRect(), m);
    BlockController* standing = p->ParentBlock();
    if (!standing) standing = p->LastTouchedBlock();
    if (standing) r = Include(r, Expand(standing->worldRect(), m));
    // The nearest block is the one found by the last UpdateBlockLists, so Step refreshes the lists
    // before it asks for this rectangle.
    if (BlockController* next = NearestUnlitBlock()) r = Include(r, Expand(next->worldRect(), m));
    out = r;
    return true;
}

// Works on the eased pose in two steps, size and then position. The minimum of 0 passed to ViewFor
// yields the bare size that holds the rectangle; the centre it returns is not used, since only the
// smallest shift is wanted.
void CameraFocus::KeepInView(const Rect& must, const Rect& area) {
    float aspect = Aspect();
    Vec2 centre;
    float needed = 0;
    ViewFor(must, aspect, area, 0.f, centre, needed);
    // Growing comes first: once the view is large enough, moving it to meet one edge cannot push
    // the opposite edge out.
    if (currentOrthoSize < needed) currentOrthoSize = needed;
    Rect view = FreeViewRect(currentPosition.xy(), currentOrthoSize, aspect, area);
    // Returns the smallest move along one axis. A span of 2 to 8 against a view of 0 to 6 gives 8
    // - 6 = 2, which moves the view to 2 to 8.
    auto shift = [](float mustMin, float mustMax, float viewMin, float viewMax) {
        if (mustMin < viewMin) return mustMin - viewMin;
        if (mustMax > viewMax) return mustMax - viewMax;
        return 0.f;
    };
    currentPosition.x += shift(must.min.x, must.max.x, view.min.x, view.max.x);
    currentPosition.y += shift(must.min.y, must.max.y, view.min.y, view.max.y);
}

// ---- level lookups ----

Game::GameLevel* CameraFocus::CurrentLevel() const {
    // When there is a host its answer is final, even if it is null; the ball's own level is looked
    // up only without one.
    if (Game::LevelHost* host = Game::LevelHost::Current()) return host->CurrentLevel();
    if (auto* p = player.Get()) return p->gameObject().GetComponentInParent<Game::GameLevel>();
    return nullptr;
}

Rect CameraFocus::FullLevelRect() const {
    const auto& s = GameSettings::CameraFocus();
    RectSum sum;
    if (auto* p = player.Get(); p && !p->PlayerDead()) sum.Add(Expand(p->worldRect(), s.playerZoomBorder));
    TakeRectMoves();
    // Only the blocks' union is cached; the ball, walls and stars are added afresh on each call.
    // Step can come here twice in a frame, through BlendedRect and directly, and the second call
    // reuses the union if no move was reported in between.
    if (!_counted.unionValid) {
        RectSum blocks;
        for (const Rect& r : _counted.rects) blocks.Add(r);
        _counted.unionValid = true;
        _counted.any = blocks.r.has_value();
        _counted.all = blocks.Get();
    }
    if (_counted.any) sum.Add(_counted.all);
    for (auto& w : walls)
        if (auto* wall = w.Get()) sum.Add(Expand(wall->worldRect(), s.wallZoomBorder));
    if (auto* level = CurrentLevel())
        for (auto& star : level->GetSpawnedStars())
            if (auto* c = star.Get()) sum.Add(Expand(c->worldRect(), s.wallZoomBorder));
    return sum.Get();
}

// Brings the kept rectangles up to date in one of three ways: collect them again after the lists
// changed, measure all the counted blocks after the queue overflowed, or measure only the reported
// ones. Each way ends with an empty queue, and unionValid is cleared when a rectangle may have
// changed.
void CameraFocus::TakeRectMoves() const {
    const float border = GameSettings::CameraFocus().blockZoomBorder;
    CountedBlocks& c = _counted;
    if (!c.measured) {
        c.blocks.clear();
        c.rects.clear();
        c.slots.clear();
        auto count = [&](BlockController* bc) {
            // The slot is the index the block is about to take in both blocks and rects, so it
            // must be read before the pushes.
            c.slots.emplace_back(bc, static_cast<uint32_t>(c.blocks.size()));
            c.blocks.emplace_back(bc);
            c.rects.push_back(Expand(bc->worldRect(), border));
        };
        for (auto& b : unlitBlocks)
            if (auto* bc = b.Get()) count(bc);
        // A moving lit block would drag the view around with it.
        for (auto& b : litBlocks)
            if (auto* bc = b.Get(); bc && !bc->useMove) count(bc);
        // Sorted by address for the binary search below; each slot number travels with its block,
        // so rects keeps its own order.
        std::sort(c.slots.begin(), c.slots.end());
        c.measured = true;
        c.unionValid = false;
    } else if (_rectAllMoved) {
        // After an overflow the queue no longer names all the blocks that moved. A block that is
        // gone keeps its last rectangle here until the lists are rebuilt.
        for (size_t i = 0; i < c.blocks.size(); ++i)
            if (auto* bc = c.blocks[i].Get()) c.rects[i] = Expand(bc->worldRect(), border);
        c.unionValid = false;
    } else {
        for (auto& h : _rectMoved) {
            const BlockController* bc = h.Get();
            if (!bc) continue; // gone: the lists republish
            auto it = std::lower_bound(c.slots.begin(), c.slots.end(), bc,
                                       [](const auto& e, const BlockController* b) { return e.first < b; });
            if (it == c.slots.end() || it->first != bc) continue; // not counted (a burst's part, a moving lit block)
            c.rects[it->second] = Expand(bc->worldRect(), border);
            c.unionValid = false;
        }
    }
    _rectMoved.clear();
    _rectAllMoved = false;
}

// ---- the kept block lists ----

bool CameraFocus::ListsStale(const Game::GameLevel* level) const {
    // The remembered level is only compared as an address and is not followed.
    if (level != _seenLevel) return true;
    if (!level) return false;
    // The version covers the level's own changes; size and ends a list set by hand.
    const auto& blocks = level->blocks;
    // A first or last block that has been destroyed also counts as a change, because its handle
    // now gives null where an address was remembered.
    return level->BlocksVersion() != _seenVersion || blocks.size() != _seenSize ||
           (!blocks.empty() && (blocks.front().Get() != _seenFront || blocks.back().Get() != _seenBack));
}

// Splits the level's blocks into lit and unlit, records what ListsStale compares against, and
// builds the grid from the unlit ones. Clearing measured makes the next TakeRectMoves collect its
// rectangles from the new lists.
void CameraFocus::RebuildLists(Game::GameLevel* level) {
    unlitBlocks.clear();
    litBlocks.clear();
    _gridItems.clear();
    _counted.measured = false;
    _seenLevel = level;
    _seenVersion = level ? level->BlocksVersion() : 0;
    _seenSize = level ? level->blocks.size() : 0;
    _seenFront = level && !level->blocks.empty() ? level->blocks.front().Get() : nullptr;
    _seenBack = level && !level->blocks.empty() ? level->blocks.back().Get() : nullptr;
    if (!level) {
        // Without a level the grid must be emptied too, or Nearest would go on searching the
        // previous level's blocks.
        _unlitGrid.Clear();
        return;
    }
    // Lit and unlit trade blocks as the ball lights them: room for all in
    // both, so republishing never grows them.
    size_t n = level->blocks.size();
    unlitBlocks.reserve(n);
    litBlocks.reserve(n);
    _gridItems.reserve(n);
    // A frame's move reports: a few per awake block.
    _moved.reserve(std::max<size_t>(64, 4 * n));
    // The capacity is also the limit: the callback in Listen sets an overflow flag instead of
    // growing a full queue. 100 blocks get room for at least 400 reports, and 10 blocks still get
    // 64.
    _rectMoved.reserve(_moved.capacity());
    _counted.blocks.reserve(n);
    _counted.rects.reserve(n);
    _counted.slots.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        BlockController* bc = level->blocks[i].Get();
        if (!bc) continue;
        if (bc->IsLit()) {
            litBlocks.push_back(bc);
        } else {
            unlitBlocks.push_back(bc);
            // The index is the block's place in the level's list, counting handles that are
            // skipped as gone, so ties follow the level's order.
            _gridItems.push_back({bc, static_cast<uint32_t>(i), bc->gameObject().Position()});
        }
    }
    _unlitGrid.Build(_gridItems);
}

void CameraFocus::Listen(Game::GameLevel* level) {
    // The old subscription has to be removed while _listened still points to its level.
    StopListening();
    _seenLevel = nullptr; // a new level, even at an old one's address: published afresh
    if (!level) return;
    _listened = level;
    // The callback captures this object, so it must not outlive it; OnDestroy ends the
    // subscription.
    _moveSubscription = level->OnBlockMoved.Add([this](BlockController& b) {
        // Noted only: the report may come from inside the physics step.
        if (_moved.size() < _moved.capacity()) _moved.emplace_back(&b);
        else _allMoved = true;
        // A queue of its own, because the two are emptied at different times: _moved by
        // UpdateBlockLists, this one when the whole-level rectangle is next asked for.
        if (_rectMoved.size() < _rectMoved.capacity()) _rectMoved.emplace_back(&b);
        else _rectAllMoved = true;
    });
}

void CameraFocus::StopListening() {
    // The handle gives null if the level is already destroyed, and then there is no event left to
    // unsubscribe from.
    if (Game::GameLevel* old = _listened.Get(); old && _moveSubscription) old->OnBlockMoved.Remove(_moveSubscription);
    _listened = nullptr;
    _moveSubscription = 0;
    _moved.clear();
    _allMoved = false;
}

// Reads positions now and not as they were at the report, so several reports of one block lead to
// the same cell. Reports of lit blocks pass through harmlessly, as the grid does not know them and
// ignores the move.
void CameraFocus::TakeMoves() {
    if (_allMoved) {
        for (auto& h : unlitBlocks)
            if (BlockController* bc = h.Get()) _unlitGrid.Move(bc, bc->gameObject().Position());
    } else {
        for (auto& h : _moved)
            if (BlockController* bc = h.Get()) _unlitGrid.Move(bc, bc->gameObject().Position());
    }
    _moved.clear();
    _allMoved = false;
}

// Walls come and go only with the level: republished when the level's list differs.
void CameraFocus::KeepWalls(const Game::GameLevel* level) {
    static const std::vector<Handle<Game::Wall>> kNone;
    const auto& now = level ? level->walls : kNone;
    bool same = now.size() == walls.size();
    for (size_t i = 0; same && i < now.size(); ++i) same = now[i].Get() == walls[i].Get();
    if (same) return;
    walls.clear();
    for (auto& w : now)
        if (w) walls.push_back(w);
}

void CameraFocus::UpdateBlockLists() {
    const auto& s = GameSettings::CameraFocus();
    Game::GameLevel* level = CurrentLevel();
    // Compared through the handle, which gives null for a destroyed level, so a new level at the
    // same address is subscribed to as well. The second test subscribes again when there is a
    // level but no subscription.
    if (level != _listened.Get() || (level && !_moveSubscription)) Listen(level);
    if (ListsStale(level)) {
        RebuildLists(level);
        // The grid was just built from current positions, so the queued moves have nothing to add.
        _moved.clear();
        _allMoved = false;
    } else {
        TakeMoves();
    }
    BlockController* nearest = nullptr;
    // In priority order the level's list decides, so the first unlit block still alive is taken
    // and distance plays no part.
    if (!s.sortBlocksByPriority && player) {
        nearest = _unlitGrid.Nearest(player->gameObject().Position());
    } else {
        for (auto& h : unlitBlocks)
            if ((nearest = h.Get())) break;
    }
    if (nearest != _nearest.Get()) _nearest = nearest;
    // Compared with the newest target, so an unchanged block does not start its blend again. The
    // rectangle is still empty here; AdvanceTargets must fill it before BlendedRect reads it.
    if (nearest && (targets.empty() || targets.back().target.Get() != nearest)) targets.push_back({nearest, 0.f, {}});
    KeepWalls(level);
}

void CameraFocus::AdvanceTargets(float dt) {
    const auto& s = GameSettings::CameraFocus();
    // Must come first, because the loop below follows each target without a null check.
    std::erase_if(targets, [](const CamTarget& t) { return !t.target; });
    Rect ball = player ? Expand(player->worldRect(), s.playerBorder) : Rect{};
    float blendTime = s.blendTime > 0 ? s.blendTime : 1e-6f;
    for (auto& t : targets) {
        Rect block = Expand(t.target->worldRect(), s.blockBorder);
        // Rebuilt on each call, so a blend in progress follows a moving ball or block.
        t.rect = player ? Include(ball, block) : block;
        // Time counts in units of the blend time: at 0.5 seconds, frames adding up to half a
        // second bring it to 1. When the second target passes 1 the oldest is dropped, and the
        // last one left stays however old it is.
        t.time += dt / blendTime;
    }
    while (targets.size() >= 2 && targets[1].time > 1) targets.erase(targets.begin());
    // A collider that is gone has no bounds left to show.
    std::erase_if(tempTargets, [](const CamTempTarget& t) { return !t.target; });
    // Runs backwards because erasing shifts the later elements down, which would make a forward
    // loop skip one.
    for (int i = static_cast<int>(tempTargets.size()) - 1; i >= 0; --i) {
        tempTargets[i].time -= dt;
        if (tempTargets[i].time <= 0) tempTargets.erase(tempTargets.begin() + i);
    }
}

Rect CameraFocus::BlendedRect() const {
    const auto& s = GameSettings::CameraFocus();
    Rect r = targets.empty() ? FullLevelRect() : targets.front().rect;
    // Each target blends from the mix of all the older ones and not from its predecessor's own
    // rectangle, so a change in the middle of a blend carries on from the mixed framing.
    for (size_t i = 1; i < targets.size(); ++i) r = Blend(r, targets[i].rect, s.blendCurve.Evaluate(targets[i].time));
    // A temporary target can only widen the view, as it is joined by Include. In its last seconds
    // its rectangle is first blended towards the framing: with a fade of 2 seconds and 0.5 left,
    // the curve is read at 0.25.
    for (auto& tt : tempTargets) {
        Rect q = Expand(tt.rect(), s.blockExplodePartsBorder);
        if (tt.time < s.blockExplodePartsFocusFadeDuration)
            q = Blend(r, q, s.blendCurve.Evaluate(tt.time / s.blockExplodePartsFocusFadeDuration));
        r = Include(r, q);
    }
    return r;
}

// ---- operations ----

void CameraFocus::AddTempTarget(Collider2D& collider, float duration) { tempTargets.push_back({&collider, duration}); }

std::vector<BlockController*> CameraFocus::SortedByDistance(const std::vector<Handle<BlockController>>& list) const {
    std::vector<BlockController*> out;
    out.reserve(list.size());
    for (auto& b : list)
        if (auto* bc = b.Get()) out.push_back(bc);
    if (GameSettings::CameraFocus().sortBlocksByPriority || !player) return out;
    Vec2 ball = player->gameObject().Position();
    // The lists are in the level's order: a stable sort keeps it among equal distances.
    std::stable_sort(out.begin(), out.end(), [ball](BlockController* a, BlockController* b) {
        return Vec2::Distance(a->gameObject().Position(), ball) < Vec2::Distance(b->gameObject().Position(), ball);
    });
    return out;
}

std::vector<BlockController*> CameraFocus::UnlitBlocks() const { return SortedByDistance(unlitBlocks); }

std::vector<BlockController*> CameraFocus::LitBlocks() const { return SortedByDistance(litBlocks); }

void CameraFocus::Init() {
    // Targets come and go in play (a new nearest block, a lit cluster): their
    // room is taken with the level.
    targets.reserve(kKeptTargets);
    tempTargets.reserve(kKeptTargets);
    // Must precede FullLevelRect, which reads the lists and walls that this call fills.
    UpdateBlockLists();
    Rect r = FullLevelRect();
    Vec2 centre;
    float size = 0;
    ViewFor(r, Aspect(), FreeArea(), GameSettings::CameraFocus().minOrthoSize, centre, size);
    // Setting the eased pose equal to the wanted one leaves the next Step no old pose to ease away
    // from.
    wantedPosition = currentPosition = Vec3(centre, 0);
    wantedOrthoSize = currentOrthoSize = size;
    PlaceCamera(centre, size);
}

void CameraFocus::Step(float dt) {
    const auto& s = GameSettings::CameraFocus();
    if (!CurrentLevel()) {
        PlaceCamera(camStartPosition.xy(), camStartOrthoSize);
        return;
    }
    // zoomOut only chooses which way the rate drifts, so the zoom slows down before it turns. With
    // a change speed of 2, a rate of 1 needs a second to reach -1, and for the first half of it
    // fullZoom still rises unless it is already 1.
    zoomDirection = Mathf::Clamp(
        zoomDirection + dt * (zoomOut ? s.zoomDirectionChangeSpeed : -s.zoomDirectionChangeSpeed), -1.f, 1.f);
    fullZoom = Mathf::Clamp01(fullZoom + zoomDirection * dt);
    UpdateBlockLists();
    AdvanceTargets(dt);
    Rect r = BlendedRect();
    Rect whole = FullLevelRect();
    if (fullZoom >= 0.0001f) r = Blend(r, whole, s.blendCurve.Evaluate(fullZoom));
    Rect area = FreeArea();
    float aspect = Aspect();
    Rect must;
    bool playing = !zoomOut && MustSeeRect(must);
    // Included in the wanted rectangle as well, so the easing itself heads for a pose that shows
    // it and KeepInView only has to make up the lag.
    if (playing) r = Include(r, must);
    Vec2 centre;
    float size = 0;
    // A level that fits on the screen at a size close to the focus one is shown whole.
    ViewFor(whole, aspect, area, s.minOrthoSize, centre, size);
    // The ViewFor call above is a trial for its size alone; the next one overwrites both results.
    if (size <= s.wholeLevelOrthoSize) r = Include(r, whole);
    ViewFor(r, aspect, area, s.minOrthoSize, centre, size);
    wantedPosition = Vec3(centre, 0);
    wantedOrthoSize = size;
    // A fixed share per frame, as tuned; not per second.
    currentOrthoSize += (wantedOrthoSize - currentOrthoSize) * Mathf::Clamp01(1 - s.dampeningOrtho);
    // A dampening of 0.9 covers a tenth of the remaining distance each frame: from 0 towards 10
    // that is 1, then 1.9. At 1 or more the axis stands still.
    currentPosition.x += (wantedPosition.x - currentPosition.x) * Mathf::Clamp01(1 - s.dampeningX);
    currentPosition.y += (wantedPosition.y - currentPosition.y) * Mathf::Clamp01(1 - s.dampeningY);
    currentPosition.z = 0;
    // The easing may lag; what play needs to see may not.
    if (playing) KeepInView(must, area);
    PlaceCamera(currentPosition.xy(), currentOrthoSize);
}

// Takes the depth from the settings, so callers give only x, y and the size. Does nothing without
// a main camera.
void CameraFocus::PlaceCamera(Vec2 position, float orthoSize) const {
    Camera* cam = Camera::Main();
    if (!cam) return;
    cam->gameObject().SetPosition(position);
    cam->gameObject().SetLocalZ(GameSettings::CameraFocus().zPosition);
    cam->orthographicSize = orthoSize;
}

Camera& CameraFocus::EnsureMainCamera() {
    // A camera that already exists is returned as it is; the settings below apply only to one made
    // here.
    if (Camera* cam = Camera::Main()) return *cam;
    const auto& s = GameSettings::CameraFocus();
    GameObject& go = World::Current().CreateObject("Main Camera");
    go.tag = "MainCamera";
    go.SetLocalZ(s.zPosition);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographicSize = s.minOrthoSize;
    return cam;
}

// ---- lifecycle ----

void CameraFocus::Awake() {
    fullZoom = 1;
    zoomOut = true;
    zoomDirection = 1;
    unlitBlocks.clear();
    litBlocks.clear();
    _unlitGrid.Clear();
    _nearest = nullptr;
    // Makes ListsStale report a change as soon as there is a level, so the lists cleared above are
    // filled again.
    _seenLevel = nullptr;
    _counted.measured = false;
    walls.clear();
    targets.clear();
    tempTargets.clear();
    if (Camera* cam = Camera::Main()) {
        // The start pose is static, shared by all instances, and keeps its former values when
        // there is no main camera. Step returns to it when there is no level.
        camStartPosition = Vec3(cam->gameObject().Position(), cam->gameObject().Z());
        camStartOrthoSize = cam->orthographicSize;
    }
}

void CameraFocus::Update() { Step(Time::unscaledDeltaTime()); }

void CameraFocus::OnDestroy() {
    StopListening();
    // Restores the pose that Awake recorded; otherwise the next focus would record the last pose
    // of play as its start.
    PlaceCamera(camStartPosition.xy(), camStartOrthoSize);
}

// Installs the hook through which level code can add a camera focus to a ball while knowing only
// the LevelFraming interface.
void RegisterCameraFocus() {
    Game::LevelFraming::attach = [](GameObject& focusObject, Game::LevelBall& ball) -> Game::LevelFraming* {
        auto& focus = focusObject.AddComponent<CameraFocus>();
        // The cast gives null for a ball that is not a PlayerController; the framing then works
        // from blocks and walls alone.
        focus.player = dynamic_cast<Game::PlayerController*>(&ball);
        return &focus;
    };
}

} // namespace Lumora
