#pragma once
// The boosters' pictures, drawn by code once and cached: a pointed hat with a
// sparkle (Magic Hat), a shoe on a coiled spring (Spring Shoes), a riveted boot
// (Metal Boots). White with soft edges, so an image tints them; also the tile's
// check mark, plus sign and padlock.
#include <memory>

#include "engine/core/Math.h"
#include "game/shared/SharedTypes.h"

namespace Lumora::Engine {
class Texture;
}

namespace Lumora::UI {

std::shared_ptr<Engine::Texture> BoosterIcon(BoosterType type);
std::shared_ptr<Engine::Texture> CheckmarkIcon();
std::shared_ptr<Engine::Texture> PlusIcon();
std::shared_ptr<Engine::Texture> LockIcon();
// A chevron pointing right, or left.
std::shared_ptr<Engine::Texture> StepIcon(bool right);
// The booster's colour: its icon, glow and frame accents.
Engine::Color BoosterColor(BoosterType type);

} // namespace Lumora::UI
