#pragma once
// Delayed calls and tweens (scale, or any float through a setter), run after the
// frame's Update. Each can follow game time (stands still at time scale 0) or
// ignore the time scale. A tween tied to a target object ends silently when the
// target is destroyed.
//
// Tween states are reused once a tween has ended and been dropped, so a scale
// or move tween started in play costs the heap nothing; a Float tween or a
// delayed call allocates only when its callback is too large for std::function
// to hold in place.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace Lumora::Engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, InBack, InOutSine, OutElastic, OutBounce };
float Evaluate(Ease ease, float t);

struct TweenState {
    unsigned generation = 0; // which tween of the ones this state has carried
    float delay = 0, duration = 0, elapsed = 0;
    bool ignoreTimeScale = false;
    bool killed = false, done = false, started = false;
    Ease ease = Ease::Linear;
    std::shared_ptr<LifeToken> target; // optional
    std::function<void()> onStart;       // right before the first update
    std::function<void(float)> apply;    // eased progress 0..1
    std::function<void()> onComplete;
    std::function<void()> onKill;
    // A Vec2 property of an object, eased from its value when the tween starts
    // (the object is `target`'s); used instead of onStart/apply when set.
    GameObject* object = nullptr;
    Vec2 (GameObject::*get)() const = nullptr;
    void (GameObject::*set)(Vec2) = nullptr;
    Vec2 from{}, to{};
    // A float eased from fromValue to toValue and handed to apply (Float).
    bool easesValue = false;
    float fromValue = 0, toValue = 0;

    void Start();
    void Apply(float k);
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const std::shared_ptr<TweenState>& s) : _s(s), _generation(s ? s->generation : 0) {}
    bool IsActive() const {
        auto s = Lock();
        return s && !s->killed && !s->done;
    }
    void Kill(bool complete = false);
    TweenHandle& OnComplete(std::function<void()> f) {
        if (auto s = Lock()) s->onComplete = std::move(f);
        return *this;
    }
    TweenHandle& SetDelay(float d) {
        if (auto s = Lock()) s->delay = d;
        return *this;
    }

private:
    // Null once the state carries a later tween.
    std::shared_ptr<TweenState> Lock() const {
        auto s = _s.lock();
        return s && s->generation == _generation ? s : nullptr;
    }
    std::weak_ptr<TweenState> _s;
    unsigned _generation = 0;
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
    // `set` gets the eased value; with a `target`, the tween ends when the target
    // is destroyed and `set` is never called after (it may hold a plain pointer).
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> set,
                             Ease ease = Ease::Linear, bool ignoreTimeScale = false, Object* target = nullptr);
    // Kills every tween and delayed call, optionally completing them first.
    static void KillAll(bool complete = false);
    static void KillTarget(const Object& target);
    static size_t ActiveCount();

    TweenHandle Add(std::shared_ptr<TweenState> s);
    // A fresh state: a reused one when an ended tween left one behind.
    std::shared_ptr<TweenState> NewState();

private:
    static Tweens& Get();
    std::vector<std::shared_ptr<TweenState>> _spare;
    std::vector<std::shared_ptr<TweenState>> _tweens;
    std::vector<std::shared_ptr<TweenState>> _snapshot; // AfterUpdate's copy
};

} // namespace Lumora::Engine
