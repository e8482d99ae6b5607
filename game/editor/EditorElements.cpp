/*
 * Turns an element reference into places, outlines and handles in level coordinates, and writes
 * edits back into the record. Nothing about the elements is kept between calls, so the public
 * functions taking a reference check it through Exists first. OutlineOf serves both the hit test
 * in ElementAt and the framing in LevelBounds. HandlesOf and DragHandle are opposites: one places
 * handles from the record's numbers, the other works those numbers out from a handle's new place,
 * so they must change together. Polygon points are relative to their block and zone points are
 * not; PointToLevel and PointFromLevel bridge that difference.
 */
#include "game/editor/EditorElements.h"

#include <algorithm>
#include <cmath>

namespace Lumora::Game {

using Engine::Quat;
using Engine::Rect;
using Engine::Vec2;
using Engine::Vec3;

namespace {

// The floor for sizes and radii set by dragging: a resize handle dropped on the centre leaves 0.2,
// not an element of no size that could hardly be pressed again.
constexpr float kMinSize = 0.2f;
constexpr float kStarRadius = 0.5f;
constexpr float kBallRadius = 0.5f;
constexpr float kPi = 3.14159265358979f;

float Degrees(const Quat& q) { return RotationZDegrees(q); }

// A turn as the record keeps it: none stays the all-zero record.
Quat TurnRecord(float degrees) {
    // The exact comparison is enough because TurnTowards gives a plain 0 for an upright handle,
    // including when its step rounds a small angle away.
    return degrees == 0 ? kNoRotationRecord : Quat::FromZDegrees(degrees);
}

// The corners go round the edge in order, which Outline::Contains needs because it joins
// neighbouring points. Each is turned about the origin before the centre is added, so the box
// turns in place; a size of {3, 1} starts from corners 1.5 and 0.5 away on the two axes.
std::vector<Vec2> BoxCorners(Vec2 center, Vec2 size, float degrees) {
    Vec2 h = size * 0.5f;
    std::vector<Vec2> pts;
    for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        pts.push_back(center + Vec2::Rotate(c, degrees));
    return pts;
}

// `half` is the distance from the centre to a side, so 3 gives a square 6 units wide.
std::vector<Vec2> SquareAround(Vec2 c, float half) {
    return {c + Vec2{-half, -half}, c + Vec2{half, -half}, c + Vec2{half, half}, c + Vec2{-half, half}};
}

// The base that the block presets change. Those that become a circle or a polygon also clear
// boxSize, so that no box size stays behind in the record.
BlockData PlainBlock(Vec2 at) {
    BlockData b;
    b.position = at;
    b.shape = ShapeType::Box;
    b.boxSize = {3, 1};
    return b;
}

// The mean of the corner points, not the centre of the area. Shifting the points by one offset
// shifts the mean by the same offset, which is what lets MoveTo place a zone exactly. An empty
// list gives the origin and avoids dividing by zero.
Vec2 Centroid(const std::vector<Vec2>& pts) {
    Vec2 sum{};
    for (Vec2 p : pts) sum += p;
    return pts.empty() ? Vec2{} : sum / static_cast<float>(pts.size());
}

// The points of a polygon block or a zone, as the record keeps them (a
// polygon's are the block's own, unturned and unmoved).
std::vector<Vec2>* PointsOf(GameLevelData& level, ElementRef e) {
    // The result points into the record itself: writes through it are edits, and it must not be
    // kept after the record's lists change. Null covers both a missing element and one without
    // editable points.
    if (!Exists(level, e)) return nullptr;
    if (e.kind == ElementKind::Block && level.blockData[e.index].shape == ShapeType::Polygon)
        return &level.blockData[e.index].polygonPoints;
    if (e.kind == ElementKind::Zone) return &level.noReviveZonesData[e.index].positions;
    return nullptr;
}

// From the record's points to level coordinates and back.
Vec2 PointToLevel(const GameLevelData& level, ElementRef e, Vec2 p) {
    // Zone points are already in level coordinates and pass through unchanged. A block's are
    // turned first, then moved: with the block at (2, 0) and a quarter turn anticlockwise, (1, 0)
    // becomes (2, 1).
    if (e.kind != ElementKind::Block) return p;
    const BlockData& b = level.blockData[e.index];
    return b.position + Vec2::Rotate(p, b.RotationZ());
}
Vec2 PointFromLevel(const GameLevelData& level, ElementRef e, Vec2 p) {
    // The same steps undone in reverse order, the move first and then the turn: (2, 1) less (2, 0)
    // is (0, 1), which turns back to (1, 0).
    if (e.kind != ElementKind::Block) return p;
    const BlockData& b = level.blockData[e.index];
    return Vec2::Rotate(p - b.position, -b.RotationZ());
}

// Where the turn and resize handles sit for a turned rectangle.
void RectHandles(std::vector<ElementHandle>& out, Vec2 center, Vec2 size, float degrees, float reach) {
    // The resize handle sits on the corner that is top right before the turn. The turn handle
    // stands `reach` beyond the middle of the top edge, which is why TurnTowards counts straight
    // up as zero.
    out.push_back({HandleKind::Resize, -1, center + Vec2::Rotate(size * 0.5f, degrees)});
    out.push_back({HandleKind::Turn, -1, center + Vec2::Rotate({0, size.y * 0.5f + reach}, degrees)});
}

// The turn that would bring the turn handle under `to`, in degrees above -180 and up to 180. A
// point straight to the right of the centre gives 0 - 90 = -90.
float TurnTowards(Vec2 center, Vec2 to, float step) {
    Vec2 d = to - center;
    // On the centre itself there is no direction to take, so the answer is no turn.
    if (d.SqrLength() < 1e-6f) return 0;
    float deg = std::atan2(d.y, d.x) * 180 / kPi - 90;
    // Rounding comes before the wrap because it can land on -180: with a step of 15, -178 rounds
    // to -180, which the loop below then brings to 180.
    if (step > 0) deg = std::round(deg / step) * step;
    while (deg <= -180) deg += 360;
    while (deg > 180) deg -= 360;
    return deg == 0 ? 0 : deg; // no negative zero
}

// The drag is turned back into the box's own axes, then doubled because the centre stays put and
// the opposite corner moves as well. With no turn, dragging to 2 right and 1 below the centre
// gives 4 by 2. The absolute values let the handle cross the centre without a negative size.
Vec2 SizeTowards(Vec2 center, Vec2 to, float degrees) {
    Vec2 local = Vec2::Rotate(to - center, -degrees);
    return {std::max(kMinSize, std::fabs(local.x) * 2), std::max(kMinSize, std::fabs(local.y) * 2)};
}

} // namespace

const std::vector<PresetInfo>& Presets() {
    // Built on the first call and kept, so the returned reference stays good. A new preset needs a
    // row here and a case in AddPreset.
    static const std::vector<PresetInfo> presets = {
        {Preset::Box, "AddBox", "editor.add.box"},
        {Preset::Circle, "AddCircle", "editor.add.circle"},
        {Preset::Polygon, "AddPolygon", "editor.add.polygon"},
        {Preset::Wall, "AddWall", "editor.add.wall"},
        {Preset::VanishingWall, "AddVanishingWall", "editor.add.vanishingWall"},
        {Preset::Mover, "AddMover", "editor.add.mover"},
        {Preset::Spinner, "AddSpinner", "editor.add.spinner"},
        {Preset::Orbiter, "AddOrbiter", "editor.add.orbiter"},
        {Preset::Burst, "AddBurst", "editor.add.burst"},
        {Preset::Pull, "AddPull", "editor.add.pull"},
        {Preset::Push, "AddPush", "editor.add.push"},
        {Preset::Free, "AddFree", "editor.add.free"},
        {Preset::SafeZone, "AddSafeZone", "editor.add.safeZone"},
        {Preset::NoReviveZone, "AddNoReviveZone", "editor.add.noReviveZone"},
        {Preset::Star, "AddStar", "editor.add.star"},
        {Preset::BlackHole, "AddBlackHole", "editor.add.blackHole"},
    };
    return presets;
}

const char* KindKey(ElementKind kind) {
    switch (kind) {
    case ElementKind::Start: return "editor.kind.start";
    case ElementKind::Block: return "editor.kind.block";
    case ElementKind::Wall: return "editor.kind.wall";
    case ElementKind::Star: return "editor.kind.star";
    case ElementKind::Zone: return "editor.kind.zone";
    case ElementKind::BlackHole: return "editor.kind.blackHole";
    }
    // Reached only by a value outside the enum; a new kind without a case would be named as a
    // block.
    return "editor.kind.block";
}

std::optional<ElementRef> AddPreset(GameLevelData& level, Preset preset, Vec2 at) {
    // The three helpers append and return the last index, so references to existing elements stay
    // right and the new element is the topmost of its kind for ElementAt.
    auto addBlock = [&](BlockData b) {
        level.blockData.push_back(std::move(b));
        return ElementRef{ElementKind::Block, static_cast<int>(level.blockData.size()) - 1};
    };
    auto addWall = [&](bool vanishing) {
        WallData w;
        w.position = at;
        w.size = {1, 6};
        w.disableOnJump = vanishing;
        level.wallData.push_back(w);
        return ElementRef{ElementKind::Wall, static_cast<int>(level.wallData.size()) - 1};
    };
    auto addZone = [&](ReviveZoneMode mode) {
        ReviveZoneData z;
        z.name = mode == ReviveZoneMode::SafeZone ? "SafeZone" : "NoReviveZone";
        z.positions = SquareAround(at, 3);
        z.mode = mode;
        // The safe spot is set for both zone modes, though HandlesOf offers a handle for it only
        // in a safe zone.
        z.safeSpotPosition = at;
        level.noReviveZonesData.push_back(z);
        return ElementRef{ElementKind::Zone, static_cast<int>(level.noReviveZonesData.size()) - 1};
    };
    BlockData b = PlainBlock(at);
    switch (preset) {
    case Preset::Box: return addBlock(b);
    case Preset::Circle:
        b.shape = ShapeType::Circle;
        b.circleRadius = 1;
        b.boxSize = {};
        return addBlock(b);
    case Preset::Polygon:
        b.shape = ShapeType::Polygon;
        b.boxSize = {};
        // Relative to the block's position, and already at the three points that RemovePoint will
        // not go below.
        b.polygonPoints = {{-1.5f, -1}, {1.5f, -1}, {0, 1.5f}};
        return addBlock(b);
    case Preset::Wall: return addWall(false);
    case Preset::VanishingWall: return addWall(true);
    case Preset::Mover:
        b.isKinematic = true;
        b.useMove = true;
        b.direction = {1, 0};
        return addBlock(b);
    case Preset::Spinner:
        b.isKinematic = true;
        b.useRotation = true;
        b.rotateSpeed = 45;
        return addBlock(b);
    case Preset::Orbiter:
        b.isKinematic = true;
        b.usePivotRotation = true;
        b.pivotRotateSpeed = 45;
        // Relative to the block, not a place in the level: a block added at (5, 4) has its pivot
        // handle at (5, 1).
        b.pivotPos = {0, -3, 0};
        return addBlock(b);
    case Preset::Burst:
        b.boxSize = {4, 1};
        b.useExplode = true;
        return addBlock(b);
    case Preset::Pull:
    case Preset::Push:
        b.shape = ShapeType::Circle;
        b.circleRadius = 0.75f;
        b.boxSize = {};
        b.useEffector = true;
        b.effectorRadius = 4;
        // The two presets differ only in the sign of the power: negative for Pull, positive for
        // Push.
        b.effectorPower = preset == Preset::Pull ? -20.f : 20.f;
        return addBlock(b);
    case Preset::Free:
        b.mustBeListToWin = false;
        return addBlock(b);
    case Preset::SafeZone: return addZone(ReviveZoneMode::SafeZone);
    case Preset::NoReviveZone: return addZone(ReviveZoneMode::NoRevive);
    case Preset::Star:
        if (level.starData.size() >= kMaxStars) return std::nullopt;
        level.starData.push_back(at);
        return ElementRef{ElementKind::Star, static_cast<int>(level.starData.size()) - 1};
    case Preset::BlackHole: {
        BlackHoleData h;
        h.position = at;
        level.blackHoleData.push_back(h);
        return ElementRef{ElementKind::BlackHole, static_cast<int>(level.blackHoleData.size()) - 1};
    }
    }
    return std::nullopt;
}

bool Exists(const GameLevelData& level, ElementRef e) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    auto in = [&](size_t n) { return e.index >= 0 && static_cast<size_t>(e.index) < n; };
    switch (e.kind) {
    // The start point is a single field, so its index is not looked at.
    case ElementKind::Start: return true;
    case ElementKind::Block: return in(level.blockData.size());
    case ElementKind::Wall: return in(level.wallData.size());
    case ElementKind::Star: return in(level.starData.size());
    case ElementKind::Zone: return in(level.noReviveZonesData.size());
    case ElementKind::BlackHole: return in(level.blackHoleData.size());
    }
    return false;
}

bool RemoveElement(GameLevelData& level, ElementRef e) {
    if (!Exists(level, e) || e.kind == ElementKind::Start) return false;
    // Later elements of the same kind move down by one: after block 1 of four is removed, the old
    // block 2 answers to index 1. A reference held by the caller may then name another element, or
    // none if it was the last.
    auto erase = [&](auto& list) { list.erase(list.begin() + e.index); };
    switch (e.kind) {
    case ElementKind::Block: erase(level.blockData); break;
    case ElementKind::Wall: erase(level.wallData); break;
    case ElementKind::Star: erase(level.starData); break;
    case ElementKind::Zone: erase(level.noReviveZonesData); break;
    case ElementKind::BlackHole: erase(level.blackHoleData); break;
    case ElementKind::Start: break;
    }
    return true;
}

std::optional<ElementRef> DuplicateElement(GameLevelData& level, ElementRef e) {
    if (!Exists(level, e) || e.kind == ElementKind::Start) return std::nullopt;
    if (e.kind == ElementKind::Star && level.starData.size() >= kMaxStars) return std::nullopt;
    // The copy goes to the end of the list, not next to its source, so no existing index changes.
    auto copy = [&](auto& list) {
        auto item = list[e.index];
        list.push_back(item);
        return ElementRef{e.kind, static_cast<int>(list.size()) - 1};
    };
    ElementRef made = e;
    switch (e.kind) {
    case ElementKind::Block: made = copy(level.blockData); break;
    case ElementKind::Wall: made = copy(level.wallData); break;
    case ElementKind::Star: made = copy(level.starData); break;
    case ElementKind::Zone: made = copy(level.noReviveZonesData); break;
    case ElementKind::BlackHole: made = copy(level.blackHoleData); break;
    case ElementKind::Start: break;
    }
    // Going through MoveTo shifts a zone's points and safe spot together. The copy lands one unit
    // right and one down, so a block at (3, 2) gets its twin at (4, 1), where it can be told
    // apart.
    MoveTo(level, made, PositionOf(level, made) + Vec2{1, -1});
    return made;
}

Vec2 PositionOf(const GameLevelData& level, ElementRef e) {
    if (!Exists(level, e)) return {};
    switch (e.kind) {
    case ElementKind::Start: return level.player;
    case ElementKind::Block: return level.blockData[e.index].position;
    case ElementKind::Wall: return level.wallData[e.index].position;
    case ElementKind::Star: return level.starData[e.index];
    case ElementKind::BlackHole: return level.blackHoleData[e.index].position;
    case ElementKind::Zone: {
        const ReviveZoneData& z = level.noReviveZonesData[e.index];
        // A zone has no position of its own. Without points the safe spot stands in, and since
        // MoveTo shifts that as well, the two functions still agree.
        return z.positions.empty() ? z.safeSpotPosition : Centroid(z.positions);
    }
    }
    return {};
}

void MoveTo(GameLevelData& level, ElementRef e, Vec2 at) {
    if (!Exists(level, e)) return;
    // Worked out before anything is written, because a zone's position comes from the very points
    // about to move. A zone centred on (1, 1) and sent to (4, 0) has its points and safe spot
    // shifted by (3, -1). The other kinds simply take `at`; a polygon block's points follow
    // because they are relative to it.
    Vec2 by = at - PositionOf(level, e);
    switch (e.kind) {
    case ElementKind::Start: level.player = at; break;
    case ElementKind::Block: level.blockData[e.index].position = at; break;
    case ElementKind::Wall: level.wallData[e.index].position = at; break;
    case ElementKind::Star: level.starData[e.index] = at; break;
    case ElementKind::BlackHole: level.blackHoleData[e.index].position = at; break;
    case ElementKind::Zone: {
        ReviveZoneData& z = level.noReviveZonesData[e.index];
        for (Vec2& p : z.positions) p += by;
        z.safeSpotPosition += by;
        break;
    }
    }
}

// For an outline of points, counts the edges crossed by a line running right from `p`: an odd
// count means inside. In a square from (0, 0) to (2, 2), the point (1, 1) crosses only the edge at
// x = 2. This works for hollow shapes and for either direction of the points.
bool Outline::Contains(Vec2 p) const {
    if (circle) return (p - center).SqrLength() <= radius * radius;
    bool inside = false;
    // `j` trails `i` by one and starts at the last point, so the closing edge is tested too. With
    // no points the subtraction wraps round, but the loop never runs and `j` is not used.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vec2 a = points[i], b = points[j];
        // The first test passes only when the ends lie on different sides of p.y, so the division
        // never has a zero below it. Being strict on one side only, it also counts a corner shared
        // by two edges correctly.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Outline OutlineOf(const GameLevelData& level, ElementRef e) {
    Outline o;
    // A missing element gives an outline with no circle and no points, which ElementAt does not
    // hit and LevelBounds does not grow for.
    if (!Exists(level, e)) return o;
    switch (e.kind) {
    case ElementKind::Start:
        o.circle = true;
        o.center = level.player;
        o.radius = kBallRadius;
        break;
    case ElementKind::Star:
        o.circle = true;
        o.center = level.starData[e.index];
        o.radius = kStarRadius;
        break;
    case ElementKind::BlackHole:
        o.circle = true;
        o.center = level.blackHoleData[e.index].position;
        o.radius = level.blackHoleData[e.index].radius;
        break;
    case ElementKind::Block: {
        const BlockData& b = level.blockData[e.index];
        if (b.shape == ShapeType::Circle) {
            o.circle = true;
            o.center = b.position;
            o.radius = b.circleRadius;
        } else if (b.shape == ShapeType::Polygon) {
            // Turned and moved here, so users of the outline need not know that polygon points are
            // kept relative to the block.
            for (Vec2 p : b.polygonPoints) o.points.push_back(PointToLevel(level, e, p));
        } else {
            o.points = BoxCorners(b.position, b.boxSize, Degrees(b.rotation));
        }
        break;
    }
    case ElementKind::Wall: {
        const WallData& w = level.wallData[e.index];
        o.points = BoxCorners(w.position, w.size, Degrees(w.rotation));
        break;
    }
    case ElementKind::Zone: {
        const ReviveZoneData& z = level.noReviveZonesData[e.index];
        // A zone without points keeps the template's outline; show a square.
        o.points = z.positions.empty() ? SquareAround(z.safeSpotPosition, 3) : z.positions;
        break;
    }
    }
    return o;
}

std::optional<ElementRef> ElementAt(const GameLevelData& level, Vec2 p, float slack) {
    auto hit = [&](ElementRef e, float grow) {
        Outline o = OutlineOf(level, e);
        // Only circles can grow; `topmost` passes the slack for stars and the start point alone,
        // and 0 for the rest.
        if (o.circle) o.radius += grow;
        return (o.circle || o.points.size() >= 3) && o.Contains(p);
    };
    auto topmost = [&](float grow) -> std::optional<ElementRef> {
        // The lists are walked backwards so that, where two of a kind overlap, the later one is
        // chosen.
        for (int i = static_cast<int>(level.starData.size()) - 1; i >= 0; --i)
            if (hit({ElementKind::Star, i}, grow)) return ElementRef{ElementKind::Star, i};
        if (hit({ElementKind::Start, 0}, grow)) return ElementRef{ElementKind::Start, 0};
        for (int i = static_cast<int>(level.blackHoleData.size()) - 1; i >= 0; --i)
            if (hit({ElementKind::BlackHole, i}, 0)) return ElementRef{ElementKind::BlackHole, i};
        for (int i = static_cast<int>(level.blockData.size()) - 1; i >= 0; --i)
            if (hit({ElementKind::Block, i}, 0)) return ElementRef{ElementKind::Block, i};
        for (int i = static_cast<int>(level.wallData.size()) - 1; i >= 0; --i)
            if (hit({ElementKind::Wall, i}, 0)) return ElementRef{ElementKind::Wall, i};
        for (int i = static_cast<int>(level.noReviveZonesData.size()) - 1; i >= 0; --i)
            if (hit({ElementKind::Zone, i}, 0)) return ElementRef{ElementKind::Zone, i};
        return std::nullopt;
    };
    // What the point is on wins over a small target merely near it.
    if (auto exact = topmost(0)) return exact;
    // The second pass can find only a star or the start point, as the others are tested just as
    // before. With a slack of 0.3, a press 0.7 from a star's centre counts, since 0.5 + 0.3 = 0.8.
    return slack > 0 ? topmost(slack) : std::nullopt;
}

Rect LevelBounds(const GameLevelData& level) {
    // Starting from a 2 by 2 square gives a level holding nothing else a view with some size. The
    // ball's radius of 0.5 fits inside it, so the start point is not taken again below.
    Rect r{level.player - Vec2{1, 1}, level.player + Vec2{1, 1}};
    auto take = [&](ElementRef e) {
        Outline o = OutlineOf(level, e);
        if (o.circle) {
            // Two opposite corners of the square around the circle are enough to stretch the
            // rectangle over it. A circle has no points, so the loop further down adds nothing for
            // it.
            r.Encapsulate(o.center - Vec2{o.radius, o.radius});
            r.Encapsulate(o.center + Vec2{o.radius, o.radius});
        }
        for (Vec2 p : o.points) r.Encapsulate(p);
    };
    for (int i = 0; i < static_cast<int>(level.blockData.size()); ++i) take({ElementKind::Block, i});
    for (int i = 0; i < static_cast<int>(level.wallData.size()); ++i) take({ElementKind::Wall, i});
    for (int i = 0; i < static_cast<int>(level.starData.size()); ++i) take({ElementKind::Star, i});
    for (int i = 0; i < static_cast<int>(level.noReviveZonesData.size()); ++i) take({ElementKind::Zone, i});
    for (int i = 0; i < static_cast<int>(level.blackHoleData.size()); ++i) take({ElementKind::BlackHole, i});
    return r;
}

std::vector<ElementHandle> HandlesOf(const GameLevelData& level, ElementRef e, float reach) {
    std::vector<ElementHandle> out;
    if (!Exists(level, e)) return out;
    switch (e.kind) {
    case ElementKind::Start:
    case ElementKind::Star: break;
    case ElementKind::BlackHole: {
        const BlackHoleData& h = level.blackHoleData[e.index];
        // At 45 degrees, but exactly one radius from the centre. DragHandle takes the distance as
        // the new radius, so picking the handle up does not make the size jump.
        out.push_back({HandleKind::Resize, -1, h.position + Vec2::Rotate({h.radius, 0}, 45)});
        // Shown only when the black hole turns about its pivot. The offset is added unturned,
        // unlike a block's, and DragHandle stores it the same way.
        if (h.pivotRotateSpeed != 0) out.push_back({HandleKind::Pivot, -1, h.position + h.pivotPos});
        break;
    }
    case ElementKind::Wall: {
        const WallData& w = level.wallData[e.index];
        RectHandles(out, w.position, w.size, Degrees(w.rotation), reach);
        break;
    }
    case ElementKind::Block: {
        const BlockData& b = level.blockData[e.index];
        float deg = Degrees(b.rotation);
        if (b.shape == ShapeType::Box) {
            RectHandles(out, b.position, b.boxSize, deg, reach);
        } else if (b.shape == ShapeType::Circle) {
            out.push_back({HandleKind::Resize, -1, b.position + Vec2::Rotate({b.circleRadius, 0}, 45)});
            // The turn handle follows the block's turn, while a circle's resize handle stays at 45
            // degrees.
            out.push_back({HandleKind::Turn, -1, b.position + Vec2::Rotate({0, b.circleRadius + reach}, deg)});
        } else {
            float top = 0;
            // The farthest point from the block's position, not the highest, so the handle clears
            // the outline at whatever turn. The preset triangle's top is 1.5 up but its lower
            // corners are about 1.8 away, so the handle sits at 1.8 plus `reach`.
            for (Vec2 p : b.polygonPoints) top = std::max(top, p.Length());
            out.push_back({HandleKind::Turn, -1, b.position + Vec2::Rotate({0, top + reach}, deg)});
            for (int i = 0; i < static_cast<int>(b.polygonPoints.size()); ++i)
                out.push_back({HandleKind::Point, i, PointToLevel(level, e, b.polygonPoints[i])});
        }
        if (b.usePivotRotation)
            out.push_back({HandleKind::Pivot, -1, b.position + Vec2::Rotate(b.pivotPos.xy(), deg)});
        break;
    }
    case ElementKind::Zone: {
        const ReviveZoneData& z = level.noReviveZonesData[e.index];
        for (int i = 0; i < static_cast<int>(z.positions.size()); ++i)
            out.push_back({HandleKind::Point, i, z.positions[i]});
        if (z.mode == ReviveZoneMode::SafeZone) out.push_back({HandleKind::SafeSpot, -1, z.safeSpotPosition});
        break;
    }
    }
    return out;
}

// Each call works from `to` and the record, not from the previous step, so repeated calls during a
// drag add up no error. handle.at is not read: a handle taken when the drag began stays usable
// while its point index holds. A kind of handle the element does not have changes nothing for
// walls, black holes and zones.
void DragHandle(GameLevelData& level, ElementRef e, const ElementHandle& handle, Vec2 to, float turnStep) {
    if (!Exists(level, e)) return;
    if (e.kind == ElementKind::Wall) {
        WallData& w = level.wallData[e.index];
        if (handle.kind == HandleKind::Resize) w.size = SizeTowards(w.position, to, Degrees(w.rotation));
        if (handle.kind == HandleKind::Turn) w.rotation = TurnRecord(TurnTowards(w.position, to, turnStep));
        return;
    }
    if (e.kind == ElementKind::BlackHole) {
        BlackHoleData& h = level.blackHoleData[e.index];
        if (handle.kind == HandleKind::Resize) h.radius = std::max(kMinSize, (to - h.position).Length());
        if (handle.kind == HandleKind::Pivot) h.pivotPos = to - h.position;
        return;
    }
    if (e.kind == ElementKind::Zone) {
        ReviveZoneData& z = level.noReviveZonesData[e.index];
        // The handle may be older than the record, so its index is checked against the points
        // there are now.
        if (handle.kind == HandleKind::Point && handle.point >= 0 && handle.point < static_cast<int>(z.positions.size()))
            z.positions[handle.point] = to;
        if (handle.kind == HandleKind::SafeSpot) z.safeSpotPosition = to;
        return;
    }
    if (e.kind != ElementKind::Block) return;
    BlockData& b = level.blockData[e.index];
    float deg = Degrees(b.rotation);
    switch (handle.kind) {
    case HandleKind::Resize:
        if (b.shape == ShapeType::Circle) b.circleRadius = std::max(kMinSize, (to - b.position).Length());
        else b.boxSize = SizeTowards(b.position, to, deg);
        break;
    // Only the turn is written. Polygon points and the pivot are kept relative to the block, so
    // they swing round with it.
    case HandleKind::Turn: b.rotation = TurnRecord(TurnTowards(b.position, to, turnStep)); break;
    case HandleKind::Point:
        if (handle.point >= 0 && handle.point < static_cast<int>(b.polygonPoints.size()))
            b.polygonPoints[handle.point] = PointFromLevel(level, e, to);
        break;
    case HandleKind::Pivot: {
        // Undoes the turn HandlesOf applied. On a block turned a quarter anticlockwise, a pivot
        // dropped 3 to its right is stored as (0, -3).
        Vec2 local = Vec2::Rotate(to - b.position, -deg);
        // A drag has no depth, so the z already in the record is kept.
        b.pivotPos = Vec3{local.x, local.y, b.pivotPos.z};
        break;
    }
    case HandleKind::SafeSpot: break;
    }
}

bool HasPoints(const GameLevelData& level, ElementRef e) {
    // The cast lets PointsOf serve both uses; the pointer is only compared with null here, and
    // nothing is written through it.
    return PointsOf(const_cast<GameLevelData&>(level), e) != nullptr;
}

std::optional<int> AddPoint(GameLevelData& level, ElementRef e, int point) {
    std::vector<Vec2>* pts = PointsOf(level, e);
    if (!pts || pts->empty()) return std::nullopt;
    int n = static_cast<int>(pts->size());
    // An index out of range is brought to the nearest point, so the -1 of a handle that is not a
    // point counts as the first.
    int i = std::clamp(point, 0, n - 1);
    // The remainder makes the last point's edge lead back to the first: with four points, asking
    // after point 3 puts the new one midway between 3 and 0, at index 4.
    Vec2 mid = ((*pts)[i] + (*pts)[(i + 1) % n]) * 0.5f;
    pts->insert(pts->begin() + i + 1, mid);
    return i + 1;
}

bool RemovePoint(GameLevelData& level, ElementRef e, int point) {
    std::vector<Vec2>* pts = PointsOf(level, e);
    // Unlike AddPoint, an index out of range is refused here, as guessing would delete a point
    // nobody chose. Points after the removed one move down by one.
    if (!pts || pts->size() <= 3 || point < 0 || point >= static_cast<int>(pts->size())) return false;
    pts->erase(pts->begin() + point);
    return true;
}

} // namespace Lumora::Game
