// Queries: points, circles, boxes and rays against the world's colliders.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lumora::Engine {

using namespace PhysicsDetail;

// ---------------------------------------------------------------- queries

bool PhysicsWorld::QueryAccepts(const Collider2D& c, const b2Fixture& f, uint32_t mask) const {
    // The shift stays defined because UpdateLayer stores a layer within 0..31 before a collider
    // gets its fixtures. A collider on layer 3 passes a mask of 8, since 8 >> 3 leaves bit 0 set.
    if (!((mask >> c._layer) & 1u)) return false;
    if (!queriesHitTriggers && f.IsSensor()) return false;
    return c.IsAlive();
}

namespace {
// Adapts a callable to Box2D's callback interface. What the callable returns goes straight back to
// the tree query: true continues, false ends it.
template <class F>
struct LambdaQuery final : b2QueryCallback {
    explicit LambdaQuery(F f) : fn(std::move(f)) {}
    F fn;
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
};
template <class F>
void Query(b2World& w, const b2AABB& box, F f) {
    LambdaQuery<F> q(std::move(f));
    w.QueryAABB(&q, box);
}

// Every fixture that `accept` takes and that overlaps the circle goes to `hit`
// (false from it ends the query). A circle that is not finite queries nothing.
template <class Accept, class Hit>
void QueryCircle(b2World& w, Vec2 center, float radius, Accept accept, Hit hit) {
    // The comparison is negated so that a NaN radius fails it too. A radius of zero is allowed and
    // tests a single point.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    b2CircleShape circle;
    circle.m_p = B(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    // The box only gathers candidates from the broad phase, whose boxes are larger than the
    // shapes; b2TestOverlap below decides. The circle's centre is already in world coordinates,
    // hence the identity transform.
    box.lowerBound = B(center - Vec2{radius, radius});
    box.upperBound = B(center + Vec2{radius, radius});
    Query(w, box, [&](b2Fixture* f) {
        if (!accept(f)) return true;
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) return true;
        return hit(f);
    });
}
} // namespace

int PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>& out) {
    SyncTransforms();
    // Results are appended, and duplicates are looked for only from this index on. With two
    // entries already in `out` and three colliders found, the list ends at five and the return
    // value is 3.
    size_t start = out.size();
    QueryCircle(
        *_b2, center, radius,
        [&](b2Fixture* f) {
            // A collider made of several fixtures is reported once for each. Rejecting a known one
            // here also saves its overlap test.
            Collider2D* c = ColliderOf(f);
            return QueryAccepts(*c, *f, mask) &&
                   std::find(out.begin() + static_cast<long>(start), out.end(), c) == out.end();
        },
        [&](b2Fixture* f) {
            out.push_back(ColliderOf(f));
            return true;
        });
    return static_cast<int>(out.size() - start);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t mask) {
    SyncTransforms();
    Collider2D* found = nullptr;
    QueryCircle(
        *_b2, center, radius, [&](b2Fixture* f) { return QueryAccepts(*ColliderOf(f), *f, mask); },
        [&](b2Fixture* f) {
            // The first hit in tree order ends the query, so with several overlapping colliders
            // this need not be the nearest.
            found = ColliderOf(f);
            return false;
        });
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask) {
    SyncTransforms();
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    b2AABB box;
    box.lowerBound = B(point) - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = B(point) + b2Vec2(b2_epsilon, b2_epsilon);
    Collider2D* found = nullptr;
    Query(*_b2, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        // TestPoint is exact and works on areas: Box2D answers false for edge shapes, so a
        // collider made of edges alone is not found here.
        if (!QueryAccepts(*c, *f, mask) || !f->TestPoint(B(point))) return true;
        found = c;
        return false;
    });
    return found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    RaycastHit2D hit;
    float len = direction.Length();
    // NaN fails these negated tests as well. An infinite distance passes and is cut to
    // kMaxRayDistance below.
    if (!(len > 1e-9f) || !(distance > 0) || !InWorld(origin) || !std::isfinite(len)) return hit;
    Vec2 dir = direction / len;
    float dist = std::min(distance, kMaxRayDistance);
    if (queriesStartInColliders) {
        // A ray starting inside a collider hits it at once, with the normal facing back along the
        // ray. OverlapPoint has already synchronised the transforms, which is why only the other
        // branch does so.
        if (Collider2D* inside = OverlapPoint(origin, mask)) {
            hit.collider = inside;
            hit.rigidbody = inside->_attached;
            hit.point = origin;
            hit.normal = -dir;
            return hit;
        }
    } else {
        SyncTransforms();
    }
    struct Closest final : b2RayCastCallback {
        Closest(const PhysicsWorld& w, uint32_t m) : world(w), mask(m) {}
        const PhysicsWorld& world;
        uint32_t mask;
        b2Fixture* best = nullptr;
        b2Vec2 point{}, normal{};
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            // Returning -1 makes Box2D ignore this fixture and carry on with the ray unshortened.
            if (!world.QueryAccepts(*ColliderOf(f), *f, mask)) return -1.f;
            best = f;
            point = p;
            normal = n;
            fraction = fr;
            // Returning the fraction cuts the ray there, so later reports can only be nearer. Hits
            // arriving at 0.6 and then 0.3 leave the one at 0.3 in `best`.
            return fr;
        }
    } cb(*this, mask);
    _b2->RayCast(&cb, B(origin), B(origin + dir * dist));
    if (!cb.best) return hit;
    hit.collider = ColliderOf(cb.best);
    hit.rigidbody = hit.collider->_attached;
    hit.point = V(cb.point);
    hit.normal = V(cb.normal);
    hit.fraction = cb.fraction;
    // `dir` has unit length, so the fraction scales directly to world units: 0.25 of a ray of 20
    // is a distance of 5.
    hit.distance = cb.fraction * dist;
    return hit;
}

} // namespace Lumora::Engine
