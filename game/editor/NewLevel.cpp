/*
 * Builds the starting record of a new level, with the player at (0, 3) and a single 4 by 1 box
 * left at BlockData's default position.
 */
#include "game/editor/NewLevel.h"

namespace Lumora::Game {

GameLevelData NewLevelRecord() {
    GameLevelData level;
    level.version = 1;
    level.player = {0, 3};
    BlockData floor;
    floor.shape = ShapeType::Box;
    floor.boxSize = {4, 1};
    level.blockData.push_back(floor);
    return level;
}

} // namespace Lumora::Game
