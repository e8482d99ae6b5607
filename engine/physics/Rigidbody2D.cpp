/*
 * Keeps a body's settings in _desc and copies them to the Box2D body while one exists, so the
 * setters work both before the body is made and while it runs. Changes that may set the body
 * moving go on to PhysicsWorld::Activate, which lists it for the step. Pose reads choose between
 * the Box2D body and the transform by comparing pose stamps, while pose writes change the
 * transform first and then teleport the body. Mass, inertia and damping are worked out again from
 * _desc and the fixtures whenever one of their inputs changes here.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace Lumora::Engine {

static_assert(Rigidbody2D::kSleepSpeed == b2_linearSleepTolerance, "the physics layer's sleep speed is Box2D's");

using namespace PhysicsDetail;

Rigidbody2D::~Rigidbody2D() {
    // Raised before RemoveBody, so that call already sees that the object is going and not merely
    // being disabled.
    _dying = true;
    if (_phys && _body) _phys->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    _phys = &gameObject().world().System<PhysicsWorld>();
    _phys->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (_phys) _phys->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == _desc.type) return;
    _desc.type = type;
    if (_body) _phys->SetBodyType(*this, type);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == _desc.simulated) return;
    _desc.simulated = simulated;
    if (_body) _phys->SetSimulated(*this, simulated);
}

Vec2 Rigidbody2D::Velocity() const { return _body ? V(_body->GetLinearVelocity()) : _desc.velocity; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name + ": velocity must be finite");
        return;
    }
    // Kept even while a body exists: without one, Velocity() and GetPointVelocity() answer from
    // here.
    _desc.velocity = v;
    if (!_body) return;
    _body->SetLinearVelocity(B(v));
    // A sleeping body given no speed stays asleep and off the step's list.
    if (_body->IsAwake()) _phys->Activate(*this);
}

float Rigidbody2D::AngularVelocity() const {
    return (_body ? _body->GetAngularVelocity() : _desc.angularVelocity) * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    // Callers speak in degrees, _desc and Box2D in radians: 180 is stored as about 3.14, and
    // AngularVelocity() converts it back.
    _desc.angularVelocity = degreesPerSecond * kDeg2Rad;
    if (!_body) return;
    _body->SetAngularVelocity(_desc.angularVelocity);
    if (_body->IsAwake()) _phys->Activate(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _desc.gravityScale = scale;
    if (!_body) return;
    _body->SetGravityScale(scale);
    // Box2D does not wake a body when its gravity scale changes, so one at rest would hang where
    // it is. Gravity acts on dynamic bodies alone, hence the test.
    if (_body->GetType() == b2_dynamicBody) _body->SetAwake(true);
    _phys->Activate(*this);
}

void Rigidbody2D::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught as well
    // as 0 and negative masses.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody2D on " + gameObject().name + ": mass must be above zero; using 0.0001");
        mass = 0.0001f;
    }
    _desc.mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    // With 0 as the first argument a NaN drag also ends up as 0, because std::max keeps its first
    // argument when the comparison fails.
    _desc.linearDrag = std::max(0.f, drag);
    ApplyDamping();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _desc.angularDrag = std::max(0.f, drag);
    ApplyDamping();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _desc.freezeRotation = freeze;
    if (!_body) return;
    _body->SetFixedRotation(freeze); // Box2D re-sums the mass (to nothing: fixtures keep no density)
    ApplyMass();
    _phys->Activate(*this);
}

void Rigidbody2D::ApplyMass() {
    if (!_body || _body->GetType() != b2_dynamicBody) return;
    // Keep the shapes' centre of mass and the shape of their inertia, scaled to
    // the body's mass. The sums are Box2D's own (same order, same float steps)
    // but without its assertion: for shapes far from the body's origin the
    // inertia about the centre can cancel to nothing, and the body then does
    // not turn, as with frozen rotation.
    float mass = 0, originI = 0;
    b2Vec2 center(0, 0);
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue; // a trigger is an area, not matter
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.f); // unit density: the fixtures keep none (PhysicsWorld::Sink)
        mass += md.mass;
        center += md.mass * md.center;
        originI += md.I;
    }
    if (mass > 0) center *= 1.f / mass;
    else mass = 1; // Box2D's stand-in for a body without solid shapes
    float offset2 = b2Dot(center, center);
    float centerI = 0;
    if (originI > 0 && !_desc.freezeRotation) {
        // Box2D gives each shape's inertia about the body's origin; the parallel axis rule moves
        // the sum to the centre of mass. With mass 2, offset2 9 and originI 20, 20 - 18 leaves 2.
        // The next line cancels out on paper but repeats the rounding of adding the offset and
        // taking it off again, so do not simplify it.
        float aboutCenter = originI - mass * offset2;
        centerI = (aboutCenter + mass * offset2) - mass * offset2;
    }
    // A 2 x 1 box at unit density sums to mass 2; for a body of mass 6, k is 3 and the inertia is
    // tripled with it.
    float k = _desc.mass / mass;
    b2MassData out;
    out.mass = _desc.mass;
    out.center = center;
    out.I = 0;
    if (centerI * k > 1e-4f * _desc.mass * offset2 && centerI > 0) {
        out.I = centerI * k + _desc.mass * offset2;
    } else if (centerI != 0 && !_warnedRefused) {
        Log::Warning("Rigidbody2D on " + gameObject().name + ": its shapes lie too far from its origin to turn");
        _warnedRefused = true;
    }
    _body->SetMassData(&out);
}

void Rigidbody2D::ApplyDamping() {
    if (!_body) return;
    _body->SetLinearDamping(_desc.linearDrag + _extraLinearDrag);
    _body->SetAngularDamping(_desc.angularDrag + _extraAngularDrag);
}

// Compares the object's pose stamp as it is now with the one kept at the last sync. On a mismatch,
// or with no simulated body, the pose readers use the transform instead.
bool Rigidbody2D::PoseCurrent() const {
    return _body && _desc.simulated && Walk(&gameObject(), nullptr).pose == _poseStamp;
}

Vec2 Rigidbody2D::Position() const { return PoseCurrent() ? V(_body->GetPosition()) : gameObject().Position(); }

float Rigidbody2D::Rotation() const { return PoseCurrent() ? _body->GetAngle() * kRad2Deg : gameObject().Rotation(); }

void Rigidbody2D::SetPosition(Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name + ": position must be finite");
        return;
    }
    // The transform changes first, so that the stamp read by Walk and handed to Teleport belongs
    // to the new pose.
    gameObject().SetPosition(position);
    if (_body) _phys->Teleport(*this, Walk(&gameObject(), nullptr).pose);
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    gameObject().SetRotation(degrees);
    if (_body) _phys->Teleport(*this, Walk(&gameObject(), nullptr).pose);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // The solver does not move static bodies, so a sweep by velocity would have no effect; they
    // are placed at once.
    if (_desc.type == RigidbodyType2D::Static) {
        SetPosition(position);
        return;
    }
    // A second call before the step replaces the target; the moves do not add up.
    _movePos = true;
    _moveTarget = position;
    if (_body) _phys->Activate(*this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (_desc.type == RigidbodyType2D::Static) {
        SetRotation(degrees);
        return;
    }
    _moveRot = true;
    _moveAngle = degrees * kDeg2Rad;
    if (_body) _phys->Activate(*this);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!_body || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    // An impulse changes the velocity at once, while a force is gathered and acts over the next
    // step. Without a body either one is dropped, not kept for later.
    if (mode == ForceMode2D::Impulse)
        _body->ApplyLinearImpulseToCenter(B(force), true);
    else
        _body->ApplyForceToCenter(B(force), true);
    _phys->Activate(*this);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!_body || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (mode == ForceMode2D::Impulse)
        _body->ApplyLinearImpulse(B(force), B(worldPoint), true);
    else
        _body->ApplyForce(B(force), B(worldPoint), true);
    _phys->Activate(*this);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!_body || !std::isfinite(torque)) return;
    if (mode == ForceMode2D::Impulse)
        _body->ApplyAngularImpulse(torque, true);
    else
        _body->ApplyTorque(torque, true);
    _phys->Activate(*this);
}

void Rigidbody2D::AddVelocityChange(Vec2 dv, float dav) {
    if (!_body || _body->GetType() != b2_dynamicBody || !_body->IsAwake()) return;
    if (!std::isfinite(dv.x) || !std::isfinite(dv.y) || !std::isfinite(dav)) return;
    float h = gameObject().world().fixedDeltaTime();
    if (!(h > 0)) return;
    float mass = _body->GetMass();
    b2Vec2 c = _body->GetLocalCenter();
    float inertia = _body->GetInertia() - mass * b2Dot(c, c); // about the centre of mass
    // Force is mass x dv / step time: mass 2, dv 3 and a step of 0.02 give 300, which over that
    // step adds 3 again. The false flag leaves the sleep state alone.
    _body->ApplyForceToCenter(B(dv * (mass / h)), false);
    if (inertia > 0 && dav != 0) _body->ApplyTorque(inertia * dav * kDeg2Rad / h, false);
}

void Rigidbody2D::WakeUp() {
    if (!_body) return;
    _body->SetAwake(true);
    _phys->Activate(*this);
}
void Rigidbody2D::Sleep() {
    // Box2D also clears velocity, force and torque when it puts a body to sleep, so Velocity()
    // then reads zero.
    if (_body) _body->SetAwake(false);
}
bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

Vec2 Rigidbody2D::WorldCenterOfMass() const {
    if (PoseCurrent()) return V(_body->GetWorldCenter());
    // The transform is newer than the body here, so the body's local centre is placed by the
    // object's pose. Without a body this comes to the object's own position.
    Vec2 local = _body ? V(_body->GetLocalCenter()) : Vec2{};
    return gameObject().Position() + Vec2::Rotate(local, gameObject().Rotation());
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    return _body ? V(_body->GetLinearVelocityFromWorldPoint(B(worldPoint))) : _desc.velocity;
}

Vec2 Rigidbody2D::InterpolatedPosition(float alpha) const {
    if (!PoseCurrent()) return gameObject().Position();
    if (!interpolate) return _currPos;
    return Vec2::Lerp(_prevPos, _currPos, std::clamp(alpha, 0.f, 1.f));
}

float Rigidbody2D::InterpolatedRotation(float alpha) const {
    if (!PoseCurrent()) return gameObject().Rotation();
    if (!interpolate) return _currAngle * kRad2Deg;
    float t = std::clamp(alpha, 0.f, 1.f);
    // Box2D angles do not wrap at a full turn, so a plain blend is enough: from 350 to 370
    // degrees, halfway is 360.
    return (_prevAngle + (_currAngle - _prevAngle) * t) * kRad2Deg;
}

} // namespace Lumora::Engine
