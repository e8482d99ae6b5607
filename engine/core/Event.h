#pragma once
// A list of listeners taking Args, for events one part of the program raises
// and others hear without being known to it. Listeners are removed by the id
// Add returns. Invoke works on a snapshot of the list, so a listener may add or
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
    void Remove(int id) {
        std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
    }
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
