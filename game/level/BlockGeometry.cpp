/*
 * Turns a block's shape record into plain data: collider measures, a fill mesh, an outline band
 * and dot positions. BuildBlockGeometry is the entry point; it settles the size, picks the
 * builders for the shape and then places the dots from the settled size. Straight outlines are put
 * together from AddLine quads, while a circle's band is one strip around the ring. Plain and
 * spiked pieces share one texture, plain in the lower half of v and spiked in the upper. Direction
 * matters throughout: a piece's left side is its outer, toothed side, so box sides are drawn
 * clockwise.
 */
#include "game/level/BlockGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Triangulate.h"

namespace Lumora::Game {

using Engine::Vec2;

namespace {

// Shorter pieces are invisible and have no usable direction.
constexpr float kMinPieceLength = 1e-6f;
// The degree-to-radian factor the circle builders are defined with.
constexpr float kDegToRad = 0.017453292f;

// Fractions outside 0..1 (records are clamped only after the outline is first
// built) stay on their side instead of running past its corners.
Vec2 LerpOnSide(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, Engine::Mathf::Clamp01(t)); }

void PushTriangle(MeshData& m, int a, int b, int c) {
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
}

} // namespace

// ---- Fill ------------------------------------------------------------------

std::vector<Vec2> GetCirclePoints(float radius, int circlePartitions) {
    // Points run clockwise from the top, and the last falls on the first to close the ring. Four
    // partitions at radius 1 give five points: (0,1), (1,0), (0,-1), (-1,0) and (0,1) again, up to
    // rounding. Fewer than one partition returns nothing and avoids the division by zero.
    std::vector<Vec2> points;
    if (circlePartitions < 1) return points;
    points.reserve(circlePartitions + 1);
    for (int i = 0; i <= circlePartitions; ++i) {
        float theta = float(i) / float(circlePartitions) * 360.f * kDegToRad;
        points.push_back(Vec2{std::sin(theta), std::cos(theta)} * radius);
    }
    return points;
}

std::vector<Vec2> GetPolygonPoints(std::span<const PolyCorner> points) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const PolyCorner& c : points) out.push_back(c.point);
    return out;
}

// The result is the half side of the smallest square about the origin that holds every corner,
// which is why BuildBlockGeometry doubles it. Corners (3,1) and (-4,2) give 4, so an 8 by 8 box.
float GetSize(std::span<const PolyCorner> points) {
    float size = 0;
    for (const PolyCorner& c : points) size = std::max({size, std::fabs(c.point.x), std::fabs(c.point.y)});
    return size;
}

MeshData GetMesh(ShapeType shape, std::span<const Vec2> pos2D) {
    MeshData m;
    if (shape == ShapeType::Circle) {
        m.vertices.assign(pos2D.begin(), pos2D.end());
        const int n = int(pos2D.size());
        // A fan from the first rim point, with no centre vertex: five points give (0,1,2), (0,2,3)
        // and (0,3,4). Fewer than three points give no triangles.
        for (int i = 1; i <= n - 2; ++i) PushTriangle(m, 0, i, i + 1);
        return m;
    }

    // Neighbouring repeats and a closing point equal to the first are dropped, since they would
    // make edges of no length.
    std::vector<Vec2> contour;
    contour.reserve(pos2D.size());
    for (const Vec2& p : pos2D)
        if (contour.empty() || !(contour.back() == p)) contour.push_back(p);
    while (contour.size() > 1 && contour.back() == contour.front()) contour.pop_back();

    // Counting distinct points needs a sorted copy, because std::unique removes only neighbours
    // and the contour must keep its order. A contour A, B, A, B has four entries but two distinct
    // points, and so no area.
    std::vector<Vec2> distinct = contour;
    std::sort(distinct.begin(), distinct.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() <= 2) {
        Engine::Log::Error("Not enough verts in poly!!!");
        return m;
    }

    // Swapping two indices reverses a triangle. It is done for counter-clockwise contours alone,
    // so that the fill winds clockwise like the circle fan whichever way the corners were listed.
    const bool counterClockwise = Engine::SignedPolygonArea(contour) > 0;
    for (const Engine::TriangleIndices& t : Engine::Triangulate(contour)) {
        if (counterClockwise)
            PushTriangle(m, t[0], t[2], t[1]);
        else
            PushTriangle(m, t[0], t[1], t[2]);
    }
    // The indices count into the cleaned contour, so it has to become the vertex list; the input
    // with its repeats would shift them.
    m.vertices = std::move(contour);
    return m;
}

// ---- Outline band -----------------------------------------------------------

void AddLine(Vec2 p1, Vec2 p2, MeshData& mesh, bool isSpikes, const BlockGeometrySettings& settings) {
    const Vec2 d = p2 - p1;
    const float length = d.Length();
    // Written as a negated comparison so that a length that is not a number is rejected too,
    // before the division below.
    if (!(length > kMinPieceLength)) return;
    // Plain pieces take whole texture repeats, at least one: a length of 2.6 at uvScale 1 gives u
    // from 0 to 2.
    float u0 = 0, u1 = std::max(std::floor(length * settings.uvScale), 1.f);
    if (isSpikes) {
        // Whole teeth at about their own width, at least one, from a tooth's edge
        // to a tooth's edge: a short stretch shows a few proper triangles, not a
        // whole repeat squeezed into a comb.
        const float k = float(kSpikeTeethPerRepeat);
        // If k were 4, a length of 1.1 at uvScale 1 would round 4.4 to 4 teeth, with u from 0.125
        // to 1.125.
        const float teeth = std::max(std::round(length * settings.uvScale * k), 1.f);
        u0 = 0.5f / k;
        u1 = u0 + teeth / k;
    }
    const Vec2 n = d / length;
    const Vec2 side = Vec2{-n.y, n.x} * (settings.lineThickness * 0.5f);

    // Taken before the four vertices are added, so the triangles point at this piece and not at
    // earlier ones in the shared mesh.
    const int s = int(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {p1 + side, p1 - side, p2 + side, p2 - side});
    const float h = isSpikes ? 0.5f : 0.f;
    // The left side of the direction of travel gets the higher v. Swapping p1 and p2 would
    // therefore turn the teeth to the other side.
    mesh.uvs.insert(mesh.uvs.end(), {{u0, h + 0.5f}, {u0, h}, {u1, h + 0.5f}, {u1, h}});
    PushTriangle(mesh, s, s + 2, s + 1);
    PushTriangle(mesh, s + 1, s + 2, s + 3);
}

void AddLineSpiked(Vec2 p1, Vec2 p2, MeshData& mesh, float spikeMin, float spikeMax,
                   const BlockGeometrySettings& settings) {
    // On a side of length 10, a range of 0.2 to 0.7 gives a plain piece from 0 to 2, spikes from 2
    // to 7 and a plain piece from 7 to 10. When both ends meet, AddLine drops the empty spiked
    // piece and the plain ones still cover the side.
    const Vec2 a = LerpOnSide(p1, p2, spikeMin);
    const Vec2 b = LerpOnSide(p1, p2, spikeMax);
    if (spikeMin > 0) AddLine(p1, a, mesh, false, settings);
    AddLine(a, b, mesh, true, settings);
    if (spikeMax < 1) AddLine(b, p2, mesh, false, settings);
}

void AddLineSpiked(Vec2 p1, Vec2 p2, MeshData& mesh, const SpikeSetup& spikeSetup,
                   const BlockGeometrySettings& settings) {
    if (!spikeSetup.useSpikes)
        AddLine(p1, p2, mesh, false, settings);
    else
        AddLineSpiked(p1, p2, mesh, spikeSetup.minRange, spikeSetup.maxRange, settings);
}

void MakeQuadLine(Vec2 a, Vec2 b, MeshData& mesh, const SpikeSetup& spikes,
                  const BlockGeometrySettings& settings) {
    const float length = Vec2::Distance(a, b);
    if (!(length > kMinPieceLength)) return;
    // The grace margin as a fraction of this side. The spike range is then measured between the
    // margins, not along the whole side: with length 4 and grace 0.5, g is 0.125, the inner
    // stretch is 3 long, and a minRange of 0.2 starts the spikes at 0.5 + 0.6 = 1.1.
    const float g = settings.polySpikesGraceArea / length;
    // A side no longer than its two grace margins has no spiked stretch (and no
    // spike collider): its ends would cross and turn the teeth inwards.
    if (!(g < 0.5f)) {
        AddLine(a, b, mesh, false, settings);
        return;
    }
    const Vec2 ga = LerpOnSide(a, b, g);
    const Vec2 gb = LerpOnSide(a, b, 1 - g);
    AddLine(a, ga, mesh, false, settings);
    AddLineSpiked(ga, gb, mesh, spikes, settings);
    AddLine(gb, b, mesh, false, settings);
}

SpikeSetup FlipSpikes(const SpikeSetup& ss) {
    SpikeSetup flipped;
    flipped.useSpikes = ss.useSpikes;
    // The ends trade places as well as being mirrored, so the range stays in order: 0.1 to 0.4
    // becomes 0.6 to 0.9.
    flipped.minRange = 1 - ss.maxRange;
    flipped.maxRange = 1 - ss.minRange;
    return flipped;
}

MeshData MakeQuad(Vec2 size, const std::array<SpikeSetup, 4>& spikes, const BlockGeometrySettings& settings) {
    const float w = size.x / 2, h = size.y / 2;
    const Vec2 tl{-w, h}, tr{w, h}, bl{-w, -h}, br{w, -h};
    MeshData m;
    // The spikes come in the order top, bottom, left, right. Ranges count from left to right and
    // from bottom to top, but the clockwise path runs along the bottom and right sides the other
    // way, so those two are flipped.
    MakeQuadLine(tl, tr, m, spikes[0], settings);
    MakeQuadLine(br, bl, m, FlipSpikes(spikes[1]), settings);
    MakeQuadLine(bl, tl, m, spikes[2], settings);
    MakeQuadLine(tr, br, m, FlipSpikes(spikes[3]), settings);
    return m;
}

MeshData MakeCircle(float radius, float min, float max, const BlockGeometrySettings& settings) {
    MeshData m;
    const int parts = settings.circlePartitions;
    if (parts < 1) return m;
    const float a = 1.f / float(parts);
    const float half = settings.lineThickness / 2;

    // The spiked arc in whole steps; it also sets how the texture repeats.
    int start = 0;
    if (min > 0) {
        for (int i = 0; i < parts; ++i)
            if (float(i) * a >= min) {
                start = i;
                break;
            }
    }
    int end = parts - 1;
    for (int i = 1; i < parts; ++i)
        if (float(i) * a >= max) {
            end = i;
            break;
        }
    const int steps = end - start;
    // Whole teeth over the arc, as on a straight piece, from a tooth's edge.
    const float k = float(kSpikeTeethPerRepeat);
    const float arc = radius * 6.2831855f * a * float(steps);
    const float repeats = std::max(std::round(arc * settings.uvScale * k), 1.f) / k;
    // An arc of no steps has no teeth either; u then stays put instead of 0 / 0.
    auto u = [&](int j) { return 0.5f / k + (steps == 0 ? 0.f : float(start - j) * repeats / float(steps)); };
    auto spiked = [&](int j) { return float(j) * a >= min && float(j) * a < max; };
    auto dir = [&](int j) {
        float theta = float(j) * a * 360.f * kDegToRad;
        return Vec2{std::sin(theta), std::cos(theta)};
    };
    auto addPair = [&](Vec2 d, float uj, bool spikedBand) {
        const float b = spikedBand ? 0.5f : 0.f;
        m.vertices.push_back(d * (radius - half));
        m.vertices.push_back(d * (radius + half));
        m.uvs.push_back({uj, b});
        m.uvs.push_back({uj, b + 0.5f});
    };

    for (int j = 0; j < parts; ++j) {
        const bool sp = spiked(j);
        const Vec2 d = dir(j);
        // Where the band changes, a second pair on the same spot ends the old band.
        if (j > 0 && sp != spiked(j - 1)) addPair(d, u(j), spiked(j - 1));
        addPair(d, u(j), sp);
        // Both triangles use vertices s and s + 1, which the next addPair supplies. Where the band
        // changes, that is the extra pair with the old band's v, so no segment stretches from one
        // half of the texture to the other.
        const int s = int(m.vertices.size());
        PushTriangle(m, s - 2, s - 1, s);
        PushTriangle(m, s, s - 1, s + 1);
        // The last segment needs its own closing pair. The first pair lies on the same spot but
        // has a different u, and without this one the last indices would run past the end.
        if (j == parts - 1) addPair(dir(parts), u(parts), sp);
    }
    return m;
}

MeshData MakePolygon(std::span<const PolyCorner> points, const BlockGeometrySettings& settings) {
    MeshData m;
    auto edge = [&](const PolyCorner& p, const PolyCorner& q) {
        // Both corners must carry the flag. With A and B flagged and C not, only the edge AB gets
        // spikes.
        if (p.addSpikes && q.addSpikes) {
            const float length = Vec2::Distance(p.point, q.point);
            if (!(length > kMinPieceLength)) return;
            const float g = settings.polySpikesGraceArea / length;
            // An edge no longer than its two grace margins carries no spikes.
            if (g < 0.5f) AddLineSpiked(p.point, q.point, m, g, 1 - g, settings);
            else AddLine(p.point, q.point, m, false, settings);
        } else {
            AddLine(p.point, q.point, m, false, settings);
        }
    };
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) edge(points[i], points[i + 1]);
    // Two corners make a single line; closing it would draw the same edge again in reverse.
    if (n >= 3) edge(points[n - 1], points[0]);
    return m;
}

MeshData MakeExploding(Vec2 size, std::span<const CrackLine> edges, const BlockGeometrySettings& settings) {
    const float w = size.x / 2, h = size.y / 2;
    const Vec2 tl{-w, h}, tr{w, h}, bl{-w, -h}, br{w, -h};
    MeshData m;
    AddLine(tl, tr, m, false, settings);
    AddLine(br, bl, m, false, settings);
    AddLine(bl, tl, m, false, settings);
    AddLine(tr, br, m, false, settings);
    for (const CrackLine& e : edges) AddLine(e.start, e.end, m, false, settings);
    // Besides the cracks themselves, their start points are joined in a ring: three cracks add
    // 0-1, 1-2 and 2-0.
    if (edges.size() >= 2) {
        for (size_t i = 0; i + 1 < edges.size(); ++i) AddLine(edges[i].start, edges[i + 1].start, m, false, settings);
        AddLine(edges.back().start, edges.front().start, m, false, settings);
    }
    return m;
}

// ---- The whole block -----------------------------------------------------------

std::vector<Vec2> PolyDotPositions(const BlockShape& block) {
    std::vector<Vec2> dots;
    switch (block.shape) {
    case ShapeType::Polygon:
        dots = GetPolygonPoints(block.corners);
        break;
    case ShapeType::Box: {
        const float w = block.boxSize.x / 2, h = block.boxSize.y / 2;
        dots = {{w, h}, {-w, h}, {-w, -h}, {w, -h}};
        // Both ends of each crack get a dot, so a box with three cracks has 4 + 6 = 10.
        if (block.useExplode && block.explodeEdges) {
            for (const CrackLine& e : *block.explodeEdges) {
                dots.push_back(e.start);
                dots.push_back(e.end);
            }
        }
        break;
    }
    case ShapeType::Circle:
        break;
    }
    return dots;
}

BlockGeometry BuildBlockGeometry(const BlockShape& block, const BlockGeometrySettings& settings) {
    BlockGeometry g;
    g.circleRadius = block.circleRadius;
    g.boxSize = block.boxSize;
    g.collider.type = block.shape;
    // The dots are placed from this copy once the size is settled. The record's own size may be
    // empty, which would put all four corner dots of a box on its centre.
    BlockShape settled = block;

    switch (block.shape) {
    case ShapeType::Polygon: {
        g.collider.path = GetPolygonPoints(block.corners);
        g.boxSize = Vec2{1, 1} * GetSize(block.corners) * 2;
        g.outline = MakePolygon(block.corners, settings);
        g.spriteSize = g.boxSize;
        g.fill = GetMesh(ShapeType::Polygon, g.collider.path);
        break;
    }
    case ShapeType::Circle: {
        // A radius under 0.1 counts as not set, and the collider's own radius is used for
        // collider, outline and fill alike.
        if (block.circleRadius < 0.1f) g.circleRadius = block.colliderRadius;
        g.collider.radius = g.circleRadius;
        const bool spiked = block.topSpikes.useSpikes;
        // A circle reads its range from topSpikes alone; the other three sides have no effect on
        // its outline.
        g.outline = MakeCircle(g.circleRadius, spiked ? block.topSpikes.minRange : 1.f,
                               spiked ? block.topSpikes.maxRange : 1.f, settings);
        g.spriteSize = Vec2{2, 2} * g.circleRadius;
        g.fill = GetMesh(ShapeType::Circle, GetCirclePoints(g.circleRadius, settings.circlePartitions));
        break;
    }
    case ShapeType::Box: {
        // The test is on the squared diagonal: 0.2 by 0.2 gives 0.08 and falls back to the
        // collider's size, while 0.3 by 0.3 gives 0.18 and is kept.
        if (block.boxSize.SqrLength() < 0.1f) g.boxSize = block.colliderSize;
        g.collider.size = g.boxSize;
        // An exploding box ignores its side spikes, and without crack lines its outline stays
        // empty.
        if (!block.useExplode)
            g.outline = MakeQuad(g.boxSize, {block.topSpikes, block.botSpikes, block.leftSpikes, block.rightSpikes},
                                 settings);
        else if (block.explodeEdges)
            g.outline = MakeExploding(g.boxSize, *block.explodeEdges, settings);
        g.spriteDrawsFill = true;
        g.spriteSize = g.boxSize;
        break;
    }
    }

    settled.circleRadius = g.circleRadius;
    settled.boxSize = g.boxSize;
    g.polyDots = PolyDotPositions(settled);
    g.localRect = LocalBlockRect(g.spriteSize);
    return g;
}

Engine::Rect LocalBlockRect(Vec2 spriteSize) { return Engine::Rect::FromCenterSize({0, 0}, spriteSize); }

Engine::Rect BlockWorldRect(const Engine::Affine2& blockToWorld, Vec2 spriteSize) {
    const Vec2 half = spriteSize * 0.5f;
    // Starts from a real corner, because an empty rect at zero would pull the world origin into
    // the bounds. A 2 by 1 block turned by 90 degrees comes out 1 wide and 2 high; at 45 degrees
    // both sides are about 2.12.
    Engine::Rect bounds{blockToWorld.Apply(-half), blockToWorld.Apply(-half)};
    for (Vec2 c : {Vec2{half.x, -half.y}, half, Vec2{-half.x, half.y}}) bounds.Encapsulate(blockToWorld.Apply(c));
    const Vec2 position{blockToWorld.tx, blockToWorld.ty};
    const Vec2 size = bounds.Size();
    return {position - size * 0.5f, position + size * 0.5f};
}

} // namespace Lumora::Game
