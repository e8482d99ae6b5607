#pragma once
// Scene objects and components.
//
// A GameObject has a name, tag, layer, its own active flag, a place in the
// transform hierarchy (2D position, rotation about z in degrees, scale, and a z
// value used only for draw order) and a list of components. The World owns every
// object; an object owns its components. Raw pointers returned by the lookups
// below are valid for the current frame; keep a Handle<T> for anything longer.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeSlot.h"

namespace Lumora::Engine {

class World;
class GameObject;
class Collider2D;
struct Collision2D;
struct ComponentRegistry;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    // Transform calls live on GameObject; this reads like the usual idiom.
    GameObject& transform() const { return *_gameObject; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // OnEnable has run and OnDisable has not: IsActiveAndEnabled for a woken
    // component, without walking up the hierarchy.
    bool IsEnabledInScene() const { return _enabledCalled && !_destroyed; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // A component whose FixedUpdate, Update or LateUpdate has nothing to do for
    // now (its body rests, it has no motion) leaves that phase's list and comes
    // back at its creation-order place; either takes effect when the phase next
    // begins. Free while nothing changes.
    void SetFixedUpdateResting(bool resting) { SetResting(0, resting); }
    void SetUpdateResting(bool resting) { SetResting(1, resting); }
    void SetLateUpdateResting(bool resting) { SetResting(2, resting); }
    bool FixedUpdateResting() const { return _resting & 1; }
    bool UpdateResting() const { return _resting & 2; }
    bool LateUpdateResting() const { return _resting & 4; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle, in the order documented in docs/architecture.md.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics callbacks, delivered after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend struct ComponentRegistry;
    GameObject* _gameObject = nullptr;
    uint64_t _order = 0;     // creation order within the world
    uint32_t _typeSlot = 0;  // TypeSlot of the concrete type
    uint8_t _phases = 0;     // the per-frame callbacks the type overrides (World::Phase)
    bool _listed = false;    // in the per-type lists of its types
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool _destroyed = false;
    void SetResting(int phase, bool resting); // 0 fixed, 1 update, 2 late
    uint8_t _resting = 0; // per phase (bit 1 << phase): wants to be off its list
    uint8_t _off = 0;     // per phase: is off it (World::_rested)
};

// An object's layer. Every change is counted, program-wide, so the physics
// refilters when the count moved instead of comparing each collider's object
// with its layer every step.
class LayerIndex {
public:
    LayerIndex(int v = 0) : _v(v) {}
    LayerIndex(const LayerIndex& o) : _v(o._v) {}
    LayerIndex& operator=(int v) {
        if (v != _v) {
            _v = v;
            ++s_changes;
        }
        return *this;
    }
    LayerIndex& operator=(const LayerIndex& o) { return *this = o._v; }
    operator int() const { return _v; }
    static uint64_t Changes() { return s_changes; }

private:
    int _v;
    static inline uint64_t s_changes = 0;
};

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag;
    LayerIndex layer = 0;

    World& world() const { return *_world; }

    // Activity.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy. SetParent keeps the world pose unless worldPositionStays is false.
    GameObject* Parent() const { return _parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return _children; }
    // Room for n children without allocating as they are attached (for objects
    // that take children in play).
    void ReserveChildren(size_t n) { _children.reserve(n); }
    size_t ChildCount() const { return _children.size(); }
    GameObject* Child(size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A direct child by name, or a path of names "a/b/c".
    GameObject* Find(std::string_view path) const;
    // The first descendant with this name, depth first.
    GameObject* FindDeep(std::string_view name) const;
    GameObject* Root();
    bool IsChildOf(const GameObject* ancestor) const;

    // Local transform.
    Vec2 LocalPosition() const { return _localPos; }
    float LocalZ() const { return _localZ; }
    float LocalRotation() const { return _localRot; }
    Vec2 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec2 p);
    void SetLocalZ(float z) { _localZ = z; }
    void SetLocalRotation(float degrees);
    void SetLocalRotation(const Quat& q) { SetLocalRotation(q.ZDegrees()); }
    void SetLocalScale(Vec2 s);
    void SetLocalScale(float s) { SetLocalScale({s, s}); }

    // World transform. The matrix is kept until this object or one of its
    // parents changes its local transform or parent (objects belong to one
    // world, and a world to one thread, so the kept copy needs no lock).
    const Affine2& LocalToWorld() const;
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec2 Position() const;
    float Z() const;
    float Rotation() const; // degrees
    Vec2 LossyScale() const;
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);
    void SetPositionAndRotation(Vec2 p, float degrees);
    Vec2 TransformPoint(Vec2 p) const { return LocalToWorld().Apply(p); }
    Vec2 InverseTransformPoint(Vec2 p) const { return WorldToLocal().Apply(p); }
    Vec2 TransformDirection(Vec2 d) const { return Vec2::Rotate(d, Rotation()); }
    Vec2 Up() const { return TransformDirection({0, 1}); }
    Vec2 Right() const { return TransformDirection({1, 0}); }
    // Bumped by every change of this object's own local transform.
    uint64_t TransformVersion() const { return _transformVersion; }

    // Transform watchers (physics bodies and colliders) register here. A change
    // of the local transform or the parent of an object that has watchers on it
    // or below it is noted once in the world's moved list (World::TakeMovedObjects),
    // so a system visits only what moved. O(depth) per call; the link lives in
    // the watcher, so registering allocates nothing.
    struct TransformWatch {
        Component* component = nullptr;
        uint8_t kind = 0; // the watching system's own
        TransformWatch* next = nullptr;
    };
    void AddTransformWatcher(TransformWatch& w);
    void RemoveTransformWatcher(TransformWatch& w);
    const TransformWatch* FirstTransformWatcher() const { return _firstWatch; }
    uint32_t WatchersBelow() const { return _watchersBelow; } // here and in the subtree

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, appended to `out`: a list the caller keeps costs no allocation.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    bool DontDestroyOnLoad() const { return _persistent; }

private:
    friend class World;
    friend class Component;
    explicit GameObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> c, uint32_t typeSlot, uint8_t phases);
    void RecomputeLocal(const Affine2& parentWorld, Vec2 worldPos, float worldRot);
    void Touch(); // after a change of the local transform or the parent
    void InvalidateWorld();
    void CountWatchersUp(int delta) const; // on every ancestor
    template <class T> static T* As(Component* c); // c as a T, or nullptr

    World* _world;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec2 _localPos{};
    float _localZ = 0;
    float _localRot = 0;
    Vec2 _localScale{1, 1};
    uint64_t _transformVersion = 0;
    TransformWatch* _firstWatch = nullptr;
    uint32_t _watchersBelow = 0;
    bool _moveNoted = false; // in the world's moved list
    mutable Affine2 _worldMatrix{};
    mutable bool _worldValid = false;
    bool _activeSelf = true;
    bool _persistent = false;
    bool _destroyed = false;
    int _sceneId = 0;
};

// ---- templates ----

namespace detail {
// Bits of the per-frame callbacks T overrides. A type whose `&T::Update` still
// names Component's (or cannot be named here) is judged by that at compile
// time: only overriders join the per-frame lists, so idle components cost the
// frame nothing.
enum PhaseBits : uint8_t { kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4 };
template <class T>
constexpr uint8_t PhasesOf() {
    constexpr bool keepsFixed = requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; };
    constexpr bool keepsUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
    constexpr bool keepsLate = requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
    return (keepsFixed ? 0 : kFixedUpdateBit) | (keepsUpdate ? 0 : kUpdateBit) | (keepsLate ? 0 : kLateUpdateBit);
}
} // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(c), TypeSlot<T>(), detail::PhasesOf<T>()));
}

// A final type has no subclasses, so its components are the ones whose slot is
// its own: one compare instead of a dynamic_cast, which walks type names and was
// most of the interface's per-frame layout.
template <class T>
T* GameObject::As(Component* c) {
    if constexpr (std::is_final_v<T>)
        return c->_typeSlot == TypeSlot<T>() ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (!c->_destroyed)
            if (auto t = As<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (!c->_destroyed)
            if (auto t = As<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto t = GetComponent<T>()) return t;
    for (auto* ch : _children)
        if (auto t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : _components)
        if (!c->_destroyed)
            if (auto t = As<T>(c.get())) out.push_back(t);
    for (auto* ch : _children) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (auto t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return _gameObject->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }

} // namespace Lumora::Engine
