#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"

namespace Lumora::Engine {

namespace {
World* g_current = nullptr;

std::map<std::string, std::function<void()>>& SceneRegistry() {
    static std::map<std::string, std::function<void()>> r;
    return r;
}
} // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (!awoken_ || !gameObject_->ActiveInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        gameObject_->world().Listed(this);
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        gameObject_->world().Unlisted(this);
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return !destroyed_ && enabled_ && awoken_ && gameObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed_ || !gameObject_->ActiveInHierarchy()) {
        Log::Warning("Routine not started: " + gameObject_->name + " is inactive");
        return {};
    }
    return gameObject_->world().StartRoutine(std::move(routine), this);
}
void Component::StopRoutine(const RoutineHandle& h) { gameObject_->world().StopRoutine(h); }
void Component::StopAllRoutines() { gameObject_->world().StopRoutinesOf(this); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}
GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_ || g->destroyed_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    if (!parentActive) return;
    if (active)
        world_->ActivateTree(this);
    else
        world_->DeactivateTree(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || destroyed_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent " + name + " under its own descendant " + parent->name);
        return;
    }
    bool wasActive = ActiveInHierarchy();
    Vec2 wp = Position();
    float wr = Rotation();
    Vec2 ws = LossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        persistent_ = false;
    }
    if (worldPositionStays) {
        Affine2 pw = parent_ ? parent_->LocalToWorld() : Affine2{};
        RecomputeLocal(pw, wp, wr);
        Vec2 ps = parent_ ? parent_->LossyScale() : Vec2{1, 1};
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    }
    Touch();
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive)
            world_->ActivateTree(this);
        else
            world_->DeactivateTree(this);
    }
}

void GameObject::RecomputeLocal(const Affine2& parentWorld, Vec2 worldPos, float worldRot) {
    localPos_ = parentWorld.Inverse().Apply(worldPos);
    float parentRot = parent_ ? parent_->Rotation() : 0.f;
    localRot_ = worldRot - parentRot;
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        auto piece = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (!c->destroyed_ && c->name == piece) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (auto* c : children_) {
        if (c->destroyed_) continue;
        if (c->name == n) return c;
        if (auto* d = c->FindDeep(n)) return d;
    }
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

void GameObject::SetLocalPosition(Vec2 p) {
    localPos_ = p;
    Touch();
}
void GameObject::SetLocalRotation(float degrees) {
    localRot_ = degrees;
    Touch();
}
void GameObject::SetLocalScale(Vec2 s) {
    localScale_ = s;
    Touch();
}

void GameObject::Touch() {
    ++transformVersion_;
    InvalidateWorld();
}

// A valid matrix implies a valid parent matrix (a child computes its parent's
// first), so an invalid node has no valid descendants and the walk stops there.
void GameObject::InvalidateWorld() {
    if (!worldValid_) return;
    worldValid_ = false;
    for (GameObject* c : children_) c->InvalidateWorld();
}

const Affine2& GameObject::LocalToWorld() const {
    if (!worldValid_) {
        Affine2 local = Affine2::TRS(localPos_, localRot_, localScale_);
        worldMatrix_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldValid_ = true;
    }
    return worldMatrix_;
}

Vec2 GameObject::Position() const {
    return parent_ ? parent_->LocalToWorld().Apply(localPos_) : localPos_;
}
float GameObject::Z() const { return parent_ ? parent_->Z() + localZ_ : localZ_; }
float GameObject::Rotation() const { return parent_ ? parent_->Rotation() + localRot_ : localRot_; }
Vec2 GameObject::LossyScale() const {
    return parent_ ? Vec2::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void GameObject::SetPosition(Vec2 p) {
    localPos_ = parent_ ? parent_->WorldToLocal().Apply(p) : p;
    Touch();
}
void GameObject::SetRotation(float degrees) {
    localRot_ = parent_ ? degrees - parent_->Rotation() : degrees;
    Touch();
}
void GameObject::SetPositionAndRotation(Vec2 p, float degrees) {
    SetPosition(p);
    SetRotation(degrees);
}

Component& GameObject::Attach(std::unique_ptr<Component> c, uint32_t typeSlot, uint8_t phases) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->typeSlot_ = typeSlot;
    components_.push_back(std::move(c));
    world_->Register(raw, phases);
    return *raw;
}

// ---------------------------------------------------------------- World

World::World(WorldConfig config) : config_(config), fixedDeltaTime_(config.fixedDeltaTime) {
    if (g_current) Log::Warning("A second World was made; it replaces the first as current");
    g_current = this;
}

World::~World() {
    for (auto& [t, s] : systems_) s->OnSceneUnload();
    // Destroy everything with callbacks, then free.
    for (auto* root : RootObjects()) Destroy(root);
    CollectDestroyed();
    for (auto& r : routines_)
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    routines_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    assert(g_current && "no World exists");
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    raw->sceneId_ = sceneId_;
    objects_.push_back(std::move(go));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return *raw;
}

void World::Register(Component* c, uint8_t phases) {
    c->order_ = nextOrder_++;
    c->phases_ = phases;
    components_.push_back(c);
    if (phases & detail::kFixedUpdateBit) fixedUpdaters_.push_back(c);
    if (phases & detail::kUpdateBit) updaters_.push_back(c);
    if (phases & detail::kLateUpdateBit) lateUpdaters_.push_back(c);
    if (constructionDepth_ > 0) {
        pendingWake_.push_back(c);
        return;
    }
    WakeComponent(c);
}

void World::WakeComponent(Component* c) {
    if (c->destroyed_ || c->awoken_ || !c->gameObject_->ActiveInHierarchy()) return;
    c->awoken_ = true;
    c->Awake();
    if (!c->destroyed_ && c->enabled_ && c->gameObject_->ActiveInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Listed(c);
        c->OnEnable();
    }
}

// ---------------------------------------------------------------- per-type lists

void World::Listed(Component* c) {
    if (!c->started_) {
        startQueue_.push_back(c);
        std::push_heap(startQueue_.begin(), startQueue_.end(), LaterFirst);
    }
    if (c->listed_) { // still held from before a disable this frame
        for (uint32_t r : RegistriesOf(c)) ++registries_[r]->version;
        return;
    }
    c->listed_ = true;
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *registries_[r];
        if (!reg.entries.empty() && reg.entries.back()->order_ > c->order_) reg.unsorted = true;
        reg.entries.push_back(c);
        ++reg.version;
    }
}

void World::Unlisted(Component* c) {
    for (uint32_t r : RegistriesOf(c)) {
        ComponentRegistry& reg = *registries_[r];
        reg.dirty = true;
        ++reg.version;
        registriesDirty_ = true;
    }
}

const std::vector<uint32_t>& World::RegistriesOf(Component* c) {
    uint32_t t = c->typeSlot_;
    if (t >= registriesKnown_.size()) {
        registriesKnown_.resize(t + 1, false);
        registriesOf_.resize(t + 1);
    }
    if (!registriesKnown_[t]) {
        registriesOf_[t].clear();
        for (uint32_t r = 0; r < registries_.size(); ++r)
            if (registries_[r] && registries_[r]->matches(c)) registriesOf_[t].push_back(r);
        registriesKnown_[t] = true;
    }
    return registriesOf_[t];
}

ComponentRegistry& World::RegistryFor(uint32_t slot, bool (*matches)(const Component*)) {
    if (slot < registries_.size() && registries_[slot]) return *registries_[slot];
    if (slot >= registries_.size()) registries_.resize(slot + 1);
    auto reg = std::make_unique<ComponentRegistry>();
    reg->matches = matches;
    // Every listed component of the type joins, disabled ones (left this frame)
    // included, so "listed" keeps meaning "in every list of its types".
    for (Component* c : components_) {
        if (!c || c->destroyed_ || !c->listed_ || !matches(c)) continue;
        reg->entries.push_back(c);
        if (!c->IsEnabledInScene()) {
            reg->dirty = true;
            registriesDirty_ = true;
        }
    }
    registries_[slot] = std::move(reg);
    registriesKnown_.assign(registriesKnown_.size(), false);
    return *registries_[slot];
}

void ComponentRegistry::SortIfNeeded() {
    if (!unsorted || iterating > 0) return;
    std::sort(entries.begin(), entries.end(), [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    unsorted = false;
}

void World::CompactRegistries() {
    if (!registriesDirty_) return;
    registriesDirty_ = false;
    for (auto& reg : registries_) {
        if (!reg || !reg->dirty) continue;
        assert(reg->iterating == 0 && "a component list was still being walked at the end of the frame");
        std::erase_if(reg->entries, [](Component* c) {
            if (c->IsEnabledInScene()) return false;
            c->listed_ = false;
            return true;
        });
        reg->dirty = false;
    }
}

void World::EndConstruction() {
    if (--constructionDepth_ > 0) return;
    constructionDepth_ = 0;
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    for (auto* c : pending) WakeComponent(c);
}

// Callbacks may change the hierarchy while these walk it, so each level copies
// its components and children first, onto stacks kept between calls (nothing is
// allocated once they have grown) and read by index, as deeper levels push more.
size_t World::PushComponents(const GameObject* go) {
    size_t base = scratchComponents_.size();
    for (auto& c : go->components_) scratchComponents_.push_back(c.get());
    return base;
}

size_t World::PushChildren(const GameObject* go) {
    size_t base = scratchObjects_.size();
    scratchObjects_.insert(scratchObjects_.end(), go->children_.begin(), go->children_.end());
    return base;
}

void World::ActivateTree(GameObject* go) {
    if (!go->activeSelf_ || go->destroyed_) return;
    const size_t base = PushComponents(go), end = scratchComponents_.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = scratchComponents_[i];
        if (c->destroyed_ || !go->ActiveInHierarchy()) continue;
        if (!c->awoken_) {
            if (constructionDepth_ == 0) WakeComponent(c);
        } else if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            Listed(c);
            c->OnEnable();
        }
    }
    scratchComponents_.resize(base);
    const size_t first = PushChildren(go), last = scratchObjects_.size();
    for (size_t i = first; i < last; ++i) ActivateTree(scratchObjects_[i]);
    scratchObjects_.resize(first);
}

void World::DeactivateTree(GameObject* go) {
    const size_t base = PushComponents(go), end = scratchComponents_.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = scratchComponents_[i];
        if (c->destroyed_) continue;
        StopRoutinesOf(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Unlisted(c);
            c->OnDisable();
        }
    }
    scratchComponents_.resize(base);
    const size_t first = PushChildren(go), last = scratchObjects_.size();
    for (size_t i = first; i < last; ++i)
        if (scratchObjects_[i]->activeSelf_) DeactivateTree(scratchObjects_[i]);
    scratchObjects_.resize(first);
}

void World::Destroy(GameObject* go) {
    if (!go || go->destroyed_) return;
    if (go->parent_) {
        auto& sib = go->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
        go->parent_ = nullptr;
        go->InvalidateWorld();
    }
    DestroyTree(go);
}

void World::DestroyTree(GameObject* root) {
    destroyedAny_ = true;
    DestroySubtree(root, root->ActiveInHierarchy());
}

// Whether an object was active is judged from before its parent counted as
// destroyed, so children get their OnDisable too.
void World::DestroySubtree(GameObject* go, bool wasActive) {
    go->destroyed_ = true;
    const size_t base = PushComponents(go), end = scratchComponents_.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = scratchComponents_[i];
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        StopRoutinesOf(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Unlisted(c);
            if (wasActive) c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        c->MarkDead();
    }
    scratchComponents_.resize(base);
    const size_t first = PushChildren(go), last = scratchObjects_.size();
    for (size_t i = first; i < last; ++i)
        DestroySubtree(scratchObjects_[i], wasActive && scratchObjects_[i]->activeSelf_);
    scratchObjects_.resize(first);
    go->MarkDead();
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    destroyedAny_ = true;
    destroyedAlone_.push_back(c);
    StopRoutinesOf(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Unlisted(c);
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->MarkDead();
}

void World::CollectDestroyed() {
    // Lists first: they may hold what is about to be freed.
    CompactRegistries();
    if (!destroyedAny_) return;
    destroyedAny_ = false;
    auto gone = [](Component* c) { return !c || c->destroyed_; };
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase_if(*list, gone);
    std::erase_if(startQueue_, gone);
    std::make_heap(startQueue_.begin(), startQueue_.end(), LaterFirst);
    // Components destroyed on their own (object still alive).
    for (Component* c : destroyedAlone_) {
        GameObject* go = c->gameObject_;
        if (go->destroyed_) continue; // freed with its object below
        auto& cs = go->components_;
        auto it = std::find_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; });
        if (it == cs.end()) continue;
        graveyard_.push_back(std::move(*it));
        cs.erase(it);
    }
    destroyedAlone_.clear();
    for (auto& go : objects_)
        if (go->destroyed_) {
            for (auto& c : go->components_) graveyard_.push_back(std::move(c));
            go->components_.clear();
            graveyard_.push_back(std::move(go));
        }
    std::erase_if(objects_, [](auto& p) { return !p; });
    std::erase_if(components_, [](Component* c) { return !c || c->destroyed_; });
    std::erase_if(pendingWake_, [](Component* c) { return c->destroyed_; });
    // Free children before parents is not needed: nothing dereferences here.
    graveyard_.clear();
}

GameObject* World::FindObject(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->destroyed_ && go->name == name && go->ActiveInHierarchy()) return go.get();
    return nullptr;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& go : objects_)
        if (!go->destroyed_) ++n;
    return n;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->destroyed_ && !go->parent_) out.push_back(go.get());
    return out;
}

template <class F>
void World::ForEachLive(const std::vector<Component*>& list, F&& f) {
    size_t n = list.size(); // later additions wait for the next phase
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->destroyed_ || !c->started_ || !c->enabledCalled_) continue;
        f(c);
    }
}

bool World::LaterFirst(const Component* a, const Component* b) { return a->order_ > b->order_; }

// Passes in creation order, as a walk over every component would make them: a
// pass starts what waits from the creation-order position it has reached on,
// among the components that existed when it began; the rest waits for the next.
void World::RunStarts() {
    while (!startQueue_.empty()) {
        const uint64_t limit = nextOrder_;
        uint64_t reached = 0;
        startDeferred_.clear();
        while (!startQueue_.empty()) {
            std::pop_heap(startQueue_.begin(), startQueue_.end(), LaterFirst);
            Component* c = startQueue_.back();
            startQueue_.pop_back();
            if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
            if (c->order_ >= limit || c->order_ < reached) {
                startDeferred_.push_back(c);
                continue;
            }
            reached = c->order_;
            c->started_ = true;
            c->Start();
        }
        if (startDeferred_.empty()) break;
        startQueue_.swap(startDeferred_);
        std::make_heap(startQueue_.begin(), startQueue_.end(), LaterFirst);
    }
}

const std::vector<WorldSystem*>& World::SortedSystems() {
    if (sortedFor_ != systems_.size()) {
        sortedSystems_.clear();
        for (auto& [t, s] : systems_) sortedSystems_.push_back(s.get());
        std::stable_sort(sortedSystems_.begin(), sortedSystems_.end(),
                         [](auto* a, auto* b) { return a->Order() < b->Order(); });
        sortedFor_ = systems_.size();
    }
    return sortedSystems_;
}

void World::Tick(double realDt) {
    g_current = this;
    if (realDt < 0) realDt = 0;
    if (realDt > config_.maximumDeltaTime) realDt = config_.maximumDeltaTime;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realDt);
    deltaTime_ = static_cast<float>(realDt * timeScale_);
    unscaledTime_ += realDt;
    scaledTime_ += realDt * timeScale_;

    RunStarts();

    if (timeScale_ > 0) {
        fixedAccumulator_ += realDt * timeScale_;
        int steps = 0;
        // The small slack keeps 1/60 s frames at exactly one step despite rounding.
        while (fixedAccumulator_ + 1e-7 >= fixedDeltaTime_ && steps < config_.maxFixedStepsPerFrame) {
            fixedAccumulator_ -= fixedDeltaTime_;
            ++steps;
            inFixedStep_ = true;
            ForEachLive(fixedUpdaters_, [](Component* c) { c->FixedUpdate(); });
            for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->FixedStep(fixedDeltaTime_);
            inFixedStep_ = false;
            RunStarts();
        }
        if (steps == config_.maxFixedStepsPerFrame) fixedAccumulator_ = std::fmod(fixedAccumulator_, fixedDeltaTime_);
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    }

    RunStarts();
    ForEachLive(updaters_, [](Component* c) { c->Update(); });
    ResumeRoutines();
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->AfterUpdate();
    RunStarts();
    ForEachLive(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->LateStep();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    CollectDestroyed();
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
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
    w.frame = World::Current().frameCount();
    p.wait = std::move(w);
    return {};
}
} // namespace

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Scaled;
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
    rw.condition = [c = std::move(w.condition)] { return !c(); };
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Child;
    rw.child = World::Current().StartState(std::move(child), state ? state->owner : nullptr);
    return Wait(*this, std::move(rw));
}

std::shared_ptr<RoutineState> World::StartState(Routine routine, Component* owner) {
    auto h = routine.Release();
    if (!h) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->owner = owner;
    if (owner) {
        s->hasOwner = true;
        s->ownerToken = owner->Token();
    }
    h.promise().state = s.get();
    routines_.push_back(s);
    Resume(s);
    return s;
}

RoutineHandle World::StartRoutine(Routine routine, Component* owner) {
    auto s = StartState(std::move(routine), owner);
    return RoutineHandle(s);
}

void World::Resume(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->done || s->stopRequested || s->running) return;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) s->done = true;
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
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = {};
        s->done = true;
    }
}

void World::StopRoutinesOf(Component* owner) {
    for (auto& s : routines_)
        if (s->owner == owner && !s->done) StopRoutine(RoutineHandle(s));
}

bool World::WaitOver(const RoutineState& s) const {
    const auto& w = s.handle.promise().wait;
    if (w.frame >= frameCount_) return false; // never in the frame the wait began
    switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame: return true;
    case RoutineWait::Kind::Scaled: return scaledTime_ + 1e-9 >= w.target;
    case RoutineWait::Kind::Realtime: return unscaledTime_ + 1e-9 >= w.target;
    case RoutineWait::Kind::Until: return w.condition && w.condition();
    case RoutineWait::Kind::Child: return !w.child || w.child->done;
    }
    return true;
}

void World::ResumeRoutines() {
    auto snapshot = routines_;
    for (auto& s : snapshot) {
        if (s->done || !s->handle) continue;
        if (s->hasOwner && !s->ownerToken->alive) {
            StopRoutine(RoutineHandle(s));
            continue;
        }
        if (WaitOver(*s)) Resume(s);
    }
    std::erase_if(routines_, [](auto& s) { return s->done; });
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
    pendingScene_ = name;
}

void World::LoadSceneNow(const std::string& name) {
    auto it = SceneRegistry().find(name);
    if (it == SceneRegistry().end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    for (size_t i = 0; i < SortedSystems().size(); ++i) SortedSystems()[i]->OnSceneUnload();
    for (auto* root : RootObjects())
        if (!root->persistent_) Destroy(root);
    CollectDestroyed();
    ++sceneId_;
    activeScene_ = name;
    levelLoadTime_ = scaledTime_;
    it->second();
}

void World::MarkDontDestroyOnLoad(GameObject& go) {
    GameObject* root = go.Root();
    if (root != &go) Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    root->persistent_ = true;
}

namespace {
template <class F>
void Broadcast(std::vector<Component*>& comps, F&& f) {
    auto snapshot = comps;
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->IsActiveAndEnabled()) f(c);
}
} // namespace

void World::SendApplicationPause(bool paused) {
    Broadcast(components_, [&](Component* c) { c->OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    Broadcast(components_, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    Broadcast(components_, [&](Component* c) { c->OnApplicationQuit(); });
}

} // namespace Lumora::Engine
