#pragma once
// The smallest level the editor tests start from: the start point above one
// box made by the palette's own preset.
#include "game/editor/EditorElements.h"

namespace Lumora::Testing {

inline Game::GameLevelData OneBoxLevel() {
    Game::GameLevelData level;
    level.uid = "mine";
    level.player = {0, 3};
    Game::AddPreset(level, Game::Preset::Box, {0, 0});
    return level;
}

} // namespace Lumora::Testing
