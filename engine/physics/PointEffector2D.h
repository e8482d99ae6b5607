#pragma once
// A force field: bodies overlapping a collider of this object that has
// `usedByEffector` set (usually a trigger circle) are pushed away from that
// collider's centre (positive forceMagnitude) or pulled towards it (negative),
// and slowed by the field's drag while inside. Acts on dynamic bodies only,
// once per body per step whatever the number of its colliders inside.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"

namespace Lumora::Engine {

class PhysicsWorld;

enum class EffectorForceMode2D {
    Constant,       // the same force everywhere in the field
    InverseLinear,  // force / (distance x distanceScale)
    InverseSquared, // force / (distance x distanceScale)^2
};

class PointEffector2D final : public Component {
public:
    float forceMagnitude = 0.f;
    EffectorForceMode2D forceMode = EffectorForceMode2D::Constant;
    float distanceScale = 1.f;
    // Added to the linear and angular drag of bodies inside the field.
    float drag = 0.f;
    float angularDrag = 0.f;
    // When set, only colliders on these layers are affected.
    bool useColliderMask = false;
    uint32_t colliderMask = Layers::kAllLayers;

    // The shortest distance the inverse modes divide by, so the centre stays finite.
    static constexpr float kMinDistance = 0.01f;
    // The force on a body whose centre is `distance` from the field's centre.
    float ForceAt(float distance) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _phys = nullptr;
};

} // namespace Lumora::Engine
