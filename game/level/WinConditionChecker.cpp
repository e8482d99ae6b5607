#include "game/level/WinConditionChecker.h"

#include "game/audio/HapticFeedback.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/shared/ActionRunner.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;

namespace {

bool Unfinished(const Handle<BlockController>& h) {
    BlockController* b = h.Get();
    return b && !b->IsLit() && b->mustBeListToWin;
}

} // namespace

void WinConditionChecker::Add(BlockController* block) {
    if (!block) return;
    // One subscription per block: a part registered by the level and again by
    // itself must not count its changes twice.
    if (block->_winCheckerSubscription != 0) return;
    block->_winCheckerSubscription = block->OnLitStateChanged.Add([] { OnLitStateChanged(); });
}

void WinConditionChecker::OnLitStateChanged() {
    if (gameOver) return;
    GameLevel* level = CurrentLevel();
    if (level) {
        if (LevelBall* p = level->player.Get(); p && p->PlayerDead()) return;
    }
    OnLitChanged.Invoke();
    Data::GameDataBase::PlayerData().ValueWasUpdated();
    CheckWinCondition();
}

void WinConditionChecker::CheckWinCondition() {
    GameLevel* level = CurrentLevel();
    if (!level) return;
    for (auto& b : level->blocks)
        if (Unfinished(b)) return;
    for (auto& p : level->explodeParts)
        if (Unfinished(p)) return;
    Win();
}

void WinConditionChecker::Win() {
    gameOver = true;
    GameLevel* level = CurrentLevel();
    if (level)
        if (LevelBall* p = level->player.Get()) p->ChangeState(LevelBall::State::Win);
    LevelEvents::gameStateChanged.Invoke(GameState::EndLevel);
    HapticFeedback::Generate(GameSettings::InGame().hapticFeedbackCompleteLevel);
    if (level) level->ZoomOutCamera();
    Data::GameDataBase::PlayerData().wonLastGame = true;
    float wait = GameSettings::CameraFocus().zoomOutGameOverDuration + 1;
    // The runner outlives levels: a level left or restarted during the pause must
    // not get the popup of the level that was won.
    Handle<GameLevel> won = level;
    ActionRunner::WaitAndRun(wait, [won] {
        if (!won || won.Get() != CurrentLevel() || !gameOver) return;
        // The rate-us prompt is only ever asked for on iOS; this edition has
        // none, so the answer is no and nothing is requested.
        OpenGameEndedPopup();
    });
}

void WinConditionChecker::OpenGameEndedPopup() {
    if (GameLevel* level = CurrentLevel()) level->PlayCelebration();
    LevelEvents::levelEnding.Invoke();
    if (LevelHost* host = LevelHost::Current()) host->OpenGameEnded(true);
}

void WinConditionChecker::LoadNextLevel() {
    Engine::Log::Info("Won game!");
    if (OnWinGame.Count() > 0) OnWinGame.Invoke();
}

} // namespace Lumora::Game
