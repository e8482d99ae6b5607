// Components and game objects: enabling, the hierarchy, transforms and their
// watchers, attaching components. The world that owns them is in World.cpp.
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"

namespace Lumora::Engine {

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    // Before Awake or under an inactive object only the flag is stored, and no callback runs here.
    if (!_awoken || !_gameObject->ActiveInHierarchy()) return;
    if (enabled && !_enabledCalled) {
        // Set before OnEnable runs, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        _enabledCalled = true;
        _gameObject->world().Listed(this);
        OnEnable();
    } else if (!enabled && _enabledCalled) {
        _enabledCalled = false;
        _gameObject->world().Unlisted(this);
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return !_destroyed && _enabled && _awoken && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts here: a disabled component on an active object can still
    // start routines. A refused start returns an empty handle.
    if (_destroyed || !_gameObject->ActiveInHierarchy()) {
        Log::Warning("Routine not started: " + _gameObject->name + " is inactive");
        return {};
    }
    return _gameObject->world().StartRoutine(std::move(routine), this);
}
void Component::StopRoutine(const RoutineHandle& h) { _gameObject->world().StopRoutine(h); }
void Component::StopAllRoutines() { _gameObject->world().StopRoutinesOf(this); }

void Component::SetResting(int phase, bool resting) { _gameObject->world().SetResting(this, phase, resting); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), _world(&world) {}
GameObject::~GameObject() {
    if (_moveNoted) _world->ForgetMoved(this);
}

bool GameObject::ActiveInHierarchy() const {
    // One inactive or destroyed ancestor is enough to make the whole branch below it inactive.
    for (const GameObject* g = this; g; g = g->_parent)
        if (!g->_activeSelf || g->_destroyed) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    // Under an inactive parent the object is inactive both before and after, so only its own flag
    // changes and no tree is activated or deactivated.
    bool parentActive = !_parent || _parent->ActiveInHierarchy();
    _activeSelf = active;
    if (!parentActive) return;
    if (active)
        _world->ActivateTree(this);
    else
        _world->DeactivateTree(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this || _destroyed) return;
    // A cycle would make the walks up the parents, such as Root and ActiveInHierarchy, run
    // forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent " + name + " under its own descendant " + parent->name);
        return;
    }
    // Activity and world pose are read while the old parent is still linked; after the relink they
    // would describe the new place.
    bool wasActive = ActiveInHierarchy();
    Vec2 wp = Position();
    float wr = Rotation();
    Vec2 ws = LossyScale();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    // CountWatchersUp follows _parent, so the subtree's count leaves the old ancestors before the
    // link changes and joins the new ones after. With 3 watchers here and below, each old ancestor
    // loses 3 and each new one gains 3.
    if (_watchersBelow) CountWatchersUp(-static_cast<int>(_watchersBelow));
    _parent = parent;
    if (_watchersBelow) CountWatchersUp(static_cast<int>(_watchersBelow));
    if (_parent) {
        _parent->_children.push_back(this);
        _persistent = false;
    }
    if (worldPositionStays) {
        Affine2 pw = _parent ? _parent->LocalToWorld() : Affine2{};
        RecomputeLocal(pw, wp, wr);
        Vec2 ps = _parent ? _parent->LossyScale() : Vec2{1, 1};
        // World scale 4 under a parent of scale 2 gives local scale 2. On an axis where the
        // parent's scale is zero, the world scale is kept to avoid dividing by zero.
        _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    }
    // Needed even when the local values stay as they were, because the world matrix depends on the
    // parent too.
    Touch();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            _world->ActivateTree(this);
        else
            _world->DeactivateTree(this);
    }
}

// Call it after _parent is set: parentWorld must be that parent's matrix, since the rotation is
// read from _parent itself. World rotation 90 under a parent at 30 gives local 60.
void GameObject::RecomputeLocal(const Affine2& parentWorld, Vec2 worldPos, float worldRot) {
    _localPos = parentWorld.Inverse().Apply(worldPos);
    float parentRot = _parent ? _parent->Rotation() : 0.f;
    _localRot = worldRot - parentRot;
}

int GameObject::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index counts the other siblings. With three children, 1 <<
    // 30 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Each round matches one name among the direct children and moves down: "a/b" finds child a, then
// b below it. A name without a match ends the walk with null, and so does an empty path, which
// never leaves this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        auto piece = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : cur->_children)
            if (!c->_destroyed && c->name == piece) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto* c : _children) {
        // Skips the destroyed child's whole subtree, not just the child.
        if (c->_destroyed) continue;
        if (c->name == n) return c;
        if (auto* d = c->FindDeep(n)) return d;
    }
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->_parent) g = g->_parent;
    return g;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (g == ancestor) return true;
    return false;
}

void GameObject::SetLocalPosition(Vec2 p) {
    _localPos = p;
    Touch();
}
void GameObject::SetLocalRotation(float degrees) {
    _localRot = degrees;
    Touch();
}
void GameObject::SetLocalScale(Vec2 s) {
    _localScale = s;
    Touch();
}

// Each setter that changes x and y position, rotation or scale ends here. The version counts this
// object's own changes only; descendants lose their cached matrices but keep their versions.
void GameObject::Touch() {
    ++_transformVersion;
    InvalidateWorld();
    // _moveNoted keeps an object that moves repeatedly from being listed again.
    if (_watchersBelow && !_moveNoted) _world->NoteMoved(this);
}

// The list links the caller's own struct, so it must stay alive at the same address until it is
// removed. The newest watcher comes first.
void GameObject::AddTransformWatcher(TransformWatch& w) {
    w.next = _firstWatch;
    _firstWatch = &w;
    ++_watchersBelow;
    CountWatchersUp(1);
}

void GameObject::RemoveTransformWatcher(TransformWatch& w) {
    // p points at the link that leads to each entry, so removing the first one needs no special
    // case. A watcher that is not in the list leaves the counts alone.
    for (TransformWatch** p = &_firstWatch; *p; p = &(*p)->next)
        if (*p == &w) {
            *p = w.next;
            w.next = nullptr;
            --_watchersBelow;
            CountWatchersUp(-1);
            return;
        }
}

void GameObject::CountWatchersUp(int delta) const {
    // The sum is done in signed numbers so that a negative delta subtracts: 5 with -3 gives 2.
    for (GameObject* g = _parent; g; g = g->_parent)
        g->_watchersBelow = static_cast<uint32_t>(static_cast<int>(g->_watchersBelow) + delta);
}

// A valid matrix implies a valid parent matrix (a child computes its parent's
// first), so an invalid node has no valid descendants and the walk stops there.
void GameObject::InvalidateWorld() {
    if (!_worldValid) return;
    _worldValid = false;
    for (GameObject* c : _children) c->InvalidateWorld();
}

const Affine2& GameObject::LocalToWorld() const {
    if (!_worldValid) {
        Affine2 local = Affine2::TRS(_localPos, _localRot, _localScale);
        // The parent's matrix stands on the left, so a point goes through the local transform
        // first and then the parent's.
        _worldMatrix = _parent ? _parent->LocalToWorld() * local : local;
        _worldValid = true;
    }
    return _worldMatrix;
}

Vec2 GameObject::Position() const {
    // The local position is already in the parent's space, so this object's own matrix need not be
    // built.
    return _parent ? _parent->LocalToWorld().Apply(_localPos) : _localPos;
}
float GameObject::Z() const { return _parent ? _parent->Z() + _localZ : _localZ; }
// Angles are simply added and not wrapped: 270 under 180 gives 450.
float GameObject::Rotation() const { return _parent ? _parent->Rotation() + _localRot : _localRot; }
Vec2 GameObject::LossyScale() const {
    // Multiplies axis by axis and ignores rotation: (3, 3) under (2, 1) gives (6, 3) at any angle.
    return _parent ? Vec2::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void GameObject::SetPosition(Vec2 p) {
    _localPos = _parent ? _parent->WorldToLocal().Apply(p) : p;
    Touch();
}
void GameObject::SetRotation(float degrees) {
    _localRot = _parent ? degrees - _parent->Rotation() : degrees;
    Touch();
}
void GameObject::SetPositionAndRotation(Vec2 p, float degrees) {
    // Each call runs Touch, so TransformVersion rises by two.
    SetPosition(p);
    SetRotation(degrees);
}

Component& GameObject::Attach(std::unique_ptr<Component> c, uint32_t typeSlot, uint8_t phases) {
    Component* raw = c.get();
    // The owner and type slot are filled in before Register hands the component to the world. The
    // object owns it from here on, and raw stays valid when _components grows, because only the
    // owning pointers move.
    raw->_gameObject = this;
    raw->_typeSlot = typeSlot;
    _components.push_back(std::move(c));
    _world->Register(raw, phases);
    return *raw;
}

} // namespace Lumora::Engine
