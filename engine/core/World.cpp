/*
 * Runs the object world frame by frame: it owns the objects, decides when each component callback
 * runs, and frees what was destroyed. Component pointers sit in several lists at once (phase
 * lists, resting lists, start queue, per-type registries), all ordered by the creation number
 * _order. Destroying or disabling only sets flags and marks lists dirty; entries leave, and memory
 * is freed, in CollectDestroyed, once no pass is walking the lists. Tick drives it all in a fixed
 * order: starts, fixed steps, updates, routines, late updates, a pending scene load, then
 * collection.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"

namespace Lumora::Engine {

namespace {
// The world built or ticked last; its own destructor clears it, while the destructor of another
// world leaves it alone.
World* g_current = nullptr;

// A function-local static is built on first use, so a scene can be registered from another file's
// static initialiser, whatever the initialisation order. All worlds share it.
std::map<std::string, std::function<void()>>& SceneRegistry() {
    static std::map<std::string, std::function<void()>> r;
    return r;
}
} // namespace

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
    // Systems hear of the unload while the objects still exist, and are themselves freed last, so
    // OnDisable and OnDestroy callbacks run below can still reach them.
    for (auto& [t, s] : _systems) s->OnSceneUnload();
    // Destroy everything with callbacks, then free.
    for (auto* root : RootObjects()) Destroy(root);
    CollectDestroyed();
    for (auto& r : _routines)
        if (r->handle) {
            // The state is shared, so its handle is emptied too: anyone still holding the state
            // finds no frame instead of a freed one.
            r->handle.destroy();
            r->handle = {};
        }
    _routines.clear();
    _systems.clear();
    if (g_current == this) g_current = nullptr;
}

// Appends without looking for a duplicate, so the caller must test _moveNoted first. The room
// reserved in CreateObject counts on each object being listed once.
void World::NoteMoved(GameObject* go) {
    go->_moveNoted = true;
    _movedObjects.push_back(go);
}

// Only records the wish and marks the list dirty; the component changes lists in the next
// RefreshList. That makes it usable from inside a running pass, whose list must not shift. Phase 1
// gives bit 2; a phase the component is not registered for is ignored.
void World::SetResting(Component* c, int phase, bool resting) {
    // The phase bits of PhasesOf follow the same order: fixed, update, late.
    const uint8_t bit = static_cast<uint8_t>(1u << phase);
    if (!(c->_phases & bit) || static_cast<bool>(c->_resting & bit) == resting) return;
    c->_resting = static_cast<uint8_t>(resting ? c->_resting | bit : c->_resting & ~bit);
    _listDirty[phase] = true;
}

// Resting components move to the side list; woken ones merge back by creation
// order, so the pass calls them as if they had never left.
void World::RefreshList(int phase) {
    // Two flags work together: _resting is what was asked for, _off is where the component sits
    // now (set means on the side list). A component put to rest and woken again before this call
    // matches in both and does not move.
    if (!_listDirty[phase]) return;
    _listDirty[phase] = false;
    const uint8_t bit = static_cast<uint8_t>(1u << phase);
    std::vector<Component*>& list = PhaseList(phase);
    std::vector<Component*>& rested = _rested[phase];
    for (Component* c : rested)
        if (!(c->_resting & bit)) {
            c->_off = static_cast<uint8_t>(c->_off & ~bit);
            _woken.push_back(c);
        }
    // Woken components leave the side list before new ones join it. Their _off bit, cleared just
    // above, picks them out.
    std::erase_if(rested, [bit](Component* c) { return !(c->_off & bit); });
    std::erase_if(list, [bit, &rested](Component* c) {
        // A destroyed component stays where it is; CollectDestroyed purges both kinds of list.
        if (!(c->_resting & bit) || c->_destroyed) return false;
        c->_off = static_cast<uint8_t>(c->_off | bit);
        rested.push_back(c);
        return true;
    });
    if (_woken.empty()) return;
    // The side list is in order of going to rest, so the woken ones need sorting before the merge.
    // The main list is sorted already, since Register appends rising numbers: 1, 4, 7 merged with
    // woken 5, 2 gives 1, 2, 4, 5, 7.
    auto earlier = [](Component* a, Component* b) { return a->_order < b->_order; };
    std::sort(_woken.begin(), _woken.end(), earlier);
    _merge.clear();
    std::merge(list.begin(), list.end(), _woken.begin(), _woken.end(), std::back_inserter(_merge), earlier);
    list.assign(_merge.begin(), _merge.end()); // within the room it had when they were on it
    _woken.clear();
}

// Clears the flag together with the entry, so a later NoteMoved can list the object again. The
// search is linear in the number of moved objects.
void World::ForgetMoved(GameObject* go) {
    go->_moveNoted = false;
    _movedObjects.erase(std::remove(_movedObjects.begin(), _movedObjects.end(), go), _movedObjects.end());
}

World& World::Current() {
    assert(g_current && "no World exists");
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

// The returned reference survives growth of _objects, because the vector holds owning pointers and
// the object itself does not move. It ends when CollectDestroyed frees the object.
GameObject& World::CreateObject(std::string name, GameObject* parent) {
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

// Bit n of phases puts the component on list n, so 5 (bits 0 and 2) means fixed and late updates.
// The rising _order keeps every phase list sorted without a sort.
void World::Register(Component* c, uint8_t phases) {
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
    // While a tree is under construction its components only queue here; the outermost
    // EndConstruction wakes them.
    if (_constructionDepth > 0) {
        _pendingWake.push_back(c);
        return;
    }
    WakeComponent(c);
}

// A component on an inactive object stays unawoken here, and ActivateTree wakes it later. The flag
// is set before Awake so that a nested call cannot run Awake twice.
void World::WakeComponent(Component* c) {
    if (c->_destroyed || c->_awoken || !c->_gameObject->ActiveInHierarchy()) return;
    c->_awoken = true;
    c->Awake();
    // Everything is tested again because Awake may have destroyed or disabled the component,
    // switched its object off, or already caused OnEnable through a nested activation.
    if (!c->_destroyed && c->_enabled && c->_gameObject->ActiveInHierarchy() && !c->_enabledCalled) {
        c->_enabledCalled = true;
        // Listed comes before OnEnable, so a look-up made inside OnEnable already finds the
        // component.
        Listed(c);
        c->OnEnable();
    }
}

// ---------------------------------------------------------------- per-type lists

void World::Listed(Component* c) {
    // A component disabled and enabled again before its Start may be queued twice; RunStarts drops
    // the second entry by its _started flag.
    if (!c->_started) {
        _startQueue.push_back(c);
        std::push_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
    }
    if (c->_listed) { // still held from before a disable this frame
        for (uint32_t r : RegistriesOf(c)) ++_registries[r]->version;
        return;
    }
    c->_listed = true;
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *_registries[r];
        // A component enabled late can be older than the last entry: order 5 arriving after 3 and
        // 8 breaks the sorting, which SortIfNeeded restores when asked.
        if (!reg.entries.empty() && reg.entries.back()->_order > c->_order) reg.unsorted = true;
        reg.entries.push_back(c);
        ++reg.version;
    }
}

void World::Unlisted(Component* c) {
    // The entry stays in place so a walk in progress does not shift; CompactRegistries removes it
    // later. Until then the lists can hold disabled components. Every registry of the component
    // must be marked, because compaction clears the single _listed flag for all of them.
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *_registries[r];
        reg.dirty = true;
        ++reg.version;
        _registriesDirty = true;
    }
}

// The answer is worked out once per type slot and then shared by all components of that type, so a
// matches function may depend only on the type, not on the state of the instance. The returned
// reference lasts until a call for a new, higher slot resizes the table.
const std::vector<uint32_t>& World::RegistriesOf(Component* c) {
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

// Registries are made on first request, and slots not yet asked for stay null. Each sits behind
// its own pointer, so returned references survive the table growing.
ComponentRegistry& World::RegistryFor(uint32_t slot, bool (*matches)(const Component*)) {
    if (slot < _registries.size() && _registries[slot]) return *_registries[slot];
    if (slot >= _registries.size()) _registries.resize(slot + 1);
    auto reg = std::make_unique<ComponentRegistry>();
    reg->matches = matches;
    // Every listed component of the type joins, disabled ones (left this frame)
    // included, so "listed" keeps meaning "in every list of its types".
    for (Component* c : _components) {
        if (!c || c->_destroyed || !c->_listed || !matches(c)) continue;
        reg->entries.push_back(c);
        // This component was disabled before the registry existed, so Unlisted could not mark it;
        // without the mark here the next compaction would leave the entry behind.
        if (!c->IsEnabledInScene()) {
            reg->dirty = true;
            _registriesDirty = true;
        }
    }
    _registries[slot] = std::move(reg);
    // Types looked up earlier were cached without this registry, so all cached answers are dropped
    // and worked out again on demand.
    _registriesKnown.assign(_registriesKnown.size(), false);
    return *_registries[slot];
}

void ComponentRegistry::SortIfNeeded() {
    // Sorting during a walk could skip or repeat entries. The flag stays set, so the first call
    // after the walk does the work.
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
            // A component disabled and enabled again within the frame is kept, which is why Listed
            // adds no second entry for it.
            if (c->IsEnabledInScene()) return false;
            c->_listed = false;
            return true;
        });
        reg->dirty = false;
    }
}

void World::EndConstruction() {
    // Constructions nest, and only the end of the outermost one wakes anything.
    if (--_constructionDepth > 0) return;
    _constructionDepth = 0;
    // The queue is moved out first, because an Awake may build another tree and append to
    // _pendingWake during the loop.
    auto pending = std::move(_pendingWake);
    _pendingWake.clear();
    for (auto* c : pending) WakeComponent(c);
}

// Callbacks may change the hierarchy while these walk it, so each level copies
// its components and children first, onto stacks kept between calls (nothing is
// allocated once they have grown) and read by index, as deeper levels push more.
size_t World::PushComponents(const GameObject* go) {
    // Returns where this level's entries begin. The caller must cut the stack back to that index
    // when done: if the outer level holds 0 to 2, a nested one starts at 3 and resizes to 3,
    // leaving the outer entries intact.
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
    // An object switched off itself keeps its whole subtree inactive, so its children are not
    // visited.
    if (!go->_activeSelf || go->_destroyed) return;
    const size_t base = PushComponents(go), end = _scratchComponents.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = _scratchComponents[i];
        // Checked for each component, since the callback of an earlier one may have switched the
        // object off or destroyed a sibling.
        if (c->_destroyed || !go->ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            if (_constructionDepth == 0) WakeComponent(c);
        } else if (c->_enabled && !c->_enabledCalled) {
            c->_enabledCalled = true;
            Listed(c);
            c->OnEnable();
        }
    }
    _scratchComponents.resize(base);
    // Children are copied only after the component callbacks, so a child added by one of them is
    // visited too.
    const size_t first = PushChildren(go), last = _scratchObjects.size();
    for (size_t i = first; i < last; ++i) ActivateTree(_scratchObjects[i]);
    _scratchObjects.resize(first);
}

void World::DeactivateTree(GameObject* go) {
    const size_t base = PushComponents(go), end = _scratchComponents.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = _scratchComponents[i];
        if (c->_destroyed) continue;
        StopRoutinesOf(c);
        if (c->_enabledCalled) {
            // Cleared before the callback, so OnDisable runs once for each OnEnable even if it
            // triggers another deactivation.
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
    // Repeated calls and null do nothing. The memory stays valid until CollectDestroyed, so
    // callers further up the stack may still hold the pointer.
    if (!go || go->_destroyed) return;
    if (go->_parent) {
        auto& sib = go->_parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
        // The subtree's watcher count is taken off while the parent link still exists; afterwards
        // the ancestors could not be reached from here.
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
    // Set before any callback, so a Destroy of the same object from OnDisable or OnDestroy returns
    // at once.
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
        // OnDestroy pairs with Awake: a component that never woke gets neither. MarkDead follows
        // the callbacks.
        if (c->_awoken) c->OnDestroy();
        c->MarkDead();
    }
    _scratchComponents.resize(base);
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
    // Remembered separately because the owning object lives on, and CollectDestroyed must take
    // this one component out of it.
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

void World::CollectDestroyed() {
    // Lists first: they may hold what is about to be freed.
    CompactRegistries();
    if (!_destroyedAny) return;
    _destroyedAny = false;
    auto gone = [](Component* c) { return !c || c->_destroyed; };
    for (auto* list : {&_fixedUpdaters, &_updaters, &_lateUpdaters, &_rested[0], &_rested[1], &_rested[2]})
        std::erase_if(*list, gone);
    std::erase_if(_startQueue, gone);
    // Erasing from the middle breaks the heap order that RunStarts relies on.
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
            // Moving the owner out leaves a null in _objects, which the erase below removes.
            _graveyard.push_back(std::move(go));
        }
    std::erase_if(_objects, [](auto& p) { return !p; });
    std::erase_if(_components, [](Component* c) { return !c || c->_destroyed; });
    std::erase_if(_pendingWake, [](Component* c) { return c->_destroyed; });
    // Free children before parents is not needed: nothing dereferences here.
    _graveyard.clear();
}

GameObject* World::FindObject(std::string_view name) const {
    // Scans in creation order, so among active objects of the same name the oldest is returned.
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
    // Builds a separate list, so callers can destroy roots, and their callbacks create objects,
    // while looping over it.
    std::vector<GameObject*> out;
    for (auto& go : _objects)
        if (!go->_destroyed && !go->_parent) out.push_back(go.get());
    return out;
}

template <class F>
void World::ForEachLive(const std::vector<Component*>& list, F&& f) {
    size_t n = list.size(); // later additions wait for the next phase
    // Walks by index because a callback may register a component and reallocate the list. With 3
    // entries at the start, a fourth added by the second is not called in this pass.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->_destroyed || !c->_started || !c->_enabledCalled) continue;
        f(c);
    }
}

// The standard heap functions keep the greatest element in front; the reversed comparison makes
// that the oldest component.
bool World::LaterFirst(const Component* a, const Component* b) { return a->_order > b->_order; }

// Passes in creation order, as a walk over every component would make them: a
// pass starts what waits from the creation-order position it has reached on,
// among the components that existed when it began; the rest waits for the next.
void World::RunStarts() {
    while (!_startQueue.empty()) {
        // Say 5 and 9 wait and the next number is 10. If starting 5 enables component 3 and
        // creates 10, then 3 lies behind the position reached and 10 is at the limit: both are
        // deferred, 9 starts, and the next pass starts 3 and 10.
        const uint64_t limit = _nextOrder;
        uint64_t reached = 0;
        _startDeferred.clear();
        while (!_startQueue.empty()) {
            std::pop_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
            Component* c = _startQueue.back();
            _startQueue.pop_back();
            // A component inactive by now is dropped, not kept; Listed queues it again when it is
            // enabled.
            if (c->_destroyed || c->_started || !c->IsActiveAndEnabled()) continue;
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
        // Deferred entries were collected in no heap order, so the heap is rebuilt before the next
        // pass.
        std::make_heap(_startQueue.begin(), _startQueue.end(), LaterFirst);
    }
}

const std::vector<WorldSystem*>& World::SortedSystems() {
    // The number of systems serves as the cache key, so the sorted list is rebuilt when one is
    // added. Systems of equal Order keep their order in _systems.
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
    // The cap keeps one long frame from turning into a huge time step. At time scale 0.5, a frame
    // of 0.02 s gives a delta time of 0.01 and an unscaled one of 0.02.
    if (realDt > _config.maximumDeltaTime) realDt = _config.maximumDeltaTime;
    ++_frameCount;
    _unscaledDeltaTime = static_cast<float>(realDt);
    _deltaTime = static_cast<float>(realDt * _timeScale);
    _unscaledTime += realDt;
    _scaledTime += realDt * _timeScale;

    RunStarts();

    if (_timeScale > 0) {
        // Scaled time is saved up and spent in whole steps: with a step of 0.02, a frame of 0.05
        // runs two and keeps 0.01 for the next frame.
        _fixedAccumulator += realDt * _timeScale;
        int steps = 0;
        // The small slack keeps 1/60 s frames at exactly one step despite rounding.
        while (_fixedAccumulator + 1e-7 >= _fixedDeltaTime && steps < _config.maxFixedStepsPerFrame) {
            _fixedAccumulator -= _fixedDeltaTime;
            ++steps;
            _inFixedStep = true;
            // Refreshed before each step, since components may go to rest or wake during the
            // previous one.
            RefreshList(0);
            ForEachLive(_fixedUpdaters, [](Component* c) { c->FixedUpdate(); });
            // The list is fetched anew on each round because a system may add another, which
            // rebuilds it.
            for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->FixedStep(_fixedDeltaTime);
            _inFixedStep = false;
            // Components created in this step get their Start now, so they take part in the next
            // step of the same frame.
            RunStarts();
        }
        // At the step limit the whole steps still owed are dropped and the remainder kept: 0.05
        // left with a step of 0.02 becomes 0.01. Otherwise a slow frame would burden the ones
        // after it.
        if (steps == _config.maxFixedStepsPerFrame) _fixedAccumulator = std::fmod(_fixedAccumulator, _fixedDeltaTime);
        // The slack above can let a step start slightly early and leave a tiny negative rest.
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

    if (!_pendingScene.empty()) {
        // The name is taken out before loading, so a LoadScene called while the new scene is being
        // built is kept for the next frame instead of being wiped.
        std::string name = std::move(_pendingScene);
        _pendingScene.clear();
        LoadSceneNow(name);
    }
    CollectDestroyed();
}

// ---------------------------------------------------------------- scenes and app events

void World::RegisterScene(const std::string& name, std::function<void()> build) {
    SceneRegistry()[name] = std::move(build);
}
bool World::HasScene(const std::string& name) { return SceneRegistry().count(name) > 0; }

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // The switch waits for the end of Tick, when no pass is running; of several requests in one
    // frame the last wins.
    _pendingScene = name;
}

void World::LoadSceneNow(const std::string& name) {
    auto it = SceneRegistry().find(name);
    if (it == SceneRegistry().end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Order matters: systems let go of the old scene, its objects are destroyed and freed, and
    // only then does the scene number rise, so that what the builder creates carries the new
    // number. Persistent roots keep their old one.
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->OnSceneUnload();
    for (auto* root : RootObjects())
        if (!root->_persistent) Destroy(root);
    CollectDestroyed();
    ++_sceneId;
    _activeScene = name;
    _levelLoadTime = _scaledTime;
    it->second();
}

void World::MarkDontDestroyOnLoad(GameObject& go) {
    GameObject* root = go.Root();
    if (root != &go) Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    // The flag goes on the root even when a child was passed, because LoadSceneNow looks only at
    // roots; the whole tree is kept.
    root->_persistent = true;
}

namespace {
template <class F>
void Broadcast(std::vector<Component*>& comps, F&& f) {
    // Works on a copy, since a handler may create components and reallocate the original. Each one
    // is tested just before its call, as an earlier handler may have destroyed or disabled it.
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
