#pragma once
// Collider shapes. A collider on an object becomes a shape of the nearest body
// up the hierarchy (its own object's Rigidbody2D, else a parent's); without one
// it is static. Sizes, offsets and points are in the object's local space: the
// object's world scale and its offset from the body are applied by the layer.
//
// Contacts are reported to every component of the collider's object and, when
// the body sits on another object, of the body's object too (Component's
// OnCollision*/OnTrigger* callbacks), after the physics step.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"

class b2Body;
class b2Fixture;

namespace Lumora::Engine {

class PhysicsWorld;
class Rigidbody2D;
class PointEffector2D;

// Receives the convex pieces a collider is made of, in the body's frame.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    virtual void Polygon(std::span<const Vec2> convexPoints) = 0;
    virtual void Circle(Vec2 center, float radius) = 0;
    virtual void Edge(Vec2 a, Vec2 b) = 0;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger reports overlaps (OnTrigger*) and never pushes.
    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    const PhysicsMaterial2D& Material() const { return _material; }
    void SetMaterial(const PhysicsMaterial2D& material);
    // A PointEffector2D on this object acts on bodies overlapping this collider.
    bool usedByEffector = false;

    // World-space bounding rectangle of the shape at the object's current pose
    // (also while the collider is off).
    Rect Bounds() const;
    // Whether the point lies inside the shape; false while the collider or its
    // body is out of the simulation.
    bool OverlapPoint(Vec2 worldPoint) const;
    // The body this collider is a shape of; none for a static collider.
    Rigidbody2D* AttachedRigidbody() const { return _attached; }
    bool IsTouching(const Collider2D& other) const;
    // Physics shapes currently built (0 while off, or for an empty shape).
    int ShapeCount() const { return static_cast<int>(_fixtures.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;
    // Derived setters call this when the geometry changed.
    void ShapeChanged();
    // Emits the shape, with `toBody` mapping object-local points into the body frame.
    virtual void BuildShapes(ShapeSink& sink, const Affine2& toBody) const = 0;
    // Local points whose images bound the shape (circles add their radius).
    virtual Rect LocalBounds(const Affine2& toWorld) const = 0;
    // Name used in log lines.
    virtual const char* KindName() const = 0;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    bool _trigger = false;
    Vec2 _offset{};
    PhysicsMaterial2D _material{};

    PhysicsWorld* _phys = nullptr;
    Rigidbody2D* _attached = nullptr;
    b2Body* _ownBody = nullptr; // the static body of a collider without a Rigidbody2D
    std::vector<b2Fixture*> _fixtures;
    PointEffector2D* _effector = nullptr;
    int _index = -1;
    bool _pending = false;     // waits to be (re)attached at the next sync
    bool _kinDirty = false;    // listed for the kinematic contact pass
    bool _syncMark = false;    // listed for this sync (its object or a parent moved)
    bool _dying = false;       // in its destructor: its object is going too
    GameObject::TransformWatch _watch; // its link on its object while registered
    bool _warnedEmpty = false; // the empty-shape warning was given for this geometry
    bool _warnedLayer = false;
    int _layer = 0;            // effective layer of the shapes
    int _rawLayer = 0;         // GameObject::layer when last looked at
    int _ignoreCount = 0;      // pairs in the ignore list that name this collider
    uint64_t _poseStamp = 0, _treeStamp = 0;
    Vec2 _scale{1, 1};
    Vec2 _centerInBody{};      // offset point in the body frame (effector source)
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size);

protected:
    void BuildShapes(ShapeSink& sink, const Affine2& toBody) const override;
    Rect LocalBounds(const Affine2& toWorld) const override;
    const char* KindName() const override { return "BoxCollider2D"; }

private:
    Vec2 _size{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeSink& sink, const Affine2& toBody) const override;
    Rect LocalBounds(const Affine2& toWorld) const override;
    const char* KindName() const override { return "CircleCollider2D"; }

private:
    float _radius = 0.5f;
};

// One or more outline paths, each a simple polygon (concave allowed, either
// winding), all solid. Each path is cut into convex pieces when it is set. A
// path of fewer than 3 distinct points logs an error and adds no shape.
class PolygonCollider2D final : public Collider2D {
public:
    // A path with more corners, or with a corner past the world's extent, is
    // refused (logged, no shape) rather than cut into pieces.
    static constexpr size_t kMaxPathPoints = 256;

    PolygonCollider2D();

    int PathCount() const { return static_cast<int>(_paths.size()); }
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    // Path 0, as the whole outline.
    const std::vector<Vec2>& Points() const { return GetPath(0); }
    void SetPoints(std::vector<Vec2> points);
    // Convex pieces of every path, in local space (before the offset).
    std::vector<std::vector<Vec2>> Pieces() const;

protected:
    void BuildShapes(ShapeSink& sink, const Affine2& toBody) const override;
    Rect LocalBounds(const Affine2& toWorld) const override;
    const char* KindName() const override { return "PolygonCollider2D"; }

private:
    void Decompose(int index, bool report);

    std::vector<std::vector<Vec2>> _paths;
    std::vector<std::vector<std::vector<Vec2>>> _pieces; // per path
};

// An open line of segments, solid from both sides.
class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D();
    const std::vector<Vec2>& Points() const { return _points; }
    void SetPoints(std::vector<Vec2> points);

protected:
    void BuildShapes(ShapeSink& sink, const Affine2& toBody) const override;
    Rect LocalBounds(const Affine2& toWorld) const override;
    const char* KindName() const override { return "EdgeCollider2D"; }

private:
    std::vector<Vec2> _points;
};

} // namespace Lumora::Engine
