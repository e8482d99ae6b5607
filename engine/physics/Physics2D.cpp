/*
 * Forwards static calls to the physics system of the current World, looked up anew on each call,
 * after checking that both colliders of a pair are alive.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Lumora::Engine {

PhysicsWorld& Physics2D::System() { return World::Current().System<PhysicsWorld>(); }

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!IsAlive(a) || !IsAlive(b)) {
        Log::Error("IgnoreCollision needs two existing colliders");
        return;
    }
    System().IgnoreCollision(*a, *b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    // A dead or null collider counts as not ignored, without a log line.
    if (!IsAlive(a) || !IsAlive(b)) return false;
    return System().GetIgnoreCollision(*a, *b);
}

} // namespace Lumora::Engine
