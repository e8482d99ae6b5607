/*
 * Runs delayed calls and eased value changes once per frame, after the world's Update pass and its
 * routines. The static starters fill a TweenState from the spare list, add it to the running list
 * and return a weak handle tagged with the state's generation. AfterUpdate then ages each state,
 * starts it once its delay is over, passes eased progress to a member setter or a callback, and
 * finally sweeps out what has ended. A state that nothing else holds returns to the spare list
 * under a new generation, which cuts off old handles.
 */
#include "engine/core/Tween.h"

#include <cmath>

namespace Lumora::Engine {

float Evaluate(Ease e, float t) {
    t = Mathf::Clamp01(t);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    }
    case Ease::InBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        return c3 * t * t * t - c1 * t * t;
    }
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::OutElastic: {
        // The formula does not land exactly on the end: at t = 1 it gives 1 + 0.5 / 1024, so both
        // ends are returned as they are.
        if (t == 0 || t == 1) return t;
        const float c4 = (2 * kPi) / 3;
        return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::OutBounce: {
        // Four parabolas joined at their upper ends. t = 0.5 falls in the second, is shifted to
        // about -0.045 and gives 0.0156 + 0.75 = 0.7656.
        const float n1 = 7.5625f, d1 = 2.75f;
        if (t < 1 / d1) return n1 * t * t;
        if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
        if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
        t -= 2.625f / d1;
        return n1 * t * t + 0.984375f;
    }
    }
    return t;
}

void TweenState::Start() {
    started = true;
    // Replaces the value read when the tween was made, so a change during the delay does not cause
    // a jump.
    if (object && get) from = (object->*get)();
    if (onStart) onStart();
}

void TweenState::Apply(float k) {
    // A tween tied to an object never touches it once it is gone (its setter
    // may hold a plain pointer to it).
    if (target && !target->alive) return;
    if (object && set) {
        (object->*set)(Vec2::Lerp(from, to, k));
    } else if (apply) {
        apply(easesValue ? Mathf::LerpUnclamped(fromValue, toValue, k) : k);
    }
}

void TweenHandle::Kill(bool complete) {
    auto s = Lock();
    if (!s || s->killed || s->done) return;
    // Completing applies the end value and runs onComplete; onKill follows either way. done is set
    // before the callback, so a nested Kill returns at once.
    if (complete) {
        s->Apply(1.f);
        s->done = true;
        if (s->onComplete) s->onComplete();
    }
    s->killed = true;
    if (s->onKill) s->onKill();
}

Tweens& Tweens::Get() { return World::Current().System<Tweens>(); }

TweenHandle Tweens::Add(std::shared_ptr<TweenState> s) {
    _tweens.push_back(s);
    return TweenHandle(s);
}

std::shared_ptr<TweenState> Tweens::NewState() {
    if (_spare.empty()) return std::make_shared<TweenState>();
    auto s = std::move(_spare.back());
    _spare.pop_back();
    return s;
}

void Tweens::AfterUpdate() {
    World& w = World::Current();
    // Callbacks may add tweens: walk a copy, kept between frames so that it
    // allocates only when it must grow.
    _snapshot.assign(_tweens.begin(), _tweens.end());
    for (auto& s : _snapshot) {
        if (s->killed || s->done) continue;
        if (s->target && !s->target->alive) {
            s->killed = true;
            continue;
        }
        float dt = s->ignoreTimeScale ? w.unscaledDeltaTime() : w.deltaTime();
        s->elapsed += dt;
        // The slack absorbs rounding in the summed frame times; Evaluate clamps the slightly
        // negative t it can let through.
        if (s->elapsed + 1e-6f < s->delay) continue;
        if (!s->started) s->Start();
        // Zero duration, as in a DelayedCall, ends on the first run. With delay 0.5, duration 1
        // and elapsed 0.75, t is 0.25 and OutQuad gives 0.4375.
        float t = s->duration > 0 ? (s->elapsed - s->delay) / s->duration : 1.f;
        s->Apply(Evaluate(s->ease, std::min(t, 1.f)));
        if (t >= 1.f - 1e-6f && !s->killed) {
            s->done = true;
            if (s->onComplete) s->onComplete();
        }
    }
    // The snapshot holds a second reference to each state. Unless it goes first, use_count below
    // cannot be 1 and no state is reused.
    _snapshot.clear();
    std::erase_if(_tweens, [this](std::shared_ptr<TweenState>& s) {
        if (!s->killed && !s->done) return false;
        // Handles are weak: held by nothing else, the state carries the next tween.
        if (s.use_count() == 1) {
            unsigned next = s->generation + 1;
            *s = TweenState{};
            s->generation = next;
            _spare.push_back(std::move(s));
        }
        return true;
    });
}

TweenHandle Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto s = Get().NewState();
    s->delay = delay;
    s->ignoreTimeScale = ignoreTimeScale;
    s->onComplete = std::move(callback);
    return Get().Add(std::move(s));
}

namespace {
// A tween of one Vec2 property of an object, from its value when the tween starts.
TweenHandle VectorTween(GameObject& target, Vec2 to, float duration, Ease ease, bool ignoreTimeScale,
                        Vec2 (GameObject::*get)() const, void (GameObject::*set)(Vec2), Tweens& tweens) {
    auto s = tweens.NewState();
    s->duration = duration;
    s->ease = ease;
    s->ignoreTimeScale = ignoreTimeScale;
    s->target = target.Token();
    s->object = &target;
    s->get = get;
    s->set = set;
    s->from = (target.*get)();
    s->to = to;
    return tweens.Add(std::move(s));
}
} // namespace

TweenHandle Tweens::ScaleTo(GameObject& target, Vec2 to, float duration, Ease ease, bool ignoreTimeScale) {
    return VectorTween(target, to, duration, ease, ignoreTimeScale, &GameObject::LocalScale,
                       static_cast<void (GameObject::*)(Vec2)>(&GameObject::SetLocalScale), Get());
}

TweenHandle Tweens::MoveTo(GameObject& target, Vec2 to, float duration, Ease ease, bool ignoreTimeScale) {
    return VectorTween(target, to, duration, ease, ignoreTimeScale, &GameObject::LocalPosition,
                       &GameObject::SetLocalPosition, Get());
}

TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> set, Ease ease,
                          bool ignoreTimeScale, Object* target) {
    auto s = Get().NewState();
    s->duration = duration;
    s->ease = ease;
    s->ignoreTimeScale = ignoreTimeScale;
    if (target) s->target = target->Token();
    s->easesValue = true;
    s->fromValue = from;
    s->toValue = to;
    s->apply = std::move(set);
    return Get().Add(std::move(s));
}

void Tweens::KillAll(bool complete) {
    auto& self = Get();
    // Callbacks run by Kill may add tweens, which would upset a walk over the live list.
    auto all = self._tweens;
    for (auto& s : all) TweenHandle(s).Kill(complete);
    self._tweens.clear();
}

// Only marks the tweens: neither onKill nor onComplete runs, and the next AfterUpdate removes
// them.
void Tweens::KillTarget(const Object& target) {
    for (auto& s : Get()._tweens)
        if (s->target == target.Token()) s->killed = true;
}

size_t Tweens::ActiveCount() {
    size_t n = 0;
    for (auto& s : Get()._tweens)
        if (!s->killed && !s->done) ++n;
    return n;
}

} // namespace Lumora::Engine
