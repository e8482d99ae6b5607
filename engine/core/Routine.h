#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink(Handle<GameObject> go) {
//       co_await WaitForSeconds(0.5f);     // scaled game time: stands still at time scale 0
//       co_await WaitForSecondsRealtime(1); // real time
//       co_await NextFrame();               // resume in the next frame
//       co_await WaitUntil([&] { return ready; });
//       co_await OtherRoutine();            // runs it and waits until it ends
//   }
//
// A routine runs at once, up to its first co_await, when it is started; after
// that it is resumed in the routine phase of the frame (after Update). Routines
// started on a component end with it (destruction or deactivation of its object);
// those on the ActionRunner live as long as the run.
//
// Coroutine lambdas must not capture: the captures die with the lambda object.
// Write routines as functions that take what they need by value (handles).
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The wasm toolchain's library still has coroutines under their older name.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Object.h"

namespace Lumora::Engine {

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
};

class Routine;
struct RoutineState;

struct RoutineWait {
    enum class Kind { None, Frame, Scaled, Realtime, Until, Child } kind = Kind::None;
    double target = 0;      // scaled or real clock value to reach
    long long frame = 0;    // frame in which the wait began
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> child;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Frames come from size-sorted free lists that keep what ended routines
        // gave back, so starting a routine in play costs the heap nothing once
        // one of that size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }
    bool Valid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

// Shared between the scheduler and the handles given out. The scheduler reuses
// the states of ended routines no handle-free holder keeps; `generation` tells a
// handle's routine from a later one in the same state.
struct RoutineState {
    Routine::Handle handle;
    unsigned generation = 0;
    std::shared_ptr<LifeToken> ownerToken; // none: lives until it ends
    bool hasOwner = false;
    bool done = false;
    bool stopRequested = false;
    bool running = false;
    class Component* owner = nullptr;
};

// Refers to a started routine; stopping an ended routine does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(const std::shared_ptr<RoutineState>& s) : _state(s), _generation(s ? s->generation : 0) {}
    bool IsRunning() const {
        auto s = Lock();
        return s && !s->done && !s->stopRequested;
    }
    explicit operator bool() const { return Lock() != nullptr; }
    // The routine's state, or null once it has been reused for another routine.
    std::shared_ptr<RoutineState> Lock() const {
        auto s = _state.lock();
        return s && s->generation == _generation ? s : nullptr;
    }

private:
    std::weak_ptr<RoutineState> _state;
    unsigned _generation = 0;
};

} // namespace Lumora::Engine
