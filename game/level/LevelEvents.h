#pragma once
// What the level world announces to the layers above it (camera, interface)
// without knowing them: the phase of the level, each block that lights, and the
// moments the HUD shows. Raised by the level runtime (start, first tap, hints,
// revive taps), the win checker and the ball (end of the level, jumps), and by
// blocks as they light; the camera's controller and UI_Game listen. Listeners
// run at once, in the raiser's frame phase.
#include "game/shared/Event.h"
#include "game/shared/SharedTypes.h" // GameState
#include "game/shared/ProcessState.h"

namespace Lumora::Game {

class GameLevel;
class BlockController;

struct LevelEvents {
    // A level is about to play its first frame (the camera controller's set-up).
    static inline Event<GameLevel&> levelStarting;
    // WaitingInput at the level's first frame, FollowingPlayer at the first tap,
    // EndLevel at a win or at the ball's death.
    static inline Event<GameState> gameStateChanged;
    static inline Event<BlockController&> blockLit;

    // For the HUD:
    // a block gave the player points;
    static inline Event<int> pointsGiven;
    // the first tap started play;
    static inline Event<> playStarted;
    // the ball waits for a tap to come back after a revive, and the tap came;
    static inline Event<> reviveTapAwaited;
    static inline Event<> reviveTapTaken;
    // a tutorial hint points at a half of the screen (side -1 left, 1 right), or no longer;
    static inline Event<int> tutorialTapShown;
    static inline Event<> tutorialTapsHidden;
    // the level was won and its end popup is about to open;
    static inline Event<> levelEnding;
    // the ball jumped towards a side (-1 left, 1 right).
    static inline Event<int> ballJumped;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("LevelEvents", levelStarting, gameStateChanged, blockLit, pointsGiven, playStarted, reviveTapAwaited, reviveTapTaken, tutorialTapShown, tutorialTapsHidden, levelEnding, ballJumped);
};

} // namespace Lumora::Game
