#pragma once
// A long-lived runner for timed routines and delayed callbacks, so they go on
// after the component that asked for them is gone.
#include <functional>

#include "game/shared/Singletons.h"

namespace Lumora {

class ActionRunner : public Singletons::SingletonCreate<ActionRunner> {
public:
    static void WaitAndRun(float delay, std::function<void()> callback);
    static Engine::RoutineHandle Run(Engine::Routine routine);
    static void Run(std::function<bool()> condition);
    static void StopSpecificRoutine(const Engine::RoutineHandle& handle);
    Engine::RoutineHandle RunRoutine(Engine::Routine routine);

    static Engine::Routine WaitFor(float delay, std::function<void()> callback);
    static Engine::Routine WaitFor(std::function<bool()> condition);
};

// Level building removes generated children through these.
struct EditorActions {
    static void DelayedEditorDestroy(Engine::GameObject* go) { Engine::Destroy(go); }
    static void DelayedEditorAction(const std::function<void()>& action) {
        if (action) action();
    }
};

// A component that lets go of what it refers to when destroyed. Without
// reflection, subclasses list what to release with Release(...) in their
// constructor; lists and maps are emptied, other members reset to empty.
class ComponentBase : public Engine::Component {
public:
    void OnDestroy() override;

protected:
    template <class T>
    void Release(T& member) {
        _releasers.push_back([&member] { member = T{}; });
    }

private:
    std::vector<std::function<void()>> _releasers;
};

} // namespace Lumora
