/*
 * Hands routines to one shared runner, which starts them on itself, so their life is tied to the
 * runner and not to the caller.
 */
#include "game/shared/ActionRunner.h"

namespace Lumora {

using namespace Engine;

Routine ActionRunner::WaitFor(float delay, std::function<void()> callback) {
    co_await WaitForSeconds(delay);
    if (callback) callback();
}

Routine ActionRunner::WaitFor(std::function<bool()> condition) {
    while (true) {
        // The result is acted on a frame later, so even a condition that is true at once takes one
        // frame.
        bool done = condition();
        co_await NextFrame();
        if (done) break;
    }
}

void ActionRunner::WaitAndRun(float delay, std::function<void()> callback) {
    Instance()->RunRoutine(WaitFor(delay, std::move(callback)));
}

RoutineHandle ActionRunner::Run(Routine routine) { return Instance()->RunRoutine(std::move(routine)); }

void ActionRunner::Run(std::function<bool()> condition) { Instance()->RunRoutine(WaitFor(std::move(condition))); }

void ActionRunner::StopSpecificRoutine(const RoutineHandle& handle) {
    if (auto* r = Instance()) r->StopRoutine(handle);
}

RoutineHandle ActionRunner::RunRoutine(Routine routine) { return StartRoutine(std::move(routine)); }

void ComponentBase::OnDestroy() {
    // Each releaser refers to a member, so this must run before the members are destroyed.
    for (auto& r : _releasers) r();
}

} // namespace Lumora
