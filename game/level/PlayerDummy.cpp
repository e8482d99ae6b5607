/*
 * Passes what this body touches on to the LevelBall held in player, which judges spikes and takes
 * pickups.
 */
#include "game/level/PlayerDummy.h"

#include "engine/physics/Physics2D.h"
#include "game/level/LevelBall.h"
#include "game/level/WinConditionChecker.h"

namespace Lumora::Game {

using namespace Engine;

void PlayerDummy::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider || !Engine::IsAlive(collision.collider) || collision.contactCount == 0) return;
    // Only the spike path stops here once the game is over; pickups are still forwarded.
    if (WinConditionChecker::GameOver()) return;
    LevelBall* p = player.Get();
    if (p && p->CheckCollisionForSpikes(collision)) p->GameOver("Spikes");
}

void PlayerDummy::OnTriggerEnter2D(Collider2D& other) {
    if (LevelBall* p = player.Get()) p->PickUpCollectible(other);
}

} // namespace Lumora::Game
