#pragma once
// The conductor: start-up, starting and cleaning up levels, revive and level-end
// entry points, the pause, and the saves on app pause, focus loss and idle time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/level/LevelEvents.h" // GameState
#include "game/progress/PlayerData.h"
#include "game/shared/Singletons.h"
#include "game/ui/GameFlow.h"

namespace Lumora::Game {
class GameLevel;
}
namespace Lumora::UI {
class UI_GameEnded;
}
namespace Lumora::HyperCasual {
class ABTestData;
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

    // After a failed write the idle check retries this often (real seconds),
    // not every frame; the pause, focus and quit saves still try at once.
    static constexpr double kIdleRetrySeconds = 5;

protected:
    static void SaveAll();

private:
    double _nextIdleRetry = 0; // real time
};

class GameManager : public GameManagerBase<GameManager>, public UI::GameFlow {
public:
    Engine::Handle<Game::GameLevel> currentLevel;
    bool hasPlayedLastBlockEffect = false;
    bool didLoadGame = false;
    bool isReplay = false;
    // currentLevelIndex and IsApplicationQuitting come from GameFlow.

    bool OnCreate() override;
    void Initialize();
    void OnGameReady();
    void RefreshAllLevels();
    bool CheckForTestLevel();
    void OpenPreGamePopup() override;
    // The one entry for an outside A/B service's answers: routes `result` to the
    // holder of its test, then finishes start-up (once).
    void OnRecieveABTestConfiguration(const HyperCasual::ABTestData* testData, const std::string& result);
    void StartSelectedLevel() override;
    void StartLevel(int levelIdx, bool isRestartingThroughBoosterSelection);
    void StartDifferentLevel(int otherLevelIndex) { StartLevel(otherLevelIndex, true); }
    void RevivePlayer() override;
    // The revive offer's accept, shared by the popup's revive button and the
    // headless `--revive accept`: asks the channel bridge for a rewarded video
    // and, once it has been watched, revives the ball. `closeThen`, when given,
    // runs first with the revive to do, so a popup can close itself and revive
    // when its closing animation ends. The video is answered at once in the
    // bridge's test mode. Ignored without a level, or when the ball cannot be
    // revived (it is not dead, or this attempt's revive is used up).
    void AcceptRevive(std::function<void(std::function<void()> revive)> closeThen = {}) override;
    // The revive offer declined (its time-out, or the headless `--revive
    // decline`): the clock runs again and the level ends as a loss.
    void DeclineRevive() override;
    // Raised by every OpenRevive once it has decided, before the popup opens;
    // `reviveOffered` says which way (the revive offer, or the level end as a loss).
    ValueChangedEvent OnOpenRevive;
    bool reviveOffered = false;
    void CleanupScene() override;
    bool IsLastBlock() override;
    void OpenRevive() override;
    void OpenGameEnded(bool didWin) override;
    void TogglePause(bool b) override;
    bool Paused() const override { return _paused; }
    bool InputCaptured() const override;
    Game::GameLevel* CurrentLevel() const override { return currentLevel.Get(); }
    void SetReplay(bool replay) override { isReplay = replay; }

    // A level played from outside the catalogue (the editor's test play): it
    // runs by the rules of normal play (the revive offer, the boosters in use),
    // records nothing (no progress, no selection, no analytics of a mission),
    // and its end (won, lost, or left from the pause) calls `onEnd` instead of
    // opening the level-end popup. Restarting from the pause plays it again.
    void StartTestPlay(std::shared_ptr<const Engine::TextResource> text, std::function<void(bool won)> onEnd);
    bool InTestPlay() const { return _testLevel != nullptr; }

    void AfterFrame() override;
    // Replaces the base's quit step: only marks the quit. The desktop shell
    // additionally writes a queued save (see OnApplicationQuit).
    void OnApplicationQuit() override;

private:
    // A level that failed to load: cleaned up unstarted, the menu and an alert
    // naming it shown.
    void RefuseUnplayableLevel(int levelIdx);
    void EndTestPlay(bool won);
    bool _paused = false;
    std::shared_ptr<const Engine::TextResource> _testLevel;
    std::function<void(bool won)> _onTestEnd;
    bool _startingLevel = false; // StartLevel's own cleanup is no end of a test play
};

} // namespace Lumora::Data
