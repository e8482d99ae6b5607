#pragma once
// What the interface asks of the game flow above it: start, replay and leave
// levels, pause. The game manager implements it (and LevelHost with it); the
// flow layer sets the look-ups at start-up.
#include <functional>

#include "game/level/LevelHost.h"
#include "game/shared/ProcessState.h"

namespace Lumora::UI {

class GameFlow : public Game::LevelHost {
public:
    // The level number shown before a level is built (counted from 0).
    static inline int currentLevelIndex = 0;
    // Set once the app is quitting; panels then leave their widgets as they are.
    static inline bool IsApplicationQuitting = false;

    // Whether the next level start replays the level just played.
    virtual void SetReplay(bool replay) = 0;
    virtual void OpenPreGamePopup() = 0;
    virtual void StartSelectedLevel() = 0;
    virtual void CleanupScene() = 0;
    virtual void TogglePause(bool paused) = 0;
    // Brings the ball back at its revive spot.
    virtual void RevivePlayer() = 0;
    // The revive offer's accept: the rewarded video, then `closeThen` with the
    // revive to do (the offer closes first); one path for the popup's button and
    // the headless `--revive accept`.
    virtual void AcceptRevive(std::function<void(std::function<void()> revive)> closeThen) = 0;
    // The revive offer declined or timed out: the level ends as a loss.
    virtual void DeclineRevive() = 0;

    // The flow if there is one, or null.
    static GameFlow* Find() { return existing ? existing() : nullptr; }
    // The flow, made on first use (null only when no flow layer is linked in).
    static GameFlow* FindOrCreate() { return create ? create() : nullptr; }
    static inline GameFlow* (*existing)() = nullptr;
    static inline GameFlow* (*create)() = nullptr;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("GameFlow", currentLevelIndex, IsApplicationQuitting);
};

} // namespace Lumora::UI
