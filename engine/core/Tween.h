#pragma once
// Delayed calls and tweens (scale, or any float through a setter), run after the
// frame's Update. Each can follow game time (stands still at time scale 0) or
// ignore the time scale. A tween tied to a target object ends silently when the
// target is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace Lumora::Engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, InBack, InOutSine, OutElastic, OutBounce };
float Evaluate(Ease ease, float t);

struct TweenState {
    float delay = 0, duration = 0, elapsed = 0;
    bool ignoreTimeScale = false;
    bool killed = false, done = false, started = false;
    Ease ease = Ease::Linear;
    std::shared_ptr<LifeToken> target; // optional
    std::function<void()> onStart;       // right before the first update
    std::function<void(float)> apply;    // eased progress 0..1
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : _s(std::move(s)) {}
    bool IsActive() const {
        auto s = _s.lock();
        return s && !s->killed && !s->done;
    }
    void Kill(bool complete = false);
    TweenHandle& OnComplete(std::function<void()> f) {
        if (auto s = _s.lock()) s->onComplete = std::move(f);
        return *this;
    }
    TweenHandle& SetDelay(float d) {
        if (auto s = _s.lock()) s->delay = d;
        return *this;
    }

private:
    std::weak_ptr<TweenState> _s;
};

class Tweens : public WorldSystem {
public:
    explicit Tweens(World&) {}
    int Order() const override { return -10; }
    void AfterUpdate() override;
    void OnSceneUnload() override {}

    static TweenHandle DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
    static TweenHandle ScaleTo(GameObject& target, Vec2 to, float duration, Ease ease = Ease::OutQuad,
                               bool ignoreTimeScale = false);
    static TweenHandle MoveTo(GameObject& target, Vec2 to, float duration, Ease ease = Ease::OutQuad,
                              bool ignoreTimeScale = false);
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> set,
                             Ease ease = Ease::Linear, bool ignoreTimeScale = false, Object* target = nullptr);
    // Kills every tween and delayed call, optionally completing them first.
    static void KillAll(bool complete = false);
    static void KillTarget(const Object& target);
    static size_t ActiveCount();

    TweenHandle Add(std::shared_ptr<TweenState> s);

private:
    static Tweens& Get();
    std::vector<std::shared_ptr<TweenState>> _tweens;
    std::vector<std::shared_ptr<TweenState>> _snapshot; // AfterUpdate's copy
};

} // namespace Lumora::Engine
