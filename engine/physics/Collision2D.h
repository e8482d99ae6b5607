#pragma once
// Plain values handed out by the physics layer: contact reports, ray hits,
// surface materials and the small enumerations of bodies and forces.
#include <array>

#include "engine/core/Math.h"

namespace Lumora::Engine {

class Collider2D;
class Rigidbody2D;
class GameObject;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// Surface values of a collider. Friction of a touching pair is the geometric
// mean of both; bounciness the larger of both.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.f;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

struct ContactPoint2D {
    Vec2 point;           // world position
    Vec2 normal;          // unit, pointing from the other collider towards the receiver
    float separation = 0; // negative while overlapping
};

// What a component receives in OnCollisionEnter2D / OnCollisionExit2D. Seen from
// the receiver: `otherCollider` is the receiver's own collider, `collider` the
// one it touched. The pointers are valid during the callback only; keep a
// Handle for anything longer. An exit carries no contact points.
struct Collision2D {
    Collider2D* collider = nullptr;        // the other collider
    Collider2D* otherCollider = nullptr;   // the receiver's collider
    Rigidbody2D* rigidbody = nullptr;      // body of the other collider (none for a static one)
    Rigidbody2D* otherRigidbody = nullptr; // body of the receiver's collider
    GameObject* gameObject = nullptr;      // object of the other collider
    std::array<ContactPoint2D, 2> contacts{};
    int contactCount = 0;
    // Velocity of the other body relative to the receiver's, when the contact
    // began: its dot product with the normal is positive while they approach.
    Vec2 relativeVelocity;

    const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
    // The first contact's normal, or zero when there is no contact point.
    Vec2 Normal() const { return contactCount > 0 ? contacts[0].normal : Vec2{}; }
};

// Result of a ray cast; false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0; // of the cast length
    explicit operator bool() const { return collider != nullptr; }
};

} // namespace Lumora::Engine
