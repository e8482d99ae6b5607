#pragma once
// Static physics calls on the current World's physics system, and the one
// header game code includes for physics.
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lumora::Engine {

struct Physics2D {
    static PhysicsWorld& System();

    static Vec2 Gravity() { return System().Gravity(); }
    static void SetGravity(Vec2 g) { System().SetGravity(g); }
    static void SyncTransforms() { System().SyncTransforms(); }

    // Pairs of colliders that pass through each other. Null colliders are logged and ignored.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
    // The layer collision matrix (all layers collide unless told otherwise).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        System().IgnoreLayerCollision(layerA, layerB, ignore);
    }
    static bool GetIgnoreLayerCollision(int layerA, int layerB) { return System().GetIgnoreLayerCollision(layerA, layerB); }

    // Queries see colliders in the simulation only; triggers unless
    // queriesHitTriggers is off on the system.
    static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = Layers::kDefaultRaycastLayers) {
        return System().OverlapCircle(center, radius, layerMask);
    }
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                     uint32_t layerMask = Layers::kDefaultRaycastLayers) {
        std::vector<Collider2D*> out;
        System().OverlapCircleAll(center, radius, layerMask, out);
        return out;
    }
    // The same into a list the caller keeps (cleared first): no allocation per
    // call once it has grown. Returns how many were found.
    static int OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) {
        out.clear();
        return System().OverlapCircleAll(center, radius, layerMask, out);
    }
    static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kDefaultRaycastLayers) {
        return System().OverlapPoint(point, layerMask);
    }
    // The closest hit along the ray; a ray starting inside a collider hits it at
    // distance 0 (unless queriesStartInColliders is off).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = PhysicsWorld::kMaxRayDistance,
                                uint32_t layerMask = Layers::kDefaultRaycastLayers) {
        return System().Raycast(origin, direction, distance, layerMask);
    }
};

} // namespace Lumora::Engine
