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
    // A record outline with fewer than three corners has no area: it is logged
    // and the zone then holds no point at all.
    void Load(const ReviveZoneData& data);
    // Whether the zone's area holds the world point (a point test on its collider).
    bool Contains(Engine::Vec2 point) const;

private:
    void Setup();

    bool _hasArea = true;
};

} // namespace Lumora::Game
