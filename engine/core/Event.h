#pragma once
// A list of listeners taking Args, for events one part of the program raises
// and others hear without being known to it. Listeners are removed by the id
// Add returns, or leave on their own with the Subscription that Listen returns
// (kept by the listener's owner, so nothing outlives it). Invoke works on a snapshot of the list, so a listener may add or
// remove listeners (itself included) or destroy the raiser's owner; an event
// with no listeners costs a size check. Add allocates, and gives the snapshot
// buffers (kept per nesting depth, shared by every event of the same
// signature) room for the list it made, so Invoke does not allocate (a deeper
// nesting than any before grows its buffer once). Main thread only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Lumora::Engine {

/// A listener's hold on an event, made by Event::Listen: the listener is removed
/// when the subscription is destroyed, reset or assigned over. Move-only; costs
/// one removal from the event's list when it ends. The event must outlive it
/// (events of the game are static, which they do). Main thread only.
class Subscription {
public:
    Subscription() = default;
    Subscription(void* event, int id, void (*remove)(void*, int)) : _event(event), _id(id), _remove(remove) {}
    Subscription(Subscription&& o) noexcept : _event(o._event), _id(o._id), _remove(o._remove) { o._event = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _event = o._event;
            _id = o._id;
            _remove = o._remove;
            o._event = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Removes the listener now; a second call does nothing.
    void Reset() {
        if (_event) _remove(_event, _id);
        _event = nullptr;
    }
    bool Active() const { return _event != nullptr; }

private:
    void* _event = nullptr;
    int _id = 0;
    void (*_remove)(void*, int) = nullptr;
};

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback f) {
        _listeners.push_back({_next, std::make_shared<Callback>(std::move(f))});
        auto& buffers = Buffers();
        if (buffers.empty()) buffers.push_back(std::make_unique<std::vector<std::shared_ptr<Callback>>>());
        for (auto& b : buffers)
            if (b->capacity() < _listeners.size()) b->reserve(_listeners.size());
        return _next++;
    }
    /// Adds a listener that stays until the returned subscription ends. Costs as
    /// Add; keep the subscription in the listener's owner.
    [[nodiscard]] Subscription Listen(Callback f) {
        int id = Add(std::move(f));
        return Subscription(this, id, [](void* e, int i) { static_cast<Event*>(e)->Remove(i); });
    }
    void Remove(int id) {
        std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
    }
    /// Drops every listener. Ids are never given twice, so a subscription or id
    /// held from before removes nothing added since.
    void Clear() { _listeners.clear(); }
    size_t Count() const { return _listeners.size(); }
    void Invoke(Args... args) const {
        if (_listeners.empty()) return;
        // The snapshot holds the callbacks themselves (shared), so a listener
        // that destroys this event or removes another one runs safely.
        Snapshot snap;
        for (const Listener& l : _listeners) snap.list.push_back(l.callback);
        for (const auto& f : snap.list)
            if (*f) (*f)(args...);
    }

private:
    struct Listener {
        int id;
        std::shared_ptr<Callback> callback;
    };
    // A buffer per nesting depth of Invoke, kept for the next raise: emptied
    // (callbacks released) but never shrunk.
    struct Snapshot {
        std::vector<std::shared_ptr<Callback>>& list;
        Snapshot() : list(Acquire()) {}
        ~Snapshot() {
            list.clear();
            --Depth();
        }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
    };
    static std::vector<std::unique_ptr<std::vector<std::shared_ptr<Callback>>>>& Buffers() {
        // Never destroyed: an event raised while statics go away still finds it.
        static auto* buffers = new std::vector<std::unique_ptr<std::vector<std::shared_ptr<Callback>>>>();
        return *buffers;
    }
    static std::vector<std::shared_ptr<Callback>>& Acquire() {
        auto& buffers = Buffers();
        size_t depth = Depth()++;
        if (depth == buffers.size()) buffers.push_back(std::make_unique<std::vector<std::shared_ptr<Callback>>>());
        return *buffers[depth];
    }
    static size_t& Depth() {
        static size_t depth = 0;
        return depth;
    }

    std::vector<Listener> _listeners;
    int _next = 1;
};

} // namespace Lumora::Engine
