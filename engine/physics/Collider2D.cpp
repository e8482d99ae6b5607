/*
 * Connects collider components to the PhysicsWorld and describes their shapes to it. OnEnable
 * registers a collider and OnDisable or the destructor removes it; in between, a changed shape or
 * offset goes through ShapeChanged, which asks the world for a rebuild. BuildShapes hands the
 * geometry to a ShapeSink in body space, while LocalBounds computes a box from the same local data
 * and works without fixtures. An _index below zero is treated as not registered.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace Lumora::Engine {

using namespace PhysicsDetail;

namespace {

// Length of the images of the local x and y axes.
Vec2 AxisScale(const Affine2& m) { return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)}; }

// Points are transformed before they are boxed, so rotation counts: a unit square turned by 45
// degrees gives a box about 1.41 wide. Without points the result is an empty box at the
// transformed offset.
Rect BoundsOf(std::span<const Vec2> local, Vec2 offset, const Affine2& toWorld) {
    if (local.empty()) {
        Vec2 c = toWorld.Apply(offset);
        return {c, c};
    }
    Vec2 first = toWorld.Apply(local[0] + offset);
    // Starting from a real point keeps the world origin out of the box.
    Rect r{first, first};
    for (Vec2 p : local) r.Encapsulate(toWorld.Apply(p + offset));
    return r;
}

} // namespace

// ---------------------------------------------------------------- Collider2D

Collider2D::~Collider2D() {
    // Raised before the removal so that it is already visible while RemoveCollider runs. The
    // derived part is gone by now, so its shape overrides can no longer be called.
    _dying = true;
    if (_phys && _index >= 0) _phys->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    _phys = &gameObject().world().System<PhysicsWorld>();
    _phys->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (_phys) _phys->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (_ignoreCount == 0) return;
    // _phys is assigned in OnEnable, so a collider that was never enabled looks the world up here,
    // and there may be none.
    if (PhysicsWorld* w = _phys ? _phys : gameObject().world().FindSystem<PhysicsWorld>()) w->ForgetCollider(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    // Setting the same value again must not touch the fixtures, since rebuilding them ends running
    // contacts.
    if (trigger == _trigger) return;
    _trigger = trigger;
    // A pair changes kind: the old contact ends, the new one begins at the next step.
    if (_phys && _index >= 0 && !_pending && !_fixtures.empty()) {
        _phys->DestroyFixtures(*this, false);
        _phys->BuildFixtures(*this);
    }
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset == _offset) return;
    _offset = offset;
    ShapeChanged();
}

// Changes the fixtures in place instead of rebuilding them, so contacts carry on. Negative values
// reach Box2D as 0, while _material keeps them as given.
void Collider2D::SetMaterial(const PhysicsMaterial2D& material) {
    _material = material;
    for (b2Fixture* f : _fixtures) {
        f->SetFriction(std::max(0.f, material.friction));
        f->SetRestitution(std::max(0.f, material.bounciness));
        // Box2D stores the mixed friction and restitution in each contact, so existing ones keep
        // the old values until they are reset. The list belongs to the whole body, hence the test
        // for this fixture.
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next)
            if (ce->contact->GetFixtureA() == f || ce->contact->GetFixtureB() == f) {
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
    }
}

// Shape setters call this after storing the new value, because the rebuild reads it back through
// BuildShapes. A collider that is unregistered or pending only keeps the value.
void Collider2D::ShapeChanged() {
    _warnedEmpty = false;
    if (_phys && _index >= 0 && !_pending) _phys->Rebuild(*this);
}

Rect Collider2D::Bounds() const { return LocalBounds(gameObject().LocalToWorld()); }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!_phys || _index < 0) return false;
    // Runs before the fixtures are looked at, so the test sees the state that the sync leaves
    // behind.
    _phys->SyncTransforms();
    if (_fixtures.empty() || !_fixtures[0]->GetBody()->IsEnabled()) return false;
    for (b2Fixture* f : _fixtures)
        if (f->TestPoint(B(worldPoint))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const { return _phys && _phys->IsTouching(*this, other); }

// ---------------------------------------------------------------- box

void BoxCollider2D::SetSize(Vec2 size) {
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink, const Affine2& toBody) const {
    // The absolute value keeps the corners counter-clockwise in local space when a size is
    // negative: (-2, 1) gives half extents of 1 and 0.5.
    Vec2 h{std::fabs(_size.x) * 0.5f, std::fabs(_size.y) * 0.5f};
    Vec2 o = Offset();
    Vec2 pts[4] = {toBody.Apply(o + Vec2{-h.x, -h.y}), toBody.Apply(o + Vec2{h.x, -h.y}),
                   toBody.Apply(o + Vec2{h.x, h.y}), toBody.Apply(o + Vec2{-h.x, h.y})};
    sink.Polygon(pts);
}

Rect BoxCollider2D::LocalBounds(const Affine2& toWorld) const {
    Vec2 h{std::fabs(_size.x) * 0.5f, std::fabs(_size.y) * 0.5f};
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    return BoundsOf(corners, Offset(), toWorld);
}

// ---------------------------------------------------------------- circle

void CircleCollider2D::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink, const Affine2& toBody) const {
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under a scale
    // of (2, 3) becomes 1.5. LocalBounds uses the same rule so that box and shape agree.
    Vec2 s = AxisScale(toBody);
    sink.Circle(toBody.Apply(Offset()), std::fabs(_radius) * std::max(s.x, s.y));
}

Rect CircleCollider2D::LocalBounds(const Affine2& toWorld) const {
    Vec2 s = AxisScale(toWorld);
    float r = std::fabs(_radius) * std::max(s.x, s.y);
    Vec2 c = toWorld.Apply(Offset());
    return {c - Vec2{r, r}, c + Vec2{r, r}};
}

// ---------------------------------------------------------------- polygon

PolygonCollider2D::PolygonCollider2D() {
    _paths.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    _pieces.resize(1);
    // With reporting off, Decompose does not use gameObject() during construction.
    Decompose(0, false);
}

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) {
        Log::Error("PolygonCollider2D on " + gameObject().name + ": a path count cannot be negative");
        return;
    }
    // _paths and _pieces must keep the same length, as one index serves both. Added paths are
    // empty and so need no decomposition.
    _paths.resize(static_cast<size_t>(count));
    _pieces.resize(static_cast<size_t>(count));
    ShapeChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    // A bad index gives a shared empty path, so the returned reference is valid in either case.
    static const std::vector<Vec2> none;
    return index >= 0 && index < PathCount() ? _paths[static_cast<size_t>(index)] : none;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) {
        Log::Error("PolygonCollider2D on " + gameObject().name + ": no path " + std::to_string(index));
        return;
    }
    // Setting a path past the end fills the gap with empty ones: with 1 path, index 3 makes 4, of
    // which 1 and 2 are empty.
    if (index >= PathCount()) {
        _paths.resize(static_cast<size_t>(index) + 1);
        _pieces.resize(static_cast<size_t>(index) + 1);
    }
    _paths[static_cast<size_t>(index)] = std::move(points);
    Decompose(index, true);
    ShapeChanged();
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    // Shrinking directly instead of through SetPathCount leaves a single ShapeChanged, the one in
    // SetPath.
    _paths.resize(1);
    _pieces.resize(1);
    SetPath(0, std::move(points));
}

std::vector<std::vector<Vec2>> PolygonCollider2D::Pieces() const {
    std::vector<std::vector<Vec2>> all;
    for (auto& path : _pieces) all.insert(all.end(), path.begin(), path.end());
    return all;
}

// Turns one path into convex pieces and stores them in local space without the offset, so a new
// offset or transform can reuse them. Must run whenever a path's points change.
void PolygonCollider2D::Decompose(int index, bool report) {
    auto& path = _paths[static_cast<size_t>(index)];
    // Refused before decomposing: the cut grows steeply with the corner count,
    // and a corner past the world's extent has no sane piece to go into.
    const char* refused = path.size() > kMaxPathPoints ? "has more corners than a path may have"
                          : std::all_of(path.begin(), path.end(), [](Vec2 p) { return PhysicsDetail::InWorld(p); })
                              ? nullptr
                              : "has a corner beyond the world's extent";
    if (refused) {
        if (report)
            Log::Error("PolygonCollider2D on " + gameObject().name + ": shape refused, path " + std::to_string(index) +
                       " " + refused + " (" + std::to_string(path.size()) + " corners, at most " +
                       std::to_string(kMaxPathPoints) + ")");
        // The old pieces must go, or the collider would keep the shape of its previous path. The
        // corners themselves stay in _paths.
        _pieces[static_cast<size_t>(index)].clear();
        return;
    }
    // The limit is the most corners a Box2D polygon can hold, so each piece fits one fixture.
    auto result = ConvexDecomposition::Decompose(path, b2_maxPolygonVertices);
    if (report && result.status == ConvexDecomposition::Status::TooFewPoints)
        Log::Error("PolygonCollider2D on " + gameObject().name + ": path " + std::to_string(index) +
                   " has fewer than 3 distinct points; it has no shape");
    if (report && result.status == ConvexDecomposition::Status::NotSimple)
        Log::Warning("PolygonCollider2D on " + gameObject().name + ": path " + std::to_string(index) +
                     " crosses itself; its shape is approximate");
    _pieces[static_cast<size_t>(index)] = std::move(result.pieces);
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink, const Affine2& toBody) const {
    Vec2 o = Offset();
    Vec2 pts[b2_maxPolygonVertices];
    for (auto& path : _pieces)
        for (auto& piece : path) {
            size_t n = std::min(piece.size(), static_cast<size_t>(b2_maxPolygonVertices));
            // The offset is added in local space, so it turns and scales along with the shape.
            for (size_t i = 0; i < n; ++i) pts[i] = toBody.Apply(piece[i] + o);
            sink.Polygon({pts, n});
        }
}

// Path by path, without gathering the points: this runs every frame.
Rect PolygonCollider2D::LocalBounds(const Affine2& toWorld) const {
    // Empty until the first path with points, so that no made-up starting box is merged in. The
    // boxes come from the corners in _paths, not from the pieces.
    std::optional<Rect> r;
    for (auto& path : _paths) {
        if (path.empty()) continue;
        Rect p = BoundsOf(path, Offset(), toWorld);
        if (r) {
            r->Encapsulate(p.min);
            r->Encapsulate(p.max);
        } else {
            r = p;
        }
    }
    return r ? *r : BoundsOf({}, Offset(), toWorld);
}

// ---------------------------------------------------------------- edge

EdgeCollider2D::EdgeCollider2D() : _points{{-0.5f, 0.f}, {0.5f, 0.f}} {}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    // Counts the first point and then one that lies at least the weld distance from it, stopping
    // at 2. Three copies of one point count as 1 and are reported, but still stored.
    int distinct = 0;
    for (size_t i = 0; i < points.size() && distinct < 2; ++i)
        if (i == 0 || (points[i] - points[0]).Length() >= ConvexDecomposition::kWeldDistance) ++distinct;
    if (distinct < 2)
        Log::Error("EdgeCollider2D on " + gameObject().name + " needs at least 2 distinct points; it has no shape");
    _points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink, const Affine2& toBody) const {
    Vec2 o = Offset();
    // Written as i + 1 because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        Vec2 a = _points[i] + o, b = _points[i + 1] + o;
        // Segments too short to have a direction are left out, measured in local units before
        // toBody scales them.
        if ((b - a).Length() < ConvexDecomposition::kWeldDistance) continue;
        sink.Edge(toBody.Apply(a), toBody.Apply(b));
    }
}

Rect EdgeCollider2D::LocalBounds(const Affine2& toWorld) const { return BoundsOf(_points, Offset(), toWorld); }

} // namespace Lumora::Engine
