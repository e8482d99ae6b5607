#pragma once
// The platform's own way of running a level check (game/editor/LevelCheck.h):
// on the desktop, this program in check mode as a child process; nullptr where
// there is none.
#include <memory>

#include "game/editor/LevelCheck.h"

namespace Lumora::Game {

std::shared_ptr<CheckBackend> DefaultCheckBackend();

// The name of the check mode's option; its arguments are the level file, then
// "--max-seconds S --workers W".
inline constexpr const char* kCheckLevelOption = "--check-level";

} // namespace Lumora::Game
