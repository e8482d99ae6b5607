#pragma once
// Small helpers shared by the files of BlockController (one file per concern:
// record, rebuild, look, lighting, motion, contacts). Not for use elsewhere.
#include "engine/core/Object.h"
#include "game/level/PrefabAssets.h"
#include "game/level/SpriteAssets.h"

namespace Lumora::Game {
class BlockController;
}

namespace Lumora::Game::BlockSupport {

// What a fresh CircleCollider2D starts with.
inline constexpr float kDefaultCircleColliderRadius = 0.5f;

inline Data::SpriteAssets* Sprites() { return Data::SpriteAssets::Instance(); }
inline Data::PrefabAssets* Prefabs() { return Data::PrefabAssets::Instance(); }

// A block that is alive and switched on.
bool LiveAndActive(const Engine::Handle<BlockController>& h);

} // namespace Lumora::Game::BlockSupport
