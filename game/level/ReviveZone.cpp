/*
 * Fits a zone's outline and safe spot to its level record and answers point tests, with _hasArea
 * deciding whether the collider is asked at all.
 */
#include "game/level/ReviveZone.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"

namespace Lumora::Game {

using namespace Engine;

void ReviveZone::Setup() {
    GameObject* spot = safeSpot.Get();
    if (spot) spot->SetActive(mode == Mode::SafeZone);
    if (safeSpotFollowsCollider && spot && spot->ActiveInHierarchy()) {
        if (PolygonCollider2D* c = collider.Get()) spot->SetPosition(c->Bounds().Center());
        // The spot is centred once: the flag drops only after an active spot was handled, so an
        // inactive one waits for a later Setup.
        safeSpotFollowsCollider = false;
    }
}

void ReviveZone::Load(const ReviveZoneData& data) {
    gameObject().name = data.ObjectName();
    Setup();
    // An empty outline keeps the collider's own path and counts as an area; one or two corners do
    // not.
    _hasArea = data.positions.empty() || data.positions.size() >= 3;
    if (!_hasArea) {
        Log::Warning("Revive zone " + gameObject().name + " has fewer than three corners; it covers nothing");
        if (PolygonCollider2D* c = collider.Get()) c->SetEnabled(false);
    } else if (!data.positions.empty()) {
        if (PolygonCollider2D* c = collider.Get()) c->SetPath(0, data.positions);
    }
    mode = data.mode;
    if (GameObject* spot = safeSpot.Get()) spot->SetPosition(data.safeSpotPosition);
}

bool ReviveZone::Contains(Vec2 point) const {
    PolygonCollider2D* c = collider.Get();
    return _hasArea && c && c->OverlapPoint(point);
}

} // namespace Lumora::Game
