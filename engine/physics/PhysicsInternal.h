#pragma once
// Helpers shared by the physics sources; not for game code.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/InsertionSort.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace Lumora::Engine {

class Collider2D;
class Rigidbody2D;

namespace PhysicsDetail {

inline b2Vec2 B(Vec2 v) { return {v.x, v.y}; }

// Box2D works in metres with millimetre tolerances; far beyond this a position
// or a size is nothing it can simulate, and some of its assertions fire (a
// zero-length ray, a time of impact that cannot converge). Bodies, shapes and
// queries past it are refused.
constexpr float kMaxWorldExtent = 1e5f;
inline bool InWorld(float v) { return std::fabs(v) <= kMaxWorldExtent; } // false for NaN
inline bool InWorld(Vec2 v) { return InWorld(v.x) && InWorld(v.y); }
// A solid piece of a moving body smaller than this share of its distance from
// the body's origin has an inertia that float arithmetic loses entirely.
constexpr float kMinShapeToOffset = 1e-3f;
inline Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

inline Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// A body's user data names its owner: a Rigidbody2D, or (low bit set) the
// collider whose own static body it is.
inline uintptr_t TagBody(Rigidbody2D* rb) { return reinterpret_cast<uintptr_t>(rb); }
inline uintptr_t TagStatic(Collider2D* c) { return reinterpret_cast<uintptr_t>(c) | 1u; }
inline Rigidbody2D* BodyOwner(b2Body* b) {
    uintptr_t p = b->GetUserData().pointer;
    return (p & 1u) ? nullptr : reinterpret_cast<Rigidbody2D*>(p);
}
inline Collider2D* StaticOwner(b2Body* b) {
    uintptr_t p = b->GetUserData().pointer;
    return (p & 1u) ? reinterpret_cast<Collider2D*>(p & ~uintptr_t{1}) : nullptr;
}

// Fingerprints of an object's place in the hierarchy, walking up from `from`
// until `stop` (exclusive) or the root. `pose` changes whenever a local
// transform on the way changes (each bumps TransformVersion) or the chain of
// parents changes; `tree` only with the chain of parents.
struct Stamps {
    uint64_t pose;
    uint64_t tree;
    bool reached; // `stop` was met
};

inline uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

inline Stamps Walk(const GameObject* from, const GameObject* stop) {
    uint64_t pose = 0x243F6A8885A308D3ull, tree = 0x13198A2E03707344ull;
    const GameObject* g = from;
    for (; g && g != stop; g = g->Parent()) {
        auto p = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(g));
        tree = Mix(tree, p);
        pose = Mix(Mix(pose, p), g->TransformVersion());
    }
    return {pose, tree, g == stop};
}

// Position and rotation of an object without its scale, inverted.
inline Affine2 PoseInverse(const GameObject& go) { return Affine2::TRS(go.Position(), go.Rotation(), {1, 1}).Inverse(); }

} // namespace PhysicsDetail
// Shared by the physics sources (PhysicsWorld, PhysicsShapes, PhysicsContacts).
namespace PhysicsDetail {
template <class T>
void EraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
} // namespace PhysicsDetail

// A partial pass keeps the order of the full list: Box2D's results depend on
// the order of calls.
// The lists are nearly in order (later arrivals at the end): an insertion sort
// is about linear on them.
template <class T>
void PhysicsWorld::SortByIndex(std::vector<T*>& v) {
    StableInsertionSort(v.begin(), v.end(), [](const T* a, const T* b) { return a->_index < b->_index; });
}

// A pair that starts touching: counted when already known, otherwise recorded
// with its enter event (from Box2D's listener and from the full kinematic
// contacts, PhysicsWorld.cpp and PhysicsContacts.cpp).
template <class MakeData>
void PhysicsWorld::PairBegin(Collider2D* ca, Collider2D* cb, bool trigger, MakeData&& make) {
    if (!ca || !cb) return;
    PairKey key = KeyOf(*ca, *cb);
    if (size_t at = FindPair(key); at < _pairs.size()) {
        PairRec& r = _pairs[at];
        ++r.count;
        r.lingering = false; // the same pair touches again after a rebuild: no new report
        return;
    }
    bool swap = ca->InstanceId() > cb->InstanceId();
    PairRec rec;
    rec.key = key;
    rec.a = swap ? cb : ca;
    rec.b = swap ? ca : cb;
    rec.count = 1;
    rec.trigger = trigger;
    rec.enterStep = _step;
    _pairIndex.Set(key.lo, key.hi, _pairs.size());
    PendingEvent ev{trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, rec.a, rec.b, {}};
    _pairs.push_back(std::move(rec));
    make(ev.data);
    if (swap) {
        ev.data.normal = -ev.data.normal;
        ev.data.relVelocity = -ev.data.relVelocity;
    }
    _events.push_back(std::move(ev));
}

} // namespace Lumora::Engine
