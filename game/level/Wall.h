#pragma once
// A solid, tiled rectangle the ball can stand on or bounce off. It never lights
// up and never counts for the win. With disableOnJump the ball switches it off
// when it jumps off it.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/LevelData.h"

namespace Lumora::Engine {
class SpriteRenderer;
class BoxCollider2D;
} // namespace Lumora::Engine

namespace Lumora::Game {

class Wall : public Engine::Component {
public:
    using WallData = Game::WallData;

    Engine::Handle<Engine::BoxCollider2D> boxCol;
    Engine::Vec2 size{1, 1};
    bool disableOnJump = false;

    void Awake() override { Setup(); }
    void Load(const WallData& data);
    Engine::Rect worldRect() const;
    Engine::SpriteRenderer* Renderer() const { return sr.Get(); }

    Engine::Handle<Engine::SpriteRenderer> sr;

private:
    void Setup();
};

} // namespace Lumora::Game
