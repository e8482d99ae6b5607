/*
 * Turns a level record into a flat list of coloured triangles in screen pixels, which Collect then
 * copies into the draw list. Rebuild does all the geometry, and its helpers convert level
 * positions through _view, which is set only while Rebuild runs. _corners and _colors run in
 * parallel, three entries to a triangle. The order of the calls is the paint order, from the grid
 * up to the selection's handles. Because the corners are stored in pixels, a change of view shows
 * only after another Rebuild.
 */
#include "game/editor/LevelSketch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Triangulate.h"
#include "engine/render/DrawList.h"

namespace Lumora::Game {

using Engine::Color;
using Engine::Rect;
using Engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

// Block colours by colour index, close to how the blocks look in play.
const Color kBlockColors[] = {
    Color::FromHex(0x39d0ff), Color::FromHex(0xff8f40), Color::FromHex(0x9b6cff), Color::FromHex(0x4be38a),
    Color::FromHex(0xff5f8f), Color::FromHex(0xffd84d),
};
const Color kGridMinor{1, 1, 1, 0.05f};
const Color kGridMajor{1, 1, 1, 0.12f};
const Color kWall = Color::FromHex(0x8a93b8);
const Color kSpike = Color::FromHex(0xff4a5a);
const Color kMotion{1, 1, 1, 0.75f};
const Color kPull = Color::FromHex(0x7fa8ff, 0.8f);
const Color kPush = Color::FromHex(0xffa35c, 0.8f);
const Color kSafe = Color::FromHex(0x3ee08f, 0.18f);
const Color kNoRevive = Color::FromHex(0xff5a6a, 0.18f);
const Color kStar = Color::FromHex(0xffd452);
const Color kSelect = Color::FromHex(0x38dbff);
const Color kHandle = Color::White();
const Color kMark = Color::FromHex(0xff3b4e);
const Color kHole = Color::FromHex(0xa45cff);

// One segment per three pixels of radius, from 12 to 48: a radius of 60 pixels gets 20.
int Segments(float pixelRadius) { return std::clamp(static_cast<int>(pixelRadius / 3), 12, 48); }

} // namespace

// Takes screen pixels, unlike the other helpers, which take level positions.
void LevelSketch::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    SDL_Color sc = Engine::DrawList::ToSdlColor(color);
    for (Vec2 p : {a, b, c}) {
        _corners.push_back(p);
        _colors.push_back(sc);
    }
}

// The outline is converted first, so the triangulation's indices point into the screen corners.
// Fewer than three points enclose no area and draw nothing.
void LevelSketch::Fill(const std::vector<Vec2>& outline, Color c) {
    if (outline.size() < 3) return;
    std::vector<Vec2> screen;
    for (Vec2 p : outline) screen.push_back(_view->ToScreen(p));
    for (const auto& t : Engine::Triangulate(screen)) Triangle(screen[t[0]], screen[t[1]], screen[t[2]], c);
}

void LevelSketch::Disc(Vec2 center, float radius, Color c) {
    Vec2 s = _view->ToScreen(center);
    float r = radius * _view->Scale();
    int n = Segments(r);
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        Triangle(s, s + Vec2{std::cos(a0), std::sin(a0)} * r, s + Vec2{std::cos(a1), std::sin(a1)} * r, c);
    }
}

// The radius is in level units but the width is in pixels, so the band stays equally thick at any
// zoom. The inner edge stops at zero, which keeps a tiny ring from turning inside out.
void LevelSketch::Ring(Vec2 center, float radius, float width, Color c) {
    Vec2 s = _view->ToScreen(center);
    float r = radius * _view->Scale();
    float in = std::max(0.f, r - width * 0.5f), out = r + width * 0.5f;
    int n = Segments(r);
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        Triangle(s + d0 * in, s + d0 * out, s + d1 * out, c);
        Triangle(s + d0 * in, s + d1 * out, s + d1 * in, c);
    }
}

// Ends are in level units, width in pixels. Ends that fall on the same pixel position are skipped,
// since they give no direction to widen across.
void LevelSketch::Line(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 sa = _view->ToScreen(a), sb = _view->ToScreen(b);
    Vec2 d = sb - sa;
    if (d.SqrLength() < 1e-6f) return;
    Vec2 n = Vec2{-d.y, d.x}.Normalized() * (width * 0.5f);
    Triangle(sa - n, sa + n, sb + n, c);
    Triangle(sa - n, sb + n, sb - n, c);
}

// The modulo joins the last point back to the first.
void LevelSketch::Loop(const std::vector<Vec2>& outline, float width, Color c) {
    for (size_t i = 0; i < outline.size(); ++i) Line(outline[i], outline[(i + 1) % outline.size()], width, c);
}

// The step doubles until lines are at least 14 pixels apart: at scale 60 it stays 0.5 (30 pixels),
// at scale 8 it grows to 2 (16 pixels). The scale's lower limit keeps that loop finite.
void LevelSketch::Grid() {
    const Rect& f = _view->Frame();
    Vec2 lo = _view->ToLevel(f.min), hi = _view->ToLevel(f.max);
    // Minor lines a grid step apart while they are far enough apart to read.
    float step = EditorView::GridStep();
    while (step * _view->Scale() < 14) step *= 2;
    // Rounding down to a multiple of the step ties the lines to level coordinates, so they move
    // with the level during a pan.
    for (float x = std::floor(lo.x / step) * step; x <= hi.x; x += step) {
        bool major = std::fmod(std::fabs(x), 5.f) < 1e-3f;
        Line({x, lo.y}, {x, hi.y}, major ? 2.f : 1.f, major ? kGridMajor : kGridMinor);
    }
    for (float y = std::floor(lo.y / step) * step; y <= hi.y; y += step) {
        bool major = std::fmod(std::fabs(y), 5.f) < 1e-3f;
        Line({lo.x, y}, {hi.x, y}, major ? 2.f : 1.f, major ? kGridMajor : kGridMinor);
    }
}

void LevelSketch::Block(const BlockData& b, const Outline& o) {
    // A negative index takes the first colour and one past the end wraps: with six colours, 7
    // gives the second.
    Color c = kBlockColors[static_cast<size_t>(std::max(0, b.colorIdx)) % std::size(kBlockColors)];
    // A block that need not be lit is drawn hollow.
    Color fill = b.mustBeListToWin ? c : c.WithAlpha(0.25f);
    if (o.circle) {
        Disc(o.center, o.radius, fill);
        Ring(o.center, o.radius, 3, c);
    } else {
        Fill(o.points, fill);
        Loop(o.points, 3, c);
    }
    float deg = b.RotationZ();
    // Spikes: teeth along each side that has them, over its share of the side.
    if (b.shape == ShapeType::Box) {
        Vec2 h = b.boxSize * 0.5f;
        struct Side { const SpikeSetup* s; Vec2 from, to; };
        const Side sides[] = {{&b.topSpikes, {-h.x, h.y}, {h.x, h.y}},
                              {&b.botSpikes, {h.x, -h.y}, {-h.x, -h.y}},
                              {&b.leftSpikes, {-h.x, -h.y}, {-h.x, h.y}},
                              {&b.rightSpikes, {h.x, h.y}, {h.x, -h.y}}};
        for (const Side& side : sides) {
            if (!side.s->useSpikes) continue;
            // Ordering the two ends lets a reversed range draw the same teeth, and the clamp keeps
            // them on the side.
            float lo = std::clamp(std::min(side.s->minRange, side.s->maxRange), 0.f, 1.f);
            float hi = std::clamp(std::max(side.s->minRange, side.s->maxRange), 0.f, 1.f);
            Vec2 a = side.from + (side.to - side.from) * lo, z = side.from + (side.to - side.from) * hi;
            Vec2 along = z - a;
            float len = along.Length();
            // Also prevents a division by zero in the next step.
            if (len < 1e-3f) continue;
            Vec2 dir = along / len, out{dir.y, -dir.x};
            // A stretch 3 units long gets 7 teeth that share its length evenly; a very short one
            // still gets one.
            int teeth = std::max(1, static_cast<int>(len / 0.4f));
            for (int i = 0; i < teeth; ++i) {
                Vec2 p0 = a + dir * (len * i / teeth), p1 = a + dir * (len * (i + 1) / teeth);
                Vec2 tip = (p0 + p1) * 0.5f + out * 0.3f;
                // Teeth are worked out around an unturned block at the origin, then turned, moved
                // to the block and converted to pixels, as Triangle expects.
                auto world = [&](Vec2 p) { return _view->ToScreen(b.position + Vec2::Rotate(p, deg)); };
                Triangle(world(p0), world(tip), world(p1), kSpike);
            }
        }
    }
    if (b.useMove) {
        // A local direction turns with the block, any other is used as it stands. The arrow is a
        // fixed 2 units long, so it shows the heading and not the distance, and a zero direction
        // draws none.
        Vec2 dir = b.localDirection ? Vec2::Rotate(b.direction, deg) : b.direction;
        if (dir.SqrLength() > 1e-6f) {
            Vec2 end = b.position + dir.Normalized() * 2.f;
            Line(b.position, end, 4, kMotion);
            Vec2 back = (b.position - end).Normalized() * 0.5f, side{-back.y, back.x};
            Line(end, end + back + side * 0.6f, 4, kMotion);
            Line(end, end + back - side * 0.6f, 4, kMotion);
        }
    }
    if (b.useRotation) Ring(b.position, 0.35f, 4, kMotion);
    if (b.usePivotRotation) {
        // The pivot's offset turns with the block. The faint ring around the pivot passes through
        // the block's position and so traces its orbit.
        Vec2 pivot = b.position + Vec2::Rotate(b.pivotPos.xy(), deg);
        Line(pivot, b.position, 2, kMotion);
        Ring(pivot, (b.position - pivot).Length(), 1.5f, kMotion.WithAlpha(0.3f));
        Disc(pivot, 0.15f, kMotion);
    }
    // Negative power gets the pull colour; zero counts as push.
    if (b.useEffector && b.effectorRadius > 0)
        Ring(b.position, b.effectorRadius, 3, b.effectorPower < 0 ? kPull : kPush);
    if (b.useExplode) {
        // Cracks: the burst splits the block.
        Line(b.position + Vec2::Rotate({-0.4f, -0.4f}, deg), b.position + Vec2::Rotate({0.4f, 0.4f}, deg), 3, Color::Black().WithAlpha(0.6f));
        Line(b.position + Vec2::Rotate({-0.4f, 0.4f}, deg), b.position + Vec2::Rotate({0.4f, -0.4f}, deg), 3, Color::Black().WithAlpha(0.6f));
    }
}

// The lists are emptied before the null check, so a scene without a level or view leaves nothing
// for Collect to draw.
void LevelSketch::Rebuild(const Scene& scene) {
    _corners.clear();
    _colors.clear();
    if (!scene.level || !scene.view) return;
    _view = scene.view;
    const GameLevelData& level = *scene.level;
    Grid();
    for (int i = 0; i < static_cast<int>(level.noReviveZonesData.size()); ++i) {
        const ReviveZoneData& z = level.noReviveZonesData[i];
        Outline o = OutlineOf(level, {ElementKind::Zone, i});
        bool safe = z.mode == ReviveZoneMode::SafeZone;
        Fill(o.points, safe ? kSafe : kNoRevive);
        Loop(o.points, 2, (safe ? kSafe : kNoRevive).WithAlpha(0.7f));
        if (safe) Ring(z.safeSpotPosition, 0.5f, 3, kSafe.WithAlpha(0.9f));
    }
    for (int i = 0; i < static_cast<int>(level.wallData.size()); ++i) {
        Outline o = OutlineOf(level, {ElementKind::Wall, i});
        // Walls that go away on a jump are see-through with a solid edge.
        bool vanishing = level.wallData[i].disableOnJump;
        Fill(o.points, vanishing ? kWall.WithAlpha(0.35f) : kWall);
        if (vanishing) Loop(o.points, 2, kWall);
    }
    for (int i = 0; i < static_cast<int>(level.blockData.size()); ++i)
        Block(level.blockData[i], OutlineOf(level, {ElementKind::Block, i}));
    for (const BlackHoleData& h : level.blackHoleData) {
        // The orbit is drawn only for a hole that turns. Its pivot offset is used unrotated,
        // unlike a block's.
        if (h.pivotRotateSpeed != 0) {
            Line(h.position + h.pivotPos, h.position, 2, kMotion);
            Ring(h.position + h.pivotPos, h.pivotPos.Length(), 1.5f, kMotion.WithAlpha(0.3f));
        }
        Disc(h.position, h.radius, Color::FromHex(0x05030c));
        Ring(h.position, h.radius, 4, kHole);
    }
    for (Vec2 s : level.starData) {
        std::vector<Vec2> star;
        // Ten corners 36 degrees apart alternate between radius 0.55 and 0.22, starting straight
        // up, which makes five points.
        for (int k = 0; k < 10; ++k) {
            float a = kPi / 2 + k * kPi / 5, r = k % 2 ? 0.22f : 0.55f;
            star.push_back(s + Vec2{std::cos(a), std::sin(a)} * r);
        }
        Fill(star, kStar);
    }
    Disc(level.player, 0.5f, Color::White());
    Ring(level.player, 0.75f, 3, Color::White().WithAlpha(0.4f));

    // Marks come after all the level's elements so that none can cover them.
    for (const SketchMark& m : scene.marks) Ring(m.at, m.radius, 6, kMark);

    // The selection is only a kind and an index, so it may name an element the record no longer
    // has.
    if (scene.selection && Exists(level, *scene.selection)) {
        Outline o = OutlineOf(level, *scene.selection);
        // Dividing pixels by the scale gives level units, so this gap stays 4 pixels at every
        // zoom. The handles' reach and size below work the same way: at scale 60, 12 pixels are
        // 0.2 units.
        if (o.circle) Ring(o.center, o.radius + 4 / _view->Scale(), 3, kSelect);
        else Loop(o.points, 3, kSelect);
        float reach = 40 / _view->Scale(), dot = 12 / _view->Scale();
        Vec2 at = PositionOf(level, *scene.selection);
        for (const ElementHandle& h : HandlesOf(level, *scene.selection, reach)) {
            // Only point handles can be highlighted; with selectedPoint at -1 none is expected to
            // match.
            bool chosen = h.kind == HandleKind::Point && h.point == scene.selectedPoint;
            switch (h.kind) {
            case HandleKind::Turn:
                Line(at, h.at, 2, kSelect);
                Disc(h.at, dot, kSelect);
                break;
            case HandleKind::Pivot:
            case HandleKind::SafeSpot: Ring(h.at, dot, 3, kHandle); break;
            default:
                Fill({h.at + Vec2{-dot, -dot}, h.at + Vec2{dot, -dot}, h.at + Vec2{dot, dot}, h.at + Vec2{-dot, dot}},
                     chosen ? kSelect : kHandle);
            }
        }
    }
    // The view is borrowed from the scene, so the pointer is not kept beyond this call.
    _view = nullptr;
}

// Replays the stored triangles without touching the level or the view. Each corner goes through
// ctx.Flip here, so the stored ones keep the view's bottom-left origin. An empty sketch opens no
// batch.
void LevelSketch::Collect(Engine::UIDrawContext& ctx, const Rect& screenRect) {
    (void)screenRect;
    if (_corners.empty()) return;
    ctx.list.Begin({1000000 + ctx.order, 0, 0, InstanceId()}, nullptr, Engine::BlendMode::Normal);
    // Steps by whole triangles, and the bound ignores an incomplete one at the end.
    for (size_t i = 0; i + 2 < _corners.size(); i += 3) {
        int a = ctx.list.Vertex(ctx.Flip(_corners[i]), _colors[i]);
        int b = ctx.list.Vertex(ctx.Flip(_corners[i + 1]), _colors[i + 1]);
        int c = ctx.list.Vertex(ctx.Flip(_corners[i + 2]), _colors[i + 2]);
        ctx.list.Triangle(a, b, c);
    }
    ctx.list.End();
}

} // namespace Lumora::Game
