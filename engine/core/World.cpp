/*
 * Keeps a tree of game objects with their components and drives them frame by frame. Tick runs
 * pending starts, fixed steps, updates, routines, system hooks and late updates, then a requested
 * scene change, and last frees what was destroyed. Callbacks may create, disable or destroy things
 * at nearly any point, so removal has two steps: flags change at once, while lists and memory are
 * cleaned by CollectDestroyed. Creation order, held in each component's _order, decides the
 * calling order in starts and update passes. World matrices are cached per object and rebuilt on
 * demand.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"

namespace Lumora::Engine {

namespace {
// A plain pointer that owns nothing. The constructor and each Tick set it; the destructor clears
// it if it still points to the dying world.
World* g_current = nullptr;

// A static inside the function is built on first use, so scenes may be registered from static
// initialisers of other source files. All worlds share it.
std::map<std::string, std::function<void()>>& SceneRegistry() {
    static std::map<std::string, std::function<void()>> r;
    return r;
}
} // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

// _enabledCalled records an OnEnable that has not yet been matched by an OnDisable. Before Awake,
// or under an inactive object, just the wish is stored, and WakeComponent or ActivateTree acts on
// it later. The flag and the lists change before the callback, so a nested call from inside it
// sees the new state.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    if (!_awoken || !_gameObject->ActiveInHierarchy()) return;
    if (enabled && !_enabledCalled) {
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
    // The object's activity decides, not the component's own switch: a disabled component on an
    // active object can still start routines.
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
    // The world's moved list holds plain pointers, so a noted object has to leave it before its
    // memory goes.
    if (_moveNoted) _world->ForgetMoved(this);
}

// A destroyed ancestor counts as inactive too. The walk goes up to the root at each call, so its
// cost grows with the depth.
bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (!g->_activeSelf || g->_destroyed) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    bool parentActive = !_parent || _parent->ActiveInHierarchy();
    _activeSelf = active;
    // Under an inactive parent nothing changes in effect. Just the flag is kept, and ActivateTree
    // reads it when the parent comes back on.
    if (!parentActive) return;
    if (active)
        _world->ActivateTree(this);
    else
        _world->DeactivateTree(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this || _destroyed) return;
    // A loop in the parent chain would make each walk up to the root endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent " + name + " under its own descendant " + parent->name);
        return;
    }
    // The world pose and the activity must be read while the old parent is still linked;
    // afterwards they would describe the new place.
    bool wasActive = ActiveInHierarchy();
    Vec2 wp = Position();
    float wr = Rotation();
    Vec2 ws = LossyScale();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    // The old ancestors lose this subtree's watchers and the new ones gain them. CountWatchersUp
    // follows _parent, so one call has to come before the assignment and one after it.
    if (_watchersBelow) CountWatchersUp(-static_cast<int>(_watchersBelow));
    _parent = parent;
    if (_watchersBelow) CountWatchersUp(static_cast<int>(_watchersBelow));
    if (_parent) {
        _parent->_children.push_back(this);
        // Surviving a scene change is a property of roots; under a parent the object shares the
        // fate of its root.
        _persistent = false;
    }
    if (worldPositionStays) {
        Affine2 pw = _parent ? _parent->LocalToWorld() : Affine2{};
        RecomputeLocal(pw, wp, wr);
        Vec2 ps = _parent ? _parent->LossyScale() : Vec2{1, 1};
        // World scale 2 under a parent of scale 4 becomes local scale 0.5. A parent axis of zero
        // cannot be divided by, so there the world scale is taken as the local one.
        _localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    }
    // Needed even when the local values stay as they were, because the cached world matrices still
    // include the old parent.
    Touch();
    bool nowActive = ActiveInHierarchy();
    // Callbacks run when the effective state differs; a move between two active parents wakes and
    // disables nothing.
    if (wasActive != nowActive) {
        if (nowActive)
            _world->ActivateTree(this);
        else
            _world->DeactivateTree(this);
    }
}

void GameObject::RecomputeLocal(const Affine2& parentWorld, Vec2 worldPos, float worldRot) {
    _localPos = parentWorld.Inverse().Apply(worldPos);
    // Reads _parent, which must already be the new one. World rotation 90 under a parent turned by
    // 30 gives a local rotation of 60.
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
    // The range is taken after the object has left the list: with three siblings, index 10 becomes
    // 2, which is the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

GameObject* GameObject::Find(std::string_view path) const {
    // Each piece between slashes picks the first living child of that name, and the walk never
    // goes back: if two children are called "Arm" and just the second has a "Hand", "Arm/Hand"
    // finds nothing. An empty path gives nullptr, not this object.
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

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child wins over a direct second child.
GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto* c : _children) {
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

// An object counts as a child of itself, which SetParent's loop test and other callers must allow
// for.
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

// Only this object's version goes up; descendants just lose their cached matrices. The object is
// noted if it or something below it is watched, and _moveNoted keeps it from being entered twice.
void GameObject::Touch() {
    ++_transformVersion;
    InvalidateWorld();
    if (_watchersBelow && !_moveNoted) _world->NoteMoved(this);
}

// The list is linked through the watch itself, so w must stay alive at its address until it is
// removed. _watchersBelow counts the watches on this object as well as those on its descendants.
void GameObject::AddTransformWatcher(TransformWatch& w) {
    w.next = _firstWatch;
    _firstWatch = &w;
    ++_watchersBelow;
    CountWatchersUp(1);
}

void GameObject::RemoveTransformWatcher(TransformWatch& w) {
    // Walking the links rather than the nodes lets the first entry be removed like the others. A
    // watch that is not on the list leaves the counts untouched.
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
    // Built on the first read after a change, so several setters in a row cost one matrix. Asking
    // the parent first validates the chain from the root down.
    if (!_worldValid) {
        Affine2 local = Affine2::TRS(_localPos, _localRot, _localScale);
        _worldMatrix = _parent ? _parent->LocalToWorld() * local : local;
        _worldValid = true;
    }
    return _worldMatrix;
}

Vec2 GameObject::Position() const {
    // Needs just the parent's matrix, so reading a position does not rebuild this object's own.
    return _parent ? _parent->LocalToWorld().Apply(_localPos) : _localPos;
}
float GameObject::Z() const { return _parent ? _parent->Z() + _localZ : _localZ; }
float GameObject::Rotation() const { return _parent ? _parent->Rotation() + _localRot : _localRot; }
// Multiplied axis by axis up the chain, without regard to rotations in between: {2, 1} above {3,
// 3} gives {6, 3}.
Vec2 GameObject::LossyScale() const {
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
    SetPosition(p);
    SetRotation(degrees);
}

Component& GameObject::Attach(std::unique_ptr<Component> c, uint32_t typeSlot, uint8_t phases) {
    Component* raw = c.get();
    // The back pointer and type slot must be set before Register, which may wake the component at
    // once: Awake can use its object, and the lists look up its slot.
    raw->_gameObject = this;
    raw->_typeSlot = typeSlot;
    _components.push_back(std::move(c));
    _world->Register(raw, phases);
    return *raw;
}

// ---------------------------------------------------------------- World

World::World(WorldConfig config) : _config(config), _fixedDeltaTime(config.fixedDeltaTime) {
    if (g_current) Log::Warning("A second World was made; it replaces the first as current");
    g_current = this;
    // Routines start on game events in play (a block lights, a star is taken):
    // room for the usual few alive at once is taken now, not in those frames.
    _routines.reserve(kKeptRoutines);
    _routineSnapshot.reserve(kKeptRoutines);
    _spareRoutines.reserve(kKeptRoutines);
    for (size_t i = 0; i < kSpareRoutineStates; ++i) _spareRoutines.push_back(std::make_shared<RoutineState>());
    // A pooled effect or a hint removed in play passes through here.
    _graveyard.reserve(kKeptGraveyard);
}

World::~World() {
    // Systems let go of scene data first but stay in place while objects get their last callbacks.
    // Coroutine frames that are still left are destroyed next, then the systems. The current
    // pointer is cleared last, so callbacks during the teardown can still use Current().
    for (auto& [t, s] : _systems) s->OnSceneUnload();
    // Destroy everything with callbacks, then free.
    for (auto* root : RootObjects()) Destroy(root);
    CollectDestroyed();
    for (auto& r : _routines)
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    _routines.clear();
    _systems.clear();
    if (g_current == this) g_current = nullptr;
}

void World::NoteMoved(GameObject* go) {
    go->_moveNoted = true;
    _movedObjects.push_back(go);
}

void World::SetResting(Component* c, int phase, bool resting) {
    // The phase bits of PhasesOf follow the same order: fixed, update, late.
    const uint8_t bit = static_cast<uint8_t>(1u << phase);
    // Nothing happens for a phase the component does not take part in, or when the state is
    // already as asked. The lists themselves are left alone here, since one may be in the middle
    // of a walk; RefreshList moves the component before the phase's next pass.
    if (!(c->_phases & bit) || static_cast<bool>(c->_resting & bit) == resting) return;
    c->_resting = static_cast<uint8_t>(resting ? c->_resting | bit : c->_resting & ~bit);
    _listDirty[phase] = true;
}

// Resting components move to the side list; woken ones merge back by creation
// order, so the pass calls them as if they had never left.
void World::RefreshList(int phase) {
    if (!_listDirty[phase]) return;
    _listDirty[phase] = false;
    const uint8_t bit = static_cast<uint8_t>(1u << phase);
    std::vector<Component*>& list = PhaseList(phase);
    std::vector<Component*>& rested = _rested[phase];
    // The _off bit tells that a component sits on the side list, while _resting tells what was
    // asked for. Where the two differ, it has to move.
    for (Component* c : rested)
        if (!(c->_resting & bit)) {
            c->_off = static_cast<uint8_t>(c->_off & ~bit);
            _woken.push_back(c);
        }
    std::erase_if(rested, [bit](Component* c) { return !(c->_off & bit); });
    // Destroyed components stay where they are; CollectDestroyed takes them out of both kinds of
    // list.
    std::erase_if(list, [bit, &rested](Component* c) {
        if (!(c->_resting & bit) || c->_destroyed) return false;
        c->_off = static_cast<uint8_t>(c->_off | bit);
        rested.push_back(c);
        return true;
    });
    if (_woken.empty()) return;
    auto earlier = [](Component* a, Component* b) { return a->_order < b->_order; };
    // The side list is in the order of going to rest, not of creation, and merge needs both inputs
    // sorted. Orders 9 and 5 woken into 3, 7, 12 give 3, 5, 7, 9, 12.
    std::sort(_woken.begin(), _woken.end(), earlier);
    _merge.clear();
    std::merge(list.begin(), list.end(), _woken.begin(), _woken.end(), std::back_inserter(_merge), earlier);
    list.assign(_merge.begin(), _merge.end()); // within the room it had when they were on it
    _woken.clear();
}

void World::ForgetMoved(GameObject* go) {
    go->_moveNoted = false;
    _movedObjects.erase(std::remove(_movedObjects.begin(), _movedObjects.end(), go), _movedObjects.end());
}

World& World::Current() {
    assert(g_current && "no World exists");
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    // The world owns the object through _objects; parents and children link by plain pointers,
    // which stay good when the vector grows because the object itself does not move.
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    raw->_sceneId = _sceneId;
    _objects.push_back(std::move(go));
    // Every object may move in one frame: the moved lists keep room for all.
    if (_movedObjects.capacity() < _objects.capacity()) {
        _movedObjects.reserve(_objects.capacity());
        _movedWork.reserve(_objects.capacity());
    }
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(raw);
    }
    return *raw;
}

void World::Register(Component* c, uint8_t phases) {
    // Numbers rise and are not handed out twice, so appending keeps the phase lists in creation
    // order, which the merge in RefreshList relies on.
    c->_order = _nextOrder++;
    c->_phases = phases;
    _components.push_back(c);
    for (int phase = 0; phase < 3; ++phase)
        if (phases & (1u << phase)) {
            std::vector<Component*>& list = PhaseList(phase);
            list.push_back(c);
            // Room for all of a list to rest or wake at once, taken when the list
            // grows, so resting and waking never grow one.
            const size_t room = list.capacity();
            for (auto* side : {&_rested[phase], &_woken, &_merge})
                if (side->capacity() < room) side->reserve(room);
        }
    // While a tree is being built, the wake waits in a queue that the outermost EndConstruction
    // empties.
    if (_constructionDepth > 0) {
        _pendingWake.push_back(c);
        return;
    }
    WakeComponent(c);
}

void World::WakeComponent(Component* c) {
    // A component on an inactive object stays asleep, and ActivateTree comes back to it later.
    // Setting _awoken before the call limits Awake to one run.
    if (c->_destroyed || c->_awoken || !c->_gameObject->ActiveInHierarchy()) return;
    c->_awoken = true;
    c->Awake();
    // Awake may have destroyed, disabled or deactivated its own component, or switched it off and
    // on again, in which case SetEnabled has already called OnEnable. All of it is tested anew.
    if (!c->_destroyed && c->_enabled && c->_gameObject->ActiveInHierarchy() && !c->_enabledCalled) {
        c->_enabledCalled = true;
        Listed(c);
        c->OnEnable();
    }
}

// ---------------------------------------------------------------- per-type lists

void World::Listed(Component* c) {
    // A component disabled and enabled again before its Start is queued twice; RunStarts skips the
    // second entry because _started is set by then.
    if (!c->_started) {
        _startQueue.push_back(c);
        std::push_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
    }
    // Unlisted leaves the entry in place, so adding it again would make a double. Raising the
    // version is enough to tell readers that the contents changed.
    if (c->_listed) { // still held from before a disable this frame
        for (uint32_t r : RegistriesOf(c)) ++_registries[r]->version;
        return;
    }
    c->_listed = true;
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *_registries[r];
        // Enabling an older component late puts it behind younger ones, such as order 5 after
        // order 8. The list is just marked here and put right by SortIfNeeded.
        if (!reg.entries.empty() && reg.entries.back()->_order > c->_order) reg.unsorted = true;
        reg.entries.push_back(c);
        ++reg.version;
    }
}

void World::Unlisted(Component* c) {
    // The entry is not removed here, since a callback may have caused this during a walk of the
    // list. CompactRegistries does it later, unless the component has been enabled again by then.
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *_registries[r];
        reg.dirty = true;
        ++reg.version;
        _registriesDirty = true;
    }
}

const std::vector<uint32_t>& World::RegistriesOf(Component* c) {
    // The match is tested on the first component seen of a type slot, and the answer then serves
    // every component of that slot. matches must therefore depend on the type alone, not on the
    // state of an instance.
    uint32_t t = c->_typeSlot;
    if (t >= _registriesKnown.size()) {
        _registriesKnown.resize(t + 1, false);
        _registriesOf.resize(t + 1);
    }
    if (!_registriesKnown[t]) {
        _registriesOf[t].clear();
        for (uint32_t r = 0; r < _registries.size(); ++r)
            if (_registries[r] && _registries[r]->matches(c)) _registriesOf[t].push_back(r);
        _registriesKnown[t] = true;
    }
    return _registriesOf[t];
}

ComponentRegistry& World::RegistryFor(uint32_t slot, bool (*matches)(const Component*)) {
    if (slot < _registries.size() && _registries[slot]) return *_registries[slot];
    if (slot >= _registries.size()) _registries.resize(slot + 1);
    // Held by pointer, so the returned reference survives a later growth of _registries.
    auto reg = std::make_unique<ComponentRegistry>();
    reg->matches = matches;
    // Every listed component of the type joins, disabled ones (left this frame)
    // included, so "listed" keeps meaning "in every list of its types".
    for (Component* c : _components) {
        if (!c || c->_destroyed || !c->_listed || !matches(c)) continue;
        reg->entries.push_back(c);
        if (!c->IsEnabledInScene()) {
            reg->dirty = true;
            _registriesDirty = true;
        }
    }
    _registries[slot] = std::move(reg);
    // Types already looked up may match the new registry as well, so all remembered answers are
    // dropped and worked out again on demand.
    _registriesKnown.assign(_registriesKnown.size(), false);
    return *_registries[slot];
}

void ComponentRegistry::SortIfNeeded() {
    // Sorting under a walk would make it skip or repeat entries, so the list stays marked and is
    // sorted at a later call.
    if (!unsorted || iterating > 0) return;
    std::sort(entries.begin(), entries.end(), [](const Component* a, const Component* b) { return a->_order < b->_order; });
    unsorted = false;
}

void World::CompactRegistries() {
    if (!_registriesDirty) return;
    _registriesDirty = false;
    for (auto& reg : _registries) {
        if (!reg || !reg->dirty) continue;
        assert(reg->iterating == 0 && "a component list was still being walked at the end of the frame");
        std::erase_if(reg->entries, [](Component* c) {
            if (c->IsEnabledInScene()) return false;
            // One flag stands for all registries of the component. That holds because Unlisted
            // marks each of them dirty, so they all drop the entry within this same pass.
            c->_listed = false;
            return true;
        });
        reg->dirty = false;
    }
}

void World::EndConstruction() {
    // Constructions may nest, as when a builder makes another template inside its own; components
    // wake when the outermost one ends.
    if (--_constructionDepth > 0) return;
    _constructionDepth = 0;
    // Taken out of the member first, because an Awake may build another tree and fill _pendingWake
    // again during the loop.
    auto pending = std::move(_pendingWake);
    _pendingWake.clear();
    for (auto* c : pending) WakeComponent(c);
}

// Callbacks may change the hierarchy while these walk it, so each level copies
// its components and children first, onto stacks kept between calls (nothing is
// allocated once they have grown) and read by index, as deeper levels push more.
size_t World::PushComponents(const GameObject* go) {
    // The start of this level's entries. The caller has to cut the stack back to it when done, or
    // the level above would find foreign entries behind its own.
    size_t base = _scratchComponents.size();
    for (auto& c : go->_components) _scratchComponents.push_back(c.get());
    return base;
}

size_t World::PushChildren(const GameObject* go) {
    size_t base = _scratchObjects.size();
    _scratchObjects.insert(_scratchObjects.end(), go->_children.begin(), go->_children.end());
    return base;
}

void World::ActivateTree(GameObject* go) {
    // A child switched off by itself keeps its whole subtree asleep. Callers make sure that the
    // parents are active.
    if (!go->_activeSelf || go->_destroyed) return;
    const size_t base = PushComponents(go), end = _scratchComponents.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = _scratchComponents[i];
        // Asked before each component, since the callback of the one before may have destroyed it
        // or switched the object off.
        if (c->_destroyed || !go->ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            // Inside a construction the component is already waiting in _pendingWake and must not
            // wake before the builder has set its fields.
            if (_constructionDepth == 0) WakeComponent(c);
        } else if (c->_enabled && !c->_enabledCalled) {
            c->_enabledCalled = true;
            Listed(c);
            c->OnEnable();
        }
    }
    _scratchComponents.resize(base);
    const size_t first = PushChildren(go), last = _scratchObjects.size();
    for (size_t i = first; i < last; ++i) ActivateTree(_scratchObjects[i]);
    _scratchObjects.resize(first);
}

void World::DeactivateTree(GameObject* go) {
    const size_t base = PushComponents(go), end = _scratchComponents.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = _scratchComponents[i];
        if (c->_destroyed) continue;
        // Routines end for good when their object is switched off and do not go on when it
        // returns. Disabling just the component leaves them running.
        StopRoutinesOf(c);
        // Components whose OnEnable never ran, or that are already disabled, get no OnDisable.
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            Unlisted(c);
            c->OnDisable();
        }
    }
    _scratchComponents.resize(base);
    // Every child, even one switched off just now: an OnDisable above may have
    // switched it off while this tree was going down, which SetActive does not
    // follow (the parent is already off), so its components are still enabled.
    const size_t first = PushChildren(go), last = _scratchObjects.size();
    for (size_t i = first; i < last; ++i) DeactivateTree(_scratchObjects[i]);
    _scratchObjects.resize(first);
}

void World::Destroy(GameObject* go) {
    if (!go || go->_destroyed) return;
    // The object leaves its parent at once, so searches and sibling lists no longer show it, but
    // its memory stays until CollectDestroyed. The watcher counts must be taken off the ancestors
    // while the parent link still exists.
    if (go->_parent) {
        auto& sib = go->_parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
        if (go->_watchersBelow) go->CountWatchersUp(-static_cast<int>(go->_watchersBelow));
        go->_parent = nullptr;
        go->InvalidateWorld();
    }
    DestroyTree(go);
}

void World::DestroyTree(GameObject* root) {
    _destroyedAny = true;
    DestroySubtree(root, root->ActiveInHierarchy());
}

// Whether an object was active is judged from before its parent counted as
// destroyed, so children get their OnDisable too.
void World::DestroySubtree(GameObject* go, bool wasActive) {
    // Set before any callback, so a Destroy of the same object from inside one returns at once.
    go->_destroyed = true;
    const size_t base = PushComponents(go), end = _scratchComponents.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = _scratchComponents[i];
        if (c->_destroyed) continue;
        c->_destroyed = true;
        StopRoutinesOf(c);
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            Unlisted(c);
            if (wasActive) c->OnDisable();
        }
        // OnDestroy is the counterpart of Awake: a component that never woke is dropped without
        // either.
        if (c->_awoken) c->OnDestroy();
        c->MarkDead();
    }
    _scratchComponents.resize(base);
    // Children follow after all components of their parent have had their callbacks, the reverse
    // of what a teardown from the leaves would do.
    const size_t first = PushChildren(go), last = _scratchObjects.size();
    for (size_t i = first; i < last; ++i)
        DestroySubtree(_scratchObjects[i], wasActive && _scratchObjects[i]->_activeSelf);
    _scratchObjects.resize(first);
    go->MarkDead();
}

void World::Destroy(Component* c) {
    if (!c || c->_destroyed) return;
    c->_destroyed = true;
    _destroyedAny = true;
    // Its object lives on and still owns it, so CollectDestroyed needs this note to find the
    // component and take it out of the object's list.
    _destroyedAlone.push_back(c);
    StopRoutinesOf(c);
    if (c->_enabledCalled) {
        c->_enabledCalled = false;
        Unlisted(c);
        c->OnDisable();
    }
    if (c->_awoken) c->OnDestroy();
    c->MarkDead();
}

// Runs where no component list is being walked: at the end of Tick, during a scene change and in
// the destructor. Everything doomed is first moved to the graveyard and freed in one go, after the
// last list has let go of it.
void World::CollectDestroyed() {
    // Lists first: they may hold what is about to be freed.
    CompactRegistries();
    if (!_destroyedAny) return;
    _destroyedAny = false;
    auto gone = [](Component* c) { return !c || c->_destroyed; };
    for (auto* list : {&_fixedUpdaters, &_updaters, &_lateUpdaters, &_rested[0], &_rested[1], &_rested[2]})
        std::erase_if(*list, gone);
    std::erase_if(_startQueue, gone);
    // Erasing from the middle breaks the heap order that pop_heap in RunStarts depends on.
    std::make_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
    // Components destroyed on their own (object still alive).
    for (Component* c : _destroyedAlone) {
        GameObject* go = c->_gameObject;
        if (go->_destroyed) continue; // freed with its object below
        auto& cs = go->_components;
        auto it = std::find_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; });
        if (it == cs.end()) continue;
        _graveyard.push_back(std::move(*it));
        cs.erase(it);
    }
    _destroyedAlone.clear();
    for (auto& go : _objects)
        if (go->_destroyed) {
            for (auto& c : go->_components) _graveyard.push_back(std::move(c));
            go->_components.clear();
            _graveyard.push_back(std::move(go));
        }
    std::erase_if(_objects, [](auto& p) { return !p; });
    // These tests read _destroyed through the pointers, so they have to run before the graveyard
    // frees the components.
    std::erase_if(_components, [](Component* c) { return !c || c->_destroyed; });
    std::erase_if(_pendingWake, [](Component* c) { return c->_destroyed; });
    // Free children before parents is not needed: nothing dereferences here.
    _graveyard.clear();
}

GameObject* World::FindObject(std::string_view name) const {
    // Creation order decides between objects of the same name, and inactive ones are passed over.
    // The search goes through all objects, so its cost grows with the scene.
    for (auto& go : _objects)
        if (!go->_destroyed && go->name == name && go->ActiveInHierarchy()) return go.get();
    return nullptr;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& go : _objects)
        if (!go->_destroyed) ++n;
    return n;
}

std::vector<GameObject*> World::RootObjects() const {
    // A separate list, so callers may destroy the roots while walking it.
    std::vector<GameObject*> out;
    for (auto& go : _objects)
        if (!go->_destroyed && !go->_parent) out.push_back(go.get());
    return out;
}

// Walks by index because a callback may create components and make the vector reallocate. Entries
// are not removed during a pass, so the first n stay valid; a component enabled in mid-pass has
// not had its Start and is skipped until RunStarts has reached it.
template <class F>
void World::ForEachLive(const std::vector<Component*>& list, F&& f) {
    size_t n = list.size(); // later additions wait for the next phase
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->_destroyed || !c->_started || !c->_enabledCalled) continue;
        f(c);
    }
}

// The standard heap functions keep the greatest element in front; with the comparison turned
// round, that is the component made earliest.
bool World::LaterFirst(const Component* a, const Component* b) { return a->_order > b->_order; }

// Passes in creation order, as a walk over every component would make them: a
// pass starts what waits from the creation-order position it has reached on,
// among the components that existed when it began; the rest waits for the next.
void World::RunStarts() {
    while (!_startQueue.empty()) {
        const uint64_t limit = _nextOrder;
        uint64_t reached = 0;
        _startDeferred.clear();
        while (!_startQueue.empty()) {
            std::pop_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
            Component* c = _startQueue.back();
            _startQueue.pop_back();
            // A component that is disabled now is dropped from the queue, not lost: Listed queues
            // it again when it is enabled.
            if (c->_destroyed || c->_started || !c->IsActiveAndEnabled()) continue;
            // Say 3 and 7 wait and the next number is 10. If the Start of 3 makes component 10 and
            // the Start of 7 enables component 5, both are deferred, and the next pass starts 5,
            // then 10.
            if (c->_order >= limit || c->_order < reached) {
                _startDeferred.push_back(c);
                continue;
            }
            reached = c->_order;
            c->_started = true;
            c->Start();
        }
        if (_startDeferred.empty()) break;
        _startQueue.swap(_startDeferred);
        std::make_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
    }
}

const std::vector<WorldSystem*>& World::SortedSystems() {
    // The cache is renewed when the number of systems changes. Lower orders come first, so Tweens
    // with -10 runs before a system of order 0; equal orders keep their place from _systems.
    if (_sortedFor != _systems.size()) {
        _sortedSystems.clear();
        for (auto& [t, s] : _systems) _sortedSystems.push_back(s.get());
        std::stable_sort(_sortedSystems.begin(), _sortedSystems.end(),
                         [](auto* a, auto* b) { return a->Order() < b->Order(); });
        _sortedFor = _systems.size();
    }
    return _sortedSystems;
}

void World::Tick(double realDt) {
    g_current = this;
    if (realDt < 0) realDt = 0;
    // After a long stall the frame counts as the maximum, so game time falls behind real time
    // instead of making one huge step.
    if (realDt > _config.maximumDeltaTime) realDt = _config.maximumDeltaTime;
    ++_frameCount;
    _unscaledDeltaTime = static_cast<float>(realDt);
    _deltaTime = static_cast<float>(realDt * _timeScale);
    _unscaledTime += realDt;
    _scaledTime += realDt * _timeScale;

    RunStarts();

    // At time scale 0 no fixed step runs, while Update and LateUpdate still do, with a delta time
    // of 0.
    if (_timeScale > 0) {
        _fixedAccumulator += realDt * _timeScale;
        int steps = 0;
        // The small slack keeps 1/60 s frames at exactly one step despite rounding.
        while (_fixedAccumulator + 1e-7 >= _fixedDeltaTime && steps < _config.maxFixedStepsPerFrame) {
            // With a fixed step of 0.02 s, a frame of 0.05 s makes two steps and leaves 0.01 s for
            // the next frame.
            _fixedAccumulator -= _fixedDeltaTime;
            ++steps;
            _inFixedStep = true;
            RefreshList(0);
            ForEachLive(_fixedUpdaters, [](Component* c) { c->FixedUpdate(); });
            for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->FixedStep(_fixedDeltaTime);
            _inFixedStep = false;
            // What a step has created or enabled gets its Start before the next step calls it.
            RunStarts();
        }
        // At the step limit the whole steps still owed are dropped and the fraction is kept: 0.07
        // s left with 0.02 s steps becomes 0.01 s. Otherwise slow frames would pile up ever more
        // steps.
        if (steps == _config.maxFixedStepsPerFrame) _fixedAccumulator = std::fmod(_fixedAccumulator, _fixedDeltaTime);
        // The slack in the loop test can leave the rest just below zero.
        if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    }

    RunStarts();
    RefreshList(1);
    ForEachLive(_updaters, [](Component* c) { c->Update(); });
    ResumeRoutines();
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->AfterUpdate();
    RunStarts();
    RefreshList(2);
    ForEachLive(_lateUpdaters, [](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->LateStep();

    // Scenes change here, after all passes, so no component is torn down in the middle of its own
    // update. The name is cleared before loading, so a LoadScene called by the builder stays
    // pending for the next frame.
    if (!_pendingScene.empty()) {
        std::string name = std::move(_pendingScene);
        _pendingScene.clear();
        LoadSceneNow(name);
    }
    CollectDestroyed();
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    // Rethrown just to learn its type. Returning normally lets the coroutine go on to its final
    // suspend point, so the exception does not reach the frame loop.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

namespace {
Routine::promise_type::Suspend Wait(Routine::promise_type& p, RoutineWait w) {
    // WaitOver compares this stamp with the running frame, so even a wait of zero seconds lasts
    // until the next frame.
    w.frame = World::Current().frameCount();
    p.wait = std::move(w);
    return {};
}
} // namespace

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Scaled;
    // An absolute point in game time: 1.5 seconds awaited at time 10 end at 11.5, later in real
    // time when the time scale is below 1.
    rw.target = World::Current().time() + w.seconds;
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Realtime;
    rw.target = World::Current().unscaledTime() + w.seconds;
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Frame;
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Until;
    rw.condition = std::move(w.condition);
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitWhile w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Until;
    // Stored as an Until with the answer reversed, so WaitOver needs no case of its own for it.
    rw.condition = [c = std::move(w.condition)] { return !c(); };
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Child;
    // The child runs at once up to its first wait, under the parent's owner, so both stop with
    // that component. The shared pointer kept in the wait prevents the child's state from being
    // reused before the parent has read its done flag.
    rw.child = World::Current().StartState(std::move(child), state ? state->owner : nullptr);
    return Wait(*this, std::move(rw));
}

std::shared_ptr<RoutineState> World::StartState(Routine routine, Component* owner) {
    // From here on the state is responsible for the coroutine frame, and Resume, StopRoutine or
    // the world's destructor destroys it.
    auto h = routine.Release();
    if (!h) return nullptr;
    std::shared_ptr<RoutineState> s;
    if (_spareRoutines.empty()) {
        s = std::make_shared<RoutineState>();
    } else {
        s = std::move(_spareRoutines.back());
        _spareRoutines.pop_back();
    }
    s->handle = h;
    s->owner = owner;
    if (owner) {
        s->hasOwner = true;
        // The token can be asked whether the owner lives after the owner itself has been freed.
        s->ownerToken = owner->Token();
    }
    h.promise().state = s.get();
    // Listed before the first run, so a stop of all the owner's routines from inside the routine
    // finds it.
    _routines.push_back(s);
    // More alive than ever before: the lists that follow this one grow with it now.
    if (_routineSnapshot.capacity() < _routines.capacity()) _routineSnapshot.reserve(_routines.capacity());
    if (_spareRoutines.capacity() < _routines.capacity()) _spareRoutines.reserve(_routines.capacity());
    Resume(s);
    return s;
}

RoutineHandle World::StartRoutine(Routine routine, Component* owner) {
    auto s = StartState(std::move(routine), owner);
    return RoutineHandle(s);
}

void World::Resume(const std::shared_ptr<RoutineState>& s) {
    // The running test keeps a routine from being resumed again from within itself.
    if (!s->handle || s->done || s->stopRequested || s->running) return;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) s->done = true;
    // A routine that was stopped while it ran, by itself or by destroying its owner, is still
    // intact here; its frame is destroyed now that it has suspended.
    if (s->done || s->stopRequested) {
        s->done = true;
        s->handle.destroy();
        s->handle = {};
    }
}

void World::StopRoutine(const RoutineHandle& h) {
    auto s = h.Lock();
    if (!s || s->done) return;
    s->stopRequested = true;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one just
    // carries the request until Resume gets control back.
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = {};
        s->done = true;
    }
}

void World::StopRoutinesOf(Component* owner) {
    // Stopped entries stay in the list, marked done, until ResumeRoutines sweeps them; erasing
    // here would upset this loop.
    for (auto& s : _routines)
        if (s->owner == owner && !s->done) StopRoutine(RoutineHandle(s));
}

bool World::WaitOver(const RoutineState& s) const {
    const auto& w = s.handle.promise().wait;
    if (w.frame >= _frameCount) return false; // never in the frame the wait began
    switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame: return true;
    // The slack makes up for rounding in the summed frame times, which could otherwise cost one
    // more frame.
    case RoutineWait::Kind::Scaled: return _scaledTime + 1e-9 >= w.target;
    case RoutineWait::Kind::Realtime: return _unscaledTime + 1e-9 >= w.target;
    // The condition is evaluated once per frame until it holds; an empty one counts as not met.
    case RoutineWait::Kind::Until: return w.condition && w.condition();
    case RoutineWait::Kind::Child: return !w.child || w.child->done;
    }
    return true;
}

void World::ResumeRoutines() {
    // Routines may start others: walk a copy kept between frames.
    _routineSnapshot.assign(_routines.begin(), _routines.end());
    // A child stands behind its parent in the list, so a parent is asked before its child runs and
    // goes on in the frame after the child has finished.
    for (auto& s : _routineSnapshot) {
        if (s->done || !s->handle) continue;
        if (s->hasOwner && !s->ownerToken->alive) {
            StopRoutine(RoutineHandle(s));
            continue;
        }
        if (WaitOver(*s)) Resume(s);
    }
    // The copy holds a reference to each state, so it must be emptied before the use counts are
    // tested below.
    _routineSnapshot.clear();
    std::erase_if(_routines, [this](std::shared_ptr<RoutineState>& s) {
        if (!s->done) return false;
        // Held by nothing but this list (handles are weak): keep it for the next start.
        if (s.use_count() == 1) {
            RoutineState& r = *s;
            // The reset would set the number back, so it is carried over and raised to tell the
            // state's next routine from the ended one.
            unsigned next = r.generation + 1;
            r = RoutineState{};
            r.generation = next;
            _spareRoutines.push_back(std::move(s));
        }
        return true;
    });
}

// ---------------------------------------------------------------- scenes and app events

void World::RegisterScene(const std::string& name, std::function<void()> build) {
    // Registering a name again replaces its earlier builder.
    SceneRegistry()[name] = std::move(build);
}
bool World::HasScene(const std::string& name) { return SceneRegistry().count(name) > 0; }

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Just a request, carried out at the end of Tick; if several are made in one frame, the last
    // one wins. Unknown names are reported right away, at the call that caused them.
    _pendingScene = name;
}

void World::LoadSceneNow(const std::string& name) {
    // Stays valid to the end even if a callback registers another scene, since inserting into a
    // std::map leaves its iterators alone.
    auto it = SceneRegistry().find(name);
    if (it == SceneRegistry().end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->OnSceneUnload();
    // Destroying a root takes its tree along, so the flag on the root decides for all objects
    // below it.
    for (auto* root : RootObjects())
        if (!root->_persistent) Destroy(root);
    // The old scene is freed before the new one is built, and the scene number rises in between,
    // so CreateObject marks the new objects with the new number.
    CollectDestroyed();
    ++_sceneId;
    _activeScene = name;
    _levelLoadTime = _scaledTime;
    it->second();
}

void World::MarkDontDestroyOnLoad(GameObject& go) {
    GameObject* root = go.Root();
    if (root != &go) Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    // Set on the root even when a child was passed, so the whole tree survives; SetParent clears
    // it when the root is put under another object.
    root->_persistent = true;
}

namespace {
template <class F>
void Broadcast(std::vector<Component*>& comps, F&& f) {
    // Callbacks may add components and make the list reallocate. Pointers in the copy stay
    // readable because destroyed components are freed in CollectDestroyed, and each one is tested
    // when its turn comes.
    auto snapshot = comps;
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->IsActiveAndEnabled()) f(c);
}
} // namespace

void World::SendApplicationPause(bool paused) {
    Broadcast(_components, [&](Component* c) { c->OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    Broadcast(_components, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    Broadcast(_components, [&](Component* c) { c->OnApplicationQuit(); });
}

} // namespace Lumora::Engine
