// Routines: the awaitables a routine may wait on, and the world starting,
// resuming and stopping them once per frame. Their frames come from
// RoutineFrames.cpp.
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Lumora::Engine {

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    // Rethrowing is how the exception's type is recovered. It goes no further than this handler,
    // so one failing routine does not break the frame's loop; the coroutine then goes to its final
    // suspend and Resume finds it done.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

namespace {
// Stamps the wait with the current frame and leaves it in the promise, where WaitOver reads it.
// Every await below ends here, so none can be over in the frame it began.
Routine::promise_type::Suspend Wait(Routine::promise_type& p, RoutineWait w) {
    w.frame = World::Current().frameCount();
    p.wait = std::move(w);
    return {};
}
} // namespace

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Scaled;
    // The target is a point on the scaled clock: 0.5 s awaited at time 10 ends at 10.5. At time
    // scale 0 that clock stands still, and so does the wait.
    rw.target = World::Current().time() + w.seconds;
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Realtime;
    // Measured on the unscaled clock, so it also runs out while the time scale is 0.
    rw.target = World::Current().unscaledTime() + w.seconds;
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    RoutineWait rw;
    // Needs no target: the frame stamp alone holds the routine back until the next frame.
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
    // Stored as an Until with the condition negated, so WaitOver has one kind of predicate to
    // test.
    rw.kind = RoutineWait::Kind::Until;
    rw.condition = [c = std::move(w.condition)] { return !c(); };
    return Wait(*this, std::move(rw));
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    RoutineWait rw;
    rw.kind = RoutineWait::Kind::Child;
    // The child runs up to its first wait inside this call. It takes the parent's owner, so
    // StopRoutinesOf and the owner's death reach both. Even a child that finishes at once holds
    // the parent until the next frame.
    rw.child = World::Current().StartState(std::move(child), state ? state->owner : nullptr);
    return Wait(*this, std::move(rw));
}

// Takes the coroutine frame over from `routine` and runs it to its first wait before returning.
// Null for an empty routine.
std::shared_ptr<RoutineState> World::StartState(Routine routine, Component* owner) {
    auto h = routine.Release();
    if (!h) return nullptr;
    std::shared_ptr<RoutineState> s;
    if (_spareRoutines.empty()) {
        s = std::make_shared<RoutineState>();
    } else {
        s = std::move(_spareRoutines.back());
        _spareRoutines.pop_back();
    }
    s->handle = h;
    s->owner = owner;
    // The token is kept so that ResumeRoutines can ask whether the owner lives without touching a
    // component that may be freed. hasOwner tells an ownerless routine from one whose owner is
    // gone.
    if (owner) {
        s->hasOwner = true;
        s->ownerToken = owner->Token();
    }
    // Must be set before Resume, since awaiting a child reads the owner through it. A raw pointer,
    // so it does not add to the use count that ResumeRoutines checks.
    h.promise().state = s.get();
    _routines.push_back(s);
    // More alive than ever before: the lists that follow this one grow with it now.
    if (_routineSnapshot.capacity() < _routines.capacity()) _routineSnapshot.reserve(_routines.capacity());
    if (_spareRoutines.capacity() < _routines.capacity()) _spareRoutines.reserve(_routines.capacity());
    Resume(s);
    return s;
}

RoutineHandle World::StartRoutine(Routine routine, Component* owner) {
    auto s = StartState(std::move(routine), owner);
    return RoutineHandle(s);
}

// Runs the routine to its next wait or its end. `running` blocks re-entry and tells StopRoutine
// not to destroy a frame that is executing.
void World::Resume(const std::shared_ptr<RoutineState>& s) {
    if (!s->handle || s->done || s->stopRequested || s->running) return;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) s->done = true;
    // A routine that was stopped from inside its own body is destroyed here, once it has
    // suspended.
    if (s->done || s->stopRequested) {
        s->done = true;
        s->handle.destroy();
        s->handle = {};
    }
}

// A suspended routine is destroyed at once; a running one is only flagged, and Resume finishes the
// job. Either way the entry stays in _routines until ResumeRoutines sweeps it.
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
    for (auto& s : _routines)
        if (s->owner == owner && !s->done) StopRoutine(RoutineHandle(s));
}

bool World::WaitOver(const RoutineState& s) const {
    // Reads the promise, so the caller must have checked that the handle is not null.
    const auto& w = s.handle.promise().wait;
    if (w.frame >= _frameCount) return false; // never in the frame the wait began
    switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Frame: return true;
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost a
    // whole extra frame.
    case RoutineWait::Kind::Scaled: return _scaledTime + 1e-9 >= w.target;
    case RoutineWait::Kind::Realtime: return _unscaledTime + 1e-9 >= w.target;
    case RoutineWait::Kind::Until: return w.condition && w.condition();
    // A stopped child counts as done too, so its parent carries on. A null child, from an empty
    // routine, is over at once.
    case RoutineWait::Kind::Child: return !w.child || w.child->done;
    }
    return true;
}

void World::ResumeRoutines() {
    // Routines may start others: walk a copy kept between frames.
    _routineSnapshot.assign(_routines.begin(), _routines.end());
    for (auto& s : _routineSnapshot) {
        if (s->done || !s->handle) continue;
        // With the owner dead the body must not run again, as it may use the component.
        if (s->hasOwner && !s->ownerToken->alive) {
            StopRoutine(RoutineHandle(s));
            continue;
        }
        if (WaitOver(*s)) Resume(s);
    }
    // Cleared before the sweep: the copies here would keep each use count above 1 and no state
    // would be reused.
    _routineSnapshot.clear();
    std::erase_if(_routines, [this](std::shared_ptr<RoutineState>& s) {
        if (!s->done) return false;
        // Held by nothing but this list (handles are weak): keep it for the next start.
        if (s.use_count() == 1) {
            // A child's state still held by its parent's wait has a higher count and is dropped
            // from the list without reuse, so the parent never sees it turn into another routine.
            // A reused state is blanked except for its generation, which goes up by one (4 becomes
            // 5).
            RoutineState& r = *s;
            unsigned next = r.generation + 1;
            r = RoutineState{};
            r.generation = next;
            _spareRoutines.push_back(std::move(s));
        }
        return true;
    });
}

} // namespace Lumora::Engine
