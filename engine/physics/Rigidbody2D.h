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

class Rigidbody2D;

// Told when a body may move or wake at the next physics step: it was woken,
// moved, pushed or touched by code, or is awake after a step. A component that
// rests its per-step work while its body sleeps listens here to start again.
// Called from inside the step too: take note, change nothing in the physics.
class BodyActivationListener {
public:
    virtual void OnBodyActivated(Rigidbody2D& body) = 0;

protected:
    ~BodyActivationListener() = default;
};

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _desc.type; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return _desc.type == RigidbodyType2D::Kinematic; }
    bool IsDynamic() const { return _desc.type == RigidbodyType2D::Dynamic; }

    // Off: the body and its colliders leave the simulation (no contacts, not
    // found by queries) until it is switched on again at the object's pose.
    bool Simulated() const { return _desc.simulated; }
    void SetSimulated(bool simulated);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return _desc.gravityScale; }
    void SetGravityScale(float scale);
    float Mass() const { return _desc.mass; }
    void SetMass(float mass); // kept above zero
    float LinearDrag() const { return _desc.linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _desc.angularDrag; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return _desc.freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // A kinematic body with this flag also gets contacts (and trigger reports)
    // with other kinematic and static bodies, which the solver never pairs.
    bool useFullKinematicContacts = false;
    // Keep the previous step's pose so drawing can blend between steps.
    bool interpolate = false;
    // One listener (not owned; it clears this before it goes).
    BodyActivationListener* activationListener = nullptr;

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
    // Changes the velocity by `dv` and the angular velocity by `dav` (degrees
    // per second) over the next step, as a force on the centre of mass would.
    // Unlike SetVelocity it never wakes the body nor keeps it awake, so a body
    // held by such a pull can settle and sleep; on a sleeping body it does
    // nothing. Dynamic bodies only.
    void AddVelocityChange(Vec2 dv, float dav);

    // A body slower than both of these (units and degrees per second) for half a
    // second falls asleep, with everything it touches, unless something wakes it.
    static constexpr float kSleepSpeed = 0.01f;
    static constexpr float kSleepAngularSpeed = 2.f;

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

    const std::vector<Collider2D*>& AttachedColliders() const { return _colliders; }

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

    bool Live() const { return _body != nullptr; }
    void ApplyMass();
    void ApplyDamping();
    bool PoseCurrent() const; // the object has not been moved by code since the last sync

    Desc _desc;
    bool _warnedRefused = false; // the guard's one log line was given
    PhysicsWorld* _phys = nullptr;
    b2Body* _body = nullptr;
    std::vector<Collider2D*> _colliders;
    int _index = -1;

    // Sync bookkeeping.
    uint64_t _poseStamp = 0;
    Vec2 _scale{1, 1};
    bool _moved = false;     // pose changed in the last step
    bool _kinDirty = false;  // shapes or pose changed outside the solver (listed)
    bool _active = false;    // in the step's list: awake, moved, or touched by code
    bool _syncMark = false;  // listed for this sync (its object or a parent moved)
    bool _dying = false;     // in its destructor: its object is going too
    GameObject::TransformWatch _watch; // its link on its object while it has a body
    Vec2 _prevPos{}, _currPos{};
    float _prevAngle = 0, _currAngle = 0; // radians

    // Pending sweeps.
    bool _movePos = false, _moveRot = false;
    bool _restoreVel = false, _restoreAngVel = false;
    Vec2 _moveTarget{};
    float _moveAngle = 0;
    Vec2 _savedVel{};
    float _savedAngVel = 0;

    // Effector drag on top of the body's own.
    float _extraLinearDrag = 0, _extraAngularDrag = 0;
    uint64_t _dragStep = 0;
};

} // namespace Lumora::Engine
