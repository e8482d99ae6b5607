#pragma once
// What the level world needs from the game flow above it, and what it tells the
// layers above. The game manager implements LevelHost and makes itself the
// current host; scenes without a manager (tools, tests) have none, and level
// code then goes without. What the level tells the layers above is in LevelEvents.

namespace Lumora::Game {

class GameLevel;

class LevelHost {
public:
    virtual ~LevelHost() = default;
    // The level in play, or null.
    virtual GameLevel* CurrentLevel() const = 0;
    // True when exactly one counted block is still unlit.
    virtual bool IsLastBlock() = 0;
    // True while the pause popup freezes the game.
    virtual bool Paused() const = 0;
    // True while a popup (or an alert, or the pause) is open: keys and taps are
    // the popup's, and the level takes none of them.
    virtual bool InputCaptured() const { return Paused(); }
    // The attempt has ended: offer a revive or the level-end popup.
    virtual void OpenRevive() = 0;
    virtual void OpenGameEnded(bool didWin) = 0;

    // The current host, or null. The flow layer sets `find` at start-up.
    static LevelHost* Current() { return find ? find() : nullptr; }
    static inline LevelHost* (*find)() = nullptr;
};

// The level in play through the current host, or null.
inline GameLevel* CurrentLevel() {
    LevelHost* host = LevelHost::Current();
    return host ? host->CurrentLevel() : nullptr;
}


} // namespace Lumora::Game
