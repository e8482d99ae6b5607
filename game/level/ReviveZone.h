#pragma once
// A polygon area that decides where, or whether, a ball that died inside it may
// be revived: a SafeZone brings it back above its safe spot, a NoRevive zone
// forbids the revive.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/LevelData.h"

namespace Lumora::Engine {
class PolygonCollider2D;
}

namespace Lumora::Game {

class ReviveZone : public Engine::Component {
public:
    using Mode = ReviveZoneMode;
    using ReviveZoneData = Game::ReviveZoneData;

    Engine::Handle<Engine::PolygonCollider2D> collider;
    Mode mode = Mode::SafeZone;
    Engine::Handle<Engine::GameObject> safeSpot;
    Engine::Handle<Engine::GameObject> safeBox;
    bool safeSpotFollowsCollider = false;

    void Awake() override { Setup(); }
    void Load(const ReviveZoneData& data);

private:
    void Setup();
};

} // namespace Lumora::Game
