#pragma once
// Helpers shared by the physics sources; not for game code.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"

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
} // namespace Lumora::Engine
