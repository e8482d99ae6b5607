#include "game/level/ReviveZone.h"

#include "engine/physics/Physics2D.h"

namespace Lumora::Game {

using namespace Engine;

void ReviveZone::Setup() {
    GameObject* spot = safeSpot.Get();
    if (spot) spot->SetActive(mode == Mode::SafeZone);
    if (safeSpotFollowsCollider && spot && spot->ActiveInHierarchy()) {
        if (PolygonCollider2D* c = collider.Get()) spot->SetPosition(c->Bounds().Center());
        safeSpotFollowsCollider = false;
    }
}

void ReviveZone::Load(const ReviveZoneData& data) {
    gameObject().name = data.ObjectName();
    Setup();
    if (!data.positions.empty())
        if (PolygonCollider2D* c = collider.Get()) c->SetPath(0, data.positions);
    mode = data.mode;
    if (GameObject* spot = safeSpot.Get()) spot->SetPosition(data.safeSpotPosition);
}

} // namespace Lumora::Game
