#pragma once
// The conductor: start-up, starting and cleaning up levels, revive and level-end
// entry points, the pause, and the saves on app pause, focus loss and idle time.
#include "engine/core/Object.h"
#include "game/flow/Singletons.h"
#include "game/level/LevelEvents.h" // GameState
#include "game/progress/PlayerData.h"

namespace Lumora::Game {
class GameLevel;
}
namespace Lumora::UI {
class UI_GameEnded;
}

namespace Lumora::Data {

template <class T>
class GameManagerBase : public Singletons::SingletonCreate<T> {
public:
    void LateUpdate() override { AfterFrame(); }
    virtual void AfterFrame() {}
    virtual void IdleSaveCheck(UI::UI_GameEnded* gameEndPopup);

    void OnApplicationPause(bool paused) override {
        if (paused) SaveAll();
    }
    void OnApplicationFocus(bool focused) override {
        if (!focused) SaveAll();
    }

protected:
    static void SaveAll();
};

class GameManager : public GameManagerBase<GameManager> {
public:
    Engine::Handle<Game::GameLevel> currentLevel;
    bool hasPlayedLastBlockEffect = false;
    bool didLoadGame = false;
    bool isReplay = false;
    static inline int currentLevelIndex = 0;
    static inline bool IsApplicationQuitting = false;

    bool OnCreate() override;
    void Initialize();
    void OnGameReady();
    void RefreshAllLevels();
    bool CheckForTestLevel();
    void OpenPreGamePopup();
    void StartSelectedLevel();
    void StartLevel(int levelIdx, bool isRestartingThroughBoosterSelection);
    void StartDifferentLevel(int otherLevelIndex) { StartLevel(otherLevelIndex, true); }
    void RevivePlayer();
    void CleanupScene();
    bool IsLastBlock();
    void OpenRevive();
    void OpenGameEnded(bool didWin);
    void TogglePause(bool b);
    bool Paused() const { return _paused; }

    void AfterFrame() override;
    // Replaces the base's quit step: only marks the quit. The desktop shell
    // additionally writes a queued save (see OnApplicationQuit).
    void OnApplicationQuit() override;

private:
    bool _paused = false;
};

} // namespace Lumora::Data
