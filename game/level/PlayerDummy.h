#pragma once
// The dummy body that stands in for the ball while it rides a block or wall: it
// rides along as a child of the same object and reports spikes and collectibles
// on the ball's behalf (the ball's own collider is off while it rides). Blocks
// light when it touches them (the block checks for this component).
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Game {

class LevelBall;

class PlayerDummy : public Engine::Component {
public:
    Engine::Handle<LevelBall> player;

    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
};

} // namespace Lumora::Game
