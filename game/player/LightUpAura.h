#pragma once
// The Magic Hat's aura around the ball. Boosters come in a later step of the
// game; the component keeps its fields so the ball can hold one, and does nothing.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Engine {
struct Sprite;
}

namespace Lumora::Game {

class PlayerController;

class LightUpAura : public Engine::Component {
public:
    bool isActivated = false;
    Engine::Handle<PlayerController> player;
    std::shared_ptr<Engine::Sprite> auraSprite;
    Engine::Handle<Engine::GameObject> auraParticles;

    // Boosters are off: not built yet.
    void ActivateAura(const std::vector<Engine::Color>& colors) { (void)colors; }
    void HideAura() {}
};

} // namespace Lumora::Game
