// Contacts: pairs begun and ended, the full kinematic contacts Box2D does not
// make, delivery of the callbacks after the step, and the collision filters.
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

namespace {

// A body without a Rigidbody2D behind it, such as a collider's own static body, is never flagged.
bool IsFlaggedKinematic(b2Body* b) {
    if (b->GetType() != b2_kinematicBody) return false;
    Rigidbody2D* rb = BodyOwner(b);
    return rb && rb->useFullKinematicContacts;
}

// Contact points of two shapes that the solver does not pair (kinematic or
// static on both sides), in the order a -> b.
void Manifold(b2Fixture* fa, b2Fixture* fb, const b2DistanceOutput& dist, Vec2 points[2], float seps[2], int& count,
              Vec2& normal) {
    const b2Shape* sa = fa->GetShape();
    const b2Shape* sb = fb->GetShape();
    const b2Transform& xa = fa->GetBody()->GetTransform();
    const b2Transform& xb = fb->GetBody()->GetTransform();
    b2Manifold m;
    // Stays 0 when no routine below fits, as for two edges; such a pair takes the closest-points
    // path at the end.
    m.pointCount = 0;
    // Box2D's mixed routines want the polygon or edge before the circle, and the edge before the
    // polygon. A pair that comes the other way round is collided swapped, and flip records that
    // its result runs b -> a.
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
        if (flip)
            wm.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
        else
            wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
        count = m.pointCount;
        for (int i = 0; i < count; ++i) {
            points[i] = V(wm.points[i]);
            seps[i] = wm.separations[i];
        }
        // Initialize gives a normal from its first shape to its second, so a swapped pair is
        // negated to keep the promised a -> b direction.
        normal = flip ? -V(wm.normal) : V(wm.normal);
        return;
    }
    // Apart, but within the skin: one point between the closest points.
    count = 1;
    points[0] = (V(dist.pointA) + V(dist.pointB)) * 0.5f;
    seps[0] = dist.distance;
    Vec2 n = V(dist.pointB) - V(dist.pointA);
    // Touching shapes have coinciding closest points, which give no direction; the line between
    // the centres of mass stands in.
    if (n.Length() < 1e-6f) n = V(fb->GetBody()->GetWorldCenter()) - V(fa->GetBody()->GetWorldCenter());
    normal = n.Normalized();
}

} // namespace

// Passes the fixtures found by a box query on to KinematicCandidate, which does the exact test.
// Returning true keeps the query going after each one.
struct PhysicsWorld::KinematicQuery final : b2QueryCallback {
    KinematicQuery(PhysicsWorld& w, b2Fixture* f, bool need) : world(w), self(f), needFlagged(need) {}
    PhysicsWorld& world;
    b2Fixture* self;
    bool needFlagged;
    bool ReportFixture(b2Fixture* other) override {
        world.KinematicCandidate(self, other, needFlagged);
        return true;
    }
};

// ---------------------------------------------------------------- contact bookkeeping

void PhysicsWorld::PairEnd(Collider2D* ca, Collider2D* cb, Vec2 relVelocity) {
    if (!ca || !cb) return;
    size_t index = FindPair(KeyOf(*ca, *cb));
    // FindPair answers _pairs.size() for an unknown pair. That is normal here: SettlePairs may
    // already have reported the exit and dropped the record.
    if (index == _pairs.size()) return;
    PairRec& r = _pairs[index];
    // The count covers the open touches between the two colliders, which can have several shapes
    // each. Going from 3 to 2 reports nothing; the last end goes on to the exit.
    if (--r.count > 0) return;
    r.count = 0;
    // While pairs are being kept, a count of 0 is not yet an exit: the pair is noted for
    // ResolveLingering and may touch again before that. It is noted by key because EraseRec moves
    // records to other positions, and the flag keeps it from being listed twice.
    if (_keepPairs) {
        if (!r.lingering) {
            r.lingering = true;
            _lingering.push_back(r.key);
        }
        return;
    }
    PendingEvent ev{r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, r.a, r.b, {}};
    // Callers pass the velocity of cb relative to ca in whatever order they hold the two. The
    // event keeps it in instance id order, lower id first, so it is negated when ca has the higher
    // id.
    ev.data.relVelocity = ca->InstanceId() < cb->InstanceId() ? relVelocity : -relVelocity;
    _events.push_back(std::move(ev));
    EraseRec(index);
}

size_t PhysicsWorld::FindPair(const PairKey& key) const {
    size_t i = _pairIndex.Find(key.lo, key.hi);
    return i == PhysicsDetail::PairIndex::npos ? _pairs.size() : i;
}

void PhysicsWorld::EraseRec(size_t index) {
    // Removal fills the gap with the last record: erasing 1 of 5 moves record 4 into position 1
    // and points its index entry there. The erased key must leave the index first, as the move
    // overwrites it. References into _pairs do not survive this call.
    _pairIndex.Erase(_pairs[index].key.lo, _pairs[index].key.hi);
    if (index + 1 != _pairs.size()) {
        _pairs[index] = std::move(_pairs.back());
        _pairIndex.Set(_pairs[index].key.lo, _pairs[index].key.hi, index);
    }
    _pairs.pop_back();
}

void PhysicsWorld::EraseKinPair(size_t index) {
    // Same scheme as EraseRec, but this list holds touching fixture pairs, while _pairs holds one
    // record for two colliders.
    _kinIndex.Erase(KinKey(_kinPairs[index].fa), KinKey(_kinPairs[index].fb));
    if (index + 1 != _kinPairs.size()) {
        _kinPairs[index] = _kinPairs.back();
        _kinIndex.Set(KinKey(_kinPairs[index].fa), KinKey(_kinPairs[index].fb), index);
    }
    _kinPairs.pop_back();
}

void PhysicsWorld::SettlePairs(Collider2D& c) {
    uint64_t id = c.InstanceId();
    // Ends the collider's pairs whatever their count, with no velocity in the exit. Walking from
    // the back matters: the record EraseRec moves into the gap has already been looked at.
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
        if (at == _pairs.size()) continue;
        PairRec& r = _pairs[at];
        // A pair that touched again in the meantime has a count above 0 and keeps its record, so
        // its components see neither an exit nor a second enter from here.
        if (!r.lingering || r.count > 0) continue;
        _events.push_back({r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, r.a, r.b, {}});
        EraseRec(at);
    }
    _lingering.clear();
}

bool PhysicsWorld::ShouldCollide(const Collider2D& a, const Collider2D& b) const {
    // A set bit means the two layers collide. IgnoreLayerCollision changes both directions
    // together, so asking one side is enough.
    if (!((_layerMasks[a._layer] >> b._layer) & 1u)) return false;
    // The counters spare the search for colliders named in no ignored pair; the search itself
    // relies on _ignored staying sorted.
    if (a._ignoreCount > 0 && b._ignoreCount > 0 && std::binary_search(_ignored.begin(), _ignored.end(), KeyOf(a, b))) return false;
    return true;
}

// ---------------------------------------------------------------- full kinematic contacts

void PhysicsWorld::ForgetKinematicPairs(b2Fixture* f) {
    for (size_t i = _kinPairs.size(); i-- > 0;) {
        // A copy, because EraseKinPair overwrites this position before PairEnd needs the fixtures.
        KinPair kp = _kinPairs[i];
        if (kp.fa != f && kp.fb != f) continue;
        EraseKinPair(i);
        PairEnd(ColliderOf(kp.fa), ColliderOf(kp.fb), {});
    }
}

bool PhysicsWorld::BodyMoved(b2Body* b) {
    if (Rigidbody2D* rb = BodyOwner(b)) return rb->_moved || rb->_kinDirty;
    if (Collider2D* c = StaticOwner(b)) return c->_kinDirty;
    // A body with neither kind of owner counts as moved, so its pairs are tested again rather than
    // assumed unchanged.
    return true;
}

void PhysicsWorld::DetectKinematicContacts() {
    // Works by mark and sweep: a pair that still touches gets seen = _step, either because both
    // bodies kept still or because a query below finds it again, and pairs left unmarked are
    // ended. Without a simulated body that wants full contacts there are no queries and the sweep
    // ends every pair.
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
        // The box is widened by the skin so that shapes slightly apart, which still count as
        // touching, are found. needFlagged limits the partners to flagged kinematic bodies, for a
        // fixture whose own body is not flagged.
        auto query = [this](b2Fixture* f, bool needFlagged) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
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
        // A dirty body that also moved and is active was taken by the loop above; adding it again
        // would query it twice.
        for (Rigidbody2D* rb : _kinDirtyBodies)
            if (!rb->_moved || !rb->_active) _kinQuery.push_back(rb);
        SortByIndex(_kinQuery);
        for (Rigidbody2D* rb : _kinQuery) {
            if (!rb->_desc.simulated || rb->_desc.type == RigidbodyType2D::Dynamic) continue;
            if (!rb->_moved && !rb->_kinDirty) continue;
            bool flagged = rb->useFullKinematicContacts && rb->_desc.type == RigidbodyType2D::Kinematic;
            for (b2Fixture* f = rb->_body->GetFixtureList(); f; f = f->GetNext()) query(f, !flagged);
        }
        // Colliders on their own static body have no Rigidbody2D in the lists above, and can pair
        // with flagged bodies only.
        for (Collider2D* c : _kinDirtyColliders)
            if (c->_ownBody)
                for (b2Fixture* f : c->_fixtures) query(f, true);
    }
    for (size_t i = _kinPairs.size(); i-- > 0;) {
        if (any && _kinPairs[i].seen == _step) continue;
        KinPair kp = _kinPairs[i];
        EraseKinPair(i);
        PairEnd(ColliderOf(kp.fa), ColliderOf(kp.fb),
                V(kp.fb->GetBody()->GetLinearVelocity() - kp.fa->GetBody()->GetLinearVelocity()));
    }
    // The flags are lowered last because BodyMoved and the queue above read them. Flags and lists
    // are reset together.
    for (Rigidbody2D* rb : _kinDirtyBodies) rb->_kinDirty = false;
    _kinDirtyBodies.clear();
    for (Collider2D* c : _kinDirtyColliders) c->_kinDirty = false;
    _kinDirtyColliders.clear();
}

void PhysicsWorld::KinematicCandidate(b2Fixture* fa, b2Fixture* fb, bool needFlaggedPartner) {
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    // Pairs with a dynamic body are left to Box2D's own contacts; taking them here too would count
    // them twice.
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
    // Looked up after the swap, since the index treats (a, b) and (b, a) as different keys.
    size_t knownAt = _kinIndex.Find(KinKey(fa), KinKey(fb));
    KinPair* known = knownAt == PhysicsDetail::PairIndex::npos ? nullptr : &_kinPairs[knownAt];
    // Two moved bodies can find each other from both sides; the second time, the distance test is
    // skipped.
    if (known && known->seen == _step) return;

    bool trigger = fa->IsSensor() || fb->IsSensor();
    b2DistanceInput in;
    in.proxyA.Set(fa->GetShape(), 0);
    in.proxyB.Set(fb->GetShape(), 0);
    in.transformA = ba->GetTransform();
    in.transformB = bb->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    // Triggers have to really overlap, while solid shapes already count as touching within the
    // skin.
    bool touching = trigger ? out.distance < 10.f * b2_epsilon : out.distance <= kContactSkin;
    if (!touching) return;
    if (known) {
        known->seen = _step;
        return;
    }
    // The position the record is about to get, so this must come before the push_back.
    _kinIndex.Set(KinKey(fa), KinKey(fb), _kinPairs.size());
    _kinPairs.push_back({fa, fb, _step});
    PairBegin(ca, cb, trigger, [&](ContactData& d) {
        // Trigger callbacks receive just the other collider, so no contact points are worked out
        // for them.
        if (!trigger) Manifold(fa, fb, out, d.points, d.separations, d.count, d.normal);
        d.relVelocity = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    });
}

// ---------------------------------------------------------------- delivery

template <class F>
void PhysicsWorld::DeliverTo(Collider2D& c, F&& f) {
    // The receivers are listed before any call, as a callback may change the component lists. The
    // shared vector works as a stack: a delivery started inside a callback appends after this
    // one's entries and shrinks back to its own base.
    size_t base = _receivers.size();
    GameObject& go = c.gameObject();
    for (auto& comp : go.Components()) _receivers.push_back(comp.get());
    // A body on the collider's own object is skipped, or its components would be told twice.
    if (Rigidbody2D* rb = c._attached; rb && &rb->gameObject() != &go)
        for (auto& comp : rb->gameObject().Components()) _receivers.push_back(comp.get());
    // Goes by index because a nested delivery may reallocate the vector.
    for (size_t i = base; i < _receivers.size(); ++i) {
        Component* comp = _receivers[i];
        // Asked right before the call: an earlier receiver may have destroyed or disabled this
        // one.
        if (comp->IsAlive() && comp->Enabled()) f(*comp);
    }
    _receivers.resize(base);
}

namespace {
Collision2D MakeCollision(Collider2D& self, Collider2D& other, const Vec2* points, const float* seps, int count,
                          Vec2 normal, Vec2 relVelocity) {
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.AttachedRigidbody();
    col.otherRigidbody = self.AttachedRigidbody();
    col.gameObject = &other.gameObject();
    col.contactCount = count;
    // The contacts array has two places, so count must not exceed 2; the points share one normal.
    for (int i = 0; i < count; ++i) col.contacts[static_cast<size_t>(i)] = {points[i], normal, seps[i]};
    col.relativeVelocity = relVelocity;
    return col;
}
} // namespace

void PhysicsWorld::Deliver(const PendingEvent& ev) {
    Collider2D* a = ev.a.Get();
    Collider2D* b = ev.b.Get();
    // Either collider may have gone since the event was queued; then neither side is told.
    if (!a || !b) return;
    const ContactData& d = ev.data;
    switch (ev.kind) {
    case EventKind::CollisionEnter:
    case EventKind::CollisionExit: {
        bool enter = ev.kind == EventKind::CollisionEnter;
        // Normals point from the other collider towards the receiver.
        Collision2D forA = MakeCollision(*a, *b, d.points, d.separations, d.count, -d.normal, d.relVelocity);
        DeliverTo(*a, [&](Component& c) { enter ? c.OnCollisionEnter2D(forA) : c.OnCollisionExit2D(forA); });
        if (!a->IsAlive() || !b->IsAlive()) return;
        // Normal and velocity both change sign for b. With a on the left, the normal is (1, 0); if
        // b moves left at 3, a gets normal (-1, 0) and velocity (-3, 0), b gets (1, 0) and (3, 0).
        // Their dot product is 3 for both, positive as they approach.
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
            // Moved out first, because an event added during the callback can reallocate _events
            // and leave a reference dangling.
            PendingEvent ev = std::move(_events[i]);
            Deliver(ev);
        }
        _events.clear();
    };
    // Enters and exits go out before the stays, and the second drain delivers what the stay
    // callbacks cause.
    drain();
    _stays.clear();
    // Collected before any call, since callbacks may change _pairs. A pair that began in this step
    // has had its enter and gets its first stay in a later one.
    for (const PairRec& r : _pairs)
        if (r.trigger && r.count > 0 && r.enterStep != _step)
            if (Collider2D *a = r.a.Get(), *b = r.b.Get(); a && b) _stays.emplace_back(a, b);
    for (const auto& stay : _stays) {
        Collider2D* a = stay.first;
        Collider2D* b = stay.second;
        if (!a->IsAlive() || !b->IsAlive()) continue;
        DeliverTo(*a, [b](Component& c) { c.OnTriggerStay2D(*b); });
        if (!a->IsAlive() || !b->IsAlive()) continue;
        DeliverTo(*b, [a](Component& c) { c.OnTriggerStay2D(*a); });
    }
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
        // Both directions change together: for layers 3 and 5, bit 5 of mask 3 and bit 3 of mask
        // 5.
        _layerMasks[la] &= ~(1u << lb);
        _layerMasks[lb] &= ~(1u << la);
    } else {
        _layerMasks[la] |= 1u << lb;
        _layerMasks[lb] |= 1u << la;
    }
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
        // Inserting at the lower bound keeps the list sorted for the binary searches. A pair
        // already listed returns before the counters rise, so repeated calls do not inflate them.
        auto at = std::lower_bound(_ignored.begin(), _ignored.end(), key);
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
    // A lingering pair still has a record, but with a count of 0 it does not count as touching.
    return at < _pairs.size() && _pairs[at].count > 0;
}

} // namespace Lumora::Engine
