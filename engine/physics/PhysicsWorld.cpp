/*
 * Mirrors game objects that carry bodies and colliders into a Box2D world, steps it, and writes
 * the results back. Registration puts components on flat lists and leaves colliders pending;
 * SyncTransforms resolves those and carries code-made moves into Box2D. FixedStep then works
 * through _active, the bodies that may move, and leaves callbacks to the dispatch at its end. The
 * listener reports touching pairs as Box2D finds them, and force fields read _pairs before the
 * next Box2D step. Flags such as _active, _kinDirty and _syncMark on a component mirror its place
 * on a list, so flag and list must change together.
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

// The return after the switch catches a value outside the enum, which becomes a dynamic body.
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

} // namespace

// ---------------------------------------------------------------- Box2D hooks

struct PhysicsWorld::Listener final : b2ContactListener {
    explicit Listener(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;

    void BeginContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        // A contact that starts or ends wakes both bodies.
        world.ActivateOwner(fa->GetBody());
        world.ActivateOwner(fb->GetBody());
        bool trigger = fa->IsSensor() || fb->IsSensor();
        // The contact data is filled inside a callable, so the manifold is read only if PairBegin
        // calls it. A sensor pair has no contact points in Box2D, so a trigger keeps count 0 and a
        // zero normal and gets only the relative velocity.
        world.PairBegin(ColliderOf(fa), ColliderOf(fb), trigger, [&](ContactData& d) {
            if (!trigger) {
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                d.count = c->GetManifold()->pointCount;
                // A Box2D manifold holds at most two points, which is the size of the arrays in
                // ContactData. The world normal points from fixture A to fixture B, the same order
                // in which the velocities are subtracted below.
                for (int i = 0; i < d.count; ++i) {
                    d.points[i] = V(wm.points[i]);
                    d.separations[i] = wm.separations[i];
                }
                d.normal = V(wm.normal);
            }
            d.relVelocity = V(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity());
        });
    }

    // Runs outside the step too: Box2D ends touching contacts when a fixture or body is destroyed,
    // a body is disabled or its type changes. Code that does any of these must expect pairs to end
    // and bodies to be activated in the middle of its work.
    void EndContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        world.ActivateOwner(fa->GetBody());
        world.ActivateOwner(fb->GetBody());
        world.PairEnd(ColliderOf(fa), ColliderOf(fb),
                      V(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity()));
    }
};

// Box2D asks this when it is about to create a contact, and afterwards only for contacts flagged
// for filtering. A changed ignore rule or layer therefore does not reach an existing contact until
// its fixture is refiltered.
struct PhysicsWorld::Filter final : b2ContactFilter {
    explicit Filter(PhysicsWorld& w) : world(w) {}
    PhysicsWorld& world;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world.ShouldCollide(*ColliderOf(a), *ColliderOf(b)); }
};

// Puts the lower id first so both argument orders give one key: ids 9 and 4 yield {4, 9}, as do 4
// and 9.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider2D& a, const Collider2D& b) {
    uint64_t x = a.InstanceId(), y = b.InstanceId();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

// ---------------------------------------------------------------- life

PhysicsWorld::PhysicsWorld(World& world) : _world(world) {
    // The listener and filter must exist before NewBox2D runs, because it hands their raw pointers
    // to the Box2D world, which does not own them.
    _listener = std::make_unique<Listener>(*this);
    _filter = std::make_unique<Filter>(*this);
    _b2 = NewBox2D(b2Vec2(0.f, -9.81f));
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
    // Members are destroyed in reverse order of declaration, so the listener and filter go before
    // _b2. Unhooking them keeps the Box2D world from holding dangling pointers in between.
    _b2->SetContactListener(nullptr);
    _b2->SetContactFilter(nullptr);
}

Vec2 PhysicsWorld::Gravity() const { return V(_b2->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) {
    // Box2D does not wake sleeping bodies when gravity changes, so a body at rest would ignore the
    // new value. Each dynamic body is woken by hand and listed, so that the step reads its pose
    // back.
    _b2->SetGravity(B(g));
    for (auto* rb : _bodies)
        if (rb->_body && rb->_body->GetType() == b2_dynamicBody) {
            rb->_body->SetAwake(true);
            Activate(*rb);
        }
}

// ---------------------------------------------------------------- registration

std::unique_ptr<b2World> PhysicsWorld::NewBox2D(const b2Vec2& gravity) {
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
    // Gravity is the one setting carried over from the old world. The body count is tested above
    // because colliders without a Rigidbody2D have Box2D bodies of their own.
    _b2 = NewBox2D(_b2->GetGravity());
}

// Each list holds a body or collider at most once: with room for all of them,
// the step never grows one, however many move, wake or turn dirty at once.
void PhysicsWorld::KeepListRoom() {
    // Capacity is compared, not size, so the lists grow only when _bodies or _colliders has itself
    // grown. With _bodies at capacity 16, each body list gets room for 16 and nothing more is
    // reserved until _bodies reallocates.
    const size_t bodies = _bodies.capacity(), colliders = _colliders.capacity();
    for (auto* list : {&_active, &_kinDirtyBodies, &_kinematic, &_syncBodies, &_kinQuery, &_written})
        if (list->capacity() < bodies) list->reserve(bodies);
    for (auto* list : {&_pending, &_pendingWork, &_kinDirtyColliders, &_syncColliders})
        if (list->capacity() < colliders) list->reserve(colliders);
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb._body) return;
    FreshWhenEmpty();
    const GameObject& go = rb.gameObject();
    Vec2 p = go.Position();
    float a = go.Rotation() * kDeg2Rad;
    // Tested before anything is created, so a refused body leaves nothing behind: _body stays null
    // and a later AddBody can try again. The flag keeps repeated refusals from filling the log.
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
    // The body was just made at this pose, so its stamp is recorded as already seen; otherwise the
    // next sync would take it for a move and teleport the body.
    rb._poseStamp = Walk(&go, nullptr).pose;
    rb._scale = go.LossyScale();
    rb._prevPos = rb._currPos = p;
    rb._prevAngle = rb._currAngle = a;
    rb._moved = false;
    MarkKinDirty(rb);
    Activate(rb);
    if (rb._desc.type == RigidbodyType2D::Kinematic) _kinematic.push_back(&rb);
    rb._extraLinearDrag = rb._extraAngularDrag = 0;
    rb.ApplyMass();
    rb._watch = {&rb, kWatchBody, nullptr};
    rb.gameObject().AddTransformWatcher(rb._watch);
    // Colliders below now belong to this body (those on objects with a nearer
    // body of their own stay where they are when re-attached).
    MarkPendingBelow(rb.gameObject());
}

// Walked in place rather than gathered: a body is made each time the ball
// lands on a block and leaves it.
void PhysicsWorld::MarkPendingBelow(const GameObject& go) {
    // An inactive object ends the walk, since nothing below it can be active either. Only
    // colliders already registered with this world are marked; the others become pending through
    // AddCollider.
    if (!go.ActiveInHierarchy()) return;
    for (const auto& comp : go.Components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->IsAlive() && c->_phys == this && c->_index >= 0)
            MarkPending(*c);
    for (const GameObject* child : go.Children()) MarkPendingBelow(*child);
}

// Takes the body out of Box2D while the component lives on. The velocities are saved into _desc
// first, so AddBody can make the body again with the motion it had.
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    if (!rb._body) return;
    b2Body* body = rb._body;
    rb._desc.velocity = V(body->GetLinearVelocity());
    rb._desc.angularVelocity = body->GetAngularVelocity();
    // The body is made again when the ball leaves a block: its list keeps its
    // room (swapped through a kept buffer and back).
    _detaching.swap(rb._colliders);
    for (Collider2D* c : _detaching) {
        // A collider that stays enabled will attach elsewhere, so its pairs are kept for the
        // moment instead of ending at once, and it goes back to pending. A dying or disabled one
        // gets neither.
        bool again = c->IsAlive() && c->IsActiveAndEnabled();
        DestroyFixtures(*c, again);
        c->_attached = nullptr;
        if (again) MarkPending(*c);
    }
    _detaching.clear();
    _detaching.swap(rb._colliders);
    // Kinematic pairs hold raw fixture pointers, so those of any fixture still on the body must be
    // dropped before DestroyBody frees it.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
    _b2->DestroyBody(body);
    rb._body = nullptr;
    // The lists are cleaned after the fixtures and body are gone, because a contact ended on the
    // way calls the listener, which may put this body back on _active.
    EraseValue(_dragged, &rb);
    EraseValue(_draggedBefore, &rb);
    EraseValue(_written, &rb);
    if (rb._active) EraseValue(_active, &rb);
    if (rb._kinDirty) EraseValue(_kinDirtyBodies, &rb);
    if (rb._syncMark) EraseValue(_syncBodies, &rb);
    EraseValue(_kinematic, &rb);
    rb._active = rb._kinDirty = rb._syncMark = false;
    if (!rb._dying) rb.gameObject().RemoveTransformWatcher(rb._watch);
    // Swap and pop: the last body fills the gap and takes over its index, so removing index 1 of 4
    // moves the body at 3 to 1. If rb is itself the last, it briefly gets its own index back,
    // which is why -1 is written at the end.
    int i = rb._index;
    if (i >= 0 && i < static_cast<int>(_bodies.size()) && _bodies[static_cast<size_t>(i)] == &rb) {
        _bodies[static_cast<size_t>(i)] = _bodies.back();
        _bodies[static_cast<size_t>(i)]->_index = i;
        _bodies.pop_back();
    }
    rb._index = -1;
}

// Only registers the collider and makes no shape yet. It waits as pending until the next sync,
// when the body it belongs to can be settled.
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

// Undoes AddCollider and whatever was attached since. The collider leaves the pending list first
// so no later sync attaches it, and its pairs are not kept because it is not coming back at once.
// Ignored pairs stay: those go only in ForgetCollider.
void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (c._index < 0) return;
    if (c._pending) {
        EraseValue(_pending, &c);
        c._pending = false;
    }
    DestroyFixtures(c, false);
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
    _colliders[static_cast<size_t>(i)] = _colliders.back();
    _colliders[static_cast<size_t>(i)]->_index = i;
    _colliders.pop_back();
    c._index = -1;
}

void PhysicsWorld::ForgetCollider(Collider2D& c) {
    // The count spares most colliders a scan of _ignored. erase_if keeps the remaining keys in
    // order, which matters because the list is sorted.
    if (c._ignoreCount == 0) return;
    uint64_t id = c.InstanceId();
    std::erase_if(_ignored, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
    c._ignoreCount = 0;
}

void PhysicsWorld::AddEffector(PointEffector2D& e) {
    if (std::find(_effectors.begin(), _effectors.end(), &e) == _effectors.end()) _effectors.push_back(&e);
    for (Collider2D* c : e.gameObject().GetComponents<Collider2D>())
        if (c->_phys == this) c->_effector = &e;
}

void PhysicsWorld::RemoveEffector(PointEffector2D& e) {
    EraseValue(_effectors, &e);
    // Clears only colliders that point at this effector, so one already claimed by another keeps
    // it.
    for (auto& comp : e.gameObject().Components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->_effector == &e) c->_effector = nullptr;
}

// The flag makes a second call do nothing, so the list holds a collider at most once, which
// KeepListRoom relies on. An unregistered collider is refused, since RemoveCollider would not run
// again to take it off.
void PhysicsWorld::MarkKinDirty(Collider2D& c) {
    if (c._kinDirty || c._index < 0) return;
    c._kinDirty = true;
    _kinDirtyColliders.push_back(&c);
}

void PhysicsWorld::MarkKinDirty(Rigidbody2D& rb) {
    if (rb._kinDirty || rb._index < 0) return;
    rb._kinDirty = true;
    _kinDirtyBodies.push_back(&rb);
}

void PhysicsWorld::Activate(Rigidbody2D& rb) {
    if (rb._index < 0 || rb._phys != this) return;
    // Told before the _active test, so the listener hears of each activation, including those of
    // bodies already on the list.
    if (rb.activationListener) rb.activationListener->OnBodyActivated(rb);
    if (rb._active) return;
    rb._active = true;
    _active.push_back(&rb);
}

// Static bodies are passed over, and so are bodies for which BodyOwner finds no Rigidbody2D, such
// as the one a lone collider owns.
void PhysicsWorld::ActivateOwner(b2Body* b) {
    if (b->GetType() == b2_staticBody) return;
    if (Rigidbody2D* rb = BodyOwner(b)) Activate(*rb);
}

void PhysicsWorld::WakeTouching(b2Body* b) {
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    // Box2D keeps its contacts after SetTransform until the next step, so the neighbours at the
    // old place are still listed here. Waking them lets a body that rested on the moved one start
    // to fall instead of sleeping in mid-air.
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
        ce->other->SetAwake(true);
        ActivateOwner(ce->other);
    }
}

void PhysicsWorld::Teleport(Rigidbody2D& rb, uint64_t stamp) {
    const GameObject& go = rb.gameObject();
    Vec2 p = go.Position();
    float a = go.Rotation() * kDeg2Rad;
    if (!InWorld(p) || !InWorld(a)) {
        // The body stays where it was; the object is written back over at the step.
        if (!rb._warnedRefused)
            Log::Error("Rigidbody2D on " + go.name + ": move refused, the new pose lies beyond the world's extent");
        rb._warnedRefused = true;
        // The refused pose is marked as seen, so the next sync does not try it again until the
        // object moves once more.
        rb._poseStamp = stamp;
        return;
    }
    rb._body->SetTransform(B(p), a);
    WakeTouching(rb._body);
    rb._poseStamp = stamp;
    // Previous and current pose are set alike, so the jump does not count as motion between two
    // steps. The velocity is left alone, since SetTransform does not touch it.
    rb._prevPos = rb._currPos = p;
    rb._prevAngle = rb._currAngle = a;
    MarkKinDirty(rb);
    Activate(rb);
    Vec2 s = go.LossyScale();
    // Box2D bodies have no scale; it is part of the shapes, so a new scale means building them
    // again. The loop runs over a copy of the list so that it holds even if a rebuild alters the
    // original.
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
    // A moved collider without a Rigidbody2D may now touch a kinematic body, a pair Box2D does not
    // report for static and kinematic bodies, so it is marked for the kinematic pass.
    MarkKinDirty(c);
    if (!(go.LossyScale() == c._scale)) Rebuild(c);
}

void PhysicsWorld::SetBodyType(Rigidbody2D& rb, RigidbodyType2D type) {
    bool before = _keepPairs;
    // Box2D's SetType destroys the contacts of the body, and each touching one reaches EndContact.
    // With _keepPairs set they linger, so a change of type gives no false exit and enter. The old
    // value is put back in case an outer call had already set it.
    _keepPairs = true; // the same shapes touch again at the next step
    for (b2Fixture* f = rb._body->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
    rb._body->SetType(ToB2(type));
    _keepPairs = before;
    // SetType makes Box2D recompute the mass from the shapes, so the component's own mass has to
    // be applied again afterwards.
    rb.ApplyMass();
    MarkKinDirty(rb);
    Activate(rb);
    EraseValue(_kinematic, &rb);
    if (type == RigidbodyType2D::Kinematic) _kinematic.push_back(&rb);
}

void PhysicsWorld::SetSimulated(Rigidbody2D& rb, bool on) {
    b2Body* b = rb._body;
    // The sync skips bodies that are not simulated, so the object may have moved in the meantime.
    // The pose is taken over before SetEnabled, which then puts the shapes into the broad phase at
    // the right place.
    if (on) {
        const GameObject& go = rb.gameObject();
        Vec2 p = go.Position();
        float a = go.Rotation() * kDeg2Rad;
        b->SetTransform(B(p), a);
        rb._poseStamp = Walk(&go, nullptr).pose;
        rb._prevPos = rb._currPos = p;
        rb._prevAngle = rb._currAngle = a;
        b->SetEnabled(true);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        MarkKinDirty(rb);
    } else {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ForgetKinematicPairs(f);
        b->SetEnabled(false);
        // A move requested before switching off is dropped, so it cannot fire when the body comes
        // back.
        rb._movePos = rb._moveRot = false;
    }
    // Also needed when switching off: the next step meets the body on the list, clears its _moved
    // and takes it off.
    Activate(rb);
}

// ---------------------------------------------------------------- sync

// Lists the colliders and bodies on `go` and below it (only into subtrees that
// hold any): their pose stamps may have changed.
void PhysicsWorld::ListMovedBelow(const GameObject& go) {
    for (const GameObject::TransformWatch* w = go.FirstTransformWatcher(); w; w = w->next)
        if (w->kind == kWatchCollider) {
            auto* c = static_cast<Collider2D*>(w->component);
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

// Two stamps decide how much work is due. A changed tree stamp, or a walk that no longer reaches
// the body, means the collider may belong to another body and must be attached anew; a changed
// pose stamp alone means only its shape or own body has to follow. A pending collider is skipped
// because the attach will read everything afresh.
void PhysicsWorld::SyncCollider(Collider2D& c) {
    if (c._pending) return;
    const GameObject& go = c.gameObject();
    if (go.layer != c._rawLayer && UpdateLayer(c)) Refilter(c);
    if (c._attached) {
            const GameObject* bodyGo = &c._attached->gameObject();
            // A collider on the body's own object has no pose relative to it; moves and scale
            // changes of that object are handled by Teleport.
            if (&go == bodyGo) return;
            Stamps s = Walk(&go, bodyGo);
            if (!s.reached || s.tree != c._treeStamp) {
                MarkPending(c);
            } else if (s.pose != c._poseStamp) {
                c._poseStamp = s.pose;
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
    // Runs again after the colliders, since SyncCollider may send some back to pending. Both
    // passes come before the bodies are teleported, so a rescaled body rebuilds the colliders that
    // belong to it now.
    ResolvePending();
    _world.TakeMovedObjects([this](GameObject& go) { ListMovedBelow(go); });
    SortByIndex(_syncColliders);
    SortByIndex(_syncBodies);
    // _layerChangesSeen starts at the largest value, so the first sync makes a full pass. That
    // pass also covers the moved colliders, which are all in _colliders.
    if (LayerIndex::Changes() != _layerChangesSeen) {
        // A layer changed somewhere: every collider looks (rare: a block lighting).
        _layerChangesSeen = LayerIndex::Changes();
        for (size_t i = 0; i < _colliders.size(); ++i) SyncCollider(*_colliders[i]);
    } else {
        for (size_t i = 0; i < _syncColliders.size(); ++i) SyncCollider(*_syncColliders[i]);
    }
    for (Collider2D* c : _syncColliders) c->_syncMark = false;
    _syncColliders.clear();
    ResolvePending();
    for (size_t i = 0; i < _syncBodies.size(); ++i) {
        Rigidbody2D* rb = _syncBodies[i];
        // Skipped bodies lose nothing: SetSimulated copies the object's pose when they are
        // switched on again.
        if (!rb->_desc.simulated) continue;
        uint64_t s = Walk(&rb->gameObject(), nullptr).pose;
        if (s != rb->_poseStamp) Teleport(*rb, s);
    }
    for (Rigidbody2D* rb : _syncBodies) rb->_syncMark = false;
    _syncBodies.clear();
}

// ---------------------------------------------------------------- step

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative values; dt is a
    // divisor below.
    if (!(dt > 0)) return;
    ++_step;
    SyncTransforms();

    for (Rigidbody2D* rb : _active) {
        b2Body* b = rb->_body;
        if (!rb->_desc.simulated) {
            rb->_movePos = rb->_moveRot = false;
            rb->_moved = false;
            continue;
        }
        rb->_prevPos = V(b->GetPosition());
        rb->_prevAngle = b->GetAngle();
        if (rb->_movePos) {
            rb->_movePos = false;
            // The move becomes a velocity for this one step: from x = 1 to x = 1.5 with dt = 0.02
            // gives 25 units per second. The real velocity is saved here and put back after the
            // Box2D step, so the body does not fly on.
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

    // Forces must be in place before Step, which uses them up. The pairs read here are those known
    // before this step, so a body entering a field now is first pushed in the next one.
    ApplyEffectors();
    _b2->Step(dt, kVelocityIterations, kPositionIterations);
    // Has to come before the read-back: a body woken inside Step but not listed would move in
    // Box2D while its object stayed behind.
    ActivateWoken();

    _written.clear();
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
        // A body listed only during Step missed the first loop, yet its _prevPos is right: it left
        // the list only once its previous and current pose agreed, and it has slept since.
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
        // A body that falls asleep in the same step it last moved stays for one more. The next
        // step's first loop then sets _prevPos to the resting pose, _moved turns false and it
        // leaves.
        bool off = !rb->_desc.simulated || (!rb->_body->IsAwake() && !rb->_moved);
        if (off) rb->_active = false;
        else if (rb->activationListener) rb->activationListener->OnBodyActivated(*rb); // awake or moved
        return off;
    });

    // Lingering pairs are judged only after both sources of contact, Box2D and the kinematic pass,
    // had their chance to touch again. Callbacks come last because they may destroy or move
    // anything, and by then no loop over bodies is running.
    DetectKinematicContacts();
    ResolveLingering();
    Dispatch();
}

// Box2D wakes bodies in its step: a contact that starts or ends wakes both (the
// listener lists them), and an island wakes through its touching contacts. So
// every body awake now is reached from the listed ones through contacts.
void PhysicsWorld::ActivateWoken() {
    // The list grows while it is walked, hence the index: if A is listed and touches B, B is
    // appended and visited later, and may in turn add C. Activate adds no body twice, so the walk
    // ends.
    for (size_t i = 0; i < _active.size(); ++i) {
        b2Body* b = _active[i]->_body;
        if (!b || !b->IsEnabled()) continue;
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
            if (ce->other->IsAwake()) ActivateOwner(ce->other);
    }
}

// ---------------------------------------------------------------- force fields

void PhysicsWorld::ApplyEffectors() {
    // With no effector left, one more pass is still needed while _draggedBefore holds bodies, or
    // they would keep the extra drag for good.
    if (_effectors.empty() && _draggedBefore.empty()) return;
    _pushed.clear();
    _dragged.clear();
    if (!_effectors.empty())
        for (size_t i = 0; i < _pairs.size(); ++i) {
            PairRec& r = _pairs[i];
            if (!r.trigger || r.count <= 0) continue;
            Collider2D* a = r.a.Get();
            Collider2D* b = r.b.Get();
            if (!a || !b) continue;
            if (a->_effector) ApplyEffector(*a, *b);
            if (b->_effector) ApplyEffector(*b, *a);
        }
    for (Rigidbody2D* rb : _dragged) rb->ApplyDamping();
    // Bodies dragged in the last step but not in this one go back to their own damping. After the
    // swap, this step's list becomes the one to check next time.
    for (Rigidbody2D* rb : _draggedBefore)
        if (rb->_dragStep != _step) {
            rb->_extraLinearDrag = rb->_extraAngularDrag = 0;
            rb->ApplyDamping();
        }
    std::swap(_dragged, _draggedBefore);
}

void PhysicsWorld::ApplyEffector(Collider2D& field, Collider2D& target) {
    if (!field.usedByEffector) return;
    PointEffector2D* e = field._effector;
    Rigidbody2D* rb = target._attached;
    // A field does not push the body it is attached to, and a target without a Rigidbody2D has
    // nothing to push.
    if (!e || !rb || !rb->_body || rb == field._attached) return;
    if (rb->_desc.type != RigidbodyType2D::Dynamic || !rb->_desc.simulated) return;
    // Each layer is one bit of the mask: layer 3 is tested with 1 << 3, which is 8.
    if (e->useColliderMask && !(e->colliderMask & (1u << target._layer))) return;
    // A body with several colliders inside the field forms several pairs, but each effector may
    // push it only once per step.
    for (auto& [pe, pb] : _pushed)
        if (pe == e && pb == rb) return;
    _pushed.emplace_back(e, rb);
    b2Body* fieldBody = field._attached ? field._attached->_body : field._ownBody;
    if (!fieldBody) return;
    b2Vec2 source = b2Mul(fieldBody->GetTransform(), B(field._centerInBody));
    // Points from the field's centre to the body's centre of mass, so a positive force pushes away
    // and a negative one pulls in.
    b2Vec2 d = rb->_body->GetWorldCenter() - source;
    float dist = d.Length();
    float force = e->ForceAt(dist);
    // Dividing by the distance turns d into a unit vector: force 10 at d = (2, 0) gives 5 * (2, 0)
    // = (10, 0). At the very centre there is no direction, so no force is applied, though the drag
    // below still is.
    if (dist > 1e-6f && force != 0.f) rb->_body->ApplyForceToCenter((force / dist) * d, true);
    Activate(*rb);
    // The first field to reach a body in this step clears last step's sum, and later fields add to
    // it: drags of 1 and 2 make 3. A negative drag counts as zero.
    if (rb->_dragStep != _step) {
        rb->_dragStep = _step;
        rb->_extraLinearDrag = rb->_extraAngularDrag = 0;
        _dragged.push_back(rb);
    }
    rb->_extraLinearDrag += std::max(0.f, e->drag);
    rb->_extraAngularDrag += std::max(0.f, e->angularDrag);
}

} // namespace Lumora::Engine
