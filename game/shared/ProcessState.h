#pragma once
// The game's process-wide state in one place. Every static that outlives a
// world (switches set from the command line or a test, the game's events, hooks
// filled in at boot, remembered answers) is kept by ProcessState::Keep, which
// records its value at start-up; ResetAll puts every kept value back and drops
// every listener of a kept event. Tests call it for a clean process between
// cases, and a restart calls it before booting again (RegisterGame fills the
// hooks back in). Main thread only.
//
// Declare next to the statics, after them, in the class that owns them:
//     static inline bool isOn = false;
//     static inline Event<> changed;
//     static inline const bool kept = ProcessState::Keep("Owner", isOn, changed);
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace Lumora {

class ProcessState {
public:
    /// Remembers the current values of `values` (their start values, when called
    /// from their static initialisation) as what ResetAll returns them to; an
    /// event (anything with Clear()) is reset by dropping its listeners instead.
    /// Always returns true, to initialise a static with. Allocates once per call.
    template <class... T>
    static bool Keep(const char* owner, T&... values) {
        Add(owner, [&values..., initial = std::tuple<Start<T>...>(StartOf(values)...)]() mutable {
            ResetEach(std::index_sequence_for<T...>{}, initial, values...);
        });
        return true;
    }

    /// Adds a reset of one's own, for state Keep cannot copy. Allocates.
    static void Add(const char* owner, std::function<void()> reset);

    /// Returns every kept value to its start and empties every kept event, in
    /// the order they were kept. Costs one call per owner; never allocates.
    static void ResetAll();

    /// The owners registered so far, in order (for tests and the debug panel).
    static std::vector<std::string> Owners();

private:
    struct NoCopy {};
    template <class T>
    static constexpr bool kIsEvent = requires(T& v) { v.Clear(); };
    template <class T>
    using Start = std::conditional_t<kIsEvent<T>, NoCopy, T>;
    template <class T>
    static Start<T> StartOf(const T& v) {
        if constexpr (kIsEvent<T>)
            return NoCopy{};
        else
            return v;
    }
    template <class T>
    static void ResetOne(T& v, const Start<T>& start) {
        if constexpr (kIsEvent<T>)
            v.Clear();
        else
            v = start;
    }
    template <size_t... I, class Tuple, class... T>
    static void ResetEach(std::index_sequence<I...>, const Tuple& start, T&... values) {
        (ResetOne(values, std::get<I>(start)), ...);
    }
};

} // namespace Lumora
