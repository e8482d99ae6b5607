#pragma once
// Marker: a block whose trigger reaches an object carrying this lights up. The
// ball's Taser area and the pooled light wave carry one.
#include "engine/core/GameObject.h"

namespace Lumora::Game {

class PlayerLitArea : public Engine::Component {};

} // namespace Lumora::Game
