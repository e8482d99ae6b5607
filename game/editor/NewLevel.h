#pragma once
// The record a new level of My levels starts from: the start point above one
// block, the smallest level the validator takes and the editor builds on.
#include "game/level/LevelData.h"

namespace Lumora::Game {

GameLevelData NewLevelRecord();

} // namespace Lumora::Game
