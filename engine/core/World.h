#pragma once
// The World owns every scene object and runs the frame.
//
// Order of one frame (World::Tick), see docs/architecture.md:
//   1. clocks advance (scaled time = real frame time x time scale)
//   2. Start() of components that have not started
//   3. fixed steps while the scaled-time accumulator holds one: FixedUpdate() of
//      every component, then each system's FixedStep (physics steps and delivers
//      contacts). None run while the time scale is 0.
//   4. Start() of components made during the fixed steps, then Update()
//   5. routines whose waits are over are resumed
//   6. systems' AfterUpdate (tweens and delayed calls run here)
//   7. LateUpdate()
//   8. systems' LateStep (animation, particles), then a requested scene load
//   9. destroyed objects and components are freed
// Components added during a phase join the phases that come after it in the
// same frame (their Start runs first); a snapshot bounds each phase's loop.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Lumora::Engine {

// Engine services that take part in the frame (physics, tweens, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterUpdate() {}
    virtual void LateStep() {}
    // Called before a scene load destroys the scene's objects, and on shutdown.
    virtual void OnSceneUnload() {}
    // Order among systems: lower runs first.
    virtual int Order() const { return 0; }
};

struct WorldConfig {
    float fixedDeltaTime = 1.f / 60.f;
    float maximumDeltaTime = 1.f / 3.f; // a long hitch advances at most this much
    int maxFixedStepsPerFrame = 8;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this run. There is one at a time.
    static World& Current();
    static World* CurrentOrNull();

    // Objects.
    GameObject& CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Frees what was destroyed (the end of each frame does this).
    void CollectDestroyed();
    GameObject* FindObject(std::string_view name) const; // first active root or descendant with that name
    // Every component of a type on active objects, enabled or not: a scan of the
    // whole world with a cast per component, for tools and tests. Systems use
    // EnabledComponents.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    // The enabled components of a type (and of types derived from it), in
    // creation order, kept as they are enabled and disabled
    // (engine/core/ComponentRegistry.h). The first call for a type scans the
    // world once; later ones cost a table look-up.
    template <class T> ComponentList<T> EnabledComponents();
    size_t ObjectCount() const;
    std::vector<GameObject*> RootObjects() const;
    // Hands `f(GameObject&)` each object whose local transform or parent changed
    // since the last call, among objects with transform watchers on them or
    // below them (GameObject::AddTransformWatcher), each once, in the order of
    // their first change; then forgets them. Costs what moved, not the world.
    template <class F> void TakeMovedObjects(F&& f);

    // While a construction scope is open, Awake/OnEnable of new components wait
    // until it closes, so a template can set fields before its components wake.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

    // Frame.
    void Tick(double realDeltaSeconds);

    // Time.
    float deltaTime() const { return _inFixedStep ? _fixedDeltaTime * (_timeScale > 0 ? 1.f : 0.f) : _deltaTime; }
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    float fixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt; }
    float timeScale() const { return _timeScale; }
    void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    double time() const { return _scaledTime; }
    double unscaledTime() const { return _unscaledTime; }
    double timeSinceLevelLoad() const { return _scaledTime - _levelLoadTime; }
    double realtimeSinceStartup() const { return _unscaledTime; }
    long long frameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }
    int targetFrameRate = 60;

    // Routines.
    RoutineHandle StartRoutine(Routine routine, Component* owner);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(Component* owner);

    // Systems.
    template <class T> T& System();      // made on first use
    template <class T> T* FindSystem() const;

    // Scenes: builders registered by name; a load happens at the end of the frame.
    static void RegisterScene(const std::string& name, std::function<void()> build);
    static bool HasScene(const std::string& name);
    void LoadScene(const std::string& name);
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return _activeScene; }
    void MarkDontDestroyOnLoad(GameObject& go);

    // App events (mapped from window events by the app shell).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    friend class GameObject;
    friend class Component;
    friend struct Routine::promise_type;

    void Register(Component* c, uint8_t phases);
    void NoteMoved(GameObject* go);
    void SetResting(Component* c, int phase, bool resting);
    void RefreshList(int phase);
    void ForgetMoved(GameObject* go); // an object freed while noted
    // Called right after a component's OnEnable-state flag is set or cleared.
    void Listed(Component* c);
    void Unlisted(Component* c);
    ComponentRegistry& RegistryFor(uint32_t slot, bool (*matches)(const Component*));
    const std::vector<uint32_t>& RegistriesOf(Component* c);
    void CompactRegistries();
    static bool LaterFirst(const Component* a, const Component* b); // heap order: earliest on top
    void WakeComponent(Component* c);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void DestroyTree(GameObject* go);
    void DestroySubtree(GameObject* go, bool wasActive);
    size_t PushComponents(const GameObject* go); // returns where its entries begin
    size_t PushChildren(const GameObject* go);
    void RunStarts();
    template <class F> static void ForEachLive(const std::vector<Component*>& list, F&& f);
    void ResumeRoutines();
    void Resume(const std::shared_ptr<RoutineState>& s);
    bool WaitOver(const RoutineState& s) const;
    std::shared_ptr<RoutineState> StartState(Routine routine, Component* owner);
    const std::vector<WorldSystem*>& SortedSystems();

    WorldConfig _config;
    // Declared before the objects: freeing an object takes it off this list.
    std::vector<GameObject*> _movedObjects, _movedWork;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components; // creation order; null once destroyed
    // The components whose types override each per-frame callback, in creation order.
    std::vector<Component*> _fixedUpdaters, _updaters, _lateUpdaters;
    // Per phase (fixed, update, late) the components resting off its list, and
    // the merge's buffers (kept).
    std::vector<Component*> _rested[3];
    std::vector<Component*> _woken, _merge;
    bool _listDirty[3] = {false, false, false};
    std::vector<Component*>& PhaseList(int phase) {
        return phase == 0 ? _fixedUpdaters : phase == 1 ? _updaters : _lateUpdaters;
    }
    // Components waiting for Start: a min-heap on creation order.
    std::vector<Component*> _startQueue, _startDeferred;
    // Per-type lists of enabled components, indexed by TypeSlot of the listed
    // type, and the lists each concrete type belongs to (by its TypeSlot).
    std::vector<std::unique_ptr<ComponentRegistry>> _registries;
    std::vector<std::vector<uint32_t>> _registriesOf;
    std::vector<bool> _registriesKnown;
    bool _registriesDirty = false;
    uint64_t _nextOrder = 0;
    // Destroyed since the last CollectDestroyed: components whose object lives on,
    // and whether any object or component at all.
    std::vector<Component*> _destroyedAlone;
    std::vector<Component*> _scratchComponents; // stacks of the tree walks
    std::vector<GameObject*> _scratchObjects;
    bool _destroyedAny = false;
    std::vector<std::unique_ptr<Object>> _graveyard;
    std::vector<Component*> _pendingWake;
    static constexpr size_t kKeptRoutines = 32;      // list room taken when the world is made
    static constexpr size_t kSpareRoutineStates = 8; // states made up front
    static constexpr size_t kKeptGraveyard = 64;     // objects and components freed in one frame
    std::vector<std::shared_ptr<RoutineState>> _routines;
    std::vector<std::shared_ptr<RoutineState>> _routineSnapshot; // ResumeRoutines' copy, kept
    std::vector<std::shared_ptr<RoutineState>> _spareRoutines;   // ended, ready for reuse
    std::vector<std::pair<uint32_t, std::unique_ptr<WorldSystem>>> _systems; // by TypeSlot
    std::vector<WorldSystem*> _sortedSystems; // rebuilt when a system is added
    size_t _sortedFor = 0;
    int _constructionDepth = 0;

    float _fixedDeltaTime;
    float _deltaTime = 0, _unscaledDeltaTime = 0, _timeScale = 1;
    double _scaledTime = 0, _unscaledTime = 0, _levelLoadTime = 0, _fixedAccumulator = 0;
    long long _frameCount = 0;
    bool _inFixedStep = false;
    bool _quitRequested = false;

    std::string _activeScene;
    std::string _pendingScene;
    int _sceneId = 1;
};

// Static reads of the current world's clocks.
struct Time {
    static float deltaTime() { return World::Current().deltaTime(); }
    static float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
    static float fixedDeltaTime() { return World::Current().fixedDeltaTime(); }
    static float timeScale() { return World::Current().timeScale(); }
    static void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
    static double time() { return World::Current().time(); }
    static double unscaledTime() { return World::Current().unscaledTime(); }
    static double timeSinceLevelLoad() { return World::Current().timeSinceLevelLoad(); }
    static double realtimeSinceStartup() { return World::Current().realtimeSinceStartup(); }
    static long long frameCount() { return World::Current().frameCount(); }
};

// Free functions in the usual style.
inline void Destroy(GameObject* go) { if (go) World::Current().Destroy(go); }
inline void Destroy(Component* c) { if (c) World::Current().Destroy(c); }

// ---- templates ----

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : _components) {
        if (!c || c->_destroyed) continue;
        if (!includeInactive && !c->gameObject().ActiveInHierarchy()) continue;
        if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : _components) {
        if (!c || c->_destroyed) continue;
        if (!includeInactive && !c->gameObject().ActiveInHierarchy()) continue;
        if (auto t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class F>
void World::TakeMovedObjects(F&& f) {
    _movedWork.swap(_movedObjects);
    for (GameObject* go : _movedWork) go->_moveNoted = false;
    for (GameObject* go : _movedWork) f(*go);
    _movedWork.clear();
}

template <class T>
ComponentList<T> World::EnabledComponents() {
    static_assert(std::is_base_of_v<Component, T>);
    return ComponentList<T>(RegistryFor(TypeSlot<T>(), [](const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }));
}

template <class T>
T& World::System() {
    if (auto* s = FindSystem<T>()) return *s;
    auto sys = std::make_unique<T>(*this);
    T* raw = sys.get();
    _systems.emplace_back(TypeSlot<T>(), std::move(sys));
    return *raw;
}

template <class T>
T* World::FindSystem() const {
    const uint32_t slot = TypeSlot<T>();
    for (auto& [t, s] : _systems)
        if (t == slot) return static_cast<T*>(s.get());
    return nullptr;
}

} // namespace Lumora::Engine
