// The shapes of colliders: pending colliders attached to their bodies, their
// pieces turned into Box2D fixtures, rebuilt and refiltered. The world's life
// and step are in PhysicsWorld.cpp.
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

// Turns a collider's pieces into fixtures of one body.
struct PhysicsWorld::Sink final : ShapeSink {
    Sink(Collider2D& c, b2Body* b) : col(c), body(b) {}
    Collider2D& col;
    b2Body* body;
    // Counts the pieces asked for, including those dropped, so BuildFixtures can tell a shape that
    // came out empty from one that asked for nothing.
    int requested = 0;
    const char* refused = nullptr; // why a piece was left out, for the one log line

    // Points past the world's extent, or a shape so small against its distance
    // from the body's origin that its inertia vanishes in float arithmetic.
    bool Refuse(Vec2 centre, float extent, const char* why) {
        // Only solid pieces on a dynamic body contribute inertia, so triggers and other body types
        // skip the ratio test. At 100 from the body's origin a solid piece needs an extent of at
        // least 0.1; at 40, 0.04 is enough.
        bool massive = !col._trigger && body->GetType() == b2_dynamicBody;
        if (InWorld(centre) && std::isfinite(extent) && extent <= kMaxWorldExtent &&
            (!massive || extent >= kMinShapeToOffset * centre.Length()))
            return false;
        refused = why;
        return true;
    }

    void Add(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        // Fixtures keep no density: Box2D re-sums the mass itself whenever a
        // fixture goes or the body changes type or rotation lock, and asserts
        // when the inertia of shapes far from the origin cancels in float.
        // ApplyMass (always called after those) sums the solid shapes alone.
        def.density = 0.f;
        // With 0 as the first argument, std::max turns a NaN into 0 as well as a negative value.
        def.friction = std::max(0.f, col._material.friction);
        def.restitution = std::max(0.f, col._material.bounciness);
        def.isSensor = col._trigger;
        // ColliderOf reads this pointer back in queries, so fixtures must be destroyed before
        // their collider goes away.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&col);
        col._fixtures.push_back(body->CreateFixture(&def));
    }

    void Polygon(std::span<const Vec2> pts) override {
        ++requested;
        // Box2D silently turns a degenerate polygon into a 2 x 2 box: reject those here.
        b2Vec2 v[b2_maxPolygonVertices];
        int n = 0;
        // Squared, to compare with squared distances. With Box2D's usual slop of 0.005, corners
        // nearer than 0.0025 to a kept one are merged.
        const float weld2 = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
        for (Vec2 p : pts) {
            if (!InWorld(p)) {
                refused = "a corner lies beyond the world's extent";
                return;
            }
            b2Vec2 q = B(p);
            bool unique = true;
            for (int j = 0; j < n; ++j)
                if (b2DistanceSquared(q, v[j]) < weld2) unique = false;
            if (!unique) continue;
            // Reached only by a further distinct corner, as merged ones were skipped above. The
            // whole piece is then left out, not truncated.
            if (n == b2_maxPolygonVertices) return;
            v[n++] = q;
        }
        if (n < 3) return;
        // The cross products sum to twice the signed area; the absolute value accepts either
        // winding. A square of side 0.003 gives 0.000018 and is dropped, one of side 0.004 gives
        // 0.000032 and is kept.
        float area2 = 0;
        for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
        if (std::fabs(area2) < 2e-5f) return;
        b2Vec2 lo = v[0], hi = v[0];
        for (int i = 1; i < n; ++i) {
            lo = b2Min(lo, v[i]);
            hi = b2Max(hi, v[i]);
        }
        // Size is measured as half the diagonal of the bounding box: a 2 x 2 square has an extent
        // of about 1.41.
        if (Refuse(V(0.5f * (lo + hi)), 0.5f * (hi - lo).Length(), "a piece is too small for its distance from the body"))
            return;
        b2PolygonShape shape;
        shape.Set(v, n);
        Add(shape);
    }

    void Circle(Vec2 c, float r) override {
        ++requested;
        if (!(r > 0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) return;
        if (Refuse(c, r, "a circle too large, too far out or too small for its distance from the body")) return;
        b2CircleShape shape;
        shape.m_p = B(c);
        shape.m_radius = r;
        Add(shape);
    }

    void Edge(Vec2 a, Vec2 b) override {
        ++requested;
        if (!InWorld(a) || !InWorld(b)) {
            refused = "an edge lies beyond the world's extent";
            return;
        }
        // A shorter edge is dropped without setting `refused`, so it leads at most to the empty
        // shape warning.
        if ((b - a).Length() < b2_linearSlop) return;
        b2EdgeShape shape;
        shape.SetTwoSided(B(a), B(b));
        Add(shape);
    }
};

// ---------------------------------------------------------------- shapes

void PhysicsWorld::MarkPending(Collider2D& c) {
    // The flag keeps a collider from being queued twice.
    if (c._pending) return;
    c._pending = true;
    _pending.push_back(&c);
}

void PhysicsWorld::ResolvePending() {
    while (!_pending.empty()) {
        // Attach may mark more: work through a kept buffer swapped with the list.
        _pendingWork.swap(_pending);
        for (Collider2D* c : _pendingWork) {
            // An entry whose flag has been lowered since it was queued is skipped. The flag goes
            // down before Attach, so a mark made during it queues the collider again for the next
            // round of the outer loop.
            if (!c->_pending) continue;
            c->_pending = false;
            if (c->IsAlive() && c->_index >= 0 && c->IsActiveAndEnabled()) Attach(*c);
        }
        _pendingWork.clear();
    }
}

void PhysicsWorld::Attach(Collider2D& c) {
    const GameObject& go = c.gameObject();
    Rigidbody2D* rb = nullptr;
    // The search starts at the collider's own object and climbs, so the nearest Rigidbody2D that
    // has a Box2D body wins.
    for (const GameObject* g = &go; g && !rb; g = g->Parent())
        for (auto& comp : g->Components())
            if (auto* r = dynamic_cast<Rigidbody2D*>(comp.get()); r && r->IsAlive() && r->_body) {
                rb = r;
                break;
            }
    // Must come before `_attached` changes: DestroyFixtures updates the mass of the body the
    // collider is leaving. Pairs are kept, so a contact that resumes after the rebuild is not
    // reported as new.
    DestroyFixtures(c, true);
    if (c._attached != rb) {
        if (c._attached) EraseValue(c._attached->_colliders, &c);
        c._attached = rb;
        if (rb) rb->_colliders.push_back(&c);
    }
    if (rb) {
        if (c._ownBody) {
            _b2->DestroyBody(c._ownBody);
            c._ownBody = nullptr;
        }
    } else {
        Vec2 p = go.Position();
        float a = go.Rotation() * kDeg2Rad;
        // On refusal the collider stays without fixtures, as the old ones are already gone, and
        // its own body is removed too.
        if (!InWorld(p) || !InWorld(a)) {
            if (!c._warnedEmpty)
                Log::Error(std::string(c.KindName()) + " on " + go.name +
                           " refused: its position or rotation is not finite or lies beyond the world's extent");
            c._warnedEmpty = true;
            if (c._ownBody) {
                DestroyFixtures(c, false);
                _b2->DestroyBody(c._ownBody);
                c._ownBody = nullptr;
            }
            return;
        }
        if (!c._ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = B(p);
            def.angle = a;
            // The tagged pointer makes BodyOwner return null for this body and StaticOwner return
            // the collider.
            def.userData.pointer = TagStatic(&c);
            c._ownBody = _b2->CreateBody(&def);
        } else {
            c._ownBody->SetTransform(B(p), a);
        }
    }
    BuildFixtures(c);
    // The walk stops short of the rigidbody's object, so moving the body itself leaves the stamps
    // unchanged; only transforms and parents between it and the collider count. Without a
    // rigidbody the walk reaches the root.
    Stamps s = Walk(&go, rb ? &rb->gameObject() : nullptr);
    c._poseStamp = s.pose;
    c._treeStamp = s.tree;
}

void PhysicsWorld::BuildFixtures(Collider2D& c) {
    b2Body* body = c._attached ? c._attached->_body : c._ownBody;
    if (!body) return;
    GameObject& go = c.gameObject();
    const GameObject& bodyGo = c._attached ? c._attached->gameObject() : go;
    // Scale ends up in the shape's points because the body's pose is inverted without it. For an
    // unrotated body at (10, 0) and a collider object at (12, 0) with world scale 2, local point
    // (1, 0) is (14, 0) in the world and (4, 0) on the body.
    Affine2 toBody = PoseInverse(bodyGo) * go.LocalToWorld();
    UpdateLayer(c);
    c._centerInBody = toBody.Apply(c._offset);
    c._scale = go.LossyScale();
    Sink sink(c, body);
    c.BuildShapes(sink, toBody);
    // A refusal raises the same flag as the empty shape warning below, so one build logs at most
    // one of the two.
    if (sink.refused && !c._warnedEmpty) {
        Log::Error(std::string(c.KindName()) + " on " + go.name + ": shape refused, " + sink.refused);
        c._warnedEmpty = true;
    }
    if (sink.requested > 0 && c._fixtures.empty() && !c._warnedEmpty) {
        Log::Warning(std::string(c.KindName()) + " on " + go.name + " has an empty shape; it collides with nothing");
        c._warnedEmpty = true;
    }
    PointEffector2D* e = go.GetComponent<PointEffector2D>();
    c._effector = e && e->_phys == this ? e : nullptr;
    if (c._attached) {
        // The fixtures carry no density, so the mass has to be summed again after they are
        // created.
        c._attached->ApplyMass();
        MarkKinDirty(*c._attached);
        if (!body->IsAwake() && body->GetType() != b2_staticBody) body->SetAwake(true);
        Activate(*c._attached);
    } else {
        MarkKinDirty(c);
    }
}

void PhysicsWorld::DestroyFixtures(Collider2D& c, bool keepPairs) {
    if (c._fixtures.empty()) return;
    bool before = _keepPairs;
    // Destroying a fixture ends its contacts inside the call and notifies the contact listener, so
    // the flag must be set around the whole loop. The former value is restored afterwards for
    // nested use.
    _keepPairs = keepPairs;
    for (b2Fixture* f : c._fixtures) {
        // Must precede DestroyFixture, after which the pointer is dangling.
        ForgetKinematicPairs(f);
        f->GetBody()->DestroyFixture(f);
    }
    _keepPairs = before;
    c._fixtures.clear();
    if (c._attached) {
        c._attached->ApplyMass();
        MarkKinDirty(*c._attached);
    }
}

void PhysicsWorld::Rebuild(Collider2D& c) {
    // A pending collider will be built by Attach anyway. Unlike Attach, this keeps the current
    // body and does not search the hierarchy again.
    if (c._pending || c._index < 0) return;
    DestroyFixtures(c, true);
    BuildFixtures(c);
}

bool PhysicsWorld::UpdateLayer(Collider2D& c) {
    const GameObject& go = c.gameObject();
    // The raw value is stored before the fallback: layer 40 gives a `_rawLayer` of 40 while
    // `_layer` becomes Default.
    c._rawLayer = go.layer;
    int layer = go.layer;
    if (layer < 0 || layer >= Layers::kCount) {
        if (!c._warnedLayer)
            Log::Error("Physics layer " + std::to_string(layer) + " of " + go.name +
                       " is outside 0..31; it collides as Default");
        c._warnedLayer = true;
        layer = Layers::kDefault;
    }
    // Compares effective layers, so going from 40 to 50 reports no change, both standing for
    // Default.
    bool changed = layer != c._layer;
    c._layer = layer;
    return changed;
}

void PhysicsWorld::Refilter(Collider2D& c) {
    // Box2D marks the fixture's existing contacts for a new filter check and touches its proxies,
    // so pairs that were filtered out before can form at the next step.
    for (b2Fixture* f : c._fixtures) f->Refilter();
    if (c._attached)
        MarkKinDirty(*c._attached);
    else if (c._ownBody)
        MarkKinDirty(c);
}

} // namespace Lumora::Engine
