/*
 * Turns block shapes into meshes, colliders and crack lines on the block's child objects. The
 * geometry builders return plain MeshData, which ToMesh wraps and ShapeMesh or LineMesher places
 * in the MeshFilter beside it. A ShapeMesh update then calls back into the parent BlockController,
 * so the dots, outline and collider follow the new fill. Corners and burst points are child
 * objects held by handles that can go dead, so the code drops or skips dead entries before it uses
 * a position. Both point lists keep their order, because the outlines are built from it.
 */
#include "game/level/BlockParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/level/BlockController.h"
#include "game/level/SpriteAssets.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;
using Data::SpriteAssets;

// The values fill BlockGeometrySettings by position, so their order must match its fields. They
// are read anew on each call, so changed settings show at the next rebuild.
BlockGeometrySettings CurrentBlockGeometrySettings() {
    const auto& b = GameSettings::Block();
    return {b.lineThickness, b.uvScale, b.circlePartitions, b.polySpikesGraceArea};
}

namespace {

// Every call makes a new Mesh, so a mesh handed out earlier is not altered. UVs are set only when
// the builder supplied some.
std::shared_ptr<Mesh> ToMesh(const MeshData& data, const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->SetVertices(data.vertices);
    mesh->SetTriangles(data.triangles);
    if (!data.uvs.empty()) mesh->SetUVs(data.uvs);
    return mesh;
}

// Looks the index up in scheme 0 and falls back to white while no SpriteAssets instance exists.
Color SchemeColor(int color) {
    SpriteAssets* sa = SpriteAssets::Instance();
    return sa ? sa->GetColorFromScheme(0, color) : Color::White();
}

} // namespace

// ---------------------------------------------------------------- ShapeMesh

void ShapeMesh::Awake() { FillPoints(); }

// Takes every child as a corner, in child order and without spikes. A list that already has
// entries is left alone, which keeps its addSpikes flags; children added by other means are then
// not picked up.
void ShapeMesh::FillPoints() {
    if (!points.empty()) return;
    for (GameObject* child : gameObject().Children()) points.push_back({child, false});
}

// Corners are in the shape object's local space with z 0. Dead points are skipped, so an index
// here can differ from the index in points.
std::vector<Vec3> ShapeMesh::GetPolygonPoints() {
    FillPoints();
    std::vector<Vec3> out;
    for (auto& p : points)
        if (GameObject* go = p.point.Get()) out.emplace_back(go->LocalPosition(), 0.f);
    return out;
}

std::vector<PolyCorner> ShapeMesh::Corners() {
    FillPoints();
    std::vector<PolyCorner> out;
    for (auto& p : points)
        if (GameObject* go = p.point.Get()) out.push_back({go->LocalPosition(), p.addSpikes});
    return out;
}

std::vector<Vec3> ShapeMesh::GetCirclePoints(float r) const {
    std::vector<Vec3> out;
    for (Vec2 p : Game::GetCirclePoints(r, GameSettings::Block().circlePartitions)) out.emplace_back(p, 0.f);
    return out;
}

std::shared_ptr<Mesh> ShapeMesh::GetMesh() const {
    auto* mf = GetComponent<MeshFilter>();
    return mf ? mf->mesh : nullptr;
}

// Only a circle uses the circle builder; any other shape, the initial Box included, is filled as a
// polygon.
std::shared_ptr<Mesh> ShapeMesh::GetMesh(const std::vector<Vec3>& pos2D) const {
    std::vector<Vec2> flat;
    flat.reserve(pos2D.size());
    for (const Vec3& p : pos2D) flat.push_back(p.xy());
    return ToMesh(Game::GetMesh(shape == ShapeType::Circle ? ShapeType::Circle : ShapeType::Polygon, flat), "Fill");
}

// A polygon is measured from its corners. Otherwise the result is the radius, not the diameter.
float ShapeMesh::GetSize() {
    if (shape == ShapeType::Polygon) {
        auto c = Corners();
        return Game::GetSize(c);
    }
    return radius;
}

void ShapeMesh::SetupCircle(float newRadius) {
    shape = ShapeType::Circle;
    radius = newRadius;
    UpdateMesh();
}

void ShapeMesh::SetupPolygon() {
    shape = ShapeType::Polygon;
    UpdateMesh();
}

// The mesh goes in first, then the parent block redoes its dots and its outline and collider.
// ValidateShape does not call back here, so the two do not loop.
void ShapeMesh::UpdateMesh() {
    auto mesh = shape == ShapeType::Polygon ? GetMesh(GetPolygonPoints()) : GetMesh(GetCirclePoints(radius));
    if (auto* mf = GetComponent<MeshFilter>()) mf->mesh = mesh;
    if (BlockController* block = GetComponentInParent<BlockController>()) {
        block->ValidatePolyDots();
        block->ValidateShape();
    }
}

MeshRenderer* ShapeMesh::Renderer() const { return GetComponent<MeshRenderer>(); }

// Only the sprite's texture reaches the material; a null sprite clears it.
void ShapeMesh::SetSprite(const std::shared_ptr<Sprite>& sprite) {
    if (MeshRenderer* mr = Renderer()) mr->material().mainTexture = sprite ? sprite->texture : nullptr;
}

void ShapeMesh::SetColor(int color) { SetColor(SchemeColor(color)); }

void ShapeMesh::SetColor(const Color& color) {
    if (MeshRenderer* mr = Renderer()) mr->material().color = color;
}

// Matches the child points to p: dead handles go first so that the counts compare live points,
// then surplus ones are removed from the end or new ones added. Points that stay keep their
// addSpikes flag. The mesh itself changes only at the next UpdateMesh.
void ShapeMesh::SetPoints(const std::vector<Vec3>& p) {
    std::erase_if(points, [](const PolyPoint& pp) { return !pp.point; });
    while (points.size() > p.size()) {
        Destroy(points.back().point.Get());
        points.pop_back();
    }
    while (points.size() < p.size()) points.push_back({CreatePoint(), false});
    for (size_t i = 0; i < p.size(); ++i)
        if (GameObject* go = points[i].point.Get()) go->SetLocalPosition(p[i].xy());
}

// Only makes the object; the caller adds it to points.
GameObject* ShapeMesh::CreatePoint() {
    GameObject& go = gameObject().world().CreateObject("Point", &gameObject());
    PlacePoint(go);
    return &go;
}

// Placing a new point last among its siblings keeps the child order equal to the list order, which
// FillPoints relies on.
void ShapeMesh::PlacePoint(GameObject& t) {
    t.SetAsLastSibling();
    t.SetLocalZ(0);
    t.name = "Point";
}

// ---------------------------------------------------------------- LineMesher

Material* LineMesher::mat() {
    if (!mr) mr = GetComponent<MeshRenderer>();
    return mr ? &mr->material() : nullptr;
}

void LineMesher::MakeQuad(Vec2 size, const std::array<SpikeSetup, 4>& spikes, int color) {
    SetMesh(Game::MakeQuad(size, spikes, CurrentBlockGeometrySettings()), color);
}

void LineMesher::MakeCircle(float radius, float min, float max, int color) {
    SetMesh(Game::MakeCircle(radius, min, max, CurrentBlockGeometrySettings()), color);
}

void LineMesher::MakePolygon(const std::vector<PolyCorner>& points, int color) {
    SetMesh(Game::MakePolygon(points, CurrentBlockGeometrySettings()), color);
}

void LineMesher::MakeExploding(Vec2 size, const std::vector<CrackLine>& edges, int color) {
    SetMesh(Game::MakeExploding(size, edges, CurrentBlockGeometrySettings()), color);
}

void LineMesher::SetColor(const Color& color) {
    if (Material* m = mat()) m->color = color;
}

void LineMesher::SetColor(int color) { SetColor(SchemeColor(color)); }

// Replaces the whole outline and its colour. The filter is looked up here on first use, so
// CurrentMesh gives null until a mesh has been set.
void LineMesher::SetMesh(const MeshData& data, int color) {
    auto mesh = ToMesh(data, "Outline");
    SetColor(color);
    if (!mf) mf = GetComponent<MeshFilter>();
    if (mf) mf->mesh = mesh;
}

std::shared_ptr<Mesh> LineMesher::CurrentMesh() const { return mf ? mf->mesh : nullptr; }

// ---------------------------------------------------------------- spikes

void SpikeController::Setup(Vec2 size) {
    if (!col) col = GetComponent<BoxCollider2D>();
    if (!sr) sr = GetComponent<SpriteRenderer>();
    if (BoxCollider2D* c = col.Get()) c->SetSize(size);
    if (SpriteRenderer* r = sr.Get()) {
        r->size = size;
        r->SetEnabled(false);
    }
}

// Builds a closed band: the outer arc forwards, then the inner arc backwards, so the path does not
// cross itself. Angles start at the top and run clockwise, because x is the sine and y the cosine.
void SpikeRoundController::SetMesh(float r, const SpikeSetup& s) {
    if (!p) p = GetComponent<PolygonCollider2D>();
    const auto& b = GameSettings::Block();
    const int parts = std::max(b.circlePartitions, 1);
    const float a = 1.f / parts;
    const float outer = b.spikeThickness * 0.5f + r;
    // Sector i counts as spiked when its start fraction lies in the range, with the upper end
    // excluded. With 8 partitions and a range of 0 to 0.25, sectors 0 and 1 are spiked.
    auto spiked = [&](int i) { return i >= 0 && s.minRange <= i * a && i * a < s.maxRange; };
    std::vector<Vec2> path;
    std::vector<int> steps;
    for (int i = 0; i <= parts; ++i) {
        // A point is kept if the sector on either side of it is spiked, which adds the closing
        // point of the last sector. In the example above points 0, 1 and 2 remain, at 0, 45 and 90
        // degrees.
        if (!spiked(i - 1) && !spiked(i)) continue;
        float th = i * a * 360 * 0.017453292f;
        path.push_back(Vec2{std::sin(th), std::cos(th)} * outer);
        steps.push_back(i);
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        float th = *it * a * 360 * 0.017453292f;
        path.push_back(Vec2{std::sin(th), std::cos(th)} * (outer - b.spikeColliderThickness));
    }
    if (PolygonCollider2D* c = p.Get()) c->SetPath(0, path);
}

// ---------------------------------------------------------------- PivotRotator

void PivotRotator::Refresh() {
    GameObject* p = pivot.Get();
    // Only a pivot at or below this object updates pivotPosition; otherwise the stored position is
    // kept and the line is drawn to that.
    if (p && (p == &gameObject() || p->IsChildOf(&gameObject()))) pivotPosition = Vec3(p->LocalPosition(), 0);
    if (LineRenderer* l = line.Get())
        l->SetPositions({gameObject().LocalPosition(), pivotPosition.xy()});
}

} // namespace Lumora::Game

// ---------------------------------------------------------------- ExplodePartsController

namespace Lumora {

using namespace Engine;

// Works like ShapeMesh::SetPoints, but CreatePoint here appends to the list itself, so the growing
// loop must not push the result again.
void ExplodePartsController::SetPoints(const std::vector<Vec2>& explodePoints) {
    std::erase_if(points, [](auto& h) { return !h; });
    while (points.size() > explodePoints.size()) {
        Destroy(points.back().Get());
        points.pop_back();
    }
    while (points.size() < explodePoints.size()) CreatePoint();
    for (size_t i = 0; i < explodePoints.size(); ++i) points[i]->SetLocalPosition(explodePoints[i]);
}

GameObject* ExplodePartsController::CreatePoint() {
    GameObject& go = gameObject().world().CreateObject("Point", &gameObject());
    go.AddComponent<DrawGizmoSphere>();
    points.push_back(&go);
    return &go;
}

void ExplodePartsController::SetExplosionParts() {
    for (auto& p : parts)
        if (Game::BlockController* b = p.Get()) b->SetIsExplosionPart();
}

// Returns the offset from p to the border along the ray from the centre through p. For size 4 by 2
// and p (1, 0), the right side is 1 away and the result is (1, 0). A zero direction component
// gives an infinite distance, which never wins. On a tie at a corner the lower side number is
// kept.
Vec2 ExplodePartsController::GetIntersectionPoint(Vec2 p, int& side) const {
    Vec2 n = p.Normalized();
    float hx = size.x / 2, hy = size.y / 2;
    float t[4] = {(hy - p.y) / n.y, (hx - p.x) / n.x, (-hy - p.y) / n.y, (-hx - p.x) / n.x};
    side = 0;
    float best = INFINITY;
    for (int i = 0; i < 4; ++i)
        if (t[i] > 0 && t[i] < best) {
            best = t[i];
            side = i;
        }
    // A point at the centre has no direction: its crack has no length.
    if (!std::isfinite(best)) return {};
    return n * best;
}

// Corners run clockwise from the top right, so corner i lies between side i and the next side:
// corner 0 joins top and right, corner 3 left and top.
Vec2 ExplodePartsController::GetCornerPoint(int corner) const {
    float hx = size.x / 2, hy = size.y / 2;
    switch (corner) {
    case 0: return {hx, hy};
    case 1: return {hx, -hy};
    case 2: return {-hx, -hy};
    case 3: return {-hx, hy};
    }
    Log::Error("Invalid corner idx");
    return {};
}

std::vector<ExplodePartsController::Edge> ExplodePartsController::GetEdges() const {
    std::vector<Edge> out;
    for (auto& h : points) {
        GameObject* go = h.Get();
        if (!go) continue;
        Edge e;
        e.start = go->LocalPosition();
        // The intersection is an offset, so adding the start gives the crack's end in the block's
        // local space.
        e.end = e.start + GetIntersectionPoint(e.start, e.side);
        out.push_back(e);
    }
    return out;
}

bool ExplodePartsController::HasLiveParts() const {
    return std::any_of(parts.begin(), parts.end(), [](const auto& p) { return static_cast<bool>(p); });
}

std::vector<Game::BlockController*> ExplodePartsController::LiveParts() const {
    std::vector<Game::BlockController*> out;
    for (auto& p : parts)
        if (p) out.push_back(p.Get());
    return out;
}

} // namespace Lumora
