#pragma once
// The physics system of a World: owns the Box2D world, steps it in FixedStep
// with fixed iterations, keeps bodies and transforms in step and delivers
// contacts after each step. Game code reaches it through Physics2D; components
// find it with World::System<PhysicsWorld>().
//
// One fixed step, in order:
//   1. colliders waiting for a body are attached; layer changes refilter pairs
//   2. bodies whose objects were moved by code are teleported (a child collider
//      moved against its body is rebuilt; a re-parented one re-attached)
//   3. pending MovePosition/MoveRotation become one step's velocity
//   4. force fields push, pull and drag the bodies inside them
//   5. Box2D steps (8 velocity, 3 position iterations); contacts are only recorded
//   6. bodies that moved write their pose back to their objects
//   7. contacts between kinematic/static bodies with full kinematic contacts
//   8. contact and trigger callbacks run (enter/exit in the order they happened,
//      then trigger stays); a callback may destroy anything
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PairIndex.h"

class b2World;
struct b2Vec2;
class b2Body;
class b2Fixture;
class b2Contact;

namespace Lumora::Engine {

class Rigidbody2D;
class Collider2D;
class PointEffector2D;

class PhysicsWorld final : public WorldSystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // Kinematic/static shapes this close count as touching.
    static constexpr float kContactSkin = 0.01f;
    // Ray casts longer than this are cut to it.
    static constexpr float kMaxRayDistance = 100000.f;
    // Kinds of transform watchers (GameObject::AddTransformWatcher) it registers.
    static constexpr uint8_t kWatchBody = 1, kWatchCollider = 2;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;

    // Applies pending attachments and code-made transform changes now (queries
    // do this themselves).
    void SyncTransforms();

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b) const;

    Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask);
    // Appends each overlapping collider once; returns how many were added.
    int OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out);
    Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask);

    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    uint64_t StepCount() const { return _step; }
    size_t BodyCount() const { return _bodies.size(); }
    b2World& Box2D() { return *_b2; }

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class PointEffector2D;
    struct Listener;
    struct Filter;
    struct KinematicQuery;
    struct Sink;

    struct PairKey {
        uint64_t lo = 0, hi = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    // One touching collider pair (made of one or more touching shape pairs).
    struct PairRec {
        PairKey key;
        Handle<Collider2D> a, b; // a has the lower instance id
        int count = 0;
        bool trigger = false;
        bool lingering = false; // lost its shapes to a rebuild; ends unless they touch again by the next step
        uint64_t enterStep = 0;
    };
    struct ContactData {
        Vec2 points[2]{};
        float separations[2]{};
        int count = 0;
        Vec2 normal{};      // from the pair's first collider to its second
        Vec2 relVelocity{}; // second body's velocity minus the first's
    };
    enum class EventKind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct PendingEvent {
        EventKind kind;
        Handle<Collider2D> a, b;
        ContactData data;
    };
    struct KinPair {
        b2Fixture* fa;
        b2Fixture* fb;
        uint64_t seen;
    };

    // Registration, called by the components.
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void ForgetCollider(Collider2D& c); // on destruction
    void AddEffector(PointEffector2D& e);
    void RemoveEffector(PointEffector2D& e);

    // Bodies and shapes.
    void MarkPending(Collider2D& c);
    void MarkPendingBelow(const GameObject& go);
    void ResolvePending();
    void Attach(Collider2D& c);
    void BuildFixtures(Collider2D& c);
    void DestroyFixtures(Collider2D& c, bool keepPairs);
    void Rebuild(Collider2D& c);
    void Refilter(Collider2D& c);
    void Teleport(Rigidbody2D& rb, uint64_t stamp);
    void TeleportOwnBody(Collider2D& c);
    void SetBodyType(Rigidbody2D& rb, RigidbodyType2D type);
    void SetSimulated(Rigidbody2D& rb, bool on);
    void MarkKinDirty(Collider2D& c);
    void MarkKinDirty(Rigidbody2D& rb);
    // Puts a body on the step's list: its pose, velocity or sleep may change in
    // the next step. Every code path that wakes, moves or pushes a body calls it.
    void Activate(Rigidbody2D& rb);
    void ListMovedBelow(const GameObject& go);
    void SyncCollider(Collider2D& c);
    void ActivateWoken();
    void ActivateOwner(b2Body* b);
    template <class T> static void SortByIndex(std::vector<T*>& v);
    void KeepListRoom();
    void WakeTouching(b2Body* b);
    bool UpdateLayer(Collider2D& c); // true when the effective layer changed
    static bool BodyMoved(b2Body* b);

    // Contacts.
    template <class MakeData>
    void PairBegin(Collider2D* ca, Collider2D* cb, bool trigger, MakeData&& make);
    void PairEnd(Collider2D* ca, Collider2D* cb, Vec2 relVelocity);
    size_t FindPair(const PairKey& key) const; // _pairs.size() when absent
    void EraseRec(size_t index);
    void EraseKinPair(size_t index);
    static uint64_t KinKey(const b2Fixture* f) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(f)); }
    void SettlePairs(Collider2D& c);
    void ForgetKinematicPairs(b2Fixture* f);
    void DetectKinematicContacts();
    void KinematicCandidate(b2Fixture* fa, b2Fixture* fb, bool needFlaggedPartner);
    void ResolveLingering();
    void ApplyEffectors();
    void ApplyEffector(Collider2D& field, Collider2D& target);
    void Dispatch();
    void Deliver(const PendingEvent& ev);
    template <class F>
    void DeliverTo(Collider2D& c, F&& f);
    bool ShouldCollide(const Collider2D& a, const Collider2D& b) const;
    bool QueryAccepts(const Collider2D& c, const b2Fixture& f, uint32_t mask) const;
    static PairKey KeyOf(const Collider2D& a, const Collider2D& b);
    std::unique_ptr<b2World> NewBox2D(const b2Vec2& gravity);
    void FreshWhenEmpty();

    World& _world;
    std::unique_ptr<b2World> _b2;
    std::unique_ptr<Listener> _listener;
    std::unique_ptr<Filter> _filter;

    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _colliders;
    std::vector<Collider2D*> _pending;
    std::vector<Collider2D*> _pendingWork; // ResolvePending's buffer, kept
    std::vector<Collider2D*> _detaching;   // RemoveBody's buffer, kept
    std::vector<PointEffector2D*> _effectors;
    std::vector<Collider2D*> _kinDirtyColliders; // static colliders moved or rebuilt since the last pass

    // Touching pairs in a flat list (nothing allocated once it has grown), found
    // by their ids through the index.
    std::vector<PairRec> _pairs;
    PhysicsDetail::PairIndex _pairIndex;
    std::vector<PairKey> _lingering;
    std::vector<PendingEvent> _events;
    std::vector<KinPair> _kinPairs;
    PhysicsDetail::PairIndex _kinIndex; // by the two fixtures' addresses
    std::vector<PairKey> _ignored; // sorted; a vector so ignoring a pair in play does not allocate
    uint32_t _layerMasks[Layers::kCount];

    // Bodies the step reads back: awake after the last step, or moved, woken or
    // pushed by code since. A body off the list sleeps and keeps still, so the
    // step costs what moves, not every body.
    std::vector<Rigidbody2D*> _active;
    std::vector<Rigidbody2D*> _kinDirtyBodies; // bodies with _kinDirty set
    std::vector<Rigidbody2D*> _kinematic;      // kinematic bodies (full kinematic contacts are theirs)
    // What the sync visits: colliders and bodies whose object or a parent moved
    // or changed parent since the last sync (World::TakeMovedObjects).
    std::vector<Collider2D*> _syncColliders;
    std::vector<Rigidbody2D*> _syncBodies;
    uint64_t _layerChangesSeen = ~0ull; // LayerIndex::Changes() at the last full layer pass

    // Scratch, kept to avoid allocations per step.
    std::vector<Rigidbody2D*> _kinQuery;
    std::vector<Rigidbody2D*> _written;
    std::vector<Rigidbody2D*> _dragged, _draggedBefore;
    std::vector<std::pair<PointEffector2D*, Rigidbody2D*>> _pushed;
    std::vector<std::pair<Collider2D*, Collider2D*>> _stays;
    std::vector<Component*> _receivers;

    uint64_t _step = 0;
    bool _keepPairs = false; // shape ends during a rebuild linger instead of exiting
};

} // namespace Lumora::Engine
