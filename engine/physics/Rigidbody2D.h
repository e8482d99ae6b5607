#pragma once
// A physics body on a scene object. Colliders on the object and on its children
// (down to the next object with a body of its own) become its shapes.
//
// Every setting can be given before the object wakes (a template builder sets
// them on a fresh component) and changed at any time after. Positions and
// velocities are in world units, angles in degrees (angular velocity in degrees
// per second), like the transform.
//
// The layer keeps the body and the object's transform in step: a pose changed
// by code (transform, parent, activation) teleports the body before the next
// physics step, and after each step the body's pose is written back to the
// object. While the body is not simulated the object's pose comes from the
// hierarchy alone (a ball riding a block as its child).
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"

class b2Body;

namespace Lumora::Engine {

class PhysicsWorld;
class Collider2D;

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return desc_.type; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return desc_.type == RigidbodyType2D::Kinematic; }
    bool IsDynamic() const { return desc_.type == RigidbodyType2D::Dynamic; }

    // Off: the body and its colliders leave the simulation (no contacts, not
    // found by queries) until it is switched on again at the object's pose.
    bool Simulated() const { return desc_.simulated; }
    void SetSimulated(bool simulated);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return desc_.gravityScale; }
    void SetGravityScale(float scale);
    float Mass() const { return desc_.mass; }
    void SetMass(float mass); // kept above zero
    float LinearDrag() const { return desc_.linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return desc_.angularDrag; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return desc_.freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // A kinematic body with this flag also gets contacts (and trigger reports)
    // with other kinematic and static bodies, which the solver never pairs.
    bool useFullKinematicContacts = false;
    // Keep the previous step's pose so drawing can blend between steps.
    bool interpolate = false;

    // Pose of the body. Reads see a transform changed by code at once.
    Vec2 Position() const;
    float Rotation() const;
    // Teleports body and object.
    void SetPosition(Vec2 position);
    void SetRotation(float degrees);
    // Moves there during the next step (velocity = distance / step time), so a
    // kinematic body pushes and carries what it touches on the way. The body's
    // own velocity is restored after that step.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void WakeUp();
    void Sleep();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }

    Vec2 WorldCenterOfMass() const;
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    // Pose blended between the last two steps (alpha 0 = previous, 1 = last),
    // for drawing; without `interpolate`, or while not simulated, the current pose.
    Vec2 InterpolatedPosition(float alpha) const;
    float InterpolatedRotation(float alpha) const;

    const std::vector<Collider2D*>& AttachedColliders() const { return colliders_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    struct Desc {
        RigidbodyType2D type = RigidbodyType2D::Dynamic;
        bool simulated = true;
        float gravityScale = 1.f;
        float mass = 1.f;
        float linearDrag = 0.f;
        float angularDrag = 0.05f;
        bool freezeRotation = false;
        Vec2 velocity{};
        float angularVelocity = 0.f; // radians per second
    };

    bool Live() const { return body_ != nullptr; }
    void ApplyMass();
    void ApplyDamping();
    bool PoseCurrent() const; // the object has not been moved by code since the last sync

    Desc desc_;
    bool _warnedRefused = false; // the guard's one log line was given
    PhysicsWorld* phys_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    int index_ = -1;

    // Sync bookkeeping.
    uint64_t poseStamp_ = 0;
    Vec2 scale_{1, 1};
    bool moved_ = false;     // pose changed in the last step
    bool kinDirty_ = true;   // shapes or pose changed outside the solver
    Vec2 prevPos_{}, currPos_{};
    float prevAngle_ = 0, currAngle_ = 0; // radians

    // Pending sweeps.
    bool movePos_ = false, moveRot_ = false;
    bool restoreVel_ = false, restoreAngVel_ = false;
    Vec2 moveTarget_{};
    float moveAngle_ = 0;
    Vec2 savedVel_{};
    float savedAngVel_ = 0;

    // Effector drag on top of the body's own.
    float extraLinearDrag_ = 0, extraAngularDrag_ = 0;
    uint64_t dragStep_ = 0;
};

} // namespace Lumora::Engine
