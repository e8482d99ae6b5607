/*
 * Computes the strength of a radial field at a given distance, and keeps the field registered with
 * the world's PhysicsWorld while enabled.
 */
#include "engine/physics/PointEffector2D.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Lumora::Engine {

float PointEffector2D::ForceAt(float distance) const {
    // Scaled first, then floored: at distance 0 with magnitude 5, InverseSquared divides by 0.0001
    // and gives 50000, not infinity.
    float d = std::max(distance * distanceScale, kMinDistance);
    switch (forceMode) {
    case EffectorForceMode2D::Constant: return forceMagnitude;
    case EffectorForceMode2D::InverseLinear: return forceMagnitude / d;
    case EffectorForceMode2D::InverseSquared: return forceMagnitude / (d * d);
    }
    return forceMagnitude;
}

void PointEffector2D::OnEnable() {
    _phys = &gameObject().world().System<PhysicsWorld>();
    _phys->AddEffector(*this);
}

void PointEffector2D::OnDisable() {
    if (_phys) _phys->RemoveEffector(*this);
    _phys = nullptr;
}

} // namespace Lumora::Engine
