#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace Lumora::Engine {

using namespace PhysicsDetail;

Rigidbody2D::~Rigidbody2D() {
    if (phys_ && body_) phys_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    phys_ = &gameObject().world().System<PhysicsWorld>();
    phys_->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (phys_) phys_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == desc_.type) return;
    desc_.type = type;
    if (body_) phys_->SetBodyType(*this, type);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated == desc_.simulated) return;
    desc_.simulated = simulated;
    if (body_) phys_->SetSimulated(*this, simulated);
}

Vec2 Rigidbody2D::Velocity() const { return body_ ? V(body_->GetLinearVelocity()) : desc_.velocity; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name + ": velocity must be finite");
        return;
    }
    desc_.velocity = v;
    if (body_) body_->SetLinearVelocity(B(v));
}

float Rigidbody2D::AngularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : desc_.angularVelocity) * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    desc_.angularVelocity = degreesPerSecond * kDeg2Rad;
    if (body_) body_->SetAngularVelocity(desc_.angularVelocity);
}

void Rigidbody2D::SetGravityScale(float scale) {
    desc_.gravityScale = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody2D on " + gameObject().name + ": mass must be above zero; using 0.0001");
        mass = 0.0001f;
    }
    desc_.mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    desc_.linearDrag = std::max(0.f, drag);
    ApplyDamping();
}

void Rigidbody2D::SetAngularDrag(float drag) {
    desc_.angularDrag = std::max(0.f, drag);
    ApplyDamping();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    desc_.freezeRotation = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze); // resets the mass to the shapes' own
    ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Keep the shapes' centre of mass and the shape of their inertia, scaled to
    // the body's mass. The sums are Box2D's own (same order, same float steps)
    // but without its assertion: for shapes far from the body's origin the
    // inertia about the centre can cancel to nothing, and the body then does
    // not turn, as with frozen rotation.
    float mass = 0, originI = 0;
    b2Vec2 center(0, 0);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() == 0.f) continue;
        b2MassData md;
        f->GetMassData(&md);
        mass += md.mass;
        center += md.mass * md.center;
        originI += md.I;
    }
    if (mass > 0) center *= 1.f / mass;
    else mass = 1; // Box2D's stand-in for a body without solid shapes
    float offset2 = b2Dot(center, center);
    float centerI = 0;
    if (originI > 0 && !desc_.freezeRotation) {
        float aboutCenter = originI - mass * offset2;
        centerI = (aboutCenter + mass * offset2) - mass * offset2;
    }
    float k = desc_.mass / mass;
    b2MassData out;
    out.mass = desc_.mass;
    out.center = center;
    out.I = 0;
    if (centerI * k > 1e-4f * desc_.mass * offset2 && centerI > 0) {
        out.I = centerI * k + desc_.mass * offset2;
    } else if (centerI != 0 && !_warnedRefused) {
        Log::Warning("Rigidbody2D on " + gameObject().name + ": its shapes lie too far from its origin to turn");
        _warnedRefused = true;
    }
    body_->SetMassData(&out);
}

void Rigidbody2D::ApplyDamping() {
    if (!body_) return;
    body_->SetLinearDamping(desc_.linearDrag + extraLinearDrag_);
    body_->SetAngularDamping(desc_.angularDrag + extraAngularDrag_);
}

bool Rigidbody2D::PoseCurrent() const {
    return body_ && desc_.simulated && Walk(&gameObject(), nullptr).pose == poseStamp_;
}

Vec2 Rigidbody2D::Position() const { return PoseCurrent() ? V(body_->GetPosition()) : gameObject().Position(); }

float Rigidbody2D::Rotation() const { return PoseCurrent() ? body_->GetAngle() * kRad2Deg : gameObject().Rotation(); }

void Rigidbody2D::SetPosition(Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Error("Rigidbody2D on " + gameObject().name + ": position must be finite");
        return;
    }
    gameObject().SetPosition(position);
    if (body_) phys_->Teleport(*this, Walk(&gameObject(), nullptr).pose);
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    gameObject().SetRotation(degrees);
    if (body_) phys_->Teleport(*this, Walk(&gameObject(), nullptr).pose);
}

void Rigidbody2D::MovePosition(Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    if (desc_.type == RigidbodyType2D::Static) {
        SetPosition(position);
        return;
    }
    movePos_ = true;
    moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (desc_.type == RigidbodyType2D::Static) {
        SetRotation(degrees);
        return;
    }
    moveRot_ = true;
    moveAngle_ = degrees * kDeg2Rad;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(B(force), true);
    else
        body_->ApplyForceToCenter(B(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!body_ || !std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulse(B(force), B(worldPoint), true);
    else
        body_->ApplyForce(B(force), B(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_ || !std::isfinite(torque)) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

Vec2 Rigidbody2D::WorldCenterOfMass() const {
    if (PoseCurrent()) return V(body_->GetWorldCenter());
    Vec2 local = body_ ? V(body_->GetLocalCenter()) : Vec2{};
    return gameObject().Position() + Vec2::Rotate(local, gameObject().Rotation());
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    return body_ ? V(body_->GetLinearVelocityFromWorldPoint(B(worldPoint))) : desc_.velocity;
}

Vec2 Rigidbody2D::InterpolatedPosition(float alpha) const {
    if (!PoseCurrent()) return gameObject().Position();
    if (!interpolate) return currPos_;
    return Vec2::Lerp(prevPos_, currPos_, std::clamp(alpha, 0.f, 1.f));
}

float Rigidbody2D::InterpolatedRotation(float alpha) const {
    if (!PoseCurrent()) return gameObject().Rotation();
    if (!interpolate) return currAngle_ * kRad2Deg;
    float t = std::clamp(alpha, 0.f, 1.f);
    return (prevAngle_ + (currAngle_ - prevAngle_) * t) * kRad2Deg;
}

} // namespace Lumora::Engine
