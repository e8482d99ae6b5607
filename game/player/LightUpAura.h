#pragma once
// The Magic Hat's aura: a trigger eight times the ball's radius that follows the
// ball and lights the plain blocks it touches, as if the ball had landed on them.
// Made once per level by PlayerController::ActivateBoosters (CreateLightUpAura),
// switched on at the ball's entrance and after a revive, hidden at game over.
// It sits beside the ball under the ball's parent, on a kinematic body of its
// own that reports static and kinematic blocks too; moving it costs one
// transform write per frame.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Engine {
struct Sprite;
class Collider2D;
class SpriteRenderer;
} // namespace Lumora::Engine

namespace Lumora::Game {

class PlayerController;

class LightUpAura : public Engine::Component {
public:
    static constexpr float kRadiusFactor = 8;
    static constexpr float kScale = 0.9f;

    bool isActivated = false;
    Engine::Handle<PlayerController> player;
    std::shared_ptr<Engine::Sprite> auraSprite;
    Engine::Handle<Engine::GameObject> auraParticles;

    // On: colliders already inside are reported as entering (the collider is
    // switched off and on); the sprite and particles show. `colors`, the level's
    // block colours, are kept but not drawn.
    void ActivateAura(const std::vector<Engine::Color>& colors);
    void HideAura();
    const std::vector<Engine::Color>& Colors() const { return _colors; }

    void Update() override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    std::vector<Engine::Color> _colors;
};

} // namespace Lumora::Game
