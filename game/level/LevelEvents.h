#pragma once
// What the level world announces to the layers above it (camera, interface)
// without knowing them: the phase of the level and each block that lights.
// Raised by the level runtime (start, first tap), the win checker and the ball
// (end of the level), and by blocks as they light; the camera's controller
// listens. Listeners run at once, in the raiser's frame phase.
#include <functional>
#include <utility>
#include <vector>

namespace Lumora {
// The phase of a level, as the camera controller is told.
enum class GameState { WaitingInput = 0, FollowingPlayer = 1, EndLevel = 2 };
} // namespace Lumora

namespace Lumora::Game {

class GameLevel;
class BlockController;

// A list of listeners taking Args; removed by the id Add returns. A listener may
// remove itself (or others) while the event runs.
template <class... Args>
class Event {
public:
    int Add(std::function<void(Args...)> listener) {
        listeners_.emplace_back(next_, std::move(listener));
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto copy = listeners_;
        for (auto& [id, f] : copy) f(args...);
    }
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    int next_ = 1;
};

struct LevelEvents {
    // A level is about to play its first frame (the camera controller's set-up).
    static inline Event<GameLevel&> levelStarting;
    // WaitingInput at the level's first frame, FollowingPlayer at the first tap,
    // EndLevel at a win or at the ball's death.
    static inline Event<GameState> gameStateChanged;
    static inline Event<BlockController&> blockLit;
};

} // namespace Lumora::Game
