#pragma once
// Watches the lit state of every block and every part of an exploding block.
// On each change it tells its listeners, marks the player data as changed and
// tests whether the level is won; a win stops the ball, turns the camera to the
// end-of-level view, vibrates and, after a fixed pause of game time, plays the
// block celebration and opens the level-end popup. Losing is not decided here.
#include "game/progress/PlayerData.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Game {

class BlockController;

class WinConditionChecker {
public:
    // True from a win until Reset or Revive.
    static bool GameOver() { return gameOver; }
    // Raised on every counted lit-state change.
    static inline Data::ValueChangedEvent OnLitChanged;

    // Subscribes OnLitStateChanged to the block's lit-state event (once per block).
    static void Add(BlockController* block);
    static void OnLitStateChanged();
    static void CheckWinCondition();
    static void Win();
    static void OpenGameEndedPopup();
    // The testers' skip: logs "Won game!" and raises OnWinGame when anything
    // listens (nothing in the game does).
    static void LoadNextLevel();
    static inline Event<> OnWinGame;
    static void Revive() { gameOver = false; }
    static void Reset() { gameOver = false; }

private:
    static inline bool gameOver = false;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("WinConditionChecker", OnLitChanged, OnWinGame, gameOver);
};

} // namespace Lumora::Game
