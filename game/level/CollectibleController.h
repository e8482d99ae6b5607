#pragma once
// A pick-up (a star, or a power-up) that flies into the ball when touched and
// then vanishes with a sparkle. What the pick-up does to the ball is applied
// by the ball when the fly-in starts.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/shared/GameSettings.h"
#include "game/shared/SharedTypes.h"

namespace Lumora::Engine {
class Rigidbody2D;
class Collider2D;
} // namespace Lumora::Engine

namespace Lumora::Game {

class CollectibleController : public Engine::Component {
public:
    CollectibleEffect effect = CollectibleEffect::Star;
    Engine::Handle<Engine::Collider2D> col;
    Engine::Handle<Engine::Collider2D> childCol;
    Data::AnimationCurve easeIn{{{0, 0, 1, 1}, {1, 1, 1, 1}}};

    void Awake() override;
    void Update() override;

    void MoveToTransform(Engine::Rigidbody2D* otherRb2d);
    Engine::Rect worldRect() const;
    bool IsFlying() const { return static_cast<bool>(target); }
    float Progress() const { return t; }

private:
    Engine::Handle<Engine::Rigidbody2D> rb2d;
    Engine::Handle<Engine::Rigidbody2D> target;
    Engine::Vec2 startPos{}, travel{}, vel{};
    float t = 0;
};

} // namespace Lumora::Game
