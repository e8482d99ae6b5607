#pragma once
// The game's callback lists are the engine's: lower layers of the game own
// their events and higher ones listen, so nothing below the interface has to
// know it. See engine/core/Event.h for the costs.
#include "engine/core/Event.h"

namespace Lumora {

template <class... Args>
using Event = Engine::Event<Args...>;

} // namespace Lumora
