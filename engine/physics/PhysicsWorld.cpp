/*
 * Mirrors game objects' rigid bodies and colliders in a Box2D world, steps it, and turns contacts
 * into component callbacks. Registered colliders wait on a pending list until a sync attaches them
 * to the nearest body above, or to a static body of their own. FixedStep syncs moved transforms,
 * applies requested moves and force fields, steps Box2D, writes poses back, looks for contacts
 * Box2D does not pair, and dispatches last. Box2D's contact hooks and the kinematic pass feed one
 * table of counted collider pairs, whose first touch and last release queue events. Queries sync
 * first, so they see moves made since the last step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/InsertionSort.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lumora::Engine {

using namespace PhysicsDetail;

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    }
    // Reached only by a value outside the enumerators; such a body becomes dynamic.
    return b2_dynamicBody;
}

// Removes each occurrence and keeps the order of the rest. A pointer that is not in the list
// changes nothing, so callers may use it without looking first. The cost is linear in the list.
template <class T>
void EraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The static body a collider owns fails the type test, and BodyOwner returns null for a tagged
// owner, so only a Rigidbody2D with the flag set passes.
bool IsFlaggedKinematic(b2Body* b) {
    if (b->GetType() != b2_kinematicBody) return false;
    Rigidbody2D* rb = BodyOwner(b);
    return rb && rb->useFullKinematicContacts;
}

// Contact points of two shapes that the solver does not pair (kinematic or
// static on both sides), in the order a -> b.
void Manifold(b2Fixture* fa, b2Fixture* fb, const b2DistanceOutput& dist, Vec2 points[2], float seps[2], int& count,
              Vec2& normal) {
    // The caller has already found the shapes touching or within the skin. `dist` is used only
    // when Box2D's own manifold routines give no points.
    const b2Shape* sa = fa->GetShape();
    const b2Shape* sb = fb->GetShape();
    const b2Transform& xa = fa->GetBody()->GetTransform();
    const b2Transform& xb = fb->GetBody()->GetTransform();
    b2Manifold m;
    // An edge against an edge matches no branch below, so the count stays zero and the closest
    // points are used instead.
    m.pointCount = 0;
    // Box2D's mixed routines want the polygon or edge first. When the shapes come the other way
    // round they are called swapped, and `flip` records that the result runs b -> a.
    bool flip = false;
    auto ta = sa->GetType(), tb = sb->GetType();
    using T = b2Shape::Type;
    auto circle = [](const b2Shape* s) { return static_cast<const b2CircleShape*>(s); };
    auto poly = [](const b2Shape* s) { return static_cast<const b2PolygonShape*>(s); };
    auto edge = [](const b2Shape* s) { return static_cast<const b2EdgeShape*>(s); };
    if (ta == T::e_circle && tb == T::e_circle) {
        b2CollideCircles(&m, circle(sa), xa, circle(sb), xb);
    } else if (ta == T::e_polygon && tb == T::e_circle) {
        b2CollidePolygonAndCircle(&m, poly(sa), xa, circle(sb), xb);
    } else if (ta == T::e_circle && tb == T::e_polygon) {
        b2CollidePolygonAndCircle(&m, poly(sb), xb, circle(sa), xa);
        flip = true;
    } else if (ta == T::e_polygon && tb == T::e_polygon) {
        b2CollidePolygons(&m, poly(sa), xa, poly(sb), xb);
    } else if (ta == T::e_edge && tb == T::e_circle) {
        b2CollideEdgeAndCircle(&m, edge(sa), xa, circle(sb), xb);
    } else if (ta == T::e_circle && tb == T::e_edge) {
        b2CollideEdgeAndCircle(&m, edge(sb), xb, circle(sa), xa);
        flip = true;
    } else if (ta == T::e_edge && tb == T::e_polygon) {
        b2CollideEdgeAndPolygon(&m, edge(sa), xa, poly(sb), xb);
    } else if (ta == T::e_polygon && tb == T::e_edge) {
        b2CollideEdgeAndPolygon(&m, edge(sb), xb, poly(sa), xa);
        flip = true;
    }
    if (m.pointCount > 0) {
        b2WorldManifold wm;
        // The transforms and radii must go in the same order as in the collide call above, since
        // the manifold's local points belong to its first and second shape.
        if (flip)
            wm.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
        else
            wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
        count = m.pointCount;
        for (int i = 0; i < count; ++i) {
            points[i] = V(wm.points[i]);
            seps[i] = wm.separations[i];
        }
        // Box2D's normal runs from its first shape to its second, so a flipped call needs the sign
        // turned to give a -> b.
        normal = flip ? -V(wm.normal) : V(wm.normal);
        return;
    }
    // Apart, but within the skin: one point between the closest points.
    count = 1;
    // Closest points (0, 0) and (0.01, 0) give the contact point (0.005, 0), the separation 0.01
    // and the normal (1, 0).
    points[0] = (V(dist.pointA) + V(dist.pointB)) * 0.5f;
    seps[0] = dist.distance;
    Vec2 n = V(dist.pointB) - V(dist.pointA);
    // Closest points that coincide give no direction, so the line between the two centres of mass
    // stands in for it.
    if (n.Length() < 1e-6f) n = V(fb->GetBody()->GetWorldCenter()) - V(fa->GetBody()->GetWorldCenter());
    normal = n.Normalized();
}

} // namespace

// ---------------------------------------------------------------- Box2D hooks

struct PhysicsWorld::Listener final : b2ContactListener {
    explicit Listener(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;

    // Called while Box2D is stepping and its world is locked, so nothing is delivered from here:
    // PairBegin queues an event and Dispatch sends it after the step.
    void BeginContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        // A contact that starts or ends wakes both bodies.
        world.ActivateOwner(fa->GetBody());
        world.ActivateOwner(fb->GetBody());
        bool trigger = fa->IsSensor() || fb->IsSensor();
        // The lambda runs only when the two colliders had no pair record yet. A further contact
        // between other fixtures of the same colliders just raises the count.
        world.PairBegin(ColliderOf(fa), ColliderOf(fb), trigger, [&](ContactData& d) {
            if (!trigger) {
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                d.count = c->GetManifold()->pointCount;
                for (int i = 0; i < d.count; ++i) {
                    d.points[i] = V(wm.points[i]);
                    d.separations[i] = wm.separations[i];
                }
                d.normal = V(wm.normal);
            }
            // Velocity of B as seen from A, read before the solver has answered this contact, so
            // it still holds the speed of approach.
            d.relVelocity = V(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity());
        });
    }

    // Box2D also calls this when a touching contact is destroyed along with its fixture or body,
    // so it can run outside the step. PairEnd then looks at _keepPairs to tell a rebuild from a
    // real separation.
    void EndContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        world.ActivateOwner(fa->GetBody());
        world.ActivateOwner(fb->GetBody());
        world.PairEnd(ColliderOf(fa), ColliderOf(fb),
                      V(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity()));
    }
};

// Takes the place of Box2D's category and mask bits: pairs are decided by the layer masks and the
// ignore list. It reads the collider from each fixture's user data, which Sink::Add sets.
struct PhysicsWorld::Filter final : b2ContactFilter {
    explicit Filter(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world.ShouldCollide(*ColliderOf(a), *ColliderOf(b)); }
};

// Passes on each fixture whose broad-phase box meets the queried one. These boxes are larger than
// the shapes, so KinematicCandidate still has to measure the real distance.
struct PhysicsWorld::KinematicQuery final : b2QueryCallback {
    KinematicQuery(PhysicsWorld& w, b2Fixture* f, bool need) : world(w), self(f), needFlagged(need) {}
    PhysicsWorld& world;
    b2Fixture* self;
    bool needFlagged;
    bool ReportFixture(b2Fixture* other) override {
        world.KinematicCandidate(self, other, needFlagged);
        // True keeps the query going; false would end it at the first candidate.
        return true;
    }
};

// Turns a collider's pieces into fixtures of one body.
struct PhysicsWorld::Sink final : ShapeSink {
    Sink(Collider2D& c, b2Body* b) : col(c), body(b) {}
    Collider2D& col;
    b2Body* body;
    // Counts the pieces asked for, including those dropped. BuildFixtures compares it with the
    // fixtures made, to tell an empty shape from a collider that asked for nothing.
    int requested = 0;
    const char* refused = nullptr; // why a piece was left out, for the one log line

    // Points past the world's extent, or a shape so small against its distance
    // from the body's origin that its inertia vanishes in float arithmetic.
    bool Refuse(Vec2 centre, float extent, const char* why) {
        // Only solid shapes on a dynamic body add inertia, so the size-to-distance rule is skipped
        // for triggers and for static or kinematic bodies.
        bool massive = !col._trigger && body->GetType() == b2_dynamicBody;
        // With a share of 0.001, a solid piece of extent 0.05 centred 100 from the origin of a
        // dynamic body is refused, as 0.05 < 0.1; one of extent 0.2 passes.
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
        // Negative values become 0. So does NaN, because std::max returns its first argument when
        // the comparison fails.
        def.friction = std::max(0.f, col._material.friction);
        def.restitution = std::max(0.f, col._material.bounciness);
        def.isSensor = col._trigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&col);
        // CreateFixture clones the shape, so callers can pass one from the stack. The body owns
        // the fixture; the collider's list is what DestroyFixtures later walks.
        col._fixtures.push_back(body->CreateFixture(&def));
    }

    void Polygon(std::span<const Vec2> pts) override {
        ++requested;
        // Box2D silently turns a degenerate polygon into a 2 x 2 box: reject those here.
        b2Vec2 v[b2_maxPolygonVertices];
        int n = 0;
        // Compared with squared distances, so no root is needed: corners nearer than half the
        // linear slop count as one, as in Box2D's own polygon setup.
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
            // More distinct corners than Box2D allows drop the whole polygon instead of cutting it
            // short. The test stands before the write, so the array cannot overrun.
            if (n == b2_maxPolygonVertices) return;
            v[n++] = q;
        }
        // Returns without setting `refused`. If no other piece succeeds either, BuildFixtures
        // reports an empty shape.
        if (n < 3) return;
        // Twice the signed area by cross products: the triangle (0,0), (1,0), (0,1) gives 1. The
        // absolute value below accepts either winding.
        float area2 = 0;
        for (int i = 0; i < n; ++i) area2 += b2Cross(v[i], v[(i + 1) % n]);
        if (std::fabs(area2) < 2e-5f) return;
        b2Vec2 lo = v[0], hi = v[0];
        for (int i = 1; i < n; ++i) {
            lo = b2Min(lo, v[i]);
            hi = b2Max(hi, v[i]);
        }
        // The extent is half the diagonal of the bounding box: a 2 x 1 box has about 1.118,
        // measured against the distance of the box's centre from the body's origin.
        if (Refuse(V(0.5f * (lo + hi)), 0.5f * (hi - lo).Length(), "a piece is too small for its distance from the body"))
            return;
        b2PolygonShape shape;
        shape.Set(v, n);
        Add(shape);
    }

    void Circle(Vec2 c, float r) override {
        ++requested;
        // Written as !(r > 0) so that NaN is turned away together with zero and negative radii.
        if (!(r > 0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) return;
        if (Refuse(c, r, "a circle too large, too far out or too small for its distance from the body")) return;
        b2CircleShape shape;
        shape.m_p = B(c);
        shape.m_radius = r;
        Add(shape);
    }

    void Edge(Vec2 a, Vec2 b) override {
        ++requested;
        // An edge has no area and adds no mass in Box2D, so only its extent is checked, not its
        // size against its distance.
        if (!InWorld(a) || !InWorld(b)) {
            refused = "an edge lies beyond the world's extent";
            return;
        }
        // An edge shorter than the solver's length tolerance has no dependable direction, so it is
        // left out.
        if ((b - a).Length() < b2_linearSlop) return;
        b2EdgeShape shape;
        shape.SetTwoSided(B(a), B(b));
        Add(shape);
    }
};

// The smaller id goes first, so a pair has one key whichever way round it is named: ids 7 and 3
// give {3, 7} in both orders.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider2D& a, const Collider2D& b) {
    uint64_t x = a.InstanceId(), y = b.InstanceId();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(World& world) : _world(world) {
    // The listener and filter must exist before NewBox2D, which hands Box2D plain pointers to
    // them.
    _listener = std::make_unique<Listener>(*this);
    _filter = std::make_unique<Filter>(*this);
    _b2 = NewBox2D(b2Vec2(0.f, -9.81f));
    // Every layer collides with every other until IgnoreLayerCollision clears bits.
    for (auto& m : _layerMasks) m = Layers::kAllLayers;
    _pairs.reserve(128);
    _events.reserve(64);
    _kinPairs.reserve(64);
    _receivers.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left by now (the World destroys its objects
    // before its systems); cut what is left so nothing reaches a dead world.
    for (auto* rb : _bodies) {
        // Only the links are cut here. The Box2D bodies and fixtures go with _b2, so they are not
        // destroyed one by one.
        rb->_body = nullptr;
        rb->_phys = nullptr;
        rb->_index = -1;
        rb->_colliders.clear();
    }
    for (auto* c : _colliders) {
        c->_fixtures.clear();
        c->_ownBody = nullptr;
        c->_attached = nullptr;
        c->_phys = nullptr;
        c->_index = -1;
        c->_pending = false;
    }
    for (auto* e : _effectors) e->_phys = nullptr;
    // Box2D holds plain pointers to both hooks. Clearing them makes the order in which the members
    // are destroyed irrelevant.
    _b2->SetContactListener(nullptr);
    _b2->SetContactFilter(nullptr);
}

Vec2 PhysicsWorld::Gravity() const { return V(_b2->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) {
    _b2->SetGravity(B(g));
    // Box2D does not integrate a sleeping body, so without waking it a resting body would ignore
    // the new gravity. Kinematic and static bodies do not respond to gravity and are left alone.
    for (auto* rb : _bodies)
        if (rb->_body && rb->_body->GetType() == b2_dynamicBody) {
            rb->_body->SetAwake(true);
            Activate(*rb);
        }
}

// ---------------------------------------------------------------- registration

std::unique_ptr<b2World> PhysicsWorld::NewBox2D(const b2Vec2& gravity) {
    // Also used by FreshWhenEmpty, so a replacement world gets the same listener and filter as the
    // first.
    auto w = std::make_unique<b2World>(gravity);
    w->SetContactListener(_listener.get());
    w->SetContactFilter(_filter.get());
    return w;
}

void PhysicsWorld::FreshWhenEmpty() {
    // Box2D's order of bodies, proxies and contacts depends on what was created
    // and destroyed before; a world that has emptied (a level torn down) starts
    // over, so the next level plays the same as in a fresh run.
    if (!_bodies.empty() || !_colliders.empty() || _b2->GetBodyCount() != 0) return;
    // Gravity is carried over by hand. Layer masks and ignored pairs live in this class and so
    // outlast the swap.
    _b2 = NewBox2D(_b2->GetGravity());
}

// Each list holds a body or collider at most once: with room for all of them,
// the step never grows one, however many move, wake or turn dirty at once.
void PhysicsWorld::KeepListRoom() {
    // Measured by capacity, not size: the lists then need new room only when _bodies or _colliders
    // itself has grown, not on each registration.
    const size_t bodies = _bodies.capacity(), colliders = _colliders.capacity();
    for (auto* list : {&_active, &_kinDirtyBodies, &_kinematic, &_syncBodies, &_kinQuery, &_written})
        if (list->capacity() < bodies) list->reserve(bodies);
    for (auto* list : {&_pending, &_pendingWork, &_kinDirtyColliders, &_syncColliders})
        if (list->capacity() < colliders) list->reserve(colliders);
}

// Creates the Box2D body from the stored description and the object's current pose, then has the
// colliders below attach again. A second call while the body exists does nothing.
void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb._body) return;
    FreshWhenEmpty();
    const GameObject& go = rb.gameObject();
    Vec2 p = go.Position();
    float a = go.Rotation() * kDeg2Rad;
    // A refused Rigidbody2D keeps a null _body, so Attach walks past it: its colliders go to a
    // body further up or get static bodies of their own.
    if (!InWorld(p) || !InWorld(a) || !InWorld(rb._desc.velocity) || !InWorld(rb._desc.angularVelocity)) {
        if (!rb._warnedRefused)
            Log::Error("Rigidbody2D on " + go.name + " refused: its position, rotation or velocity is not finite or "
                       "lies beyond the world's extent");
        rb._warnedRefused = true;
        return;
    }
    b2BodyDef def;
    def.type = ToB2(rb._desc.type);
    def.position = B(p);
    def.angle = a;
    def.linearVelocity = B(rb._desc.velocity);
    def.angularVelocity = rb._desc.angularVelocity;
    def.linearDamping = rb._desc.linearDrag;
    def.angularDamping = rb._desc.angularDrag;
    def.gravityScale = rb._desc.gravityScale;
    def.fixedRotation = rb._desc.freezeRotation;
    def.enabled = rb._desc.simulated;
    def.userData.pointer = TagBody(&rb);
    rb._body = _b2->CreateBody(&def);
    rb._index = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    // Room taken while the object is enabled (at load, for objects kept disabled
    // until play): the step's lists and the body's first collider then fit.
    KeepListRoom();
    if (rb._colliders.capacity() == 0) rb._colliders.reserve(1);
    // Taking the stamp now makes the next sync see an unmoved object; otherwise the new body would
    // be teleported to where it already is.
    rb._poseStamp = Walk(&go, nullptr).pose;
    rb._scale = go.LossyScale();
    // Previous and current pose start equal, so the body does not appear to have travelled here
    // from somewhere else.
    rb._prevPos = rb._currPos = p;
    rb._prevAngle = rb._currAngle = a;
    rb._moved = false;
    // The body has not moved in a step yet, so the dirty mark is what makes the next kinematic
    // pass look at it.
    MarkKinDirty(rb);
    Activate(rb);
    if (rb._desc.type == RigidbodyType2D::Kinematic) _kinematic.push_back(&rb);
    rb._extraLinearDrag = rb._extraAngularDrag = 0;
    rb.ApplyMass();
    // Hooks the body to its object, so that ListMovedBelow finds it when this object or one above
    // it moves.
    rb._watch = {&rb, kWatchBody, nullptr};
    rb.gameObject().AddTransformWatcher(rb._watch);
    // Colliders below now belong to this body (those on objects with a nearer
    // body of their own stay where they are when re-attached).
    MarkPendingBelow(rb.gameObject());
}

// Walked in place rather than gathered: a body is made each time the ball
// lands on a block and leaves it.
void PhysicsWorld::MarkPendingBelow(const GameObject& go) {
    // An inactive object ends the walk for its whole subtree.
    if (!go.ActiveInHierarchy()) return;
    for (const auto& comp : go.Components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->IsAlive() && c->_phys == this && c->_index >= 0)
            MarkPending(*c);
    for (const GameObject* child : go.Children()) MarkPendingBelow(*child);
}

// Destroys the Box2D body but keeps what a later AddBody needs: the velocities go back into the
// description, and colliders still active are marked to attach elsewhere.
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    if (!rb._body) return;
    b2Body* body = rb._body;
    // Must be read before the body is destroyed. AddBody starts from these values, so a body taken
    // away and made again keeps its motion.
    rb._desc.velocity = V(body->GetLinearVelocity());
    rb._desc.angularVelocity = body->GetAngularVelocity();
    // The body is made again when the ball leaves a block: its list keeps its
    // room (swapped through a kept buffer and back).
    _detaching.swap(rb._colliders);
    for (Collider2D* c : _detaching) {
        // A collider that stays active keeps its pairs through the change. If it touches the same
        // things again by the end of the next step, no exit or enter is reported.
        bool again = c->IsAlive() && c->IsActiveAndEnabled();
        // Runs while _attached is still set, because DestroyFixtures updates the mass of that
        // body, which must still exist.
        DestroyFixtures(*c, again);
        c->_attached = nullptr;
        if (again) MarkPending(*c);
    }
    _detaching.clear();
    _detaching.swap(rb._colliders);
    // _kinPairs holds plain fixture pointers that Box2D knows nothing about. Fixtures still on the
    // body must be dropped from it before DestroyBody frees them.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
    _b2->DestroyBody(body);
    rb._body = nullptr;
    // The lists are cleaned after the fixtures and body are gone: destroying them marks the body
    // dirty, and ended contacts activate it, which would put the pointer back.
    EraseValue(_dragged, &rb);
    EraseValue(_draggedBefore, &rb);
    EraseValue(_written, &rb);
    if (rb._active) EraseValue(_active, &rb);
    if (rb._kinDirty) EraseValue(_kinDirtyBodies, &rb);
    if (rb._syncMark) EraseValue(_syncBodies, &rb);
    EraseValue(_kinematic, &rb);
    rb._active = rb._kinDirty = rb._syncMark = false;
    if (!rb._dying) rb.gameObject().RemoveTransformWatcher(rb._watch);
    int i = rb._index;
    // The last body fills the gap and takes over its index, which avoids shifting the rest:
    // removing B from [A, B, C] leaves [A, C], with C now at 1.
    if (i >= 0 && i < static_cast<int>(_bodies.size()) && _bodies[static_cast<size_t>(i)] == &rb) {
        _bodies[static_cast<size_t>(i)] = _bodies.back();
        _bodies[static_cast<size_t>(i)]->_index = i;
        _bodies.pop_back();
    }
    rb._index = -1;
}

// Registers the collider without building shapes. A body enabled before the next sync is then
// found by a single attach.
void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c._index >= 0) return;
    FreshWhenEmpty();
    c._index = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._watch = {&c, kWatchCollider, nullptr};
    c.gameObject().AddTransformWatcher(c._watch);
    // The first shape's room, as in AddBody: a collider first attached in play
    // (the dummy ball, enabled on the first landing) then builds into it.
    KeepListRoom();
    if (c._fixtures.capacity() == 0) c._fixtures.reserve(1);
    MarkPending(c);
}

// Order matters: fixtures go first, so that live contacts report their exits; then leftover pairs
// are settled; then the links and the collider's own static body go.
void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (c._index < 0) return;
    if (c._pending) {
        EraseValue(_pending, &c);
        c._pending = false;
    }
    // False means a real departure: contacts that end here queue their exit events at once instead
    // of lingering.
    DestroyFixtures(c, false);
    // Catches pairs with no live contact left to end, such as those lingering from a rebuild
    // earlier in this step. Without it they would lose their exit event.
    SettlePairs(c);
    if (c._attached) {
        EraseValue(c._attached->_colliders, &c);
        c._attached = nullptr;
    }
    if (c._ownBody) {
        _b2->DestroyBody(c._ownBody);
        c._ownBody = nullptr;
    }
    if (c._kinDirty) {
        EraseValue(_kinDirtyColliders, &c);
        c._kinDirty = false;
    }
    if (c._syncMark) {
        EraseValue(_syncColliders, &c);
        c._syncMark = false;
    }
    if (!c._dying) c.gameObject().RemoveTransformWatcher(c._watch);
    c._effector = nullptr;
    int i = c._index;
    // Same gap filling as in RemoveBody: the last collider moves into the slot and its index is
    // corrected.
    _colliders[static_cast<size_t>(i)] = _colliders.back();
    _colliders[static_cast<size_t>(i)]->_index = i;
    _colliders.pop_back();
    c._index = -1;
}

// Ignored pairs are kept by id and so outlast the collider's registration; this drops them.
// erase_if keeps the order, which the binary searches rely on. A partner's count is left as it is:
// a count that is too high costs ShouldCollide just a search.
void PhysicsWorld::ForgetCollider(Collider2D& c) {
    if (c._ignoreCount == 0) return;
    uint64_t id = c.InstanceId();
    std::erase_if(_ignored, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
    c._ignoreCount = 0;
}

void PhysicsWorld::AddEffector(PointEffector2D& e) {
    // The search keeps a second registration from listing the effector twice.
    if (std::find(_effectors.begin(), _effectors.end(), &e) == _effectors.end()) _effectors.push_back(&e);
    // Caches the effector on the colliders of its object, so the step need not look up components
    // for each pair. BuildFixtures refreshes the same link for colliders built later.
    for (Collider2D* c : e.gameObject().GetComponents<Collider2D>())
        if (c->_phys == this) c->_effector = &e;
}

void PhysicsWorld::RemoveEffector(PointEffector2D& e) {
    EraseValue(_effectors, &e);
    // Only links to this effector are cleared; a collider already tied to another one keeps it.
    for (auto& comp : e.gameObject().Components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->_effector == &e) c->_effector = nullptr;
}

// ---------------------------------------------------------------- shapes

void PhysicsWorld::MarkPending(Collider2D& c) {
    // The flag mirrors membership of the list, so a collider marked several times before a sync is
    // attached once.
    if (c._pending) return;
    c._pending = true;
    _pending.push_back(&c);
}

void PhysicsWorld::ResolvePending() {
    while (!_pending.empty()) {
        // Attach may mark more: work through a kept buffer swapped with the list.
        _pendingWork.swap(_pending);
        for (Collider2D* c : _pendingWork) {
            // RemoveCollider lowers this flag too, so an entry in the work buffer whose flag is
            // down is passed over.
            if (!c->_pending) continue;
            c->_pending = false;
            if (c->IsAlive() && c->_index >= 0 && c->IsActiveAndEnabled()) Attach(*c);
        }
        _pendingWork.clear();
    }
}

// Ties the collider to the nearest live body on its object or above it, or to a static body of its
// own when there is none, and builds its fixtures there.
void PhysicsWorld::Attach(Collider2D& c) {
    const GameObject& go = c.gameObject();
    Rigidbody2D* rb = nullptr;
    for (const GameObject* g = &go; g && !rb; g = g->Parent())
        for (auto& comp : g->Components())
            if (auto* r = dynamic_cast<Rigidbody2D*>(comp.get()); r && r->IsAlive() && r->_body) {
                // An ancestor's Rigidbody2D counts only while it has a Box2D body; a disabled or
                // refused one is walked past.
                rb = r;
                break;
            }
    // Must come before _attached changes, as it takes the mass off the old body. Pairs are kept,
    // since the shapes may touch the same things from the new body.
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
        if (!InWorld(p) || !InWorld(a)) {
            // The flag is shared with the shape messages in BuildFixtures, so a collider that
            // keeps failing does not fill the log.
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
            def.userData.pointer = TagStatic(&c);
            c._ownBody = _b2->CreateBody(&def);
        } else {
            // A static body that already exists is moved rather than replaced; its fixtures were
            // destroyed above and are built anew below.
            c._ownBody->SetTransform(B(p), a);
        }
    }
    BuildFixtures(c);
    // The walk stops below the body's object, or goes to the root for a static collider.
    // SyncCollider must walk the same stretch, or the stamps could not be compared.
    Stamps s = Walk(&go, rb ? &rb->gameObject() : nullptr);
    c._poseStamp = s.pose;
    c._treeStamp = s.tree;
}

// Makes the fixtures on the body chosen by Attach. The collider's old fixtures must be gone by
// then, as new ones are added to its list.
void PhysicsWorld::BuildFixtures(Collider2D& c) {
    b2Body* body = c._attached ? c._attached->_body : c._ownBody;
    if (!body) return;
    GameObject& go = c.gameObject();
    const GameObject& bodyGo = c._attached ? c._attached->gameObject() : go;
    // Box2D bodies have no scale, so scale is baked into the shape. With an unrotated body at (10,
    // 0) and a child at (12, 0) of scale 2, the child's point (1, 0) is (14, 0) in the world and
    // (4, 0) on the body.
    Affine2 toBody = PoseInverse(bodyGo) * go.LocalToWorld();
    UpdateLayer(c);
    // Kept for ApplyEffector, which measures a field's force from this point.
    c._centerInBody = toBody.Apply(c._offset);
    c._scale = go.LossyScale();
    Sink sink(c, body);
    c.BuildShapes(sink, toBody);
    if (sink.refused && !c._warnedEmpty) {
        Log::Error(std::string(c.KindName()) + " on " + go.name + ": shape refused, " + sink.refused);
        c._warnedEmpty = true;
    }
    // Pieces were asked for and none survived. If a refusal was logged just above, the flag is
    // already set and this second message stays out.
    if (sink.requested > 0 && c._fixtures.empty() && !c._warnedEmpty) {
        Log::Warning(std::string(c.KindName()) + " on " + go.name + " has an empty shape; it collides with nothing");
        c._warnedEmpty = true;
    }
    PointEffector2D* e = go.GetComponent<PointEffector2D>();
    // An effector that is not registered with this world is not linked, so it exerts no force
    // through this collider.
    c._effector = e && e->_phys == this ? e : nullptr;
    if (c._attached) {
        // Fixtures carry no density, so the body's mass has to be worked out again after each
        // change of shapes.
        c._attached->ApplyMass();
        MarkKinDirty(*c._attached);
        // Box2D does not update contacts between bodies that are both asleep, so a new shape on a
        // sleeping body could go unnoticed.
        if (!body->IsAwake() && body->GetType() != b2_staticBody) body->SetAwake(true);
        Activate(*c._attached);
    } else {
        MarkKinDirty(c);
    }
}

// `keepPairs` tells a rebuild from a departure. True leaves ended pairs lingering until the step's
// end; false reports their exits right away.
void PhysicsWorld::DestroyFixtures(Collider2D& c, bool keepPairs) {
    if (c._fixtures.empty()) return;
    // PairEnd reads _keepPairs when Box2D calls back from DestroyFixture, so it must be set around
    // the loop. The old value is put back because calls can nest.
    bool before = _keepPairs;
    _keepPairs = keepPairs;
    for (b2Fixture* f : c._fixtures) {
        // Before the fixture is freed: the kinematic pairs hold its pointer, and PairEnd needs the
        // collider from its user data.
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
    // A pending collider gets all its fixtures built when it attaches, so rebuilding it here would
    // be wasted work.
    if (c._pending || c._index < 0) return;
    DestroyFixtures(c, true);
    BuildFixtures(c);
}

// Returns whether the layer used for filtering changed, which is what makes a refilter necessary.
bool PhysicsWorld::UpdateLayer(Collider2D& c) {
    const GameObject& go = c.gameObject();
    // Keeps the value exactly as the object has it, so SyncCollider can spot a change by
    // comparison. An object set to layer 40 has 40 here and Default in _layer, which indexes the
    // masks and must stay in range.
    c._rawLayer = go.layer;
    int layer = go.layer;
    if (layer < 0 || layer >= Layers::kCount) {
        if (!c._warnedLayer)
            Log::Error("Physics layer " + std::to_string(layer) + " of " + go.name +
                       " is outside 0..31; it collides as Default");
        c._warnedLayer = true;
        layer = Layers::kDefault;
    }
    bool changed = layer != c._layer;
    c._layer = layer;
    return changed;
}

void PhysicsWorld::Refilter(Collider2D& c) {
    // Box2D asks the filter again for its own contacts at the next step. It does not know the
    // kinematic pairs, so the dirty marks below have those looked at again.
    for (b2Fixture* f : c._fixtures) f->Refilter();
    if (c._attached)
        MarkKinDirty(*c._attached);
    else if (c._ownBody)
        MarkKinDirty(c);
}

void PhysicsWorld::MarkKinDirty(Collider2D& c) {
    // An unregistered collider is not listed: removal takes its pointer off this list, and a later
    // mark would bring it back.
    if (c._kinDirty || c._index < 0) return;
    c._kinDirty = true;
    _kinDirtyColliders.push_back(&c);
}

void PhysicsWorld::MarkKinDirty(Rigidbody2D& rb) {
    if (rb._kinDirty || rb._index < 0) return;
    rb._kinDirty = true;
    _kinDirtyBodies.push_back(&rb);
}

// Puts the body on the list FixedStep reads back after stepping. A body that moves without being
// on it would not have its pose written to its object.
void PhysicsWorld::Activate(Rigidbody2D& rb) {
    if (rb._index < 0 || rb._phys != this) return;
    // The listener hears of each activation, including that of a body already on the list.
    if (rb.activationListener) rb.activationListener->OnBodyActivated(rb);
    if (rb._active) return;
    rb._active = true;
    _active.push_back(&rb);
}

void PhysicsWorld::ActivateOwner(b2Body* b) {
    // Static bodies are not moved by the step, so they need no place on the active list.
    if (b->GetType() == b2_staticBody) return;
    if (Rigidbody2D* rb = BodyOwner(b)) Activate(*rb);
}

void PhysicsWorld::WakeTouching(b2Body* b) {
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    // The contact list still describes the old place, as Box2D refreshes it in its next step. So a
    // body that rested on the one just moved is woken and can fall.
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
        ce->other->SetAwake(true);
        ActivateOwner(ce->other);
    }
}

// Moves the body to a pose that game code gave its object. `stamp` is the pose fingerprint the
// caller has just computed.
void PhysicsWorld::Teleport(Rigidbody2D& rb, uint64_t stamp) {
    const GameObject& go = rb.gameObject();
    Vec2 p = go.Position();
    float a = go.Rotation() * kDeg2Rad;
    if (!InWorld(p) || !InWorld(a)) {
        // The body stays where it was; the object is written back over at the step.
        if (!rb._warnedRefused)
            Log::Error("Rigidbody2D on " + go.name + ": move refused, the new pose lies beyond the world's extent");
        rb._warnedRefused = true;
        // The stamp is accepted even for a refused pose, so the same pose is not tried again on
        // each sync.
        rb._poseStamp = stamp;
        return;
    }
    rb._body->SetTransform(B(p), a);
    WakeTouching(rb._body);
    rb._poseStamp = stamp;
    // Both poses are set to the new place, so the jump does not count as motion within a step.
    rb._prevPos = rb._currPos = p;
    rb._prevAngle = rb._currAngle = a;
    MarkKinDirty(rb);
    Activate(rb);
    Vec2 s = go.LossyScale();
    // Scale is baked into the fixtures, so only a change of scale forces a rebuild; moving or
    // turning needs just the new transform.
    if (!(s == rb._scale)) {
        rb._scale = s;
        std::vector<Collider2D*> cols = rb._colliders;
        for (Collider2D* c : cols) Rebuild(*c);
    }
}

void PhysicsWorld::TeleportOwnBody(Collider2D& c) {
    const GameObject& go = c.gameObject();
    if (!InWorld(go.Position()) || !InWorld(go.Rotation() * kDeg2Rad)) {
        MarkPending(c); // the re-attach refuses it, with its log line
        return;
    }
    c._ownBody->SetTransform(B(go.Position()), go.Rotation() * kDeg2Rad);
    WakeTouching(c._ownBody);
    MarkKinDirty(c);
    // As in Teleport, the fixtures are replaced only when the scale they were built with has
    // changed.
    if (!(go.LossyScale() == c._scale)) Rebuild(c);
}

// Box2D destroys the body's contacts when its type changes. With _keepPairs set, their pairs
// linger and are taken up again if the shapes still touch.
void PhysicsWorld::SetBodyType(Rigidbody2D& rb, RigidbodyType2D type) {
    bool before = _keepPairs;
    _keepPairs = true; // the same shapes touch again at the next step
    for (b2Fixture* f = rb._body->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
    rb._body->SetType(ToB2(type));
    _keepPairs = before;
    // Changing the type makes Box2D sum the mass from the fixtures, which have no density, so the
    // real mass must be set afterwards.
    rb.ApplyMass();
    MarkKinDirty(rb);
    Activate(rb);
    // Erased first and then added only if kinematic, so setting the same type twice does not list
    // the body twice.
    EraseValue(_kinematic, &rb);
    if (type == RigidbodyType2D::Kinematic) _kinematic.push_back(&rb);
}

// Turning simulation on takes the object's current pose, because SyncTransforms passes over bodies
// that are not simulated and the Box2D body may be far behind.
void PhysicsWorld::SetSimulated(Rigidbody2D& rb, bool on) {
    b2Body* b = rb._body;
    if (on) {
        const GameObject& go = rb.gameObject();
        Vec2 p = go.Position();
        float a = go.Rotation() * kDeg2Rad;
        // Set before SetEnabled, which puts the fixtures into the broad phase at the body's
        // current transform.
        b->SetTransform(B(p), a);
        rb._poseStamp = Walk(&go, nullptr).pose;
        rb._prevPos = rb._currPos = p;
        rb._prevAngle = rb._currAngle = a;
        b->SetEnabled(true);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        MarkKinDirty(rb);
    } else {
        // SetEnabled(false) ends Box2D's own contacts, but the kinematic pairs are kept by this
        // class and must be dropped here.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
        b->SetEnabled(false);
        // A move requested but not yet carried out is dropped, so it does not fire when simulation
        // comes back.
        rb._movePos = rb._moveRot = false;
    }
    Activate(rb);
}

// ---------------------------------------------------------------- sync

// A partial pass keeps the order of the full list: Box2D's results depend on
// the order of calls.
// The lists are nearly in order (later arrivals at the end): an insertion sort
// is about linear on them.
template <class T>
void PhysicsWorld::SortByIndex(std::vector<T*>& v) {
    StableInsertionSort(v.begin(), v.end(), [](const T* a, const T* b) { return a->_index < b->_index; });
}

// Lists the colliders and bodies on `go` and below it (only into subtrees that
// hold any): their pose stamps may have changed.
void PhysicsWorld::ListMovedBelow(const GameObject& go) {
    for (const GameObject::TransformWatch* w = go.FirstTransformWatcher(); w; w = w->next)
        if (w->kind == kWatchCollider) {
            auto* c = static_cast<Collider2D*>(w->component);
            // The mark keeps a collider from being listed twice when both it and one of its
            // ancestors moved.
            if (c->_phys == this && c->_index >= 0 && !c->_syncMark) {
                c->_syncMark = true;
                _syncColliders.push_back(c);
            }
        } else if (w->kind == kWatchBody) {
            auto* rb = static_cast<Rigidbody2D*>(w->component);
            if (rb->_phys == this && rb->_index >= 0 && !rb->_syncMark) {
                rb->_syncMark = true;
                _syncBodies.push_back(rb);
            }
        }
    for (const GameObject* child : go.Children())
        if (child->WatchersBelow()) ListMovedBelow(*child);
}

// Uses the two stamps to pick the cheapest update: re-attach if the chain of parents changed,
// rebuild or move if only a pose did, otherwise nothing.
void PhysicsWorld::SyncCollider(Collider2D& c) {
    // A pending collider is about to be attached from scratch, with its layer, pose and stamps
    // read anew.
    if (c._pending) return;
    const GameObject& go = c.gameObject();
    if (go.layer != c._rawLayer && UpdateLayer(c)) Refilter(c);
    if (c._attached) {
            const GameObject* bodyGo = &c._attached->gameObject();
            // A collider on the body's own object cannot move relative to the body. A change of
            // scale there is handled by Teleport.
            if (&go == bodyGo) return;
            Stamps s = Walk(&go, bodyGo);
            // The body was not met on the way up, or the parents changed, so the nearest body may
            // be a different one.
            if (!s.reached || s.tree != c._treeStamp) {
                MarkPending(c);
            } else if (s.pose != c._poseStamp) {
                c._poseStamp = s.pose;
                // The collider moved relative to its body. Fixtures hold their geometry in the
                // body's frame, so they must be made again.
                Rebuild(c);
            }
        } else if (c._ownBody) {
            Stamps s = Walk(&go, nullptr);
            if (s.tree != c._treeStamp) {
                MarkPending(c);
            } else if (s.pose != c._poseStamp) {
                c._poseStamp = s.pose;
                TeleportOwnBody(c);
            }
        }
}

// Only what moved is compared: a stamp changes only through a transform or
// parent change on the way up, and each of those notes its object.
void PhysicsWorld::SyncTransforms() {
    // Attaches new colliders first, so that the comparisons below find their stamps and bodies in
    // place.
    ResolvePending();
    _world.TakeMovedObjects([this](GameObject& go) { ListMovedBelow(go); });
    SortByIndex(_syncColliders);
    SortByIndex(_syncBodies);
    if (LayerIndex::Changes() != _layerChangesSeen) {
        // A layer changed somewhere: every collider looks (rare: a block lighting).
        _layerChangesSeen = LayerIndex::Changes();
        // This pass covers the moved colliders too, as each listed one is also in _colliders.
        for (size_t i = 0; i < _colliders.size(); ++i) SyncCollider(*_colliders[i]);
    } else {
        for (size_t i = 0; i < _syncColliders.size(); ++i) SyncCollider(*_syncColliders[i]);
    }
    for (Collider2D* c : _syncColliders) c->_syncMark = false;
    _syncColliders.clear();
    // Colliders whose parents changed were only marked above. They are attached before the bodies
    // move, so a teleport takes them along.
    ResolvePending();
    for (size_t i = 0; i < _syncBodies.size(); ++i) {
        Rigidbody2D* rb = _syncBodies[i];
        if (!rb->_desc.simulated) continue;
        // FixedStep refreshes the stamp after writing poses back, so motion that came from the
        // simulation matches here. A difference means game code moved the object.
        uint64_t s = Walk(&rb->gameObject(), nullptr).pose;
        if (s != rb->_poseStamp) Teleport(*rb, s);
    }
    for (Rigidbody2D* rb : _syncBodies) rb->_syncMark = false;
    _syncBodies.clear();
}

// ---------------------------------------------------------------- step

void PhysicsWorld::FixedStep(float dt) {
    // The negated test also turns away NaN, along with zero and negative steps; dt is a divisor
    // below.
    if (!(dt > 0)) return;
    // Serves as a time stamp: pairs, kinematic pairs and dragged bodies compare against it to tell
    // whether they were touched in this step.
    ++_step;
    SyncTransforms();

    for (Rigidbody2D* rb : _active) {
        b2Body* b = rb->_body;
        if (!rb->_desc.simulated) {
            rb->_movePos = rb->_moveRot = false;
            rb->_moved = false;
            continue;
        }
        // Taken before the step, so that _moved can be worked out from it afterwards.
        rb->_prevPos = V(b->GetPosition());
        rb->_prevAngle = b->GetAngle();
        if (rb->_movePos) {
            rb->_movePos = false;
            // A requested move becomes the velocity that covers the distance in one step, so the
            // body can collide on the way. A target 0.1 away with dt 0.02 gives a speed of 5. The
            // body's own velocity is put back after the step.
            rb->_savedVel = V(b->GetLinearVelocity());
            rb->_restoreVel = true;
            b->SetLinearVelocity(B((rb->_moveTarget - rb->_prevPos) / dt));
            b->SetAwake(true);
        }
        if (rb->_moveRot) {
            rb->_moveRot = false;
            rb->_savedAngVel = b->GetAngularVelocity();
            rb->_restoreAngVel = true;
            b->SetAngularVelocity((rb->_moveAngle - rb->_prevAngle) / dt);
            b->SetAwake(true);
        }
    }

    // Before the step, because Box2D uses up the gathered forces while stepping.
    ApplyEffectors();
    _b2->Step(dt, kVelocityIterations, kPositionIterations);
    // Bodies woken inside the step may have moved, and must be on the list before the poses are
    // read back.
    ActivateWoken();

    _written.clear();
    // Bodies join the list in order of activation; sorting makes the poses go out in registration
    // order instead.
    SortByIndex(_active);
    for (Rigidbody2D* rb : _active) {
        if (!rb->_desc.simulated) continue;
        b2Body* b = rb->_body;
        if (rb->_restoreVel) {
            rb->_restoreVel = false;
            b->SetLinearVelocity(B(rb->_savedVel));
        }
        if (rb->_restoreAngVel) {
            rb->_restoreAngVel = false;
            b->SetAngularVelocity(rb->_savedAngVel);
        }
        Vec2 p = V(b->GetPosition());
        float a = b->GetAngle();
        rb->_currPos = p;
        rb->_currAngle = a;
        // An exact comparison, without tolerance: even the smallest change is written back.
        rb->_moved = !(p == rb->_prevPos) || a != rb->_prevAngle;
        if (rb->_moved) {
            rb->gameObject().SetPositionAndRotation(p, a * kRad2Deg);
            _written.push_back(rb);
        }
    }
    // After every write: a parent written back changes its children's stamps.
    for (Rigidbody2D* rb : _written) rb->_poseStamp = Walk(&rb->gameObject(), nullptr).pose;
    // Off the list: a body that sleeps and kept still in this step (its previous
    // and current pose agree, nothing is pending), or one out of the simulation.
    std::erase_if(_active, [](Rigidbody2D* rb) {
        // A body that fell asleep in this step but still moved stays listed for one more. The next
        // step then sets its previous pose equal to its current one.
        bool off = !rb->_desc.simulated || (!rb->_body->IsAwake() && !rb->_moved);
        if (off) rb->_active = false;
        else if (rb->activationListener) rb->activationListener->OnBodyActivated(*rb); // awake or moved
        return off;
    });

    // The order matters. Detection can revive pairs left over from rebuilds, ResolveLingering
    // reports those not revived, and callbacks come last, when the step no longer walks its lists.
    DetectKinematicContacts();
    ResolveLingering();
    Dispatch();
}

// Box2D wakes bodies in its step: a contact that starts or ends wakes both (the
// listener lists them), and an island wakes through its touching contacts. So
// every body awake now is reached from the listed ones through contacts.
void PhysicsWorld::ActivateWoken() {
    // The list grows while it is walked, so the loop goes by index. If A touches B and B touches
    // C, with A listed, A's pass adds B and B's pass adds C.
    for (size_t i = 0; i < _active.size(); ++i) {
        b2Body* b = _active[i]->_body;
        if (!b || !b->IsEnabled()) continue;
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
            if (ce->other->IsAwake()) ActivateOwner(ce->other);
    }
}

// ---------------------------------------------------------------- force fields

void PhysicsWorld::ApplyEffectors() {
    // With no effector left, bodies dragged in the last step must still get their damping back, so
    // both lists have to be empty.
    if (_effectors.empty() && _draggedBefore.empty()) return;
    _pushed.clear();
    _dragged.clear();
    if (!_effectors.empty())
        for (size_t i = 0; i < _pairs.size(); ++i) {
            PairRec& r = _pairs[i];
            // Fields act through trigger pairs that touch now; a lingering pair has a count of
            // zero.
            if (!r.trigger || r.count <= 0) continue;
            Collider2D* a = r.a.Get();
            Collider2D* b = r.b.Get();
            if (!a || !b) continue;
            // Both colliders may carry an effector, so each gets its turn as the field.
            if (a->_effector) ApplyEffector(*a, *b);
            if (b->_effector) ApplyEffector(*b, *a);
        }
    // Applied once per body, after the drag of all its fields has been added up.
    for (Rigidbody2D* rb : _dragged) rb->ApplyDamping();
    for (Rigidbody2D* rb : _draggedBefore)
        if (rb->_dragStep != _step) {
            // Dragged in the last step but not in this one: the body has left its fields, so the
            // extra drag is taken off.
            rb->_extraLinearDrag = rb->_extraAngularDrag = 0;
            rb->ApplyDamping();
        }
    std::swap(_dragged, _draggedBefore);
}

void PhysicsWorld::ApplyEffector(Collider2D& field, Collider2D& target) {
    if (!field.usedByEffector) return;
    PointEffector2D* e = field._effector;
    Rigidbody2D* rb = target._attached;
    // A field does not push the body it is attached to, and a target without a body cannot be
    // pushed.
    if (!e || !rb || !rb->_body || rb == field._attached) return;
    if (rb->_desc.type != RigidbodyType2D::Dynamic || !rb->_desc.simulated) return;
    // One bit per layer: a target on layer 3 needs the bit with value 8 in the mask.
    if (e->useColliderMask && !(e->colliderMask & (1u << target._layer))) return;
    // A body with several colliders in the same field makes several pairs, but is pushed once per
    // effector in a step.
    for (auto& [pe, pb] : _pushed)
        if (pe == e && pb == rb) return;
    _pushed.emplace_back(e, rb);
    b2Body* fieldBody = field._attached ? field._attached->_body : field._ownBody;
    if (!fieldBody) return;
    b2Vec2 source = b2Mul(fieldBody->GetTransform(), B(field._centerInBody));
    // Points from the field's centre to the target's centre of mass, so a positive force pushes
    // away and a negative one pulls in.
    b2Vec2 d = rb->_body->GetWorldCenter() - source;
    float dist = d.Length();
    float force = e->ForceAt(dist);
    // Dividing by the distance makes d a unit vector: d = (3, 4), distance 5 and force 10 give (6,
    // 8). At almost no distance there is no direction, so no force is applied.
    if (dist > 1e-6f && force != 0.f) rb->_body->ApplyForceToCenter((force / dist) * d, true);
    Activate(*rb);
    // The first field to reach the body in this step clears the old sums and later ones add to
    // them: drags of 0.5 and 1 give 1.5.
    if (rb->_dragStep != _step) {
        rb->_dragStep = _step;
        rb->_extraLinearDrag = rb->_extraAngularDrag = 0;
        _dragged.push_back(rb);
    }
    rb->_extraLinearDrag += std::max(0.f, e->drag);
    rb->_extraAngularDrag += std::max(0.f, e->angularDrag);
}

// ---------------------------------------------------------------- contact bookkeeping

template <class MakeData>
void PhysicsWorld::PairBegin(Collider2D* ca, Collider2D* cb, bool trigger, MakeData&& make) {
    // Enter events are reported per pair of colliders, not per pair of fixtures. `make` fills in
    // the contact data and is called only for a new pair.
    if (!ca || !cb) return;
    PairKey key = KeyOf(*ca, *cb);
    if (size_t at = FindPair(key); at < _pairs.size()) {
        PairRec& r = _pairs[at];
        // Counts the fixture contacts between the two colliders. If two pieces of one touch the
        // same floor the count is 2, and the exit waits until both have let go.
        ++r.count;
        r.lingering = false; // the same pair touches again after a rebuild: no new report
        return;
    }
    // Records and events keep the collider with the smaller id as `a`, whichever order Box2D
    // reported.
    bool swap = ca->InstanceId() > cb->InstanceId();
    PairRec rec;
    rec.key = key;
    rec.a = swap ? cb : ca;
    rec.b = swap ? ca : cb;
    rec.count = 1;
    rec.trigger = trigger;
    rec.enterStep = _step;
    // Set before the push, when the current size is the index the new record will get.
    _pairIndex.Set(key.lo, key.hi, _pairs.size());
    PendingEvent ev{trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, rec.a, rec.b, {}};
    _pairs.push_back(std::move(rec));
    make(ev.data);
    // `make` wrote its vectors in the caller's order, so they are turned round along with the
    // colliders.
    if (swap) {
        ev.data.normal = -ev.data.normal;
        ev.data.relVelocity = -ev.data.relVelocity;
    }
    _events.push_back(std::move(ev));
}

void PhysicsWorld::PairEnd(Collider2D* ca, Collider2D* cb, Vec2 relVelocity) {
    if (!ca || !cb) return;
    size_t index = FindPair(KeyOf(*ca, *cb));
    if (index == _pairs.size()) return;
    PairRec& r = _pairs[index];
    // Other fixtures of the two colliders still touch, so the pair goes on.
    if (--r.count > 0) return;
    r.count = 0;
    // The fixtures were destroyed for a rebuild, so it is not known yet whether the pair is over.
    // The record stays with a count of zero and ResolveLingering decides at the end of the step.
    if (_keepPairs) {
        if (!r.lingering) {
            r.lingering = true;
            _lingering.push_back(r.key);
        }
        return;
    }
    PendingEvent ev{r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, r.a, r.b, {}};
    // The velocity came in the caller's order. It is turned if needed, so that it runs from the
    // smaller id to the larger, like the event.
    ev.data.relVelocity = ca->InstanceId() < cb->InstanceId() ? relVelocity : -relVelocity;
    // Queued before EraseRec, which overwrites the record that `r` refers to.
    _events.push_back(std::move(ev));
    EraseRec(index);
}

// Returns _pairs.size() when there is no record, so callers compare the result with the size.
size_t PhysicsWorld::FindPair(const PairKey& key) const {
    size_t i = _pairIndex.Find(key.lo, key.hi);
    return i == PhysicsDetail::PairIndex::npos ? _pairs.size() : i;
}

// Moves the last record into the gap and corrects its index entry. References to either record,
// and the last one's old index, no longer hold afterwards.
void PhysicsWorld::EraseRec(size_t index) {
    _pairIndex.Erase(_pairs[index].key.lo, _pairs[index].key.hi);
    if (index + 1 != _pairs.size()) {
        _pairs[index] = std::move(_pairs.back());
        _pairIndex.Set(_pairs[index].key.lo, _pairs[index].key.hi, index);
    }
    _pairs.pop_back();
}

// Same gap filling as EraseRec, but keyed by the two fixtures.
void PhysicsWorld::EraseKinPair(size_t index) {
    _kinIndex.Erase(KinKey(_kinPairs[index].fa), KinKey(_kinPairs[index].fb));
    if (index + 1 != _kinPairs.size()) {
        _kinPairs[index] = _kinPairs.back();
        _kinIndex.Set(KinKey(_kinPairs[index].fa), KinKey(_kinPairs[index].fb), index);
    }
    _kinPairs.pop_back();
}

// Ends the pairs this collider still has and queues their exits, with no contact points and no
// velocity.
void PhysicsWorld::SettlePairs(Collider2D& c) {
    uint64_t id = c.InstanceId();
    // Runs backwards because EraseRec moves the last record into the gap, and that record has
    // already been looked at.
    for (size_t i = _pairs.size(); i-- > 0;) {
        PairRec& r = _pairs[i];
        if (r.key.lo != id && r.key.hi != id) continue;
        _events.push_back({r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, r.a, r.b, {}});
        EraseRec(i);
    }
}

void PhysicsWorld::ResolveLingering() {
    if (_lingering.empty()) return;
    for (const PairKey& key : _lingering) {
        size_t at = FindPair(key);
        // The pair may have been settled since it was listed, for example because one of its
        // colliders was removed.
        if (at == _pairs.size()) continue;
        PairRec& r = _pairs[at];
        // The pair touched again after the rebuild, so it goes on and nothing is reported.
        if (!r.lingering || r.count > 0) continue;
        _events.push_back({r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, r.a, r.b, {}});
        EraseRec(at);
    }
    _lingering.clear();
}

bool PhysicsWorld::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
    // One lookup is enough, as IgnoreLayerCollision changes both layers' masks together.
    if (!((_layerMasks[a._layer] >> b._layer) & 1u)) return false;
    // The counts spare the search when either collider has no ignored partner. The binary search
    // needs _ignored sorted, which IgnoreCollision sees to.
    if (a._ignoreCount > 0 && b._ignoreCount > 0 && std::binary_search(_ignored.begin(), _ignored.end(), KeyOf(a, b))) return false;
    return true;
}

// ---------------------------------------------------------------- full kinematic contacts

void PhysicsWorld::ForgetKinematicPairs(b2Fixture* f) {
    for (size_t i = _kinPairs.size(); i-- > 0;) {
        // A copy, because EraseKinPair overwrites this slot and both fixtures are still needed for
        // PairEnd.
        KinPair kp = _kinPairs[i];
        if (kp.fa != f && kp.fb != f) continue;
        EraseKinPair(i);
        PairEnd(ColliderOf(kp.fa), ColliderOf(kp.fb), {});
    }
}

bool PhysicsWorld::BodyMoved(b2Body* b) {
    if (Rigidbody2D* rb = BodyOwner(b)) return rb->_moved || rb->_kinDirty;
    if (Collider2D* c = StaticOwner(b)) return c->_kinDirty;
    // A body without a known owner counts as moved, so its pairs are measured again.
    return true;
}

// Finds contacts between bodies that Box2D does not pair: kinematic with kinematic, and kinematic
// with static. Pairs still touching are stamped with the step number, and those left without the
// stamp have ended.
void PhysicsWorld::DetectKinematicContacts() {
    bool any = false;
    for (Rigidbody2D* rb : _kinematic)
        if (rb->useFullKinematicContacts && rb->_desc.simulated) {
            any = true;
            break;
        }
    if (any) {
        // A pair whose bodies both kept still cannot have changed.
        for (KinPair& kp : _kinPairs)
            if (!BodyMoved(kp.fa->GetBody()) && !BodyMoved(kp.fb->GetBody())) kp.seen = _step;
        auto query = [this](b2Fixture* f, bool needFlagged) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
            // Grown by the skin, since shapes that far apart still count as touching and would
            // otherwise be missed.
            box.lowerBound -= b2Vec2(kContactSkin, kContactSkin);
            box.upperBound += b2Vec2(kContactSkin, kContactSkin);
            KinematicQuery q(*this, f, needFlagged);
            _b2->QueryAABB(&q, box);
        };
        // Moved bodies are on the step's list, rebuilt or teleported ones on the
        // dirty list; in body order, as a pass over every body would find them.
        _kinQuery.clear();
        for (Rigidbody2D* rb : _active)
            if (rb->_moved) _kinQuery.push_back(rb);
        // Bodies already taken from the active list are passed over, so none is queried twice.
        for (Rigidbody2D* rb : _kinDirtyBodies)
            if (!rb->_moved || !rb->_active) _kinQuery.push_back(rb);
        SortByIndex(_kinQuery);
        for (Rigidbody2D* rb : _kinQuery) {
            // Contacts of dynamic bodies are Box2D's own work and reach the table through the
            // listener.
            if (!rb->_desc.simulated || rb->_desc.type == RigidbodyType2D::Dynamic) continue;
            if (!rb->_moved && !rb->_kinDirty) continue;
            // At least one side must have useFullKinematicContacts. A body without it asks only
            // for partners that have it.
            bool flagged = rb->useFullKinematicContacts && rb->_desc.type == RigidbodyType2D::Kinematic;
            for (b2Fixture* f = rb->_body->GetFixtureList(); f; f = f->GetNext()) query(f, !flagged);
        }
        // A static collider that was moved or rebuilt searches from its own side, as a flagged
        // body at rest would not look for it.
        for (Collider2D* c : _kinDirtyColliders)
            if (c->_ownBody)
                for (b2Fixture* f : c->_fixtures) query(f, true);
    }
    for (size_t i = _kinPairs.size(); i-- > 0;) {
        // With no flagged body left, no pair may go on, so even a stamped one is ended.
        if (any && _kinPairs[i].seen == _step) continue;
        KinPair kp = _kinPairs[i];
        EraseKinPair(i);
        PairEnd(ColliderOf(kp.fa), ColliderOf(kp.fb),
                V(kp.fb->GetBody()->GetLinearVelocity() - kp.fa->GetBody()->GetLinearVelocity()));
    }
    // Cleared at the end because BodyMoved and the queries above read these flags.
    for (Rigidbody2D* rb : _kinDirtyBodies) rb->_kinDirty = false;
    _kinDirtyBodies.clear();
    for (Collider2D* c : _kinDirtyColliders) c->_kinDirty = false;
    _kinDirtyColliders.clear();
}

void PhysicsWorld::KinematicCandidate(b2Fixture* fa, b2Fixture* fb, bool needFlaggedPartner) {
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    // Leaves out pieces of the same body, dynamic partners, which Box2D handles, and bodies out of
    // the simulation.
    if (ba == bb || bb->GetType() == b2_dynamicBody || !bb->IsEnabled()) return;
    if (needFlaggedPartner && !IsFlaggedKinematic(bb)) return;
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ShouldCollide(*ca, *cb)) return;
    // Order by instance id, not by address, so that runs repeat exactly.
    if (cb->InstanceId() < ca->InstanceId()) {
        std::swap(fa, fb);
        std::swap(ba, bb);
        std::swap(ca, cb);
    }
    size_t knownAt = _kinIndex.Find(KinKey(fa), KinKey(fb));
    KinPair* known = knownAt == PhysicsDetail::PairIndex::npos ? nullptr : &_kinPairs[knownAt];
    // Two moving bodies find each other from both sides; the second meeting ends here, before the
    // distance is measured.
    if (known && known->seen == _step) return;

    bool trigger = fa->IsSensor() || fb->IsSensor();
    b2DistanceInput in;
    in.proxyA.Set(fa->GetShape(), 0);
    in.proxyB.Set(fb->GetShape(), 0);
    in.transformA = ba->GetTransform();
    in.transformB = bb->GetTransform();
    // With radii included, the distance runs from surface to surface and not between the shapes'
    // cores.
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    // A trigger has to overlap, by the same tolerance as b2TestOverlap, while solid shapes already
    // touch when within the skin.
    bool touching = trigger ? out.distance < 10.f * b2_epsilon : out.distance <= kContactSkin;
    if (!touching) return;
    if (known) {
        // Still touching: the new stamp keeps the pair alive and no second enter is queued.
        known->seen = _step;
        return;
    }
    _kinIndex.Set(KinKey(fa), KinKey(fb), _kinPairs.size());
    _kinPairs.push_back({fa, fb, _step});
    // Shares the pair table with Box2D's contacts, so two colliders report one enter however their
    // contacts were found.
    PairBegin(ca, cb, trigger, [&](ContactData& d) {
        if (!trigger) Manifold(fa, fb, out, d.points, d.separations, d.count, d.normal);
        d.relVelocity = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    });
}

// ---------------------------------------------------------------- delivery

template <class F>
void PhysicsWorld::DeliverTo(Collider2D& c, F&& f) {
    // _receivers serves as a stack. A delivery started from inside a callback adds above `base`
    // and cuts back to its own start, so the outer list stays whole.
    size_t base = _receivers.size();
    GameObject& go = c.gameObject();
    // The components are listed before any is called, so a callback that adds or removes
    // components does not disturb the loop.
    for (auto& comp : go.Components()) _receivers.push_back(comp.get());
    // The attached body's object hears of the contact too, unless it is the collider's own object,
    // which is already listed.
    if (Rigidbody2D* rb = c._attached; rb && &rb->gameObject() != &go)
        for (auto& comp : rb->gameObject().Components()) _receivers.push_back(comp.get());
    for (size_t i = base; i < _receivers.size(); ++i) {
        Component* comp = _receivers[i];
        // Checked right before each call, because an earlier receiver may have disabled or
        // destroyed this one.
        if (comp->IsAlive() && comp->Enabled()) f(*comp);
    }
    _receivers.resize(base);
}

namespace {
Collision2D MakeCollision(Collider2D& self, Collider2D& other, const Vec2* points, const float* seps, int count,
                          Vec2 normal, Vec2 relVelocity) {
    Collision2D col;
    // From the receiver's point of view, `collider` is the one it hit and `otherCollider` is its
    // own.
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.AttachedRigidbody();
    col.otherRigidbody = self.AttachedRigidbody();
    col.gameObject = &other.gameObject();
    col.contactCount = count;
    for (int i = 0; i < count; ++i) col.contacts[static_cast<size_t>(i)] = {points[i], normal, seps[i]};
    col.relativeVelocity = relVelocity;
    return col;
}
} // namespace

void PhysicsWorld::Deliver(const PendingEvent& ev) {
    Collider2D* a = ev.a.Get();
    Collider2D* b = ev.b.Get();
    // A collider that no longer exists gives null, and its event is dropped.
    if (!a || !b) return;
    const ContactData& d = ev.data;
    switch (ev.kind) {
    case EventKind::CollisionEnter:
    case EventKind::CollisionExit: {
        bool enter = ev.kind == EventKind::CollisionEnter;
        // Normals point from the other collider towards the receiver.
        Collision2D forA = MakeCollision(*a, *b, d.points, d.separations, d.count, -d.normal, d.relVelocity);
        DeliverTo(*a, [&](Component& c) { enter ? c.OnCollisionEnter2D(forA) : c.OnCollisionExit2D(forA); });
        // The first side's callbacks may have destroyed either collider, in which case the second
        // side is not told.
        if (!a->IsAlive() || !b->IsAlive()) return;
        // Both vectors have the opposite sign to forA's, so each side gets the normal towards
        // itself and the other's velocity relative to its own.
        Collision2D forB = MakeCollision(*b, *a, d.points, d.separations, d.count, d.normal, -d.relVelocity);
        DeliverTo(*b, [&](Component& c) { enter ? c.OnCollisionEnter2D(forB) : c.OnCollisionExit2D(forB); });
        break;
    }
    case EventKind::TriggerEnter:
    case EventKind::TriggerExit: {
        bool enter = ev.kind == EventKind::TriggerEnter;
        DeliverTo(*a, [&](Component& c) { enter ? c.OnTriggerEnter2D(*b) : c.OnTriggerExit2D(*b); });
        if (!a->IsAlive() || !b->IsAlive()) return;
        DeliverTo(*b, [&](Component& c) { enter ? c.OnTriggerEnter2D(*a) : c.OnTriggerExit2D(*a); });
        break;
    }
    }
}

void PhysicsWorld::Dispatch() {
    auto drain = [this] {
        // Callbacks may add events (an object destroyed ends its contacts): they
        // are delivered in the same pass.
        for (size_t i = 0; i < _events.size(); ++i) {
            // Moved out first: a callback may add to _events, and growing the vector would leave a
            // reference into it dangling.
            PendingEvent ev = std::move(_events[i]);
            Deliver(ev);
        }
        _events.clear();
    };
    drain();
    _stays.clear();
    // Listed before any call, since callbacks may change _pairs. A pair that began in this step
    // got its enter just now, and its stay calls start with the next step.
    for (const PairRec& r : _pairs)
        if (r.trigger && r.count > 0 && r.enterStep != _step)
            if (Collider2D *a = r.a.Get(), *b = r.b.Get(); a && b) _stays.emplace_back(a, b);
    for (const auto& stay : _stays) {
        Collider2D* a = stay.first;
        Collider2D* b = stay.second;
        // A callback for an earlier pair may have destroyed one of these two.
        if (!a->IsAlive() || !b->IsAlive()) continue;
        DeliverTo(*a, [b](Component& c) { c.OnTriggerStay2D(*b); });
        if (!a->IsAlive() || !b->IsAlive()) continue;
        DeliverTo(*b, [a](Component& c) { c.OnTriggerStay2D(*a); });
    }
    // Delivers what the stay callbacks queued, such as exits from removed colliders, in this step
    // and not the next.
    drain();
}

// ---------------------------------------------------------------- filters

void PhysicsWorld::IgnoreLayerCollision(int la, int lb, bool ignore) {
    if (la < 0 || la >= Layers::kCount || lb < 0 || lb >= Layers::kCount) {
        Log::Error("IgnoreLayerCollision: layers must be within 0..31, not " + std::to_string(la) + " and " +
                   std::to_string(lb));
        return;
    }
    if (ignore) {
        // Both masks change, so the table stays symmetric: for layers 2 and 5, bit 5 of mask 2 and
        // bit 2 of mask 5.
        _layerMasks[la] &= ~(1u << lb);
        _layerMasks[lb] &= ~(1u << la);
    } else {
        _layerMasks[la] |= 1u << lb;
        _layerMasks[lb] |= 1u << la;
    }
    // Contacts that exist already would otherwise go on under the old rule, so colliders on either
    // layer are filtered again.
    for (Collider2D* c : _colliders)
        if (c->_layer == la || c->_layer == lb) Refilter(*c);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int la, int lb) const {
    if (la < 0 || la >= Layers::kCount || lb < 0 || lb >= Layers::kCount) return false;
    return !((_layerMasks[la] >> lb) & 1u);
}

void PhysicsWorld::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    if (&a == &b) return;
    PairKey key = KeyOf(a, b);
    if (ignore) {
        // lower_bound gives the place that keeps the list sorted, as the binary searches need.
        auto at = std::lower_bound(_ignored.begin(), _ignored.end(), key);
        // Ignoring a pair twice has no effect, so the counts match the keys and one call with
        // false undoes it.
        if (at != _ignored.end() && *at == key) return;
        _ignored.insert(at, key);
        ++a._ignoreCount;
        ++b._ignoreCount;
    } else {
        auto at = std::lower_bound(_ignored.begin(), _ignored.end(), key);
        if (at == _ignored.end() || *at != key) return;
        _ignored.erase(at);
        a._ignoreCount = std::max(0, a._ignoreCount - 1);
        b._ignoreCount = std::max(0, b._ignoreCount - 1);
    }
    Refilter(a);
    Refilter(b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
    return std::binary_search(_ignored.begin(), _ignored.end(), KeyOf(a, b));
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) const {
    size_t at = FindPair(KeyOf(a, b));
    // A lingering pair has a record but a count of zero, and does not count as touching.
    return at < _pairs.size() && _pairs[at].count > 0;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::QueryAccepts(const Collider2D& c, const b2Fixture& f, uint32_t mask) const {
    // Shared by the overlap queries and the raycast: the layer must be in the mask, triggers pass
    // only if queriesHitTriggers is set, and the collider must be alive.
    if (!((mask >> c._layer) & 1u)) return false;
    if (!queriesHitTriggers && f.IsSensor()) return false;
    return c.IsAlive();
}

namespace {
template <class F>
struct LambdaQuery final : b2QueryCallback {
    // Lets a lambda act as Box2D's query callback. Its return value is passed straight through:
    // true goes on, false ends the query.
    explicit LambdaQuery(F f) : fn(std::move(f)) {}
    F fn;
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
};
template <class F>
void Query(b2World& w, const b2AABB& box, F f) {
    LambdaQuery<F> q(std::move(f));
    w.QueryAABB(&q, box);
}
} // namespace

int PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>& out) {
    // Brings in transforms changed since the last step, so the answer fits where the objects are
    // now.
    SyncTransforms();
    // The negated test turns away NaN as well as negative radii. A radius of zero is accepted.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) return 0;
    // Hits are added after whatever `out` already holds. Only the new part is searched for
    // duplicates and counted in the result.
    size_t start = out.size();
    b2CircleShape circle;
    circle.m_p = B(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = B(center - Vec2{radius, radius});
    box.upperBound = B(center + Vec2{radius, radius});
    Query(*_b2, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!QueryAccepts(*c, *f, mask)) return true;
        // A collider made of several fixtures can be reported more than once, but is listed once.
        if (std::find(out.begin() + static_cast<long>(start), out.end(), c) != out.end()) return true;
        // The query compares broad-phase boxes, so the exact shapes are tested here.
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) out.push_back(c);
        return true;
    });
    return static_cast<int>(out.size() - start);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t mask) {
    SyncTransforms();
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y))
        return nullptr;
    b2CircleShape circle;
    circle.m_p = B(center);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    box.lowerBound = B(center - Vec2{radius, radius});
    box.upperBound = B(center + Vec2{radius, radius});
    Collider2D* found = nullptr;
    Query(*_b2, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!QueryAccepts(*c, *f, mask)) return true;
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) return true;
        found = c;
        // Stops at the first hit. That is the first in the order of Box2D's tree, not the nearest.
        return false;
    });
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask) {
    SyncTransforms();
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    b2AABB box;
    // A box with a little width around the point finds the candidates, and TestPoint then decides.
    // Edge shapes contain no point in Box2D, so they are not found this way.
    box.lowerBound = B(point) - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = B(point) + b2Vec2(b2_epsilon, b2_epsilon);
    Collider2D* found = nullptr;
    Query(*_b2, box, [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!QueryAccepts(*c, *f, mask) || !f->TestPoint(B(point))) return true;
        found = c;
        return false;
    });
    return found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    RaycastHit2D hit;
    float len = direction.Length();
    // Without a usable direction, a positive distance or an origin inside the world, the result is
    // an empty hit.
    if (!(len > 1e-9f) || !(distance > 0) || !InWorld(origin) || !std::isfinite(len)) return hit;
    Vec2 dir = direction / len;
    // An infinite distance is allowed and is cut to the longest ray used here.
    float dist = std::min(distance, kMaxRayDistance);
    if (queriesStartInColliders) {
        // A ray that starts inside a collider hits it at once, at the origin, with the normal
        // facing back along the ray. OverlapPoint has synced by then, so only the other branch has
        // to.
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
            // -1 tells Box2D to carry on as if this fixture were not there.
            if (!world.QueryAccepts(*ColliderOf(f), *f, mask)) return -1.f;
            best = f;
            point = p;
            normal = n;
            fraction = fr;
            // Returning the fraction shortens the ray to this hit. Box2D reports hits in no fixed
            // order, but later ones can only be nearer, so the last one kept is the closest.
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
    // The direction has unit length, so the fraction turns straight into world units: 0.25 of a
    // ray of 8 is 2.
    hit.distance = cb.fraction * dist;
    return hit;
}

} // namespace Lumora::Engine
