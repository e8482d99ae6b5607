#pragma once
// A list of listeners taking Args, for events one part of the program raises
// and others hear without being known to it. Listeners are removed by the id
// Add returns. Invoke copies the list first, so a listener may add or remove
// listeners (itself included) or destroy the raiser's owner; an event with no
// listeners costs a size check. Main thread only.
#include <functional>
#include <utility>
#include <vector>

namespace Lumora::Engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback f) {
        _listeners.emplace_back(_next, std::move(f));
        return _next++;
    }
    void Remove(int id) {
        std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
    }
    void Clear() { _listeners.clear(); }
    size_t Count() const { return _listeners.size(); }
    void Invoke(Args... args) const {
        if (_listeners.empty()) return;
        auto copy = _listeners;
        for (auto& [id, f] : copy)
            if (f) f(args...);
    }

private:
    std::vector<std::pair<int, Callback>> _listeners;
    int _next = 1;
};

} // namespace Lumora::Engine
