#pragma once
// Watching a proven level play itself: the level of My levels is played in the
// running game from its kept winning script, then the game goes back to where
// the replay was started from.
//
// It plays as the editor's test play does (GameManager::StartTestPlay): by
// the rules of normal play, recording nothing of the player's progress, and
// its end comes back here instead of opening the level end. Taps go in on the fixed steps the script names (step 0 is the level's first
// frame), which is what the solver and headless runs count: on the fixed frame
// clock a replay plays exactly as the proof did.
//
// Cost: one component, a comparison per fixed step.
#include <functional>
#include <string>

#include "game/level/LevelData.h"

namespace Lumora::Game {

/// Starts the replay now (the current level, if any, is left). `onDone` runs
/// once the level has ended: won, lost (should the script no longer win it),
/// or left from the pause. False with *why when the script cannot be read or
/// the level cannot be played.
bool PlayReplay(const GameLevelData& level, const std::string& name, const std::string& script,
                std::function<void()> onDone, std::string* why = nullptr);

/// Whether a replay is playing.
bool ReplayPlaying();

} // namespace Lumora::Game
