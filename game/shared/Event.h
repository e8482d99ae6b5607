#pragma once
// A callback list: listeners join with Add, which returns the id that Remove
// takes, and Invoke calls them in the order they joined. Lower layers of the
// game own their events and higher ones listen, so nothing below the interface
// has to know it.
//
// Costs: Add is amortised O(1); Remove and Invoke are O(listeners). Invoke works
// on a copy, so a listener may add or remove listeners (itself included) while
// the event is raised; such changes take effect from the next Invoke.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Lumora {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback listener) {
        listeners_.emplace_back(next_, std::move(listener));
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, f] : copy)
            if (f) f(args...);
    }
    void Clear() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Callback>> listeners_;
    int next_ = 1;
};

} // namespace Lumora
